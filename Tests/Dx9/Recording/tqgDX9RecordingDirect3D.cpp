/*
 * Answers Direct3D 9's adapter queries, format checks and device creation from a script, so that a
 * test decides what the hardware seems to offer. The entry point copies the current script into
 * each new object, and from then on that object reads only its copy. Calls that fill an output
 * work out the result first, log it with the arguments, and write the output only on success.
 * CreateDevice is the exception: it writes its output before logging, because the log line carries
 * the new device's name.
 */
#include "Tests/Dx9/Recording/tqgDX9RecordingDirect3D.h"

#include <cstring>

#include "Tests/Dx9/Recording/tqgDX9RecordingDevice.h"

typedef tqgRecordingLog L;

// Leaves the three check hooks empty, which the Check* calls take as success. Each call builds a
// fresh script, so a test can start from it and change single fields.
tqgDX9RecordingScript tqgDX9RecordingScript::standard()
{
    tqgDX9RecordingScript script;
    tqgDX9RecordingAdapter adapter;
    std::strcpy(adapter.identifier.Description, "Recording Adapter");
    std::strcpy(adapter.identifier.Driver, "recording");
    adapter.modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {1280, 1024, 60, D3DFMT_X8R8G8B8}};
    // The loop runs over pointers because a braced list of the structures themselves would hold
    // copies, and the values would never reach the adapter.
    for (D3DCAPS9* caps : {&adapter.halCaps, &adapter.refCaps})
    {
        caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
        caps->MaxTextureWidth = caps->MaxTextureHeight = 4096;
        caps->MaxAnisotropy = 16;
        caps->MaxTextureBlendStages = 8;
        caps->MaxActiveLights = 8;
        caps->MaxVertexBlendMatrices = 4;
        caps->MaxVertexBlendMatrixIndex = 255;
        caps->MaxPointSize = 64.0f;
        caps->MaxStreams = 16;
        // These macros put the shader kind in the high word: this gives 0xFFFE0300, while the
        // pixel shader version below gives 0xFFFF0300. The two are not comparable with each other.
        caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
        caps->MaxVertexShaderConst = 256;
        caps->PixelShaderVersion = D3DPS_VERSION(3, 0);
    }
    // Set after the loop, as the one field in which the two sets of caps differ.
    adapter.halCaps.DeviceType = D3DDEVTYPE_HAL;
    adapter.refCaps.DeviceType = D3DDEVTYPE_REF;
    // push_back stores a copy, so the adapter has to be complete by now.
    script.adapters.push_back(adapter);
    return script;
}

// m_script is a copy: changing currentScript() later affects only objects created afterwards.
tqgDX9RecordingDirect3D::tqgDX9RecordingDirect3D(const tqgDX9RecordingScript& script)
    : tqgDX9Recorded("d3d"), m_script(script)
{
}

// The static lasts for the whole process, so a change made by one test stays for the next unless
// standard() is assigned again.
tqgDX9RecordingScript& tqgDX9RecordingDirect3D::currentScript()
{
    static tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
    return script;
}

// Returns the pointer by reference so that CreateDevice can assign to it. It keeps nothing alive,
// so follow it only while something else holds the device.
tqgDX9RecordingDevice*& tqgDX9RecordingDirect3D::lastDevice()
{
    static tqgDX9RecordingDevice* device = nullptr;
    return device;
}

// Any type other than D3DDEVTYPE_HAL gets the reference caps. The pointer leads into m_script and
// is good only while this object lives and its adapter list is not changed.
const D3DCAPS9* tqgDX9RecordingDirect3D::caps(tqUint32 adapter, D3DDEVTYPE type) const
{
    if (adapter >= m_script.adapters.size())
    {
        return nullptr;
    }
    return type == D3DDEVTYPE_HAL ? &m_script.adapters[adapter].halCaps : &m_script.adapters[adapter].refCaps;
}

tqUint32 tqgDX9RecordingDirect3D::GetAdapterCount()
{
    record("GetAdapterCount");
    return tqUint32(m_script.adapters.size());
}

