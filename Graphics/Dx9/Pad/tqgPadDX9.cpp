/*
 * Finds DirectInput game controllers, polls them and turns their state into stick and button calls
 * on a tqgWindow. tqgPadInitDX9 makes the shared interface if needed and enumerates the devices;
 * each one found becomes a tqgPadDX9, whose constructor opens it and records which axes, sliders
 * and hats it has. An update polls a pad first, then maps its state through the dual-stick or the
 * generic layout, finding button changes by comparing the new state with the previous one.
 * s_directInput and s_users are shared by all callers, so each successful init needs one
 * tqgPadShutdownDX9.
 */
#include "Graphics/Dx9/Pad/tqgPadDX9.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "Graphics/Common/Window/tqgWindow.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"

namespace
{
IDirectInput8A* s_directInput = nullptr;
tqInt32 s_users = 0;

// Axes are set to report -1000 to 1000, so this brings a reading into -1 to 1: 500 becomes 0.5.
constexpr float AXIS_SCALE = 0.001f;
constexpr float DEAD_ZONE = 0.2f;
// Smallest step of the generic stick worth sending; a move of 3 raw units is 0.003 and is dropped.
constexpr float GENERIC_STICK_CHANGE = 0.005f;
constexpr float DEGREES_TO_RADIANS = 3.14159265f / 180.0f;

// Indexed by device button: button 0 sends 0x0002, button 4 sends 0x1000.
const tqUint32 DUAL_STICK_MASKS[tqgPadDX9::DUAL_STICK_BUTTONS] = {
    0x0002, 0x0001, 0x0008, 0x0004, 0x1000, 0x2000, 0x0400, 0x0800, 0x0100, 0x0200, 0x4000, 0x8000};
const tqUint32 GENERIC_MASKS[16] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0200, 0x0100, 0x0010, 0x0080,
                                    0x0020, 0x0040, 0x0400, 0x0800, 0x1000, 0x2000, 0,      0};

// The direction pad of the dual-stick layout: mask and the open angle range, in the order they are
// reported.
struct HatDirection
{
    tqUint32 mask;
    float from, to;
};
// Neighbouring ranges overlap by 10 degrees, so a diagonal presses two directions: 45 lies both
// below 50 and between 40 and 140. The first direction wraps through zero, which is why hatPoints
// tests it separately.
const HatDirection HAT_DIRECTIONS[4] = {{0x10, 0, 0}, {0x80, 40, 140}, {0x20, 130, 230}, {0x40, 220, 320}};

// Handed through EnumDevices as its void pointer; count is both the next free slot and the number
// of pads made so far.
struct EnumContext
{
    tqInt32 capacity;
    tqInt32 count;
    IDirectInput8A* input;
    tqgPadDX9** pads;
    void* window;
};

// A hat reading of zero means straight up, so hats must start at the centred value instead of
// zero.
void initialState(DIJOYSTATE2& state)
{
    std::memset(&state, 0, sizeof(state));
    for (tqUint32& pov : state.rgdwPOV)
    {
        pov = 0xFFFFFFFFu;
    }
}

// Degrees, or -1 for a centred hat.
float hatAngle(tqUint32 pov)
{
    // Readings are hundredths of a degree, so 9000 becomes 90. Testing the low word alone also
    // accepts drivers that report a centred hat as 65535.
    return (pov & 0xFFFF) == 0xFFFF || tqInt32(pov) < 0 ? -1.0f : float(pov) * 0.01f;
}

// The -1 of a centred hat must match no direction: the lower bound of -0.01 keeps it out here, and
// the other ranges start at 40 or above.
tqBool hatPoints(const HatDirection& d, float angle)
{
    if (d.mask == 0x10)
    {
        return angle > 310.0f || (angle > -0.01f && angle < 50.0f);
    }
    return angle > d.from && angle < d.to;
}

// Values outside the zone are passed on unscaled: 0.19 gives 0, while 0.25 stays 0.25.
float deadZone(float v)
{
    return std::fabs(v) < DEAD_ZONE ? 0.0f : v;
}

tqBool pressed(const DIJOYSTATE2& s, tqUint32 button)
{
    return (s.rgbButtons[button] & 0x80) != 0;
}

