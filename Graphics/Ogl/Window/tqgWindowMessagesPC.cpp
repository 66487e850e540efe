// The message pump of the OpenGL windows: the events of the shared X connection, the thread's quit
// message and the pad timer, which fires from the pump as a timer message would.

#include <X11/Xlib.h>
#include <chrono>
#include <poll.h>

#include "Graphics/Ogl/Window/tqgWindowClockPC.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"

namespace
{
thread_local tqBool t_quitPosted = false;

// The pad timer fires at most once per pump pass; a missed period is not made up.
void runPadTimer(tqgWindowPC* window)
{
    if (!window->m_padTimerRunning)
    {
        return;
    }
    const tqUint64 now = tqgWindowClockMilliseconds();
    if (now < window->m_padTimerDue)
    {
        return;
    }
    window->m_padTimerDue = now + tqgWindowPC::PAD_TIMER_MILLISECONDS;
    if (!window->updateGamePads())
    {
        window->m_padTimerRunning = false;
    }
}
} // namespace

tqUint64 tqgWindowClockMilliseconds()
{
    using namespace std::chrono;
    return tqUint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void tqgWindowPC::postQuitMessage()
{
    t_quitPosted = true;
}

tqBool tqgWindowPC::takeQuitMessage()
{
    const tqBool posted = t_quitPosted;
    t_quitPosted = false;
    return posted;
}

tqUint32 tqgWindowPC::peekMessages(tqBool noDrag)
{
    tqUint32 result = 1;
    if (!noDrag && m_draggedEdges.getSize() > 0)
    {
        result = updateViewportDrag();
    }
    storePreviousInputState();
    runPadTimer(this);
    Display* display = getDisplay();
    for (;;)
    {
        if (takeQuitMessage())
        {
            return 0;
        }
        if (display == nullptr || XPending(display) == 0)
        {
            return result;
        }
        XEvent event;
        XNextEvent(display, &event);
        windowProc(event);
    }
}

void tqgWindowPC::waitMessage()
{
    Display* display = getDisplay();
    if (t_quitPosted || (display != nullptr && XPending(display) > 0))
    {
        return;
    }
    int timeout = -1;
    if (m_padTimerRunning)
    {
        const tqUint64 now = tqgWindowClockMilliseconds();
        timeout = now >= m_padTimerDue ? 0 : int(m_padTimerDue - now);
    }
    if (display == nullptr)
    {
        // Nothing can arrive but the timer.
        if (timeout > 0)
        {
            poll(nullptr, 0, timeout);
        }
        return;
    }
    pollfd wait = {ConnectionNumber(display), POLLIN, 0};
    poll(&wait, 1, timeout);
}

void tqgWindowPC::setMousePosition(tqInt32 x, tqInt32 y)
{
    Display* display = getDisplay();
    if (display != nullptr && m_windowHandle != 0)
    {
        XWarpPointer(display, None, m_windowHandle, 0, 0, 0, 0, x, tqInt32(m_height) - y);
        XFlush(display);
    }
}

void tqgWindowPC::showCursor(tqBool show)
{
    if (m_fullscreen)
    {
        m_showCursorOverlay = show;
        return;
    }
    showSystemCursor(show);
}

void tqgWindowPC::showSystemCursor(tqBool show)
{
    Display* display = getDisplay();
    const tqUlong window = m_glWindow.getWindow();
    if (display == nullptr || window == 0)
    {
        return;
    }
    if (show)
    {
        XUndefineCursor(display, window);
    }
    else
    {
        // An empty 1 x 1 bitmap as cursor: X has no call that hides the pointer.
        static const char empty[1] = {0};
        const Pixmap bitmap = XCreateBitmapFromData(display, window, empty, 1, 1);
        XColor black = {};
        const Cursor cursor = XCreatePixmapCursor(display, bitmap, bitmap, &black, &black, 0, 0);
        XDefineCursor(display, window, cursor);
        XFreeCursor(display, cursor);
        XFreePixmap(display, bitmap);
    }
    XFlush(display);
}
