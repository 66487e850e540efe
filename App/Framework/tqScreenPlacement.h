#pragma once
// A window rectangle read back from the settings, made safe to use: false when it meets no monitor
// (it was saved on a monitor that is gone, and nobody would see the window), else it is cut to the
// size of the first monitor it meets (a hand-edited file may hold any size).

#include <wx/gdicmn.h>

bool tqFitToMonitors(wxRect& rect);
