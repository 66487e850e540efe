/*
 * Owns or adopts a desktop window and makes the Direct3D 9 device that draws into it. initialize
 * goes through the Direct3D object, the device list, the window, the device, the base class and
 * the game pads, in that order, since each step uses results of earlier ones. createDevice works
 * from the selected adapter, device and mode and from the stored window rectangles. When a
 * hardware device fails, fallBackToReference changes that selection and calls createDevice once
 * more. The destructor takes things down while the window still exists and destroys it last.
 */
#include "Graphics/Dx9/Window/tqgWindowDX9PC.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/Window/tqgWindowManagerDX9PC.h"

const char* const tqgWindowDX9PC::s_windowClassName = "TQGRAPHICSWINDOWDX9";
const char* const tqgWindowDX9PC::s_messageBoxTitle = "Tarqo Graphics Lib";
// While this is null, getWindowsVersion answers 0, which the base class treats as a system that
// can use the float shadow map.
tqgWindowDX9PC::VersionQuery tqgWindowDX9PC::s_versionQuery = nullptr;

namespace
{
// Placement flags and z-order handles of setWindowPos.
const tqUint32 s_showWindow = 0x0040;
const tqUlong s_notTopmost = tqUlong(-2);
// Screen margin of a window moved onto its adapter's monitor.
const tqInt32 s_monitorMargin = 10;
// An adapter that asks to be driven as the reference device with hardware vertex processing.
const char s_referenceAdapterDescription[] = "NVIDIA NVPerfHUD";

HWND toHwnd(tqUlong window)
{
    // The detour through uintptr_t gives the integer the width of a pointer before the cast.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
}
} // namespace

tqgWindowDX9PC::tqgWindowDX9PC(tqUlong instance)
    : m_usableAdapterCount(0), m_adapterIndex(0), m_windowStyle(0), m_windowRect{}, m_clientRect{},
      m_useDepthBuffer(1), m_minDepthBits(24), m_minStencilBits(0), m_backBufferDesc{}, m_deviceStats{},
      m_instance(instance), m_ownsWindow(false)
{
}

// Device objects go under the display context's lock. The context pointer is read anew after
// cleanup, so the unlock is skipped should cleanup have cleared it.
tqgWindowDX9PC::~tqgWindowDX9PC()
{
    if (m_displayContext != nullptr)
    {
        m_displayContext->lock();
    }
    cleanup();
    if (m_displayContext != nullptr)
    {
        m_displayContext->unlock();
    }
    m_gamePads.close();
    if (m_windowHandle != 0)
    {
        // Waits for the map: a message that finds the window afterwards would reach a destroyed one.
        tqgWindowManagerDX9PC::removeWindowWaiting(m_windowHandle);
        // An adopted window belongs to its creator and stays. For an own window the order matters:
        // Windows does not unregister a class that still has a window.
        if (m_ownsWindow)
        {
            tqWindowSystem::get().destroyWindow(m_windowHandle);
            tqWindowSystem::get().unregisterClass(s_windowClassName);
        }
    }
    m_adapters.clearAndDeallocate();
}

tqgWindow* tqgWindowDX9PC::create()
{
    return new tqgWindowDX9PC();
}

// Null when there is no adapter or it has no device. currentMode passes that null on, so callers
// test the result before they read through it.
tqgWindowDX9PC::Device* tqgWindowDX9PC::currentDevice()
{
    Adapter* adapter = currentAdapter();
    return adapter != nullptr && adapter->deviceCount > 0 ? &adapter->devices[adapter->currentDevice]
                                                          : nullptr;
}

tqgWindowDX9PC::Mode* tqgWindowDX9PC::currentMode()
{
    Device* device = currentDevice();
    return device != nullptr ? &device->modes[device->currentMode] : nullptr;
}

// Refreshes the stored style, window rectangle and client rectangle from the system. A client side
// at or below MIN_CLIENT_SIZE, as with a minimised window, is stored as exactly that size, because
// the back buffer's size is computed from it. The real window is not resized.
void tqgWindowDX9PC::readWindowRects()
{
    tqWindowSystem& system = tqWindowSystem::get();
    m_windowStyle = system.getStyle(m_windowHandle);
    system.getWindowRect(m_windowHandle, m_windowRect);
    system.getClientRect(m_windowHandle, m_clientRect);
    if (m_clientRect.right - m_clientRect.left <= MIN_CLIENT_SIZE)
    {
        m_clientRect.left = 0;
        m_clientRect.right = MIN_CLIENT_SIZE;
    }
    if (m_clientRect.bottom - m_clientRect.top <= MIN_CLIENT_SIZE)
    {
        m_clientRect.top = 0;
        m_clientRect.bottom = MIN_CLIENT_SIZE;
    }
}

