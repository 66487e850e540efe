// The zoom stack of the statistics graph: zooming to a dragged rectangle, scrolling the top window, and
// the buttons that scroll it or go back to the full range.
//
// A zoom needs the layout of a drawing (row pitch, rows shown, time span): before the first drawing, with
// no rows, or for a rectangle that misses the drawn plot, it changes nothing.

#include "Graphics/Common/StatGraph/tqgStatGraph.h"

namespace
{
// A drag narrower than this (either way) is a click, not a rectangle.
const tqInt32 MIN_DRAG_WIDTH = 5;
const float SCROLL_FRACTION = 0.05f;

void order(tqInt32& a, tqInt32& b)
{
    if (a > b)
    {
        const tqInt32 t = a;
        a = b;
        b = t;
    }
}

tqInt32 clampTo(tqInt32 v, tqInt32 lo, tqInt32 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

tqInt32 tqgStatGraph::handleButtonClick(tqInt32 x, tqInt32 y)
{
    const tqInt32 px = x - m_posX;
    const tqInt32 py = y - m_posY;
    if (px < 0 || px > m_width || py < m_height - BUTTON_STRIP_BOTTOM || py > m_height - BUTTON_STRIP_TOP ||
        py > m_height)
    {
        return BUTTON_NONE;
    }
    const tqInt32 e = m_plotX0 + m_plotWidth;
    if (px >= 2 && px < 18)
    {
        while (m_zoomStack.getSize() > 1)
        {
            m_zoomStack.popBack();
        }
        return BUTTON_ZOOM_RESET;
    }
    if (px >= m_plotX0 + 1 && px < m_plotX0 + 17)
    {
        scroll(-SCROLL_FRACTION, 0);
        return BUTTON_SCROLL_BACK;
    }
    if (px >= e - 17 && px < e - 1)
    {
        scroll(SCROLL_FRACTION, 0);
        return BUTTON_SCROLL_FORWARD;
    }
    if (px >= m_plotX0 + 18 && px < m_plotX0 + 34)
    {
        scroll(0.0f, 1);
        return BUTTON_ROW_FORWARD;
    }
    if (px >= e - 34 && px < e - 18)
    {
        scroll(0.0f, -1);
        return BUTTON_ROW_BACK;
    }
    return BUTTON_NONE;
}

void tqgStatGraph::scroll(float deltaFraction, tqInt32 deltaRows)
{
    if ((deltaFraction == 0.0f && deltaRows == 0) || m_zoomStack.getSize() <= 1)
    {
        return;
    }
    ZoomEntry& top = m_zoomStack.back();
    if (deltaFraction != 0.0f && top.m_timeStart >= 0.0f && top.m_timeEnd >= 0.0f)
    {
        const float span = top.m_timeEnd - top.m_timeStart;
        top.m_timeStart += deltaFraction * span;
        top.m_timeEnd += deltaFraction * span;
        if (top.m_timeStart < 0.0f)
        {
            top.m_timeStart = 0.0f;
            top.m_timeEnd = span;
        }
    }
    if (deltaRows != 0 && top.m_firstRow >= 0 && top.m_lastRow >= 0)
    {
        top.m_firstRow += deltaRows;
        top.m_lastRow += deltaRows;
        if (top.m_firstRow < 0)
        {
            top.m_lastRow -= top.m_firstRow;
            top.m_firstRow = 0;
        }
        const tqInt32 available = getAvailableRows();
        if (available > 0 && top.m_lastRow >= available)
        {
            const tqInt32 shift = top.m_lastRow - (available - 1);
            top.m_lastRow -= shift;
            top.m_firstRow = top.m_firstRow - shift > 0 ? top.m_firstRow - shift : 0;
        }
    }
}

void tqgStatGraph::zoomToSelection(tqInt32 x0, tqInt32 y0, tqInt32 x1, tqInt32 y1)
{
    const tqInt64 dx = tqInt64(x1) - x0;
    const tqInt64 dy = tqInt64(y1) - y0;
    if ((dx > -MIN_DRAG_WIDTH && dx < MIN_DRAG_WIDTH) || (dy >= -1 && dy < 2))
    {
        if (m_zoomStack.getSize() > 1)
        {
            m_zoomStack.popBack();
        }
        return;
    }
    const tqInt32 pitch = m_rowGap + m_barHeight;
    const tqInt32 blockHeight = (m_shownThreadRows + m_shownSpuRows) * pitch;
    const tqInt32 contentHeight = m_frameBlocks * blockHeight;
    if (pitch <= 0 || blockHeight <= 0 || contentHeight <= 0 || m_plotWidth <= 0 || !(m_timeSpan > 0.0f))
    {
        return;
    }
    const tqInt32 ox = m_posX + m_plotX0;
    const tqInt32 oy = m_posY + m_plotY0;
    tqInt32 a = x0 - ox > 0 ? x0 - ox : 0;
    tqInt32 b = x1 - ox > 0 ? x1 - ox : 0;
    order(a, b);
    b = b < m_plotWidth ? b : m_plotWidth;
    // Distances from the top of the drawn content.
    tqInt32 d0 = contentHeight - (y0 - oy) - 1;
    tqInt32 d1 = contentHeight - (y1 - oy) - 1;
    order(d0, d1);
    if (a >= b || d1 < 0 || d0 >= contentHeight)
    {
        return; // the rectangle misses the drawn plot
    }
    d0 = clampTo(d0, 0, contentHeight - 1);
    d1 = clampTo(d1, 0, contentHeight - 1);
    tqInt32 block0 = d0 / blockHeight;
    tqInt32 block1 = d1 / blockHeight;
    tqInt32 row0 = (d0 % blockHeight) / pitch;
    tqInt32 row1 = (d1 % blockHeight) / pitch;
    order(block0, block1);
    order(row0, row1);

    const ZoomEntry& top = getTopZoomEntry();
    const float base = top.m_timeStart >= 0.0f ? top.m_timeStart : 0.0f;
    const tqInt32 rowBase = top.m_firstRow >= 0 ? top.m_firstRow : 0;
    const ZoomEntry entry = {float(a) / float(m_plotWidth) * m_timeSpan + base,
                             float(b) / float(m_plotWidth) * m_timeSpan + base,
                             rowBase + row0,
                             rowBase + row1,
                             block0,
                             block1};
    m_zoomStack.pushBack(entry);
}
