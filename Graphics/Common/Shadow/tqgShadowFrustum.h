#pragma once
// Frustum, sphere and box tests of the shadow-map fit. A box is six floats (minimum x, y, z, then
// maximum); a sphere is four (centre x, y, z, radius). Frustum planes point inwards: a point p is on
// the inner side of (a, b, c, d) when a p.x + b p.y + c p.z + d >= 0.

#include "Common/Base/tqBaseTypes.h"

struct tqgShadowFrustum
{
    enum
    {
        NUM_PLANES = 6
    };
    // From the rows r0..r3 of a matrix: r3 - r0, r3 + r0, r3 - r1, r3 + r1, r3 - r2, r3 + r2, each
    // divided by the length of its normal.
    float m_planes[NUM_PLANES][4];
    // Per plane: bit 0 when a < 0, bit 1 when b < 0, bit 2 when c < 0; picks the box corner farthest
    // along the normal without testing all eight.
    tqUint32 m_cornerSelect[NUM_PLANES];
};

enum tqgShadowBoxClass
{
    TQG_SHADOW_BOX_OUTSIDE = 0,
    TQG_SHADOW_BOX_INSIDE = 1,
    TQG_SHADOW_BOX_CROSSING = 2
};

void tqgShadowFrustumBuild(tqgShadowFrustum& frustum, const float matrix[16]);
// 0 outside (wholly behind one plane), 1 inside, 2 crossing some plane.
tqInt32 tqgShadowFrustumClassifyBox(const tqgShadowFrustum& frustum, const float box[6]);
// False when the sphere lies wholly behind some plane.
tqBool tqgShadowFrustumTestSphere(const tqgShadowFrustum& frustum, const float sphere[4]);
// The interval of t over which the sphere moved by t v touches the plane: with s = n . c + d and
// k = n . v, the two t where s + t k is the radius or minus it. Moving parallel to the plane it
// touches for every t (tMin 0, tMax 1e32) when s <= radius, else never (false).
tqBool tqgShadowPlaneSweptSphereInterval(const float plane[4], const float sphere[4],
                                         const float direction[3], float& tMin, float& tMax);
// Whether the sphere, moved along direction (t >= 0), enters the frustum: it is tested, grown by a
// tenth, at every non-negative end of the planes' touch intervals.
tqBool tqgShadowFrustumSweptSphereHits(const tqgShadowFrustum& frustum, const float sphere[4],
                                       const float direction[3]);
// Where the ray from p along v leaves the box: true with t when some face is reached at t >= 0
// inside the other faces (within 1e-5), or at once (t as it stood) when p lies on a face.
tqBool tqgShadowRayBoxExit(const float box[6], const float origin[3], const float direction[3], float& t);

// Centre (minimum + maximum) / 2, radius |maximum - centre|.
void tqgBoxBoundingSphere(float sphere[4], const float box[6]);
// Grows from the first point: each point outside moves the centre toward it and the radius to
// (distance + radius) / 2. Not the smallest sphere, but one that holds every point. No points give
// the zero sphere.
void tqgBoundingSphereOfPoints(float sphere[4], const float* points, tqInt32 count);
