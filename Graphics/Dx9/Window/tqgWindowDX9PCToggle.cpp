/*
 * Switches the window between fullscreen and windowed display. toggleFullscreen resets the
 * existing device with new present parameters; when the current device cannot run windowed, or the
 * reset to windowed fails, forceWindowed picks a device that can and builds it anew.
 */
#include "Graphics/Dx9/Window/tqgWindowDX9PC.h"

namespace
{
const tqUint32 s_showWindow = 0x0040;
const tqUlong s_notTopmost = tqUlong(-2);
} // namespace

HRESULT tqgWindowDX9PC::toggleFullscreen()
{
    Device* device = currentDevice();
    if (device == nullptr || m_d3dDevice == nullptr)
    {
        return E_FAIL;
    }
    if (m_fullscreen && !device->canDoWindowed)
    {
        return forceWindowed();
    }
    m_fullscreen = !m_fullscreen;
    device->windowed = m_fullscreen ? 0 : 1;
    applyWindowStyle();
    fillPresentParameters();
    // The flag, the device's windowed setting, the style and the present parameters are all
    // brought up to date before the reset. A failed change to windowed has forceWindowed to fall
    // back on; a failed change to fullscreen is returned as an error.
    if (tqgDX9Failed(resetDevice()))
    {
        return m_fullscreen ? E_FAIL : forceWindowed();
    }
    if (!m_fullscreen)
    {
        tqWindowSystem::get().setWindowPos(m_windowHandle, s_notTopmost, m_windowRect.left, m_windowRect.top,
                                           m_windowRect.right - m_windowRect.left,
                                           m_windowRect.bottom - m_windowRect.top, s_showWindow);
    }
    return D3D_OK;
}

HRESULT tqgWindowDX9PC::forceWindowed()
{
    Device* device = currentDevice();
    if (device == nullptr || !device->canDoWindowed)
    {
        tqBool found = false;
        for (tqUint32 a = 0; a < m_usableAdapterCount && !found; ++a)
        {
            Adapter& adapter = m_adapters[tqInt32(a)];
            for (tqUint32 d = 0; d < adapter.deviceCount; ++d)
            {
                if (adapter.devices[d].canDoWindowed)
                {
                    // The first windowed-capable device in adapter order wins. Both indices change
                    // together, so currentDevice must be asked again after the search.
                    m_adapterIndex = a;
                    adapter.currentDevice = d;
                    found = true;
                    break;
                }
            }
        }
        if (!found)
        {
            return E_FAIL;
        }
        device = currentDevice();
    }
    device->windowed = 1;
    m_fullscreen = false;
    invalidateDeviceObjects();
    if (m_d3dDevice != nullptr)
    {
        // Release returns the references left. A count above zero means something still holds the
        // device; it is reported, and the window drops its pointer regardless.
        if (m_d3dDevice->Release() > 0)
        {
            displayErrorMsg(ERROR_NONZERO_REFCOUNT, MESSAGE_FATAL);
        }
        m_d3dDevice = nullptr;
    }
    const HRESULT result = createDevice();
    if (tqgDX9Failed(result))
    {
        return displayErrorMsg(result, MESSAGE_FATAL);
    }
    return result;
}
