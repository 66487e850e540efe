#include <X11/Xlib.h>

#include "Graphics/Ogl/Window/tqgWindowPC.h"

void tqgWindowPC::windowProc(const _XEvent&) {}
