/*
 * Sets a light's starting values, switches it off through its manager and builds the matrix that
 * projects points onto a shadow plane.
 */
#include "Graphics/Common/Light/tqgLight.h"

#include <cmath>
#include <limits>

#include "Graphics/Common/Light/tqgLightManager.h"

tqgLight* (*tqgLight::s_create)() = nullptr;

const float tqgLightMaxRange = std::sqrt(std::numeric_limits<float>::max()) - 1.0f;

tqgLight::tqgLight()
    : m_hardwareIndex(-1), m_active(true), m_position{0, 0, 0}, m_direction{0, 0, 0}, m_diffuse{0, 0, 0},
      m_specular{0, 0, 0}, m_ambient{0, 0, 0}, m_spotInner(0), m_spotOuter(0), m_spotExponent(0),
      m_type(TYPE_POINT)
{
}

tqgLight::~tqgLight() {}

void tqgLight::activateIfUnassigned()
{
    if (m_hardwareIndex < 0)
    {
        markActive();
    }
}

void tqgLight::removeFromManager(tqgLightManager& manager)
{
    if (m_hardwareIndex < 0)
    {
        return;
    }
    const tqInt32 index = manager.findLight(this);
    if (index >= 0)
    {
        // This clears the active flag alone: the light stays in the list, and the slots change at
        // the next computeActiveSet and prepareLights.
        manager.disableLight(index);
    }
}

void tqgLight::computePlanarShadow(tqgShadowProjection& record, const float lightPosition[4])
{
    const float* p = record.m_plane;
    const float* l = lightPosition;
    // For the plane y = 0 and a light at (0, 4, 0, 1), k is 4; the point (1, 2, 0) becomes (4, 0,
    // 0, 2), which the divide takes to (2, 0, 0).
    const float k = p[0] * l[0] + p[1] * l[1] + p[2] * l[2] + p[3] * l[3];
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            record.m_matrix[c * 4 + r] = (r == c ? k : 0.0f) - l[r] * p[c];
        }
    }
}
