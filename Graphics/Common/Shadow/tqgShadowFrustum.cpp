/*
 * Tests boxes and spheres, resting or swept along a direction, against the planes of a view
 * volume, and supplies the ray and bounding-sphere helpers around them. tqgShadowFrustumBuild must
 * run first: it extracts the planes with their normals pointing inward and records per plane which
 * box corner to test. From then on a negative plane value means outside. The swept test reduces to
 * resting ones by moving the sphere to the moments at which it touches a plane.
 */
#include "Graphics/Common/Shadow/tqgShadowFrustum.h"

#include <cmath>

#include "Graphics/Common/Math/tqgMathHelpers.h"

namespace
{
// This is a distance only when the normal has unit length. Spheres may be passed as p, since just
// the first three floats are read.
float planeValue(const float plane[4], const float p[3])
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

// The box's inner planes in the order x >= min x, x <= max x, y >= min y, y <= max y, z >= min z,
// z <= max z.
void boxPlanes(const float box[6], float planes[6][4])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        float* low = planes[2 * axis];
        float* high = planes[2 * axis + 1];
        for (int i = 0; i < 3; ++i)
        {
            low[i] = i == axis ? 1.0f : 0.0f;
            high[i] = i == axis ? -1.0f : 0.0f;
        }
        // The normals have unit length and point inward, so a plane value is the distance to that
        // face and the tolerances in tqgShadowRayBoxExit are lengths.
        low[3] = -box[axis];
        high[3] = box[3 + axis];
    }
}
} // namespace

void tqgShadowFrustumBuild(tqgShadowFrustum& frustum, const float matrix[16])
{
    for (int p = 0; p < tqgShadowFrustum::NUM_PLANES; ++p)
    {
        const int row = p / 2;
        const float sign = (p & 1) != 0 ? 1.0f : -1.0f;
        float* plane = frustum.m_planes[p];
        for (int column = 0; column < 4; ++column)
        {
            // A clip-space point is inside while -w <= x <= w, and likewise for y and z. Even
            // planes are w - x >= 0 and odd ones w + x >= 0, written as sums of matrix rows. The
            // identity matrix gives (-1, 0, 0, 1) for plane 0, which is x <= 1.
            plane[column] = matrix[4 * column + 3] + sign * matrix[4 * column + row];
        }
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // A degenerate matrix has no normal to scale by; the plane is kept as it came.
        if (length > 0.0f)
        {
            // All four values are divided, so the plane stays in place. The sphere tests depend on
            // this, because they add a radius to the plane value.
            for (int i = 0; i < 4; ++i)
            {
                plane[i] /= length;
            }
        }
        // A set bit means that the normal is negative on that axis, so the box's minimum lies
        // furthest inside.
        frustum.m_cornerSelect[p] =
            (plane[0] < 0.0f ? 1u : 0u) | (plane[1] < 0.0f ? 2u : 0u) | (plane[2] < 0.0f ? 4u : 0u);
    }
}

tqInt32 tqgShadowFrustumClassifyBox(const tqgShadowFrustum& frustum, const float box[6])
{
    tqBool crossing = false;
    for (int p = 0; p < tqgShadowFrustum::NUM_PLANES; ++p)
    {
        const tqUint32 select = frustum.m_cornerSelect[p];
        float farCorner[3], nearCorner[3];
        for (int axis = 0; axis < 3; ++axis)
        {
            const tqBool takeMin = (select & (1u << axis)) != 0;
            // For the plane x <= 1 the far corner takes the minimum x. A box from x = 2 to 3 then
            // gives 1 - 2 = -1, and if even this corner is outside, the whole box is.
            farCorner[axis] = takeMin ? box[axis] : box[3 + axis];
            nearCorner[axis] = takeMin ? box[3 + axis] : box[axis];
        }
        if (planeValue(frustum.m_planes[p], farCorner) < 0.0f)
        {
            return TQG_SHADOW_BOX_OUTSIDE;
        }
        if (planeValue(frustum.m_planes[p], nearCorner) < 0.0f)
        {
            // No early return here, because a later plane may still put the box fully outside.
            crossing = true;
        }
    }
    return crossing ? TQG_SHADOW_BOX_CROSSING : TQG_SHADOW_BOX_INSIDE;
}

tqBool tqgShadowFrustumTestSphere(const tqgShadowFrustum& frustum, const float sphere[4])
{
    for (const float* plane : frustum.m_planes)
    {
        // A sphere that just touches a plane from outside gives 0 and passes.
        if (planeValue(plane, sphere) + sphere[3] < 0.0f)
        {
            return false;
        }
    }
    return true;
}