// A device that cannot be created uses no slot. One that is created but then fails to open does
// take a slot, which tqgPadInitDX9 empties after the enumeration.
tqInt32 enumDevicesCallback(const DIDEVICEINSTANCEA* instance, void* context)
{
    EnumContext* c = static_cast<EnumContext*>(context);
    if (c->count >= c->capacity)
    {
        return DIENUM_STOP;
    }
    IDirectInputDevice8A* device = nullptr;
    if (c->input->CreateDevice(instance->guidInstance, &device, nullptr) != DI_OK || device == nullptr)
    {
        return DIENUM_CONTINUE;
    }
    c->pads[c->count++] = new tqgPadDX9(c->window, device);
    return DIENUM_CONTINUE;
}

// Runs inside EnumObjects, once for each object of the device. It gives every axis the common
// range and sets the flag bits that isDualStick tests; a range that cannot be set ends the
// enumeration, leaving later objects unrecorded.
tqInt32 enumObjectsCallback(const DIDEVICEOBJECTINSTANCEA* object, void* context)
{
    tqgPadDX9* pad = static_cast<tqgPadDX9*>(context);
    if ((object->dwType & DIDFT_AXIS) != 0)
    {
        DIPROPRANGE range = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), object->dwType, DIPH_BYID},
                             -tqgPadDX9::AXIS_RANGE,
                             tqgPadDX9::AXIS_RANGE};
        if (pad->m_inputDevice->SetProperty(DIPROP_RANGE, &range.diph) < 0)
        {
            return DIENUM_STOP;
        }
    }
    const GUID* const axes[6] = {&GUID_XAxis,  &GUID_YAxis,  &GUID_ZAxis,
                                 &GUID_RxAxis, &GUID_RyAxis, &GUID_RzAxis};
    for (tqUint32 i = 0; i < 6; ++i)
    {
        if (object->guidType == *axes[i])
        {
            // The table follows the order of the flag bits: GUID_ZAxis at index 2 sets 0x004,
            // which is HAS_Z.
            pad->m_objectFlags |= 1u << i;
        }
    }
    if (object->guidType == GUID_Slider)
    {
        pad->m_objectFlags |= (pad->m_objectFlags & tqgPadDX9::HAS_SLIDER0) != 0 ? tqgPadDX9::HAS_SLIDER1
                                                                                 : tqgPadDX9::HAS_SLIDER0;
    }
    if (object->guidType == GUID_POV)
    {
        // Takes the lowest hat bit still free; a fifth hat finds none and is not recorded.
        for (tqUint32 bit = tqgPadDX9::HAS_POV0; bit <= 0x800; bit <<= 1)
        {
            if ((pad->m_objectFlags & bit) == 0)
            {
                pad->m_objectFlags |= bit;
                break;
            }
        }
    }
    return DIENUM_CONTINUE;
}
} // namespace

tqgPadDX9::tqgPadDX9(void* window, IDirectInputDevice8A* device)
    : m_inputDevice(device), m_objectFlags(0), m_buttonCount(0)
{
    initialState(m_state);
    initialState(m_previousState);
    tqgPadOpenDX9(*this, window);
}

tqgPadDX9::~tqgPadDX9()
{
    tqgPadReleaseDX9(*this);
}

// A mask must be present in full. Z or a slider can serve as the second stick's horizontal axis,
// but X, Y, Rz, a hat and 12 buttons are needed either way; any other pad takes the generic
// layout.
tqBool tqgPadDX9::isDualStick() const
{
    return ((m_objectFlags & DUAL_STICK_Z) == DUAL_STICK_Z ||
            (m_objectFlags & DUAL_STICK_SLIDER) == DUAL_STICK_SLIDER) &&
           m_buttonCount >= DUAL_STICK_BUTTONS;
}

void tqgPadOpenDX9(tqgPadDX9& pad, void* window)
{
    IDirectInputDevice8A* device = pad.m_inputDevice;
    DIDEVCAPS caps = {};
    caps.dwSize = sizeof(caps);
    // The chain stops at the first failure, and its order matters: the data format must be set
    // before Acquire, and the axis ranges set during EnumObjects cannot be changed once the device
    // is acquired.
    const tqBool open = device != nullptr && device->SetDataFormat(&c_dfDIJoystick2) >= 0 &&
                        device->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) >= 0 &&
                        device->EnumObjects(enumObjectsCallback, &pad, DIDFT_ALL) >= 0 &&
                        device->Acquire() >= 0 && device->GetCapabilities(&caps) >= 0 &&
                        (caps.dwFlags & DIDC_ATTACHED) != 0;
    if (open)
    {
        pad.m_buttonCount = caps.dwButtons;
        return;
    }
    // Leaves m_inputDevice null, which is how callers recognise a pad that did not open.
    tqgPadReleaseDX9(pad);
}

