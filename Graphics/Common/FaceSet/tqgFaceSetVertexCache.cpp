// Triangle order for a post-transform vertex cache, by the published Tipsify method: emit the
// triangles around one vertex, then move on to a neighbour that still has triangles and is likely
// still in the cache, falling back on recently used vertices and then on a scan in vertex order. It
// runs in time linear in the triangles and never leaves a triangle out or emits one twice.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"

namespace
{
struct Adjacency
{
    tqArray<tqInt32> liveCount; // triangles of each vertex not yet emitted
    tqArray<tqInt32> offset;    // first entry of each vertex's triangles in triangles
    tqArray<tqInt32> triangles;
};

tqBool buildAdjacency(const tqUint16* indices, tqInt32 numTriangles, tqInt32 numVertices, Adjacency& out)
{
    if (out.liveCount.setSize(numVertices, 0) != TQ_SUCCESS ||
        out.offset.setSize(numVertices + 1, 0) != TQ_SUCCESS ||
        out.triangles.setSize(3 * numTriangles, 0) != TQ_SUCCESS)
    {
        return false;
    }
    for (tqInt32 i = 0; i < 3 * numTriangles; ++i)
    {
        ++out.liveCount[indices[i]];
    }
    for (tqInt32 v = 0; v < numVertices; ++v)
    {
        out.offset[v + 1] = out.offset[v] + out.liveCount[v];
    }
    tqArray<tqInt32> fill;
    if (fill.setSize(numVertices, 0) != TQ_SUCCESS)
    {
        return false;
    }
    for (tqInt32 i = 0; i < 3 * numTriangles; ++i)
    {
        const tqInt32 v = indices[i];
        out.triangles[out.offset[v] + fill[v]++] = i / 3;
    }
    return true;
}

class Tipsify
{
public:
    Tipsify(const tqUint16* indices, tqInt32 numTriangles, tqInt32 cacheSize, Adjacency& adjacency)
        : m_indices(indices), m_cacheSize(cacheSize), m_time(cacheSize + 1), m_scan(0), m_adjacency(adjacency)
    {
        m_stamp.setSize(adjacency.liveCount.getSize(), 0);
        m_emitted.setSize(numTriangles, 0);
    }

    tqBool run(tqArray<tqUint16>& out)
    {
        if (m_stamp.getSize() != m_adjacency.liveCount.getSize() ||
            m_emitted.getSize() * 3 != m_adjacency.triangles.getSize() ||
            out.reserve(m_adjacency.triangles.getSize()) != TQ_SUCCESS)
        {
            return false;
        }
        tqInt32 vertex = 0;
        while (vertex >= 0)
        {
            const tqInt32 pushedFrom = m_deadEnd.getSize();
            emitAround(vertex, out);
            vertex = nextVertex(pushedFrom);
        }
        return true;
    }

private:
    void emitAround(tqInt32 vertex, tqArray<tqUint16>& out)
    {
        for (tqInt32 k = m_adjacency.offset[vertex]; k < m_adjacency.offset[vertex + 1]; ++k)
        {
            const tqInt32 triangle = m_adjacency.triangles[k];
            if (m_emitted[triangle] != 0)
            {
                continue;
            }
            for (tqInt32 c = 0; c < 3; ++c)
            {
                const tqUint16 corner = m_indices[3 * triangle + c];
                out.pushBack(corner);
                m_deadEnd.pushBack(corner);
                --m_adjacency.liveCount[corner];
                if (m_time - m_stamp[corner] > m_cacheSize)
                {
                    m_stamp[corner] = m_time++;
                }
            }
            m_emitted[triangle] = 1;
        }
    }

    // The last corner just pushed that still has triangles; else the most recent one on the dead-end
    // stack; else the next such vertex in vertex order; -1 when every triangle is out.
    tqInt32 nextVertex(tqInt32 pushedFrom)
    {
        for (tqInt32 i = m_deadEnd.getSize() - 1; i >= pushedFrom; --i)
        {
            if (m_adjacency.liveCount[m_deadEnd[i]] > 0)
            {
                return m_deadEnd[i];
            }
        }
        while (!m_deadEnd.isEmpty())
        {
            const tqInt32 v = m_deadEnd.back();
            m_deadEnd.popBack();
            if (m_adjacency.liveCount[v] > 0)
            {
                return v;
            }
        }
        for (; m_scan < m_adjacency.liveCount.getSize(); ++m_scan)
        {
            if (m_adjacency.liveCount[m_scan] > 0)
            {
                return m_scan;
            }
        }
        return -1;
    }

    const tqUint16* m_indices;
    tqInt32 m_cacheSize;
    tqInt32 m_time;
    tqInt32 m_scan;
    Adjacency& m_adjacency;
    tqArray<tqInt32> m_stamp;
    tqArray<tqUint8> m_emitted;
    tqArray<tqInt32> m_deadEnd;
};

void optimizePrimitive(tqgPrimitive& primitive, tqInt32 cacheSize)
{
    const tqInt32 numTriangles = primitive.getNumTriangles();
    if (numTriangles < 2)
    {
        return;
    }
    // Vertex numbers from the indices themselves: every value indexes the tables, whatever it is.
    tqInt32 numVertices = 0;
    for (tqInt32 i = 0; i < 3 * numTriangles; ++i)
    {
        numVertices = primitive.m_indices[i] + 1 > numVertices ? primitive.m_indices[i] + 1 : numVertices;
    }
    Adjacency adjacency;
    tqArray<tqUint16> out;
    if (!buildAdjacency(primitive.m_indices, numTriangles, numVertices, adjacency) ||
        !Tipsify(primitive.m_indices, numTriangles, cacheSize, adjacency).run(out) ||
        out.getSize() != 3 * numTriangles)
    {
        return;
    }
    // In place: the new order has as many entries as the whole triangles, so no list need be had.
    for (tqInt32 i = 0; i < out.getSize(); ++i)
    {
        primitive.m_indices[i] = out[i];
    }
}
} // namespace

void tqgFaceSet::optimizeVertexCache(tqInt32 cacheKind)
{
    const tqInt32 cacheSize = cacheKind == 1 ? 16 : (cacheKind == 3 ? 24 : 0);
    if (cacheSize == 0)
    {
        return;
    }
    // Strips keep their order: their triangles follow from the index order itself.
    for (tqgPrimitive* primitive : m_primitives)
    {
        if (primitive->m_type == tqgPrimitive::TYPE_TRIANGLE_LIST && primitive->m_indices != nullptr)
        {
            optimizePrimitive(*primitive, cacheSize);
        }
    }
    m_flags &= ~tqUint32(FLAG_DEVICE_INDICES);
}
