// The window procedure of the back end's own windows: X events become the graphics library's input
// calls. Rows are counted from the bottom of the client area (y' = height - 1 - y), buttons 1, 2 and 3
// are left, middle and right, buttons 4 and 5 one wheel notch up and down, and a held button keeps the
// pointer grabbed until the last one is released. Events of windows the manager does not know are
// left alone.

#include <X11/Xlib.h>

#include "Graphics/Ogl/Window/tqgWindowManagerPC.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"
#include "Platform/Input/tqInputKeys.h"

namespace
{
constexpr tqInt32 WHEEL_NOTCH = 120;
constexpr tqUint32 KEY_ESCAPE = 27;
} // namespace

void tqgWindowPC::windowProc(const XEvent& event)
{
    tqgWindowManagerPC* manager = tqgWindowManagerPC::s_instance;
    tqgWindowPC* window = manager != nullptr ? manager->findWindow(event.xany.window) : nullptr;
    if (window == nullptr)
    {
        return;
    }
    switch (event.type)
    {
    case ConfigureNotify:
        window->handleConfigure(event);
        break;
    case ClientMessage:
        if (tqGlxWindow::isCloseRequest(event.xany.display, event))
        {
            postQuitMessage();
        }
        break;
    case KeyPress:
    case KeyRelease:
        window->handleKey(event, event.type == KeyPress);
        break;
    case ButtonPress:
    case ButtonRelease:
        window->handleButton(event, event.type == ButtonPress);
        break;
    case MotionNotify:
        window->processMouseMove(event.xmotion.x, tqInt32(window->m_height) - 1 - event.xmotion.y, false);
        break;
    default:
        break;
    }
}

void tqgWindowPC::handleConfigure(const XEvent& event)
{
    const XConfigureEvent& configure = event.xconfigure;
    Display* display = configure.display;
    const tqUint32 width = tqUint32(configure.width);
    const tqUint32 height = tqUint32(configure.height);
    const tqBool sized = width != m_width || height != m_height;
    if (sized && !resize(width, height))
    {
        postQuitMessage();
        return;
    }
    if (!sized && m_fullscreen)
    {
        return;
    }
    // The client origin on the screen: the event's own position is relative to a frame when a window
    // manager has reparented the window.
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(display, configure.window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    move(x, y);
}

void tqgWindowPC::handleKey(const XEvent& event, tqBool down)
{
    XKeyEvent key = event.xkey;
    const tqUint32 virtualKey = tqInputVirtualKeyFromKeysym(XLookupKeysym(&key, 0));
    if (virtualKey == 0)
    {
        return;
    }
    if (down && virtualKey == KEY_ESCAPE)
    {
        postQuitMessage();
    }
    setKeyState(virtualKey, down);
}

void tqgWindowPC::handleButton(const XEvent& event, tqBool down)
{
    const XButtonEvent& button = event.xbutton;
    const tqInt32 x = button.x;
    const tqInt32 y = tqInt32(m_height) - 1 - button.y;
    tqUint32 mask = 0;
    switch (button.button)
    {
    case Button1:
        mask = BUTTON_LEFT;
        break;
    case Button2:
        mask = BUTTON_MIDDLE;
        break;
    case Button3:
        mask = BUTTON_RIGHT;
        break;
    case Button4:
    case Button5:
        // The wheel's position in client rows, like every other pointer event.
        if (down)
        {
            processMouseWheel(button.button == Button4 ? WHEEL_NOTCH : -WHEEL_NOTCH, x, y, 0);
        }
        return;
    default:
        return;
    }
    processMouseButton(mask, down, x, y, 0);
    if (down)
    {
        grabPointer();
    }
    else if (m_heldButtons == 0)
    {
        releasePointer();
    }
}

void tqgWindowPC::grabPointer()
{
    Display* display = getDisplay();
    const unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    m_pointerGrabbed = XGrabPointer(display, m_glWindow.getWindow(), False, events, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
}

void tqgWindowPC::releasePointer()
{
    if (m_pointerGrabbed)
    {
        XUngrabPointer(getDisplay(), CurrentTime);
        m_pointerGrabbed = false;
    }
}