void tqgPadReleaseDX9(tqgPadDX9& pad)
{
    if (pad.m_inputDevice != nullptr)
    {
        pad.m_inputDevice->Unacquire();
        pad.m_inputDevice->Release();
        pad.m_inputDevice = nullptr;
    }
}

tqBool tqgPadPollDX9(tqgPadDX9& pad)
{
    if (pad.m_inputDevice == nullptr)
    {
        return false;
    }
    if (pad.m_inputDevice->Poll() >= 0)
    {
        // The last reading is kept before the new one overwrites it, since button changes are
        // found by comparing the two.
        pad.m_previousState = pad.m_state;
        return pad.m_inputDevice->GetDeviceState(sizeof(DIJOYSTATE2), &pad.m_state) >= 0;
    }
    // Starting as lost makes the loop try at least once; any other result, good or bad, ends it
    // early.
    HRESULT result = DIERR_INPUTLOST;
    for (tqInt32 attempt = 0; attempt < tqgPadDX9::MAX_REACQUIRES && result == DIERR_INPUTLOST; ++attempt)
    {
        result = pad.m_inputDevice->Acquire();
    }
    if (result < 0)
    {
        return false;
    }
    // Back, but with nothing read: the last transitions are not to be reported again.
    pad.m_previousState = pad.m_state;
    return true;
}

tqBool tqgPadInitDX9(void* window, tqgPadDX9** pads, tqInt32 capacity, tqInt32& count)
{
    count = 0;
    for (tqInt32 i = 0; i < capacity; ++i)
    {
        pads[i] = nullptr;
    }
    if (s_directInput == nullptr)
    {
        void* object = nullptr;
        if (tqgDX9DirectInput8Create == nullptr ||
            tqgDX9DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr) <
                0 ||
            object == nullptr)
        {
            return false;
        }
        s_directInput = static_cast<IDirectInput8A*>(object);
    }
    ++s_users;
    EnumContext context = {capacity, 0, s_directInput, pads, window};
    if (s_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, enumDevicesCallback, &context, DIEDFL_ATTACHEDONLY) <
        0)
    {
        for (tqInt32 i = 0; i < context.count; ++i)
        {
            delete pads[i];
            pads[i] = nullptr;
        }
        return true;
    }
    count = context.count;
    for (tqInt32 i = 0; i < count; ++i)
    {
        // Slots are not closed up and count is not lowered, so a slot below count can be null and
        // users must test for it.
        if (pads[i] != nullptr && pads[i]->m_inputDevice == nullptr)
        {
            delete pads[i];
            pads[i] = nullptr;
        }
    }
    return true;
}

void tqgPadShutdownDX9()
{
    // A call with no use outstanding does nothing.
    if (s_users > 0 && --s_users == 0 && s_directInput != nullptr)
    {
        s_directInput->Release();
        s_directInput = nullptr;
    }
}

IDirectInput8A* tqgPadGetDirectInputDX9()
{
    return s_directInput;
}

