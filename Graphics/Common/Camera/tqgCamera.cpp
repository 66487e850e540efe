/*
 * Keeps a look-at camera's view and projection matrices and maps points between world and window.
 * Matrices are column-major and act on column vectors. computeProjection and computeModelView
 * rebuild one matrix each and raise both dirty flags; the inverse of their product is built later,
 * when unProject or the frustum code finds m_viewDirty set. Handedness enters both matrices, so
 * changing m_handedness calls for both rebuilds. Writing a field directly raises no flag, so the
 * matching compute method has to follow.
 */
#include "Graphics/Common/Camera/tqgCamera.h"

#include <cmath>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

tqgCamera* (*tqgCamera::s_create)() = nullptr;

namespace
{
void copy3(float dst[3], const float src[3])
{
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}

void zero16(float m[16])
{
    for (int i = 0; i < 16; ++i)
    {
        m[i] = 0.0f;
    }
}
} // namespace

// Both flags start raised, so the inverse and the frustum planes are built on first use. The
// projection needs only the initialised lens fields; the view needs the three copied vectors.
tqgCamera::tqgCamera(const float from[3], const float to[3], const float up[3], float fov)
    : m_projectionMode(PROJECTION_PERSPECTIVE), m_handedness(RIGHT_HANDED), m_fov(fov), m_near(1.0f),
      m_far(5000.0f), m_aspect(1.3333334f), m_orthoLeft(0.0f), m_orthoRight(0.0f), m_orthoTop(0.0f),
      m_orthoBottom(0.0f), m_orthoNear(0.0f), m_orthoFar(0.0f), m_trackballPoint{0.0f, 0.0f, 0.0f},
      m_buffer(nullptr), m_viewDirty(true), m_frustumDirty(true)
{
    copy3(m_from, from);
    copy3(m_to, to);
    copy3(m_up, up);
    tqgMat4Identity(m_view);
    tqgMat4Identity(m_projection);
    tqgMat4Identity(m_inverseViewProjection);
    for (float* plane : m_frustumPlanes)
    {
        plane[0] = plane[1] = plane[2] = plane[3] = 0.0f;
    }
    orthogonalizeUp();
    computeProjection();
    computeModelView(false);
}

tqgCamera::~tqgCamera()
{
    // The buffer is given back to tqThreadMemory, so whatever is stored in m_buffer must have been
    // allocated there.
    if (m_buffer != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(m_buffer);
    }
}

void tqgCamera::setUp(const float up[3])
{
    copy3(m_up, up);
}

// Stores the point only. Until computeModelView runs, m_view still describes the old position
// while getCameraToWorld already uses the new one.
void tqgCamera::setFrom(const float from[3])
{
    copy3(m_from, from);
}

void tqgCamera::getFrom(float out[3]) const
{
    copy3(out, m_from);
}

void tqgCamera::computeDirection(float out[3]) const
{
    tqgVec3Sub(out, m_to, m_from);
    tqgVec3Normalize(out);
}

// Two cross products remove the part of up that lies along the view direction. With d = (0.6, 0,
// -0.8) and up = (0, 0, 1), side is (0, 0.6, 0) and up becomes (0.48, 0, 0.36), then (0.8, 0,
// 0.6). Up must not be parallel to d, or side is zero and no direction remains.
void tqgCamera::orthogonalizeUp()
{
    float d[3], side[3];
    computeDirection(d);
    tqgVec3Cross(side, m_up, d);
    tqgVec3Cross(m_up, d, side);
    tqgVec3Normalize(m_up);
}

