// The Direct3D 9 window's game pads over the DirectInput layer and fake controllers: opening, the two
// layouts' mapping into the window's pad input, the timer, lost controllers and the shared interface.

#include <cmath>

#include "Dx9/Support/tqgDX9TestUtil.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"
#include "Graphics/Dx9/Pad/tqgPadDX9.h"
#include "PlatformInput/Support/tqFakeGamePad.h"
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

namespace
{
// A controller of the layer with failures on demand.
class ScriptedDevice : public IDirectInputDevice8A
{
public:
    // Takes over the caller's reference to the inner device: nothing is added here, and Release()
    // gives it back when the wrapper's own count reaches zero.
    explicit ScriptedDevice(IDirectInputDevice8A* inner) : m_inner(inner) {}
    tqUint32 AddRef() override { return ++m_references; }
    tqUint32 Release() override
    {
        // Returning 0 straight after the delete matters, because m_references no longer exists by
        // then.
        if (--m_references == 0)
        {
            m_inner->Release();
            delete this;
            return 0;
        }
        return m_references;
    }
    HRESULT GetCapabilities(DIDEVCAPS* caps) override { return m_inner->GetCapabilities(caps); }
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA callback, void* context, tqUint32 flags) override
    {
        return m_inner->EnumObjects(callback, context, flags);
    }
    HRESULT SetProperty(tqUlong property, const DIPROPHEADER* header) override
    {
        // Counted before the failure switch is read, so a test sees how many calls were tried even
        // when they fail.
        ++s_setProperties;
        return s_failSetProperty ? DIERR_INVALIDPARAM : m_inner->SetProperty(property, header);
    }
    HRESULT Acquire() override
    {
        ++s_acquires;
        // Each simulated loss uses up one count and never reaches the inner device. With
        // s_lostAcquires at 1, the next Acquire() fails and the one after it goes through.
        if (s_lostAcquires > 0)
        {
            --s_lostAcquires;
            return DIERR_INPUTLOST;
        }
        return m_inner->Acquire();
    }
    HRESULT Unacquire() override { return m_inner->Unacquire(); }
    HRESULT GetDeviceState(tqUint32 size, void* data) override { return m_inner->GetDeviceState(size, data); }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override { return m_inner->SetDataFormat(format); }
    HRESULT SetCooperativeLevel(void* window, tqUint32 flags) override
    {
        return m_inner->SetCooperativeLevel(window, flags);
    }
    HRESULT Poll() override
    {
        // The same countdown as in Acquire(), but with its own counter, so a test can fail one
        // poll and choose separately how many acquires fail after it.
        if (s_failedPolls > 0)
        {
            --s_failedPolls;
            return DIERR_INPUTLOST;
        }
        return m_inner->Poll();
    }

    // The switches and counters are static because the wrappers are made deep inside open(), where
    // a test has no handle on them. All devices share them, so SetUp() must reset them for each
    // test.
    static tqBool s_failSetProperty;
    static tqInt32 s_lostAcquires;
    static tqInt32 s_failedPolls;
    static tqInt32 s_acquires;
    static tqInt32 s_setProperties;

private:
    IDirectInputDevice8A* m_inner;
    tqUint32 m_references = 1;
};
tqBool ScriptedDevice::s_failSetProperty = false;
tqInt32 ScriptedDevice::s_lostAcquires = 0;
tqInt32 ScriptedDevice::s_failedPolls = 0;
tqInt32 ScriptedDevice::s_acquires = 0;
tqInt32 ScriptedDevice::s_setProperties = 0;

