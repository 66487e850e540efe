// The game pads of an OpenGL window with fake devices: which layout a pad gets, what its sticks, hat
// and buttons send, the third pad, the timer that stops without a pollable pad, a lost pad, and the
// shared pad source that lives as long as the last window holding it. No X server is needed.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Graphics/Ogl/Window/tqgPadOGL.h"
#include "Graphics/Ogl/Window/tqgWindowClockPC.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"
#include "OglWindow/Support/tqgFakePads.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"

namespace
{
// Each test scripts its pads through the control blocks that the fake source hands out, opens a
// window on that source, moves it on one timer step at a time and compares the recorded callback
// text exactly. Pads have to be added before the window is opened, because a window takes its
// devices when it starts its pads. The control block stays shared with the device afterwards, so a
// test can still change sticks, buttons and poll results. The source is installed globally, so all
// windows of one test share it.
constexpr tqUint32 DUAL_STICK = 0x127;

// Three fixed decimals let stick values be compared as text; a tiny negative value still shows its
// sign, as "-0.000".
std::string format(const char* pattern, double a, double b)
{
    char text[64];
    std::snprintf(text, sizeof(text), pattern, a, b);
    return text;
}

// Appends to the string behind data, so several calls in one step keep their order. The last two
// floats are not recorded.
tqBool onStick(tqgWindow*, tqUint16 pad, tqUint16 stick, float x, float y, float, float, void* data)
{
    *static_cast<std::string*>(data) +=
        "pad " + std::to_string(pad) + " stick " + std::to_string(stick) + format(" %.3f %.3f;", x, y);
    return false;
}

tqBool onButtons(tqgWindow*, tqUint16 pad, tqUint32 mask, tqBool down, void* data)
{
    char text[64];
    std::snprintf(text, sizeof(text), "pad %u 0x%x %s;", pad, mask, down ? "down" : "up");
    *static_cast<std::string*>(data) += text;
    return false;
}

class Pads : public ::testing::Test
{
protected:
    void SetUp() override { tqgPadSetSourceOGL(&m_source); }
    // The windows go first, while the source they use still exists; the global pointer is cleared
    // before m_source is destroyed. A test that releases a window itself must take it out of
    // m_windows, or it would be released twice here.
    void TearDown() override
    {
        for (tqgWindowPC* window : m_windows)
        {
            window->removeReference();
        }
        tqgPadSetSourceOGL(nullptr);
    }

    // A window that has looked for the source's pads, with its pad calls recorded.
    tqgWindowPC* openWindow()
    {
        tqgWindowPC* window = static_cast<tqgWindowPC*>(tqgWindowPC::create());
        m_windows.push_back(window);
        // Both callbacks write into the same string, so the order between stick and button calls
        // is checked too.
        window->m_padStickCallback = {onStick, &m_sent};
        window->m_padButtonCallback = {onButtons, &m_sent};
        window->startPads();
        return window;
    }
    // One timer step as the pump runs it; what it sent.
    std::string tick(tqgWindowPC* window)
    {
        // Emptied first, so the returned text covers this step alone.
        m_sent.clear();
        window->storePreviousInputState();
        m_polled = window->updateGamePads();
        return m_sent;
    }

