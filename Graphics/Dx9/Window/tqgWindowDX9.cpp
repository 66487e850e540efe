#include "Graphics/Dx9/Window/tqgWindowDX9.h"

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
