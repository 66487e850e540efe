/*
 * Asks the X server for monitors, the screen saver's state and screen pixels, all over the one
 * connection that display() holds. Monitors come from Xinerama, cut to the work area on request,
 * with wxDisplay as the fallback. A grab is clipped to the root window, fetched as an XImage and
 * turned into RGB pixel by pixel. Without a connection a grab gives an invalid image and the
 * screen saver counts as off.
 */
#include "App/Framework/tqX11Screen.h"

#include <wx/display.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/scrnsaver.h>

namespace
{
Display* display()
{
    // Opened once: a failed attempt leaves nullptr for the rest of the run, so callers check for
    // it.
    static Display* opened = XOpenDisplay(nullptr);
    return opened;
}

// Spreads a channel mask's bits over 0..255.
unsigned char channel(unsigned long pixel, unsigned long mask)
{
    // Without a set bit the loop below would never end.
    if (mask == 0)
    {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
    {
        ++shift;
    }
    // The largest value the channel can hold. With mask 0xF800 the shift is 11 and max is 31, so a
    // channel value of 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
    const unsigned long max = mask >> shift;
    return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / max);
}

wxImage grabClipped(Display* x, const wxRect& rect)
{
    // Waits until the server has handled the requests sent so far on this connection.
    XSync(x, False);
    XImage* shot = XGetImage(x, DefaultRootWindow(x), rect.x, rect.y, unsigned(rect.width),
                             unsigned(rect.height), AllPlanes, ZPixmap);
    if (shot == nullptr)
    {
        return wxImage();
    }
    wxImage image(rect.width, rect.height, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < rect.height; ++y)
    {
        for (int px = 0; px < rect.width; ++px)
        {
            const unsigned long pixel = XGetPixel(shot, px, y);
            *rgb++ = channel(pixel, shot->red_mask);
            *rgb++ = channel(pixel, shot->green_mask);
            *rgb++ = channel(pixel, shot->blue_mask);
        }
    }
    XDestroyImage(shot);
    return image;
}
// The window manager's work area of the first desktop; the whole root without a window manager.
wxRect workArea(Display* x)
{
    const wxRect root(0, 0, DisplayWidth(x, DefaultScreen(x)), DisplayHeight(x, DefaultScreen(x)));
    // True means the atom is not created: None comes back when no client has ever named it.
    const Atom property = XInternAtom(x, "_NET_WORKAREA", True);
    if (property == None)
    {
        return root;
    }
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* data = nullptr;
    wxRect area = root;
    if (XGetWindowProperty(x, DefaultRootWindow(x), property, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        format == 32 && count >= 4)
    {
        // Xlib hands over 32-bit items as an array of long, also where long has 64 bits, so the
        // values must not be read as int.
        const long* values = reinterpret_cast<const long*>(data);
        area = wxRect(int(values[0]), int(values[1]), int(values[2]), int(values[3]));
    }
    // The call may return data of another format or length, so it is freed whether or not it was
    // used.
    if (data != nullptr)
    {
        XFree(data);
    }
    return area;
}

// The monitors in the X server's order, each whole or less what the work area leaves out.
std::vector<wxRect> monitors(bool workAreas)
{
    std::vector<wxRect> areas;
    Display* x = display();
    int event;
    int error;
    if (x != nullptr && XineramaQueryExtension(x, &event, &error) && XineramaIsActive(x))
    {
        const wxRect work = workArea(x);
        int count = 0;
        XineramaScreenInfo* heads = XineramaQueryScreens(x, &count);
        for (int i = 0; i < count; ++i)
        {
            const wxRect head(heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height);
            const wxRect inside = head.Intersect(work);
            // A head that the work area misses altogether is kept whole, so both kinds of list
            // have the same number of entries in the same order.
            areas.push_back(!workAreas || inside.IsEmpty() ? head : inside);
        }
        if (heads != nullptr)
        {
            XFree(heads);
        }
        if (!areas.empty())
        {
            return areas;
        }
    }
    // Reached without a connection, without active Xinerama, or when it reports no heads.
    for (unsigned n = 0; n < wxDisplay::GetCount(); ++n)
    {
        areas.push_back(workAreas ? wxDisplay(n).GetClientArea() : wxDisplay(n).GetGeometry());
    }
    return areas;
}
} // namespace

std::vector<wxRect> tqX11Screen::GetMonitorWorkAreas()
{
    return monitors(true);
}

std::vector<tqScreenArea> tqX11Screen::GetMonitors()
{
    std::vector<tqScreenArea> areas;
    for (const wxRect& rect : monitors(false))
    {
        areas.push_back({rect.x, rect.y, rect.width, rect.height});
    }
    return areas;
}

bool tqX11Screen::IsScreenSaverRunning()
{
    Display* x = display();
    int event;
    int error;
    if (x == nullptr || !XScreenSaverQueryExtension(x, &event, &error))
    {
        return false;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr)
    {
        return false;
    }
    // The query returns 0 when it fails, and info->state then means nothing.
    const bool on = XScreenSaverQueryInfo(x, DefaultRootWindow(x), info) != 0 && info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

wxImage tqX11Screen::Grab(const wxRect& rect)
{
    Display* x = display();
    if (x == nullptr)
    {
        return wxImage();
    }
    // A rectangle reaching past the root window would make the server refuse the whole request.
    const wxRect screen(0, 0, DisplayWidth(x, DefaultScreen(x)), DisplayHeight(x, DefaultScreen(x)));
    // The image can be smaller than asked: a rect at x = -10 with width 100 gives 90 columns,
    // starting at screen column 0.
    const wxRect clipped = rect.Intersect(screen);
    if (clipped.width <= 0 || clipped.height <= 0)
    {
        return wxImage();
    }
    return grabClipped(x, clipped);
}
