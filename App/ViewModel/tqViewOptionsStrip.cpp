/*
 * Maps a click on the strip, in viewport-relative pixels, to a View menu position. SubmenuAt takes
 * no ry, so only Contains checks the height.
 */
#include "App/ViewModel/tqViewOptionsStrip.h"

namespace
{
constexpr tqInt32 STRIP_WIDTH = 96;
constexpr tqInt32 STRIP_HEIGHT = 16;
constexpr tqInt32 USER_CAMERAS = 2;
} // namespace

tqBool tqViewOptionsStrip::Contains(tqInt32 rx, tqInt32 ry)
{
    return rx >= 0 && rx < STRIP_WIDTH && ry >= 0 && ry < STRIP_HEIGHT;
}

tqInt32 tqViewOptionsStrip::SubmenuAt(tqInt32 rx, tqInt32 viewItems, tqInt32 userCameraItems)
{
    const bool userCameras = viewItems > 4;
    if (rx < 0 || rx >= STRIP_WIDTH)
    {
        return -1;
    }
    if (rx <= 16)
    {
        return 0;
    }
    if (rx <= 32)
    {
        return 1;
    }
    if (rx <= 48)
    {
        // User cameras at position 2 push the later submenus down by one: rx 40 gives 3 with them,
        // 2 without.
        return userCameras ? 3 : 2;
    }
    if (rx <= 64)
    {
        return userCameras ? 4 : 3;
    }
    return userCameras && userCameraItems > 0 ? USER_CAMERAS : -1;
}
