// The evdev translation of a pad as a pure function: capabilities choose the objects and button
// numbers, input events change the state record. Values worked out by hand from the kernel's codes.
// Then a device reading kernel records from a FIFO that stands in for the event device.

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/Input/tqEvdevPad.h"

namespace
{
// A pad of the common kind: two sticks, analogue triggers on Z and Z rotation, a hat, eleven buttons.
tqEvdevCapabilities gamepad()
{
    tqEvdevCapabilities capabilities;
    for (tqUint32 axis : {ABS_X, ABS_Y, ABS_RX, ABS_RY})
    {
        capabilities.setAxis(axis, -32768, 32767);
    }
    capabilities.setAxis(ABS_Z, 0, 255);
    capabilities.setAxis(ABS_RZ, 0, 255);
    capabilities.setAxis(ABS_HAT0X, -1, 1);
    capabilities.setAxis(ABS_HAT0Y, -1, 1);
    for (tqUint32 key : {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_SELECT, BTN_START,
                         BTN_MODE, BTN_THUMBL, BTN_THUMBR})
    {
        capabilities.setKey(key);
    }
    return capabilities;
}

TEST(EvdevPad, CapabilitiesBecomeObjectsAndButtonNumbers)
{
    const tqEvdevPadTranslator pad(gamepad());
    // X, Y, Z, X/Y/Z rotation and the first hat.
    EXPECT_EQ(pad.getCapabilities().m_objects, 0x13Fu);
    EXPECT_EQ(pad.getCapabilities().m_numButtons, 11u);

    // Two sticks, a hat and twelve joystick buttons: what the dual-stick layout looks for.
    tqEvdevCapabilities stick;
    for (tqUint32 axis : {ABS_X, ABS_Y, ABS_Z, ABS_RZ, ABS_HAT0X, ABS_HAT0Y})
    {
        stick.setAxis(axis, -127, 127);
    }
    for (tqUint32 key = BTN_TRIGGER; key <= BTN_BASE6; ++key)
    {
        stick.setKey(key);
    }
    EXPECT_EQ(tqEvdevPadTranslator(stick).getCapabilities().m_objects, 0x127u);
    EXPECT_EQ(tqEvdevPadTranslator(stick).getCapabilities().m_numButtons, 12u);

    // Three slider axes: the first and "more"; a second and a fourth hat.
    tqEvdevCapabilities sliders;
    sliders.setAxis(ABS_THROTTLE, 0, 100);
    sliders.setAxis(ABS_RUDDER, 0, 100);
    sliders.setAxis(ABS_WHEEL, 0, 100);
    sliders.setAxis(ABS_HAT1Y, -1, 1);
    sliders.setAxis(ABS_HAT3X, -1, 1);
    sliders.setKey(BTN_TRIGGER_HAPPY1);
    EXPECT_EQ(tqEvdevPadTranslator(sliders).getCapabilities().m_objects, 0x40u | 0x80u | 0x200u | 0x800u);
    EXPECT_EQ(tqEvdevPadTranslator(sliders).getCapabilities().m_numButtons, 1u);
}

TEST(EvdevPad, OnlyDevicesWithJoystickOrGamepadButtonsArePads)
{
    tqEvdevCapabilities keyboard;
    keyboard.setKey(KEY_A);
    keyboard.setKey(KEY_ESC);
    EXPECT_FALSE(tqEvdevPadTranslator::isPad(keyboard));
    tqEvdevCapabilities mouse;
    mouse.setKey(BTN_LEFT);
    mouse.setAxis(ABS_X, 0, 100);
    EXPECT_FALSE(tqEvdevPadTranslator::isPad(mouse));
    EXPECT_TRUE(tqEvdevPadTranslator::isPad(gamepad()));
}

TEST(EvdevPad, AxesScaleToTheirRange)
{
    struct Row
    {
        tqInt32 m_value, m_minimum, m_maximum, m_scaled;
    };
    const Row rows[] = {
        {-32768, -32768, 32767, -1000},
        {32767, -32768, 32767, 1000},
        {0, -32768, 32767, 0},
        {0, 0, 255, -1000},
        {255, 0, 255, 1000},
        {128, 0, 255, 4}, // 128 * 2000 / 255 = 1003.9
        {300, 0, 255, 1000},
        {-5, 0, 255, -1000},
        {7, 3, 3, 0},
        {1, -1, 1, 1000},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(tqEvdevPadTranslator::scaleAxis(row.m_value, {row.m_minimum, row.m_maximum}), row.m_scaled)
            << row.m_value << " in " << row.m_minimum << ".." << row.m_maximum;
    }
}

TEST(EvdevPad, HatDirectionPairsBecomeHundredthsOfADegree)
{
    struct Row
    {
        tqInt32 m_x, m_y;
        tqUint32 m_value;
    };
    const Row rows[] = {{0, -1, 0},     {1, -1, 4500},   {1, 0, 9000},
                        {1, 1, 13500},  {0, 1, 18000},   {-1, 1, 22500},
                        {-1, 0, 27000}, {-1, -1, 31500}, {0, 0, TQ_PAD_HAT_CENTRED},
                        {5, -3, 4500}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(tqEvdevPadTranslator::hatValue(row.m_x, row.m_y), row.m_value) << row.m_x << "," << row.m_y;
    }
}

TEST(EvdevPad, EventsChangeTheStateRecord)
{
    tqEvdevPadTranslator pad(gamepad());
    tqPadState state = tqPadRestState();
    struct Step
    {
        tqUint16 m_type, m_code;
        tqInt32 m_value;
    };
    const Step steps[] = {{EV_ABS, ABS_X, 32767}, {EV_ABS, ABS_Y, -32768}, {EV_ABS, ABS_RZ, 255},
                          {EV_KEY, BTN_NORTH, 1}, {EV_KEY, BTN_THUMBR, 2}, {EV_KEY, BTN_SOUTH, 1},
                          {EV_KEY, BTN_SOUTH, 0}, {EV_ABS, ABS_HAT0X, 1},  {EV_ABS, ABS_HAT0Y, -1},
                          {EV_SYN, SYN_REPORT, 0}};
    for (const Step& step : steps)
    {
        pad.apply(step.m_type, step.m_code, step.m_value, state);
    }
    EXPECT_EQ(state.m_x, 1000);
    EXPECT_EQ(state.m_y, -1000);
    EXPECT_EQ(state.m_rz, 1000);
    EXPECT_EQ(state.m_z, 0);
    // BTN_NORTH is the third button, BTN_THUMBR the eleventh; autorepeat holds it.
    EXPECT_EQ(state.m_buttons[0], 0);
    EXPECT_EQ(state.m_buttons[2], 0x80);
    EXPECT_EQ(state.m_buttons[10], 0x80);
    EXPECT_EQ(state.m_hats[0], 4500u);
    pad.apply(EV_ABS, ABS_HAT0X, 0, state);
    EXPECT_EQ(state.m_hats[0], 0u);
    pad.apply(EV_ABS, ABS_HAT0Y, 0, state);
    EXPECT_EQ(state.m_hats[0], TQ_PAD_HAT_CENTRED);

    // Codes the pad does not have change nothing.
    const tqPadState before = state;
    pad.apply(EV_KEY, KEY_A, 1, state);
    pad.apply(EV_KEY, BTN_TRIGGER, 1, state);
    pad.apply(EV_ABS, ABS_THROTTLE, 40, state);
    pad.apply(EV_ABS, ABS_CNT + 5, 40, state);
    pad.apply(EV_KEY, KEY_CNT + 5, 1, state);
    pad.apply(EV_REL, REL_X, 3, state);
    EXPECT_EQ(std::memcmp(&before, &state, sizeof(state)), 0);
}

TEST(EvdevPad, TheFirstTwoSlidersFillTheSliderValues)
{
    tqEvdevCapabilities capabilities;
    capabilities.setAxis(ABS_THROTTLE, 0, 100);
    capabilities.setAxis(ABS_RUDDER, -50, 50);
    capabilities.setAxis(ABS_GAS, 0, 100);
    capabilities.setKey(BTN_TRIGGER);
    tqEvdevPadTranslator pad(capabilities);
    tqPadState state = tqPadRestState();
    pad.apply(EV_ABS, ABS_THROTTLE, 75, state);
    pad.apply(EV_ABS, ABS_RUDDER, -50, state);
    pad.apply(EV_ABS, ABS_GAS, 100, state);
    EXPECT_EQ(state.m_sliders[0], 500);
    EXPECT_EQ(state.m_sliders[1], -1000);
    EXPECT_EQ(state.m_x, 0);
}

TEST(EvdevPad, TheEvdevSourceFindsOnlyReadablePads)
{
    // Whatever this machine has: every device it offers reads as a pad with buttons.
    std::unique_ptr<tqPadSource> source = tqPadCreateEvdevSource();
    for (const std::unique_ptr<tqPadDevice>& device : source->enumerate())
    {
        EXPECT_GT(device->getCapabilities().m_numButtons, 0u);
    }
}
} // namespace

