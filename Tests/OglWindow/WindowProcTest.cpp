// The window procedure of an own window: X events in, the graphics library's input calls out. Events
// are handed to windowProc as the server would deliver them; the last test drives a real window with
// xdotool through the server and the pump.

#include "OglWindow/Support/tqgOglWindowTestUtil.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Base/Support/tqTestWait.h"
#include "Platform/Input/tqInputKeys.h"

namespace
{
// Runs hand-built X events through the static windowProc and compares what comes out as text. The
// fixture's callbacks append one line per call to a shared Recorded, and takeEvents drains it
// after each event, so a test sees what that one event caused. Quitting goes another way: it
// leaves a message that takeQuitMessage hands out and clears. The tests that use xdotool let the X
// server make the events instead and call peekMessages in a loop until the last expected one has
// come or a deadline passes.
constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;

// Reached by the callbacks through their data pointer. The strings stand in the order of the
// calls, so a comparison checks the order as well as the content.
struct Recorded
{
    std::vector<std::string> m_events;
};

void onKey(tqgWindow*, tqUint32 key, tqBool down, void* data)
{
    static_cast<Recorded*>(data)->m_events.push_back("key " + std::to_string(key) + (down ? " down" : " up"));
}

// The position is read from the window rather than from the event, so the recorded text also
// proves that windowProc stores the new position before it calls back.
tqBool onWheel(tqgWindow* window, tqInt32 delta, void* data)
{
    static_cast<Recorded*>(data)->m_events.push_back("wheel " + std::to_string(delta) + " at " +
                                                     std::to_string(window->m_mouseX) + "," +
                                                     std::to_string(window->m_mouseY));
    return true;
}

// The number recorded is the library's button bit, not the X button: X button 1 arrives as 4, 2 as
// 2 and 3 as 1.
tqBool onButton(tqgWindow* window, tqUint32 button, tqBool down, void* data)
{
    static_cast<Recorded*>(data)->m_events.push_back(
        "button " + std::to_string(button) + (down ? " down" : " up") + " at " +
        std::to_string(window->m_mouseX) + "," + std::to_string(window->m_mouseY));
    return true;
}

class WindowProc : public tqgOglWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // window and display being there.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the gl tests run under the test command's X server";
        ASSERT_NE(tqgOglKeepServer(), nullptr);
        tqgOglWindowTest::SetUp();
        tqgWindowPC* window = makeWindow();
        ASSERT_TRUE(window->initialize(5, 3, WIDTH, HEIGHT, nullptr, 0, 0)) << s_messages();
        window->m_keyCallback = {onKey, &m_recorded};
        window->m_mouseWheelCallback = {onWheel, &m_recorded};
        window->m_mouseButtonCallback = {onButton, &m_recorded};
        m_display = tqgWindowPC::getDisplay();
        m_handle = window->m_windowHandle;
        // Waits until the server has carried out the requests sent so far. xdotool is a client of
        // its own and can only address a window the server already knows. False keeps events that
        // are waiting in the queue.
        XSync(m_display, False);
    }

    // The keycode is looked up in the server's current keyboard map; it is 0 when no key there
    // gives the keysym. The zeroed event leaves the modifier state empty, so the key arrives
    // without Shift or Control.
    XEvent key(KeySym keysym, tqBool down) const
    {
        XEvent event = {};
        event.xkey.type = down ? KeyPress : KeyRelease;
        event.xkey.display = m_display;
        event.xkey.window = m_handle;
        event.xkey.keycode = XKeysymToKeycode(m_display, keysym);
        return event;
    }
    // Takes X client coordinates, which count rows down from the top; the callbacks report them
    // counted up from the bottom.
    XEvent button(unsigned int number, tqBool down, int x, int y) const
    {
        XEvent event = {};
        event.xbutton.type = down ? ButtonPress : ButtonRelease;
        event.xbutton.display = m_display;
        event.xbutton.window = m_handle;
        event.xbutton.button = number;
        event.xbutton.x = x;
        event.xbutton.y = y;
        return event;
    }
    // Ends each event with a semicolon and empties the record, so a call returns only what came
    // since the one before. An empty result means that no callback recorded anything.
    std::string takeEvents()
    {
        std::string text;
        for (const std::string& event : m_recorded.m_events)
        {
            text += event + ";";
        }
        m_recorded.m_events.clear();
        return text;
    }

    Recorded m_recorded;
    Display* m_display = nullptr;
    Window m_handle = 0;
};

