#pragma once
// The recording Direct3D object and its script: adapters with identifiers, desktop modes, mode lists and
// caps per device type, and the answers of the Check* calls and of CreateDevice. Every call is logged.
// tqgDX9RecordingDirect3DCreate9 is the entry point a test seam exports: it logs its version and hands
// out a new object over the current script, or null when the script says so.

#include <functional>
#include <vector>

#include "Tests/Dx9/Recording/tqgDX9RecordingObject.h"

class tqgDX9RecordingDevice;

struct tqgDX9RecordingAdapter
{
    D3DADAPTER_IDENTIFIER9 identifier = {};
    D3DDISPLAYMODE desktopMode = {1280, 1024, 60, D3DFMT_X8R8G8B8};
    // Modes of every format; GetAdapterModeCount and EnumAdapterModes see those of the asked format.
    std::vector<D3DDISPLAYMODE> modes;
    D3DCAPS9 halCaps = {};
    D3DCAPS9 refCaps = {};
    HMONITOR monitor = nullptr;
};

struct tqgDX9RecordingScript
{
    // One adapter "Recording Adapter" with a HAL that transforms and lights, 640x480 and 1280x1024 in
    // X8R8G8B8, and every check and creation succeeding.
    static tqgDX9RecordingScript standard();

    std::vector<tqgDX9RecordingAdapter> adapters;
    std::function<HRESULT(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT backBuffer,
                          tqInt32 windowed)>
        checkDeviceType;
    std::function<HRESULT(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, tqUint32 usage,
                          D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)>
        checkDeviceFormat;
    std::function<HRESULT(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT target,
                          D3DFORMAT depthStencil)>
        checkDepthStencilMatch;
    HRESULT createDeviceResult = D3D_OK;
    // Direct3DCreate9 hands out null.
    tqBool createFails = false;

    // The mode list of an adapter answers for any asked format, each mode with its own format: a
    // driver that lists more formats than the enumeration can hold.
    tqBool modesOfEveryFormat = false;
};

class tqgDX9RecordingDirect3D : public tqgDX9Recorded<IDirect3D9>
{
public:
    explicit tqgDX9RecordingDirect3D(const tqgDX9RecordingScript& script);

    // The script the entry point builds its objects over; standard() until a test sets another.
    static tqgDX9RecordingScript& currentScript();
    // The last device made, not referenced; null before the first.
    static tqgDX9RecordingDevice*& lastDevice();

    tqUint32 GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(tqUint32 adapter, tqUint32 flags,
                                 D3DADAPTER_IDENTIFIER9* identifier) override;
    HRESULT GetAdapterDisplayMode(tqUint32 adapter, D3DDISPLAYMODE* mode) override;
    tqUint32 GetAdapterModeCount(tqUint32 adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(tqUint32 adapter, D3DFORMAT format, tqUint32 index,
                             D3DDISPLAYMODE* mode) override;
    HRESULT GetDeviceCaps(tqUint32 adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CheckDeviceType(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, tqInt32 windowed) override;
    HRESULT CheckDeviceFormat(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, tqUint32 usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDepthStencilMatch(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HMONITOR GetAdapterMonitor(tqUint32 adapter) override;
    HRESULT CreateDevice(tqUint32 adapter, D3DDEVTYPE type, HWND focusWindow, tqUint32 behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

    // The caps of an adapter's device type; null for an unknown adapter.
    const D3DCAPS9* caps(tqUint32 adapter, D3DDEVTYPE type) const;

    tqgDX9RecordingScript m_script;
};

IDirect3D9* tqgDX9RecordingDirect3DCreate9(tqUint32 sdkVersion);
