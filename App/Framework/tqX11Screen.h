#pragma once
// What the program asks of the X server directly: whether the screen saver is on (false when the
// server lacks the screen-saver extension) and a grab of a screen rectangle for the automation's
// screenshots, and the monitors. The connection is opened on first use and kept.

#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "App/Settings/tqScreenArea.h"

namespace tqX11Screen
{
bool IsScreenSaverRunning();

// The work areas of the monitors, in the order the X server counts them: the Xinerama heads when
// Xinerama is active (wxDisplay sees only RandR monitors), else wxDisplay's displays. Each is the
// monitor's rectangle less what the window manager's work area leaves out.
std::vector<wxRect> GetMonitorWorkAreas();
// The monitors' whole rectangles in the same order, as the settings checks take them.
std::vector<tqScreenArea> GetMonitors();

// The pixels of rect in screen coordinates; an invalid image when they cannot be read.
wxImage Grab(const wxRect& rect);
} // namespace tqX11Screen
