/*
 * Answers questions about X screens and monitors, on a connection the object opened or on one
 * handed in. Finding monitors goes through its sources in turn: Xinerama for the whole display,
 * else RandR screen by screen, else the screen's own size. A source that fails has appended
 * nothing, so falling back adds no duplicates. Once the list is complete, the work areas are cut
 * to what the window manager publishes. The object owns its connection and closes it at the end;
 * the queries are static and keep no state.
 */
#include "Platform/Gl/tqGlDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <algorithm>

#include "Platform/Gl/tqGlXErrorTrap.h"

namespace
{
// The desktop work area the window manager publishes on a root window; false without one.
tqBool readWorkArea(Display* display, Window root, tqGlRect& area)
{
    // True looks the atom up without creating it, so None means that no client has ever named the
    // property and there is nothing to read.
    const Atom workAreaAtom = XInternAtom(display, "_NET_WORKAREA", True);
    if (workAreaAtom == None)
    {
        return false;
    }
    // Desktop 0 stands in when the current desktop is not published or cannot be read.
    long desktop = 0;
    const Atom currentAtom = XInternAtom(display, "_NET_CURRENT_DESKTOP", True);
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    if (currentAtom != None &&
        XGetWindowProperty(display, root, currentAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr)
    {
        // Xlib hands out 32-bit property items as an array of long, even where long has 64 bits,
        // hence the casts to long here and below.
        if (format == 32 && count == 1)
        {
            desktop = reinterpret_cast<long*>(data)[0];
        }
        XFree(data);
        // Keeps the freed pointer from passing the null test after the second request.
        data = nullptr;
    }
    // One rectangle of four values per desktop; ask for no more than the current one needs.
    if (desktop < 0 || desktop > 1024 ||
        XGetWindowProperty(display, root, workAreaAtom, 0, (desktop + 1) * 4, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr)
    {
        return false;
    }
    tqBool found = false;
    // A shorter list than the current desktop needs counts as no work area. For desktop 2 at least
    // 12 values must have come back, and its rectangle starts at value 8.
    if (format == 32 && count >= static_cast<unsigned long>(desktop + 1) * 4)
    {
        const long* values = reinterpret_cast<long*>(data) + desktop * 4;
        area.m_x = int(values[0]);
        area.m_y = int(values[1]);
        area.m_width = int(values[2]);
        area.m_height = int(values[3]);
        found = area.m_width > 0 && area.m_height > 0;
    }
    XFree(data);
    return found;
}

void addMonitor(std::vector<tqGlMonitorInfo>& monitors, int screen, int depth, int x, int y, int width,
                int height, tqBool primary)
{
    tqGlMonitorInfo monitor;
    monitor.m_rect = tqGlRect{x, y, width, height};
    // The whole monitor is the default; clipWorkAreas narrows it later where it can.
    monitor.m_workArea = monitor.m_rect;
    monitor.m_screen = screen;
    monitor.m_depth = depth;
    monitor.m_primary = primary;
    monitors.push_back(monitor);
}

// Returns false with the list untouched when Xinerama is absent, inactive or reports no heads,
// which sends getMonitors on to RandR.
tqBool addXineramaMonitors(Display* display, std::vector<tqGlMonitorInfo>& monitors)
{
    int eventBase, errorBase;
    if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display))
    {
        return false;
    }
    int count = 0;
    XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
    if (heads == nullptr)
    {
        return false;
    }
    // Xinerama joins the screens into one, whose depth every head shares.
    const int screen = DefaultScreen(display);
    const int depth = DefaultDepth(display, screen);
    for (int i = 0; i < count; ++i)
    {
        // Xinerama's head records carry no primary flag, so the first head is taken as the primary
        // one.
        addMonitor(monitors, screen, depth, heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height,
                   i == 0);
    }
    XFree(heads);
    return count > 0;
}

tqBool addRandrMonitors(Display* display, int screen, std::vector<tqGlMonitorInfo>& monitors)
{
    int eventBase, errorBase, major = 0, minor = 0;
    // XRRGetMonitors needs RandR 1.5. The version is compared as one number: 1.5 gives 105 and
    // passes, 1.4 gives 104 and does not.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
    {
        return false;
    }
    int count = 0;
    // True limits the answer to active monitors.
    XRRMonitorInfo* found = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    if (found == nullptr)
    {
        return false;
    }
    const int depth = DefaultDepth(display, screen);
    for (int i = 0; i < count; ++i)
    {
        addMonitor(monitors, screen, depth, found[i].x, found[i].y, found[i].width, found[i].height,
                   found[i].primary != 0);
    }
    XRRFreeMonitors(found);
    return count > 0;
}

// The published work area is one rectangle for the whole desktop, so each monitor gets its overlap
// with it. A monitor at (1920, 0) of 1920 x 1080 and a work area at (0, 30) of 3840 x 1050 give
// (1920, 30) of 1920 x 1050. A monitor that does not meet the work area keeps its full rectangle.
void clipWorkAreas(Display* display, std::vector<tqGlMonitorInfo>& monitors)
{
    for (tqGlMonitorInfo& monitor : monitors)
    {
        tqGlRect desktop;
        if (!readWorkArea(display, RootWindow(display, monitor.m_screen), desktop))
        {
            continue;
        }
        const tqGlRect inside = tqGlDisplay::intersect(monitor.m_rect, desktop);
        if (inside.m_width > 0 && inside.m_height > 0)
        {
            monitor.m_workArea = inside;
        }
    }
}
} // namespace