namespace
{
// A FIFO stands in for the event device: the kernel's records written to it are what a read gets.
class EvdevFifo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/evdevpadXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_path = m_folder + "/event0";
        ASSERT_EQ(mkfifo(m_path.c_str(), 0600), 0);
    }
    void TearDown() override
    {
        if (m_writer >= 0)
        {
            close(m_writer);
        }
        std::filesystem::remove_all(m_folder);
    }
    void write(const std::vector<input_event>& events)
    {
        const ssize_t size = ssize_t(events.size() * sizeof(input_event));
        ASSERT_EQ(::write(m_writer, events.data(), size_t(size)), size);
    }
    static input_event event(tqUint16 type, tqUint16 code, tqInt32 value)
    {
        input_event e = {};
        e.type = type;
        e.code = code;
        e.value = value;
        return e;
    }

    std::string m_folder;
    std::string m_path;
    int m_writer = -1;
};

TEST_F(EvdevFifo, APollReadsEverythingWrittenSinceTheLastOne)
{
    std::unique_ptr<tqPadDevice> device = tqPadMakeEvdevDevice(m_path.c_str(), gamepad());
    tqPadState state = tqPadRestState();
    EXPECT_EQ(device->poll(state), TQ_PAD_POLL_LOST);
    ASSERT_TRUE(device->acquire());
    m_writer = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(m_writer, 0);
    EXPECT_EQ(device->poll(state), TQ_PAD_POLL_OK);
    EXPECT_EQ(state.m_x, 0);

    // More records than one read takes: the last value of each axis counts.
    std::vector<input_event> events;
    for (tqInt32 i = 0; i < 150; ++i)
    {
        events.push_back(event(EV_ABS, ABS_X, i * 100));
        events.push_back(event(EV_SYN, SYN_REPORT, 0));
    }
    events.push_back(event(EV_KEY, BTN_EAST, 1));
    write(events);
    EXPECT_EQ(device->poll(state), TQ_PAD_POLL_OK);
    // (14900 + 32768) * 2000 / 65535 = 1454.7, rounded 1455, less 1000.
    EXPECT_EQ(state.m_x, 455);
    EXPECT_EQ(state.m_buttons[1], 0x80);

    // Nothing new: the state stays.
    tqPadState again = tqPadRestState();
    EXPECT_EQ(device->poll(again), TQ_PAD_POLL_OK);
    EXPECT_EQ(std::memcmp(&again, &state, sizeof(state)), 0);
    device->unacquire();
    EXPECT_EQ(device->poll(state), TQ_PAD_POLL_LOST);
}

TEST_F(EvdevFifo, ADeviceThatCannotBeOpenedIsNotAcquired)
{
    std::unique_ptr<tqPadDevice> device = tqPadMakeEvdevDevice((m_folder + "/missing").c_str(), gamepad());
    EXPECT_FALSE(device->acquire());
    tqPadState state = tqPadRestState();
    EXPECT_EQ(device->poll(state), TQ_PAD_POLL_LOST);
}
} // namespace
