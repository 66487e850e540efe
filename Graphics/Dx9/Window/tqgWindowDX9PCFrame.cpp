/*
 * Runs each frame on the Direct3D 9 device and brings the device back after a loss or a size
 * change. clearFrame tests the device, resets it when it is ready for that, and opens the scene;
 * presentFrame closes and shows it, so it belongs after a clearFrame that returned true. Resizes,
 * moves and lost devices go through checkResize to resetDevice, which brackets the reset with
 * invalidateDeviceObjects and restoreDeviceObjects. Message and cursor calls go on to
 * tqWindowSystem.
 */
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/PostEffect/tqgPostEffectDX9.h"
#include "Graphics/Dx9/Util/tqgDX9Color.h"
#include "Graphics/Dx9/Window/tqgWindowDX9PC.h"

tqBool tqgWindowDX9PC::clearFrame()
{
    if (m_d3dDevice == nullptr)
    {
        return false;
    }
    const HRESULT level = m_d3dDevice->TestCooperativeLevel();
    if (tqgDX9Failed(level))
    {
        if (level != D3DERR_DEVICENOTRESET)
        {
            // Lost: nothing may be drawn until the device can be reset.
            return false;
        }
        Adapter* adapter = currentAdapter();
        if (!m_fullscreen && adapter != nullptr)
        {
            // The desktop may have changed its format while the device was lost.
            m_direct3D->GetAdapterDisplayMode(m_adapterIndex, &adapter->desktopMode);
            m_presentParameters.BackBufferFormat = adapter->desktopMode.Format;
        }
        // Forced, because the client size is often the same as before the loss, and checkResize
        // would then return without resetting.
        if (!checkResize(true))
        {
            return false;
        }
    }
    if (m_displayContext != nullptr &&
        (m_displayContext->m_stateBits & tqgDisplayContext::STATE_DEPTH_WRITE) == 0)
    {
        m_displayContext->setDepthWriteEnabled(true);
    }
    // The effects' scene set-up may redirect the scene; the clear then runs on their target.
    if (!beginPostEffects())
    {
        m_d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, tqgColorToOpaqueARGB(m_clearColor),
                           1.0f, 0);
    }
    m_d3dDevice->BeginScene();
    return true;
}

tqBool tqgWindowDX9PC::presentFrame()
{
    if (m_d3dDevice == nullptr)
    {
        return false;
    }
    // Must precede EndScene: Direct3D expects draw calls inside the scene, so anything endFrame
    // draws needs it still open.
    endFrame();
    m_d3dDevice->EndScene();
    // A device found lost here is dealt with by the next clearFrame, which tests it before
    // drawing.
    return !tqgDX9Failed(m_d3dDevice->Present(nullptr, nullptr, nullptr, nullptr));
}

// Going from 800 x 600 to 1024 x 768 gives the back buffer the new size and resets the device; an
// unchanged size without force costs no reset. A call while minimised stores the empty client
// rectangle, so coming back to the old size counts as a change.
tqBool tqgWindowDX9PC::checkResize(tqBool force)
{
    if (m_windowHandle == 0)
    {
        return true;
    }
    const tqWindowRect old = m_clientRect;
    tqWindowSystem& system = tqWindowSystem::get();
    system.getWindowRect(m_windowHandle, m_windowRect);
    system.getClientRect(m_windowHandle, m_clientRect);
    const tqInt32 width = m_clientRect.right - m_clientRect.left;
    const tqInt32 height = m_clientRect.bottom - m_clientRect.top;
    if (!force && width == old.right - old.left && height == old.bottom - old.top)
    {
        return true;
    }
    if (width <= 0 || height <= 0)
    {
        // Minimised: the device keeps its size until the window comes back.
        return true;
    }
    m_presentParameters.BackBufferWidth = tqUint32(width);
    m_presentParameters.BackBufferHeight = tqUint32(height);
    return !tqgDX9Failed(resetDevice());
}

// When Reset fails the device objects stay released, and a later attempt invalidates them again; a
// handler can thus get onDeviceLost several times before one onDeviceReset.
HRESULT tqgWindowDX9PC::resetDevice()
{
    if (m_d3dDevice == nullptr)
    {
        return E_FAIL;
    }
    // Reset fails while default-pool resources are still held, so they have to be let go first.
    invalidateDeviceObjects();
    const HRESULT result = m_d3dDevice->Reset(&m_presentParameters);
    if (tqgDX9Failed(result))
    {
        return result;
    }
    IDirect3DSurface9* backBuffer = nullptr;
    if (!tqgDX9Failed(m_d3dDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) &&
        backBuffer != nullptr)
    {
        backBuffer->GetDesc(&m_backBufferDesc);
        backBuffer->Release();
    }
    if (m_displayContext != nullptr)
    {
        tqgDX9Context(m_displayContext)->applyDeviceDefaults();
        // The reset put the device's own defaults under every state bit: send them all again.
        m_displayContext->reapplyCurrentState();
        m_displayContext->setSoleTexture(nullptr, 1);
    }
    return restoreDeviceObjects();
}

