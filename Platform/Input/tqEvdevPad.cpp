/*
 * Turns Linux evdev events into the layer's pad state. The translator's constructor reads a
 * device's capabilities once and builds two tables, from axis codes to targets and from key codes
 * to button numbers; apply routes events through them into the caller's state. Hat directions are
 * remembered between events, so one translator serves one device, with its events applied in
 * order.
 */
#include "Platform/Input/tqEvdevPad.h"

#include <algorithm>

namespace
{
struct ButtonRun
{
    tqUint32 m_first;
    // Inclusive, as the constructor's loop expects.
    tqUint32 m_last;
};

// The keys of game controllers: joystick and gamepad buttons, then the extra trigger buttons.
const ButtonRun s_buttonRuns[] = {{BTN_JOYSTICK, BTN_THUMBR}, {BTN_TRIGGER_HAPPY1, BTN_TRIGGER_HAPPY40}};

// The order decides the slots: with throttle, gas and brake present, throttle becomes slider 0 and
// gas slider 1, while brake gets no target and its events are dropped.
const tqUint32 s_sliderAxes[] = {ABS_THROTTLE, ABS_RUDDER, ABS_WHEEL, ABS_GAS, ABS_BRAKE};
} // namespace

void tqEvdevCapabilities::setAxis(tqUint32 code, tqInt32 minimum, tqInt32 maximum)
{
    // One bit per code, lowest first: code 16 is bit 0 of byte 2. code must be below ABS_CNT.
    m_axes[code / 8] |= tqUint8(1u << (code % 8));
    m_ranges[code] = {minimum, maximum};
}

tqBool tqEvdevPadTranslator::isPad(const tqEvdevCapabilities& capabilities)
{
    // One joystick or gamepad button is enough; axes alone, or only the extra trigger buttons, do
    // not make a pad.
    for (tqUint32 code = BTN_JOYSTICK; code <= BTN_THUMBR; ++code)
    {
        if (capabilities.hasKey(code))
        {
            return true;
        }
    }
    return false;
}

tqEvdevPadTranslator::tqEvdevPadTranslator(const tqEvdevCapabilities& capabilities)
{
    // Codes the device lacks keep these markers, by which apply ignores their events.
    std::fill(std::begin(m_axisTargets), std::end(m_axisTargets), tqInt8(TARGET_NONE));
    std::fill(std::begin(m_buttonIndices), std::end(m_buttonIndices), tqInt16(-1));
    std::copy(std::begin(capabilities.m_ranges), std::end(capabilities.m_ranges), m_ranges);

    const tqUint32 namedAxes[] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ};
    for (tqInt32 i = 0; i < 6; ++i)
    {
        if (capabilities.hasAxis(namedAxes[i]))
        {
            m_axisTargets[namedAxes[i]] = tqInt8(TARGET_X + i);
            m_capabilities.m_objects |= TQ_PAD_OBJECT_X << i;
        }
    }
    tqInt32 sliders = 0;
    for (tqUint32 axis : s_sliderAxes)
    {
        if (!capabilities.hasAxis(axis))
        {
            continue;
        }
        m_capabilities.m_objects |= sliders == 0 ? TQ_PAD_OBJECT_SLIDER : TQ_PAD_OBJECT_MORE_SLIDERS;
        if (sliders < tqPadState::NUM_SLIDERS)
        {
            m_axisTargets[axis] = tqInt8(TARGET_SLIDER + sliders);
        }
        ++sliders;
    }
    for (tqInt32 hat = 0; hat < tqPadState::NUM_HATS; ++hat)
    {
        const tqUint32 x = ABS_HAT0X + 2 * hat;
        // Either axis of a pair makes the hat, and both codes get targets: hat 1 takes
        // TARGET_HAT_X + 2 and + 3, which apply splits again by halving.
        if (!capabilities.hasAxis(x) && !capabilities.hasAxis(x + 1))
        {
            continue;
        }
        m_axisTargets[x] = tqInt8(TARGET_HAT_X + 2 * hat);
        m_axisTargets[x + 1] = tqInt8(TARGET_HAT_X + 2 * hat + 1);
        m_capabilities.m_objects |= hat < 3 ? TQ_PAD_OBJECT_HAT << hat : TQ_PAD_OBJECT_MORE_HATS;
    }
    tqInt16 buttons = 0;
    for (const ButtonRun& run : s_buttonRuns)
    {
        for (tqUint32 code = run.m_first; code <= run.m_last && buttons < tqPadState::NUM_BUTTONS; ++code)
        {
            if (capabilities.hasKey(code))
            {
                // Numbers follow code order without gaps and run on from the first run into the
                // second.
                m_buttonIndices[code] = buttons++;
            }
        }
    }
    m_capabilities.m_numButtons = tqUint32(buttons);
}

