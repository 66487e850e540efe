// The Direct3D 9 window procedure: messages of an own window turned into the window's input, size and
// exit handling, and the window map's lock with its bounded waits.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Dx9/Support/tqgDX9WindowTestUtil.h"

namespace
{
// Sends messages straight into the window procedure and checks both the window's own state, such
// as keys, buttons and mouse position, and the calls recorded on the desktop. The fixture installs
// a manager before it opens the window, so the tests know the map in which the procedure looks up
// handles. Reading the desktop calls empties the log, so a check covers only what happened since
// the last one. The locking test holds the map's mutex from a second thread to show what still
// works without it.
typedef tqgWindowDX9PC W;

class WindowProcedureTest : public tqgDX9WindowTest
{
protected:
    void SetUp() override
    {
        tqgDX9WindowTest::SetUp();
        m_manager = new tqgWindowManagerDX9PC();
        tqgWindowManagerDX9PC::replaceInstance(m_manager);
        // The creating reference is dropped at once, so from here the installed instance keeps the
        // manager alive and m_manager is only a borrowed pointer.
        m_manager->removeReference();
        // The manager must be in place by now, as opening enters the window into its map. The
        // client height of 200 is what the mouse rows below are computed from.
        ASSERT_TRUE(open(5, 320, 200, 0));
        m_handle = m_window->m_windowHandle;
        ASSERT_EQ(m_manager->findWindow(m_handle), m_window);
        tqgRecordingLog::clear();
    }
    tqInt64 send(tqUint32 message, tqUint64 wParam = 0, tqInt64 lParam = 0)
    {
        return W::windowProc(m_handle, message, wParam, lParam);
    }
    static tqgDX9Calls desktopCalls()
    {
        tqgDX9Calls out;
        for (const std::string& line : tqgRecordingLog::take())
        {
            // rfind with position 0 is a prefix test. Position changes are dropped, so the
            // expected lists need not name them.
            if (line.rfind("desktop.", 0) == 0 && line.rfind("desktop.setWindowPos", 0) != 0)
            {
                out.push_back(line);
            }
        }
        return out;
    }

