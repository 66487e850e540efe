#pragma once
// Where each overlay of a viewport goes, so that none covers another and none leaves its viewport. The
// places are the render pass's own: the mode line at (x0 + 5, y0 + 2), the camera lines 20 and 40 above
// it, the frame line at its window point in the viewport that holds it, the options icon at the top-left
// corner and the frame rate 36 below the top edge of the current viewport. The axis cross goes to the
// top-right corner, where no text is: at the lower left it would lie over the mode and camera lines.
// What does not fit is cut at the viewport's right edge, and an overlay with no room left is not drawn,
// in this order of precedence: mode line, options icon, frame line, camera lines, frame rate, axes.
// Boxes are window pixels from the lower left, x1 and y1 exclusive.

#include <string>
#include <vector>

#include "Common/Base/tqBaseTypes.h"

namespace tqOverlayLayout
{
constexpr tqInt32 GLYPH_WIDTH = 8;
constexpr tqInt32 GLYPH_HEIGHT = 16;
constexpr tqInt32 OPTIONS_ICON_HEIGHT = 16;
// The axis cross: its centre this far from the viewport's top and right edges, and its reach from there.
constexpr tqInt32 AXES_INSET = 48;
constexpr tqInt32 AXES_REACH = 32;

struct Box
{
    tqInt32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    tqBool intersects(const Box& other) const
    {
        return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
    tqBool inside(const Box& other) const
    {
        return x0 >= other.x0 && y0 >= other.y0 && x1 <= other.x1 && y1 <= other.y1;
    }
};

// What one viewport would show; empty texts show nothing.
struct Texts
{
    std::string modeLine;
    std::string cameraFrom;   // empty without the camera lines
    std::string cameraTarget; // likewise
    std::string frameLine;    // drawn in the viewport that holds its point
    tqInt32 frameLineX = 0;
    tqInt32 frameLineY = 0;
    std::string framesPerSecond;  // the current viewport's only
    tqInt32 optionsIconWidth = 0; // the current viewport's only; 0 for none
    tqBool cornerAxes = false;    // the display bridge can draw them
};

enum Kind
{
    MODE_LINE,
    FRAMES_PER_SECOND,
    CAMERA_FROM,
    CAMERA_TARGET,
    FRAME_LINE
};

struct Text
{
    Kind kind = MODE_LINE;
    std::string text; // cut to what fits
    tqInt32 x = 0, y = 0;
    Box box;
};

struct Layout
{
    Box viewport;
    std::vector<Text> texts; // in order of precedence
    tqBool optionsIcon = false;
    Box optionsIconBox;
    tqBool cornerAxes = false;
    tqInt32 axesX = 0, axesY = 0; // the axis cross's centre, relative to the viewport's lower left
    Box axesBox;
};

Layout Place(const Box& viewport, const Texts& texts);
} // namespace tqOverlayLayout
