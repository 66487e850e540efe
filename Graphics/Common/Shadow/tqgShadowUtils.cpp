/*
 * Works out the matrices that carry world and eye space into the shadow map's clip space. The
 * setters store the camera, light and world, and must run before computeShadowProjection, which
 * reads only what they stored. That call either multiplies out the chosen shadow camera or gathers
 * casters, fits a virtual camera around the visible ones, takes the light through its projection
 * and fits a light camera to the result. Both output matrices share that one light camera, and a
 * fit that stops early leaves them as they were.
 */
#include "Graphics/Common/Shadow/tqgShadowUtils.h"

#include <cmath>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/Shadow/tqgShadowFrustum.h"
#include "Graphics/Common/Shadow/tqgShadowMatrices.h"

namespace
{
// Below this |w| the light, carried into post-perspective space, is taken as a direction.
const float DIRECTION_W = 0.001f;

void zero3(float v[3])
{
    v[0] = v[1] = v[2] = 0.0f;
}
} // namespace

tqgShadowUtils::tqgShadowUtils()
    : m_shadowViewMode(0), m_displayWorld(nullptr), m_cameraNear(0.0f), m_cameraFar(0.0f),
      m_maxDepthRange(0.0f), m_shadowCamera(nullptr), m_lightBehind(false), m_fitNear(0.0f), m_fitFar(0.0f),
      m_shadowDistance(0.0f), m_depthRatioLimit(4.0f), m_depthShift(0.0f)
{
    tqgMat4Identity(m_cameraView);
    tqgMat4Identity(m_cameraProjection);
    tqgMat4Identity(m_worldToShadow);
    tqgMat4Identity(m_eyeToShadow);
    zero3(m_lightVector);
    zero3(m_shadowEye);
}

tqgShadowUtils::~tqgShadowUtils()
{
    setDisplayWorld(nullptr);
    setShadowCamera(nullptr);
}

void tqgShadowUtils::setShadowCamera(tqgCamera* camera)
{
    tqgReplaceReference(m_shadowCamera, camera);
}

void tqgShadowUtils::setDisplayWorld(tqgDisplayWorld* world)
{
    tqgReplaceReference(m_displayWorld, world);
}

// The matrices are copied, so a camera that moves later has no effect until this is called again.
// Mode 1 needs the view as well, for its eye-to-shadow matrix.
void tqgShadowUtils::setCameraMatrices(tqgCamera* camera, float maxDepthRange)
{
    tqgMat4Copy(m_cameraView, camera->getViewMatrix());
    tqgMat4Copy(m_cameraProjection, camera->getProjectionMatrix());
    m_cameraNear = camera->m_near;
    m_cameraFar = camera->m_far;
    m_maxDepthRange = maxDepthRange;
}

void tqgShadowUtils::setLight(const tqgLight* light)
{
    for (int i = 0; i < 3; ++i)
    {
        // A point light counts as a direction seen from the world origin, so its distance is lost:
        // positions (0, 3, 4) and (0, 6, 8) both give (0, 0.6, 0.8).
        m_lightVector[i] =
            light->m_type == tqgLight::TYPE_POINT ? light->m_position[i] : -light->m_direction[i];
    }
    tqgVec3Normalize(m_lightVector);
}

// The pointer leads into this object or the shadow camera, so the values behind it change with the
// next fit or camera move; a caller that needs them longer must copy them.
const float* tqgShadowUtils::getShadowViewPosition() const
{
    if (m_shadowViewMode == VIEW_MODE_SHADOW_CAMERA)
    {
        static const float origin[3] = {0.0f, 0.0f, 0.0f};
        return m_shadowCamera != nullptr ? m_shadowCamera->m_from : origin;
    }
    return m_shadowEye;
}

float tqgShadowUtils::getShadowViewDistance() const
{
    if (m_shadowViewMode == VIEW_MODE_SHADOW_CAMERA)
    {
        if (m_shadowCamera == nullptr)
        {
            return 0.0f;
        }
        return m_shadowCamera->m_projectionMode == tqgCamera::PROJECTION_PERSPECTIVE
                   ? m_shadowCamera->m_far
                   : m_shadowCamera->m_orthoFar;
    }
    return m_shadowDistance;
}