tqBool tqgWindowDX9PC::initialize(tqUint32 flags, tqUint32 pixelFlags, tqUint32 width, tqUint32 height,
                                  const char* title, tqUlong existingWindow, tqUlong insertAfter)
{
    // Zero asks for the default flags, and the replaced value is also what buildDeviceList and the
    // base class get.
    if (flags == 0)
    {
        flags = 5;
    }
    const tqBool fullscreen = (flags & FLAG_FULLSCREEN) != 0;
    m_fullscreen = fullscreen;
    m_multisample4x = (flags & FLAG_MULTISAMPLE_4X) != 0 ? 1 : 0;
    // One zero is enough to replace both sides: 800 by 0 does not keep its 800.
    if (width == 0 || height == 0)
    {
        width = height = MIN_CLIENT_SIZE;
    }
    // The function pointer is null when the library entry was not found; that ends in the same
    // error as a failed call.
    m_direct3D = tqgDX9Direct3DCreate9 != nullptr ? tqgDX9Direct3DCreate9(D3D_SDK_VERSION) : nullptr;
    if (m_direct3D == nullptr)
    {
        displayErrorMsg(ERROR_NO_DIRECT3D, MESSAGE_FATAL);
        return false;
    }
    // Done before any window is made, so a machine without a usable device shows only the message.
    // With m_windowHandle still 0, displayErrorMsg posts no quit message.
    HRESULT result = buildDeviceList(width, height, flags);
    if (tqgDX9Failed(result))
    {
        m_direct3D->Release();
        m_direct3D = nullptr;
        displayErrorMsg(result, MESSAGE_FATAL);
        return false;
    }
    tqWindowSystem& system = tqWindowSystem::get();
    tqUlong window = existingWindow;
    if (window == 0)
    {
        system.registerClass(s_windowClassName, windowProc);
        m_windowStyle = STYLE_WINDOWED;
        window = system.createWindow(s_windowClassName, title, m_windowStyle, tqInt32(width), tqInt32(height),
                                     this);
        // Marks the window as this object's to destroy; an adopted one never gets the mark and is
        // not moved below either.
        m_ownsWindow = true;
    }
    if (window == 0)
    {
        return false;
    }
    m_windowHandle = window;
    if (m_ownsWindow)
    {
        void* adapterMonitor = m_direct3D->GetAdapterMonitor(m_adapterIndex);
        tqWindowRect work = {};
        // Moves the window only when the chosen adapter drives another monitor. A work area
        // starting at 1920, 0 puts it at 1930, 10.
        if (adapterMonitor != system.monitorFromWindow(window) && system.getWorkArea(adapterMonitor, work))
        {
            system.setWindowPos(window, insertAfter, work.left + s_monitorMargin, work.top + s_monitorMargin,
                                tqInt32(width), tqInt32(height), 0);
        }
    }
    system.showWindow(window);
    // createDevice takes the windowed back buffer size and the position to restore from these
    // rectangles, so they are read once the window is in place and shown.
    readWindowRects();

    m_fullscreen = fullscreen;
    m_parentHandle = insertAfter;
    result = createDevice();
    if (tqgDX9Failed(result))
    {
        m_direct3D->Release();
        m_direct3D = nullptr;
        displayErrorMsg(result, MESSAGE_FATAL);
        return false;
    }
    // Making the device may have changed the window's style and size, and the base class must get
    // the client size as it is now.
    readWindowRects();
    tqgWindow::initialize(flags, pixelFlags, tqUint32(m_clientRect.right - m_clientRect.left),
                          tqUint32(m_clientRect.bottom - m_clientRect.top), title, window, insertAfter);
    // Tests the member and not the local value, because the fall back to the reference device may
    // have left fullscreen mode.
    if (m_fullscreen)
    {
        setMousePosition(tqInt32(width / 2), tqInt32(height / 2));
    }
    m_gamePads.open(reinterpret_cast<void*>(m_windowHandle), *this);
    return true;
}

void tqgWindowDX9PC::startTimer(tqUint32 id, tqUint32 milliseconds)
{
    if (m_windowHandle != 0)
    {
        tqWindowSystem::get().setTimer(m_windowHandle, id, milliseconds);
    }
}

void tqgWindowDX9PC::killTimer(tqUint32 id)
{
    if (m_windowHandle != 0)
    {
        tqWindowSystem::get().killTimer(m_windowHandle, id);
    }
}