HRESULT tqgDX9RecordingDirect3D::GetAdapterIdentifier(tqUint32 adapter, tqUint32 flags,
                                                      D3DADAPTER_IDENTIFIER9* identifier)
{
    const HRESULT result =
        adapter < m_script.adapters.size() && identifier != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    record("GetAdapterIdentifier",
           L::number(adapter) + "," + L::number(flags) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        *identifier = m_script.adapters[adapter].identifier;
    }
    return result;
}

HRESULT tqgDX9RecordingDirect3D::GetAdapterDisplayMode(tqUint32 adapter, D3DDISPLAYMODE* mode)
{
    const HRESULT result =
        adapter < m_script.adapters.size() && mode != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    record("GetAdapterDisplayMode", L::number(adapter) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        *mode = m_script.adapters[adapter].desktopMode;
    }
    return result;
}

tqUint32 tqgDX9RecordingDirect3D::GetAdapterModeCount(tqUint32 adapter, D3DFORMAT format)
{
    tqUint32 count = 0;
    if (adapter < m_script.adapters.size())
    {
        for (const D3DDISPLAYMODE& mode : m_script.adapters[adapter].modes)
        {
            // The condition groups as (format matches or modesOfEveryFormat) ? 1 : 0. With the
            // standard script, X8R8G8B8 counts 2 and R5G6B5 counts 0, or 2 once the flag is set.
            count += mode.Format == format || m_script.modesOfEveryFormat ? 1 : 0;
        }
    }
    record("GetAdapterModeCount", L::number(adapter) + "," + L::number(format) + "->" + L::number(count));
    return count;
}

HRESULT tqgDX9RecordingDirect3D::EnumAdapterModes(tqUint32 adapter, D3DFORMAT format, tqUint32 index,
                                                  D3DDISPLAYMODE* mode)
{
    // Stays in force if the index lies past the last matching mode, and the caller's mode is then
    // left untouched.
    HRESULT result = D3DERR_INVALIDCALL;
    if (adapter < m_script.adapters.size() && mode != nullptr)
    {
        tqUint32 seen = 0;
        for (const D3DDISPLAYMODE& candidate : m_script.adapters[adapter].modes)
        {
            // seen advances only for modes that pass the format test, so index counts matching
            // modes alone. For index 1 in the standard script, 640x480 compares 0 with 1 and
            // 1280x1024 compares 1 with 1 and is taken. The filter has to equal the one in
            // GetAdapterModeCount, or indices below the count could fail.
            if ((candidate.Format == format || m_script.modesOfEveryFormat) && seen++ == index)
            {
                *mode = candidate;
                result = D3D_OK;
                break;
            }
        }
    }
    record("EnumAdapterModes", L::number(adapter) + "," + L::number(format) + "," + L::number(index) + "->" +
                                   tqgDX9ResultText(result));
    return result;
}

HRESULT tqgDX9RecordingDirect3D::GetDeviceCaps(tqUint32 adapter, D3DDEVTYPE type, D3DCAPS9* out)
{
    const D3DCAPS9* found = caps(adapter, type);
    const HRESULT result = found != nullptr && out != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    record("GetDeviceCaps", L::number(adapter) + "," + L::number(type) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        *out = *found;
    }
    return result;
}

HRESULT tqgDX9RecordingDirect3D::CheckDeviceType(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                                 D3DFORMAT backBufferFormat, tqInt32 windowed)
{
    // An empty std::function tests false; calling it would throw std::bad_function_call, hence the
    // check before the call.
    const HRESULT result = m_script.checkDeviceType ? m_script.checkDeviceType(adapter, type, displayFormat,
                                                                               backBufferFormat, windowed)
                                                    : D3D_OK;
    record("CheckDeviceType", L::number(adapter) + "," + L::number(type) + "," + L::number(displayFormat) +
                                  "," + L::number(backBufferFormat) + "," + L::number(windowed) + "->" +
                                  tqgDX9ResultText(result));
    return result;
}

