/*
 * Answers picking and bounding questions for one display object by walking its solid, alpha and
 * mixed geometry lists. Both work in the object's own space: a ray is brought in through the
 * inverse transform, and the stored box is carried out to world space only in getWorldAABB.
 * computeAABB refreshes centre, half extents and radius through setAABB, and getWorldAABB reads
 * them as they stand, so a refresh has to come first when the geometry has changed.
 */
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"

#include <limits>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

tqInt32 tqgDisplayObject::intersectRay(const float ray[6], tqInt32 mode, tqgDisplayObjectHit& hit)
{
    if ((m_flags & FLAG_NOT_PICKABLE) != 0)
    {
        return 0;
    }
    float local[6];
    for (int i = 0; i < 6; ++i)
    {
        local[i] = ray[i];
    }
    if (!m_isIdentity)
    {
        float inverse[16];
        tqgMat4InvertRigid(inverse, m_transform);
        tqgRayTransform(local, inverse);
    }
    float best = 3.4028235e38f;
    tqInt32 total = 0;
    tqInt32 combined = 0;
    for (const tqArray<tqgGeometry*>* list : {&m_solidGeometries, &m_alphaGeometries, &m_mixedGeometries})
    {
        for (tqgGeometry* geometry : *list)
        {
            tqgGeometryHit scratch;
            const tqInt32 count = geometry->intersectRay(local, mode, scratch);
            // Only a hit ahead of the origin and nearer than the best so far is taken. The total
            // thus sums the counts of the geometries that became nearest in turn, not of every
            // geometry hit.
            if (count > 0 && scratch.m_faceSetHit.m_t > 0.0f && scratch.m_faceSetHit.m_t < best)
            {
                total += count;
                best = scratch.m_faceSetHit.m_t;
                hit.m_geometryHit = scratch;
                hit.m_geometry = combined;
            }
            // Missed geometries are counted too, so the index stored in the hit runs over all
            // three lists in order.
            ++combined;
        }
    }
    if (total > 0)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            // The point is in the object's space: origin (0, 0, 5), direction (0, 0, -1) and best
            // 3 give (0, 0, 2).
            hit.m_point[axis] = local[axis] + best * local[3 + axis];
        }
    }
    return total;
}

void tqgDisplayObject::computeAABB()
{
    // A fixed box is left as it is here; setAABB does not look at the flag and can still replace
    // it.
    if ((m_flags & FLAG_BOX_FIXED) != 0)
    {
        return;
    }
    float min[3] = {3e38f, 3e38f, 3e38f};
    float max[3] = {-3e38f, -3e38f, -3e38f};
    for (const tqArray<tqgGeometry*>* list : {&m_solidGeometries, &m_alphaGeometries, &m_mixedGeometries})
    {
        for (tqgGeometry* geometry : *list)
        {
            geometry->computeAABB();
            for (int axis = 0; axis < 3; ++axis)
            {
                min[axis] = geometry->m_aabbMin[axis] < min[axis] ? geometry->m_aabbMin[axis] : min[axis];
                max[axis] = geometry->m_aabbMax[axis] > max[axis] ? geometry->m_aabbMax[axis] : max[axis];
            }
        }
    }
    if (min[0] > max[0] || min[1] > max[1] || min[2] > max[2])
    {
        // Nothing to bound: a box that is never culled. Written out, because the start values'
        // difference overflows to -infinity in float and would put the centre at -infinity too.
        for (int axis = 0; axis < 3; ++axis)
        {
            m_boxCentre[axis] = 0.0f;
            m_boxHalfExtents[axis] = 0.0f;
        }
        m_boundingRadius = std::numeric_limits<float>::infinity();
        return;
    }
    setAABB(min, max);
}

void tqgDisplayObject::setAABB(const float min[3], const float max[3])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // A box from (0, 0, 0) to (2, 4, 4) gets half extents (1, 2, 2), centre (1, 2, 2) and
        // radius 3.
        m_boxHalfExtents[axis] = (max[axis] - min[axis]) * 0.5f;
        m_boxCentre[axis] = min[axis] + m_boxHalfExtents[axis];
    }
    m_boundingRadius = tqgVec3Length(m_boxHalfExtents);
}

void tqgDisplayObject::getWorldAABB(float outMin[3], float outMax[3]) const
{
    float box[6];
    for (int axis = 0; axis < 3; ++axis)
    {
        box[axis] = m_boxCentre[axis] - m_boxHalfExtents[axis];
        box[3 + axis] = m_boxCentre[axis] + m_boxHalfExtents[axis];
    }
    if (!m_isIdentity)
    {
        tqgTransformAABB(box, m_transform);
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        outMin[axis] = box[axis];
        outMax[axis] = box[3 + axis];
    }
}
