/*
 * Decides where the overlay pieces of one viewport go, without drawing them. Place offers the
 * pieces in a fixed order to a Placer, which grants a piece its box only inside the viewport and
 * clear of the boxes granted before. The order is therefore the priority: in a small viewport the
 * later pieces drop out first. Granted texts collect in the layout, while the icon and axes report
 * through flags.
 */
#include "App/Display/tqOverlayLayout.h"

#include <algorithm>

namespace tqOverlayLayout
{
namespace
{
class Placer
{
public:
    explicit Placer(const Box& viewport) { m_layout.viewport = viewport; }

    // The box when it lies in the viewport and clear of everything placed; false otherwise.
    tqBool claim(const Box& box)
    {
        // Boxes without area are refused too, so nothing empty reserves a place.
        if (box.x1 <= box.x0 || box.y1 <= box.y0 || !box.inside(m_layout.viewport) ||
            std::any_of(m_taken.begin(), m_taken.end(),
                        [&](const Box& taken) { return taken.intersects(box); }))
        {
            return false;
        }
        m_taken.push_back(box);
        return true;
    }

    // A line of text at (x, y), cut at the viewport's right edge.
    tqBool text(Kind kind, const std::string& line, tqInt32 x, tqInt32 y)
    {
        // Counts whole glyphs: if glyphs were 8 wide, 95 pixels would hold 11. The lower bound of
        // 0 matters when x lies beyond the edge, as a negative count would turn into a huge
        // length.
        const tqInt32 room = std::max(0, (m_layout.viewport.x1 - x) / GLYPH_WIDTH);
        const std::string shown = line.substr(0, size_t(std::min<tqInt32>(room, tqInt32(line.size()))));
        if (shown.empty())
        {
            return false;
        }
        Text placed;
        placed.kind = kind;
        placed.text = shown;
        placed.x = x;
        placed.y = y;
        placed.box = Box{x, y, x + tqInt32(shown.size()) * GLYPH_WIDTH, y + GLYPH_HEIGHT};
        if (!claim(placed.box))
        {
            return false;
        }
        m_layout.texts.push_back(placed);
        return true;
    }

    Layout m_layout;

private:
    std::vector<Box> m_taken;
};
} // namespace

Layout Place(const Box& viewport, const Texts& texts)
{
    Placer placer(viewport);
    Layout& layout = placer.m_layout;
    const tqInt32 x = viewport.x0 + 5;
    placer.text(MODE_LINE, texts.modeLine, x, viewport.y0 + 2);
    if (texts.optionsIconWidth > 0)
    {
        const Box icon{viewport.x0, viewport.y1 - OPTIONS_ICON_HEIGHT, viewport.x0 + texts.optionsIconWidth,
                       viewport.y1};
        // The box is stored even when refused; only the flag says whether to draw.
        layout.optionsIcon = placer.claim(icon);
        layout.optionsIconBox = icon;
    }
    // The right and bottom edges are excluded, so viewports sharing an edge cannot both claim the
    // line.
    const tqBool holdsFrameLine = texts.frameLineX >= viewport.x0 && texts.frameLineX < viewport.x1 &&
                                  texts.frameLineY >= viewport.y0 && texts.frameLineY < viewport.y1;
    if (holdsFrameLine)
    {
        placer.text(FRAME_LINE, texts.frameLine, texts.frameLineX, texts.frameLineY);
    }
    placer.text(CAMERA_FROM, texts.cameraFrom, x, viewport.y0 + 20);
    placer.text(CAMERA_TARGET, texts.cameraTarget, x, viewport.y0 + 40);
    placer.text(FRAMES_PER_SECOND, texts.framesPerSecond, x, viewport.y1 - 36);
    if (texts.cornerAxes)
    {
        const tqInt32 cx = viewport.x1 - AXES_INSET;
        const tqInt32 cy = viewport.y1 - AXES_INSET;
        const Box axes{cx - AXES_REACH, cy - AXES_REACH, cx + AXES_REACH, cy + AXES_REACH};
        layout.cornerAxes = placer.claim(axes);
        // The centre is relative to the viewport, while axesBox keeps the coordinates of the
        // viewport box: with x0 at 400, a cx of 780 gives 380.
        layout.axesX = cx - viewport.x0;
        layout.axesY = cy - viewport.y0;
        layout.axesBox = axes;
    }
    return layout;
}
} // namespace tqOverlayLayout
