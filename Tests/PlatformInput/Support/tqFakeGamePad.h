#pragma once
// Fake game pads for the DirectInput layer's tests: a pad source of devices that take Linux input
// events through the layer's own evdev translation, so that a test feeds events as a controller would
// send them; a device can be unplugged. The layer's source goes back to the system's when the source
// object is destroyed.

#include <deque>
#include <memory>
#include <vector>

#include "Platform/Input/tqDirectInput8.h"
#include "Platform/Input/tqEvdevPad.h"
#include "Platform/Input/tqPadDevice.h"

struct tqFakePadEvent
{
    tqUint16 type;
    tqUint16 code;
    tqInt32 value;
};

struct tqFakeGamePadState
{
    tqEvdevCapabilities capabilities;
    std::deque<tqFakePadEvent> events;
    bool unplugged = false;
};

class tqFakeGamePad : public tqPadDevice
{
public:
    explicit tqFakeGamePad(std::shared_ptr<tqFakeGamePadState> state)
        : m_control(std::move(state)), m_translator(m_control->capabilities), m_state(tqPadRestState())
    {
    }
    tqPadCapabilities getCapabilities() const override { return m_translator.getCapabilities(); }
    tqBool acquire() override { return !m_control->unplugged; }
    void unacquire() override {}
    tqPadPollResult poll(tqPadState& state) override
    {
        if (m_control->unplugged)
        {
            return TQ_PAD_POLL_LOST;
        }
        for (const tqFakePadEvent& e : m_control->events)
        {
            m_translator.apply(e.type, e.code, e.value, m_state);
        }
        m_control->events.clear();
        state = m_state;
        return TQ_PAD_POLL_OK;
    }

private:
    std::shared_ptr<tqFakeGamePadState> m_control;
    tqEvdevPadTranslator m_translator;
    tqPadState m_state;
};

class tqFakeGamePadSource : public tqPadSource
{
public:
    tqFakeGamePadSource() { tqDirectInput8SetPadSource(this); }
    ~tqFakeGamePadSource() override { tqDirectInput8SetPadSource(nullptr); }

    // A controller of the stick axes X, Y, Z, Rz (each minimum to maximum), one hat and count buttons
    // from BTN_JOYSTICK on.
    std::shared_ptr<tqFakeGamePadState> addDualStick(tqInt32 buttons, tqInt32 minimum = -1000,
                                                     tqInt32 maximum = 1000)
    {
        auto pad = std::make_shared<tqFakeGamePadState>();
        for (tqUint16 code : {ABS_X, ABS_Y, ABS_Z, ABS_RZ})
        {
            pad->capabilities.setAxis(code, minimum, maximum);
        }
        pad->capabilities.setAxis(ABS_HAT0X, -1, 1);
        pad->capabilities.setAxis(ABS_HAT0Y, -1, 1);
        for (tqInt32 b = 0; b < buttons; ++b)
        {
            pad->capabilities.setKey(tqUint32(BTN_JOYSTICK + b));
        }
        m_pads.push_back(pad);
        return pad;
    }

    std::vector<std::unique_ptr<tqPadDevice>> enumerate() override
    {
        std::vector<std::unique_ptr<tqPadDevice>> devices;
        for (const std::shared_ptr<tqFakeGamePadState>& pad : m_pads)
        {
            if (!pad->unplugged)
            {
                devices.push_back(std::make_unique<tqFakeGamePad>(pad));
            }
        }
        return devices;
    }

    std::vector<std::shared_ptr<tqFakeGamePadState>> m_pads;
};
