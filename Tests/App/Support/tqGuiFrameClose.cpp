/*
 * Looks among the direct children of the root window for the session's main window and sends it
 * the WM_DELETE_WINDOW client message, over an X connection opened for this one call. A true
 * result means that the window was found and the message was sent, not that the program has ended;
 * the caller has to wait for that.
 */
#include "App/Support/tqGuiFrameClose.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

bool tqCloseFrame(const tqGuiSession& session)
{
    Display* display = XOpenDisplay(session.display().c_str());
    if (display == nullptr)
    {
        return false;
    }
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window frame = 0;
    // Nothing reparents the frame without a window manager, so it is a direct child of the root
    // and one level of the tree is enough.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned i = 0; i < count && frame == 0; ++i)
        {
            // The program's own top-level window whose title is the frame's.
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* pid = nullptr;
            char* name = nullptr;
            XWindowAttributes attributes;
            // Xlib returns format 32 properties as an array of unsigned long, even where a long
            // has 64 bits, hence the cast.
            const bool ours = XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL,
                                                 &type, &format, &items, &left, &pid) == Success &&
                              pid != nullptr && items == 1 &&
                              pid_t(*reinterpret_cast<unsigned long*>(pid)) == session.pid();
            if (ours && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && XFetchName(display, children[i], &name) != 0 &&
                name != nullptr && std::string(name).rfind("TarqoLumoscope", 0) == 0)
            {
                frame = children[i];
            }
            if (name != nullptr)
            {
                XFree(name);
            }
            if (pid != nullptr)
            {
                XFree(pid);
            }
        }
        XFree(children);
    }
    if (frame != 0)
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = frame;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected.
        XSendEvent(display, frame, False, NoEventMask, &event);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return frame != 0;
}