tqGlDisplay::~tqGlDisplay()
{
    close();
}

tqBool tqGlDisplay::open(const char* name)
{
    // Drops an earlier connection first, so that opening again does not leak it.
    close();
    m_display = XOpenDisplay(name);
    return m_display != nullptr;
}

void tqGlDisplay::close()
{
    if (m_display != nullptr)
    {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

std::vector<tqGlScreenInfo> tqGlDisplay::getScreens(_XDisplay* display)
{
    std::vector<tqGlScreenInfo> screens;
    if (display == nullptr)
    {
        return screens;
    }
    for (int i = 0; i < ScreenCount(display); ++i)
    {
        tqGlScreenInfo info;
        info.m_width = DisplayWidth(display, i);
        info.m_height = DisplayHeight(display, i);
        info.m_depth = DefaultDepth(display, i);
        Visual* visual = DefaultVisual(display, i);
        info.m_defaultVisualId = XVisualIDFromVisual(visual);
        XVisualInfo pattern;
        pattern.visualid = info.m_defaultVisualId;
        int count = 0;
        // A visual id matches at most one visual, so the first entry is enough. Without a match
        // the depth and class stay 0.
        XVisualInfo* found = XGetVisualInfo(display, VisualIDMask, &pattern, &count);
        if (found != nullptr)
        {
            info.m_defaultVisualDepth = found[0].depth;
            info.m_defaultVisualClass = found[0].c_class;
            XFree(found);
        }
        screens.push_back(info);
    }
    return screens;
}

std::vector<tqGlMonitorInfo> tqGlDisplay::getMonitors(_XDisplay* display)
{
    std::vector<tqGlMonitorInfo> monitors;
    if (display == nullptr)
    {
        return monitors;
    }
    // Covers all the queries below, including the property reads, so that an X error does not
    // reach the default handler and end the process.
    tqGlXErrorTrap trap(display);
    if (!addXineramaMonitors(display, monitors))
    {
        for (int screen = 0; screen < ScreenCount(display); ++screen)
        {
            if (!addRandrMonitors(display, screen, monitors))
            {
                addMonitor(monitors, screen, DefaultDepth(display, screen), 0, 0,
                           DisplayWidth(display, screen), DisplayHeight(display, screen), screen == 0);
            }
        }
    }
    // Must come after the list is complete, as it works on the monitors found and on the screen
    // number stored in each.
    clipWorkAreas(display, monitors);
    return monitors;
}

int tqGlDisplay::getDefaultScreen(_XDisplay* display)
{
    return display == nullptr ? 0 : DefaultScreen(display);
}

tqGlRect tqGlDisplay::intersect(const tqGlRect& a, const tqGlRect& b)
{
    // The edges are computed as long, so that where long is wider than int a position plus a size
    // cannot overflow.
    const long left = std::max<long>(a.m_x, b.m_x);
    const long top = std::max<long>(a.m_y, b.m_y);
    const long right = std::min<long>(long(a.m_x) + a.m_width, long(b.m_x) + b.m_width);
    const long bottom = std::min<long>(long(a.m_y) + a.m_height, long(b.m_y) + b.m_height);
    // Rectangles that only share an edge do not overlap: spans 0 to 100 and 100 to 200 give left
    // 100 and right 100.
    if (right <= left || bottom <= top)
    {
        return tqGlRect{a.m_x, a.m_y, 0, 0};
    }
    return tqGlRect{int(left), int(top), int(right - left), int(bottom - top)};
}

// Compares overlap areas. Only a strictly larger area replaces the best so far, so the earlier
// monitor wins a tie, and an overlap of zero never beats the initial 0, which leaves -1.
int tqGlDisplay::findMonitor(const std::vector<tqGlMonitorInfo>& monitors, const tqGlRect& rect)
{
    int best = -1;
    long bestArea = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i)
    {
        const tqGlRect inside = intersect(monitors[i].m_rect, rect);
        const long area = long(inside.m_width) * inside.m_height;
        if (area > bestArea)
        {
            best = int(i);
            bestArea = area;
        }
    }
    return best;
}
