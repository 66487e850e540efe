// The end of a frame: the overlays drawn in window pixels through the overlay viewport, the frame
// time and the per-frame fly navigation.

#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
// Overlays lie just in front of the overlay camera's near plane.
const float s_overlayDepth = -0.01f;
// A frame counts at least 1 ms and at most 200 ms, so that a stall does not fling the camera.
const double s_minFrameTime = 0.001;
const double s_maxFrameTime = 0.2;
const float s_bevelColour[3] = {212.0f / 255.0f, 208.0f / 255.0f, 200.0f / 255.0f};
const float s_currentColour[3] = {1.0f, 245.0f / 255.0f, 77.0f / 255.0f};
const float s_logoWidth = 64.0f;
const float s_logoHeight = 32.0f;

// Emits the rectangle as four separate segments, so it must run inside an open GROUP_LINES group
// and takes whatever colour was set last. The inset moves all four sides inward: with inset 1 a
// viewport from 0 to 100 is outlined from 1 to 99.
void drawOutline(tqgDisplayContext* context, const tqgViewport* viewport, tqInt32 inset)
{
    const float x0 = float(viewport->m_x0 + inset), y0 = float(viewport->m_y0 + inset);
    const float x1 = float(viewport->m_x1 - inset), y1 = float(viewport->m_y1 - inset);
    const float corners[4][3] = {{x0, y0, s_overlayDepth},
                                 {x1, y0, s_overlayDepth},
                                 {x1, y1, s_overlayDepth},
                                 {x0, y1, s_overlayDepth}};
    // Each turn sends both ends of one edge. The modulo closes the loop: edge 3 runs from corner 3
    // back to corner 0.
    for (int edge = 0; edge < 4; ++edge)
    {
        context->setCurrentPosition(corners[edge]);
        context->setCurrentPosition(corners[(edge + 1) % 4]);
    }
}

// A textured quad from (x0, y0) to (x1, y1), drawn as a strip.
void drawTexturedQuad(tqgDisplayContext* context, float x0, float y0, float x1, float y1)
{
    // Each row is x, y, u, v. In this order the strip's two triangles share the diagonal from (x0,
    // y0) to (x1, y1); swapping rows would fold the quad. The v coordinate grows with y.
    const float corners[4][5] = {{x0, y1, 0, 1}, {x0, y0, 0, 0}, {x1, y1, 1, 1}, {x1, y0, 1, 0}};
    context->beginGroup(tqgDisplayContext::GROUP_TRIANGLE_STRIP);
    for (const float* c : corners)
    {
        const float uv[2] = {c[2], c[3]};
        const float position[3] = {c[0], c[1], s_overlayDepth};
        context->setCurrentTextureCoord(uv);
        context->setCurrentPosition(position);
    }
    context->endGroup(0);
}
} // namespace

// Draws the overlays, then measures the frame, then moves the fly cameras. The last two steps run
// even when no overlay is drawn, so navigation goes on in a window without pixels.
void tqgWindow::endFrame()
{
    tqgDisplayContext* context = m_displayContext;
    // Before initialize there is nothing to draw with.
    if (context == nullptr)
    {
        return;
    }
    // The overlays send plain positions, colours and texture coordinates, so the scene's vertex
    // set and shaders must not stay bound while they are drawn.
    context->setCurrentVertexSet(nullptr);
    context->setCurrentVertexShader(nullptr);
    context->setCurrentPixelShader(nullptr);
    if (m_width != 0 && m_height != 0 && m_overlayViewport != nullptr &&
        (m_showCursorOverlay || m_showLogoOverlay || m_showViewportBorders))
    {
        context->lock();
        m_overlayViewport->setAsCurrent(context);
        if (m_showViewportBorders)
        {
            drawViewportBorders();
        }
        if (m_showCursorOverlay)
        {
            drawCursorOverlay();
        }
        if (m_showLogoOverlay)
        {
            drawLogoOverlay();
        }
        context->unlock();
    }

    // Without a clock there is no time to measure; the frame counts the least.
    double seconds = s_minFrameTime;
    if (tqSystemClock::s_instance != nullptr)
    {
        // The time since the restart in the previous endFrame, so it spans a whole frame and not
        // just the drawing. The restart follows at once, which leaves no gap between two
        // measurements.
        seconds = m_frameStopwatch.getElapsedSeconds();
        m_frameStopwatch.reset();
        m_frameStopwatch.start();
    }
    // A stall of 0.5 s counts as 0.2, a frame of 0.0002 s as 0.001, and one of 0.016 s passes
    // unchanged.
    seconds =
        seconds < s_minFrameTime ? s_minFrameTime : (seconds > s_maxFrameTime ? s_maxFrameTime : seconds);
    m_frameTime = float(seconds);
    // Every viewport in fly mode advances, not just the current one.
    for (tqgViewport* viewport : m_viewports)
    {
        if (viewport->m_navigationMode == tqgViewport::NAVIGATION_FLY)
        {
            viewport->updatePadNavigation(m_frameTime);
        }
    }
}