HRESULT tqgDX9RecordingDirect3D::CheckDeviceFormat(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                   tqUint32 usage, D3DRESOURCETYPE resourceType,
                                                   D3DFORMAT checkFormat)
{
    const HRESULT result =
        m_script.checkDeviceFormat
            ? m_script.checkDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat)
            : D3D_OK;
    record("CheckDeviceFormat", L::number(adapter) + "," + L::number(type) + "," + L::number(adapterFormat) +
                                    "," + L::hex(usage) + "," + L::number(resourceType) + "," +
                                    L::number(checkFormat) + "->" + tqgDX9ResultText(result));
    return result;
}

HRESULT tqgDX9RecordingDirect3D::CheckDepthStencilMatch(tqUint32 adapter, D3DDEVTYPE type,
                                                        D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                                        D3DFORMAT depthStencilFormat)
{
    const HRESULT result = m_script.checkDepthStencilMatch
                               ? m_script.checkDepthStencilMatch(adapter, type, adapterFormat,
                                                                 renderTargetFormat, depthStencilFormat)
                               : D3D_OK;
    record("CheckDepthStencilMatch", L::number(adapter) + "," + L::number(type) + "," +
                                         L::number(adapterFormat) + "," + L::number(renderTargetFormat) +
                                         "," + L::number(depthStencilFormat) + "->" +
                                         tqgDX9ResultText(result));
    return result;
}

HMONITOR tqgDX9RecordingDirect3D::GetAdapterMonitor(tqUint32 adapter)
{
    record("GetAdapterMonitor", L::number(adapter));
    // Null also comes back for a known adapter whose monitor was never set, as in the standard
    // script.
    return adapter < m_script.adapters.size() ? m_script.adapters[adapter].monitor : nullptr;
}

HRESULT tqgDX9RecordingDirect3D::CreateDevice(tqUint32 adapter, D3DDEVTYPE type, HWND,
                                              tqUint32 behaviourFlags, D3DPRESENT_PARAMETERS* parameters,
                                              IDirect3DDevice9** device)
{
    // The scripted result is only a starting point: bad arguments replace it below, so a null
    // parameters pointer gives D3DERR_INVALIDCALL even when the script asks for another error.
    HRESULT result = m_script.createDeviceResult;
    if (adapter >= m_script.adapters.size() || parameters == nullptr || device == nullptr)
    {
        result = D3DERR_INVALIDCALL;
    }
    std::string made;
    if (result == D3D_OK)
    {
        // The new device's first reference passes to the caller through the output pointer;
        // lastDevice takes none.
        tqgDX9RecordingDevice* created =
            new tqgDX9RecordingDevice(this, adapter, type, behaviourFlags, *parameters);
        lastDevice() = created;
        *device = created;
        made = created->m_name.get();
    }
    else if (device != nullptr)
    {
        *device = nullptr;
    }
    // On success the device's name stands where other calls log "ok", which ties later lines of
    // the log to this creation. Anything logged while the device is being built comes before this
    // line.
    record("CreateDevice", L::number(adapter) + "," + L::number(type) + "," + L::hex(behaviourFlags) + "->" +
                               (result == D3D_OK ? made : tqgDX9ResultText(result)));
    return result;
}

IDirect3D9* tqgDX9RecordingDirect3DCreate9(tqUint32 sdkVersion)
{
    const tqgDX9RecordingScript& script = tqgDX9RecordingDirect3D::currentScript();
    // A scripted failure returns before any object exists, so the count of live objects stays as
    // it was, and the line goes straight to the log with no object name.
    if (script.createFails)
    {
        tqgRecordingLog::record("Direct3DCreate9(" + L::number(sdkVersion) + "->null)");
        return nullptr;
    }
    // Starts with one reference, which belongs to the caller; without a matching Release the
    // object stays in the live count.
    tqgDX9RecordingDirect3D* direct3d = new tqgDX9RecordingDirect3D(script);
    tqgRecordingLog::record("Direct3DCreate9(" + L::number(sdkVersion) + "->" + direct3d->m_name.get() + ")");
    return direct3d;
}
