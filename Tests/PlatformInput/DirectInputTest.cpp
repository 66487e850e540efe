// The DirectInput layer over fake game controllers: enumeration, the objects of a controller, the
// joystick state its input events give, and a controller that vanishes.

#include <gtest/gtest.h>

#include "Platform/Input/tqDirectInput8.h"
#include "PlatformInput/Support/tqFakeGamePad.h"

namespace
{
// Tests put fake pads into m_source and then read them through the ordinary DirectInput
// interfaces. m_source is a member, so it exists before SetUp creates the input object and is
// still there when TearDown releases the device and the input.
class DirectInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        void* object = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr),
                  DI_OK);
        m_input = static_cast<IDirectInput8A*>(object);
    }
    void TearDown() override
    {
        // Tests that open no device through m_device leave it null. The device goes before the
        // input object that created it.
        if (m_device != nullptr)
        {
            m_device->Release();
        }
        m_input->Release();
    }
    // The callback is a plain function pointer, so the lambda captures nothing and the vector
    // travels through the context argument.
    std::vector<DIDEVICEINSTANCEA> enumerate()
    {
        std::vector<DIDEVICEINSTANCEA> found;
        EXPECT_EQ(m_input->EnumDevices(
                      DI8DEVCLASS_GAMECTRL,
                      [](const DIDEVICEINSTANCEA* i, void* c)
                      {
                          // Copied, because the instance is only lent for the duration of the
                          // callback.
                          static_cast<std::vector<DIDEVICEINSTANCEA>*>(c)->push_back(*i);
                          return DIENUM_CONTINUE;
                      },
                      &found, DIEDFL_ATTACHEDONLY),
                  DI_OK);
        return found;
    }
    // The first controller, acquired, with every axis ranged -1000 to 1000.
    void openFirst()
    {
        // Enumerates anew because identifiers from an earlier enumeration are no longer accepted
        // by CreateDevice.
        const std::vector<DIDEVICEINSTANCEA> found = enumerate();
        ASSERT_FALSE(found.empty());
        ASSERT_EQ(m_input->CreateDevice(found[0].guidInstance, &m_device, nullptr), DI_OK);
        // Format and ranges come before Acquire, as DirectInput refuses to change them on an
        // acquired device.
        ASSERT_EQ(m_device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
        ASSERT_EQ(m_device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        // An object id has its type in the low byte and its instance number above it: axis 2 is 2
        // << 8 with DIDFT_ABSAXIS, 0x202. The four axes of the pad are covered; a throttle added
        // by a test is a fifth and keeps its default range.
        for (tqUint32 i = 0; i < 4; ++i)
        {
            DIPROPRANGE range = {
                {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIDFT_ABSAXIS | (i << 8), DIPH_BYID},
                -1000,
                1000};
            ASSERT_EQ(m_device->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
        }
        ASSERT_EQ(m_device->Acquire(), DI_OK);
    }
    DIJOYSTATE2 state()
    {
        DIJOYSTATE2 s;
        // Filled with a pattern, so a field the layer forgets to write shows up as junk and cannot
        // pass for a resting 0.
        std::memset(&s, 0x5A, sizeof(s));
        EXPECT_EQ(m_device->Poll(), DI_OK);
        EXPECT_EQ(m_device->GetDeviceState(sizeof(s), &s), DI_OK);
        return s;
    }

    tqFakeGamePadSource m_source;
    IDirectInput8A* m_input = nullptr;
    IDirectInputDevice8A* m_device = nullptr;
};

// The pads are added after the input object was created and are still found, so each enumeration
// has to look at the source again.
TEST_F(DirectInputTest, NoControllerEnumeratesNoneAndEveryOneAttachedIsFound)
{
    EXPECT_TRUE(enumerate().empty());
    m_source.addDualStick(12);
    m_source.addDualStick(10);
    m_source.addDualStick(4);
    const std::vector<DIDEVICEINSTANCEA> found = enumerate();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_FALSE(found[0].guidInstance == found[1].guidInstance);
    GUID unknown = found[2].guidInstance;
    // No pad has this identifier, so creation must fail and leave the pointer null.
    unknown.Data1 = 7;
    IDirectInputDevice8A* device = nullptr;
    EXPECT_LT(m_input->CreateDevice(unknown, &device, nullptr), 0);
    EXPECT_EQ(device, nullptr);
    GUID foreign = found[0].guidInstance;
    // One flipped bit in the last byte leaves the rest of the identifier intact, so a comparison
    // of Data1 alone would accept it.
    foreign.Data4[7] ^= 0x01;
    EXPECT_LT(m_input->CreateDevice(foreign, &device, nullptr), 0);
    EXPECT_EQ(device, nullptr);
    // An identifier of an earlier enumeration names no pad of a later one.
    const std::vector<DIDEVICEINSTANCEA> again = enumerate();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_LT(m_input->CreateDevice(found[0].guidInstance, &device, nullptr), 0);
    EXPECT_EQ(device, nullptr);
    // The current identifier works, which shows that the refusal above was due to the old one and
    // not to the pad.
    ASSERT_EQ(m_input->CreateDevice(again[0].guidInstance, &device, nullptr), DI_OK);
    ASSERT_NE(device, nullptr);
    // Released here because TearDown only knows m_device.
    device->Release();
}

TEST_F(DirectInputTest, ObjectsAreTheAxesTheHatAndTheButtons)
{
    // Gives 9 objects: the pad's 4 axes, the throttle as a slider, the hat and 3 buttons.
    m_source.addDualStick(3)->capabilities.setAxis(ABS_THROTTLE, 0, 255);
    openFirst();
    std::vector<DIDEVICEOBJECTINSTANCEA> objects;
    m_device->EnumObjects(
        [](const DIDEVICEOBJECTINSTANCEA* o, void* c)
        {
            static_cast<std::vector<DIDEVICEOBJECTINSTANCEA>*>(c)->push_back(*o);
            return DIENUM_CONTINUE;
        },
        &objects, DIDFT_ALL);
    // The order is part of what is checked: axes, then the hat, then the buttons.
    const GUID* expected[] = {&GUID_XAxis, &GUID_YAxis,  &GUID_ZAxis,  &GUID_RzAxis, &GUID_Slider,
                              &GUID_POV,   &GUID_Button, &GUID_Button, &GUID_Button};
    ASSERT_EQ(objects.size(), std::size(expected));
    for (size_t i = 0; i < objects.size(); ++i)
    {
        EXPECT_TRUE(objects[i].guidType == *expected[i]) << i;
    }
    EXPECT_NE(objects[0].dwType & DIDFT_AXIS, 0u);
    // Index 5 is the hat, which must not pass for an axis although two axis codes feed it.
    EXPECT_EQ(objects[5].dwType & DIDFT_AXIS, 0u);
    DIDEVCAPS caps = {};
    // DirectInput reads the size to tell which form of the structure it was given, so the caller
    // sets it first.
    caps.dwSize = sizeof(caps);
    ASSERT_EQ(m_device->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwFlags & DIDC_ATTACHED, DIDC_ATTACHED);
    EXPECT_EQ(caps.dwButtons, 3u);
    // The four stick axes and the throttle; the hat's two directions count as one POV instead.
    EXPECT_EQ(caps.dwAxes, 5u);
    EXPECT_EQ(caps.dwPOVs, 1u);
    // An empty range is refused.
    DIPROPRANGE empty = {{sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), objects[0].dwType, DIPH_BYID}, 5, 5};
    EXPECT_LT(m_device->SetProperty(DIPROP_RANGE, &empty.diph), 0);
}

TEST_F(DirectInputTest, EventsGiveTheJoystickState)
{
    auto pad = m_source.addDualStick(12);
    pad->capabilities.setAxis(ABS_THROTTLE, 0, 255);
    openFirst();
    DIJOYSTATE2 s = state();
    EXPECT_EQ(s.lX, 0);
    // All bits set means a centred hat. The second entry stands for a hat the pad does not have
    // and must read the same, not as 0, which would mean up.
    EXPECT_EQ(s.rgdwPOV[0], 0xFFFFFFFFu);
    EXPECT_EQ(s.rgdwPOV[1], 0xFFFFFFFFu);
    EXPECT_EQ(s.rglSlider[0], 32767); // at rest, the middle of the default range 0 to 65535
    EXPECT_EQ(s.lVX, 0);

    // One batch carries changes for axes, hat and buttons, and a single read has to apply them
    // all. The throttle's raw maximum of 255 lands on 65535, the top of the default range, while
    // X, Y and RZ use the range set in openFirst.
    pad->events = {{EV_ABS, ABS_X, 1000},     {EV_ABS, ABS_Y, -1000},
                   {EV_ABS, ABS_RZ, 500},     {EV_ABS, ABS_THROTTLE, 255},
                   {EV_ABS, ABS_HAT0X, 1},    {EV_ABS, ABS_HAT0Y, -1},
                   {EV_KEY, BTN_JOYSTICK, 1}, {EV_KEY, BTN_JOYSTICK + 11, 1},
                   {EV_KEY, 0x2FF, 1} /* not one of its buttons */};
    s = state();
    EXPECT_EQ(s.lX, 1000);
    EXPECT_EQ(s.lY, -1000);
    EXPECT_EQ(s.lRz, 500);
    EXPECT_EQ(s.rglSlider[0], 65535);
    EXPECT_EQ(s.rgdwPOV[0], 4500u); // up and right
    EXPECT_EQ(s.rgbButtons[0], 0x80);
    // BTN_JOYSTICK + 11 is the last of the 12 buttons, so index 12 below is past the end and stays
    // 0.
    EXPECT_EQ(s.rgbButtons[11], 0x80);
    EXPECT_EQ(s.rgbButtons[1], 0);
    EXPECT_EQ(s.rgbButtons[12], 0);

    // x grows to the right and y downwards; the angle is in hundredths of a degree, clockwise from
    // up. Right and down, 1 and 1, is 135 degrees and so 13500.
    const struct
    {
        tqInt32 x, y;
        tqUint32 angle;
    } hats[] = {{0, -1, 0},     {1, 0, 9000},   {1, 1, 13500},   {0, 1, 18000},
                {-1, 1, 22500}, {-1, 0, 27000}, {-1, -1, 31500}, {0, 0, 0xFFFFFFFFu}};
    for (const auto& h : hats)
    {
        // Both directions are sent each time because the hat keeps its last position. The key
        // event releases the button pressed above.
        pad->events = {{EV_ABS, ABS_HAT0X, h.x}, {EV_ABS, ABS_HAT0Y, h.y}, {EV_KEY, BTN_JOYSTICK, 0}};
        s = state();
        EXPECT_EQ(s.rgdwPOV[0], h.angle) << h.x << "," << h.y;
        EXPECT_EQ(s.rgbButtons[0], 0);
    }
}

TEST_F(DirectInputTest, AVanishedControllerReportsInputLost)
{
    auto pad = m_source.addDualStick(12);
    openFirst();
    // Unplugged after it was opened and acquired, as when a cable is pulled during play.
    pad->unplugged = true;
    EXPECT_EQ(m_device->Poll(), DIERR_INPUTLOST);
    // Acquiring again must fail the same way, so a caller that retries after a loss does not take
    // the pad for returned.
    EXPECT_EQ(m_device->Acquire(), DIERR_INPUTLOST);
    DIJOYSTATE2 s;
    EXPECT_EQ(m_device->GetDeviceState(sizeof(s), &s), DIERR_INPUTLOST);
    DIDEVCAPS caps = {};
    caps.dwSize = sizeof(caps);
    // The call itself still succeeds for a missing pad; only the attached flag tells of the loss.
    ASSERT_EQ(m_device->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwFlags & DIDC_ATTACHED, 0u);
    EXPECT_TRUE(enumerate().empty());
}

// Sets the device up by hand instead of with openFirst, so that each missing step can be tried in
// turn.
TEST_F(DirectInputTest, TheStateNeedsTheFormatAndAnAcquiredDevice)
{
    m_source.addDualStick(2);
    const std::vector<DIDEVICEINSTANCEA> found = enumerate();
    ASSERT_EQ(m_input->CreateDevice(found[0].guidInstance, &m_device, nullptr), DI_OK);
    DIJOYSTATE2 s;
    // Neither a format nor an acquisition yet.
    EXPECT_LT(m_device->GetDeviceState(sizeof(s), &s), 0);
    m_device->SetDataFormat(&c_dfDIJoystick2);
    // With the format set, the error names the one step still missing.
    EXPECT_EQ(m_device->GetDeviceState(sizeof(s), &s), DIERR_NOTACQUIRED);
    EXPECT_EQ(m_device->Poll(), DIERR_NOTACQUIRED);
    m_device->Acquire();
    // The size has to match the format exactly; the same call with the full size succeeds next, so
    // the size alone was the reason.
    EXPECT_LT(m_device->GetDeviceState(sizeof(s) - 4, &s), 0);
    EXPECT_EQ(m_device->GetDeviceState(sizeof(s), &s), DI_OK);
}
} // namespace
