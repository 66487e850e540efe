#include "Platform/Input/tqDirectInputDevice8.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), sizeof(DIJOYSTATE2)};

namespace
{
constexpr tqInt32 DEFAULT_MINIMUM = 0;
constexpr tqInt32 DEFAULT_MAXIMUM = 65535;
constexpr tqUint32 CENTRED = 0xFFFFFFFFu;
constexpr tqUint32 MAX_HATS = 4;
constexpr tqUint32 MAX_BUTTONS = 128;

// Where an axis code goes in the state: the six stick axes, then the two sliders.
enum Slot
{
    SLOT_X,
    SLOT_Y,
    SLOT_Z,
    SLOT_RX,
    SLOT_RY,
    SLOT_RZ,
    SLOT_SLIDER0,
    SLOT_SLIDER1,
    NUM_SLOTS
};

struct Axis
{
    tqUint16 code;
    Slot slot;
    tqInt32 deviceMinimum, deviceMaximum;
    tqInt32 value;
    tqInt32 minimum = DEFAULT_MINIMUM, maximum = DEFAULT_MAXIMUM;
};

struct Hat
{
    tqUint16 xCode; // the y axis is the next code
    tqInt32 x = 0, y = 0;
};

// Hundredths of a degree clockwise from up for x and y in -1, 0, 1 (y grows downwards).
tqUint32 hatAngle(tqInt32 x, tqInt32 y)
{
    static const tqUint32 angles[3][3] = {{31500, 27000, 22500}, {0, CENTRED, 18000}, {4500, 9000, 13500}};
    return angles[x + 1][y + 1];
}

tqInt32 sign(tqInt64 value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

class tqDirectInputDevice8 : public IDirectInputDevice8A
{
public:
    explicit tqDirectInputDevice8(std::unique_ptr<tqGamePadDevice> device) : m_device(std::move(device))
    {
        tqInt32 sliders = 0;
        for (const tqGamePadAxis& a : m_device->getAxes())
        {
            if (a.code <= TQ_GAMEPAD_ABS_RZ)
            {
                m_axes.push_back({a.code, Slot(a.code), a.minimum, a.maximum, a.value});
            }
            else if ((a.code == TQ_GAMEPAD_ABS_THROTTLE || a.code == TQ_GAMEPAD_ABS_RUDDER) && sliders < 2)
            {
                m_axes.push_back({a.code, Slot(SLOT_SLIDER0 + sliders++), a.minimum, a.maximum, a.value});
            }
            else if (a.code >= TQ_GAMEPAD_ABS_HAT0X && a.code <= TQ_GAMEPAD_ABS_HAT3Y)
            {
                const tqUint16 xCode = tqUint16(a.code & ~1u);
                if (std::none_of(m_hats.begin(), m_hats.end(),
                                 [&](const Hat& h) { return h.xCode == xCode; }))
                {
                    m_hats.push_back({xCode});
                }
                m_hatRanges[a.code - TQ_GAMEPAD_ABS_HAT0X][0] = a.minimum;
                m_hatRanges[a.code - TQ_GAMEPAD_ABS_HAT0X][1] = a.maximum;
                applyHat(a.code, a.value);
            }
        }
        for (tqUint16 code : m_device->getButtons())
        {
            if (m_buttons.size() < MAX_BUTTONS)
            {
                m_buttons.push_back(code);
            }
        }
        m_pressed.assign(m_buttons.size(), 0);
    }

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

    HRESULT GetCapabilities(DIDEVCAPS* caps) override
    {
        if (caps == nullptr || caps->dwSize != sizeof(DIDEVCAPS))
        {
            return DIERR_INVALIDPARAM;
        }
        *caps = DIDEVCAPS{};
        caps->dwSize = sizeof(DIDEVCAPS);
        caps->dwFlags = m_lost ? 0 : DIDC_ATTACHED;
        caps->dwDevType = DI8DEVTYPE_GAMEPAD;
        caps->dwAxes = tqUint32(m_axes.size());
        caps->dwButtons = tqUint32(m_buttons.size());
        caps->dwPOVs = tqUint32(m_hats.size());
        return DI_OK;
    }

    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, tqUint32 flags) override
    {
        if (callback == nullptr)
        {
            return DIERR_INVALIDPARAM;
        }
        static const GUID* const axisGuids[NUM_SLOTS] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,
                                                         &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis,
                                                         &GUID_Slider, &GUID_Slider};
        std::vector<DIDEVICEOBJECTINSTANCEA> objects;
        auto add = [&](const GUID& type, tqUint32 kind, tqUint32 instance, const std::string& name)
        {
            DIDEVICEOBJECTINSTANCEA o = {};
            o.dwSize = sizeof(o);
            o.guidType = type;
            o.dwType = kind | (instance << 8);
            std::strncpy(o.tszName, name.c_str(), sizeof(o.tszName) - 1);
            objects.push_back(o);
        };
        if (flags == DIDFT_ALL || (flags & DIDFT_AXIS) != 0)
        {
            for (size_t i = 0; i < m_axes.size(); ++i)
            {
                add(*axisGuids[m_axes[i].slot], DIDFT_ABSAXIS, tqUint32(i), "Axis " + std::to_string(i));
            }
        }
        if (flags == DIDFT_ALL || (flags & DIDFT_POV) != 0)
        {
            for (size_t i = 0; i < m_hats.size(); ++i)
            {
                add(GUID_POV, DIDFT_POV, tqUint32(i), "Hat " + std::to_string(i));
            }
        }
        if (flags == DIDFT_ALL || (flags & DIDFT_BUTTON) != 0)
        {
            for (size_t i = 0; i < m_buttons.size(); ++i)
            {
                add(GUID_Button, DIDFT_PSHBUTTON, tqUint32(i), "Button " + std::to_string(i));
            }
        }
        for (const DIDEVICEOBJECTINSTANCEA& o : objects)
        {
            if (callback(&o, context) == DIENUM_STOP)
            {
                break;
            }
        }
        return DI_OK;
    }

