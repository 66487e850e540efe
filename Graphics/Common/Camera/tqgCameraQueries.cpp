/*
 * Answers culling and orientation questions from the camera's current state. The frustum planes
 * come from the inverse view-projection, and both are refreshed on demand through their dirty
 * flags. The axis queries read from, to and up directly, so they expect up as computeModelView
 * leaves it, unit and perpendicular to the view.
 */
#include "Graphics/Common/Camera/tqgCamera.h"

#include <cmath>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

void tqgCamera::updateFrustumPlanes()
{
    if (m_viewDirty)
    {
        updateInverseViewProjection();
    }
    // Bits 0, 1 and 2 of the corner index choose the x, y and z ends. A left-handed view mirrors
    // the corners, and swapping the z ends restores the winding that makes the normals point
    // outwards.
    const float z0 = m_handedness == LEFT_HANDED ? 1.0f : -1.0f;
    const float z1 = -z0;
    float c[8][3];
    for (int i = 0; i < 8; ++i)
    {
        const float clip[3] = {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? z1 : z0};
        tqgVec3TransformProjective(c[i], clip, m_inverseViewProjection);
    }
    tqgPlaneFromPoints(m_frustumPlanes[PLANE_TOP], c[2], c[3], c[6]);
    tqgPlaneFromPoints(m_frustumPlanes[PLANE_BOTTOM], c[1], c[0], c[4]);
    tqgPlaneFromPoints(m_frustumPlanes[PLANE_LEFT], c[2], c[6], c[4]);
    tqgPlaneFromPoints(m_frustumPlanes[PLANE_RIGHT], c[7], c[3], c[5]);
    tqgPlaneFromPoints(m_frustumPlanes[PLANE_NEAR], c[0], c[1], c[2]);
    tqgPlaneFromPoints(m_frustumPlanes[PLANE_FAR], c[6], c[7], c[5]);
    m_frustumDirty = false;
}

tqBool tqgCamera::sphereInFrustum(const float centre[3], float radius)
{
    if (m_frustumDirty)
    {
        updateFrustumPlanes();
    }
    for (const float* plane : m_frustumPlanes)
    {
        // The left side is the centre's signed distance outside the plane. At distance 3, radius 2
        // is rejected and radius 3 kept. A sphere beyond a frustum corner may still pass, so true
        // means possibly visible.
        if (tqgVec3Dot(plane, centre) - plane[3] > radius)
        {
            return false;
        }
    }
    return true;
}

void tqgCamera::getRightVector(float out[3])
{
    float d[3];
    computeDirection(d);
    if (m_handedness == LEFT_HANDED)
    {
        tqgVec3Cross(out, m_up, d);
    }
    else
    {
        tqgVec3Cross(out, d, m_up);
    }
}

// The first two columns are perpendicular to the view direction, not to the line towards the
// point. No column is normalised.
float tqgCamera::computeBillboardMatrix(const float point[3], float out[16])
{
    float d[3], c0[3], c1[3], c2[3];
    computeDirection(d);
    if (std::fabs(tqgVec3Dot(d, m_up)) <= 0.01f)
    {
        float right[3];
        getRightVector(right);
        tqgVec3Cross(c1, right, d);
        tqgVec3Cross(c0, d, c1);
    }
    else
    {
        tqgVec3Cross(c0, d, m_up);
        tqgVec3Cross(c1, c0, d);
    }
    tqgVec3Sub(c2, point, m_from);
    const float* columns[4] = {c0, c1, c2, point};
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            out[4 * column + row] = columns[column][row];
        }
        out[4 * column + 3] = column == 3 ? 1.0f : 0.0f;
    }
    return tqgVec3Length(c2);
}

// Ties go to y before z and z before x: (1, 1, 0) gives y, (1, 0, 1) gives z.
void tqgCamera::getDominantUpAxis(float out[3])
{
    const float ax = std::fabs(m_up[0]), ay = std::fabs(m_up[1]), az = std::fabs(m_up[2]);
    int axis;
    if (ax <= ay)
    {
        axis = ay < az ? 2 : 1;
    }
    else
    {
        axis = ax > az ? 0 : 2;
    }
    out[0] = out[1] = out[2] = 0.0f;
    out[axis] = m_up[axis] < 0.0f ? -1.0f : 1.0f;
}
