/*
 * Presents one pad as a DirectInput joystick: its capabilities, the list of its objects and its
 * state as a DIJOYSTATE2. The constructor reads the pad's capabilities once and fixes m_axes,
 * whose order gives each axis the instance number that EnumObjects reports and SetProperty takes
 * back. Poll brings new values into m_state and GetDeviceState converts that copy without asking
 * the pad, so a caller sets the data format, acquires, and then polls before reading. m_acquired
 * and m_lost record whether the pad can be read.
 */
#include "Platform/Input/tqDirectInputDevice8.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), sizeof(DIJOYSTATE2)};

namespace
{
constexpr tqInt32 DEFAULT_MINIMUM = 0;
constexpr tqInt32 DEFAULT_MAXIMUM = 65535;

// The axes in the order their objects are listed: the six stick axes, then the sliders.
enum Slot
{
    // The first six values follow axisBits in the constructor, and the whole order indexes
    // axisGuids, values and slots, so a change here must be made in those tables too.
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

// An axis the pad has. Its slot is its fixed place in the state structure, while its index in
// m_axes is the instance number callers see.
struct Axis
{
    Slot slot;
    tqInt32 minimum = DEFAULT_MINIMUM, maximum = DEFAULT_MAXIMUM;
};

class tqDirectInputDevice8 : public IDirectInputDevice8A
{
public:
    // device must not be null, which tqCreateDirectInputDevice8 ensures. The rest state is what
    // GetDeviceState converts if it is called before the first Poll.
    explicit tqDirectInputDevice8(std::unique_ptr<tqPadDevice> device)
        : m_device(std::move(device)), m_state(tqPadRestState())
    {
        const tqPadCapabilities caps = m_device->getCapabilities();
        const tqUint32 axisBits[6] = {TQ_PAD_OBJECT_X,  TQ_PAD_OBJECT_Y,  TQ_PAD_OBJECT_Z,
                                      TQ_PAD_OBJECT_RX, TQ_PAD_OBJECT_RY, TQ_PAD_OBJECT_RZ};
        for (tqInt32 i = 0; i < 6; ++i)
        {
            if ((caps.m_objects & axisBits[i]) != 0)
            {
                // Absent axes take no entry, so instance numbers have no gaps: a pad with X, Y and
                // Rx gets 0, 1 and 2, the last with slot SLOT_RX.
                m_axes.push_back({Slot(i)});
            }
        }
        if ((caps.m_objects & TQ_PAD_OBJECT_SLIDER) != 0)
        {
            m_axes.push_back({SLOT_SLIDER0});
        }
        if ((caps.m_objects & TQ_PAD_OBJECT_MORE_SLIDERS) != 0)
        {
            m_axes.push_back({SLOT_SLIDER1});
        }
        // Walks the hat bits by shifting, which needs them to be adjacent and to end at
        // TQ_PAD_OBJECT_MORE_HATS.
        for (tqUint32 bit = TQ_PAD_OBJECT_HAT; bit <= TQ_PAD_OBJECT_MORE_HATS; bit <<= 1)
        {
            m_hats += (caps.m_objects & bit) != 0 ? 1 : 0;
        }
        // Keeps the button loops inside the pad state's array, whatever number the pad reports.
        m_buttons = std::min<tqUint32>(caps.m_numButtons, tqPadState::NUM_BUTTONS);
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
        // Only a poll that found the pad lost clears the flag; a pad not yet acquired still counts
        // as attached.
        caps->dwFlags = m_lost ? 0 : DIDC_ATTACHED;
        caps->dwDevType = DI8DEVTYPE_GAMEPAD;
        caps->dwAxes = tqUint32(m_axes.size());
        caps->dwButtons = m_buttons;
        caps->dwPOVs = m_hats;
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
            // The instance sits above the kind byte: the third axis gets 0x02 | (2 << 8) = 0x202,
            // which SetProperty decodes to index 2.
            o.dwType = kind | (instance << 8);
            std::snprintf(o.tszName, sizeof(o.tszName), "%s", name.c_str());
            objects.push_back(o);
        };
        // A kind is listed when flags shares a bit with its mask, so DIDFT_ABSAXIS selects the
        // axes just as DIDFT_AXIS does.
        if (flags == DIDFT_ALL || (flags & DIDFT_AXIS) != 0)
        {
            for (size_t i = 0; i < m_axes.size(); ++i)
            {
                add(*axisGuids[m_axes[i].slot], DIDFT_ABSAXIS, tqUint32(i), "Axis " + std::to_string(i));
            }
        }
        if (flags == DIDFT_ALL || (flags & DIDFT_POV) != 0)
        {
            for (tqUint32 i = 0; i < m_hats; ++i)
            {
                add(GUID_POV, DIDFT_POV, i, "Hat " + std::to_string(i));
            }
        }
        if (flags == DIDFT_ALL || (flags & DIDFT_BUTTON) != 0)
        {
            for (tqUint32 i = 0; i < m_buttons; ++i)
            {
                add(GUID_Button, DIDFT_PSHBUTTON, i, "Button " + std::to_string(i));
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
        // The size is checked before the cast below because header is only the start of a
        // DIPROPRANGE; the last test keeps the instance inside m_axes.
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
        // A failed attempt leaves m_lost alone, so after a loss Poll goes on answering
        // DIERR_INPUTLOST, and for a pad never lost DIERR_NOTACQUIRED.
        if (!m_device->acquire())
        {
            m_acquired = false;
            return DIERR_INPUTLOST;
        }
        m_acquired = true;
        m_lost = false;
        return DI_OK;
    }
    HRESULT Unacquire() override
    {
        // After a loss m_acquired is already false, so the pad's own unacquire is skipped.
        if (m_acquired)
        {
            m_device->unacquire();
        }
        m_acquired = false;
        return DI_OK;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        // Compared by address: a copy of c_dfDIJoystick2 with equal contents is refused.
        if (format != &c_dfDIJoystick2)
        {
            return DIERR_INVALIDPARAM;
        }
        m_formatSet = true;
        return DI_OK;
    }
    HRESULT SetCooperativeLevel(void*, tqUint32 flags) override
    {
        // Either flag is enough; the window is ignored and nothing is stored.
        return (flags & (DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)) != 0 ? DI_OK : DIERR_INVALIDPARAM;
    }

    HRESULT Poll() override
    {
        if (!m_acquired)
        {
            return m_lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        }
        switch (m_device->poll(m_state))
        {
        case TQ_PAD_POLL_OK:
            return DI_OK;
        case TQ_PAD_POLL_LOST:
            // Both flags change together, so Poll and GetDeviceState report the loss until an
            // Acquire succeeds.
            m_lost = true;
            m_acquired = false;
            return DIERR_INPUTLOST;
        case TQ_PAD_POLL_FAILED:
            // A failed poll changes neither flag, so the next Poll asks the pad again.
            break;
        }
        return DIERR_NOTACQUIRED;
    }

    HRESULT GetDeviceState(tqUint32 size, void* data) override
    {
        if (data == nullptr || size != sizeof(DIJOYSTATE2) || !m_formatSet)
        {
            return DIERR_INVALIDPARAM;
        }
        if (!m_acquired)
        {
            return m_lost ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        }
        const tqInt32 values[NUM_SLOTS] = {m_state.m_x,          m_state.m_y,         m_state.m_z,
                                           m_state.m_rx,         m_state.m_ry,        m_state.m_rz,
                                           m_state.m_sliders[0], m_state.m_sliders[1]};
        // Zeroed first, so axes the pad lacks read 0 whatever the range, as do the velocity,
        // acceleration and force fields.
        DIJOYSTATE2 state = {};
        tqInt32* slots[NUM_SLOTS] = {&state.lX,  &state.lY,  &state.lZ,           &state.lRx,
                                     &state.lRy, &state.lRz, &state.rglSlider[0], &state.rglSlider[1]};
        for (const Axis& axis : m_axes)
        {
            *slots[axis.slot] = scaled(values[axis.slot], axis);
        }
        for (tqUint32 i = 0; i < 4; ++i)
        {
            // Zero would mean up, so hats the pad lacks have to be set to centred.
            state.rgdwPOV[i] = i < m_hats ? m_state.m_hats[i] : TQ_PAD_HAT_CENTRED;
        }
        for (tqUint32 i = 0; i < m_buttons; ++i)
        {
            state.rgbButtons[i] = (m_state.m_buttons[i] & 0x80) != 0 ? 0x80 : 0;
        }
        std::memcpy(data, &state, sizeof(state));
        return DI_OK;
    }

private:
    // The pad's -1000 to 1000 moved into the set range; pad values outside it are held at its ends.
    static tqInt32 scaled(tqInt32 value, const Axis& axis)
    {
        // Shifts the value to 0 to 2000, then scales it in 64 bits, since a range may span nearly
        // 2^32. With the default range, -1000 gives 0, 1000 gives 65535, and 0 gives 1000 * 65535
        // / 2000 = 32767, the fraction cut off.
        const tqInt64 v =
            std::clamp<tqInt64>(value, -TQ_PAD_AXIS_RANGE, TQ_PAD_AXIS_RANGE) + TQ_PAD_AXIS_RANGE;
        return tqInt32(axis.minimum + v * (tqInt64(axis.maximum) - axis.minimum) / (2 * TQ_PAD_AXIS_RANGE));
    }

    std::unique_ptr<tqPadDevice> m_device;
    tqPadState m_state;
    std::vector<Axis> m_axes;
    tqUint32 m_hats = 0;
    tqUint32 m_buttons = 0;
    tqBool m_acquired = false;
    tqBool m_formatSet = false;
    tqBool m_lost = false;
    std::atomic<tqUint32> m_references{1};
};
} // namespace

IDirectInputDevice8A* tqCreateDirectInputDevice8(std::unique_ptr<tqPadDevice> device)
{
    return device != nullptr ? new tqDirectInputDevice8(std::move(device)) : nullptr;
}