tqBool tqgWindowDX9PC::updatePads()
{
    return tqgPadUpdateWindowDX9(*this, m_gamePads.m_pads);
}

void tqgWindowDX9PC::applyWindowStyle()
{
    if (m_windowHandle != 0)
    {
        // In windowed mode the style last read by readWindowRects is put back, which keeps the
        // style of an adopted window.
        tqWindowSystem::get().setStyle(m_windowHandle, m_fullscreen ? STYLE_FULLSCREEN : m_windowStyle);
    }
}

// Reads through adapter, device and mode without testing them: call it only after createDevice's
// null check. It also needs the window handle and, for a windowed device, a current m_clientRect.
void tqgWindowDX9PC::fillPresentParameters()
{
    Adapter* adapter = currentAdapter();
    Device* device = currentDevice();
    Mode* mode = currentMode();
    D3DPRESENT_PARAMETERS& p = m_presentParameters;
    // Clearing first matters for fields that only one branch sets: Direct3D wants a refresh rate
    // of 0 for a windowed device.
    std::memset(&p, 0, sizeof(p));
    p.BackBufferCount = 1;
    // The 4x flag given to initialize wins over the sample type stored for the device.
    p.MultiSampleType = m_multisample4x    ? D3DMULTISAMPLE_4_SAMPLES
                        : device->windowed ? device->multisampleWindowed
                                           : device->multisampleFullscreen;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = toHwnd(m_windowHandle);
    p.Windowed = !m_fullscreen && device->windowed ? 1 : 0;
    p.EnableAutoDepthStencil = tqInt32(m_useDepthBuffer);
    p.AutoDepthStencilFormat = mode->depthStencilFormat;
    if (m_fullscreen)
    {
        p.BackBufferWidth = mode->width;
        p.BackBufferHeight = mode->height;
        p.BackBufferFormat = mode->format;
        p.FullScreen_RefreshRateInHz = 60;
        p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    }
    else
    {
        p.BackBufferWidth = tqUint32(m_clientRect.right - m_clientRect.left);
        p.BackBufferHeight = tqUint32(m_clientRect.bottom - m_clientRect.top);
        // A windowed back buffer takes the desktop's format and the client area's size, a
        // fullscreen one takes both from the selected mode.
        p.BackBufferFormat = adapter->desktopMode.Format;
        // Windowed frames are shown at once, while fullscreen ones wait for the vertical refresh.
        p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    }
}