// Wraps the DirectInput interface so that devices created through it come back as ScriptedDevice.
// Enumeration passes through untouched, so the pad code sees the fake source's controllers as they
// are.
class ScriptedInput : public IDirectInput8A
{
public:
    explicit ScriptedInput(IDirectInput8A* inner) : m_inner(inner) {}
    tqUint32 AddRef() override { return ++m_references; }
    tqUint32 Release() override
    {
        if (--m_references == 0)
        {
            m_inner->Release();
            delete this;
            return 0;
        }
        return m_references;
    }
    HRESULT EnumDevices(tqUint32 deviceClass, LPDIENUMDEVICESCALLBACKA callback, void* context,
                        tqUint32 flags) override
    {
        return m_inner->EnumDevices(deviceClass, callback, context, flags);
    }
    HRESULT CreateDevice(const GUID& instance, IDirectInputDevice8A** device, void* outer) override
    {
        const HRESULT result = m_inner->CreateDevice(instance, device, outer);
        // Only a successful call has delivered a device to wrap. The wrapper replaces it in the
        // caller's pointer and inherits its single reference.
        if (result == DI_OK)
        {
            *device = new ScriptedDevice(*device);
        }
        return result;
    }

private:
    IDirectInput8A* m_inner;
    tqUint32 m_references = 1;
};

// Has the parameters of DirectInput8Create, so that SetUp() can put it in the function pointer the
// pad code creates its interface through. The layer's function does the real work and only a
// successful result is wrapped.
HRESULT createScripted(void* instance, tqUint32 version, const void* id, void** out, void* outer)
{
    const HRESULT result = DirectInput8Create(instance, version, id, out, outer);
    if (result == DI_OK)
    {
        *out = static_cast<IDirectInput8A*>(new ScriptedInput(static_cast<IDirectInput8A*>(*out)));
    }
    return result;
}

// Writes timer requests down as text instead of running a timer: startTimer(0, 33) becomes "start
// 0,33". No tick ever comes from it, so the tests call onTimer() themselves through update().
struct Timer : tqgPadTimerDX9
{
    void startTimer(tqUint32 id, tqUint32 ms) override
    {
        calls.push_back("start " + std::to_string(id) + "," + std::to_string(ms));
    }
    void killTimer(tqUint32 id) override { calls.push_back("kill " + std::to_string(id)); }
    std::vector<std::string> calls;
};

// Fixture with a fake controller source, a recording window and one pad set. Controllers must be
// added to m_source before open(), which enumerates them. After that a test queues events on a
// pad, calls update() and compares the reports the window callbacks collected.
class PadTest : public tqgDX9RecordingTest
{
protected:
    void SetUp() override
    {
        tqgDX9RecordingTest::SetUp();
        ASSERT_TRUE(tqgDX9Init());
        // Set after tqgDX9Init(), so nothing the initialization stores in this pointer can replace
        // the scripted creator.
        tqgDX9DirectInput8Create = createScripted;
        ScriptedDevice::s_failSetProperty = false;
        ScriptedDevice::s_lostAcquires = ScriptedDevice::s_failedPolls = ScriptedDevice::s_acquires = 0;
        ScriptedDevice::s_setProperties = 0;
        m_window = new tqgRecordingWindow();
        // The lambda captures nothing and reaches the fixture through the user data pointer set
        // below. It keeps pad, stick, x and y and drops the two remaining floats.
        m_window->m_padStickCallback.m_function =
            [](tqgWindow*, tqUint16 pad, tqUint16 stick, float x, float y, float, float, void* self)
        {
            static_cast<PadTest*>(self)->m_sticks.push_back({float(pad), float(stick), x, y});
            return true;
        };
        m_window->m_padStickCallback.m_userData = this;
        // The down flag is stored as 1 or 0, so that a whole report compares as one row of
        // integers.
        m_window->m_padButtonCallback.m_function =
            [](tqgWindow*, tqUint16 pad, tqUint32 mask, tqBool down, void* self)
        {
            static_cast<PadTest*>(self)->m_buttons.push_back({pad, mask, tqUint32(down)});
            return true;
        };
        m_window->m_padButtonCallback.m_userData = this;
    }
    void TearDown() override
    {
        // The pads go before the window they report to. Some tests have already closed the set, so
        // close() must tolerate a second call. The null check then proves that no test left a hold
        // on the shared interface.
        m_set.close();
        EXPECT_EQ(tqgPadGetDirectInputDX9(), nullptr);
        m_window->removeReference();
        tqgDX9RecordingTest::TearDown();
    }
    // One controller with axes of -1000 to 1000, so that device values read as they are.
    std::shared_ptr<tqFakeGamePadState> onePad(tqInt32 buttons)
    {
        auto pad = m_source.addDualStick(buttons, -1000, 1000);
        m_set.open(nullptr, m_timer);
        return pad;
    }
    // Plays one timer tick and ends the frame. The records are cleared first, so they hold this
    // tick's reports only. Copying the buttons afterwards matters because changes are found
    // against the previous ones: without it a held button would be reported again.
    void update()
    {
        m_sticks.clear();
        m_buttons.clear();
        m_set.onTimer(*m_window, m_timer);
        // The frame ends: the buttons as they stand become the previous ones.
        for (auto& p : m_window->m_pads)
        {
            p.m_previousButtons = p.m_buttons;
        }
    }
    static tqFakePadEvent axis(tqUint16 code, tqInt32 value) { return {EV_ABS, code, value}; }
    static tqFakePadEvent key(tqInt32 button, tqInt32 down)
    {
        // Buttons count from zero here, so key(11, 1) presses the twelfth button.
        return {EV_KEY, tqUint16(BTN_JOYSTICK + button), down};
    }
    // The vertical hat axis has the code right after the horizontal one: hat(0, v) moves sideways
    // and hat(1, v) up or down, with -1 as up.
    static tqFakePadEvent hat(tqUint16 y, tqInt32 value) { return axis(tqUint16(ABS_HAT0X + y), value); }

