#include "Platform/Gl/tqGlXErrorTrap.h"

#include <X11/Xlib.h>

namespace
{
tqBool s_failed = false;

int recordError(Display*, XErrorEvent*)
{
    s_failed = true;
    return 0;
}

// Waits for the answers to the requests sent so far. When the last of them has been answered already,
// every error among them has been read and handled, and the round trip to the server is skipped: a
// window's start-up passes through several traps in a row.
void syncOutstanding(Display* display)
{
    if (XNextRequest(display) - 1 != XLastKnownRequestProcessed(display))
    {
        XSync(display, False);
    }
}
} // namespace

tqGlXErrorTrap::tqGlXErrorTrap(_XDisplay* display)
    : m_display(display), m_previousHandler(nullptr), m_previousFailed(s_failed)
{
    // Errors of requests sent before the trap belong to whoever sent them.
    syncOutstanding(m_display);
    s_failed = false;
    m_previousHandler = reinterpret_cast<void*>(XSetErrorHandler(recordError));
}

tqGlXErrorTrap::~tqGlXErrorTrap()
{
    syncOutstanding(m_display);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previousHandler));
    s_failed = m_previousFailed || s_failed;
}

tqBool tqGlXErrorTrap::sync()
{
    syncOutstanding(m_display);
    const tqBool ok = !s_failed;
    return ok;
}