    // Declared first and therefore destroyed last, after the other members.
    tqgTestMemory m_memory;
    tqgFakePadSource m_source;
    std::vector<tqgWindowPC*> m_windows;
    std::string m_sent;
    tqBool m_polled = false;
};

// Twelve buttons give the dual-stick layout for object masks 0x127 and 0, while the extra bit 0x40
// or a count of only 10 gives the generic one. Axis units are thousandths: x 500 is sent as 0.500,
// and y -300 as 0.300 or -0.300 depending on the layout.
TEST_F(Pads, TheObjectsAndButtonCountChooseTheLayout)
{
    struct Row
    {
        tqUint32 m_objects;
        tqUint32 m_buttons;
        const char* m_sent;
    };
    // Left stick at (0.5, 0.3 up): the dual-stick layout sends it as stick 1 with up positive, the
    // generic one as stick 0 with down positive.
    const Row rows[] = {
        {DUAL_STICK, 12, "pad 0 stick 1 0.500 0.300;pad 0 stick 0 0.000 0.000;"},
        {0, 12, "pad 0 stick 1 0.500 0.300;pad 0 stick 0 0.000 0.000;"},
        {DUAL_STICK | 0x40, 12, "pad 0 stick 0 0.500 -0.300;"},
        {DUAL_STICK, 10, "pad 0 stick 0 0.500 -0.300;"},
    };
    for (const Row& row : rows)
    {
        // Without this the new window would also find the earlier rows' pads, and this row's pad
        // would not be pad 0. Windows of earlier rows stay open until TearDown, and their devices
        // keep their own control blocks alive.
        m_source.m_pads.clear();
        std::shared_ptr<tqgFakePadControl> pad = m_source.add(row.m_objects, row.m_buttons);
        tqgWindowPC* window = openWindow();
        ASSERT_TRUE(window->hasGamePad());
        EXPECT_TRUE(window->m_padTimerRunning);
        pad->m_state.m_x = 500;
        pad->m_state.m_y = -300;
        EXPECT_EQ(tick(window), row.m_sent) << row.m_objects << " " << row.m_buttons;
        EXPECT_TRUE(m_polled);
    }
}

// Values from -199 to 199 count as zero; 200 is passed on unscaled as 0.200, not stretched from
// the edge of the zone. The second stick's vertical axis is m_rz with its sign turned, so -1000
// arrives as 1.000. Both sticks are sent on every step, even at rest.
TEST_F(Pads, TheDualStickDeadZoneEndsJustBelowTwoHundred)
{
    std::shared_ptr<tqgFakePadControl> pad = m_source.add(DUAL_STICK, 12);
    tqgWindowPC* window = openWindow();
    struct Row
    {
        tqInt32 m_x, m_rz;
        const char* m_sent;
    };
    const Row rows[] = {
        {199, 199, "pad 0 stick 1 0.000 0.000;pad 0 stick 0 0.000 0.000;"},
        {200, 200, "pad 0 stick 1 0.200 0.000;pad 0 stick 0 0.000 -0.200;"},
        {-200, -1000, "pad 0 stick 1 -0.200 0.000;pad 0 stick 0 0.000 1.000;"},
        {-199, 0, "pad 0 stick 1 0.000 0.000;pad 0 stick 0 0.000 0.000;"},
    };
    for (const Row& row : rows)
    {
        pad->m_state.m_x = row.m_x;
        pad->m_state.m_rz = row.m_rz;
        EXPECT_EQ(tick(window), row.m_sent) << row.m_x;
    }
}

TEST_F(Pads, DualStickButtonsAndHatSendTheirChanges)
{
    std::shared_ptr<tqgFakePadControl> pad = m_source.add(DUAL_STICK, 12);
    tqgWindowPC* window = openWindow();
    const std::string sticks = "pad 0 stick 1 0.000 0.000;pad 0 stick 0 0.000 0.000;";
    struct Row
    {
        tqUint32 m_hat;
        tqInt32 m_button; // pressed, -1 none
        const char* m_sent;
    };
    // Hat angles are hundredths of a degree, so 18000 is down and 27000 is left. Button changes
    // come in index order, ahead of the hat's. Row five shows it: button 0 goes up (0x2), button 4
    // goes down (0x1000), then the hat releases 0x20, since 0xFFFF counts as centred as well.
    const Row rows[] = {
        // At 45 degrees up and right are pressed together; centred releases both.
        {4500, -1, "pad 0 0x10 down;pad 0 0x80 down;"},
        {4500, -1, ""},
        {TQ_PAD_HAT_CENTRED, -1, "pad 0 0x10 up;pad 0 0x80 up;"},
        {18000, 0, "pad 0 0x2 down;pad 0 0x20 down;"},
        {0xFFFF, 4, "pad 0 0x2 up;pad 0 0x1000 down;pad 0 0x20 up;"},
        {27000, 11, "pad 0 0x1000 up;pad 0 0x8000 down;pad 0 0x40 down;"},
    };
    for (const Row& row : rows)
    {
        pad->m_state.m_hats[0] = row.m_hat;
        // Clearing all buttons leaves at most one pressed per row, so the previous row's button
        // shows up as a release.
        for (tqUint8& button : pad->m_state.m_buttons)
        {
            button = 0;
        }
        if (row.m_button >= 0)
        {
            pad->m_state.m_buttons[row.m_button] = 0x80;
        }
        EXPECT_EQ(tick(window), sticks + row.m_sent) << row.m_hat << " " << row.m_button;
    }
}

// A stick is sent only when it has moved by more than 5 units: 5 from rest sends nothing, 6 sends
// 0.006, and staying at 6 sends nothing more. The hat is sent as stick 1, again only on a change,
// and centring it sends a zero vector.
TEST_F(Pads, TheGenericLayoutSendsMovesAboveFiveUnitsAndTheHatAsAUnitVector)
{
    std::shared_ptr<tqgFakePadControl> pad = m_source.add(0x7, 8);
    tqgWindowPC* window = openWindow();
    struct Row
    {
        tqInt32 m_x;
        tqUint32 m_hat;
        tqInt32 m_button;
        const char* m_sent;
    };
    const Row rows[] = {
        {5, TQ_PAD_HAT_CENTRED, -1, ""},
        {6, TQ_PAD_HAT_CENTRED, -1, "pad 0 stick 0 0.006 0.000;"},
        {6, 0, -1, "pad 0 stick 1 0.000 1.000;"},
        // The degree factor 0.0174533 is a little above pi / 180: right has a cosine just below 0.
        {6, 9000, 4, "pad 0 stick 1 1.000 -0.000;pad 0 0x200 down;"},
        {6, TQ_PAD_HAT_CENTRED, 14, "pad 0 stick 1 0.000 0.000;pad 0 0x200 up;pad 0 0x0 down;"},
    };
    for (const Row& row : rows)
    {
        pad->m_state.m_x = row.m_x;
        pad->m_state.m_hats[0] = row.m_hat;
        for (tqUint8& button : pad->m_state.m_buttons)
        {
            button = 0;
        }
        if (row.m_button >= 0)
        {
            pad->m_state.m_buttons[row.m_button] = 0x80;
        }
        EXPECT_EQ(tick(window), row.m_sent) << row.m_x << " " << row.m_hat;
    }
}

// The failed first pad leaves slot 0 empty and its device is destroyed; the second keeps slot 1
// instead of moving up. With slot 0 empty the window reports no game pad and starts no timer,
// although the second device is held. The third is never even acquired.
TEST_F(Pads, AThirdPadIsIgnoredAndAFailedSetUpLeavesNoRecord)
{
    std::shared_ptr<tqgFakePadControl> first = m_source.add(DUAL_STICK, 12);
    std::shared_ptr<tqgFakePadControl> second = m_source.add(DUAL_STICK, 12);
    std::shared_ptr<tqgFakePadControl> third = m_source.add(DUAL_STICK, 12);
    first->m_acquireSucceeds = false;
    tqgWindowPC* window = openWindow();
    EXPECT_EQ(window->m_padRecords[0], nullptr);
    ASSERT_NE(window->m_padRecords[1], nullptr);
    EXPECT_FALSE(window->hasGamePad());
    EXPECT_FALSE(window->m_padTimerRunning);
    EXPECT_FALSE(first->m_alive);
    EXPECT_TRUE(second->m_alive);
    EXPECT_EQ(third->m_acquires, 0);
    EXPECT_FALSE(third->m_alive);
}

TEST_F(Pads, ATimerTickWithoutAPollablePadStopsTheTimer)
{
    std::shared_ptr<tqgFakePadControl> pad = m_source.add(DUAL_STICK, 12);
    tqgWindowPC* window = openWindow();
    ASSERT_TRUE(window->m_padTimerRunning);
    pad->m_pollResult = TQ_PAD_POLL_FAILED;
    // A due time of 0 is already past, so the next pump runs the timer step without waiting.
    window->m_padTimerDue = 0;
    m_sent.clear();
    EXPECT_EQ(window->peekMessages(true), 1u);
    EXPECT_FALSE(window->m_padTimerRunning);
    EXPECT_EQ(m_sent, "");
    // Stopped for good, even when the pad could be read again.
    pad->m_pollResult = TQ_PAD_POLL_OK;
    window->m_padTimerDue = 0;
    // An unchanged poll count proves that the pad was not read at all, which empty output alone
    // would not show.
    const tqInt32 polls = pad->m_polls;
    window->peekMessages(true);
    EXPECT_EQ(pad->m_polls, polls);
}

TEST_F(Pads, WaitMessageWakesForThePadTimer)
{
    m_source.add(DUAL_STICK, 12);
    tqgWindowPC* window = openWindow();
    ASSERT_TRUE(window->m_padTimerRunning);
    const auto start = std::chrono::steady_clock::now();
    window->m_padTimerDue = tqgWindowClockMilliseconds() + 40;
    window->waitMessage();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound leaves 5 ms for differences between the two clocks; the upper one only has
    // to show that the wait ended because of the timer.
    EXPECT_GE(waited, 0.035);
    EXPECT_LT(waited, 1.0);
}

TEST_F(Pads, ALostPadIsAskedBackOncePerTickSendsNothingAndIsGivenUp)
{
    std::shared_ptr<tqgFakePadControl> pad = m_source.add(DUAL_STICK, 12);
    tqgWindowPC* window = openWindow();
    pad->m_state.m_buttons[0] = 0x80;
    EXPECT_EQ(tick(window), "pad 0 stick 1 0.000 0.000;pad 0 stick 0 0.000 0.000;pad 0 0x2 down;");
    pad->m_pollResult = TQ_PAD_POLL_LOST;
    pad->m_acquireSucceeds = false;
    // Runs one step short of the limit, so the pad must survive every pass; the tick after the
    // loop reaches TQG_PAD_MAX_LOST_POLLS and drops the device. Button 0 was held when the pad was
    // lost, yet no release is sent.
    for (tqInt32 i = 1; i < TQG_PAD_MAX_LOST_POLLS; ++i)
    {
        const tqInt32 acquires = pad->m_acquires;
        EXPECT_EQ(tick(window), "") << i;
        EXPECT_FALSE(m_polled);
        EXPECT_EQ(pad->m_acquires, acquires + 1);
        EXPECT_TRUE(window->hasGamePad());
    }
    EXPECT_EQ(tick(window), "");
    EXPECT_FALSE(window->hasGamePad());
    EXPECT_FALSE(pad->m_alive);
}

// The fake's acquire turns a lost poll result back into a good one once it succeeds, so the second
// tick can acquire, read and send within a single step.
TEST_F(Pads, ALostPadThatComesBackSendsItsNewState)
{
    std::shared_ptr<tqgFakePadControl> pad = m_source.add(DUAL_STICK, 12);
    tqgWindowPC* window = openWindow();
    pad->m_pollResult = TQ_PAD_POLL_LOST;
    pad->m_acquireSucceeds = false;
    EXPECT_EQ(tick(window), "");
    // Back on the next tick: acquired again, read at once.
    pad->m_acquireSucceeds = true;
    pad->m_state.m_buttons[1] = 0x80;
    EXPECT_EQ(tick(window), "pad 0 stick 1 0.000 0.000;pad 0 stick 0 0.000 0.000;pad 0 0x1 down;");
    EXPECT_TRUE(m_polled);
    EXPECT_TRUE(window->hasGamePad());
}

TEST_F(Pads, TheSharedSourceGoesWithTheLastWindowNotTheFirst)
{
    m_source.add(DUAL_STICK, 12);
    tqgWindowPC* first = openWindow();
    tqgWindowPC* second = openWindow();
    ASSERT_TRUE(first->hasGamePad());
    ASSERT_TRUE(second->hasGamePad());
    EXPECT_EQ(tqgPadGetSharedSourceOGL(), &m_source);
    // Taken off the list before the release, so that TearDown does not release it again.
    m_windows.erase(m_windows.begin());
    first->removeReference();
    EXPECT_EQ(tqgPadGetSharedSourceOGL(), &m_source);
    EXPECT_TRUE(second->updateGamePads());
    m_windows.clear();
    second->removeReference();
    EXPECT_EQ(tqgPadGetSharedSourceOGL(), nullptr);
}

TEST_F(Pads, AWindowThatNeverLookedForPadsLeavesTheSourceToTheOthers)
{
    m_source.add(DUAL_STICK, 12);
    openWindow();
    // Created directly, not through openWindow, so startPads never runs and this window has no
    // hold on the source to give up.
    tqgWindowPC* idle = static_cast<tqgWindowPC*>(tqgWindowPC::create());
    idle->removeReference();
    EXPECT_EQ(tqgPadGetSharedSourceOGL(), &m_source);
}
} // namespace
