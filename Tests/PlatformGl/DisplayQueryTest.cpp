// Screens and monitors as the display reports them, on X servers of the test's own: two screens
// joined by Xinerama, an 8-bit screen, and a work area published as a window manager would.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <vector>

#include "Platform/Gl/tqGlDisplay.h"
#include "PlatformGl/Support/tqXvfbServer.h"

namespace
{
class GlDisplayOnOwnServer : public ::testing::Test
{
protected:
    void start(const std::vector<std::string>& arguments)
    {
        if (tqXvfbServer::findProgram().empty())
        {
            GTEST_SKIP() << "no Xvfb on PATH";
        }
        ASSERT_TRUE(m_server.start(arguments));
        ASSERT_TRUE(m_display.open(m_server.getDisplayName().c_str())) << m_server.getDisplayName();
    }
    void TearDown() override
    {
        m_display.close();
        m_server.stop();
    }

    tqXvfbServer m_server;
    tqGlDisplay m_display;
};

void expectRect(const tqGlRect& rect, int x, int y, int width, int height)
{
    EXPECT_EQ(rect.m_x, x);
    EXPECT_EQ(rect.m_y, y);
    EXPECT_EQ(rect.m_width, width);
    EXPECT_EQ(rect.m_height, height);
}

TEST_F(GlDisplayOnOwnServer, TwoScreensUnderXineramaAreTwoMonitors)
{
    start({"+xinerama", "-screen", "0", "640x480x24", "-screen", "1", "800x600x24"});
    if (IsSkipped())
    {
        return;
    }
    const std::vector<tqGlMonitorInfo> monitors = tqGlDisplay::getMonitors(m_display.getNative());
    ASSERT_EQ(monitors.size(), 2u);
    // Xvfb has no layout of its screens: both heads start at the origin.
    expectRect(monitors[0].m_rect, 0, 0, 640, 480);
    expectRect(monitors[1].m_rect, 0, 0, 800, 600);
    // No window manager: each work area is its whole monitor.
    expectRect(monitors[0].m_workArea, 0, 0, 640, 480);
    expectRect(monitors[1].m_workArea, 0, 0, 800, 600);
    EXPECT_TRUE(monitors[0].m_primary);
    EXPECT_FALSE(monitors[1].m_primary);
    EXPECT_EQ(monitors[1].m_depth, 24);

    // The monitor holding most of the rectangle; the first of two that hold it all.
    EXPECT_EQ(tqGlDisplay::findMonitor(monitors, tqGlRect{600, 10, 100, 100}), 1);
    EXPECT_EQ(tqGlDisplay::findMonitor(monitors, tqGlRect{10, 10, 100, 100}), 0);
    EXPECT_EQ(tqGlDisplay::findMonitor(monitors, tqGlRect{2000, 10, 100, 100}), -1);
}

TEST_F(GlDisplayOnOwnServer, AnEightBitScreenReadsEight)
{
    start({"-screen", "0", "640x480x8"});
    if (IsSkipped())
    {
        return;
    }
    const std::vector<tqGlScreenInfo> screens = tqGlDisplay::getScreens(m_display.getNative());
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].m_depth, 8);
    EXPECT_EQ(screens[0].m_width, 640);
    EXPECT_EQ(screens[0].m_height, 480);
    EXPECT_EQ(screens[0].m_defaultVisualDepth, 8);
    EXPECT_NE(screens[0].m_defaultVisualId, 0u);
    const std::vector<tqGlMonitorInfo> monitors = tqGlDisplay::getMonitors(m_display.getNative());
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].m_depth, 8);
    expectRect(monitors[0].m_rect, 0, 0, 640, 480);
}

// Publishes desktops' work areas on the root window as a window manager does.
void publishWorkAreas(Display* display, const std::vector<long>& areas, long currentDesktop)
{
    const Window root = DefaultRootWindow(display);
    XChangeProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(areas.data()), int(areas.size()));
    XChangeProperty(display, root, XInternAtom(display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&currentDesktop), 1);
    XSync(display, False);
}

TEST_F(GlDisplayOnOwnServer, WorkAreaOfTheCurrentDesktopWithinEachMonitor)
{
    start({"+xinerama", "-screen", "0", "640x480x24", "-screen", "1", "800x600x24"});
    if (IsSkipped())
    {
        return;
    }
    // Desktop 1 is current: a panel of 30 rows on top and 40 columns cut off the right.
    publishWorkAreas(m_display.getNative(), {0, 0, 800, 600, 0, 30, 760, 570}, 1);
    const std::vector<tqGlMonitorInfo> monitors = tqGlDisplay::getMonitors(m_display.getNative());
    ASSERT_EQ(monitors.size(), 2u);
    expectRect(monitors[0].m_rect, 0, 0, 640, 480);
    expectRect(monitors[0].m_workArea, 0, 30, 640, 450);
    expectRect(monitors[1].m_workArea, 0, 30, 760, 570);

    // A current desktop with no area of its own leaves the monitors whole.
    publishWorkAreas(m_display.getNative(), {0, 30, 760, 570}, 3);
    const std::vector<tqGlMonitorInfo> whole = tqGlDisplay::getMonitors(m_display.getNative());
    ASSERT_EQ(whole.size(), 2u);
    expectRect(whole[1].m_workArea, 0, 0, 800, 600);
}

TEST(GlDisplay, TheTestCommandsScreen)
{
    tqGlDisplay display;
    ASSERT_TRUE(display.open()) << "the gl tests run under the test command's X server";
    const std::vector<tqGlScreenInfo> screens = tqGlDisplay::getScreens(display.getNative());
    ASSERT_FALSE(screens.empty());
    const tqGlScreenInfo& screen = screens[tqGlDisplay::getDefaultScreen(display.getNative())];
    EXPECT_EQ(screen.m_depth, 24);
    EXPECT_EQ(screen.m_defaultVisualDepth, 24);
    EXPECT_EQ(screen.m_defaultVisualClass, TrueColor);
    const std::vector<tqGlMonitorInfo> monitors = tqGlDisplay::getMonitors(display.getNative());
    ASSERT_FALSE(monitors.empty());
    expectRect(monitors[0].m_rect, 0, 0, screen.m_width, screen.m_height);
}

TEST(GlDisplay, Intersection)
{
    expectRect(tqGlDisplay::intersect(tqGlRect{0, 0, 10, 10}, tqGlRect{5, 5, 10, 10}), 5, 5, 5, 5);
    expectRect(tqGlDisplay::intersect(tqGlRect{0, 0, 10, 10}, tqGlRect{10, 0, 10, 10}), 0, 0, 0, 0);
    expectRect(tqGlDisplay::intersect(tqGlRect{-5, -5, 10, 10}, tqGlRect{0, 0, 100, 100}), 0, 0, 5, 5);
}
} // namespace