// Builds a short description of the device. A hardware device with hardware vertex processing
// gives "HAL (hw vp): " and the adapter's name, a reference device gives "REF (simulated hw vp)"
// without a name. Text too long for m_deviceStats is cut off.
void tqgWindowDX9PC::setDeviceStats(D3DDEVTYPE type, tqUint32 behaviour, const char* description)
{
    const tqBool hal = type == D3DDEVTYPE_HAL;
    std::string stats = hal ? "HAL" : type == D3DDEVTYPE_REF ? "REF" : "SW";
    if ((behaviour & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0)
    {
        stats += hal ? " (hw vp)" : " (simulated hw vp)";
    }
    else if ((behaviour & D3DCREATE_MIXED_VERTEXPROCESSING) != 0)
    {
        stats += hal ? " (mixed vp)" : " (simulated mixed vp)";
    }
    else if ((behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0)
    {
        stats += " (sw vp)";
    }
    if (hal)
    {
        stats += ": ";
        stats += description;
    }
    std::snprintf(m_deviceStats, sizeof(m_deviceStats), "%s", stats.c_str());
}

// Makes the device for the current selection and brings everything that depends on it up to date:
// caps, display context, statistics, back buffer description and device objects. It needs
// m_direct3D, the window handle and fresh rectangles. A device whose objects cannot be restored is
// released again. After a failure on a hardware device the result is that of the attempt with the
// reference device.
HRESULT tqgWindowDX9PC::createDevice()
{
    applyWindowStyle();
    Device* device = currentDevice();
    Mode* mode = currentMode();
    if (device == nullptr || mode == nullptr)
    {
        return ERROR_NO_COMPATIBLE_DEVICES;
    }
    fillPresentParameters();
    const tqUint32 count = m_direct3D->GetAdapterCount();
    for (tqUint32 ordinal = 0; ordinal < count; ++ordinal)
    {
        D3DADAPTER_IDENTIFIER9 identifier = {};
        if (!tqgDX9Failed(m_direct3D->GetAdapterIdentifier(ordinal, 0, &identifier)) &&
            std::strncmp(identifier.Description, s_referenceAdapterDescription,
                         sizeof(identifier.Description)) == 0)
        {
            // The description has to match as a whole, not just at its start. Changing the adapter
            // makes the earlier device and mode pointers stale, so both are fetched again.
            m_adapterIndex = ordinal;
            device = currentDevice();
            mode = currentMode();
            if (device == nullptr || mode == nullptr)
            {
                return ERROR_NO_COMPATIBLE_DEVICES;
            }
            // These values are written into the device list itself and so hold for later calls
            // too. As a reference device, it gets no second attempt when creation fails.
            device->deviceType = D3DDEVTYPE_REF;
            mode->behaviourFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
            break;
        }
    }
    IDirect3DDevice9* made = nullptr;
    // Without the preserve flag Direct3D 9 may set the FPU to single precision for the whole
    // calling thread; the multithreaded flag makes the device serialise calls from several
    // threads. Both are added only here, so m_behaviourFlags does not contain them.
    HRESULT result = m_direct3D->CreateDevice(
        m_adapterIndex, device->deviceType, toHwnd(m_windowHandle),
        mode->behaviourFlags | D3DCREATE_FPU_PRESERVE | D3DCREATE_MULTITHREADED, &m_presentParameters, &made);
    if (!tqgDX9Failed(result) && made != nullptr)
    {
        m_d3dDevice = made;
        if (!m_fullscreen)
        {
            // Puts the window back where it was before the device was made and takes it out of the
            // topmost group.
            tqWindowSystem::get().setWindowPos(m_windowHandle, s_notTopmost, m_windowRect.left,
                                               m_windowRect.top, m_windowRect.right - m_windowRect.left,
                                               m_windowRect.bottom - m_windowRect.top, s_showWindow);
        }
        // Has to come before the context is updated, which copies these caps.
        m_d3dDevice->GetDeviceCaps(&m_deviceCaps);
        m_behaviourFlags = mode->behaviourFlags;
        if (m_displayContext != nullptr)
        {
            // A device made again (back to a window) replaces the one the context drew through.
            tqgDisplayContextDX9* context = tqgDX9Context(m_displayContext);
            context->m_d3dDevice = m_d3dDevice;
            context->m_deviceCaps = m_deviceCaps;
            context->m_behaviourFlags = m_behaviourFlags;
            // A new device starts with Direct3D's default states, so nothing set through the old
            // one carries over by itself.
            context->applyDeviceDefaults();
            context->reapplyCurrentState();
        }
        setDeviceStats(device->deviceType, mode->behaviourFlags, currentAdapter()->identifier.Description);
        IDirect3DSurface9* backBuffer = nullptr;
        if (!tqgDX9Failed(m_d3dDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) &&
            backBuffer != nullptr)
        {
            backBuffer->GetDesc(&m_backBufferDesc);
            // GetBackBuffer adds a reference. Kept, it would hold on to the swap chain's buffer
            // and make a later reset fail.
            backBuffer->Release();
        }
        result = restoreDeviceObjects();
        if (!tqgDX9Failed(result))
        {
            m_backEndFlag = true; // active
            return D3D_OK;
        }
        // Some objects may have been made before the failure; they are given up while the device
        // still exists.
        invalidateDeviceObjects();
        m_d3dDevice->Release();
        m_d3dDevice = nullptr;
    }
    else if (!tqgDX9Failed(result))
    {
        // Success without a device counts as a failure, so that callers can rely on the result
        // alone.
        result = E_FAIL;
    }
    // Only a hardware device leads to the fallback. The fallback selects a reference device before
    // it calls createDevice, so the recursion goes one level deep.
    return device->deviceType == D3DDEVTYPE_HAL ? fallBackToReference(result) : result;
}

// Selects the first reference device of adapter 0, tells the user and starts again. When there is
// none, it returns the original failure without a message, but the selection stays on adapter 0.
HRESULT tqgWindowDX9PC::fallBackToReference(HRESULT failure)
{
    m_adapterIndex = 0;
    Adapter* adapter = currentAdapter();
    if (adapter == nullptr)
    {
        return failure;
    }
    for (tqUint32 d = 0; d < adapter->deviceCount; ++d)
    {
        if (adapter->devices[d].deviceType == D3DDEVTYPE_REF)
        {
            adapter->currentDevice = d;
            // Prefers a window: fullscreen is used only when the reference device cannot draw into
            // one. This overrides what initialize asked for.
            m_fullscreen = !adapter->devices[d].windowed;
            break;
        }
    }
    Device* device = currentDevice();
    if (device == nullptr || device->deviceType != D3DDEVTYPE_REF)
    {
        return failure;
    }
    tqWindowSystem::get().setWindowPos(m_windowHandle, s_notTopmost, m_windowRect.left, m_windowRect.top,
                                       m_windowRect.right - m_windowRect.left,
                                       m_windowRect.bottom - m_windowRect.top, s_showWindow);
    applyWindowStyle();
    displayErrorMsg(failure, MESSAGE_SWITCH_TO_REF);
    return createDevice();
}

const char* tqgWindowDX9PC::errorText(HRESULT code)
{
    // Failure codes are negative as signed values, so the code is made unsigned to match labels
    // such as 0x82000001u.
    switch (tqUint32(code))
    {
    case 0x82000001u:
        return "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX "
               "(9.0c)is correctly installed on your\nsystem.  Also make sure that this program\nwas "
               "compiled "
               "with header files that match\nthe installed DirectX DLLs.";
    case 0x82000003u:
        return "Could not find any compatible Direct3D\ndevices.";
    case 0x82000004u:
        return "This sample cannot run in a desktop\nwindow with the current display settings.\nPlease "
               "change "
               "your desktop settings to a\n16- or 32-bit display mode and re-run this\nsample.";
    case 0x82000005u:
        return "No hardware-accelerated Direct3D devices\nwere found.";
    case 0x82000006u:
        return "This sample requires functionality that is\nnot available on your Direct3D hardware\n"
               "accelerator.";
    case 0x82000008u:
        return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop "
               "display "
               "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
    case 0x82000009u:
        return "This sample requires functionality that is\nnot available on your Direct3D "
               "hardware\naccelerator "
               "with the current desktop display\nsettings.\nPress F2 while the app is running to see "
               "a\nlist of "
               "available devices and modes.";
    case 0x8200000Au:
        return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
    case 0x8876017Cu:
        return "Not enough video memory.";
    case 0x8007000Eu:
        return "Not enough memory.";
    default:
        return "Generic application error. Enable\ndebug output for detailed information.";
    }
}

// Shows the error and hands the code back unchanged, so a caller can report and return in one
// step. The call blocks until the box is closed. Text beyond MESSAGE_SIZE is cut off.
HRESULT tqgWindowDX9PC::displayErrorMsg(HRESULT code, tqInt32 kind)
{
    char text[MESSAGE_SIZE];
    tqUint32 icon = TQ_MB_ICONWARNING;
    const char* suffix = "";
    if (kind == MESSAGE_FATAL)
    {
        suffix = "\n\nThis program will now exit.";
        icon = TQ_MB_ICONERROR;
    }
    else if (kind == MESSAGE_SWITCH_TO_REF)
    {
        suffix = "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
                 "Direct3D feature set, but runs very slowly.";
    }
    std::snprintf(text, sizeof(text), "%s%s", errorText(code), suffix);
    tqWindowSystem& system = tqWindowSystem::get();
    system.messageBox(m_windowHandle, text, s_messageBoxTitle, icon);
    // Only a fatal error with a stored window ends the message loop; the switch to the reference
    // device lets the program go on.
    if (kind == MESSAGE_FATAL && m_windowHandle != 0)
    {
        system.postQuitMessage(0);
    }
    return code;
}

// Turns the system's version data into one code, which the base class compares with 0x600 and
// 0x601 to choose the shadow mode. Version 6.0 gives 0x600 on a workstation and 0x601 on a server.
// A missing or failed query gives 0.
tqUint32 tqgWindowDX9PC::getWindowsVersion()
{
    VersionInfo info = {};
    if (s_versionQuery == nullptr || !s_versionQuery(info))
    {
        return 0;
    }
    if (info.platformId == VersionInfo::PLATFORM_WIN32_WINDOWS)
    {
        return info.majorVersion == 4 ? 0x100 : 0;
    }
    if (info.platformId != VersionInfo::PLATFORM_WIN32_NT)
    {
        return 0;
    }
    const tqBool workstation = info.productType == VersionInfo::NT_WORKSTATION;
    if (info.majorVersion == 6 && info.minorVersion == 0)
    {
        return workstation ? 0x600 : 0x601;
    }
    if (info.majorVersion == 5 && info.minorVersion == 2)
    {
        // The R2 mark is tested first and decides alone; the product type counts only without it.
        return info.serverR2 ? 0x522 : workstation ? 0x520 : 0x521;
    }
    if (info.majorVersion == 5 && info.minorVersion == 1)
    {
        return 0x510;
    }
    if (info.majorVersion == 5 && info.minorVersion == 0)
    {
        return 0x500;
    }
    // Reached by NT versions without a case of their own: 4.0 gives 0x400, while 6.1 and 10.0 give
    // 0 and so get the float shadow map.
    return info.majorVersion <= 4 ? 0x400 : 0;
}
