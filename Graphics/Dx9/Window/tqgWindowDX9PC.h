#pragma once
// The Direct3D 9 window on the desktop: it makes a top-level window of its own or draws into one the
// caller passes, lists the adapters, device types and display modes, chooses a device and creates it,
// clears and presents each frame, notices a lost device and resets it with every device-dependent
// resource, and reports start-up failures in message boxes. Desktop calls go through tqWindowSystem.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Dx9/Pad/tqgPadDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"
#include "Platform/Window/tqWindowSystem.h"

class tqgWindowDX9PC : public tqgWindowDX9, private tqgPadTimerDX9
{
public:
    enum
    {
        MAX_DEVICES = 5,
        MAX_MODES = 150,
        // What the enumeration collects of one adapter before it checks the devices.
        MAX_COLLECTED_MODES = 100,
        MAX_COLLECTED_FORMATS = 20,
        DEVICE_STATS_SIZE = 90,
        MIN_CLIENT_SIZE = 32,
        MESSAGE_SIZE = 512
    };

    // Flags of initialize.
    static constexpr tqUint32 FLAG_FULLSCREEN = 0x02;
    static constexpr tqUint32 FLAG_PREFER_ADAPTER_0 = 0x04; // 0x08, 0x10, 0x20 prefer 1, 2, 3
    static constexpr tqUint32 FLAG_MULTISAMPLE_4X = 0x40;

    // Window styles.
    static constexpr tqUint32 STYLE_WINDOWED = 0x10CF0000;   // overlapped and visible
    static constexpr tqUint32 STYLE_FULLSCREEN = 0x90080000; // popup, system menu, visible

    // Result codes.
    static constexpr HRESULT ERROR_NO_DIRECT3D = HRESULT(0x82000001u);
    static constexpr HRESULT ERROR_NO_COMPATIBLE_DEVICES = HRESULT(0x82000003u);
    static constexpr HRESULT ERROR_NO_WINDOWED_DEVICE = HRESULT(0x82000004u);
    static constexpr HRESULT ERROR_NO_HAL = HRESULT(0x82000005u);
    static constexpr HRESULT ERROR_NO_HAL_MODE = HRESULT(0x82000006u);
    static constexpr HRESULT ERROR_HAL_NOT_IN_DESKTOP_FORMAT = HRESULT(0x82000008u);
    static constexpr HRESULT ERROR_HAL_NOT_IN_DESKTOP_SETTINGS = HRESULT(0x82000009u);
    static constexpr HRESULT ERROR_NONZERO_REFCOUNT = HRESULT(0x8200000Au);
    static constexpr HRESULT ERROR_OUT_OF_VIDEO_MEMORY = HRESULT(0x8876017Cu);
    static constexpr HRESULT ERROR_OUT_OF_MEMORY = HRESULT(0x8007000Eu);

    // Kinds of displayErrorMsg.
    enum MessageKind
    {
        MESSAGE_FATAL = 1,
        MESSAGE_SWITCH_TO_REF = 2
    };

    static const char* const s_windowClassName; // "TQGRAPHICSWINDOWDX9"
    static const char* const s_messageBoxTitle; // "Tarqo Graphics Lib"

    struct Mode
    {
        tqUint32 width;
        tqUint32 height;
        D3DFORMAT format;
        tqUint32 behaviourFlags;
        D3DFORMAT depthStencilFormat;
    };

    struct Device
    {
        D3DDEVTYPE deviceType;
        D3DCAPS9 caps;
        const char* description; // "HAL" or "REF"
        tqUint32 canDoWindowed;
        tqUint32 modeCount;
        Mode modes[MAX_MODES];
        tqUint32 currentMode;
        tqUint32 windowed;
        D3DMULTISAMPLE_TYPE multisampleWindowed;
        D3DMULTISAMPLE_TYPE multisampleFullscreen;
    };

    struct Adapter
    {
        D3DADAPTER_IDENTIFIER9 identifier;
        D3DDISPLAYMODE desktopMode;
        tqUint32 deviceCount;
        Device devices[MAX_DEVICES];
        tqUint32 currentDevice;
    };

    // The version record of the operating system, as getWindowsVersion reads it.
    struct VersionInfo
    {
        enum Platform
        {
            PLATFORM_WIN32_WINDOWS = 1,
            PLATFORM_WIN32_NT = 2
        };
        enum ProductType
        {
            NT_WORKSTATION = 1,
            NT_SERVER = 3
        };
        tqUint32 platformId;
        tqUint32 majorVersion;
        tqUint32 minorVersion;
        tqUint32 productType;
        tqBool serverR2;
    };
    // Fills the record; false when the system has none (Linux). Tests put in their own.
    typedef tqBool (*VersionQuery)(VersionInfo& info);
    static VersionQuery s_versionQuery;

    // Nothing made; the instance handle is kept for the window class.
    explicit tqgWindowDX9PC(tqUlong instance = 0);
    // Releases every device object, the device and the Direct3D object; a window of its own leaves
    // the window map and is destroyed.
    ~tqgWindowDX9PC() override;

    // The back end's window creator.
    static tqgWindow* create();

