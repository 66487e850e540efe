/*
 * Builds the table of adapters, device types and display modes, then picks the device the window
 * will run on. buildDeviceList drives it: enumerateAdapter gathers an adapter's fitting modes
 * once, then for each device type tests their formats and lists the modes whose format passed.
 * Three HAL flags collect findings across the adapters, and selectDevice uses them to explain why
 * it settled for the reference device. m_direct3D must exist beforehand, and the depth settings
 * must be final, since they decide which formats pass.
 */
#include <algorithm>
#include <cstring>

#include "Graphics/Dx9/Window/tqgWindowDX9PC.h"

namespace
{
struct CollectedMode
{
    tqUint32 width;
    tqUint32 height;
    D3DFORMAT format;
};

tqBool isTrueColour(D3DFORMAT format)
{
    return format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
}

// HAL comes first so that selectDevice, which takes the first windowed entry, reaches it before
// REF on the same adapter. Both arrays share one index and must keep the same order.
const D3DDEVTYPE s_deviceTypes[2] = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF};
const char* const s_deviceDescriptions[2] = {"HAL", "REF"};
} // namespace

// The modes of an adapter's desktop format that suit the window, and the formats they come in; the
// lists are bounded, and modes and formats past their room are left out.
struct tqgWindowDX9PC::CollectedModes
{
    CollectedMode modes[MAX_COLLECTED_MODES];
    tqUint32 modeCount;
    // Entry 0 is the desktop format, put there even when no mode fits, so formatCount is at least
    // 1 after collectModes.
    D3DFORMAT formats[MAX_COLLECTED_FORMATS];
    tqUint32 formatCount;
};

// What a device type makes of one format.
struct tqgWindowDX9PC::FormatCheck
{
    D3DFORMAT format;
    // Needs a passed CheckDeviceType and, when m_useDepthBuffer is set, a matching depth format as
    // well.
    tqBool confirmed;
    tqUint32 behaviour;
    D3DFORMAT depthFormat;
};

// Takes the first candidate that meets both minimums and that the device accepts, so the table
// order is the preference. With minimums of 16 depth bits and 1 stencil bit, D16 fails on stencil,
// D15S1 on depth and D24X8 on stencil, which makes D24S8 the first one put to the device. On
// false, depthFormat is left as the caller set it.
tqBool tqgWindowDX9PC::findDepthStencilFormat(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT format,
                                              D3DFORMAT& depthFormat)
{
    struct Candidate
    {
        D3DFORMAT format;
        tqUint32 depthBits;
        tqUint32 stencilBits;
    };
    static const Candidate candidates[] = {{D3DFMT_D16, 16, 0},     {D3DFMT_D15S1, 15, 1},
                                           {D3DFMT_D24X8, 24, 0},   {D3DFMT_D24S8, 24, 8},
                                           {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D32, 32, 0}};
    for (const Candidate& candidate : candidates)
    {
        if (m_minDepthBits > candidate.depthBits || m_minStencilBits > candidate.stencilBits)
        {
            continue;
        }
        if (!tqgDX9Failed(m_direct3D->CheckDeviceFormat(adapter, type, format, D3DUSAGE_DEPTHSTENCIL,
                                                        D3DRTYPE_SURFACE, candidate.format)) &&
            !tqgDX9Failed(
                m_direct3D->CheckDepthStencilMatch(adapter, type, format, format, candidate.format)))
        {
            depthFormat = candidate.format;
            return true;
        }
    }
    return false;
}

// Fills the slot at m_usableAdapterCount, which the caller advances only on true; a rejected
// adapter is overwritten by the next one, and usable adapters stay packed at the front.
tqBool tqgWindowDX9PC::enumerateAdapter(tqUint32 ordinal, tqUint32 width, tqUint32 height, tqBool fullscreen,
                                        tqBool& halExists, tqBool& halUsable, tqBool& halDesktopFormat)
{
    Adapter& adapter = m_adapters[tqInt32(m_usableAdapterCount)];
    std::memset(&adapter, 0, sizeof(adapter));
    m_direct3D->GetAdapterIdentifier(ordinal, 0, &adapter.identifier);
    m_direct3D->GetAdapterDisplayMode(ordinal, &adapter.desktopMode);
    const D3DFORMAT desktopFormat = adapter.desktopMode.Format;
    CollectedModes found;
    collectModes(ordinal, desktopFormat, width, height, fullscreen, found);

    for (int t = 0; t < 2; ++t)
    {
        // deviceCount moves on only for a device with modes, so REF reuses the slot of a HAL that
        // had none. The clearing matters: fillModes appends from modeCount 0 and leaves
        // currentMode at 0 when no mode has the window's size.
        Device& device = adapter.devices[adapter.deviceCount];
        std::memset(&device, 0, sizeof(device));
        device.deviceType = s_deviceTypes[t];
        m_direct3D->GetDeviceCaps(ordinal, device.deviceType, &device.caps);
        device.description = s_deviceDescriptions[t];
        FormatCheck checks[MAX_COLLECTED_FORMATS];
        checkFormats(ordinal, device, found, desktopFormat, checks, halExists, halDesktopFormat);
        fillModes(device, found, checks, width, height, desktopFormat, halUsable);
        if (device.modeCount > 0 && adapter.deviceCount < MAX_DEVICES)
        {
            ++adapter.deviceCount;
        }
    }
    return adapter.deviceCount > 0;
}

