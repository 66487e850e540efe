/*
 * Runs top-level windows on an X display and turns their X events into window messages.
 * createWindow records each window with its class name, style and size in m_windows; translate
 * uses that record to drop events of unknown windows and to tell a move from a resize. A message
 * loop calls peekMessage, which serves the quit queue before X events, and then dispatchMessage,
 * which finds the procedure through the window's class name. Classes therefore have to be
 * registered before their windows are created and stay registered while messages are dispatched.
 */
#include "Platform/WindowX11/tqX11WindowSystem.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>

namespace
{
// An event type left out here is not delivered: StructureNotifyMask brings the size and move
// events, FocusChangeMask the activation. The close request is a client message and needs no mask.
const long s_eventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                         PointerMotionMask | StructureNotifyMask | FocusChangeMask;
// One notch of the wheel.
const tqInt32 s_wheelDelta = 120;

// Each coordinate keeps its low 16 bits, so (-1, 5) packs to 0x0005FFFF and the signed word
// readers give -1 and 5 back.
tqInt64 pack(tqInt32 x, tqInt32 y)
{
    return tqMakeLParam(x, y);
}

// Buttons 1 to 3 press and release, the wheel (buttons 4 and 5) turns once per press; the wheel's
// position is the screen's, the buttons' the window's.
tqBool translateButton(const XButtonEvent& button, tqBool down, tqWindowMessage& message)
{
    if (button.button == Button4 || button.button == Button5)
    {
        // X reports a wheel notch as a press and a release; dropping the release keeps it to one
        // message.
        if (!down)
        {
            return false;
        }
        const tqInt32 delta = button.button == Button4 ? s_wheelDelta : -s_wheelDelta;
        message.message = TQ_WM_MOUSEWHEEL;
        // Going through 16 bits keeps the sign inside the high word: -120 becomes 0xFF88, so
        // wParam is 0xFF880000.
        message.wParam = tqUint64(tqUint16(delta)) << 16;
        message.lParam = pack(button.x_root, button.y_root);
        return true;
    }
    // In X button order: left, middle, right. Button2 gives index 1, the middle button.
    static const tqUint32 downs[3] = {TQ_WM_LBUTTONDOWN, TQ_WM_MBUTTONDOWN, TQ_WM_RBUTTONDOWN};
    static const tqUint32 ups[3] = {TQ_WM_LBUTTONUP, TQ_WM_MBUTTONUP, TQ_WM_RBUTTONUP};
    if (button.button < Button1 || button.button > Button3)
    {
        return false;
    }
    message.message = (down ? downs : ups)[button.button - Button1];
    message.lParam = pack(button.x, button.y);
    return true;
}
} // namespace

tqX11WindowSystem::tqX11WindowSystem() : m_display(XOpenDisplay(nullptr)), m_deleteAtom(0)
{
    if (m_display != nullptr)
    {
        // False makes the server create the atom if it does not exist yet.
        m_deleteAtom = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    }
}

tqX11WindowSystem::~tqX11WindowSystem()
{
    if (m_display != nullptr)
    {
        // The windows go while the connection is still open; XCloseDisplay must come last.
        for (const auto& entry : m_windows)
        {
            XDestroyWindow(m_display, Window(entry.first));
        }
        XCloseDisplay(m_display);
    }
}

// Letters of either case give the upper-case code, digits keep their value, and function keys
// count up from F1: XK_F5 gives 0x70 + 4 = 0x74.
tqUint32 tqX11WindowSystem::virtualKeyOf(unsigned long keysym)
{
    if (keysym >= XK_a && keysym <= XK_z)
    {
        return tqUint32('A' + (keysym - XK_a));
    }
    if ((keysym >= XK_A && keysym <= XK_Z) || (keysym >= XK_0 && keysym <= XK_9))
    {
        return tqUint32(keysym);
    }
    if (keysym >= XK_F1 && keysym <= XK_F12)
    {
        return tqUint32(0x70 + (keysym - XK_F1));
    }
    switch (keysym)
    {
    case XK_Escape:
        return TQ_VK_ESCAPE;
    case XK_Return:
        return 0x0D;
    case XK_space:
        return 0x20;
    case XK_Tab:
        return 0x09;
    case XK_BackSpace:
        return 0x08;
    case XK_Delete:
        return 0x2E;
    case XK_Left:
        return 0x25;
    case XK_Up:
        return 0x26;
    case XK_Right:
        return 0x27;
    case XK_Down:
        return 0x28;
    case XK_Shift_L:
    case XK_Shift_R:
        return 0x10;
    case XK_Control_L:
    case XK_Control_R:
        return 0x11;
    case XK_Alt_L:
    case XK_Alt_R:
        return 0x12;
    default:
        return 0;
    }
}