    HRESULT SetProperty(tqUlong property, const DIPROPHEADER* header) override
    {
        if (property != DIPROP_RANGE || header == nullptr || header->dwSize != sizeof(DIPROPRANGE) ||
            header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwHow != DIPH_BYID ||
            (header->dwObj & DIDFT_AXIS) == 0 || didftInstance(header->dwObj) >= m_axes.size())
        {
            return DIERR_INVALIDPARAM;
        }
        const DIPROPRANGE* range = reinterpret_cast<const DIPROPRANGE*>(header);
        if (range->lMin >= range->lMax)
        {
            return DIERR_INVALIDPARAM;
        }
        Axis& axis = m_axes[didftInstance(header->dwObj)];
        axis.minimum = range->lMin;
        axis.maximum = range->lMax;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        if (m_lost)
        {
            return DIERR_INPUTLOST;
        }
        m_acquired = true;
        return DI_OK;
    }
    HRESULT Unacquire() override
    {
        m_acquired = false;
        return DI_OK;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        if (format != &c_dfDIJoystick2)
        {
            return DIERR_INVALIDPARAM;
        }
        m_formatSet = true;
        return DI_OK;
    }
    HRESULT SetCooperativeLevel(void*, tqUint32 flags) override
    {
        return (flags & (DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)) != 0 ? DI_OK : DIERR_INVALIDPARAM;
    }

    HRESULT Poll() override
    {
        if (m_lost)
        {
            return DIERR_INPUTLOST;
        }
        if (!m_acquired)
        {
            return DIERR_NOTACQUIRED;
        }
        std::vector<tqGamePadEvent> events;
        if (!m_device->readEvents(events))
        {
            m_lost = true;
            m_acquired = false;
        }
        for (const tqGamePadEvent& e : events)
        {
            apply(e);
        }
        return m_lost ? DIERR_INPUTLOST : DI_OK;
    }

