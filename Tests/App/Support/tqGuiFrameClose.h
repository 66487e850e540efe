#pragma once
// The close button of the program's main frame, as a window manager draws it: the test's X server runs
// no window manager, so the request it would send (WM_DELETE_WINDOW) is sent here.

#include "App/Support/tqGuiSession.h"

// Whether the session's main frame was found (its top-level window, shown, titled "TarqoLumoscope...")
// and asked to close.
bool tqCloseFrame(const tqGuiSession& session);