void tqgShadowUtils::computeFromShadowCamera()
{
    if (m_shadowCamera == nullptr)
    {
        return;
    }
    const float* view = m_shadowCamera->getViewMatrix();
    const float* projection = m_shadowCamera->getProjectionMatrix();
    tqgMat4Multiply(m_worldToShadow, projection, view);
    // Without an inverse of the viewing camera's view there is no eye-to-shadow matrix; the previous
    // one stays rather than one built from an arbitrary matrix.
    float inverseView[16];
    if (tqgMat4Invert(inverseView, m_cameraView, 0.001f))
    {
        float eyeToLight[16];
        // Matrices apply from right to left: the inverse takes eye space back to the world, then
        // view takes the world to the light camera.
        tqgMat4Multiply(eyeToLight, view, inverseView);
        tqgMat4Multiply(m_eyeToShadow, projection, eyeToLight);
    }
}

// Each box is pushed together with its caster, so one index serves both arrays of a pair; pushing
// to only one would break that. The caller's world box stays unchanged, as the eye-space transform
// works on a copy.
void tqgShadowUtils::appendCaster(tqgDisplayObject* object, const float worldBox[6], tqBool visible)
{
    tqgShadowBox box;
    for (int i = 0; i < 6; ++i)
    {
        box.m_minMax[i] = worldBox[i];
    }
    tqgTransformAABB(box.m_minMax, m_cameraView);
    m_relevantBoxes.pushBack(box);
    m_relevantCasters.pushBack(object);
    if (visible)
    {
        m_visibleBoxes.pushBack(box);
        m_visibleCasters.pushBack(object);
    }
}

void tqgShadowUtils::collectShadowCasters()
{
    float viewProjection[16];
    tqgMat4Multiply(viewProjection, m_cameraProjection, m_cameraView);
    tqgShadowFrustum frustum;
    tqgShadowFrustumBuild(frustum, viewProjection);
    // Away from the light, the way a shadow falls: a caster out of view matters when moving this
    // way brings it into the frustum.
    const float sweep[3] = {-m_lightVector[0], -m_lightVector[1], -m_lightVector[2]};
    m_relevantBoxes.clear();
    m_visibleBoxes.clear();
    m_relevantCasters.clear();
    m_visibleCasters.clear();
    const tqInt32 count = m_displayWorld != nullptr ? m_displayWorld->getNumDisplayObjects() : 0;
    for (tqInt32 i = 0; i < count; ++i)
    {
        tqgDisplayObject* object = m_displayWorld->getDisplayObject(i);
        if ((object->m_flags & tqgDisplayObject::FLAG_SHADOW_CASTER) == 0)
        {
            continue;
        }
        if (object->m_boundingRadius <= 0.0f)
        {
            object->computeAABB();
        }
        float box[6];
        // Still no radius after computing one: the object stands in as a cube from -1 to 1 placed
        // by its own transform, so it is not dropped from the shadow map.
        if (object->m_boundingRadius <= 0.0f)
        {
            const float unit[6] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
            for (int k = 0; k < 6; ++k)
            {
                box[k] = unit[k];
            }
            tqgTransformAABB(box, object->m_transform);
        }
        else
        {
            object->getWorldAABB(box, box + 3);
        }
        const tqInt32 boxClass = tqgShadowFrustumClassifyBox(frustum, box);
        if (boxClass != TQG_SHADOW_BOX_OUTSIDE)
        {
            appendCaster(object, box, true);
            continue;
        }
        float sphere[4];
        tqgBoxBoundingSphere(sphere, box);
        if (tqgShadowFrustumSweptSphereHits(frustum, sphere, sweep))
        {
            appendCaster(object, box, false);
        }
    }

    if (m_relevantCasters.isEmpty())
    {
        m_fitNear = m_cameraNear;
        m_fitFar = m_cameraFar;
    }
    else
    {
        // The range covers visible boxes only, then is clamped to the camera: near 1, far 1000 and
        // boxes spanning z 8 to 60 give 8 to 60. Casters that only throw a shadow into view do not
        // widen it.
        float minZ = 1e32f, maxZ = 0.0f;
        for (const tqgShadowBox& box : m_visibleBoxes)
        {
            minZ = box.m_minMax[2] < minZ ? box.m_minMax[2] : minZ;
            maxZ = box.m_minMax[5] > maxZ ? box.m_minMax[5] : maxZ;
        }
        m_fitNear = m_cameraNear > minZ ? m_cameraNear : minZ;
        m_fitFar = m_cameraFar < maxZ ? m_cameraFar : maxZ;
    }
    m_depthShift = 0.0f;
    // A thin range is widened so that later divisions by it stay finite: 8 to 10 becomes 8 to 15.
    // A long one is cut at the far end, so with a largest range of 30, 8 to 60 becomes 8 to 38.
    if (m_fitFar - m_fitNear < 5.0f)
    {
        m_fitFar += 5.0f;
    }
    else if (m_fitFar - m_fitNear > m_maxDepthRange)
    {
        m_fitFar = m_fitNear + m_maxDepthRange;
    }
}

