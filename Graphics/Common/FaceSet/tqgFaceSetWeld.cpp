// Vertex welding: within a tolerance through buckets along the longest axis of the box, and of exactly
// equal positions through an ordered multimap.

#include <cfloat>
#include <cmath>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/FaceSet/tqgOrderedMultiMap.h"
#include "Graphics/Common/FaceSet/tqgShapeWriter.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

namespace
{
enum
{
    NUM_BUCKETS = 50
};

const float* floats(tqgVertexSet& set, tqInt32 component, tqInt32 vertex)
{
    return reinterpret_cast<const float*>(set.getVertexComponentData(component, vertex));
}

tqBool within(const float* a, const float* b, tqInt32 count, float tolerance)
{
    for (tqInt32 k = 0; k < count; ++k)
    {
        if (!(std::fabs(a[k] - b[k]) < tolerance))
        {
            return false;
        }
    }
    return true;
}

tqBool weldEqual(tqgVertexSet& set, tqInt32 a, tqInt32 b, float tolerance)
{
    if (!within(floats(set, tqgVertexSet::COMPONENT_POSITION, a),
                floats(set, tqgVertexSet::COMPONENT_POSITION, b), 3, tolerance))
    {
        return false;
    }
    if (set.hasComponent(tqgVertexSet::COMPONENT_NORMAL) &&
        !within(floats(set, tqgVertexSet::COMPONENT_NORMAL, a),
                floats(set, tqgVertexSet::COMPONENT_NORMAL, b), 3, tolerance))
    {
        return false;
    }
    // Only a packed colour is compared; a four-float colour is not.
    if (set.hasComponent(tqgVertexSet::COMPONENT_COLOR) &&
        set.m_componentType[tqgVertexSet::COMPONENT_COLOR] == tqgVertexSet::TYPE_PACKED32 &&
        *reinterpret_cast<const tqUint32*>(set.getVertexComponentData(tqgVertexSet::COMPONENT_COLOR, a)) !=
            *reinterpret_cast<const tqUint32*>(set.getVertexComponentData(tqgVertexSet::COMPONENT_COLOR, b)))
    {
        return false;
    }
    return !set.hasComponent(tqgVertexSet::COMPONENT_TEXCOORD0) ||
           within(floats(set, tqgVertexSet::COMPONENT_TEXCOORD0, a),
                  floats(set, tqgVertexSet::COMPONENT_TEXCOORD0, b), 2, 0.001f);
}

// The bucket of a coordinate, or -1 outside the fifty: a vertex no primitive references may lie
// outside the box, and a tolerance of 0 puts the box's far end one past the last bucket.
tqInt32 bucketOf(float offset, float scale)
{
    const float b = std::floor(offset * scale);
    return b >= 0.0f && b < float(NUM_BUCKETS) ? tqInt32(b) : -1;
}

// The vertex set of the running weldEqualPositions, for the tree's comparison; per thread, so that
// threads may weld their own face sets at the same time.
thread_local tqgVertexSet* t_positionsSet = nullptr;

int comparePositions(tqOrderedTree::Value a, tqOrderedTree::Value b)
{
    const float* p = floats(*t_positionsSet, tqgVertexSet::COMPONENT_POSITION, tqInt32(a - 1));
    const float* q = floats(*t_positionsSet, tqgVertexSet::COMPONENT_POSITION, tqInt32(b - 1));
    for (int k = 0; k < 3; ++k)
    {
        if (p[k] < q[k])
        {
            return -1;
        }
        if (p[k] > q[k])
        {
            return 1;
        }
    }
    return 0;
}

// Numbers each vertex of the set like the first earlier vertex it welds with, else with the next new
// number; unique gets the first vertex of each number. Only vertices whose buckets along the axis the
// tolerance reaches are compared. The set is locked for reading.
void numberWeldedVertices(tqgVertexSet& set, tqInt32 axis, float boxStart, float scale, float tolerance,
                          tqArray<tqInt32>& newNumber, tqArray<tqInt32>& unique)
{
    const tqInt32 count = set.m_numVertices;
    tqArray<tqInt32> buckets[NUM_BUCKETS];
    newNumber.setSize(count, -1);
    for (tqInt32 v = 0; v < count; ++v)
    {
        const float offset = floats(set, tqgVertexSet::COMPONENT_POSITION, v)[axis] - boxStart;
        const tqInt32 b0 = bucketOf(offset - tolerance, scale), b1 = bucketOf(offset + tolerance, scale);
        const tqInt32 searched[2] = {b0, b1 != b0 ? b1 : -1};
        for (tqInt32 b : searched)
        {
            for (tqInt32 i = 0; b >= 0 && i < buckets[b].getSize() && newNumber[v] < 0; ++i)
            {
                if (weldEqual(set, v, buckets[b][i], tolerance))
                {
                    newNumber[v] = newNumber[buckets[b][i]];
                }
            }
        }
        if (newNumber[v] < 0)
        {
            newNumber[v] = unique.getSize();
            unique.pushBack(v);
        }
        for (tqInt32 b : searched)
        {
            if (b >= 0)
            {
                buckets[b].pushBack(v);
            }
        }
    }
}

// The primitives' indices in the new numbers; an index past the count of vertices stays as it is.
void renumberIndices(const tqArray<tqgPrimitive*>& primitives, const tqArray<tqInt32>& newNumber,
                     tqInt32 count)
{
    for (tqgPrimitive* primitive : primitives)
    {
        for (tqInt32 i = 0; primitive->m_indices != nullptr && i < primitive->m_numIndices; ++i)
        {
            const tqUint16 index = primitive->m_indices[i];
            if (index < count)
            {
                primitive->m_indices[i] = tqUint16(newNumber[index]);
            }
        }
    }
}
} // namespace

