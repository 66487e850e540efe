// The window the back end makes itself when the caller hands in none: the display checks, the
// monitor of the flags' device bits, the visual of the chosen configuration, and what the window
// manager is told (class, title, minimum size, close request, fullscreen).

#include <X11/Xlib.h>
#include <vector>

#include "Graphics/Ogl/Window/tqgWindowManagerPC.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"
#include "Platform/Gl/tqGlDisplay.h"

namespace
{
constexpr long OWN_WINDOW_EVENTS = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                                   PointerMotionMask | StructureNotifyMask | ExposureMask;
constexpr int MINIMUM_SIZE = 100;
// A windowed window off its monitor is moved this far into the monitor's work area.
constexpr int MONITOR_INSET = 10;

// The rectangle of a windowed window: at the origin, unless the chosen monitor does not hold it.
tqGlRect windowedRect(const std::vector<tqGlMonitorInfo>& monitors, tqInt32 monitor, tqUint32 width,
                      tqUint32 height)
{
    tqGlRect rect = {0, 0, tqInt32(width), tqInt32(height)};
    if (monitor >= 0 && tqGlDisplay::findMonitor(monitors, rect) != monitor)
    {
        rect.m_x = monitors[monitor].m_workArea.m_x + MONITOR_INSET;
        rect.m_y = monitors[monitor].m_workArea.m_y + MONITOR_INSET;
    }
    return rect;
}
} // namespace

tqBool tqgWindowPC::createOwnWindow(tqUint32 flags, tqUint32 pixelFlags, tqUint32 width, tqUint32 height,
                                    const char* title, tqUlong parentHandle, tqInt32& colourBits)
{
    Display* display = getDisplay();
    const std::vector<tqGlMonitorInfo> monitors = tqGlDisplay::getMonitors(display);
    const std::vector<tqGlScreenInfo> screens = tqGlDisplay::getScreens(display);
    const tqInt32 device = deviceFromFlags(flags);
    // The monitor of the device bits when there is one; else the primary display, as device 0.
    tqInt32 monitor = device >= 0 && device < tqInt32(monitors.size()) ? device : -1;
    m_deviceIndex = monitor >= 0 ? monitor : 0;
    const int screen = monitor >= 0 ? monitors[monitor].m_screen : tqGlDisplay::getDefaultScreen(display);
    if (screen < 0 || screen >= tqInt32(screens.size()))
    {
        s_messageBox("Could not query Window's Display Devices.\nThe application will now exit.",
                     "Tarqo Display");
        return false;
    }
    const int depth = monitor >= 0 ? monitors[monitor].m_depth : screens[screen].m_depth;
    if (depth < 15)
    {
        s_messageBox(
            "This renderer requires a color depth of at least 16bpp.\nPlease use a higher desktop "
            "color depth and\ntry again or run in fullscreen mode.\n\nThe application will now exit.",
            "Tarqo Display");
        return false;
    }
    colourBits = depth == 15 ? 16 : depth;

    tqGlPixelRequest request = pixelRequest(colourBits, pixelFlags);
    request.m_visualDepth = screens[screen].m_depth;
    const unsigned long visual = tqGlxContext::chooseVisual(display, screen, request);
    if (visual == 0)
    {
        s_messageBox("ChoosePixelFormat failed", "Error");
        return false;
    }
    const tqBool fullscreen = (flags & INITIALIZE_FULLSCREEN) != 0;
    tqGlRect rect = {0, 0, tqInt32(width), tqInt32(height)};
    if (fullscreen && monitor >= 0)
    {
        rect = monitors[monitor].m_rect;
    }
    else if (!fullscreen)
    {
        rect = windowedRect(monitors, monitor, width, height);
    }
    if (!m_glWindow.create(display, screen, visual, rect, title != nullptr ? title : s_defaultTitle,
                           parentHandle))
    {
        return false;
    }
    m_ownsWindow = true;
    m_glWindow.setClassName(s_className);
    m_glWindow.setMinimumSize(MINIMUM_SIZE, MINIMUM_SIZE);
    m_glWindow.setCloseRequest();
    m_glWindow.selectInput(OWN_WINDOW_EVENTS);
    if (fullscreen)
    {
        m_glWindow.setFullscreenRequest();
        // The library draws the cursor itself.
        showSystemCursor(false);
        m_showCursorOverlay = true;
    }
    else
    {
        m_showCursorOverlay = false;
    }
    if (tqgWindowManagerPC::s_instance != nullptr)
    {
        tqgWindowManagerPC::s_instance->addWindow(m_glWindow.getWindow(), this);
    }
    return true;
}