namespace
{
// X and Y drive stick 1, Z or the slider together with Rz drive stick 0. Sticks are sent on every
// update, buttons only when they change. Vertical axes change sign: a raw lY of 500 is sent as
// -0.5.
void updateDualStick(tqgWindow& window, tqUint16 slot, const tqgPadDX9& pad)
{
    const DIJOYSTATE2& s = pad.m_state;
    window.processPadStick(slot, 1, deadZone(float(s.lX) * AXIS_SCALE), deadZone(float(s.lY) * -AXIS_SCALE));
    const float x = (pad.m_objectFlags & tqgPadDX9::HAS_Z) != 0         ? float(s.lZ) * AXIS_SCALE
                    : (pad.m_objectFlags & tqgPadDX9::HAS_SLIDER0) != 0 ? float(s.rglSlider[0]) * AXIS_SCALE
                                                                        : 0.0f;
    window.processPadStick(slot, 0, deadZone(x), deadZone(float(s.lRz) * -AXIS_SCALE));
    for (tqUint32 b = 0; b < tqgPadDX9::DUAL_STICK_BUTTONS; ++b)
    {
        if (pressed(s, b) != pressed(pad.m_previousState, b))
        {
            window.processPadButtons(slot, DUAL_STICK_MASKS[b], pressed(s, b));
        }
    }
    // The direction pad against the buttons as the window held them at the end of the last frame.
    const float angle = hatAngle(s.rgdwPOV[0]);
    for (const HatDirection& d : HAT_DIRECTIONS)
    {
        const tqBool down = hatPoints(d, angle);
        if (down != ((window.m_pads[slot].m_previousButtons & d.mask) != 0))
        {
            window.processPadButtons(slot, d.mask, down);
        }
    }
}

void updateGeneric(tqgWindow& window, tqUint16 slot, const tqgPadDX9& pad)
{
    const DIJOYSTATE2& s = pad.m_state;
    const float x = float(s.lX) * AXIS_SCALE, y = float(s.lY) * AXIS_SCALE;
    // The comparison is with the value the window holds, not with the previous poll, so movement
    // is not judged one small step at a time.
    const float* held = window.m_pads[slot].m_sticks[0];
    if (std::fabs(x - held[0]) > GENERIC_STICK_CHANGE || std::fabs(y - held[1]) > GENERIC_STICK_CHANGE)
    {
        window.processPadStick(slot, 0, x, y);
    }
    const float angle = hatAngle(s.rgdwPOV[0]);
    if (angle != hatAngle(pad.m_previousState.rgdwPOV[0]))
    {
        if (angle < 0.0f)
        {
            window.processPadStick(slot, 1, 0.0f, 0.0f);
        }
        else
        {
            const float a = angle * DEGREES_TO_RADIANS;
            // The hat's angle runs clockwise from up, so sine gives x and cosine gives y: 0
            // degrees sends (0, 1) and 90 sends about (1, 0).
            window.processPadStick(slot, 1, std::sin(a), std::cos(a));
        }
    }
    for (tqUint32 b = 0; b < std::size(GENERIC_MASKS); ++b)
    {
        if (pressed(s, b) != pressed(pad.m_previousState, b))
        {
            window.processPadButtons(slot, GENERIC_MASKS[b], pressed(s, b));
        }
    }
}
} // namespace

tqBool tqgPadUpdateWindowDX9(tqgWindow& window, tqgPadDX9* const pads[2])
{
    tqBool any = false;
    for (tqUint16 slot = 0; slot < 2; ++slot)
    {
        tqgPadDX9* pad = pads[slot];
        if (pad == nullptr || !tqgPadPollDX9(*pad))
        {
            // A slot that is empty or fails its poll sends nothing to the window.
            continue;
        }
        any = true;
        if (pad->isDualStick())
        {
            updateDualStick(window, slot, *pad);
        }
        else
        {
            updateGeneric(window, slot, *pad);
        }
    }
    return any;
}

void tqgPadSetDX9::open(void* window, tqgPadTimerDX9& timer)
{
    // Reopening must first delete the old pads and give back the old use of the interface, as the
    // init below overwrites both slots.
    close();
    m_holdsInterface = tqgPadInitDX9(window, m_pads, 2, m_count);
    if (m_pads[0] != nullptr)
    {
        timer.startTimer(TIMER_ID, TIMER_MILLISECONDS);
    }
}

void tqgPadSetDX9::onTimer(tqgWindow& window, tqgPadTimerDX9& timer)
{
    if (!tqgPadUpdateWindowDX9(window, m_pads))
    {
        timer.killTimer(TIMER_ID);
    }
}

void tqgPadSetDX9::close()
{
    for (tqgPadDX9*& pad : m_pads)
    {
        delete pad;
        pad = nullptr;
    }
    m_count = 0;
    // Clearing the flag keeps a second close, such as the destructor's, from giving the same use
    // back twice.
    if (m_holdsInterface)
    {
        m_holdsInterface = false;
        tqgPadShutdownDX9();
    }
}