tqBool tqX11WindowSystem::registerClass(const char* className, WindowProcedure procedure)
{
    // Registering a name again replaces its procedure, also for existing windows, because
    // dispatchMessage looks it up by name each time.
    m_classes[className] = procedure;
    return true;
}

void tqX11WindowSystem::unregisterClass(const char* className)
{
    m_classes.erase(className);
}

tqUlong tqX11WindowSystem::createWindow(const char* className, const char* title, tqUint32 style,
                                        tqInt32 width, tqInt32 height, void* creationParameter)
{
    auto procedure = m_classes.find(className);
    // X refuses a window of zero size, and a negative size would turn into a huge unsigned one.
    if (m_display == nullptr || procedure == m_classes.end() || width <= 0 || height <= 0)
    {
        return 0;
    }
    const int screen = DefaultScreen(m_display);
    const Window window =
        XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, unsigned(width), unsigned(height),
                            0, BlackPixel(m_display, screen), BlackPixel(m_display, screen));
    if (window == 0)
    {
        return 0;
    }
    // Selected before the window is mapped, so that the first size and focus events are not
    // missed.
    XSelectInput(m_display, window, s_eventMask);
    Atom deleteAtom = Atom(m_deleteAtom);
    // Asks the window manager to send a close request as a client message; without it, closing the
    // window would usually cut the whole X connection.
    XSetWMProtocols(m_display, window, &deleteAtom, 1);
    XStoreName(m_display, window, title != nullptr ? title : "");
    // Recorded before TQ_WM_CREATE is sent, so the procedure can already use calls that look the
    // window up, such as getStyle.
    m_windows[tqUlong(window)] = {className, style, width, height};
    procedure->second(tqUlong(window), TQ_WM_CREATE, 0,
                      tqInt64(reinterpret_cast<uintptr_t>(creationParameter)));
    XMapWindow(m_display, window);
    // Xlib buffers requests; the flush sends them now instead of at the next event read.
    XFlush(m_display);
    return tqUlong(window);
}

void tqX11WindowSystem::destroyWindow(tqUlong window)
{
    // Erasing first makes a second call harmless, and events still queued for the window are then
    // dropped by translate.
    if (m_display != nullptr && m_windows.erase(window) != 0)
    {
        XDestroyWindow(m_display, Window(window));
        XFlush(m_display);
    }
}

void tqX11WindowSystem::showWindow(tqUlong window)
{
    if (m_display != nullptr && m_windows.count(window) != 0)
    {
        XMapRaised(m_display, Window(window));
        // Waits until the server has processed the mapping request, where a flush would only send
        // it.
        XSync(m_display, False);
    }
}

tqUint32 tqX11WindowSystem::getStyle(tqUlong window)
{
    auto found = m_windows.find(window);
    return found != m_windows.end() ? found->second.style : 0;
}

void tqX11WindowSystem::setStyle(tqUlong window, tqUint32 style)
{
    auto found = m_windows.find(window);
    if (found != m_windows.end())
    {
        // The style is only remembered for getStyle; the X window does not change.
        found->second.style = style;
    }
}

tqBool tqX11WindowSystem::getClientRect(tqUlong window, tqWindowRect& rect)
{
    XWindowAttributes attributes;
    // Asks the server, because the size in m_windows is only as recent as the last size event
    // translated.
    if (m_display == nullptr || XGetWindowAttributes(m_display, Window(window), &attributes) == 0)
    {
        return false;
    }
    rect = {0, 0, attributes.width, attributes.height};
    return true;
}

