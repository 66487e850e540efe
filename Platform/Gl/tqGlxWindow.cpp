/*
 * Creates, describes and removes one X11 window whose visual may differ from its parent's,
 * together with the colormap that visual needs. create sets the display, window and colormap
 * together or leaves all three empty, and a zero m_window turns show, destroy and the setters into
 * no-ops. The hints for the window manager belong between create and show, because it reads them
 * when the window is mapped.
 */
#include "Platform/Gl/tqGlxWindow.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "Platform/Gl/tqGlXErrorTrap.h"

tqGlxWindow::~tqGlxWindow()
{
    destroy();
}

tqBool tqGlxWindow::create(_XDisplay* display, int screen, unsigned long visualId, const tqGlRect& rect,
                           const char* title, unsigned long parent)
{
    // Frees the window of an earlier create, even when the arguments are then refused.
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
    // X requests fail asynchronously: XCreateWindow returns an id at once, and only the trap's
    // sync tells whether the server accepted the visual and the parent.
    tqGlXErrorTrap trap(display);
    const Window root = RootWindow(display, screen);
    const Colormap colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes;
    // When the visual or depth differs from the parent's, an inherited colormap or border makes
    // the server refuse the window with BadMatch, so both are given explicitly.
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
        // Without the flush the map request could wait in Xlib's output buffer until some later
        // call.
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
    // The zero makes a second destroy, such as the destructor's, return early.
    m_window = 0;
    m_colormap = 0;
    m_display = nullptr;
}

void tqGlxWindow::setClassName(const char* name)
{
    if (m_window == 0)
    {
        return;
    }
    XClassHint hint;
    hint.res_name = const_cast<char*>(name);
    hint.res_class = const_cast<char*>(name);
    XSetClassHint(m_display, m_window, &hint);
}

void tqGlxWindow::setMinimumSize(int width, int height)
{
    if (m_window == 0)
    {
        return;
    }
    XSizeHints hints = {};
    hints.flags = PMinSize;
    hints.min_width = width;
    hints.min_height = height;
    XSetWMNormalHints(m_display, m_window, &hints);
}

void tqGlxWindow::setCloseRequest()
{
    if (m_window == 0)
    {
        return;
    }
    Atom close = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(m_display, m_window, &close, 1);
}

void tqGlxWindow::setFullscreenRequest()
{
    if (m_window == 0)
    {
        return;
    }
    // Read by the window manager when the window is mapped; no display mode changes.
    Atom fullscreen = XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False);
    // Format 32 takes an array of C longs, which Atom matches even where long has 64 bits. The new
    // value replaces the whole state list.
    XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
}

void tqGlxWindow::selectInput(long mask)
{
    if (m_window != 0)
    {
        // Replaces the whole mask, so the structure and exposure events chosen in create stop
        // unless mask names them too.
        XSelectInput(m_display, m_window, mask);
    }
}

tqBool tqGlxWindow::isCloseRequest(_XDisplay* display, const XEvent& event)
{
    return event.type == ClientMessage && event.xclient.format == 32 &&
           Atom(event.xclient.data.l[0]) == XInternAtom(display, "WM_DELETE_WINDOW", False);
}
