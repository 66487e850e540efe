// Dragging viewport edges with the mouse: a press near an edge grabs it, the back end's message pump
// runs the modal loop below while edges are grabbed, and a left or right release lets go.

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
// Subtracts in 64 bits and caps the result at 0x7FFFFFFF. Between the smallest and largest 32-bit
// values the distance is 4294967295, which would turn negative if it were simply narrowed.
tqInt32 absDiff(tqInt32 a, tqInt32 b)
{
    const tqInt64 d = tqInt64(a) - tqInt64(b);
    return d < 0 ? tqInt32(-d > 0x7FFFFFFF ? 0x7FFFFFFF : -d) : tqInt32(d > 0x7FFFFFFF ? 0x7FFFFFFF : d);
}

// The size must not be zero; updateViewportDrag checks that before any drag. Of 800 pixels, 200
// gives 0.25, -10 gives 0 and 900 gives 1.
float fraction(tqInt32 pixels, tqUint32 size)
{
    const float f = float(pixels) / float(size);
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}
} // namespace

// Returns a mask of the edges near the point, two of them at a corner and 0 for none. The
// comparison is strict: a tolerance of 4 reaches 3 pixels away, and one of 0 never hits.
tqUint32 tqgWindow::hitTestViewportEdges(const tqgViewport* viewport, tqInt32 x, tqInt32 y, tqInt32 tolerance)
{
    // In 64 bits, so that a rectangle at the ends of the range does not wrap.
    const tqInt64 t = tolerance, x0 = viewport->m_x0, y0 = viewport->m_y0;
    const tqInt64 x1 = viewport->m_x1, y1 = viewport->m_y1;
    // The span is widened by the tolerance, so a corner can also be grabbed from just outside it.
    const tqBool withinY = y0 - t < y && y < y1 + t;
    const tqBool withinX = x0 - t < x && x < x1 + t;
    tqUint32 edges = 0;
    if (absDiff(x, viewport->m_x0) < tolerance && withinY)
    {
        edges |= EDGE_LEFT;
    }
    if (absDiff(y, viewport->m_y0) < tolerance && withinX)
    {
        edges |= EDGE_BOTTOM;
    }
    if (absDiff(x, viewport->m_x1) < tolerance && withinY)
    {
        edges |= EDGE_RIGHT;
    }
    if (absDiff(y, viewport->m_y1) < tolerance && withinX)
    {
        edges |= EDGE_TOP;
    }
    return edges;
}

void tqgWindow::dragEdgesToMouse()
{
    const tqInt32 mx = m_mouseX, my = m_mouseY;
    const tqBool moveWhole = (m_heldButtons & BUTTON_RIGHT) != 0;
    for (const DraggedEdge& grabbed : m_draggedEdges)
    {
        tqgViewport* viewport = grabbed.m_viewport;
        const tqUint32 edges = grabbed.m_edges;
        tqInt64 x0 = viewport->m_x0, y0 = viewport->m_y0, x1 = viewport->m_x1, y1 = viewport->m_y1;
        // For a viewport from 100 to 300 held by its left edge, with the mouse at 150, this branch
        // gives 150 to 300, while the right button shifts it whole to 150 to 350.
        if (!moveWhole)
        {
            x0 = (edges & EDGE_LEFT) != 0 ? mx : x0;
            x1 = (edges & EDGE_RIGHT) != 0 ? mx : x1;
            y0 = (edges & EDGE_BOTTOM) != 0 ? my : y0;
            y1 = (edges & EDGE_TOP) != 0 ? my : y1;
        }
        else
        {
            // If opposite edges are both grabbed, as in a very narrow viewport, the left one sets
            // the shift; likewise the bottom one below.
            const tqInt64 dx = (edges & EDGE_LEFT) != 0 ? mx - x0 : ((edges & EDGE_RIGHT) != 0 ? mx - x1 : 0);
            const tqInt64 dy = (edges & EDGE_BOTTOM) != 0 ? my - y0 : ((edges & EDGE_TOP) != 0 ? my - y1 : 0);
            x0 += dx;
            x1 += dx;
            y0 += dy;
            y1 += dy;
        }
        viewport->m_fx0 = fraction(tqInt32(x0), m_width);
        viewport->m_fy0 = fraction(tqInt32(y0), m_height);
        viewport->m_fx1 = fraction(tqInt32(x1), m_width);
        viewport->m_fy1 = fraction(tqInt32(y1), m_height);
        // The flag and all four fractions must be in place before updateExtents, since the
        // rectangle is now given relative to the window.
        viewport->m_absolute = false;
        viewport->updateExtents();
    }
}

tqUint32 tqgWindow::updateViewportDrag()
{
    tqUint32 result = peekMessages(true);
    tqgDisplayContext* context = m_displayContext;
    makeOverlayViewportCurrent(context);
    // Stops when the pump returns something other than 1, or when a button release handled inside
    // peekMessages empties the list. With nothing grabbed the body never runs.
    while (result == 1 && !m_draggedEdges.isEmpty())
    {
        // A window without pixels has no edges to move to.
        if (m_width != 0 && m_height != 0)
        {
            // Keeps the edge on the window when the mouse leaves it: at a width of 800 the
            // position stays within 0 to 799.
            m_mouseX = m_mouseX < 0 ? 0 : (m_mouseX > tqInt32(m_width - 1) ? tqInt32(m_width - 1) : m_mouseX);
            m_mouseY =
                m_mouseY < 0 ? 0 : (m_mouseY > tqInt32(m_height - 1) ? tqInt32(m_height - 1) : m_mouseY);
            dragEdgesToMouse();
        }
        // While dragging, only the background and the borders are drawn, not the scene.
        clearBuffers();
        if (context != nullptr)
        {
            context->lock();
            drawViewportBorders();
            context->unlock();
        }
        swapBuffers();
        result = peekMessages(true);
    }
    // Undoes the switch to the overlay viewport on every way out of the loop.
    makeCurrentViewportCurrent(context);
    return result;
}