void tqgShadowUtils::fitOrthographicLight(const float q[4], float lightView[16], float lightProjection[16])
{
    float direction[3] = {q[0], q[1], q[2]};
    tqgVec3Normalize(direction);
    // The virtual camera's view volume after projection: x and y from -1 to 1, depth from 0 to 1.
    // It holds whatever that camera sees, so the light camera is fitted to it rather than to
    // single casters.
    const float cube[6] = {-1.0f, -1.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    const float centre[3] = {0.0f, 0.0f, 0.5f};
    float t = 0.0f;
    tqgShadowRayBoxExit(cube, centre, direction, t);
    for (int i = 0; i < 3; ++i)
    {
        // Twice the exit distance puts the eye outside the cube, with the whole cube in front of
        // it. For direction (0, 1, 0) the exit is at t = 1, the eye at (0, 2, 0.5), and the cube
        // spans depths 1 to 3. The eye is in post-perspective space, not world space.
        m_shadowEye[i] = centre[i] + 2.0f * t * direction[i];
    }
    static const float yAxis[3] = {0.0f, 1.0f, 0.0f};
    static const float zAxis[3] = {0.0f, 0.0f, 1.0f};
    // A light nearly along y would make the cross product in tqgMat4LookAt vanish, so z serves as
    // up there.
    const float* up = std::fabs(tqgVec3Dot(direction, yAxis)) > 0.99f ? zAxis : yAxis;
    tqgMat4LookAt(lightView, m_shadowEye, centre, up);
    float b[6];
    for (int i = 0; i < 6; ++i)
    {
        b[i] = cube[i];
    }
    tqgTransformAABB(b, lightView);
    tqgMat4OrthoOffCenter(lightProjection, b[0], b[3], b[1], b[4], b[2], b[5]);
    m_shadowDistance = b[5];
    // The caller has already built its matrices with the shift, so this changes only the recorded
    // value.
    m_depthShift = 0.0f;
}

void tqgShadowUtils::fitPerspectiveLight(const float q[4], const float eyeToPost[16], float lightView[16],
                                         float lightProjection[16])
{
    for (int i = 0; i < 3; ++i)
    {
        // The caller comes here only when |w| is above DIRECTION_W, which keeps this division
        // finite.
        m_shadowEye[i] = q[i] / q[3];
    }
    tqgShadowFrustumFit fit;
    fit.reset();
    tqgShadowFitLightProjectionToPoints(fit, m_visibleBoxes, eyeToPost, m_shadowEye);
    tqgMat4Copy(lightView, fit.m_view);
    if (m_lightBehind)
    {
        // The casters lie beyond the light's infinity: a projection whose near distance is -v and far
        // distance v takes them in from behind.
        const float v = 0.1f * fit.m_near > 0.001f ? 0.1f * fit.m_near : 0.001f;
        m_shadowDistance = v;
        // The width and height are negated along with the near distance, so the scales stay
        // positive at 1 / tan. Depth becomes 0.5 + 0.5 v / z: 1 at z = v, 0.5 at infinity and 0 at
        // z = -v, so points behind the light continue the depth order past infinity.
        tqgMat4Perspective(lightProjection, -2.0f * v * std::tan(fit.m_halfAngleX),
                           -2.0f * v * std::tan(fit.m_halfAngleY), -v, v);
        return;
    }
    // Slack on both sides of the fitted points: near 0.5 and far 3 become 0.3 and 6. The floor
    // keeps the near distance above zero, where the window size would be zero and the scales would
    // divide by it.
    const float zNear = 0.6f * fit.m_near > 0.001f ? 0.6f * fit.m_near : 0.001f;
    const float zFar = 2.0f * fit.m_far;
    m_shadowDistance = zFar;
    // The aspect is the ratio of the tangents: the ratio of the half angles themselves is narrower
    // than the points whenever the x half angle is the larger, and cuts casters out of the map.
    tqgMat4PerspectiveFov(lightProjection, 2.0f * fit.m_halfAngleY,
                          std::tan(fit.m_halfAngleX) / std::tan(fit.m_halfAngleY), zNear, zFar);
}

void tqgShadowUtils::computeShadowProjection()
{
    if (m_shadowViewMode == VIEW_MODE_SHADOW_CAMERA)
    {
        computeFromShadowCamera();
        return;
    }
    collectShadowCasters();
    // Casters that are merely relevant do not start a fit, since the virtual camera is shaped by
    // visible boxes alone.
    if (m_visibleCasters.isEmpty())
    {
        return;
    }
    const float range = m_fitFar - m_fitNear;
    if (m_fitFar / range <= m_depthRatioLimit)
    {
        // Moves both ends by the same amount, so the range stays. Near 10 and far 30 have ratio 30
        // / 20 = 1.5; with limit 4 the shift is 80 - 30 + 0.0001, giving about 60 to 80 and a
        // ratio just above 4.
        m_depthShift = range * m_depthRatioLimit - m_fitFar + 0.0001f;
        m_fitNear += m_depthShift;
        m_fitFar += m_depthShift;
    }

    // The virtual camera: the viewing camera moved back by the shift, fitted around the visible boxes.
    float shift[16];
    tqgMat4Identity(shift);
    // Element 14 is the z translation: adding to eye-space z pushes the scene forward, which
    // equals moving the camera back and matches the shifted near and far.
    shift[14] = m_depthShift;
    tqgShadowFrustumFit fit;
    fit.reset();
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float forward[3] = {0.0f, 0.0f, 1.0f};
    tqgShadowFitFrustumToBoxes(fit, m_visibleBoxes, shift, origin, forward);
    float virtualProjection[16], eyeToPost[16], shiftedView[16], worldToPost[16];
    // Only the half angles come from the fit; the depth range is the one worked out above.
    tqgMat4Perspective(virtualProjection, 2.0f * m_fitNear * std::tan(fit.m_halfAngleX),
                       2.0f * m_fitNear * std::tan(fit.m_halfAngleY), m_fitNear, m_fitFar);
    tqgMat4Multiply(eyeToPost, virtualProjection, shift);
    tqgMat4Multiply(shiftedView, shift, m_cameraView);
    tqgMat4Multiply(worldToPost, virtualProjection, shiftedView);

    // The light in post-perspective space.
    float l[4];
    tqgVec3Rotate(l, m_lightVector, m_cameraView);
    // With w = 0 the light is a pure direction, which no translation changes, so the shift can be
    // left out here.
    l[3] = 0.0f;
    float q[4];
    tqgMat4TransformVec4(q, l, virtualProjection);
    // The projection copies eye-space z into w, so the sign tells whether the light is ahead of
    // the camera or behind it. A light at (0, 0, -1) gives w = -1; one at (0, 1, 0) gives 0 and
    // stays a direction.
    m_lightBehind = q[3] < 0.0f;

    float lightView[16], lightProjection[16];
    if (std::fabs(q[3]) <= DIRECTION_W)
    {
        fitOrthographicLight(q, lightView, lightProjection);
    }
    else
    {
        fitPerspectiveLight(q, eyeToPost, lightView, lightProjection);
    }
    float light[16];
    tqgMat4Multiply(light, lightProjection, lightView);
    tqgMat4Multiply(m_eyeToShadow, light, eyeToPost);
    tqgMat4Multiply(m_worldToShadow, light, worldToPost);
}