    tqBool initialize(tqUint32 flags, tqUint32 pixelFlags, tqUint32 width, tqUint32 height, const char* title,
                      tqUlong existingWindow, tqUlong insertAfter) override;
    // Resets the device for a changed client size first; false when that fails.
    tqBool resize(tqUint32 width, tqUint32 height) override;
    tqBool beginContext() override { return true; }
    // Starts the frame; false when nothing may be drawn (the device is lost or cannot be reset).
    tqBool clearFrame();
    // Ends the frame and presents it; false when Present fails.
    tqBool presentFrame();
    void clearBuffers() override { clearFrame(); }
    void swapBuffers() override { presentFrame(); }
    tqUint32 peekMessages(tqBool noDrag) override;
    void waitMessage() override;
    // (x, height - y) of the client area.
    void setMousePosition(tqInt32 x, tqInt32 y) override;
    void showCursor(tqBool show) override;
    tqBool hasGamePad() override { return m_gamePads.m_pads[0] != nullptr; }
    tqInt32 getAdapterIndex() override { return tqInt32(m_adapterIndex); }
    tqUint32 getWindowsVersion() override;
    // Checks the device against a changed client size first.
    tqBool moveWithDeviceCheck(tqInt32 x, tqInt32 y);

    HRESULT createDevice();
    // Shows the code's text in a message box of the kind; returns code.
    HRESULT displayErrorMsg(HRESULT code, tqInt32 kind);
    HRESULT resetDevice();
    tqBool checkResize(tqBool force);
    void invalidateDeviceObjects();
    HRESULT restoreDeviceObjects();
    void cleanup();
    HRESULT buildDeviceList(tqUint32 width, tqUint32 height, tqUint32 flags);
    tqBool findDepthStencilFormat(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT format,
                                  D3DFORMAT& depthFormat);
    void applyWindowStyle();
    // Between full screen and a window on the current device, by a reset; nothing in the program
    // switches. A device that cannot run in a window gives way to the first one that can.
    HRESULT toggleFullscreen();
    HRESULT forceWindowed();

    // The text of a code, before the kind's suffix.
    static const char* errorText(HRESULT code);

    Adapter* currentAdapter()
    {
        return m_adapters.getSize() > 0 ? &m_adapters[tqInt32(m_adapterIndex)] : nullptr;
    }
    Device* currentDevice();
    Mode* currentMode();

    // The window procedure of the class; finds the window in the window map.
    static tqInt64 windowProc(tqUlong window, tqUint32 message, tqUint64 wParam, tqInt64 lParam);
    // The handling of one message for this window.
    tqInt64 handleMessage(tqUlong window, tqUint32 message, tqUint64 wParam, tqInt64 lParam);
    // Key and mouse messages; false for any other message.
    tqBool handleKeyMessage(tqUint32 message, tqUint64 wParam, tqInt64 lParam);
    tqBool handleMouseMessage(tqUlong window, tqUint32 message, tqUint64 wParam, tqInt64 lParam);

    tqArray<Adapter> m_adapters;
    tqUint32 m_usableAdapterCount;
    tqUint32 m_adapterIndex;
    tqUint32 m_windowStyle;
    tqWindowRect m_windowRect;
    tqWindowRect m_clientRect;
    tqUint32 m_useDepthBuffer;
    tqUint32 m_minDepthBits;
    tqUint32 m_minStencilBits;
    D3DSURFACE_DESC m_backBufferDesc;
    char m_deviceStats[DEVICE_STATS_SIZE];
    tqUlong m_instance;
    tqBool m_ownsWindow;
    // Opened by initialize, polled on the 33 ms timer.
    tqgPadSetDX9 m_gamePads;
    // One update of the pads (WM_TIMER); true when at least one polled.
    tqBool updatePads();

private:
    // The pads' timer is this window's.
    void startTimer(tqUint32 id, tqUint32 milliseconds) override;
    void killTimer(tqUint32 id) override;
    void readWindowRects();
    void fillPresentParameters();
    void setDeviceStats(D3DDEVTYPE type, tqUint32 behaviour, const char* description);
    // Step 4 and the selection of buildDeviceList for one adapter ordinal.
    tqBool enumerateAdapter(tqUint32 ordinal, tqUint32 width, tqUint32 height, tqBool fullscreen,
                            tqBool& halExists, tqBool& halUsable, tqBool& halDesktopFormat);
    // The steps of enumerateAdapter: the modes of the desktop format that suit the size; per device
    // type the formats it confirms (with a depth format when one is wanted), then its modes in those
    // formats, its current mode and whether it can run in a window.
    struct CollectedModes;
    struct FormatCheck;
    void collectModes(tqUint32 ordinal, D3DFORMAT desktopFormat, tqUint32 width, tqUint32 height,
                      tqBool fullscreen, CollectedModes& found);
    void checkFormats(tqUint32 ordinal, const Device& device, const CollectedModes& found,
                      D3DFORMAT desktopFormat, FormatCheck* checks, tqBool& halExists,
                      tqBool& halDesktopFormat);
    static void fillModes(Device& device, const CollectedModes& found, const FormatCheck* checks,
                          tqUint32 width, tqUint32 height, D3DFORMAT desktopFormat, tqBool& halUsable);
    HRESULT selectDevice(tqUint32 flags, tqBool halExists, tqBool halUsable, tqBool halDesktopFormat);
    // After a failed creation on a HAL: the reference device of adapter 0, once.
    HRESULT fallBackToReference(HRESULT failure);
};
