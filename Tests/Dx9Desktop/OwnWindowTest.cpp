// A Direct3D 9 window of its own on the X11 desktop (the command's Xvfb): a click and a key sent by
// xdotool reach the window's input through the window procedure.

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Base/Support/tqTestWait.h"
#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Dx9/Window/tqgWindowDX9PC.h"
#include "Graphics/Dx9/Window/tqgWindowManagerDX9PC.h"
#include "Platform/WindowX11/tqX11WindowSystem.h"

// Opens a window on the X display, has xdotool click and type into it, and pumps the window's
// messages until the callbacks have noted the input in a Seen. The fixture installs the window
// system, then Direct3D, then the window manager, and its TearDown releases them before the memory
// check. Every xdotool run is followed by pumpUntil, since the input reaches the callbacks while
// messages are pumped. A second test, which needs no window, checks the table from key symbols to
// key codes.
extern char** environ;

namespace
{
// Runs a program with an argument vector, never through a shell; its exit status, -1 when it cannot run.
int run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
    {
        // The pointers borrow from arguments, which stays alive until the child has been waited
        // for. The cast is needed because posix_spawnp takes non-const strings.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The argument vector must end in a null pointer; that is how the new program finds its end.
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawnp looks the program up in PATH and returns an error number instead of setting
    // errno.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    {
        return -1;
    }
    int status = 0;
    // A child killed by a signal has no exit status, so it also counts as -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
    {
        return -1;
    }
    return WEXITSTATUS(status);
}

struct Seen
{
    std::vector<tqUint32> keysDown;
    std::vector<tqUint32> buttonsDown;
};

void onKey(tqgWindow*, tqUint32 key, tqBool down, void* user)
{
    // Releases are dropped, so one click or key press adds one entry and the test can compare
    // whole vectors.
    if (down)
    {
        static_cast<Seen*>(user)->keysDown.push_back(key);
    }
}

tqBool onButton(tqgWindow*, tqUint32 button, tqBool down, void* user)
{
    if (down)
    {
        static_cast<Seen*>(user)->buttonsDown.push_back(button);
    }
    return false;
}

class OwnWindowTest : public tqgDX9RecordingTest
{
protected:
    void SetUp() override
    {
        tqgDX9RecordingTest::SetUp();
        if (!m_x11.isOpen())
        {
            // Skipping leaves SetUp here, but TearDown still runs, so it has to cope with a null
            // window and no manager.
            GTEST_SKIP() << "no X display";
        }
        tqWindowSystem::set(&m_x11);
        ASSERT_TRUE(tqgDX9Init());
        tqgWindowManagerDX9PC* manager = new tqgWindowManagerDX9PC();
        tqgWindowManagerDX9PC::replaceInstance(manager);
        // Gives up the reference that came with new; TearDown lets the manager go through
        // replaceInstance(nullptr).
        manager->removeReference();
    }
    void TearDown() override
    {
        // The window is still set here only when an assertion ended the test early. It goes before
        // the manager and the window system it was made under.
        if (m_window != nullptr)
        {
            m_window->removeReference();
        }
        tqgWindowManagerDX9PC::replaceInstance(nullptr);
        tqWindowSystem::set(nullptr);
        EXPECT_EQ(m_testMemory.liveBlocks(), 0);
        tqgDX9RecordingTest::TearDown();
    }
    // Pumps the window's messages until done says so, bounded only by a hang.
    template <typename Done> bool pumpUntil(Done done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tqTestHangMs);
        while (std::chrono::steady_clock::now() < end)
        {
            m_window->peekMessages(true);
            if (done())
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    tqgTestMemory m_testMemory;
    tqX11WindowSystem m_x11;
    tqgWindowDX9PC* m_window = nullptr;
};

TEST_F(OwnWindowTest, AClickAndAKeyFromXdotoolReachTheWindow)
{
    m_window = new tqgWindowDX9PC();
    ASSERT_TRUE(m_window->initialize(5, 3, 200, 150, "own window", 0, 0));
    ASSERT_TRUE(m_window->m_ownsWindow);
    const std::string id = std::to_string(m_window->m_windowHandle);
    EXPECT_EQ(tqgWindowManagerDX9PC::find(m_window->m_windowHandle), m_window);
    Seen seen;
    m_window->m_keyCallback = {onKey, &seen};
    m_window->m_mouseButtonCallback = {onButton, &seen};
    // Let the window be mapped and sized before anything is sent to it.
    pumpUntil([] { return false; });

    ASSERT_EQ(run({"xdotool", "mousemove", "--window", id, "30", "40", "click", "1"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return !seen.buttonsDown.empty(); }));
    EXPECT_EQ(seen.buttonsDown, std::vector<tqUint32>{tqgWindow::BUTTON_LEFT});
    EXPECT_EQ(m_window->m_mouseX, 30);
    // The window counts y from the bottom row: 40 down in a height of 150 is 150 - 40 - 1 = 109.
    EXPECT_EQ(m_window->m_mouseY, 150 - 40 - 1);

    ASSERT_EQ(run({"xdotool", "key", "--window", id, "a"}), 0);
    EXPECT_TRUE(pumpUntil([&] { return !seen.keysDown.empty(); }));
    EXPECT_EQ(seen.keysDown, std::vector<tqUint32>{'A'});

    // Read before the release, as the window must not be used afterwards. The pointer is then
    // cleared so that TearDown does not release it twice.
    const tqUlong handle = m_window->m_windowHandle;
    m_window->removeReference();
    m_window = nullptr;
    EXPECT_EQ(tqgWindowManagerDX9PC::find(handle), nullptr);
}

TEST(X11WindowSystemTest, KeySymbolsBecomeVirtualKeyCodes)
{
    const struct
    {
        unsigned long keysym;
        tqUint32 code;
    } rows[] = {{'a', 'A'},     {'z', 'Z'},     {'Q', 'Q'},     {'7', '7'},     {0xff1b, 0x1B},
                {0xffbe, 0x70}, {0xffc9, 0x7B}, {0xff51, 0x25}, {0xffe1, 0x10}, {0xffe3, 0x11},
                {0xffe9, 0x12}, {0x20, 0x20},   {0xfe03, 0}};
    for (const auto& row : rows)
    {
        // Printed in hex so that a failing row can be found in the table as it is written there.
        EXPECT_EQ(tqX11WindowSystem::virtualKeyOf(row.keysym), row.code) << std::hex << row.keysym;
    }
}
} // namespace
