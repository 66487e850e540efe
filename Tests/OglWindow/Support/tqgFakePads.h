#pragma once
// Pads for tests: a source that enumerates scripted devices. Each device's control block stays with
// the test, so that it can move sticks, press buttons, lose the device and count what the back end
// asked of it while the window owns the device.

#include <memory>
#include <vector>

#include "Platform/Input/tqPadDevice.h"

struct tqgFakePadControl
{
    tqPadCapabilities m_capabilities;
    tqPadState m_state = tqPadRestState();
    tqPadPollResult m_pollResult = TQ_PAD_POLL_OK;
    tqBool m_acquireSucceeds = true;
    tqInt32 m_acquires = 0;
    tqInt32 m_polls = 0;
    tqBool m_alive = false; // a device holds the block
};

class tqgFakePadDevice : public tqPadDevice
{
public:
    explicit tqgFakePadDevice(std::shared_ptr<tqgFakePadControl> control) : m_control(std::move(control))
    {
        m_control->m_alive = true;
    }
    ~tqgFakePadDevice() override { m_control->m_alive = false; }

    tqPadCapabilities getCapabilities() const override { return m_control->m_capabilities; }
    tqBool acquire() override
    {
        ++m_control->m_acquires;
        // A lost device that can be acquired again reads again.
        if (m_control->m_acquireSucceeds && m_control->m_pollResult == TQ_PAD_POLL_LOST)
        {
            m_control->m_pollResult = TQ_PAD_POLL_OK;
        }
        return m_control->m_acquireSucceeds;
    }
    void unacquire() override {}
    tqPadPollResult poll(tqPadState& state) override
    {
        ++m_control->m_polls;
        if (m_control->m_pollResult == TQ_PAD_POLL_OK)
        {
            state = m_control->m_state;
        }
        return m_control->m_pollResult;
    }

private:
    std::shared_ptr<tqgFakePadControl> m_control;
};

class tqgFakePadSource : public tqPadSource
{
public:
    std::shared_ptr<tqgFakePadControl> add(tqUint32 objects, tqUint32 buttons)
    {
        auto control = std::make_shared<tqgFakePadControl>();
        control->m_capabilities.m_objects = objects;
        control->m_capabilities.m_numButtons = buttons;
        m_pads.push_back(control);
        return control;
    }
    std::vector<std::unique_ptr<tqPadDevice>> enumerate() override
    {
        std::vector<std::unique_ptr<tqPadDevice>> devices;
        for (const std::shared_ptr<tqgFakePadControl>& control : m_pads)
        {
            devices.push_back(std::make_unique<tqgFakePadDevice>(control));
        }
        return devices;
    }

    std::vector<std::shared_ptr<tqgFakePadControl>> m_pads;
};
