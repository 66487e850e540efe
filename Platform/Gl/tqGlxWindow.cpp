#include "Platform/Gl/tqGlxWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "Platform/Gl/tqGlXErrorTrap.h"

tqGlxWindow::~tqGlxWindow()
{
    destroy();
}

tqBool tqGlxWindow::create(_XDisplay* display, int screen, unsigned long visualId, const tqGlRect& rect,
                           const char* title, unsigned long parent)
{
    destroy();
    if (display == nullptr || screen < 0 || screen >= ScreenCount(display) || rect.m_width <= 0 ||
        rect.m_height <= 0)
    {
        return false;
    }
    XVisualInfo pattern;
    pattern.visualid = visualId;
    pattern.screen = screen;
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &pattern, &count);
    if (visual == nullptr)
    {
        return false;
    }
    tqGlXErrorTrap trap(display);
    const Window root = RootWindow(display, screen);
    const Colormap colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes;
    attributes.colormap = colormap;
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    const Window window =
        XCreateWindow(display, parent != 0 ? parent : root, rect.m_x, rect.m_y, unsigned(rect.m_width),
                      unsigned(rect.m_height), 0, visual->depth, InputOutput, visual->visual,
                      CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XFree(visual);
    if (!trap.sync() || window == 0)
    {
        if (window != 0)
        {
            XDestroyWindow(display, window);
        }
        XFreeColormap(display, colormap);
        return false;
    }
    if (title != nullptr)
    {
        XStoreName(display, window, title);
    }
    m_display = display;
    m_window = window;
    m_colormap = colormap;
    return true;
}

void tqGlxWindow::show()
{
    if (m_window != 0)
    {
        XMapWindow(m_display, m_window);
        XFlush(m_display);
    }
}

void tqGlxWindow::destroy()
{
    if (m_window == 0)
    {
        return;
    }
    tqGlXErrorTrap trap(m_display);
    XDestroyWindow(m_display, m_window);
    XFreeColormap(m_display, m_colormap);
    m_window = 0;
    m_colormap = 0;
    m_display = nullptr;
}
