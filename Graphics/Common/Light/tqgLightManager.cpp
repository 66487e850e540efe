/*
 * Picks the lights to use and loads them into the hardware slots. Enabling or disabling a light
 * changes just its flag; computeActiveSet turns the flags into the active set, and prepareLights
 * then loads that set, so they have to run in this order for a change to show. The active set
 * holds bare pointers, so a light taken out of m_lights must stay alive until the set is rebuilt.
 */
#include "Graphics/Common/Light/tqgLightManager.h"

#include <cmath>

#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Object/tqgMaxHardwareLights.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"

tqgLightManager* (*tqgLightManager::s_create)() = nullptr;

tqgLightManager::tqgLightManager()
    : m_maxActiveLights(tqgMaxHardwareLights), m_ambientColor{0.2f, 0.2f, 0.2f}, m_lock(LOCK_SPIN_COUNT, true)
{
}

tqgLightManager::~tqgLightManager()
{
    for (tqgLight* light : m_lights)
    {
        light->removeReference();
    }
}

tqgLightManager* tqgLightManager::create()
{
    return new tqgLightManager();
}

void tqgLightManager::enableLight(tqInt32 index)
{
    if (index >= 0 && index < m_lights.getSize())
    {
        m_lights[index]->markActive();
    }
}

void tqgLightManager::disableLight(tqInt32 index)
{
    if (index >= 0 && index < m_lights.getSize())
    {
        m_lights[index]->markInactive();
    }
}

tqInt32 tqgLightManager::findLight(const tqgLight* light) const
{
    for (tqInt32 i = 0; i < m_lights.getSize(); ++i)
    {
        if (m_lights[i] == light)
        {
            return i;
        }
    }
    return -1;
}

void tqgLightManager::computeActiveSet(const float point[3])
{
    (void)point;
    lock();
    m_activeLights.clear();
    for (tqgLight* light : m_lights)
    {
        // With a limit of 2 and flags on, off, on, on, lights 0 and 2 are chosen and light 3
        // waits.
        if (m_activeLights.getSize() >= m_maxActiveLights)
        {
            break;
        }
        if (light->m_active)
        {
            m_activeLights.pushBack(light);
        }
    }
    unlock();
}

void tqgLightManager::prepareLights(tqgDisplayContext* context)
{
    lock();
    tqgShaderContext* shaderContext = context->m_shaderContext;
    if (shaderContext != nullptr && shaderContext->m_lightManager != this)
    {
        shaderContext->setLightManager(this);
    }
    const tqInt32 count = m_activeLights.getSize();
    for (tqInt32 i = 0; i < count; ++i)
    {
        // The slot is stored first because apply loads the light into m_hardwareIndex.
        m_activeLights[i]->m_hardwareIndex = i;
        m_activeLights[i]->apply(context);
    }
    // Slots past the set may still be on from a frame with more lights.
    for (tqInt32 slot = count; slot < tqgMaxHardwareLights; ++slot)
    {
        context->setLightEnabled(slot, false);
    }
    unlock();
}

// Reads the active set, so the answer dates from the last computeActiveSet. It takes no lock
// itself.
tqgLight* tqgLightManager::getShadowLight() const
{
    for (tqgLight* light : m_activeLights)
    {
        if (light->m_type != tqgLight::TYPE_POINT)
        {
            return light;
        }
    }
    return m_activeLights.isEmpty() ? nullptr : m_activeLights[0];
}

void tqgLightManager::addLightRing(float distance, const float axis[3], const float reference[3],
                                   tqInt32 count)
{
    float a[3] = {axis[0], axis[1], axis[2]};
    float b[3] = {reference[0], reference[1], reference[2]};
    tqgVec3Normalize(a);
    tqgVec3Normalize(b);
    const float quarter = 0.78539816f; // 45 degrees
    float first[3];
    float up[3];
    // At 45 degrees both parts are about 0.707 of distance. With distance 10, axis +y, reference
    // +x and count 4, the first light is at (7.07, 7.07, 0) and the others follow in quarter turns
    // at the same height, each with diffuse 0.25.
    tqgVec3Scale(first, b, distance * std::cos(quarter));
    tqgVec3Scale(up, a, distance * std::sin(quarter));
    tqgVec3Add(first, first, up);
    for (tqInt32 k = 0; k < count; ++k)
    {
        tqgLight* light = tqgLight::s_create();
        light->m_type = tqgLight::TYPE_POINT;
        float turn[4];
        tqgQuatFromAxisAngle(turn, float(k) * 6.2831853f / float(count), a);
        tqgQuatRotateVec3(light->m_position, turn, first);
        const float share = 1.0f / float(count);
        light->m_diffuse[0] = light->m_diffuse[1] = light->m_diffuse[2] = share;
        const tqInt32 before = m_lights.getSize();
        // The list takes over the creator's reference, so none is added here; the destructor
        // releases it.
        m_lights.pushBack(light);
        if (m_lights.getSize() == before)
        {
            light->removeReference(); // the list could not grow (reported); the light is not kept
        }
    }
}

void tqgLightManager::print(tqOstream& stream) const
{
    stream << "[" << m_lights.getSize() << "] lights  (" << m_activeLights.getSize() << " in active set).\n";
}
