/*
 * Finds the X window behind a wxWindow and watches that window's X children for events that call
 * for a repaint. WatchChildrenOf selects events on the children and keeps their ids; a GDK filter
 * then hands X events to Handle, which runs the callback for ids it knows. The filter holds a
 * plain pointer to the watch, so the destructor has to remove it.
 */
#include "App/View/tqNativeWindow.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <wx/window.h>

tqUlong tqNativeWindowId(wxWindow* window)
{
    GdkWindow* native = window->GTKGetDrawingWindow();
    // Gives 0 for a window not yet realized, a display other than X11, or a failure to get a
    // native window.
    if (native == nullptr || !GDK_IS_X11_WINDOW(native) || !gdk_window_ensure_native(native))
    {
        return 0;
    }
    return tqUlong(gdk_x11_window_get_xid(native));
}

namespace
{
GdkFilterReturn filterEvents(GdkXEvent* xevent, GdkEvent*, gpointer watch)
{
    // GDK has no GdkWindow of the ids watched; their events are ours alone.
    return static_cast<tqNativeExposeWatch*>(watch)->Handle(*static_cast<const XEvent*>(xevent))
               ? GDK_FILTER_REMOVE
               : GDK_FILTER_CONTINUE;
}
} // namespace

tqNativeExposeWatch::tqNativeExposeWatch(std::function<void()> exposed) : m_exposed(std::move(exposed)) {}

tqNativeExposeWatch::~tqNativeExposeWatch()
{
    if (m_filterInstalled)
    {
        gdk_window_remove_filter(nullptr, &filterEvents, this);
    }
}

void tqNativeExposeWatch::WatchChildrenOf(wxWindow* window)
{
    const tqUlong parent = tqNativeWindowId(window);
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (parent == 0 || gdkDisplay == nullptr || !GDK_IS_X11_DISPLAY(gdkDisplay))
    {
        return;
    }
    Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A child can vanish between the query and the selection. The trap keeps the resulting X error
    // from ending the program.
    gdk_x11_display_error_trap_push(gdkDisplay);
    if (XQueryTree(display, Window(parent), &root, &up, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XSelectInput(display, children[i], ExposureMask | StructureNotifyMask);
            // Repeated calls must not list an id twice, because DestroyNotify erases a single
            // entry.
            if (std::find(m_windows.begin(), m_windows.end(), tqUlong(children[i])) == m_windows.end())
            {
                m_windows.push_back(tqUlong(children[i]));
            }
        }
        if (children != nullptr)
        {
            XFree(children);
        }
    }
    XFlush(display);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    if (!m_filterInstalled)
    {
        gdk_window_add_filter(nullptr, &filterEvents, this);
        m_filterInstalled = true;
    }
}

tqBool tqNativeExposeWatch::Handle(const XEvent& event)
{
    const tqUlong window = tqUlong(event.xany.window);
    const auto found = std::find(m_windows.begin(), m_windows.end(), window);
    if (found == m_windows.end())
    {
        return false;
    }
    switch (event.type)
    {
    case Expose:
        // The last of a series: one repaint covers them all.
        if (event.xexpose.count == 0)
        {
            m_exposed();
        }
        break;
    case ConfigureNotify:
        m_exposed();
        break;
    case DestroyNotify:
        // X may reuse the id, and events of its next owner must not be removed here.
        m_windows.erase(found);
        break;
    default:
        break;
    }
    return true;
}
