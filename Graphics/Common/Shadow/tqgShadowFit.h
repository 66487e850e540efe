#pragma once
// Fitting a perspective camera around boxes: the virtual camera that holds the visible shadow casters,
// and the light camera that looks at the same casters in that camera's post-perspective space. Both
// take every box corner through a matrix with the projective divide and open the half angles just
// wide enough for the corners seen from the fitted view.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"

// Minimum x, y, z, then maximum.
struct tqgShadowBox
{
    float m_minMax[6];
};

struct tqgShadowFrustumFit
{
    // View identity, direction (0, 0, 1), eye 0, half angles 0, near 0.001, far 1.
    void reset();

    float m_view[16];
    float m_direction[3];
    float m_eye[3];
    float m_halfAngleY; // radians
    float m_halfAngleX;
    float m_near;
    float m_far;
};

// The view from eye along direction (up (0, 1, 0), or (0, 0, 1) when the direction is within about
// 8 degrees of it) and the half angles and depth range of the box corners taken through view M.
void tqgShadowFitFrustumToBoxes(tqgShadowFrustumFit& fit, const tqArray<tqgShadowBox>& boxes,
                                const float matrix[16], const float eye[3], const float direction[3]);
// The same, looking from eye at the centre of a sphere around the corners taken through matrix. No
// boxes: direction (0, 0, -1), identity view, half angles 0.
void tqgShadowFitLightProjectionToPoints(tqgShadowFrustumFit& fit, const tqArray<tqgShadowBox>& boxes,
                                         const float matrix[16], const float eye[3]);

// The i-th corner of a box: bit 0 picks maximum x, bit 1 maximum y, bit 2 maximum z.
void tqgShadowBoxCorner(const float box[6], int i, float out[3]);