TEST(InputKeys, KeysymsBecomeVirtualKeys)
{
    struct Row
    {
        unsigned long m_keysym;
        tqUint32 m_key;
    };
    // Both cases of a letter give the code of the capital, so XK_a and XK_A are 65. A left or
    // right modifier gives the common code, as XK_Shift_R gives 16. The last two rows have no
    // virtual key and give 0.
    const Row rows[] = {
        {XK_a, 65},        {XK_A, 65},      {XK_z, 90},      {XK_0, 48},       {XK_9, 57},
        {XK_Escape, 27},   {XK_Return, 13}, {XK_space, 32},  {XK_Shift_R, 16}, {XK_Control_L, 17},
        {XK_Alt_L, 18},    {XK_Left, 37},   {XK_Down, 40},   {XK_F1, 112},     {XK_F12, 123},
        {XK_KP_0, 96},     {XK_KP_9, 105},  {XK_Delete, 46}, {XK_Prior, 33},   {XK_comma, 188},
        {XK_Multi_key, 0}, {0, 0}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(tqInputVirtualKeyFromKeysym(row.m_keysym), row.m_key) << std::hex << row.m_keysym;
    }
}

TEST_F(WindowProc, KeysReachTheKeyStateAndEscapeAlsoQuits)
{
    struct Row
    {
        KeySym m_keysym;
        tqBool m_down;
        const char* m_events;
        tqBool m_quits;
    };
    const Row rows[] = {
        {XK_Escape, true, "key 27 down;", true},
        {XK_Escape, false, "key 27 up;", false},
        // Alt alone is a key like any other: nothing opens, nothing quits.
        {XK_Alt_L, true, "key 18 down;", false},
        {XK_Alt_L, false, "key 18 up;", false},
        {XK_b, true, "key 66 down;", false},
        {XK_F5, false, "key 116 up;", false},
        // A key without a virtual key is dropped.
        {XK_Multi_key, true, "", false},
    };
    for (const Row& row : rows)
    {
        tqgWindowPC::windowProc(key(row.m_keysym, row.m_down));
        EXPECT_EQ(takeEvents(), row.m_events) << row.m_keysym;
        // Taking the message clears it: the release of Escape follows a press that quit and must
        // itself find nothing. Without the call in each round, one quit would show up in a later
        // row.
        EXPECT_EQ(tqgWindowPC::takeQuitMessage(), row.m_quits) << row.m_keysym;
    }
    // The rows pressed and released Alt but only pressed b, so 18 is up again and 66 is still
    // held.
    EXPECT_FALSE(m_window->isKeyDown(18));
    EXPECT_TRUE(m_window->isKeyDown(66));
}

TEST_F(WindowProc, ButtonsWheelAndMovesCountRowsFromTheBottomAndAHeldButtonKeepsTheGrab)
{
    struct Row
    {
        unsigned int m_button; // 0 for a move
        tqBool m_down;
        int m_x, m_y;
        const char* m_events;
        // The bits of the buttons held after the event. With X button 1 down it is 4, with 3 added
        // it is 4 + 1 = 5, and releasing 1 leaves 1.
        tqUint32 m_held;
        tqBool m_grabbed;
    };
    const std::string top = std::to_string(HEIGHT - 1);
    // The rows are one sequence: each expects the held buttons and the grab that the rows before
    // it left, so they cannot be reordered. The reported row is HEIGHT - 1 - y: y = 6 gives 113
    // and y = 119 gives 0. A wheel notch comes as a press and a release of button 4 or 5, and only
    // the press counts.
    const Row rows[] = {
        // The top-left pixel is (0, height - 1).
        {1, true, 0, 0, "button 4 down at 0,119;", 4, true},
        {3, true, 5, 6, "button 1 down at 5,113;", 5, true},
        // Left goes while right is held: the grab stays.
        {1, false, 5, 6, "button 4 up at 5,113;", 1, true},
        {3, false, 7, 8, "button 1 up at 7,111;", 0, false},
        {2, true, 10, 119, "button 2 down at 10,0;", 2, true},
        {2, false, 10, 119, "button 2 up at 10,0;", 0, false},
        // Wheel notches at the pointer's client position.
        {4, true, 20, 30, "wheel 120 at 20,89;", 0, false},
        {4, false, 20, 30, "", 0, false},
        {5, true, 21, 31, "wheel -120 at 21,88;", 0, false},
        {0, false, 40, 50, "", 0, false},
    };
    for (const Row& row : rows)
    {
        // A move calls none of the three callbacks, so its effect is read from the position the
        // window stores: y = 50 becomes 120 - 1 - 50 = 69.
        if (row.m_button == 0)
        {
            XEvent event = {};
            event.xmotion.type = MotionNotify;
            event.xmotion.display = m_display;
            event.xmotion.window = m_handle;
            event.xmotion.x = row.m_x;
            event.xmotion.y = row.m_y;
            tqgWindowPC::windowProc(event);
            EXPECT_EQ(m_window->m_mouseX, row.m_x);
            EXPECT_EQ(m_window->m_mouseY, HEIGHT - 1 - row.m_y);
        }
        else
        {
            tqgWindowPC::windowProc(button(row.m_button, row.m_down, row.m_x, row.m_y));
        }
        EXPECT_EQ(takeEvents(), row.m_events) << row.m_button << " " << row.m_down;
        EXPECT_EQ(m_window->m_heldButtons, row.m_held) << row.m_button << " " << row.m_down;
        EXPECT_EQ(m_window->m_pointerGrabbed, row.m_grabbed) << row.m_button << " " << row.m_down;
    }
}

