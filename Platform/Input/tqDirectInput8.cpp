#include "Platform/Input/tqDirectInput8.h"

#include <atomic>
#include <cstring>

#include "Platform/Input/tqDirectInputDevice8.h"
#include "Platform/Input/tqGamePadDevice.h"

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

GUID instanceGuid(tqUint32 index)
{
    GUID g = INSTANCE_STEM;
    g.Data1 = index;
    return g;
}

class tqDirectInput8 : public IDirectInput8A
{
public:
    tqUint32 AddRef() override { return ++m_references; }
    tqUint32 Release() override
    {
        const tqUint32 left = --m_references;
        if (left == 0)
        {
            delete this;
        }
        return left;
    }

    HRESULT EnumDevices(tqUint32 deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                        tqUint32) override
    {
        if (callback == nullptr)
        {
            return DIERR_INVALIDPARAM;
        }
        if (deviceClass != DI8DEVCLASS_GAMECTRL)
        {
            return DI_OK; // the layer knows game controllers only
        }
        tqGamePadSource* source = tqGetGamePadSource();
        const tqInt32 count = source->getCount();
        for (tqInt32 i = 0; i < count; ++i)
        {
            std::unique_ptr<tqGamePadDevice> device = source->open(i);
            if (device == nullptr)
            {
                continue;
            }
            DIDEVICEINSTANCEA instance = {};
            instance.dwSize = sizeof(instance);
            instance.guidInstance = instanceGuid(tqUint32(i));
            instance.guidProduct = instance.guidInstance;
            instance.dwDevType = DI8DEVTYPE_GAMEPAD;
            std::strncpy(instance.tszInstanceName, device->getName().c_str(),
                         sizeof(instance.tszInstanceName) - 1);
            std::memcpy(instance.tszProductName, instance.tszInstanceName, sizeof(instance.tszProductName));
            device.reset();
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
        GUID stem = instance;
        stem.Data1 = 0;
        tqGamePadSource* source = tqGetGamePadSource();
        if (!(stem == INSTANCE_STEM) || instance.Data1 >= tqUint32(source->getCount()))
        {
            return DIERR_DEVICENOTREG;
        }
        *out = tqCreateDirectInputDevice8(source->open(tqInt32(instance.Data1)));
        return *out != nullptr ? DI_OK : DIERR_DEVICENOTREG;
    }

private:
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
