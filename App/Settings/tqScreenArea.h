#pragma once
// A rectangle of the desktop in screen pixels: a monitor, or what a window or bar would cover. The
// settings checks compare stored placements with the monitors through it, without the toolkit.

#include <algorithm>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

struct tqScreenArea
{
    // The toolkit refuses native windows wider or taller than this, and X11 coordinates are 16-bit.
    static constexpr tqInt32 MAX_EXTENT = 32767;

    tqInt32 x = 0;
    tqInt32 y = 0;
    tqInt32 width = 0;
    tqInt32 height = 0;

    // Overlap of at least one pixel; computed in 64 bits, so no stored number overflows it.
    bool Intersects(const tqScreenArea& other) const
    {
        return tqInt64(x) < tqInt64(other.x) + other.width && tqInt64(other.x) < tqInt64(x) + width &&
               tqInt64(y) < tqInt64(other.y) + other.height && tqInt64(other.y) < tqInt64(y) + height;
    }
};

// The extent of the whole desktop: the bounding box of the monitors (empty when there are none).
inline tqScreenArea tqScreenBounds(const std::vector<tqScreenArea>& screens)
{
    if (screens.empty())
    {
        return tqScreenArea();
    }
    tqInt64 left = screens[0].x;
    tqInt64 top = screens[0].y;
    tqInt64 right = left + screens[0].width;
    tqInt64 bottom = top + screens[0].height;
    for (const tqScreenArea& screen : screens)
    {
        left = std::min<tqInt64>(left, screen.x);
        top = std::min<tqInt64>(top, screen.y);
        right = std::max<tqInt64>(right, tqInt64(screen.x) + screen.width);
        bottom = std::max<tqInt64>(bottom, tqInt64(screen.y) + screen.height);
    }
    tqScreenArea bounds;
    bounds.x = tqInt32(left);
    bounds.y = tqInt32(top);
    bounds.width = tqInt32(std::min<tqInt64>(right - left, 0x7FFFFFFF));
    bounds.height = tqInt32(std::min<tqInt64>(bottom - top, 0x7FFFFFFF));
    return bounds;
}