tqBool tqgShadowPlaneSweptSphereInterval(const float plane[4], const float sphere[4],
                                         const float direction[3], float& tMin, float& tMax)
{
    const float s = planeValue(plane, sphere);
    const float k = tqgVec3Dot(plane, direction);
    const float radius = sphere[3];
    if (k == 0.0f)
    {
        if (s > radius)
        {
            return false;
        }
        tMin = 0.0f;
        tMax = 1e32f;
        return true;
    }
    // Solves s + t * k = radius and = -radius. With s = -3, k = 1 and radius 1 the times are 4 and
    // 2, so the interval is 2 to 4. A negative k swaps their order, hence the sorting; either may
    // be negative, which the caller filters out.
    const float t1 = (radius - s) / k;
    const float t2 = (-radius - s) / k;
    tMin = t1 < t2 ? t1 : t2;
    tMax = t1 < t2 ? t2 : t1;
    return true;
}

tqBool tqgShadowFrustumSweptSphereHits(const tqgShadowFrustum& frustum, const float sphere[4],
                                       const float direction[3])
{
    float times[2 * tqgShadowFrustum::NUM_PLANES];
    int count = 0;
    for (const float* plane : frustum.m_planes)
    {
        float tMin, tMax;
        if (!tqgShadowPlaneSweptSphereInterval(plane, sphere, direction, tMin, tMax))
        {
            // The times are not set when the call returns false, so they must not be read.
            continue;
        }
        if (tMin >= 0.0f)
        {
            times[count++] = tMin;
        }
        if (tMax >= 0.0f)
        {
            times[count++] = tMax;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        // At these times the sphere only just touches a plane, and rounding could push it outside;
        // the radius enlarged by a tenth absorbs that.
        const float moved[4] = {sphere[0] + times[i] * direction[0], sphere[1] + times[i] * direction[1],
                                sphere[2] + times[i] * direction[2], 1.1f * sphere[3]};
        if (tqgShadowFrustumTestSphere(frustum, moved))
        {
            return true;
        }
    }
    return false;
}

// Tries the faces in the order of boxPlanes and takes the first hit that lies on the box. For the
// unit box from 0 to 1, origin (0.5, 0.5, 0.5) and direction (1, 0, 0), the minimum x face gives t
// = -0.5 and is skipped, and the maximum x face gives 0.5. t counts in lengths of direction.
tqBool tqgShadowRayBoxExit(const float box[6], const float origin[3], const float direction[3], float& t)
{
    float planes[6][4];
    boxPlanes(box, planes);
    t = 0.0f;
    for (int p = 0; p < 6; ++p)
    {
        const float s = planeValue(planes[p], origin);
        if (std::fabs(s) < 1e-6f)
        {
            return true;
        }
        const float k = tqgVec3Dot(planes[p], direction);
        if (std::fabs(k) < 1e-6f)
        {
            continue;
        }
        t = -s / k;
        if (t < 0.0f)
        {
            continue;
        }
        const float q[3] = {origin[0] + t * direction[0], origin[1] + t * direction[1],
                            origin[2] + t * direction[2]};
        tqBool inside = true;
        for (int other = 0; other < 6 && inside; ++other)
        {
            // The face that was hit is left out, and the others get a small slack so that a hit on
            // an edge still counts.
            inside = other == p || planeValue(planes[other], q) + 1e-5f >= 0.0f;
        }
        if (inside)
        {
            return true;
        }
    }
    return false;
}

// The radius is half the diagonal: a box from (0, 0, 0) to (2, 4, 4) gives centre (1, 2, 2) and
// radius 3.
void tqgBoxBoundingSphere(float sphere[4], const float box[6])
{
    float offset[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        sphere[axis] = 0.5f * (box[axis] + box[3 + axis]);
        offset[axis] = box[3 + axis] - sphere[axis];
    }
    sphere[3] = std::sqrt(tqgVec3Dot(offset, offset));
}

// Grows a sphere point by point, so the result encloses them all but depends on their order and
// need not be the smallest. No points give an all-zero sphere.
void tqgBoundingSphereOfPoints(float sphere[4], const float* points, tqInt32 count)
{
    for (int i = 0; i < 4; ++i)
    {
        sphere[i] = 0.0f;
    }
    if (count <= 0)
    {
        return;
    }
    sphere[0] = points[0];
    sphere[1] = points[1];
    sphere[2] = points[2];
    for (tqInt32 i = 1; i < count; ++i)
    {
        const float* point = points + 3 * i;
        const float offset[3] = {point[0] - sphere[0], point[1] - sphere[1], point[2] - sphere[2]};
        const float squared = tqgVec3Dot(offset, offset);
        // Also catches repeats of the first point while the radius is still 0, which would
        // otherwise divide by a zero distance below.
        if (squared <= sphere[3] * sphere[3])
        {
            continue;
        }
        const float distance = std::sqrt(squared);
        // The new sphere spans from the old far side to the point. With centre 0, radius 0 and a
        // point at x = 4, the radius becomes 2 and the step 0.5, moving the centre to x = 2.
        const float radius = 0.5f * (distance + sphere[3]);
        const float step = (radius - sphere[3]) / distance;
        for (int axis = 0; axis < 3; ++axis)
        {
            sphere[axis] += offset[axis] * step;
        }
        sphere[3] = radius;
    }
}