void tqgCamera::computePerspective(float fov, float aspect, float nearPlane, float farPlane)
{
    // The factor turns degrees into radians. A fov of 90 with near 1 gives h = 2, hence
    // m_projection[5] = 1. Near must not be zero or equal to far, as both cases end in a division
    // by zero.
    const float h = 2.0f * nearPlane * std::tan(fov * 0.017453292f / 2.0f);
    const float w = aspect * h;
    const float right = w / 2.0f, left = -w / 2.0f, top = h / 2.0f, bottom = -h / 2.0f;
    zero16(m_projection);
    m_projection[0] = 2.0f * nearPlane / (right - left);
    m_projection[5] = 2.0f * nearPlane / (top - bottom);
    m_projection[8] = (right + left) / (right - left);
    m_projection[9] = (top + bottom) / (top - bottom);
    m_projection[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m_projection[11] = -1.0f;
    m_projection[14] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    // Negating the z column makes w equal to +z, so points in front have positive eye z. Near
    // still maps to depth -1 and far to +1.
    if (m_handedness == LEFT_HANDED)
    {
        m_projection[8] = -m_projection[8];
        m_projection[9] = -m_projection[9];
        m_projection[10] = -m_projection[10];
        m_projection[11] = 1.0f;
    }
    m_fov = fov;
    m_aspect = aspect;
    m_near = nearPlane;
    m_far = farPlane;
    m_projectionMode = PROJECTION_PERSPECTIVE;
    m_viewDirty = true;
    m_frustumDirty = true;
}

void tqgCamera::computeOrtho(float left, float right, float bottom, float top, float nearPlane,
                             float farPlane)
{
    zero16(m_projection);
    m_projection[0] = 2.0f / (right - left);
    m_projection[5] = 2.0f / (top - bottom);
    m_projection[10] = (m_handedness == LEFT_HANDED ? 2.0f : -2.0f) / (farPlane - nearPlane);
    m_projection[12] = -(right + left) / (right - left);
    m_projection[13] = -(top + bottom) / (top - bottom);
    m_projection[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m_projection[15] = 1.0f;
    m_orthoLeft = left;
    m_orthoRight = right;
    m_orthoBottom = bottom;
    m_orthoTop = top;
    m_orthoNear = nearPlane;
    m_orthoFar = farPlane;
    m_viewDirty = true;
    m_frustumDirty = true;
    // Only perspective mode is replaced. Mode 4 must survive this call, or its box would stop
    // following the from-to distance.
    if (m_projectionMode == PROJECTION_PERSPECTIVE)
    {
        m_projectionMode = PROJECTION_ORTHOGRAPHIC;
    }
}

void tqgCamera::computeOrthoFromPerspective()
{
    orthogonalizeUp();
    float offset[3];
    tqgVec3Sub(offset, m_from, m_to);
    // Height of the view cone at the to-point: fov 90 at distance 10 gives h = 20, so top is 10
    // and bottom -10. Only the box fields change here; computeOrtho has to turn them into a
    // matrix.
    const float h = 2.0f * tqgVec3Length(offset) * std::tan(m_fov * 0.017453292f / 2.0f);
    m_orthoLeft = -h * m_aspect / 2.0f;
    m_orthoRight = h * m_aspect / 2.0f;
    m_orthoBottom = -h / 2.0f;
    m_orthoTop = h / 2.0f;
    m_orthoNear = m_near;
    m_orthoFar = m_far;
}

void tqgCamera::computeProjection()
{
    switch (m_projectionMode)
    {
    case PROJECTION_PERSPECTIVE:
        computePerspective(m_fov, m_aspect, m_near, m_far);
        break;
    case PROJECTION_ORTHOGRAPHIC_FROM_PERSPECTIVE:
        computeOrthoFromPerspective();
        [[fallthrough]];
    case PROJECTION_ORTHOGRAPHIC:
        computeOrtho(m_orthoLeft, m_orthoRight, m_orthoBottom, m_orthoTop, m_orthoNear, m_orthoFar);
        break;
    default:
        break;
    }
}

void tqgCamera::computeModelView(tqBool identity)
{
    m_viewDirty = true;
    m_frustumDirty = true;
    if (identity)
    {
        tqgMat4Identity(m_view);
        return;
    }
    orthogonalizeUp();
    float f[3], s[3], u[3];
    // The third row of the view is -f, so reversing f here makes eye z grow forwards, as the
    // left-handed projection expects.
    if (m_handedness == LEFT_HANDED)
    {
        tqgVec3Sub(f, m_from, m_to);
    }
    else
    {
        tqgVec3Sub(f, m_to, m_from);
    }
    tqgVec3Normalize(f);
    tqgVec3Normalize(m_up);
    // f and m_up are unit and perpendicular by now, so s and u come out with unit length and need
    // no normalising.
    tqgVec3Cross(s, f, m_up);
    tqgVec3Cross(u, s, f);
    zero16(m_view);
    for (int i = 0; i < 3; ++i)
    {
        m_view[4 * i] = s[i];
        m_view[4 * i + 1] = u[i];
        m_view[4 * i + 2] = -f[i];
    }
    // The translation moves m_from to the eye-space origin. Looking from (0, 0, 10) to the origin
    // right-handed, f is (0, 0, -1) and m_view[14] is -10, which puts the to-point 10 units down
    // the negative z axis.
    m_view[12] = -tqgVec3Dot(s, m_from);
    m_view[13] = -tqgVec3Dot(u, m_from);
    m_view[14] = tqgVec3Dot(f, m_from);
    m_view[15] = 1.0f;
}

void tqgCamera::getCameraToWorld(float out[16])
{
    // The rotation part is orthonormal, so its transpose is its inverse. Transposing also moves
    // the translation into elements 3, 7 and 11, which are cleared before m_from becomes the new
    // translation.
    tqgMat4Transpose(out, m_view);
    out[3] = out[7] = out[11] = 0.0f;
    out[12] = m_from[0];
    out[13] = m_from[1];
    out[14] = m_from[2];
    out[15] = 1.0f;
}

void tqgCamera::computeInverseProjection(float out[16])
{
    zero16(out);
    if (m_projectionMode == PROJECTION_PERSPECTIVE)
    {
        // P maps (x, y, z, w) to (a x + c z, b y + d z, e z + f w, s z) with s = +-1 by handedness.
        const float* p = m_projection;
        // Since s is its own reciprocal, z is s times the clip w. Putting that into the other
        // three rows and solving for x, y and w gives the terms below.
        const float s = p[11];
        out[0] = 1.0f / p[0];
        out[5] = 1.0f / p[5];
        out[11] = 1.0f / p[14];
        out[12] = -p[8] * s / p[0];
        out[13] = -p[9] * s / p[5];
        out[14] = s;
        out[15] = -p[10] * s / p[14];
        return;
    }
    // Inverts the box mapping from the stored ortho fields, not from the matrix, so the fields
    // must be those last given to computeOrtho.
    const float sign = m_handedness == LEFT_HANDED ? 1.0f : -1.0f;
    out[0] = (m_orthoRight - m_orthoLeft) / 2.0f;
    out[5] = (m_orthoTop - m_orthoBottom) / 2.0f;
    out[10] = sign * (m_orthoFar - m_orthoNear) / 2.0f;
    out[12] = (m_orthoLeft + m_orthoRight) / 2.0f;
    out[13] = (m_orthoTop + m_orthoBottom) / 2.0f;
    out[14] = sign * (m_orthoFar + m_orthoNear) / 2.0f;
    out[15] = 1.0f;
}

void tqgCamera::updateInverseViewProjection()
{
    float cameraToWorld[16], inverseProjection[16];
    getCameraToWorld(cameraToWorld);
    computeInverseProjection(inverseProjection);
    // The inverse of projection times view is the inverse view times the inverse projection, in
    // that order. Only m_viewDirty is cleared; the frustum planes keep their own flag and stay
    // stale until updateFrustumPlanes.
    tqgMat4Multiply(m_inverseViewProjection, cameraToWorld, inverseProjection);
    m_viewDirty = false;
}

void tqgCamera::project(const float point[3], tqInt32 width, tqInt32 height, float out[3])
{
    const float p[4] = {point[0], point[1], point[2], 1.0f};
    float eye[4], q[4];
    tqgMat4TransformVec4(eye, p, m_view);
    tqgMat4TransformVec4(q, eye, m_projection);
    // The divide by q[3] gives -1..1 inside the view, which is scaled to the window: -0.5 at width
    // 800 becomes 200. In perspective q[3] is the distance in front of the eye, in an orthographic
    // view it is 1.
    out[0] = (q[0] / q[3] + 1.0f) * float(width) * 0.5f;
    out[1] = (q[1] / q[3] + 1.0f) * float(height) * 0.5f;
    out[2] = (q[2] / q[3] + 1.0f) * 0.5f;
}

void tqgCamera::unProject(tqInt32 x, tqInt32 y, float depth, tqInt32 width, tqInt32 height, float out[3])
{
    // Reverses the window scaling of project: x = 200 at width 800 gives -0.5, and depth 0 gives
    // -1, the near plane. Width and height must not be zero.
    const float n[4] = {float(2 * x) / float(width) - 1.0f, float(2 * y) / float(height) - 1.0f,
                        2.0f * depth - 1.0f, 1.0f};
    if (m_viewDirty)
    {
        updateInverseViewProjection();
    }
    float p[4];
    tqgMat4TransformVec4(p, n, m_inverseViewProjection);
    for (int i = 0; i < 3; ++i)
    {
        out[i] = p[i] / p[3];
    }
}

void tqgCamera::unProjectDouble(tqInt32 x, tqInt32 y, float depth, tqInt32 width, tqInt32 height,
                                float out[3])
{
    float cameraToWorld[16], inverseProjection[16];
    getCameraToWorld(cameraToWorld);
    computeInverseProjection(inverseProjection);
    double a[16], b[16], inverse[16];
    // The two factors are built in float and then widened; the product, the transform and the
    // divide run in double. The cached inverse and its flag are neither read nor changed.
    tqgMat4ToDouble(a, cameraToWorld);
    tqgMat4ToDouble(b, inverseProjection);
    tqgMat4dMultiply(inverse, a, b);
    const double n[4] = {double(2 * x) / double(width) - 1.0, double(2 * y) / double(height) - 1.0,
                         2.0 * double(depth) - 1.0, 1.0};
    double p[4];
    tqgMat4dTransformVec4(p, n, inverse);
    for (int i = 0; i < 3; ++i)
    {
        out[i] = float(p[i] / p[3]);
    }
}