    tqgWindowManagerDX9PC* m_manager = nullptr;
    tqUlong m_handle = 0;
};

TEST_F(WindowProcedureTest, MessagesBecomeTheWindowsInput)
{
    struct Row
    {
        const char* name;
        tqUint32 message;
        tqUint64 wParam;
        tqInt64 lParam;
        tqInt64 result;
        // The exact calls in order. The close row has no default call, because the default
        // handling of that message would destroy the window.
        tqgDX9Calls desktop;
        std::function<void(W*)> check;
    };
    const std::string def = "desktop.default(";
    auto defaultOf = [&def](const char* hex) { return def + hex + ")"; };
    // The rows run in order on one window and its state carries over. The left press expects 5
    // because the right button is still down, and the second deactivation redraws nothing because
    // the first already cleared m_backEndFlag. Moving a row changes what later rows must expect.
    const std::vector<Row> rows = {
        {"Escape quits and is recorded",
         TQ_WM_KEYDOWN,
         TQ_VK_ESCAPE,
         0,
         0,
         {"desktop.postQuitMessage(0)", defaultOf("0x00000100")},
         [](W* w) { EXPECT_TRUE(w->isKeyDown(27)); }},
        {"key 255",
         TQ_WM_KEYDOWN,
         255,
         0,
         0,
         {defaultOf("0x00000100")},
         [](W* w) { EXPECT_TRUE(w->isKeyDown(255)); }},
        {"key up",
         TQ_WM_KEYUP,
         255,
         0,
         0,
         {defaultOf("0x00000101")},
         [](W* w) { EXPECT_FALSE(w->isKeyDown(255)); }},
        {"system key",
         TQ_WM_SYSKEYDOWN,
         18,
         0,
         0,
         {defaultOf("0x00000104")},
         [](W* w) { EXPECT_TRUE(w->isKeyDown(18)); }},
        {"system character released",
         TQ_WM_SYSCHAR,
         18,
         tqInt64(0x80000000u),
         0,
         {defaultOf("0x00000106")},
         [](W* w) { EXPECT_FALSE(w->isKeyDown(18)); }},
        {"right press captures",
         TQ_WM_RBUTTONDOWN,
         0,
         tqMakeLParam(10, 20),
         0,
         {"desktop.setCapture()", defaultOf("0x00000204")},
         [](W* w)
         {
             // The right button is bit 1 and the left one bit 4, so both together give 5. The
             // capture is released only when the value is back to 0.
             EXPECT_EQ(w->m_heldButtons, 1u);
             EXPECT_EQ(w->m_mouseY, 179) << "200 - 20 - 1";
         }},
        {"left press",
         TQ_WM_LBUTTONDOWN,
         0,
         tqMakeLParam(11, 20),
         0,
         {"desktop.setCapture()", defaultOf("0x00000201")},
         [](W* w) { EXPECT_EQ(w->m_heldButtons, 5u); }},
        {"left release keeps the capture",
         TQ_WM_LBUTTONUP,
         0,
         tqMakeLParam(11, 20),
         0,
         {defaultOf("0x00000202")},
         [](W* w) { EXPECT_EQ(w->m_heldButtons, 1u); }},
        {"right release frees it",
         TQ_WM_RBUTTONUP,
         0,
         tqMakeLParam(11, 20),
         0,
         {"desktop.releaseCapture()", defaultOf("0x00000205")},
         [](W* w) { EXPECT_EQ(w->m_heldButtons, 0u); }},
        {"move",
         TQ_WM_MOUSEMOVE,
         0,
         tqMakeLParam(-5, 0),
         0,
         {defaultOf("0x00000200")},
         [](W* w)
         {
             // Coordinates are signed, so a position left of the client area stays -5 and does not
             // become 65531.
             EXPECT_EQ(w->m_mouseX, -5);
             EXPECT_EQ(w->m_mouseY, 199);
         }},
        // The client area starts at (24, 66) on the screen.
        {"wheel in client coordinates",
         TQ_WM_MOUSEWHEEL,
         tqUint64(120) << 16,
         tqMakeLParam(34, 86),
         0,
         {defaultOf("0x0000020A")},
         [](W* w)
         {
             // The wheel message carries screen coordinates: 34 - 24 = 10 across, 86 - 66 = 20
             // down, and 200 - 20 - 1 = 179 once flipped.
             EXPECT_EQ(w->m_mouseX, 10);
             EXPECT_EQ(w->m_mouseY, 179);
         }},
        {"close", TQ_WM_CLOSE, 0, 0, 0, {"desktop.postQuitMessage(0)"}, nullptr},
        {"move command in a window", TQ_WM_SYSCOMMAND, TQ_SC_MOVE, 0, 0, {defaultOf("0x00000112")}, nullptr},
        {"deactivation redraws the frame",
         TQ_WM_ACTIVATEAPP,
         0,
         0,
         0,
         {"desktop.redrawFrame()", defaultOf("0x0000001C")},
         [](W* w) { EXPECT_FALSE(w->m_backEndFlag); }},
        {"once", TQ_WM_ACTIVATEAPP, 0, 0, 0, {defaultOf("0x0000001C")}, nullptr},
        {"activation",
         TQ_WM_ACTIVATEAPP,
         1,
         0,
         0,
         {defaultOf("0x0000001C")},
         [](W* w) { EXPECT_TRUE(w->m_backEndFlag); }},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(send(row.message, row.wParam, row.lParam), row.result) << row.name;
        EXPECT_EQ(desktopCalls(), row.desktop) << row.name;
        if (row.check)
        {
            // The checks inside the lambdas do not name their row, so the trace adds it to a
            // failure.
            SCOPED_TRACE(row.name);
            row.check(m_window);
        }
    }

    tqMinMaxInfo info = {0, 0};
    // lParam carries the structure's address and the procedure writes through it; info starts at
    // zero, so both values of 100 come from the procedure.
    send(TQ_WM_GETMINMAXINFO, 0, tqInt64(reinterpret_cast<uintptr_t>(&info)));
    EXPECT_EQ(info.minTrackWidth, 100);
    EXPECT_EQ(info.minTrackHeight, 100);

    m_window->m_fullscreen = true;
    tqgRecordingLog::clear();
    for (tqUint32 command : {TQ_SC_MOVE, TQ_SC_SIZE, TQ_SC_MAXIMIZE, TQ_SC_MONITORPOWER})
    {
        // The system uses the low four bits of this wParam itself, so a command must still be
        // recognised with one of them set.
        EXPECT_EQ(send(TQ_WM_SYSCOMMAND, command | 2), 1) << command;
    }
    EXPECT_TRUE(desktopCalls().empty()) << "swallowed in full screen";

    // An unknown handle gets the default handling only.
    EXPECT_EQ(W::windowProc(0x999, TQ_WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(desktopCalls(), tqgDX9Calls{"desktop.default(0x00000100)"});
    EXPECT_FALSE(m_window->isKeyDown('A'));
}

TEST_F(WindowProcedureTest, AResizeThatCannotResetEndsTheProgram)
{
    // The client width differs from the 320 it was opened with, so the size message calls for a
    // device reset, which is made to fail.
    m_desktop.m_clientWidth = 400;
    device()->failCall("Reset");
    send(TQ_WM_SIZE, 0, tqMakeLParam(400, 200));
    EXPECT_EQ(desktopCalls(), (tqgDX9Calls{"desktop.postQuitMessage(0)", "desktop.default(0x00000005)"}));
    // Peeking returns 0 for a quit, which is how the caller's loop learns of the failed reset.
    EXPECT_EQ(m_window->peekMessages(true), 0u);
}

TEST_F(WindowProcedureTest, PeekingDispatchesUntilTheQueueIsEmpty)
{
    m_desktop.m_queue.push_back({m_handle, TQ_WM_KEYDOWN, 'B', 0});
    m_desktop.m_queue.push_back({m_handle, TQ_WM_KEYDOWN, 'C', 0});
    // One call dispatches both messages, so the 1 means "keep running" and is not a count.
    EXPECT_EQ(m_window->peekMessages(true), 1u);
    EXPECT_TRUE(m_window->isKeyDown('B'));
    EXPECT_TRUE(m_window->isKeyDown('C'));
    m_desktop.m_queue.push_back({m_handle, TQ_WM_QUIT, 0, 0});
    m_desktop.m_queue.push_back({m_handle, TQ_WM_KEYDOWN, 'D', 0});
    // The quit ends the peeking at once, and the key queued behind it is not dispatched.
    EXPECT_EQ(m_window->peekMessages(true), 0u);
    EXPECT_FALSE(m_window->isKeyDown('D'));
}

TEST_F(WindowProcedureTest, WhileTheMapIsLockedMessagesGetTheDefaultAndADestroyedWindowLeavesOnceItFrees)
{
    m_manager->m_lockTimeout = 20;
    std::atomic<bool> held{false};
    std::atomic<bool> letGo{false};
    // The other back end's map, opened by the same name, held past the wait.
    // The other back end's map, opened by the same name, held past the wait; let go 100 ms after the
    // window's destruction has begun.
    std::thread holder(
        [&]
        {
            tqNamedTimedMutex other(tqgWindowManagerDX9PC::s_mutexName);
            ASSERT_TRUE(other.wait(1000));
            held = true;
            while (!letGo)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The 100 ms are five times the 20 ms timeout, so a removal that gave up after one
            // wait would return too early for the 50 ms bound below.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            other.release();
        });
    while (!held)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(send(TQ_WM_KEYDOWN, 'E'), 0);
    EXPECT_FALSE(m_window->isKeyDown('E'));
    EXPECT_EQ(desktopCalls(), tqgDX9Calls{"desktop.default(0x00000100)"});
    // Adding a window gives up as well and reports false when the map stays locked.
    EXPECT_FALSE(m_manager->addWindow(0x777, nullptr));

    const auto start = std::chrono::steady_clock::now();
    letGo = true;
    m_window->removeReference();
    m_window = nullptr;
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.join();
    EXPECT_GE(waited, std::chrono::milliseconds(50)) << "the removal waits for the map";
    // With the longer timeout, a null result means that the entry is gone and not that the wait
    // ran out.
    m_manager->m_lockTimeout = 1000;
    EXPECT_EQ(m_manager->findWindow(m_handle), nullptr);
    EXPECT_EQ(send(TQ_WM_KEYDOWN, 'F'), 0) << "a message after the destruction finds nothing";
}

} // namespace