void tqgWindowDX9PC::collectModes(tqUint32 ordinal, D3DFORMAT desktopFormat, tqUint32 width, tqUint32 height,
                                  tqBool fullscreen, CollectedModes& found)
{
    CollectedMode* modes = found.modes;
    D3DFORMAT* formats = found.formats;
    tqUint32 modeCount = 0;
    tqUint32 formatCount = 0;
    formats[formatCount++] = desktopFormat;
    const tqUint32 available = m_direct3D->GetAdapterModeCount(ordinal, desktopFormat);
    for (tqUint32 i = 0; i < available; ++i)
    {
        D3DDISPLAYMODE mode = {};
        if (tqgDX9Failed(m_direct3D->EnumAdapterModes(ordinal, desktopFormat, i, &mode)))
        {
            continue;
        }
        // For an 800 x 600 window a 1024 x 768 mode fits and a 640 x 480 one does not; full screen
        // takes nothing but 800 x 600.
        const tqBool fits = fullscreen ? (mode.Width == width && mode.Height == height)
                                       : (mode.Width >= width && mode.Height >= height);
        if (!fits)
        {
            continue;
        }
        // Direct3D reports a size once per refresh rate; the rate is not stored here, so those
        // entries would be duplicates.
        const tqBool listed = std::any_of(modes, modes + modeCount,
                                          [&](const CollectedMode& m) {
                                              return m.width == mode.Width && m.height == mode.Height &&
                                                     m.format == mode.Format;
                                          });
        if (!listed && modeCount < MAX_COLLECTED_MODES)
        {
            modes[modeCount++] = {mode.Width, mode.Height, mode.Format};
        }
        if (std::find(formats, formats + formatCount, mode.Format) == formats + formatCount &&
            formatCount < MAX_COLLECTED_FORMATS)
        {
            formats[formatCount++] = mode.Format;
        }
    }
    // Ascending sizes within a format give fillModes a sensible fallback in mode 0: a 1000 x 700
    // window offered 1280 x 1024 and 1024 x 768 in one format gets 1024 x 768.
    std::sort(modes, modes + modeCount,
              [](const CollectedMode& a, const CollectedMode& b)
              {
                  if (a.format != b.format)
                  {
                      return a.format > b.format;
                  }
                  if (a.width != b.width)
                  {
                      return a.width < b.width;
                  }
                  return a.height < b.height;
              });
    found.modeCount = modeCount;
    found.formatCount = formatCount;
}

