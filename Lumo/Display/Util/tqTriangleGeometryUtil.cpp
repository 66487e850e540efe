#include "Lumo/Display/Util/tqTriangleGeometryUtil.h"

#include "Common/Base/Math/Scalar/tqMathFunctions.h"

namespace
{
// Numbers the items of an array after merging: each item joins the first kept item, in index order,
// that it matches, and is then removed; the kept ones move down in order. Matching never chains
// through merged items, since an item is only compared with kept ones.
template <typename T, typename Match>
void weldItems(tqArray<T>& items, tqArray<tqInt32>& remap, Match matches)
{
    const tqInt32 n = items.getSize();
    // Growing takes the larger of twice the capacity and n.
    if (remap.setSize(n) != TQ_SUCCESS)
    {
        return;
    }
    for (tqInt32 k = 0; k < n; k++)
    {
        remap[k] = k;
    }

    tqArray<tqInt32> removed;
    for (tqInt32 i = 0; i < n; i++)
    {
        if (remap[i] >= i)
        {
            remap[i] -= removed.getSize();
            for (tqInt32 j = i + 1; j < n; j++)
            {
                if (remap[j] >= j && matches(items[i], items[j]))
                {
                    remap[j] = remap[i];
                }
            }
        }
        else
        {
            removed.pushBack(i);
        }
    }

    if (removed.getSize() > 0)
    {
        tqInt32 kept = 0;
        for (tqInt32 i = 0; i < n; i++)
        {
            // Exactly the kept items have their own new index, the count kept before them: a merged
            // item names an earlier kept item, whose new index is below that count.
            if (remap[i] == kept)
            {
                items[kept++] = items[i];
            }
        }
        items.setSize(kept);
        tqInt32 powerOfTwo = 1;
        while (powerOfTwo < kept)
        {
            powerOfTwo <<= 1;
        }
        if (powerOfTwo <= items.getCapacity())
        {
            tqArrayUtil::reduce(items, tqInt32(sizeof(T)), nullptr, powerOfTwo);
        }
    }
}
} // namespace

tqReal tqComputeTriangleGeometryVolume(const tqTriangleGeometry& mesh)
{
    double sum = 0.0;
    for (const tqTriangleGeometry::Triangle& t : mesh.m_triangles)
    {
        if (!mesh.isTriangleValid(t))
        {
            continue;
        }
        const tqVector4& a = mesh.m_vertices[tqInt32(t.m_indices[0])];
        const tqVector4& b = mesh.m_vertices[tqInt32(t.m_indices[1])];
        const tqVector4& c = mesh.m_vertices[tqInt32(t.m_indices[2])];
        tqVector4 bc;
        bc.setCross(b, c);
        sum += double(a.dot3(bc));
    }
    return tqReal(sum * 0.16666667f);
}

void tqTransformVertices(const tqReal m[16], tqArray<tqVector4>& vertices)
{
    for (tqVector4& v : vertices)
    {
        const tqReal x = v(0);
        const tqReal y = v(1);
        const tqReal z = v(2);
        v.set(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
              m[2] * x + m[6] * y + m[10] * z + m[14], m[3] * x + m[7] * y + m[11] * z + m[15]);
    }
}

void tqWeldTriangleGeometryWithRemap(tqTriangleGeometry& mesh, tqReal tolerance,
                                     tqArray<tqInt32>& vertexRemap, tqArray<tqInt32>& triangleRemap)
{
    const tqInt32 numVertices = mesh.m_vertices.getSize();
    // A difference that is not a number fails every test, so such a vertex never matches.
    weldItems(mesh.m_vertices, vertexRemap,
              [tolerance](const tqVector4& a, const tqVector4& b)
              {
                  return tqMath::fabs(a(0) - b(0)) <= tolerance && tqMath::fabs(a(1) - b(1)) <= tolerance &&
                         tqMath::fabs(a(2) - b(2)) <= tolerance;
              });
    if (vertexRemap.getSize() == numVertices)
    {
        for (tqTriangleGeometry::Triangle& t : mesh.m_triangles)
        {
            for (tqUint32& index : t.m_indices)
            {
                // An index that names no vertex is left alone rather than looked up.
                if (index < tqUint32(numVertices))
                {
                    index = tqUint32(vertexRemap[tqInt32(index)]);
                }
            }
        }
    }
    weldItems(mesh.m_triangles, triangleRemap,
              [](const tqTriangleGeometry::Triangle& a, const tqTriangleGeometry::Triangle& b)
              { return a == b; });
}

void tqWeldTriangleGeometry(tqTriangleGeometry& mesh, tqReal tolerance)
{
    tqArray<tqInt32> vertexRemap;
    tqArray<tqInt32> triangleRemap;
    tqWeldTriangleGeometryWithRemap(mesh, tolerance, vertexRemap, triangleRemap);
}
