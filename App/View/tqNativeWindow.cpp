#include "App/View/tqNativeWindow.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <wx/window.h>

tqUlong tqNativeWindowId(wxWindow* window)
{
    GdkWindow* native = window->GTKGetDrawingWindow();
    if (native == nullptr || !GDK_IS_X11_WINDOW(native) || !gdk_window_ensure_native(native))
    {
        return 0;
    }
    return tqUlong(gdk_x11_window_get_xid(native));
}