    tqgTestMemory m_testMemory; // the window comes from the thread memory
    tqFakeGamePadSource m_source;
    tqgRecordingWindow* m_window = nullptr;
    tqgPadSetDX9 m_set;
    Timer m_timer;
    std::vector<std::vector<float>> m_sticks;     // pad, stick, x, y
    std::vector<std::vector<tqUint32>> m_buttons; // pad, mask, down
};

TEST_F(PadTest, ThreeControllersOpenTwoAndTheTimerStarts)
{
    for (int i = 0; i < 3; ++i)
    {
        m_source.addDualStick(12);
    }
    // Two pads are the limit: the third controller is passed over without an error, and a single
    // timer serves both pads.
    m_set.open(nullptr, m_timer);
    EXPECT_EQ(m_set.m_count, 2);
    ASSERT_NE(m_set.m_pads[0], nullptr);
    ASSERT_NE(m_set.m_pads[1], nullptr);
    EXPECT_EQ(m_set.m_pads[0]->m_objectFlags, 0x127u);
    EXPECT_EQ(m_set.m_pads[0]->m_buttonCount, 12u);
    // DirectInput reports a centred hat as all ones. Zero would mean straight up, so a zeroed
    // state would read as a pressed direction before the first poll.
    EXPECT_EQ(m_set.m_pads[0]->m_state.rgdwPOV[0], 0xFFFFFFFFu);
    EXPECT_EQ(m_timer.calls, (std::vector<std::string>{"start 0,33"}));
}

TEST_F(PadTest, WithNoControllerThereIsNoPadAndNoTimer)
{
    m_set.open(nullptr, m_timer);
    EXPECT_EQ(m_set.m_count, 0);
    EXPECT_EQ(m_set.m_pads[0], nullptr);
    EXPECT_TRUE(m_timer.calls.empty());
}

TEST_F(PadTest, AFailingSetPropertyStopsTheObjectEnumeration)
{
    ScriptedDevice::s_failSetProperty = true;
    onePad(12);
    ASSERT_NE(m_set.m_pads[0], nullptr);
    // A count of one shows that the enumeration ended at the first failure. The controller still
    // opens, but with no object flags and therefore without the dual stick layout.
    EXPECT_EQ(ScriptedDevice::s_setProperties, 1);
    EXPECT_EQ(m_set.m_pads[0]->m_objectFlags, 0u);
    EXPECT_FALSE(m_set.m_pads[0]->isDualStick());
}