tqBool tqX11WindowSystem::getWindowRect(tqUlong window, tqWindowRect& rect)
{
    tqWindowRect client = {};
    if (!getClientRect(window, client))
    {
        return false;
    }
    tqInt32 x = 0;
    tqInt32 y = 0;
    // Moves the client origin (0, 0) to screen coordinates. A client area of 800 x 600 at (100,
    // 50) gives {100, 50, 900, 650}; a window manager's frame is not counted.
    clientToScreen(window, x, y);
    rect = {x, y, x + client.right, y + client.bottom};
    return true;
}

void tqX11WindowSystem::setWindowPos(tqUlong window, tqUlong, tqInt32 x, tqInt32 y, tqInt32 width,
                                     tqInt32 height, tqUint32)
{
    // Stacking and flags are ignored: an accepted call sets both position and size. m_windows
    // keeps the old size, so the resulting ConfigureNotify is reported as TQ_WM_SIZE.
    if (m_display != nullptr && m_windows.count(window) != 0 && width > 0 && height > 0)
    {
        XMoveResizeWindow(m_display, Window(window), x, y, unsigned(width), unsigned(height));
        XFlush(m_display);
    }
}

void tqX11WindowSystem::clientToScreen(tqUlong window, tqInt32& x, tqInt32& y)
{
    if (m_display == nullptr)
    {
        return;
    }
    int outX = 0;
    int outY = 0;
    Window child = 0;
    // The translation fails when the windows are on different screens; x and y then keep their
    // input values.
    if (XTranslateCoordinates(m_display, Window(window), DefaultRootWindow(m_display), x, y, &outX, &outY,
                              &child))
    {
        x = outX;
        y = outY;
    }
}

void tqX11WindowSystem::screenToClient(tqUlong window, tqInt32& x, tqInt32& y)
{
    if (m_display == nullptr)
    {
        return;
    }
    int outX = 0;
    int outY = 0;
    Window child = 0;
    if (XTranslateCoordinates(m_display, DefaultRootWindow(m_display), Window(window), x, y, &outX, &outY,
                              &child))
    {
        x = outX;
        y = outY;
    }
}

void tqX11WindowSystem::redrawFrame(tqUlong) {}

void* tqX11WindowSystem::monitorFromWindow(tqUlong)
{
    return nullptr;
}

tqBool tqX11WindowSystem::getWorkArea(void*, tqWindowRect&)
{
    return false;
}

void tqX11WindowSystem::setCursorPos(tqInt32 x, tqInt32 y)
{
    if (m_display != nullptr)
    {
        // With no source window the move is unconditional, and the root as destination makes x and
        // y screen coordinates.
        XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
        XFlush(m_display);
    }
}

void tqX11WindowSystem::showCursor(tqBool) {}

void tqX11WindowSystem::setCapture(tqUlong window)
{
    if (m_display != nullptr && m_windows.count(window) != 0)
    {
        // With owner events off, pointer events are reported relative to this window even outside
        // it, so positions can be negative. The call waits for the server's reply and needs no
        // flush.
        XGrabPointer(m_display, Window(window), False,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                     None, None, CurrentTime);
    }
}

void tqX11WindowSystem::releaseCapture()
{
    if (m_display != nullptr)
    {
        XUngrabPointer(m_display, CurrentTime);
        XFlush(m_display);
    }
}

void tqX11WindowSystem::messageBox(tqUlong, const std::string& text, const char* title, tqUint32)
{
    std::fprintf(stderr, "%s: %s\n", title != nullptr ? title : "", text.c_str());
}

void tqX11WindowSystem::postQuitMessage(tqInt32 code)
{
    m_queue.push_back({0, TQ_WM_QUIT, tqUint64(code), 0});
}

