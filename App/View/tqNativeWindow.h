#pragma once
// The X11 window id of a toolkit window's drawing area, made native first; 0 when the window is not
// realised yet or the toolkit does not run on X11. Kept apart so that the X11 headers' macros reach
// no other source.

#include "Common/Base/tqBaseTypes.h"

class wxWindow;

tqUlong tqNativeWindowId(wxWindow* window);