tqInt32 tqEvdevPadTranslator::scaleAxis(tqInt32 value, const tqEvdevAbsRange& range)
{
    // An empty range would divide by zero below; its axis reads as centred instead.
    if (range.m_maximum <= range.m_minimum)
    {
        return 0;
    }
    // In a range of 0 to 255, the value 128 gives (128 * 4000 + 255) / 510 = 1004 and so returns
    // 4, while 0 and 255 return -1000 and 1000. The 64-bit types hold the product even for the
    // widest range.
    const tqInt64 clamped = std::clamp<tqInt64>(value, range.m_minimum, range.m_maximum);
    const tqInt64 span = tqInt64(range.m_maximum) - range.m_minimum;
    // Rounded to the nearest unit, so that a centred axis of an odd range reads 0.
    const tqInt64 scaled = ((clamped - range.m_minimum) * 2 * TQ_PAD_AXIS_RANGE * 2 + span) / (2 * span);
    return tqInt32(scaled - TQ_PAD_AXIS_RANGE);
}

tqUint32 tqEvdevPadTranslator::hatValue(tqInt32 x, tqInt32 y)
{
    // Hundredths of a degree clockwise from up, indexed by (y + 1) * 3 + (x + 1).
    static const tqUint32 s_values[9] = {31500, 0,     4500,  27000, TQ_PAD_HAT_CENTRED,
                                         9000,  22500, 18000, 13500};
    // Only the signs count, which keeps the index within the nine entries: x = 5, y = 0 becomes
    // index 5, 9000 for right.
    x = x < 0 ? -1 : (x > 0 ? 1 : 0);
    y = y < 0 ? -1 : (y > 0 ? 1 : 0);
    return s_values[(y + 1) * 3 + (x + 1)];
}

void tqEvdevPadTranslator::apply(tqUint16 type, tqUint16 code, tqInt32 value, tqPadState& state)
{
    if (type == EV_KEY && code < KEY_CNT && m_buttonIndices[code] >= 0)
    {
        // Autorepeat (2) holds the button down.
        state.m_buttons[m_buttonIndices[code]] = value != 0 ? 0x80 : 0;
        return;
    }
    if (type != EV_ABS || code >= ABS_CNT || m_axisTargets[code] == TARGET_NONE)
    {
        return;
    }
    const tqInt32 target = m_axisTargets[code];
    if (target >= TARGET_HAT_X)
    {
        const tqInt32 hat = (target - TARGET_HAT_X) / 2;
        // An event carries one axis of a hat, so the other's direction has to be remembered. Up
        // alone reads 0, right pressed as well 4500, and up then released 9000.
        m_hatDirections[hat][(target - TARGET_HAT_X) % 2] = tqInt8(value < 0 ? -1 : (value > 0 ? 1 : 0));
        state.m_hats[hat] = hatValue(m_hatDirections[hat][0], m_hatDirections[hat][1]);
        return;
    }
    const tqInt32 scaled = scaleAxis(value, m_ranges[code]);
    // Indexed directly by target, so the order must match the targets from TARGET_X to the second
    // slider.
    tqInt32* const axes[] = {&state.m_x,  &state.m_y,  &state.m_z,          &state.m_rx,
                             &state.m_ry, &state.m_rz, &state.m_sliders[0], &state.m_sliders[1]};
    *axes[target] = scaled;
}