void tqgFaceSet::weldVertices(float tolerance)
{
    makeIndexed();
    if (m_vertexSet == nullptr || m_vertexSet->m_numVertices <= 0)
    {
        return;
    }
    float boxMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, boxMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    computeAABB(boxMin, boxMax);
    const float extent[3] = {boxMax[0] - boxMin[0], boxMax[1] - boxMin[1], boxMax[2] - boxMin[2]};
    const tqInt32 axis = extent[1] > extent[0] && extent[1] > extent[2] ? 1 : (extent[2] > extent[0] ? 2 : 0);
    // A flat or empty box has no length to divide: every vertex then shares the first bucket.
    const float scale =
        extent[axis] > 0.0f && extent[axis] < FLT_MAX ? float(NUM_BUCKETS) / extent[axis] : 0.0f;

    tqgVertexSet& set = *m_vertexSet;
    const tqInt32 count = set.m_numVertices;
    if (set.lock(tqgVertexSet::LOCK_READ_WRITE, 0, -1) == nullptr)
    {
        set.unlock(0, -1);
        return;
    }
    tqArray<tqInt32> newNumber, unique;
    numberWeldedVertices(set, axis, boxMin[axis], scale, tolerance, newNumber, unique);
    set.unlock(0, -1);
    if (unique.getSize() == count)
    {
        return;
    }
    renumberIndices(m_primitives, newNumber, count);
    tqgVertexSet* welded = tqgVertexSet::s_create(set.m_context);
    welded->allocate(unique.getSize(), set.m_format, set.m_dynamic);
    set.lock(tqgVertexSet::LOCK_READ, 0, -1);
    welded->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    for (tqInt32 n = 0; n < unique.getSize(); ++n)
    {
        welded->copyVertex(n, unique[n], &set);
    }
    welded->unlock(0, -1);
    set.unlock(0, -1);
    m_flags &= ~tqUint32(FLAG_DEVICE_INDICES);
    adoptVertexSet(welded);
}

void tqgFaceSet::weldEqualPositions()
{
    // Consecutive vertices of a primitive without indices would lose their places in the sorting.
    makeIndexed();
    if (m_vertexSet == nullptr || m_vertexSet->m_numVertices <= 0)
    {
        return;
    }
    tqgVertexSet& set = *m_vertexSet;
    const tqUint32 count = tqUint32(set.m_numVertices);
    if (set.lock(tqgVertexSet::LOCK_READ, 0, -1) == nullptr)
    {
        set.unlock(0, -1);
        return;
    }
    // The values are numbers of index entries in this table, which owns the addresses: a pointer
    // never goes into a 32-bit value.
    tqArray<tqUint16*> entries;
    t_positionsSet = &set;
    tqgOrderedMultiMap map(comparePositions, nullptr, nullptr);
    for (tqgPrimitive* primitive : m_primitives)
    {
        for (tqInt32 i = 0; primitive->m_indices != nullptr && i < primitive->m_numIndices; ++i)
        {
            // An entry outside the set names no position; it stays as it is.
            if (primitive->m_indices[i] < count &&
                map.insert(tqUint32(primitive->m_indices[i]) + 1, tqUint32(entries.getSize())))
            {
                entries.pushBack(&primitive->m_indices[i]);
            }
        }
    }
    tqArray<tqUint32> keys;
    map.getKeys(keys);
    tqgVertexSet* sorted = tqgVertexSet::s_create(set.m_context);
    sorted->allocate(keys.getSize(), set.m_format, set.m_dynamic);
    sorted->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    for (tqInt32 n = 0; n < keys.getSize(); ++n)
    {
        sorted->copyVertex(n, tqInt32(keys[n] - 1), &set);
        const tqgOrderedMultiMap::ValueList* list = map.getValues(keys[n]);
        for (tqInt32 i = 0; list != nullptr && i < list->getSize(); ++i)
        {
            *entries[tqInt32((*list)[i])] = tqUint16(n);
        }
    }
    map.clear();
    t_positionsSet = nullptr;
    sorted->unlock(0, -1);
    set.unlock(0, -1);
    m_flags &= ~tqUint32(FLAG_DEVICE_INDICES);
    adoptVertexSet(sorted);
}
