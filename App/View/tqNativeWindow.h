#pragma once
// The X11 window id of a wxWindow's drawing area, made native first (gdk_window_ensure_native); 0
// when the window is not realised yet or GDK does not run on X11. Kept apart so that the X11 headers' macros
// reach no other source.

#include <functional>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

class wxWindow;

tqUlong tqNativeWindowId(wxWindow* window);

// Tells when the X server has cleared or resized a window that the back end made inside a wxWindow. The back
// end draws through a connection of its own that the program never reads, and the GDK does not know these
// windows, so without this nobody hears that the server filled a region with the window's background (a
// closed menu, a dialog moved away, a larger size): the frame stays black there until something else draws.
// The watch selects those events on GDK's own connection (gdk_x11_display_get_xdisplay), whose events the
// main loop reads anyway.
class tqNativeExposeWatch
{
public:
    explicit tqNativeExposeWatch(std::function<void()> exposed);
    ~tqNativeExposeWatch();
    tqNativeExposeWatch(const tqNativeExposeWatch&) = delete;
    tqNativeExposeWatch& operator=(const tqNativeExposeWatch&) = delete;

    // Watches the child windows that window's native window holds now.
    void WatchChildrenOf(wxWindow* window);

    // The GDK event filter (gdk_window_add_filter) hands every X event here; true when it was one of ours.
    tqBool Handle(const union _XEvent& event);

private:
    std::function<void()> m_exposed;
    std::vector<tqUlong> m_windows;
    tqBool m_filterInstalled = false;
};
