#include "Graphics/Common/Camera/tqgCamera.h"

#include <cmath>

#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

namespace
{
// Below this distance from the box centre a light has no direction towards it.
const float s_minLightDistance = 1e-6f;
// The widest field of view a perspective projection can take: 180 degrees sees nothing.
const float s_maxShadowFov = 179.0f;

float clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

// The unit axis along which d has its smallest absolute component.
void leastAxis(const float d[3], float out[3])
{
    const float ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    out[0] = out[1] = out[2] = 0.0f;
    if (ay <= ax && ay < az)
    {
        out[1] = 1.0f;
    }
    else if (ax < ay && ax < az)
    {
        out[0] = 1.0f;
    }
    else
    {
        out[2] = 1.0f;
    }
}

void fitDirectional(tqgCamera& camera, const tqgLight& light, const float centre[3], float r, tqBool tight,
                    float extraNear, float extraFar)
{
    float direction[3] = {light.m_direction[0], light.m_direction[1], light.m_direction[2]};
    tqgVec3Normalize(direction);
    float back[3];
    tqgVec3Scale(back, direction, r + extraNear);
    tqgVec3Sub(camera.m_from, centre, back);
    const float farPlane = (tight ? 2.0f : 10.0f) * r + extraNear + extraFar;
    camera.computeOrtho(-r, r, -r, r, 0.1f * r, farPlane);
}

void fitPositional(tqgCamera& camera, const tqgLight& light, float r, float extraNear, float extraFar)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        camera.m_from[axis] = light.m_position[axis];
    }
    float offset[3];
    tqgVec3Sub(offset, camera.m_from, camera.m_to);
    const float dist = tqgVec3Length(offset);
    float fov;
    if (dist < s_minLightDistance)
    {
        // A light at the centre of what it lights: look along its own direction (or down z when it has
        // none) with the widest usable field, instead of dividing by the zero distance.
        float direction[3] = {light.m_direction[0], light.m_direction[1], light.m_direction[2]};
        if (tqgVec3Normalize(direction) == 0.0f)
        {
            direction[2] = -1.0f;
        }
        tqgVec3Add(camera.m_to, camera.m_from, direction);
        fov = s_maxShadowFov;
    }
    else
    {
        fov = 2.0f * std::atan(r / dist) * 57.29578f;
    }
    if (light.m_type == tqgLight::TYPE_SPOT)
    {
        // The light's cone angles are kept in degrees already.
        fov = 2.0f * light.m_spotOuter;
    }
    const float nearPlane = clamp(dist - r - extraNear, 0.01f, 1000.0f);
    float farPlane = dist + r + extraFar;
    farPlane = farPlane > 100000.0f ? 100000.0f : farPlane;
    farPlane = farPlane < nearPlane + 1.0f ? nearPlane + 1.0f : farPlane;
    camera.computePerspective(fov, 1.0f, nearPlane, farPlane);
}
} // namespace

tqgCamera* tqgCamera::createShadowCamera(const tqgLight& light, const float box[6], tqBool tight,
                                         float extraNear, float extraFar)
{
    tqgCamera* camera = s_create();
    float centre[3], toCorner[3];
    tqgBoxCentre(box, centre);
    tqgVec3Sub(toCorner, box + 3, centre);
    const float r = 1.1f * tqgVec3Length(toCorner);
    for (int axis = 0; axis < 3; ++axis)
    {
        camera->m_to[axis] = centre[axis];
    }
    camera->m_aspect = 1.0f;
    if (light.m_type == tqgLight::TYPE_DIRECTIONAL)
    {
        fitDirectional(*camera, light, centre, r, tight, extraNear, extraFar);
    }
    else
    {
        fitPositional(*camera, light, r, extraNear, extraFar);
    }
    float d[3];
    tqgVec3Sub(d, camera->m_to, camera->m_from);
    leastAxis(d, camera->m_up);
    camera->computeModelView(false);
    return camera;
}
