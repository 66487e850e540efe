/*
 * Computes a view matrix, half angles and a depth range that enclose a set of boxes seen from a
 * given eye. Both fits set the direction first, let lookAlong build the view from it, and then
 * pass each corner through include, which gathers the largest slopes and the depth range. The
 * slopes become angles only at the end. The fits differ in where the direction comes from: one is
 * given it, the other has to transform all corners first to find their centre.
 */
#include "Graphics/Common/Shadow/tqgShadowFit.h"

#include <cmath>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/Shadow/tqgShadowFrustum.h"
#include "Graphics/Common/Shadow/tqgShadowMatrices.h"

namespace
{
// Needs fit.m_direction at unit length, since the dot product is read as a cosine. The absolute
// value covers looking straight down as well as up; near either, the y axis would be almost
// parallel to the view and give no usable sideways axis.
void lookAlong(tqgShadowFrustumFit& fit, const float eye[3])
{
    static const float yAxis[3] = {0.0f, 1.0f, 0.0f};
    static const float zAxis[3] = {0.0f, 0.0f, 1.0f};
    const float* up = std::fabs(tqgVec3Dot(fit.m_direction, yAxis)) > 0.99f ? zAxis : yAxis;
    float at[3];
    tqgVec3Add(at, eye, fit.m_direction);
    tqgMat4LookAt(fit.m_view, eye, at, up);
}

// Widens the fit for one point already in the fitted view's space.
void include(tqgShadowFrustumFit& fit, const float p[3], float& mx, float& my)
{
    // The slope is the tangent of the angle off the view axis: a point at (2, 1, 4) gives 0.5 and
    // 0.25. Taking absolute values keeps the opening symmetric, so one far corner on the left
    // widens the right side too.
    const float ax = std::fabs(p[0] / p[2]);
    const float ay = std::fabs(p[1] / p[2]);
    mx = ax > mx ? ax : mx;
    my = ay > my ? ay : my;
    fit.m_near = p[2] < fit.m_near ? p[2] : fit.m_near;
    fit.m_far = p[2] > fit.m_far ? p[2] : fit.m_far;
}
} // namespace

void tqgShadowFrustumFit::reset()
{
    tqgMat4Identity(m_view);
    m_direction[0] = 0.0f;
    m_direction[1] = 0.0f;
    m_direction[2] = 1.0f;
    m_eye[0] = m_eye[1] = m_eye[2] = 0.0f;
    m_halfAngleY = 0.0f;
    m_halfAngleX = 0.0f;
    m_near = 0.001f;
    m_far = 1.0f;
}

void tqgShadowBoxCorner(const float box[6], int i, float out[3])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        out[axis] = (i & (1 << axis)) != 0 ? box[3 + axis] : box[axis];
    }
}

void tqgShadowFitFrustumToBoxes(tqgShadowFrustumFit& fit, const tqArray<tqgShadowBox>& boxes,
                                const float matrix[16], const float eye[3], const float direction[3])
{
    for (int i = 0; i < 3; ++i)
    {
        fit.m_eye[i] = eye[i];
        fit.m_direction[i] = direction[i];
    }
    tqgVec3Normalize(fit.m_direction);
    lookAlong(fit, eye);
    // Starting values that the first corner's depth replaces. With no boxes they remain, leaving
    // near above far and both angles 0.
    fit.m_near = 1e32f;
    fit.m_far = 0.0f;
    float mx = 0.0f, my = 0.0f;
    float viewMatrix[16];
    // Joining both matrices lets each corner be transformed and divided once.
    tqgMat4Multiply(viewMatrix, fit.m_view, matrix);
    for (const tqgShadowBox& box : boxes)
    {
        for (int c = 0; c < 8; ++c)
        {
            float corner[3], p[3];
            tqgShadowBoxCorner(box.m_minMax, c, corner);
            tqgVec3TransformProjective(p, corner, viewMatrix);
            include(fit, p, mx, my);
        }
    }
    fit.m_halfAngleX = std::atan(mx);
    fit.m_halfAngleY = std::atan(my);
}

void tqgShadowFitLightProjectionToPoints(tqgShadowFrustumFit& fit, const tqArray<tqgShadowBox>& boxes,
                                         const float matrix[16], const float eye[3])
{
    for (int i = 0; i < 3; ++i)
    {
        fit.m_eye[i] = eye[i];
    }
    tqArray<float> points;
    // Without room for the corners the fit has nothing to look at, as with no boxes.
    if (boxes.isEmpty() || points.reserveExactly(24 * boxes.getSize()) != TQ_SUCCESS)
    {
        fit.m_direction[0] = 0.0f;
        fit.m_direction[1] = 0.0f;
        fit.m_direction[2] = -1.0f;
        fit.m_halfAngleX = 0.0f;
        fit.m_halfAngleY = 0.0f;
        tqgMat4Identity(fit.m_view);
        return;
    }
    for (const tqgShadowBox& box : boxes)
    {
        for (int c = 0; c < 8; ++c)
        {
            float corner[3];
            tqgShadowBoxCorner(box.m_minMax, c, corner);
            float* p = points.expandBy(3);
            tqgVec3TransformProjective(p, corner, matrix);
        }
    }
    const tqInt32 count = points.getSize() / 3;
    float sphere[4];
    // The corners have to be stored because the view depends on the centre of them all. Only the
    // centre is used, not the radius.
    tqgBoundingSphereOfPoints(sphere, points.begin(), count);
    tqgVec3Sub(fit.m_direction, sphere, eye);
    tqgVec3Normalize(fit.m_direction);
    lookAlong(fit, eye);
    fit.m_near = 1e32f;
    fit.m_far = 0.0f;
    float mx = 0.0f, my = 0.0f;
    for (tqInt32 i = 0; i < count; ++i)
    {
        float p[3];
        tqgVec3TransformProjective(p, points.begin() + 3 * i, fit.m_view);
        include(fit, p, mx, my);
    }
    fit.m_halfAngleX = std::atan(mx);
    fit.m_halfAngleY = std::atan(my);
}