    HRESULT GetDeviceState(tqUint32 size, void* data) override
    {
        if (data == nullptr || size != sizeof(DIJOYSTATE2) || !m_formatSet)
        {
            return DIERR_INVALIDPARAM;
        }
        if (m_lost)
        {
            return DIERR_INPUTLOST;
        }
        if (!m_acquired)
        {
            return DIERR_NOTACQUIRED;
        }
        DIJOYSTATE2 state = {};
        tqInt32* slots[NUM_SLOTS] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                     &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
        for (const Axis& axis : m_axes)
        {
            *slots[axis.slot] = scaled(axis);
        }
        for (tqUint32 i = 0; i < MAX_HATS; ++i)
        {
            state.rgdwPOV[i] = i < m_hats.size() ? hatAngle(m_hats[i].x, m_hats[i].y) : CENTRED;
        }
        for (size_t i = 0; i < m_buttons.size(); ++i)
        {
            state.rgbButtons[i] = m_pressed[i] ? 0x80 : 0;
        }
        std::memcpy(data, &state, sizeof(state));
        return DI_OK;
    }

private:
    // The device value moved into the set range; the device's own range is not trusted to be ordered.
    static tqInt32 scaled(const Axis& axis)
    {
        const tqInt64 low = std::min(axis.deviceMinimum, axis.deviceMaximum);
        const tqInt64 high = std::max(axis.deviceMinimum, axis.deviceMaximum);
        if (high == low)
        {
            return tqInt32((tqInt64(axis.minimum) + axis.maximum) / 2);
        }
        const tqInt64 v = std::clamp<tqInt64>(axis.value, low, high);
        return tqInt32(axis.minimum + (v - low) * (tqInt64(axis.maximum) - axis.minimum) / (high - low));
    }

    // Below the middle of the axis's range is left (or up), above it right (or down).
    void applyHat(tqUint16 code, tqInt32 value)
    {
        const tqInt64 minimum = m_hatRanges[code - TQ_GAMEPAD_ABS_HAT0X][0];
        const tqInt64 maximum = m_hatRanges[code - TQ_GAMEPAD_ABS_HAT0X][1];
        for (Hat& hat : m_hats)
        {
            if (hat.xCode == (code & ~1u))
            {
                const tqInt32 direction = sign(2 * tqInt64(value) - minimum - maximum);
                ((code & 1u) != 0 ? hat.y : hat.x) = direction;
            }
        }
    }

    void apply(const tqGamePadEvent& e)
    {
        if (e.type == TQ_GAMEPAD_EV_KEY)
        {
            for (size_t i = 0; i < m_buttons.size(); ++i)
            {
                if (m_buttons[i] == e.code)
                {
                    m_pressed[i] = e.value != 0;
                }
            }
            return;
        }
        if (e.type != TQ_GAMEPAD_EV_ABS)
        {
            return;
        }
        for (Axis& axis : m_axes)
        {
            if (axis.code == e.code)
            {
                axis.value = e.value;
            }
        }
        if (e.code >= TQ_GAMEPAD_ABS_HAT0X && e.code <= TQ_GAMEPAD_ABS_HAT3Y)
        {
            applyHat(e.code, e.value);
        }
    }

    std::unique_ptr<tqGamePadDevice> m_device;
    std::vector<Axis> m_axes;
    std::vector<Hat> m_hats;
    std::vector<tqUint16> m_buttons;
    std::vector<tqUint8> m_pressed;
    tqInt32 m_hatRanges[TQ_GAMEPAD_ABS_HAT3Y - TQ_GAMEPAD_ABS_HAT0X + 1][2] = {
        {-1, 1}, {-1, 1}, {-1, 1}, {-1, 1}, {-1, 1}, {-1, 1}, {-1, 1}, {-1, 1}};
    tqBool m_acquired = false;
    tqBool m_formatSet = false;
    tqBool m_lost = false;
    std::atomic<tqUint32> m_references{1};
};
} // namespace

IDirectInputDevice8A* tqCreateDirectInputDevice8(std::unique_ptr<tqGamePadDevice> device)
{
    return device != nullptr ? new tqDirectInputDevice8(std::move(device)) : nullptr;
}
