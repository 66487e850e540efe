#pragma once
// The icon strip at the top-left corner of the current viewport: which submenu of the View menu a
// click opens. The strip is 96 by 16 pixels; its icons are 16 pixels wide and a fifth, wider one
// (x 65 to 95) stands for the user cameras once the View menu holds them as its third submenu.

#include "Common/Base/tqBaseTypes.h"

namespace tqViewOptionsStrip
{
// (rx, ry): the click relative to the viewport's left and top edges, ry counted downwards.
tqBool Contains(tqInt32 rx, tqInt32 ry);
// The position in the View menu of the submenu under rx, or -1 for none. viewItems is the number of
// items in the View menu (more than four once the user cameras are in it at position 2), and
// userCameraItems the number in that submenu.
tqInt32 SubmenuAt(tqInt32 rx, tqInt32 viewItems, tqInt32 userCameraItems);
} // namespace tqViewOptionsStrip