// Callers make the overlay viewport current and hold the context's lock: endFrame for a normal
// frame, updateViewportDrag for each turn of its loop.
void tqgWindow::drawViewportBorders()
{
    tqgDisplayContext* context = m_displayContext;
    float colour[3];
    // Picks a colour that stands out from the background. A clear value of 0.3 gives 0.5, and 0.9
    // gives 0.1; adding 0.2 to a bright value would pass 1, so those are inverted instead.
    for (int i = 0; i < 3; ++i)
    {
        const float c = m_clearColor[i];
        colour[i] = c < 0.8f ? c + 0.2f : 1.0f - c;
    }
    // May be null when no viewport is current; then every viewport gets the plain outline and none
    // the highlight.
    const tqgViewport* current = getViewport(m_currentViewport);
    context->beginGroup(tqgDisplayContext::GROUP_LINES);
    context->setCurrentColor3(colour);
    for (const tqgViewport* viewport : m_viewports)
    {
        if (viewport != current)
        {
            // With bevels the contrast line lies at inset 2, just inside the two bevel lines at 0
            // and 1.
            drawOutline(context, viewport, m_bevelledBorders ? 2 : 0);
        }
    }
    if (m_bevelledBorders)
    {
        context->setCurrentColor3(s_bevelColour);
        for (const tqgViewport* viewport : m_viewports)
        {
            drawOutline(context, viewport, 0);
            drawOutline(context, viewport, 1);
        }
    }
    // Comes after the bevel pass because the highlight uses inset 1, the same pixels as the inner
    // bevel line.
    if (current != nullptr)
    {
        context->setCurrentColor3(s_currentColour);
        drawOutline(context, current, m_bevelledBorders ? 1 : 0);
    }
    context->endGroup(0);
}

// Creates the texture on first use, since that needs the display context, and keeps it in the
// caller's slot. Later frames find the slot filled and skip the load. The slot is taken by
// reference so that the cursor and the logo share this code.
tqgTexture* tqgWindow::builtInTexture(tqgTexture*& slot, tqInt32 image)
{
    if (slot == nullptr)
    {
        slot = tqgTexture::s_create(m_displayContext);
        slot->loadBuiltIn(image);
        slot->realize(false);
    }
    return slot;
}

void tqgWindow::drawCursorOverlay()
{
    tqgDisplayContext* context = m_displayContext;
    tqgTexture* texture = builtInTexture(m_cursorTexture, tqgTexture::BUILT_IN_CURSOR);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    context->setTexture2DEnabled(true);
    context->setBlendEnabled(true);
    context->setSoleTexture(texture, 1);
    context->setCurrentColor3(white);
    // The mouse position is the quad's upper left corner, the image hanging down and to the right
    // of it. In a 1920 by 1080 window it measures 64 by 43.2 pixels.
    const float x0 = float(m_mouseX), y1 = float(m_mouseY);
    drawTexturedQuad(context, x0, y1 - float(m_height) * 0.04f, x0 + float(m_width) / 30.0f, y1);
}

void tqgWindow::drawLogoOverlay()
{
    tqgDisplayContext* context = m_displayContext;
    tqgTexture* texture = builtInTexture(m_logoTexture, tqgTexture::BUILT_IN_LOGO);
    const float halfWhite[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    context->setTexture2DEnabled(true);
    context->setBlendEnabled(true);
    context->setSoleTexture(texture, 1);
    context->setCurrentColor4(halfWhite);
    // The margins hold the logo off the lower right corner. With a width of 800 and margins of 10
    // it covers x 726 to 790 and y 10 to 42.
    const float x1 = float(m_width) - float(m_marginX), y0 = float(m_marginY);
    drawTexturedQuad(context, x1 - s_logoWidth, y0, x1, y0 + s_logoHeight);
    context->setTexture2DEnabled(false);
    context->setBlendEnabled(false);
}
