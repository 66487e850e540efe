// The sphere builder, and the mesh utilities that material face set merging needs: joining primitives
// and expanding index lists into vertices.

#include <cmath>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/FaceSet/tqgShapeWriter.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

namespace
{
// The largest value a 16-bit index can hold, so 65536 vertices can be addressed.
enum
{
    MAX_INDEXED_VERTEX = 65535
};

// The primitive must have at least count indices. If expandBy returns null, nothing is copied.
void appendIndices(tqArray<tqUint16>& out, const tqgPrimitive& primitive, tqInt32 count)
{
    tqUint16* to = out.expandBy(count);
    for (tqInt32 i = 0; to != nullptr && i < count; ++i)
    {
        to[i] = primitive.m_indices[i];
    }
}

// The caller owns the returned primitive until it hands it to a face set. The copy loop runs to
// the count the primitive reports after setNumIndices.
tqgPrimitive* makeIndexedPrimitive(tqUint16 type, const tqArray<tqUint16>& indices)
{
    tqgPrimitive* primitive = new tqgPrimitive();
    primitive->m_type = type;
    primitive->setNumIndices(indices.getSize(), true);
    for (tqInt32 i = 0; i < primitive->m_numIndices; ++i)
    {
        primitive->m_indices[i] = indices[i];
    }
    return primitive;
}

// Gives a primitive drawn from consecutive vertices the indices of those vertices.
void indexConsecutiveVertices(tqgPrimitive& primitive)
{
    if (primitive.m_indices != nullptr)
    {
        return;
    }
    // Count and first vertex are taken before the primitive is reset; a negative count is treated
    // as empty.
    const tqInt32 count = primitive.m_numIndices > 0 ? primitive.m_numIndices : 0;
    const tqUint32 first = primitive.m_firstVertex;
    primitive.setNumIndices(0, false);
    primitive.setNumIndices(count, true);
    for (tqInt32 i = 0; i < primitive.m_numIndices; ++i)
    {
        primitive.m_indices[i] = tqUint16(first + tqUint32(i));
    }
}

// The indices of every primitive, the lists' whole triangles into list and the strips, joined, into
// strip.
void joinIndices(const tqArray<tqgPrimitive*>& primitives, tqArray<tqUint16>& list, tqArray<tqUint16>& strip)
{
    // Counts the non-empty strips, so that no join is written ahead of the first one.
    tqInt32 stripCount = 0;
    for (tqgPrimitive* primitive : primitives)
    {
        indexConsecutiveVertices(*primitive);
        if (primitive->m_type == tqgPrimitive::TYPE_TRIANGLE_LIST)
        {
            // Only whole triangles: a leftover index would shift every triangle of the next list.
            appendIndices(list, *primitive, primitive->m_numIndices / 3 * 3);
            continue;
        }
        if (primitive->m_numIndices <= 0)
        {
            continue;
        }
        if (stripCount++ > 0 && !strip.isEmpty())
        {
            // Two repeated indices make four degenerate triangles that join the strips. After a strip of
            // odd length the next one would start on an odd triangle and be drawn with its winding
            // reversed: one more repeat keeps every joined strip on the parity it had alone.
            strip.pushBack(strip.back());
            // The next strip has to start at an even position. After 0 1 2 3 the join adds 3 4,
            // and the next strip starts at position 6. After 0 1 2 it adds 2 2 3, and the next
            // strip again starts at position 6.
            if ((strip.getSize() & 1) == 0)
            {
                strip.pushBack(strip.back());
            }
            strip.pushBack(primitive->m_indices[0]);
        }
        appendIndices(strip, *primitive, primitive->m_numIndices);
    }
}
} // namespace

// Builds a latitude and longitude grid with its poles on the z axis and draws it as one strip.
// Each row has segments + 1 vertices: the last repeats the place of the first but has u = 1
// instead of 0, so the texture can wrap without running backwards. With 2 rings and 4 segments
// that makes 15 vertices and 20 indices.
void tqgFaceSet::buildSphere(const float centre[3], float radius, tqInt32 rings, tqInt32 segments,
                             tqInt32 numTexSets, tqBool withColour, tqBool withTangents)
{
    // Rows of 16-bit indices: the grid must fit them, and a sphere needs at least one ring and segment.
    if (m_vertexSet == nullptr || rings < 1 || segments < 1 ||
        tqInt64(rings + 1) * (segments + 1) > tqgShapeWriter::MAX_INDEXED_VERTICES)
    {
        return;
    }
    const tqInt32 width = segments + 1;
    {
        // The block ends the writer's lifetime before the tangent space is computed from the
        // finished vertices.
        tqgShapeWriter writer(*m_vertexSet, width * (rings + 1), numTexSets, withColour, withTangents);
        for (tqInt32 i = 0; i <= rings; ++i)
        {
            // Row 0 is the +z pole and the last row the -z pole; all vertices of a pole row share
            // one place but differ in u.
            const float theta = float(i) * (3.1415927f / float(rings));
            for (tqInt32 j = 0; j <= segments; ++j)
            {
                const float phi = float(j) * (6.2831855f / float(segments));
                // Already of unit length by construction, so it serves as the normal and, scaled
                // by the radius, as the offset from the centre.
                const float normal[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                         std::cos(theta)};
                const float position[3] = {centre[0] + radius * normal[0], centre[1] + radius * normal[1],
                                           centre[2] + radius * normal[2]};
                const float uv[2] = {float(j) / float(segments), float(i) / float(rings)};
                writer.write(i * width + j, position, normal, uv);
            }
        }
    }
    tqgPrimitive* strip = new tqgPrimitive();
    strip->m_type = tqgPrimitive::TYPE_TRIANGLE_STRIP;
    strip->setNumIndices(2 * rings * width, true);
    if (strip->m_indices != nullptr)
    {
        tqgWriteZigzagStrip(strip->m_indices, 0, width, rings);
    }
    addPrimitive(strip);
    if (withTangents)
    {
        computeTangentSpace(0);
    }
}

