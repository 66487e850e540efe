#pragma once
// The information text of the display object dialog: the object's display id and counts, then the
// current camera. The id is written as 64-bit upper-case hexadecimal without leading zeros.

#include <string>

#include "App/Export/tqDisplayObjectGeometry.h"

class tqgCamera;

// The id of an object no bridge entry holds.
constexpr tqUint64 TQ_NO_DISPLAY_ID = 0x00000000FFFFFFFFull;

// Without a camera its values are written as zeros.
std::string tqDisplayObjectInfoText(tqUint64 id, const tqDisplayObjectCounts& counts,
                                    const tqgCamera* camera);
