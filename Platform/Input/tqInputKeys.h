#pragma once
// The one table from X keysyms to the virtual-key codes the graphics library counts keys by (letters
// 65 to 90 whatever the case, digits 48 to 57, 27 Escape, 16 Shift, 17 Control, 18 Alt, ...). The
// back ends' window procedures use it, and the application can use it with wxKeyEvent::GetRawKeyCode's
// codes, which are keysyms on X11.

#include "Common/Base/tqBaseTypes.h"

// 0 for a keysym without a virtual key.
tqUint32 tqInputVirtualKeyFromKeysym(unsigned long keysym);