TEST_F(WindowProc, ACloseRequestQuitsAndAResizeReachesTheWindow)
{
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.display = m_display;
    close.xclient.window = m_handle;
    close.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    // Format 32 means the data is read as longs, and the first of them names the protocol.
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    tqgWindowPC::windowProc(close);
    // This also clears the message, so the check after the resize speaks for the resize alone.
    EXPECT_TRUE(tqgWindowPC::takeQuitMessage());

    XEvent configure = {};
    configure.xconfigure.type = ConfigureNotify;
    configure.xconfigure.display = m_display;
    // This field lies where other events keep their window, while the next one names the window
    // whose size changed. Here both are the same.
    configure.xconfigure.event = m_handle;
    configure.xconfigure.window = m_handle;
    // Both sizes differ from WIDTH and HEIGHT, so values left from the start cannot pass.
    configure.xconfigure.width = 200;
    configure.xconfigure.height = 150;
    tqgWindowPC::windowProc(configure);
    EXPECT_EQ(m_window->m_width, 200u);
    EXPECT_EQ(m_window->m_height, 150u);
    EXPECT_FALSE(tqgWindowPC::takeQuitMessage());

    // A window the manager does not know gets nothing.
    XEvent other = key(XK_Escape, true);
    // Escape is the strictest choice here: had it reached the window, it would have recorded a key
    // and left a quit message.
    other.xkey.window = m_handle + 1;
    tqgWindowPC::windowProc(other);
    EXPECT_EQ(takeEvents(), "");
    EXPECT_FALSE(tqgWindowPC::takeQuitMessage());
}

// xdotool with arguments, waited for; its exit status.
int runXdotool(const std::vector<std::string>& arguments)
{
    // Owns the characters that argv points into, so it must not change once argv is filled.
    std::vector<std::string> words = {"xdotool"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
    {
        argv.push_back(word.data());
    }
    // execvp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        execvp(argv[0], argv.data());
        // Reached only when execvp failed. _exit ends the child without running the test program's
        // exit handlers or flushing its copied buffers, and 127 makes a missing xdotool fail the
        // caller's check for 0.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowProc, ARealClickAndKeyArriveThroughTheServerAndThePump)
{
    // The window is mapped and at the origin: no window manager moves it.
    const std::string id = std::to_string(m_handle);
    // --sync returns only once the pointer has moved, so the click that follows lands there. Row
    // 40 from the top is reported as 120 - 1 - 40 = 79.
    ASSERT_EQ(runXdotool({"mousemove", "--sync", "--window", id, "30", "40"}), 0);
    ASSERT_EQ(runXdotool({"click", "1", "key", "c"}), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tqTestHangMs);
    std::string events;
    // The release of the key is the last event expected, so its arrival ends the loop early. The
    // text is gathered over the rounds because the click and the key may come in different ones.
    while (std::chrono::steady_clock::now() < end && events.find("key 67 up") == std::string::npos)
    {
        EXPECT_EQ(m_window->peekMessages(true), 1u);
        events += takeEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(events, "button 4 down at 30,79;button 4 up at 30,79;key 67 down;key 67 up;");
    EXPECT_FALSE(m_window->m_pointerGrabbed);
}
} // namespace

namespace
{
TEST_F(WindowProc, AHeldKeyStaysDownUntilItIsReleased)
{
    const std::string id = std::to_string(m_handle);
    ASSERT_EQ(runXdotool({"mousemove", "--sync", "--window", id, "30", "40"}), 0);
    // Held past the server's repeat delay, so that it repeats: the repeats are presses only.
    ASSERT_EQ(runXdotool({"keydown", "c", "sleep", "0.8", "keyup", "c"}), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tqTestHangMs);
    std::string events;
    while (std::chrono::steady_clock::now() < end && events.find("key 67 up") == std::string::npos)
    {
        m_window->peekMessages(true);
        events += takeEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Must come before the next check, whose unsigned subtraction would wrap if the text were
    // shorter than the release.
    ASSERT_GE(events.size(), std::string("key 67 down;key 67 up;").size());
    // The first release must also be the end of the text, which rules out a release between
    // repeats. For two presses and a release the text has 24 + 10 = 34 characters, and the release
    // is found at 34 - 10 = 24.
    EXPECT_EQ(events.find("key 67 up"), events.size() - std::string("key 67 up;").size()) << events;
    EXPECT_EQ(events.find("key 67 down;"), 0u) << events;
    EXPECT_FALSE(m_window->isKeyDown(67));
}
} // namespace
