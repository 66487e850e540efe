// Drawing the statistics graph's panel in the window's overlay viewport: the background, the buttons and
// the zoom window's times while zoomed, the plot texture, the row labels and the millisecond ticks.
//
// The panel sets the overlay viewport's texturing bit for its own drawing and puts the bit back
// afterwards, so that what the window draws in that viewport later (the viewport borders) is untextured
// as before.

#include <cmath>
#include <cstdio>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/StatGraph/tqgStatGraph.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
const float DEPTH = -0.01f;
const float PANEL_COLOUR[4] = {1.0f, 1.0f, 1.0f, 0.75f};
const float PLOT_COLOUR[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float TEXT_COLOUR[4] = {1.0f, 1.0f, 1.0f, 1.0f};
// The background image's rightmost columns hold the icons; the panel shows the rest.
const tqInt32 ICON_COLUMN_WIDTH = 50;
// Icon k (1 to 5) of button k: its cell in the background image, in texels from the image's top-left
// (Tools/BuiltInImages/make-stat-graph-images.py draws them there).
const tqInt32 ICON_LEFT_FROM_RIGHT = 33; // 991 in the 1024-wide image
const tqInt32 ICON_TOP = 4;
const tqInt32 ICON_PITCH = 20;
// Distances from the plot's left edge back to where a label starts. The thread labels are the
// longer text and so start further left.
const tqInt32 ROW_LABEL_THREAD_OFFSET = 65;
const tqInt32 ROW_LABEL_SPU_OFFSET = 38;
const tqInt32 TICK_BELOW_TOP = 12;
const float ZOOM_TEXT_SCALE = 0.75f;

void quad(tqgDisplayContext* context, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
          float v1)
{
    // Strip order: lower left, lower right, upper left, upper right, so the two triangles share
    // the middle pair. The v coordinate grows upwards together with y.
    const float corners[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1}, {x1, y1, u1, v1}};
    context->beginGroup(tqgDisplayContext::GROUP_TRIANGLE_STRIP);
    for (const float* c : corners)
    {
        const float uv[2] = {c[2], c[3]};
        const float position[3] = {c[0], c[1], DEPTH};
        context->setCurrentTextureCoord(uv);
        context->setCurrentPosition(position);
    }
    context->endGroup(0);
}
} // namespace

void tqgStatGraph::draw(tqInt32 x, tqInt32 y)
{
    // Covers a graph whose init has not yet succeeded. It stands before the lock, and nothing
    // between lock and unlock returns early.
    if (m_context == nullptr || m_width <= 0 || m_height <= 0)
    {
        return;
    }
    tqgDisplayContext* context = m_context;
    context->lock();
    m_posX = x;
    m_posY = y;
    // These three values are saved because drawPanel and the font change the context's state; they
    // are put back once the drawing is done.
    const tqUint16 stateBits = context->m_stateBits;
    const tqUint16 cullMode = context->m_cullMode;
    const tqUint16 blendMode = context->m_blendMode;
    tqgWindow* window = context->m_owner;
    const tqUint16 overlayBits = window != nullptr ? window->getOverlayViewportStateBits() : 0;
    if (window != nullptr)
    {
        window->setOverlayViewportStateBits(tqUint16(overlayBits | tqgDisplayContext::STATE_TEXTURE_2D));
        window->makeOverlayViewportCurrent(context);
    }
    // Timer bars without a plot texture also end up in drawLines, which draws nothing while
    // m_lines is empty, as init leaves it.
    if (m_graphType == GRAPH_TIMER_BARS && m_plotTexture != nullptr)
    {
        drawPanel(x, y);
    }
    else
    {
        drawLines();
    }
    if (window != nullptr)
    {
        window->makeCurrentViewportCurrent(context);
    }
    // This follows the viewport switch, so that whatever state the switch sets, the caller finds
    // the three values it had before.
    context->setCurrentState(stateBits, cullMode, blendMode);
    if (window != nullptr)
    {
        window->setOverlayViewportStateBits(overlayBits);
    }
    context->unlock();
}

