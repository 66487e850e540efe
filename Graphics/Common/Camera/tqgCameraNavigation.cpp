/*
 * Moves the camera by changing from, to and up, then rebuilds the matrices that depend on them.
 * Each move computes its offset or rotation from the current vectors before writing any of them,
 * and finishes in afterNavigation. Trackball dragging is built on orbit and carries the last
 * pointer position in m_trackballPoint, so beginTrackball must precede the first trackballRotate.
 */
#include "Graphics/Common/Camera/tqgCamera.h"

#include <cmath>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

namespace
{
const float s_halfPi = 1.5707964f;
} // namespace

void tqgCamera::afterNavigation()
{
    computeModelView(false);
    // The orthographic box of mode 4 follows the from-to distance.
    if (m_projectionMode == PROJECTION_ORTHOGRAPHIC_FROM_PERSPECTIVE)
    {
        computeProjection();
    }
}

// With scaleByDistance the step is a fraction of the from-to distance: dx = 0.1 at distance 10
// moves 1 unit. Without moveTo only the eye shifts, so the view also turns about the to-point.
void tqgCamera::pan(float dx, float dy, tqBool moveTo, tqBool scaleByDistance)
{
    float s = 1.0f;
    if (scaleByDistance)
    {
        float offset[3];
        tqgVec3Sub(offset, m_from, m_to);
        s = tqgVec3Length(offset);
    }
    float offset[3] = {0.0f, 0.0f, 0.0f};
    if (dx != 0.0f)
    {
        float right[3];
        getRightVector(right);
        tqgVec3Scale(offset, right, s * dx);
    }
    if (dy != 0.0f)
    {
        float along[3];
        tqgVec3Scale(along, m_up, s * dy);
        tqgVec3Add(offset, offset, along);
    }
    tqgVec3Add(m_from, m_from, offset);
    if (moveTo)
    {
        tqgVec3Add(m_to, m_to, offset);
    }
    afterNavigation();
}

void tqgCamera::dolly(float amount, tqBool moveTo, tqBool proportional)
{
    float offset[3];
    tqgVec3Sub(offset, m_from, m_to);
    if (!proportional)
    {
        tqgVec3Normalize(offset);
    }
    tqgVec3Scale(offset, offset, amount);
    tqgVec3Add(m_from, m_from, offset);
    if (moveTo)
    {
        tqgVec3Add(m_to, m_to, offset);
    }
    afterNavigation();
}

void tqgCamera::rotateAbout(float angle, const float axis[3], tqBool keepUp, tqBool aboutTo)
{
    float q[4];
    tqgQuatFromAxisAngle(q, angle, axis);
    float* pivot = aboutTo ? m_to : m_from;
    float* moved = aboutTo ? m_from : m_to;
    float v[3];
    tqgVec3Sub(v, moved, pivot);
    tqgQuatRotateVec3(v, q, v);
    tqgVec3Add(moved, pivot, v);
    // Even when up is kept, afterNavigation makes it perpendicular to the new view direction.
    if (!keepUp)
    {
        tqgQuatRotateVec3(m_up, q, m_up);
    }
    afterNavigation();
}

void tqgCamera::orbit(float angle, const float axis[3], tqBool keepUp)
{
    rotateAbout(angle, axis, keepUp, true);
}

void tqgCamera::turn(float angle, const float axis[3], tqBool keepUp)
{
    rotateAbout(angle, axis, keepUp, false);
}

void tqgCamera::sphereTrackballPoint(tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 y, float out[3]) const
{
    out[0] = float(2 * x - width) / float(width);
    out[1] = float(2 * y - height) / float(height);
    float rho = std::sqrt(out[0] * out[0] + out[1] * out[1]);
    rho = rho > 1.0f ? 1.0f : rho;
    // The height falls from 1 at the window centre to 0 at radius 1 and beyond, so a drag outside
    // the circle stays on the rim. The centre pixel gives (0, 0, 1), mirrored in z when
    // left-handed.
    out[2] = std::cos(rho * s_halfPi);
    if (m_handedness == LEFT_HANDED)
    {
        out[2] = -out[2];
    }
    tqgVec3Normalize(out);
}

void tqgCamera::beginTrackball(tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 y)
{
    sphereTrackballPoint(width, height, x, y, m_trackballPoint);
}

void tqgCamera::trackballRotate(tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 y)
{
    float p[3], axis[3], step[3];
    sphereTrackballPoint(width, height, x, y, p);
    tqgVec3Cross(axis, m_trackballPoint, p);
    tqgVec3Sub(step, p, m_trackballPoint);
    const float angle = tqgVec3Length(step) * s_halfPi;
    // Storing the new point makes each call turn by the step since the last one.
    for (int i = 0; i < 3; ++i)
    {
        m_trackballPoint[i] = p[i];
    }
    // The axis is in view space; the transposed rotation of the view takes it to world space.
    float toWorld[16];
    tqgMat4Transpose(toWorld, m_view);
    tqgVec3RotateInPlace(axis, toWorld);
    tqgVec3Normalize(axis);
    // The camera turns against the drag, so the scene appears to follow the pointer.
    orbit(-angle, axis, false);
}