// Both controllers come from the same helper and differ only in their button count, so the count
// must be what decides the layout.
TEST_F(PadTest, TwelveButtonsGiveTheDualStickLayoutTenTheGeneric)
{
    m_source.addDualStick(12);
    m_source.addDualStick(10);
    m_set.open(nullptr, m_timer);
    EXPECT_TRUE(m_set.m_pads[0]->isDualStick());
    EXPECT_FALSE(m_set.m_pads[1]->isDualStick());
}

TEST_F(PadTest, TheDualStickDeadZoneAndButtons)
{
    auto pad = onePad(12);
    // The dead zone edge is 0.2 and belongs to the live range: 200 of 1000 is reported as 0.2,
    // while -199 falls inside and gives 0. Values beyond the edge are not rescaled.
    const struct
    {
        tqInt32 value;
        float reported;
    } rows[] = {{150, 0.0f}, {200, 0.2f}, {-199, 0.0f}, {-1000, -1.0f}};
    for (const auto& row : rows)
    {
        pad->events = {axis(ABS_X, row.value), axis(ABS_Y, row.value), axis(ABS_Z, row.value),
                       axis(ABS_RZ, row.value)};
        update();
        // Both sticks are reported on every tick, stick 1 first, even when they rest at zero. The
        // y value has its sign flipped; for the zero rows that is -0.0, which compares equal to
        // 0.0.
        ASSERT_EQ(m_sticks.size(), 2u) << row.value;
        EXPECT_EQ(m_sticks[0], (std::vector<float>{0, 1, row.reported, -row.reported})) << row.value;
        EXPECT_EQ(m_sticks[1], (std::vector<float>{0, 0, row.reported, -row.reported})) << row.value;
    }
    // The masks do not follow the device order: button 0 gives 0x0002, button 4 gives 0x1000 and
    // button 11 gives 0x8000.
    pad->events = {key(0, 1), key(4, 1), key(11, 1)};
    update();
    EXPECT_EQ(m_buttons,
              (std::vector<std::vector<tqUint32>>{{0, 0x0002, 1}, {0, 0x1000, 1}, {0, 0x8000, 1}}));
    update(); // nothing changed
    EXPECT_TRUE(m_buttons.empty());
}

TEST_F(PadTest, TheHatPressesTheDirectionsAgainstThePreviousButtons)
{
    auto pad = onePad(12);
    typedef std::vector<std::vector<tqUint32>> B;
    // Each row starts from the directions the row before left pressed. Going from up-right to
    // down-right releases up (0x10) and presses down (0x20), while right (0x80) stays held and is
    // not reported. Within a tick the order is up, right, down, left.
    const struct
    {
        tqInt32 x, y;
        B changes;
    } rows[] = {{1, -1, B{{0, 0x10, 1}, {0, 0x80, 1}}}, // 4500: up and right
                {1, 1, B{{0, 0x10, 0}, {0, 0x20, 1}}},  // 13500: right and down
                {0, 0, B{{0, 0x80, 0}, {0, 0x20, 0}}},  // centred
                {-1, 0, B{{0, 0x40, 1}}}};              // 27000: left
    for (const auto& row : rows)
    {
        pad->events = {hat(0, row.x), hat(1, row.y)};
        update();
        EXPECT_EQ(m_buttons, row.changes) << row.x << "," << row.y;
    }
}