// Writes one entry of checks per collected format; entries past formatCount stay unset, so readers
// must stop there too.
void tqgWindowDX9PC::checkFormats(tqUint32 ordinal, const Device& device, const CollectedModes& found,
                                  D3DFORMAT desktopFormat, FormatCheck* checks, tqBool& halExists,
                                  tqBool& halDesktopFormat)
{
    const D3DDEVTYPE type = device.deviceType;
    for (tqUint32 f = 0; f < found.formatCount; ++f)
    {
        FormatCheck& check = checks[f];
        check = {found.formats[f], false, 0, D3DFMT_UNKNOWN};
        if (tqgDX9Failed(m_direct3D->CheckDeviceType(ordinal, type, check.format, check.format, 0)))
        {
            continue;
        }
        if (type == D3DDEVTYPE_HAL)
        {
            // Raised before the depth test, so a HAL that fails only on depth still counts as
            // existing; if no other HAL is usable, selectDevice reports ERROR_NO_HAL_MODE, not
            // ERROR_NO_HAL.
            halExists = true;
            halDesktopFormat = halDesktopFormat || check.format == desktopFormat;
        }
        check.confirmed = true;
        check.behaviour = (device.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0
                              ? D3DCREATE_MIXED_VERTEXPROCESSING
                              : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        if (m_useDepthBuffer && !findDepthStencilFormat(ordinal, type, check.format, check.depthFormat))
        {
            check.confirmed = false;
        }
    }
}

void tqgWindowDX9PC::fillModes(Device& device, const CollectedModes& found, const FormatCheck* checks,
                               tqUint32 width, tqUint32 height, D3DFORMAT desktopFormat, tqBool& halUsable)
{
    const D3DDEVTYPE type = device.deviceType;
    for (tqUint32 m = 0; m < found.modeCount && device.modeCount < MAX_MODES; ++m)
    {
        const CollectedMode& collected = found.modes[m];
        for (tqUint32 f = 0; f < found.formatCount; ++f)
        {
            if (checks[f].format == collected.format && checks[f].confirmed)
            {
                device.modes[device.modeCount++] = {collected.width, collected.height, collected.format,
                                                    checks[f].behaviour, checks[f].depthFormat};
                halUsable = halUsable || type == D3DDEVTYPE_HAL;
                break;
            }
        }
    }
    // The first true-colour mode of the size, else the last of the size, else the first mode.
    for (tqUint32 m = 0; m < device.modeCount; ++m)
    {
        const Mode& mode = device.modes[m];
        if (mode.width == width && mode.height == height)
        {
            device.currentMode = m;
            if (isTrueColour(mode.format))
            {
                break;
            }
        }
    }
    // A window shares the desktop's format, so a device counts as able to run in one only if that
    // very format was confirmed.
    for (tqUint32 f = 0; f < found.formatCount; ++f)
    {
        if (checks[f].format == desktopFormat && checks[f].confirmed)
        {
            device.canDoWindowed = 1;
            device.windowed = 1;
        }
    }
}

// The array gets room for every adapter, but only the first m_usableAdapterCount entries hold a
// usable one afterwards. The HAL flags start false here and are only raised during the loop, so
// they sum up all adapters.
HRESULT tqgWindowDX9PC::buildDeviceList(tqUint32 width, tqUint32 height, tqUint32 flags)
{
    const tqUint32 count = m_direct3D->GetAdapterCount();
    if (m_adapters.setSize(tqInt32(count)) != TQ_SUCCESS)
    {
        return ERROR_OUT_OF_MEMORY;
    }
    m_usableAdapterCount = 0;
    tqBool halExists = false;
    tqBool halUsable = false;
    tqBool halDesktopFormat = false;
    const tqBool fullscreen = (flags & FLAG_FULLSCREEN) != 0;
    for (tqUint32 ordinal = 0; ordinal < count; ++ordinal)
    {
        if (enumerateAdapter(ordinal, width, height, fullscreen, halExists, halUsable, halDesktopFormat))
        {
            ++m_usableAdapterCount;
        }
    }
    if (m_usableAdapterCount == 0)
    {
        return ERROR_NO_COMPATIBLE_DEVICES;
    }
    return selectDevice(flags, halExists, halUsable, halDesktopFormat);
}

HRESULT tqgWindowDX9PC::selectDevice(tqUint32 flags, tqBool halExists, tqBool halUsable,
                                     tqBool halDesktopFormat)
{
    tqUint32 first = 0;
    tqUint32 last = m_usableAdapterCount;
    // The lowest preference bit set wins, and its number counts usable adapters. With flags 0x08
    // and three usable adapters, first is 1 and last is 2, so only entry 1 is searched; with a
    // single usable adapter the preference is dropped and the search covers the whole list.
    for (tqUint32 preferred = 0; preferred < 4; ++preferred)
    {
        if ((flags & (FLAG_PREFER_ADAPTER_0 << preferred)) != 0)
        {
            if (preferred < m_usableAdapterCount)
            {
                first = preferred;
                last = preferred + 1;
            }
            break;
        }
    }
    for (tqUint32 a = first; a < last; ++a)
    {
        Adapter& adapter = m_adapters[tqInt32(a)];
        for (tqUint32 d = 0; d < adapter.deviceCount; ++d)
        {
            if (!adapter.devices[d].windowed)
            {
                continue;
            }
            adapter.currentDevice = d;
            m_adapterIndex = a;
            m_fullscreen = false;
            if (adapter.devices[d].deviceType == D3DDEVTYPE_REF)
            {
                // The causes are tested from the most basic on, so the message names the first
                // step at which HAL devices dropped out. It is a notice only: the selection still
                // succeeds with the reference device.
                const HRESULT reason = !halExists          ? ERROR_NO_HAL
                                       : !halUsable        ? ERROR_NO_HAL_MODE
                                       : !halDesktopFormat ? ERROR_HAL_NOT_IN_DESKTOP_FORMAT
                                                           : ERROR_HAL_NOT_IN_DESKTOP_SETTINGS;
                displayErrorMsg(reason, MESSAGE_SWITCH_TO_REF);
            }
            return D3D_OK;
        }
    }
    return ERROR_NO_WINDOWED_DEVICE;
}
