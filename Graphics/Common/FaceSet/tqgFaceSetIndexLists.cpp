// Index lists made from consecutive vertices, and primitives unrolled into plain triangle lists.

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/FaceSet/tqgShapeWriter.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

// Each primitive drawn from consecutive vertices gets an explicit list of the same vertices: a
// first vertex of 100 and a count of 3 become indices 100, 101, 102. Primitives that already have
// indices, are empty or reach past the 16-bit range stay as they are.
void tqgFaceSet::makeIndexed()
{
    for (tqgPrimitive* primitive : m_primitives)
    {
        if (primitive->m_indices != nullptr || primitive->m_numIndices <= 0 ||
            tqInt64(primitive->m_firstVertex) + primitive->m_numIndices >
                tqgShapeWriter::MAX_INDEXED_VERTICES)
        {
            continue;
        }
        // The count is saved first because the reset to zero below overwrites it.
        const tqInt32 count = primitive->m_numIndices;
        primitive->setNumIndices(0, false);
        primitive->setNumIndices(count, true);
        for (tqInt32 i = 0; i < primitive->m_numIndices; ++i)
        {
            primitive->m_indices[i] = tqUint16(primitive->m_firstVertex + tqUint32(i));
        }
    }
    // A lock that a caller left open on the vertices ends with the new lists.
    if (m_vertexSet != nullptr && m_vertexSet->m_lockedData != nullptr)
    {
        m_vertexSet->unlock(0, -1);
    }
    m_flags &= ~tqUint32(FLAG_DEVICE_INDICES);
}

// Builds a second vertex set with one vertex per triangle corner, then swaps it in. Primitives
// keep their number and order, and one without triangles becomes an empty list. The map, if given,
// tells which old vertex each new one came from.
void tqgFaceSet::toTriangleLists(tqArray<tqInt32>* map)
{
    if (m_vertexSet == nullptr)
    {
        return;
    }
    tqInt64 total = 0;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        const tqInt32 n = primitive->m_numIndices;
        total += primitive->m_type == tqgPrimitive::TYPE_TRIANGLE_LIST ? (n > 0 ? n : 0)
                                                                       : (n > 2 ? 3 * (n - 2) : 0);
    }
    if (total > 0x7FFFFFFF)
    {
        return;
    }
    tqgVertexSet& old = *m_vertexSet;
    tqgVertexSet* lists = tqgVertexSet::s_create(old.m_context);
    lists->allocate(tqInt32(total), old.m_format, old.m_dynamic);
    if (map != nullptr)
    {
        map->setSize(tqInt32(total));
    }
    const tqBool mapped = map != nullptr && map->getSize() == tqInt32(total);
    old.lock(tqgVertexSet::LOCK_READ, 0, -1);
    lists->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    tqInt32 running = 0;
    tqArray<tqgPrimitive*> replaced;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        const tqInt32 first = running;
        const tqInt32 n = primitive->m_numIndices;
        const tqBool strip = primitive->m_type != tqgPrimitive::TYPE_TRIANGLE_LIST;
        // Must follow the same rule as the sum above, which sized the new vertex set: a strip of 5
        // entries gives 9 corners.
        const tqInt32 count = strip ? (n > 2 ? 3 * (n - 2) : 0) : (n > 0 ? n : 0);
        for (tqInt32 k = 0; k < count; ++k, ++running)
        {
            // Strip triangle j is (j, j + 1, j + 2), read backwards when j is odd.
            const tqInt32 j = k / 3, corner = k % 3;
            // For k = 3, 4, 5 in a strip, j is 1 and the entries are 3, 2, 1, which keeps the
            // winding of triangle 0.
            const tqInt32 entry = strip ? j + ((j & 1) == 0 ? corner : 2 - corner) : k;
            const tqUint32 source = primitive->getVertex(entry);
            const tqBool valid = tqgCopyVertexChecked(*lists, running, old, source);
            if (mapped)
            {
                (*map)[running] = valid ? tqInt32(source) : -1;
            }
        }
        // The new list has no indices; it draws count consecutive vertices starting where this
        // primitive's copies began.
        tqgPrimitive* list = new tqgPrimitive();
        list->m_type = tqgPrimitive::TYPE_TRIANGLE_LIST;
        list->m_firstVertex = tqUint32(first);
        list->setNumIndices(count, false);
        replaced.pushBack(list);
    }
    lists->unlock(0, -1);
    old.unlock(0, -1);
    // The old primitives can go only now, since the loop above read its entries from them.
    freePrimitives();
    for (tqgPrimitive* list : replaced)
    {
        addPrimitive(list);
    }
    adoptVertexSet(lists);
}
