#pragma once
// Fake game controllers for the input layer's tests: a source of devices each with its axes, buttons
// and a queue of input events the test feeds; a device can be unplugged. The source goes back to the
// system's when the fixture object is destroyed.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Input/tqGamePadDevice.h"

struct tqFakeGamePadState
{
    std::string name = "fake pad";
    std::vector<tqGamePadAxis> axes;
    std::vector<tqUint16> buttons;
    std::deque<tqGamePadEvent> events;
    bool unplugged = false;
};

class tqFakeGamePad : public tqGamePadDevice
{
public:
    explicit tqFakeGamePad(std::shared_ptr<tqFakeGamePadState> state) : m_state(std::move(state)) {}
    std::string getName() const override { return m_state->name; }
    std::vector<tqGamePadAxis> getAxes() const override { return m_state->axes; }
    std::vector<tqUint16> getButtons() const override { return m_state->buttons; }
    tqBool readEvents(std::vector<tqGamePadEvent>& out) override
    {
        if (m_state->unplugged)
        {
            return false;
        }
        out.insert(out.end(), m_state->events.begin(), m_state->events.end());
        m_state->events.clear();
        return true;
    }

private:
    std::shared_ptr<tqFakeGamePadState> m_state;
};

class tqFakeGamePadSource : public tqGamePadSource
{
public:
    tqFakeGamePadSource() { tqSetGamePadSource(this); }
    ~tqFakeGamePadSource() override { tqSetGamePadSource(nullptr); }

    // A controller of the stick axes X, Y, Z, Rz (each minimum to maximum), one hat and count buttons.
    std::shared_ptr<tqFakeGamePadState> addDualStick(tqInt32 buttons, tqInt32 minimum = -32768,
                                                     tqInt32 maximum = 32767)
    {
        auto pad = std::make_shared<tqFakeGamePadState>();
        for (tqUint16 code : {TQ_GAMEPAD_ABS_X, TQ_GAMEPAD_ABS_Y, TQ_GAMEPAD_ABS_Z, TQ_GAMEPAD_ABS_RZ})
        {
            pad->axes.push_back({code, minimum, maximum, 0});
        }
        pad->axes.push_back({TQ_GAMEPAD_ABS_HAT0X, -1, 1, 0});
        pad->axes.push_back({TQ_GAMEPAD_ABS_HAT0X + 1, -1, 1, 0});
        for (tqInt32 b = 0; b < buttons; ++b)
        {
            pad->buttons.push_back(tqUint16(0x130 + b));
        }
        m_pads.push_back(pad);
        return pad;
    }

    tqInt32 getCount() override { return tqInt32(m_pads.size()); }
    std::unique_ptr<tqGamePadDevice> open(tqInt32 index) override
    {
        if (index < 0 || size_t(index) >= m_pads.size() || m_pads[size_t(index)]->unplugged)
        {
            return nullptr;
        }
        return std::make_unique<tqFakeGamePad>(m_pads[size_t(index)]);
    }

    std::vector<std::shared_ptr<tqFakeGamePadState>> m_pads;
};