void tqgStatGraph::drawPanel(tqInt32 x, tqInt32 y)
{
    tqgDisplayContext* context = m_context;
    // The new bits are added to those already set. Blending is what makes the panel colour's alpha
    // of 0.75 take effect.
    context->setCurrentState(tqUint16(context->m_stateBits | tqgDisplayContext::STATE_TEXTURE_2D |
                                      tqgDisplayContext::STATE_BLENDING),
                             context->m_cullMode, context->m_blendMode);
    const tqInt32 imageWidth = m_backgroundTexture != nullptr ? m_backgroundTexture->m_width : 0;
    // With no image, or one no wider than the icon column, the background and the buttons are left
    // out, but the plot and its labels are still drawn.
    if (imageWidth > ICON_COLUMN_WIDTH)
    {
        context->setCurrentColor4(PANEL_COLOUR);
        context->setSoleTexture(m_backgroundTexture, 1);
        // For a 1024-wide image u ends at 974 / 1024, about 0.951, so the first 974 columns are
        // stretched over the whole panel and the icons stay hidden.
        quad(context, float(x), float(y), float(x + m_width), float(y + m_height), 0.0f, 0.0f,
             float(imageWidth - ICON_COLUMN_WIDTH) / float(imageWidth), 1.0f);
        // isFullRange does not look at the block fields, so an entry that limits only the blocks
        // shows no buttons.
        if (!getTopZoomEntry().isFullRange())
        {
            drawButtons(x, y);
        }
    }
    const float texWidth = float(m_plotTexture->m_width);
    const float texHeight = float(m_plotTexture->m_height);
    if (texWidth > 0.0f && texHeight > 0.0f)
    {
        context->setCurrentColor4(PLOT_COLOUR);
        context->setSoleTexture(m_plotTexture, 1);
        const float x0 = float(x + m_plotX0);
        const float y0 = float(y + m_plotY0);
        // The texture coordinates stop where the plot ends inside the larger texture: a plot 457
        // wide in 512 columns ends at u of about 0.893. This maps one texel to one pixel, which
        // the point sampling relies on.
        quad(context, x0, y0, x0 + float(m_plotWidth), y0 + float(m_plotHeight), 0.0f, 0.0f,
             float(m_plotWidth) / texWidth, float(m_plotHeight) / texHeight);
    }
    if (m_font != nullptr)
    {
        // The text comes after the plot quad, since the tick labels are placed inside the plot's
        // rectangle.
        tqgFont::setRenderState(context);
        drawRowLabels(x, y);
        drawTicks(x, y);
    }
}

void tqgStatGraph::drawButtons(tqInt32 x, tqInt32 y)
{
    tqgDisplayContext* context = m_context;
    // The background texture is not tested here: drawPanel calls this only when it exists and is
    // wider than the icon column.
    const float imageWidth = float(m_backgroundTexture->m_width);
    const float imageHeight = float(m_backgroundTexture->m_height);
    // The right-hand end of the plot, from which buttons 3 and 4 are measured. The array below is
    // in order of button number, not of position: with the plot at 48 and 457 wide, the left edges
    // are 2, 49, 488, 471 and 66. Neighbours are 17 pixels apart, leaving one pixel between icons.
    const tqInt32 e = m_plotX0 + m_plotWidth;
    // Left edges of buttons 1 to 5, as handleButtonClick finds them.
    const tqInt32 lefts[5] = {2, m_plotX0 + 1, e - 17, e - 34, m_plotX0 + 18};
    const float bottom = float(y + m_height - BUTTON_STRIP_BOTTOM);
    const float u0 = (imageWidth - float(ICON_LEFT_FROM_RIGHT)) / imageWidth;
    const float u1 = (imageWidth - float(ICON_LEFT_FROM_RIGHT - BUTTON_SIZE)) / imageWidth;
    for (tqInt32 k = 0; k < 5; k++)
    {
        // Icon rows are counted from the image's top but v from its bottom, hence the subtraction
        // from 1. For k = 2 the cell runs from 44 to 60 texels below the top.
        const float v1 = 1.0f - float(ICON_TOP + k * ICON_PITCH) / imageHeight;
        const float v0 = v1 - float(BUTTON_SIZE) / imageHeight;
        const float left = float(x + lefts[k]);
        quad(context, left, bottom, left + float(BUTTON_SIZE), bottom + float(BUTTON_SIZE), u0, v0, u1, v1);
    }
    if (m_font != nullptr)
    {
        const ZoomEntry& top = getTopZoomEntry();
        char text[64];
        // The zoom times are in microseconds and are shown in milliseconds, so 2500 reads 2.500;
        // the start stands on the line above the end.
        std::snprintf(text, sizeof(text), "%.3f\n%.3f", double(top.m_timeStart) * 0.001,
                      double(top.m_timeEnd) * 0.001);
        // The character size belongs to the font and is shared by all the labels. The saved values
        // are put back below, so the row labels and ticks that follow keep their full size.
        const float width = m_font->m_charWidth;
        const float height = m_font->m_charHeight;
        m_font->m_charWidth = width * ZOOM_TEXT_SCALE;
        m_font->m_charHeight = height * ZOOM_TEXT_SCALE;
        drawText(text, float(x + 18), bottom + 8.0f);
        m_font->m_charWidth = width;
        m_font->m_charHeight = height;
    }
}

