#pragma once
// The X display as the back end and the application ask about it: its screens with their depth and
// default visual, and its monitors with their rectangles and work areas. Monitors come from Xinerama
// when it is active, else from RandR, else each screen counts as one monitor. A monitor's work area
// is the part of it inside the desktop's work area that the window manager publishes; without a
// window manager it is the whole monitor.

#include <vector>

#include "Common/Base/tqBaseTypes.h"

struct _XDisplay;

struct tqGlRect
{
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};

struct tqGlScreenInfo
{
    int m_width = 0;
    int m_height = 0;
    // Bits per pixel of the screen's root window.
    int m_depth = 0;
    unsigned long m_defaultVisualId = 0;
    int m_defaultVisualDepth = 0;
    // X visual class (TrueColor is 4).
    int m_defaultVisualClass = 0;
};

struct tqGlMonitorInfo
{
    tqGlRect m_rect;
    tqGlRect m_workArea;
    // The X screen the monitor belongs to, and that screen's depth.
    int m_screen = 0;
    int m_depth = 0;
    tqBool m_primary = false;
};

class tqGlDisplay
{
public:
    tqGlDisplay() = default;
    ~tqGlDisplay();
    tqGlDisplay(const tqGlDisplay&) = delete;
    tqGlDisplay& operator=(const tqGlDisplay&) = delete;

    // Connects to the named display, or to $DISPLAY for null; false when there is none.
    tqBool open(const char* name = nullptr);
    void close();
    _XDisplay* getNative() const { return m_display; }

    // The queries work on any connection, also GDK's (gdk_x11_display_get_xdisplay).
    static std::vector<tqGlScreenInfo> getScreens(_XDisplay* display);
    static std::vector<tqGlMonitorInfo> getMonitors(_XDisplay* display);
    static int getDefaultScreen(_XDisplay* display);

    // The index of the monitor that holds most of rect; -1 when it overlaps none.
    static int findMonitor(const std::vector<tqGlMonitorInfo>& monitors, const tqGlRect& rect);
    // The overlap of a and b; empty (0 x 0 at a's origin) when they do not meet.
    static tqGlRect intersect(const tqGlRect& a, const tqGlRect& b);

private:
    _XDisplay* m_display = nullptr;
};