// Gives every index a vertex of its own, after which the primitives draw consecutive vertices.
// Indices 5, 5, 7 become vertices 0, 1, 2, copied from 5, 5 and 7. Unlike toTriangleLists, strips
// stay strips.
void tqgFaceSet::expandVertices(tqArray<tqInt32>* map)
{
    tqInt64 total = 0;
    tqBool anyIndexed = false;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        anyIndexed = anyIndexed || primitive->m_indices != nullptr;
        total += primitive->m_numIndices > 0 ? primitive->m_numIndices : 0;
    }
    // Without any indexed primitive there is nothing to expand, and the map is left untouched as
    // well.
    if (m_vertexSet == nullptr || !anyIndexed || total > 0x7FFFFFFF)
    {
        return;
    }
    tqgVertexSet& old = *m_vertexSet;
    tqgVertexSet* expanded = tqgVertexSet::s_create(old.m_context);
    expanded->allocate(tqInt32(total), old.m_format, old.m_dynamic);
    if (map != nullptr)
    {
        map->setSize(tqInt32(total));
    }
    old.lock(tqgVertexSet::LOCK_READ, 0, -1);
    expanded->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    tqInt32 running = 0;
    for (tqgPrimitive* primitive : m_primitives)
    {
        const tqInt32 first = running;
        const tqInt32 count = primitive->m_numIndices > 0 ? primitive->m_numIndices : 0;
        for (tqInt32 i = 0; i < count; ++i, ++running)
        {
            const tqUint32 source = primitive->getVertex(i);
            const tqBool valid = source < tqUint32(old.m_numVertices);
            if (valid)
            {
                expanded->copyVertex(running, tqInt32(source), &old);
            }
            else
            {
                // An index past the old vertices still takes up its slot, so the entries after it
                // keep their places; the map marks it with -1.
                tqgClearVertex(*expanded, running);
            }
            if (map != nullptr && map->getSize() == tqInt32(total))
            {
                (*map)[running] = valid ? tqInt32(source) : -1;
            }
        }
        // The indices can be dropped only after the loop has read them. The primitive then starts
        // at its first copied vertex.
        primitive->setNumIndices(0, false);
        primitive->setNumIndices(count, false);
        primitive->m_firstVertex = tqUint32(first);
    }
    expanded->unlock(0, -1);
    old.unlock(0, -1);
    adoptVertexSet(expanded);
}

// Reduces the primitives to at most one triangle list and one strip. A single primitive, or one
// list beside one strip, is already in that form and returns early.
void tqgFaceSet::mergePrimitives()
{
    const tqInt32 numPrimitives = m_primitives.getSize();
    if (numPrimitives < 2 || (numPrimitives == 2 && m_primitives[0]->m_type != m_primitives[1]->m_type))
    {
        return;
    }
    // Consecutive vertices become 16-bit indices: a primitive past the last index cannot be joined.
    tqBool hadIndices = false;
    // This pass comes before joinIndices, which gives every primitive indices: afterwards
    // hadIndices could not be determined, and a refusal would leave the primitives half converted.
    // A first vertex of 65530 with 6 vertices still fits, as its last index is 65535; with 7 it is
    // refused.
    for (const tqgPrimitive* primitive : m_primitives)
    {
        hadIndices = hadIndices || primitive->m_indices != nullptr;
        if (primitive->m_indices == nullptr &&
            tqInt64(primitive->m_firstVertex) + primitive->m_numIndices > MAX_INDEXED_VERTEX + 1)
        {
            return;
        }
    }
    tqArray<tqUint16> list, strip;
    joinIndices(m_primitives, list, strip);
    const tqBool listFirst = m_primitives[0]->m_type == tqgPrimitive::TYPE_TRIANGLE_LIST;
    // Decided by type, not by whether indices were collected, so a list with fewer than three
    // indices still leaves an empty list primitive.
    tqBool anyList = false, anyStrip = false;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        anyList = anyList || primitive->m_type == tqgPrimitive::TYPE_TRIANGLE_LIST;
        anyStrip = anyStrip || primitive->m_type != tqgPrimitive::TYPE_TRIANGLE_LIST;
    }
    // Indices, types and the leading type have all been copied out by now, so the originals are no
    // longer needed.
    freePrimitives();
    tqgPrimitive* joinedList =
        anyList ? makeIndexedPrimitive(tqgPrimitive::TYPE_TRIANGLE_LIST, list) : nullptr;
    tqgPrimitive* joinedStrip =
        anyStrip ? makeIndexedPrimitive(tqgPrimitive::TYPE_TRIANGLE_STRIP, strip) : nullptr;
    // The type of the first original primitive is drawn first; a type that did not occur is null
    // and is skipped below.
    tqgPrimitive* const ordered[2] = {listFirst ? joinedList : joinedStrip,
                                      listFirst ? joinedStrip : joinedList};
    for (tqgPrimitive* joined : ordered)
    {
        if (joined != nullptr)
        {
            addPrimitive(joined);
        }
    }
    // If no primitive had indices before, the result is turned back into consecutive vertices. The
    // repeated indices that join strips become vertices of their own.
    if (!hadIndices)
    {
        expandVertices(nullptr);
    }
}