tqBool tqX11WindowSystem::translate(const _XEvent& event, tqWindowMessage& message)
{
    const tqUlong window = tqUlong(event.xany.window);
    auto state = m_windows.find(window);
    // Events of a window already destroyed, or not made here, end here.
    if (state == m_windows.end())
    {
        return false;
    }
    message = {window, 0, 0, 0};
    switch (event.type)
    {
    case KeyPress:
    case KeyRelease:
    {
        // A copy, because XLookupKeysym takes a non-const event. Index 0 is the unshifted symbol,
        // so Shift with a digit key still gives the digit.
        XKeyEvent key = event.xkey;
        const tqUint32 code = virtualKeyOf(XLookupKeysym(&key, 0));
        if (code == 0)
        {
            return false;
        }
        message.message = event.type == KeyPress ? TQ_WM_KEYDOWN : TQ_WM_KEYUP;
        message.wParam = code;
        return true;
    }
    case ButtonPress:
    case ButtonRelease:
        return translateButton(event.xbutton, event.type == ButtonPress, message);
    case MotionNotify:
        message.message = TQ_WM_MOUSEMOVE;
        message.lParam = pack(event.xmotion.x, event.xmotion.y);
        return true;
    case ConfigureNotify:
    {
        const XConfigureEvent& configure = event.xconfigure;
        // One event gives one message, and a size change wins over a move. For a window recorded
        // as 800 x 600, an event with 1024 x 768 gives TQ_WM_SIZE and updates the record; the next
        // one with 1024 x 768 gives TQ_WM_MOVE.
        if (configure.width == state->second.width && configure.height == state->second.height)
        {
            message.message = TQ_WM_MOVE;
            message.lParam = pack(configure.x, configure.y);
            return true;
        }
        state->second.width = configure.width;
        state->second.height = configure.height;
        message.message = TQ_WM_SIZE;
        message.lParam = pack(configure.width, configure.height);
        return true;
    }
    case FocusIn:
    case FocusOut:
        message.message = TQ_WM_ACTIVATEAPP;
        message.wParam = event.type == FocusIn ? 1 : 0;
        return true;
    case ClientMessage:
        // Only a request: the window stays until destroyWindow is called.
        if (tqUlong(event.xclient.data.l[0]) != m_deleteAtom)
        {
            return false;
        }
        message.message = TQ_WM_CLOSE;
        return true;
    default:
        return false;
    }
}

tqBool tqX11WindowSystem::peekMessage(tqWindowMessage& message)
{
    if (!m_queue.empty())
    {
        message = m_queue.front();
        m_queue.pop_front();
        return true;
    }
    // XPending flushes the output and does not block. Events without a message are consumed and
    // skipped, so false means that nothing usable was waiting; message may have been overwritten
    // by then.
    while (m_display != nullptr && XPending(m_display) > 0)
    {
        XEvent event;
        XNextEvent(m_display, &event);
        if (translate(event, message))
        {
            return true;
        }
    }
    return false;
}

tqInt64 tqX11WindowSystem::dispatchMessage(const tqWindowMessage& message)
{
    auto state = m_windows.find(message.window);
    // The quit message, with window 0, also ends here; the loop has to recognise it itself.
    if (state == m_windows.end())
    {
        return 0;
    }
    auto procedure = m_classes.find(state->second.className);
    if (procedure == m_classes.end())
    {
        return 0;
    }
    return procedure->second(message.window, message.message, message.wParam, message.lParam);
}

void tqX11WindowSystem::waitMessage()
{
    if (m_queue.empty() && m_display != nullptr)
    {
        XEvent event;
        // Blocks until an event arrives but leaves it queued for peekMessage. That event may carry
        // no message, so peekMessage can still return false afterwards.
        XPeekEvent(m_display, &event);
    }
}

tqInt64 tqX11WindowSystem::defaultWindowProcedure(tqUlong, tqUint32, tqUint64, tqInt64)
{
    return 0;
}

void tqX11WindowSystem::setTimer(tqUlong, tqUint32, tqUint32) {}

void tqX11WindowSystem::killTimer(tqUlong, tqUint32) {}
