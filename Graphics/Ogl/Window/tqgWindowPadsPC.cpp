// The pad timer's step: each pad polled, and its sticks, buttons and hat sent to the library's pad
// entry points in one of two layouts. A pad with two sticks (X/Y and Z/Z rotation), one hat and at
// least 12 buttons uses the dual-stick layout; every other pad the generic one.

#include <cmath>
#include <iterator>

#include "Graphics/Ogl/Window/tqgPadOGL.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"

namespace
{
constexpr tqUint32 DUAL_STICK_OBJECTS = 0x127; // X, Y, Z, Z rotation, the first hat
constexpr tqUint32 DUAL_STICK_BUTTONS = 12;
constexpr double AXIS_SCALE = 0.001;
constexpr double DEAD_ZONE = 0.2;
constexpr double GENERIC_STICK_STEP = 0.005;

const tqUint32 s_dualStickButtons[12] = {0x2,   0x1,   0x8,   0x4,   0x1000, 0x2000,
                                         0x400, 0x800, 0x100, 0x200, 0x4000, 0x8000};
const tqUint32 s_genericButtons[16] = {0x1,  0x2,  0x4,   0x8,   0x200,  0x100,  0x10, 0x80,
                                       0x20, 0x40, 0x400, 0x800, 0x1000, 0x2000, 0,    0};

// The hat directions as the dual-stick layout sends them: up, right, down, left.
const tqUint32 s_hatBits[4] = {0x10, 0x80, 0x20, 0x40};

tqBool pressed(const tqPadState& state, tqInt32 button)
{
    return (state.m_buttons[button] & 0x80) != 0;
}

// Degrees of the first hat; -1 when centred.
double hatAngle(const tqPadState& state)
{
    const tqUint32 value = state.m_hats[0];
    if (tqInt32(value) < 0 || (value & 0xFFFF) == 0xFFFF)
    {
        return -1.0;
    }
    return value / 100.0;
}

float deadZone(double value)
{
    return float(std::fabs(value) < DEAD_ZONE ? 0.0 : value);
}
} // namespace

tqBool tqgWindowPC::updateGamePads()
{
    tqBool polled = false;
    for (tqUint16 p = 0; p < NUM_PADS; ++p)
    {
        tqgPadOGL* pad = m_padRecords[p];
        if (pad == nullptr || !tqgPadPollOGL(pad))
        {
            // A pad whose device has gone for good is reported gone.
            if (pad != nullptr && pad->m_device == nullptr)
            {
                tqgPadFreeOGL(pad);
                m_padRecords[p] = nullptr;
            }
            continue;
        }
        polled = true;
        if ((pad->m_axesMask & ~DUAL_STICK_OBJECTS) == 0 && pad->m_numButtons >= DUAL_STICK_BUTTONS)
        {
            sendDualStickPad(p, *pad);
        }
        else
        {
            sendGenericPad(p, *pad);
        }
    }
    return polled;
}

void tqgWindowPC::sendDualStickPad(tqUint16 p, const tqgPadOGL& pad)
{
    const tqPadState& state = pad.m_state;
    const tqPadState& previous = pad.m_previousState;
    // Every tick, changed or not; the left stick is stick 1 with up positive.
    processPadStick(p, 1, deadZone(state.m_x * AXIS_SCALE), deadZone(state.m_y * -AXIS_SCALE));
    processPadStick(p, 0, deadZone(state.m_z * AXIS_SCALE), deadZone(state.m_rz * -AXIS_SCALE));
    for (tqInt32 b = 0; b < tqInt32(std::size(s_dualStickButtons)); ++b)
    {
        if (pressed(state, b) != pressed(previous, b))
        {
            processPadButtons(p, s_dualStickButtons[b], pressed(state, b));
        }
    }
    // The hat as four buttons; the diagonals press two.
    const double angle = hatAngle(state);
    const tqBool directions[4] = {angle > 310 || (angle > -0.01 && angle < 50),
                                  angle > 40 && angle<140, angle> 130 && angle<230, angle> 220 &&
                                      angle < 320};
    for (tqInt32 d = 0; d < 4; ++d)
    {
        const tqBool was = (m_pads[p].m_previousButtons & s_hatBits[d]) != 0;
        if (directions[d] != was)
        {
            processPadButtons(p, s_hatBits[d], directions[d]);
        }
    }
}

void tqgWindowPC::sendGenericPad(tqUint16 p, const tqgPadOGL& pad)
{
    const tqPadState& state = pad.m_state;
    const tqPadState& previous = pad.m_previousState;
    // X and Y as they come, down positive, sent when they moved more than a small step.
    const float x = float(state.m_x * AXIS_SCALE);
    const float y = float(state.m_y * AXIS_SCALE);
    if (std::fabs(x - m_pads[p].m_sticks[0][0]) > GENERIC_STICK_STEP ||
        std::fabs(y - m_pads[p].m_sticks[0][1]) > GENERIC_STICK_STEP)
    {
        processPadStick(p, 0, x, y);
    }
    // The hat as a unit vector on stick 1: up (0, 1), right (1, 0).
    const double angle = hatAngle(state);
    if (angle != hatAngle(previous))
    {
        if (angle < 0)
        {
            processPadStick(p, 1, 0.0f, 0.0f);
        }
        else
        {
            const double radians = angle * 0.0174533;
            processPadStick(p, 1, float(std::sin(radians)), float(std::cos(radians)));
        }
    }
    for (tqInt32 b = 0; b < tqInt32(std::size(s_genericButtons)); ++b)
    {
        if (pressed(state, b) != pressed(previous, b))
        {
            processPadButtons(p, s_genericButtons[b], pressed(state, b));
        }
    }
}
