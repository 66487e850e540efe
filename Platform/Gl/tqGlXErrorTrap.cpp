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
} // namespace

tqGlXErrorTrap::tqGlXErrorTrap(_XDisplay* display)
    : m_display(display), m_previousHandler(nullptr), m_previousFailed(s_failed)
{
    // Errors of requests sent before the trap belong to whoever sent them.
    XSync(m_display, False);
    s_failed = false;
    m_previousHandler = reinterpret_cast<void*>(XSetErrorHandler(recordError));
}

tqGlXErrorTrap::~tqGlXErrorTrap()
{
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_previousHandler));
    s_failed = m_previousFailed || s_failed;
}

tqBool tqGlXErrorTrap::sync()
{
    XSync(m_display, False);
    const tqBool ok = !s_failed;
    return ok;
}
