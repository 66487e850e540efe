// The display checks of an own window, each on an X server of the test's own: a screen below 15 bits
// is refused with the message the program shows, 15 and 16 bits are accepted with 16 colour bits, 24
// bits as they are; and the flags' device bits choose among two monitors.

#include "OglWindow/Support/tqgOglWindowTestUtil.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <memory>
#include <string>
#include <vector>

#include "Base/Support/tqScopedEnvironment.h"
#include "PlatformGl/Support/tqXvfbServer.h"

namespace
{
class ScreenDepth : public tqgOglWindowTest
{
protected:
    void TearDown() override
    {
        tqgOglWindowTest::TearDown();
        if (m_keep != nullptr)
        {
            XCloseDisplay(m_keep);
        }
        m_server.stop();
        m_display.reset();
    }

    // Starts a server and points $DISPLAY, which the back end connects to, at it.
    void start(const std::vector<std::string>& arguments)
    {
        if (tqXvfbServer::findProgram().empty())
        {
            GTEST_SKIP() << "no Xvfb on PATH";
        }
        std::vector<std::string> words = arguments;
        words.push_back("+extension");
        words.push_back("GLX");
        ASSERT_TRUE(m_server.start(words));
        m_display = std::make_unique<tqScopedEnvironment>("DISPLAY", m_server.getDisplayName().c_str());
        // Held so that the server never resets between the back end's connections.
        m_keep = XOpenDisplay(nullptr);
        ASSERT_NE(m_keep, nullptr);
    }

    tqXvfbServer m_server;
    Display* m_keep = nullptr;
    std::unique_ptr<tqScopedEnvironment> m_display; // $DISPLAY, as it was once the test ends
};

struct DepthRow
{
    const char* m_screen;
    tqBool m_accepted;
    int m_red, m_green, m_blue; // 0: not checked
};

class ScreenDepthRows : public ScreenDepth, public ::testing::WithParamInterface<DepthRow>
{
};

TEST_P(ScreenDepthRows, TheScreenDepthDecidesTheColourBits)
{
    const DepthRow& row = GetParam();
    start({"-screen", "0", row.m_screen});
    if (IsSkipped())
    {
        return;
    }
    tqgWindowPC* window = makeWindow();
    const tqBool made = window->initialize(5, 3, 120, 100, nullptr, 0, 0);
    ASSERT_EQ(made, row.m_accepted) << s_messages();
    if (!row.m_accepted)
    {
        EXPECT_EQ(s_messages(), "Tarqo Display|This renderer requires a color depth of at least 16bpp.\n"
                                "Please use a higher desktop color depth and\ntry again or run in fullscreen "
                                "mode.\n\nThe application will now exit.\n");
        return;
    }
    EXPECT_EQ(s_messages(), "");
    if (row.m_red == 0)
    {
        return;
    }
    ASSERT_TRUE(window->beginContext());
    GLint bits[3] = {};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    EXPECT_EQ(bits[0], row.m_red);
    EXPECT_EQ(bits[1], row.m_green);
    EXPECT_EQ(bits[2], row.m_blue);
    window->endContext();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenDepthRows,
    ::testing::Values(DepthRow{"320x240x8", false, 0, 0, 0},
                      // llvmpipe has no configuration of 15 bits: the nearest it has is taken.
                      DepthRow{"320x240x15", true, 0, 0, 0}, DepthRow{"320x240x16", true, 5, 6, 5},
                      DepthRow{"320x240x24", true, 8, 8, 8}));

TEST_F(ScreenDepth, TheDeviceBitsChooseAMonitorAndAnUnknownOneFallsBackToTheFirst)
{
    start({"+xinerama", "-screen", "0", "320x240x24", "-screen", "1", "400x300x24"});
    if (IsSkipped())
    {
        return;
    }
    struct Row
    {
        tqUint32 m_flags;
        tqInt32 m_device;
        int m_x, m_y;
    };
    // Both heads of Xvfb's Xinerama start at the origin, where the window is made: it lies on the
    // first monitor, so a window for the second moves 10 pixels into the second's work area.
    const Row rows[] = {{1 | (4 << 1), 1, 10, 10}, {8 | 16, 0, 0, 0}, {1 | (4 << 2), 0, 0, 0}, {1, 0, 0, 0}};
    for (const Row& row : rows)
    {
        tqgWindowPC* window = makeWindow();
        EXPECT_TRUE(window->initialize(row.m_flags, 3, 120, 100, nullptr, 0, 0))
            << row.m_flags << s_messages();
        EXPECT_EQ(window->getAdapterIndex(), row.m_device) << row.m_flags;
        XWindowAttributes attributes;
        ASSERT_TRUE(XGetWindowAttributes(tqgWindowPC::getDisplay(), window->m_windowHandle, &attributes));
        EXPECT_EQ(attributes.x, row.m_x) << row.m_flags;
        EXPECT_EQ(attributes.y, row.m_y) << row.m_flags;
        EXPECT_EQ(attributes.width, 120) << row.m_flags;
        releaseWindow();
    }
}
} // namespace