void tqgWindowDX9PC::invalidateDeviceObjects()
{
    releaseShadowMap();
    for (tqgPostEffectDX9* effect : m_postEffects)
    {
        effect->invalidateDeviceObjects();
    }
    if (m_displayContext != nullptr)
    {
        tqgDX9Context(m_displayContext)->releaseDeviceResources();
    }
    for (tqgWindowDX9ResetEventHandler* handler : m_resetEventHandlers)
    {
        handler->onDeviceLost();
    }
}

HRESULT tqgWindowDX9PC::restoreDeviceObjects()
{
    if (getShadowMapMode() != SHADOW_MODE_NONE)
    {
        createShadowMap();
    }
    for (tqgPostEffectDX9* effect : m_postEffects)
    {
        effect->restoreDeviceObjects();
    }
    if (m_displayContext != nullptr)
    {
        tqgDX9Context(m_displayContext)->restoreDeviceResources();
    }
    for (tqgWindowDX9ResetEventHandler* handler : m_resetEventHandlers)
    {
        handler->onDeviceReset();
    }
    return D3D_OK;
}

// Device objects go before the device, and the device before the Direct3D object that made it. The
// pointers are cleared, so a second call does nothing.
void tqgWindowDX9PC::cleanup()
{
    if (m_d3dDevice != nullptr)
    {
        releaseShadowMap();
        // The effects hold device objects: they go with the device, and one kept elsewhere stays inert.
        for (tqgPostEffectDX9* effect : m_postEffects)
        {
            // Has to run while m_postEffects still lists the effects, so before
            // removeAllPostEffects.
            effect->detachFromDevice();
        }
        removeAllPostEffects();
        invalidateDeviceObjects();
        m_d3dDevice->Release();
        m_d3dDevice = nullptr;
    }
    if (m_direct3D != nullptr)
    {
        m_direct3D->Release();
        m_direct3D = nullptr;
    }
}

tqBool tqgWindowDX9PC::resize(tqUint32 width, tqUint32 height)
{
    if (m_d3dDevice != nullptr && !checkResize(false))
    {
        return false;
    }
    return tqgWindow::resize(width, height);
}

tqBool tqgWindowDX9PC::moveWithDeviceCheck(tqInt32 x, tqInt32 y)
{
    if (m_d3dDevice != nullptr && !checkResize(false))
    {
        return false;
    }
    return tqgWindow::move(x, y);
}

tqUint32 tqgWindowDX9PC::peekMessages(tqBool noDrag)
{
    tqUint32 result = 1;
    // The drag is updated before the input state is stored and new messages arrive, so it works on
    // the input of the previous call.
    if (!noDrag && m_draggedEdges.getSize() > 0)
    {
        result = updateViewportDrag();
    }
    storePreviousInputState();
    tqWindowSystem& system = tqWindowSystem::get();
    tqWindowMessage message = {};
    while (system.peekMessage(message))
    {
        // Quit returns 0 at once, whatever the drag returned, and leaves later messages in the
        // queue.
        if (message.message == TQ_WM_QUIT)
        {
            return 0;
        }
        system.dispatchMessage(message);
    }
    return result;
}

void tqgWindowDX9PC::waitMessage()
{
    tqWindowSystem::get().waitMessage();
}

void tqgWindowDX9PC::setMousePosition(tqInt32 x, tqInt32 y)
{
    tqInt32 screenX = x;
    // Callers count y from the bottom, the window system from the top: at height 600, y 200
    // becomes client row 400.
    tqInt32 screenY = tqInt32(m_height) - y;
    tqWindowSystem& system = tqWindowSystem::get();
    system.clientToScreen(m_windowHandle, screenX, screenY);
    system.setCursorPos(screenX, screenY);
}

void tqgWindowDX9PC::showCursor(tqBool show)
{
    if (m_fullscreen)
    {
        m_showCursorOverlay = show;
    }
    else
    {
        tqWindowSystem::get().showCursor(show);
    }
}
