#pragma once
// Catches the X errors of the requests made while it lives. Xlib's default handler ends the process
// on any error, so a bad window handed in or a configuration the server refuses would otherwise take
// the program down instead of failing one call. Handlers are process-wide: traps are for the one
// thread that drives the windows, and they nest.

#include "Common/Base/tqBaseTypes.h"

struct _XDisplay;

class tqGlXErrorTrap
{
public:
    explicit tqGlXErrorTrap(_XDisplay* display);
    ~tqGlXErrorTrap();

    tqGlXErrorTrap(const tqGlXErrorTrap&) = delete;
    tqGlXErrorTrap& operator=(const tqGlXErrorTrap&) = delete;

    // Waits for the server to answer every request so far; true when none of them failed.
    tqBool sync();

private:
    _XDisplay* m_display;
    void* m_previousHandler;
    tqBool m_previousFailed;
};