void tqgStatGraph::drawRowLabels(tqInt32 x, tqInt32 y)
{
    const tqInt32 shown = m_shownThreadRows + m_shownSpuRows;
    const tqInt32 pitch = m_rowGap + m_barHeight;
    // Rows are stacked downwards from here, each a gap followed by its bar. With the plot's lower
    // edge at 20, one block, three rows, a gap of 2 and bars of 10, the top is 56; the bar of row
    // 0 has its bottom at 44 and that of row 2 at 20. With more blocks only the topmost set of
    // rows is labelled.
    const tqInt32 contentTop = y + m_plotY0 + m_frameBlocks * shown * pitch;
    const tqInt32 firstRow = getTopZoomEntry().m_firstRow >= 0 ? getTopZoomEntry().m_firstRow : 0;
    for (tqInt32 k = shown - 1; m_frameBlocks > 0 && k >= 0; k--)
    {
        // Labels carry the stream's own number, not its place on the screen. Threads come first:
        // with two threads and a zoom that starts at row 1, k = 2 is row 3 and reads spu1.
        const tqInt32 row = firstRow + k;
        const tqBool thread = row < m_threadCount;
        char text[32];
        std::snprintf(text, sizeof(text), thread ? "thread%d" : "spu%d", thread ? row : row - m_threadCount);
        // Level with the bottom of the row's bar.
        const tqInt32 barBottom = contentTop - k * pitch - m_rowGap - m_barHeight;
        const tqInt32 left = x + m_plotX0 - (thread ? ROW_LABEL_THREAD_OFFSET : ROW_LABEL_SPU_OFFSET);
        drawText(text, float(left), float(barBottom));
    }
}

void tqgStatGraph::drawTicks(tqInt32 x, tqInt32 y)
{
    // Written as a negated comparison so that a span that is not a number returns here too, before
    // it is divided by.
    if (!(m_timeSpan > 0.0f) || m_plotWidth <= 0)
    {
        return;
    }
    const double perMillisecond = double(m_plotWidth) * 1000.0 / double(m_timeSpan);
    // The first whole millisecond at or after the start. With a start of 2500, a span of 20000 and
    // a plot 500 wide, a millisecond takes 25 pixels, and the first label is 3, at pixel 12.5.
    const double first = std::ceil(double(m_startTime) / 1000.0);
    const float labelY = float(y + m_plotY0 + m_plotHeight - TICK_BELOW_TOP);
    // One label per pixel at most: a span far beyond the plot's width ends the row of labels early.
    for (tqInt32 i = 0; i <= m_plotWidth; i++)
    {
        const double ms = first + i;
        const double px = (ms * 1000.0 - double(m_startTime)) / 1000.0 * perMillisecond;
        // The second test keeps the conversion to tqInt32 below within range, as a larger value
        // would make it undefined.
        if (px >= double(m_plotWidth) || ms > 2147483647.0)
        {
            break;
        }
        char text[16];
        std::snprintf(text, sizeof(text), "%d", tqInt32(ms));
        // Moves the text left so that it sits about its tick: 4 pixels for one digit, 8 for
        // anything longer.
        const float shift = ms < 10.0 ? 4.0f : 8.0f;
        drawText(text, float(x + m_plotX0) + float(px) - shift, labelY);
    }
}

void tqgStatGraph::drawLines()
{
    // Returns before a group is opened, so an empty list sends nothing to the context.
    if (m_lines.isEmpty())
    {
        return;
    }
    m_context->beginGroup(tqgDisplayContext::GROUP_LINES);
    for (const Line& line : m_lines)
    {
        float colour[4];
        // One colour is set for each segment and serves both of its ends.
        tqgColorFromPackedARGB(colour, line.m_color);
        m_context->setCurrentColor4(colour);
        m_context->setCurrentPosition(line.m_start);
        m_context->setCurrentPosition(line.m_end);
    }
    m_context->endGroup(0);
}

// Does not test m_font; drawPanel and drawButtons do so before they draw any text.
void tqgStatGraph::drawText(const char* text, float x, float y)
{
    m_font->drawText(m_context, text, x, y, TEXT_COLOUR);
}

void tqgStatGraph::drawSelectionRectangle(tqInt32 x0, tqInt32 y0, tqInt32 x1, tqInt32 y1)
{
    if (m_context == nullptr)
    {
        return;
    }
    tqgDisplayContext* context = m_context;
    context->lock();
    tqgWindow* window = context->m_owner;
    if (window != nullptr)
    {
        window->makeOverlayViewportCurrent(context);
    }
    // The corners are window pixels, not offset by the panel's position. They are joined in order
    // around the outline, so a drag in any direction gives the same rectangle.
    const float corners[4][3] = {{float(x0), float(y0), DEPTH},
                                 {float(x1), float(y0), DEPTH},
                                 {float(x1), float(y1), DEPTH},
                                 {float(x0), float(y1), DEPTH}};
    context->setCurrentColor4(PANEL_COLOUR);
    context->beginGroup(tqgDisplayContext::GROUP_LINES);
    for (int edge = 0; edge < 4; edge++)
    {
        context->setCurrentPosition(corners[edge]);
        // Lines are sent as pairs of points, so each corner goes out twice. The remainder closes
        // the outline: edge 3 joins corner 3 to corner 0.
        context->setCurrentPosition(corners[(edge + 1) % 4]);
    }
    context->endGroup(0);
    if (window != nullptr)
    {
        window->makeCurrentViewportCurrent(context);
    }
    context->unlock();
}