TEST_F(PadTest, TheGenericLayoutHatIsAStickAndTheLastButtonsHaveNoMask)
{
    auto pad = onePad(16);
    m_set.m_pads[0]->m_buttonCount = 10; // the generic layout for this controller
    pad->events = {hat(0, 1), hat(1, 0), key(14, 1), key(15, 1), key(4, 1), axis(ABS_X, 3)};
    update();
    ASSERT_EQ(m_sticks.size(), 1u); // a stick moved by 0.003 is not reported
    EXPECT_EQ(m_sticks[0][1], 1.0f);
    EXPECT_FLOAT_EQ(m_sticks[0][2], 1.0f);
    EXPECT_NEAR(m_sticks[0][3], 0.0f, 1e-6f);
    // Reports come in button order, not in the order of the events. Button 4 gives 0x0200; buttons
    // 14 and 15 are still reported as presses, but with mask 0.
    EXPECT_EQ(m_buttons, (std::vector<std::vector<tqUint32>>{{0, 0x0200, 1}, {0, 0, 1}, {0, 0, 1}}));
    // There is no 0.2 dead zone in this layout and y keeps its sign: 500 gives 0.5 and -4 gives
    // -0.004. Centring the hat sends stick 1 back to 0, 0, after stick 0.
    pad->events = {hat(0, 0), axis(ABS_X, 500), axis(ABS_Y, -4)};
    update();
    EXPECT_EQ(m_sticks, (std::vector<std::vector<float>>{{0, 0, 0.5f, -0.004f}, {0, 1, 0, 0}}));
}

TEST_F(PadTest, AFailedPollReacquiresWithoutResendingAndALostPadStopsTheTimer)
{
    auto pad = onePad(12);
    pad->events = {key(0, 1)};
    update();
    EXPECT_EQ(m_buttons.size(), 1u);
    // Lost for one poll, back at the second try: true, and the press is not sent again.
    ScriptedDevice::s_failedPolls = 1;
    ScriptedDevice::s_lostAcquires = 1;
    ScriptedDevice::s_acquires = 0;
    update();
    EXPECT_TRUE(m_buttons.empty());
    // The first acquire uses up the simulated loss and the second succeeds.
    EXPECT_EQ(ScriptedDevice::s_acquires, 2);
    EXPECT_TRUE(std::find(m_timer.calls.begin(), m_timer.calls.end(), "kill 0") == m_timer.calls.end());
    // Gone for good: a bounded number of tries, the poll false and the timer killed.
    ScriptedDevice::s_failedPolls = 1000;
    ScriptedDevice::s_lostAcquires = 1000;
    ScriptedDevice::s_acquires = 0;
    update();
    // The limit keeps a tick from looping forever on a controller that never comes back.
    EXPECT_EQ(ScriptedDevice::s_acquires, tqgPadDX9::MAX_REACQUIRES);
    EXPECT_EQ(m_timer.calls.back(), "kill 0");
    // A controller unplugged from the layer itself.
    ScriptedDevice::s_failedPolls = ScriptedDevice::s_lostAcquires = 0;
    // The scripted failures are off again, so this time the failure has to come from the fake
    // layer beneath the wrapper.
    pad->unplugged = true;
    EXPECT_FALSE(tqgPadPollDX9(*m_set.m_pads[0]));
}

TEST_F(PadTest, TheSharedInterfaceGoesWithTheLastWindow)
{
    m_source.addDualStick(12);
    tqgPadSetDX9 other;
    Timer otherTimer;
    m_set.open(nullptr, m_timer);
    other.open(nullptr, otherTimer);
    IDirectInput8A* shared = tqgPadGetDirectInputDX9();
    ASSERT_NE(shared, nullptr);
    // Closing one set must drop only its own hold: the pointer stays the same and the other set's
    // pad can still be polled.
    m_set.close();
    EXPECT_EQ(tqgPadGetDirectInputDX9(), shared);
    EXPECT_TRUE(tqgPadPollDX9(*other.m_pads[0]));
    other.close();
    EXPECT_EQ(tqgPadGetDirectInputDX9(), nullptr);
}

TEST_F(PadTest, WithoutDirectInputNoPadOpens)
{
    // A null pointer stands for a system without DirectInput. The set then holds no interface, so
    // the close() in TearDown() has nothing to give back. SetUp() installs the creator again for
    // the next test.
    tqgDX9DirectInput8Create = nullptr;
    m_source.addDualStick(12);
    m_set.open(nullptr, m_timer);
    EXPECT_EQ(m_set.m_pads[0], nullptr);
    EXPECT_FALSE(m_set.m_holdsInterface);
    EXPECT_TRUE(m_timer.calls.empty());
}
} // namespace
