#include "Graphics/Dx9/Window/tqgWindowDX9.h"

#include <cstring>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Dx9/PostEffect/tqgPostEffectDX9.h"

tqgWindowDX9::tqgWindowDX9()
    : m_d3dDevice(nullptr), m_direct3D(nullptr), m_presentParameters{}, m_deviceCaps{}, m_behaviourFlags(0),
      m_multisample4x(0)
{
}

// --- Reset event handlers ---
void tqgWindowDX9::addResetEventHandler(tqgWindowDX9ResetEventHandler* handler)
{
    if (handler != nullptr && m_resetEventHandlers.indexOf(handler) < 0)
    {
        m_resetEventHandlers.pushBack(handler);
    }
}

void tqgWindowDX9::removeResetEventHandler(tqgWindowDX9ResetEventHandler* handler)
{
    const tqInt32 index = m_resetEventHandlers.indexOf(handler);
    if (index >= 0)
    {
        m_resetEventHandlers.removeAtAndCopy(index);
    }
}

void tqgWindowDX9::notifyDeviceLost()
{
    for (tqInt32 i = 0; i < m_resetEventHandlers.getSize(); ++i)
    {
        m_resetEventHandlers[i]->onDeviceLost();
    }
}

void tqgWindowDX9::notifyDeviceReset()
{
    for (tqInt32 i = 0; i < m_resetEventHandlers.getSize(); ++i)
    {
        m_resetEventHandlers[i]->onDeviceReset();
    }
}
// --- end of reset event handlers ---

// --- Post effects ---
void tqgWindowDX9::addPostEffect(tqgPostEffectDX9* effect)
{
    if (effect != nullptr)
    {
        effect->addReference();
        m_postEffects.pushBack(effect);
    }
}

void tqgWindowDX9::removePostEffect(tqgPostEffectDX9* effect)
{
    const tqInt32 index = effect != nullptr ? m_postEffects.indexOf(effect) : -1;
    if (index >= 0)
    {
        m_postEffects.removeAt(index);
        effect->removeReference();
    }
}

void tqgWindowDX9::removePostEffectsByName(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    for (tqInt32 i = 0; i < m_postEffects.getSize();)
    {
        tqgPostEffectDX9* effect = m_postEffects[i];
        if (std::strcmp(effect->getName(), name) == 0)
        {
            // The last entry moves here: look at this place again.
            m_postEffects.removeAt(i);
            effect->removeReference();
        }
        else
        {
            ++i;
        }
    }
}

void tqgWindowDX9::removeAllPostEffects()
{
    while (!m_postEffects.isEmpty())
    {
        tqgPostEffectDX9* effect = m_postEffects.back();
        m_postEffects.popBack();
        effect->removeReference();
    }
}

void tqgWindowDX9::applyPostEffects()
{
    if (m_displayContext != nullptr)
    {
        m_displayContext->setBlendEnabled(false);
    }
    for (tqInt32 i = 0; i < m_postEffects.getSize(); ++i)
    {
        m_postEffects[i]->execute(true);
    }
}

tqBool tqgWindowDX9::beginPostEffects()
{
    tqBool any = false;
    for (tqInt32 i = 0; i < m_postEffects.getSize(); ++i)
    {
        any = m_postEffects[i]->execute(false) || any;
    }
    return any;
}
// --- end of post effects ---
