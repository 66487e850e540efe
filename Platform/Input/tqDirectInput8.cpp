/*
 * Enumerates game pads from a pad source and turns a found pad into a controller object.
 * DirectInput8Create makes a tqDirectInput8, EnumDevices fills m_found and reports an identifier
 * per pad until the callback stops it, and CreateDevice takes such an identifier back and moves
 * the pad out of the list. A device can therefore be created only after an enumeration on the same
 * interface object, and a pad only once per enumeration.
 */
#include "Platform/Input/tqDirectInput8.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Input/tqDirectInputDevice8.h"
#include "Platform/Input/tqPadDevice.h"

// DirectInput8Create compares the address of this array, not its text, so callers must pass this
// very object.
const char IID_IDirectInput8A[] = "IDirectInput8A";

// Our own identifiers: a common stem and the kind in the first word.
#define TQ_DI_GUID(kind)                                                                                     \
    {                                                                                                        \
        kind, 0x7471, 0x4449,                                                                                \
        {                                                                                                    \
            0x4C, 0x75, 0x6D, 0x6F, 0x49, 0x6E, 0x70, 0x74                                                   \
        }                                                                                                    \
    }
const GUID GUID_XAxis = TQ_DI_GUID(1);
const GUID GUID_YAxis = TQ_DI_GUID(2);
const GUID GUID_ZAxis = TQ_DI_GUID(3);
const GUID GUID_RxAxis = TQ_DI_GUID(4);
const GUID GUID_RyAxis = TQ_DI_GUID(5);
const GUID GUID_RzAxis = TQ_DI_GUID(6);
const GUID GUID_Slider = TQ_DI_GUID(7);
const GUID GUID_POV = TQ_DI_GUID(8);
const GUID GUID_Button = TQ_DI_GUID(9);
#undef TQ_DI_GUID

namespace
{
// Controller instances: this stem, the place in the enumeration in the first word.
const GUID INSTANCE_STEM = {0, 0x7471, 0x4449, {0x50, 0x61, 0x64, 0x49, 0x6E, 0x73, 0x74, 0x00}};

tqPadSource* s_padSource = nullptr;

class tqDirectInput8 : public IDirectInput8A
{
public:
    // Settles the source for the object's whole life: the one set through
    // tqDirectInput8SetPadSource, else an evdev source it owns. A later change of s_padSource does
    // not reach this object, so a source set from outside must stay alive as long as the object
    // enumerates.
    tqDirectInput8()
    {
        if (s_padSource == nullptr)
        {
            m_ownSource = tqPadCreateEvdevSource();
        }
        m_source = s_padSource != nullptr ? s_padSource : m_ownSource.get();
    }

    tqUint32 AddRef() override { return ++m_references; }
    tqUint32 Release() override
    {
        // Kept in a local because m_references is gone once the object has deleted itself.
        const tqUint32 left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

    // The pads found now; a controller made afterwards takes its pad from this enumeration.
    HRESULT EnumDevices(tqUint32 deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                        tqUint32) override
    {
        if (callback == nullptr)
        {
            return DIERR_INVALIDPARAM;
        }
        if (deviceClass != DI8DEVCLASS_GAMECTRL || m_source == nullptr)
        {
            return DI_OK; // the layer knows game controllers only
        }
        // Replaces the previous list, destroying the pads that no CreateDevice took; the new
        // generation makes their identifiers stale.
        m_found = m_source->enumerate();
        ++m_generation;
        for (size_t i = 0; i < m_found.size(); ++i)
        {
            DIDEVICEINSTANCEA instance = {};
            instance.dwSize = sizeof(instance);
            instance.guidInstance = instanceGuid(m_generation, tqUint32(i));
            instance.guidProduct = instance.guidInstance;
            instance.dwDevType = DI8DEVTYPE_GAMEPAD;
            std::snprintf(instance.tszInstanceName, sizeof(instance.tszInstanceName), "Game pad %u",
                          unsigned(i + 1));
            std::memcpy(instance.tszProductName, instance.tszInstanceName, sizeof(instance.tszProductName));
            // Stopping early ends only the calls; the pads not yet reported stay in m_found.
            if (callback(&instance, context) == DIENUM_STOP)
            {
                break;
            }
        }
        return DI_OK;
    }

    HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** out, void* outer) override
    {
        if (out == nullptr || outer != nullptr)
        {
            return DIERR_INVALIDPARAM;
        }
        *out = nullptr;
        // The index comes from the identifier itself, which is then rebuilt and compared whole, so
        // the stem and the generation are checked too. After the first enumeration, Data1 = 1 with
        // Data2 = 0x7001 names the second pad. The null test refuses a pad already handed out,
        // whose entry the move below left empty.
        const tqUint32 index = instance.Data1;
        if (!(instance == instanceGuid(m_generation, index)) || index >= m_found.size() ||
            m_found[index] == nullptr)
        {
            return DIERR_DEVICENOTREG;
        }
        *out = tqCreateDirectInputDevice8(std::move(m_found[index]));
        return DI_OK;
    }

private:
    // The enumeration's number goes into the identifier, so that one from an older enumeration is
    // refused rather than taken for another pad.
    static GUID instanceGuid(tqUint32 generation, tqUint32 index)
    {
        GUID g = INSTANCE_STEM;
        g.Data1 = index;
        // The top hex digit stays 7 and the low twelve bits carry the generation: 18 gives 0x7012.
        g.Data2 = tqUint16(0x7000 | (generation & 0xFFF));
        return g;
    }

    std::unique_ptr<tqPadSource> m_ownSource;
    tqPadSource* m_source = nullptr;
    std::vector<std::unique_ptr<tqPadDevice>> m_found;
    tqUint32 m_generation = 0;
    // Starts at 1 for the reference that DirectInput8Create passes to its caller.
    std::atomic<tqUint32> m_references{1};
};
} // namespace

HRESULT DirectInput8Create(void*, tqUint32 version, const void* interfaceId, void** out, void* outer)
{
    if (out == nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    *out = nullptr;
    if (version != DIRECTINPUT_VERSION)
    {
        return DIERR_OLDDIRECTINPUTVERSION;
    }
    if (interfaceId != IID_IDirectInput8A || outer != nullptr)
    {
        return DIERR_INVALIDPARAM;
    }
    *out = static_cast<IDirectInput8A*>(new tqDirectInput8());
    return DI_OK;
}

void tqDirectInput8SetPadSource(tqPadSource* source)
{
    s_padSource = source;
}
