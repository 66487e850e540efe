// The overlay in window pixels: each viewport's mode and camera lines, the frame line, the options icon
// and the frame rate, where the overlay layout puts them; and the timer graph with its hover text.

#include "App/Display/tqGraphicsViewScene.h"
#include "App/Display/tqOverlayTexts.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Common/Base/Monitor/tqTimerGraphTimeRange.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Common/StatGraph/tqgStatGraph.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
// Lays out and draws the text and icons that lie over the 3-D picture. DrawOverlayText asks
// OverlayLayout for each shown viewport's layout, draws its texts, falls back to
// DrawFrameLineAlone if none held the frame line, and draws the option icons last.
// DrawTimersOverlay creates the timer graph when first needed and stores the text for the timer
// under the mouse in m_hoverText, which DrawOverlayText shows. The layout methods only compute
// positions; drawing needs the overlay viewport to be current, which DrawOverlayText sees to.
typedef tqgDisplayContext DC;

const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float PINK[4] = {1.0f, 0.75f, 0.75f, 1.0f};
} // namespace

// The frame rate is counted before the font is checked, so the measure keeps running even when no
// text can be drawn.
void tqGraphicsViewScene::DrawOverlayText()
{
    // The counter passes 5 on the sixth call, which is why six frames are divided by the elapsed
    // time: 0.1 seconds gives 60. The threshold and the 6.0 have to change together.
    if (++m_fpsFrameCount > 5)
    {
        double seconds = m_fpsStopwatch.getElapsedSeconds();
        // Guards the division; a zero or NaN time counts as one second and gives a rate of 6.
        if (!(seconds > 0.0))
        {
            seconds = 1.0;
        }
        m_framesPerSecond = float(6.0 / seconds);
        m_fpsStopwatch.reset();
        m_fpsStopwatch.start();
        m_fpsFrameCount = 0;
    }
    DC* context = m_window->m_displayContext;
    m_window->makeOverlayViewportCurrent(context);
    if (m_overlayFont == nullptr)
    {
        return;
    }
    tqgFont::setRenderState(context);
    // Icons are held back until the texts are done, because DrawOptionsIcon binds its own texture
    // and the font's render state is set only once, above.
    std::vector<tqOverlayLayout::Box> icons;
    tqBool frameLineDrawn = false;
    for (const ViewportState& state : m_model.m_states)
    {
        // A negative visibleIndex means the state has no window viewport, so it gets no overlay.
        const tqgViewport* viewport =
            state.visibleIndex >= 0 ? m_window->getViewport(state.visibleIndex) : nullptr;
        if (viewport == nullptr)
        {
            continue;
        }
        const tqOverlayLayout::Layout layout = OverlayLayout(state, viewport);
        for (const tqOverlayLayout::Text& text : layout.texts)
        {
            m_overlayFont->drawText(context, text.text.c_str(), float(text.x), float(text.y),
                                    text.kind == tqOverlayLayout::MODE_LINE ? WHITE : PINK);
            frameLineDrawn = frameLineDrawn || text.kind == tqOverlayLayout::FRAME_LINE;
        }
        if (layout.optionsIcon)
        {
            icons.push_back(layout.optionsIconBox);
        }
    }
    if (!frameLineDrawn)
    {
        DrawFrameLineAlone();
    }
    // During a drag on the graph the hover text is held back; OnDraw draws the selection rectangle
    // to the mouse position then.
    if (!m_hoverText.empty() && m_statGraph != nullptr && !m_statGraphDragActive)
    {
        m_overlayFont->drawText(context, m_hoverText.c_str(), float(m_window->m_mouseX),
                                float(m_window->m_mouseY), WHITE);
    }
    for (const tqOverlayLayout::Box& icon : icons)
    {
        DrawOptionsIcon(icon);
    }
}

// Offers a layout with nothing but the frame line to each window viewport in turn and draws it in
// the first that accepts it, then stops, so the line appears once at most. As no other text is
// filled in, the layout's first text is taken to be that line.
void tqGraphicsViewScene::DrawFrameLineAlone()
{
    // The window viewport at the frame line's point shows no viewport state's overlays (states that
    // share a viewport): the line still goes there, within that viewport.
    tqOverlayLayout::Texts texts;
    // The frameBytes callback is optional; without it the size is given as 0.
    texts.frameLine = tqOverlayTexts::FrameLine(tqLumoGetCurrentFrameCount(), tqLumoGetCurrentContinousTime(),
                                                m_host.frameBytes ? m_host.frameBytes() : 0);
    texts.frameLineX = 5;
    texts.frameLineY = tqOverlayTexts::FrameLineY(m_model.m_showCameraInfo);
    for (tqInt32 i = 0; i < m_window->m_viewports.getSize(); ++i)
    {
        const tqgViewport* viewport = m_window->getViewport(i);
        const tqOverlayLayout::Box box{viewport->m_x0, viewport->m_y0, viewport->m_x1, viewport->m_y1};
        const tqOverlayLayout::Layout layout = tqOverlayLayout::Place(box, texts);
        if (!layout.texts.empty())
        {
            const tqOverlayLayout::Text& line = layout.texts.front();
            m_overlayFont->drawText(m_window->m_displayContext, line.text.c_str(), float(line.x),
                                    float(line.y), PINK);
            return;
        }
    }
}

// Draws nothing and changes no member, so DrawCornerAxes can call it as well and find the axes
// where the texts leave room for them.
tqOverlayLayout::Layout tqGraphicsViewScene::OverlayLayout(const ViewportState& state,
                                                           const tqgViewport* viewport) const
{
    tqOverlayLayout::Texts texts;
    texts.modeLine = tqOverlayTexts::ModeLine(state);
    if (m_model.m_showCameraInfo)
    {
        texts.cameraFrom = tqOverlayTexts::CameraFromLine(viewport->m_camera->m_from);
        texts.cameraTarget = tqOverlayTexts::CameraTargetLine(viewport->m_camera->m_to);
    }
    texts.frameLine = tqOverlayTexts::FrameLine(tqLumoGetCurrentFrameCount(), tqLumoGetCurrentContinousTime(),
                                                m_host.frameBytes ? m_host.frameBytes() : 0);
    texts.frameLineX = 5;
    texts.frameLineY = tqOverlayTexts::FrameLineY(m_model.m_showCameraInfo);
    // The frame rate and the options icon's width are filled in for the window's current viewport
    // alone; in others these fields keep their defaults.
    if (viewport == m_window->getViewport(m_window->m_currentViewport))
    {
        texts.framesPerSecond = tqOverlayTexts::FramesPerSecondText(m_framesPerSecond);
        // Wide once the View menu's user-cameras submenu holds a camera.
        const bool wide = m_host.wideOptionsIcon && m_host.wideOptionsIcon();
        // DrawOptionsIcon tells the wide icon from the narrow one by a width above 64, so these
        // two numbers and its test belong together.
        texts.optionsIconWidth = wide ? 80 : 64;
    }
    // The bridge is what draws the corner axes, so without one they are not asked for.
    texts.cornerAxes = m_displayBridge != nullptr;
    const tqOverlayLayout::Box box{viewport->m_x0, viewport->m_y0, viewport->m_x1, viewport->m_y1};
    return tqOverlayLayout::Place(box, texts);
}

// Expects window pixels as its coordinates, so the overlay viewport must already be current.
void tqGraphicsViewScene::DrawOptionsIcon(const tqOverlayLayout::Box& box)
{
    DC* context = m_window->m_displayContext;
    context->setTexture2DEnabled(true);
    context->setSoleTexture(m_optionsIcon, 1);
    // With culling off, the winding of the strip below does not matter.
    context->setCullFaceEnabled(false);
    context->setCurrentColorPacked(0xC0FFFFFF);
    // The wide icon shows the user-cameras entry too.
    const float u1 = box.x1 - box.x0 > 64 ? 0.625f : 0.5f;
    const float x0 = float(box.x0);
    const float x1 = float(box.x1);
    const float y0 = float(box.y0);
    const float y1 = float(box.y1);
    // Each row is u, v, x, y, in strip order: the left edge's two corners, then the right edge's.
    const float vertices[4][4] = {{0, 1, x0, y1}, {0, 0, x0, y0}, {u1, 1, x1, y1}, {u1, 0, x1, y0}};
    context->beginGroup(DC::GROUP_TRIANGLE_STRIP);
    for (const auto& v : vertices)
    {
        const float uv[2] = {v[0], v[1]};
        const float position[3] = {v[2], v[3], -0.01f};
        context->setCurrentTextureCoord(uv);
        context->setCurrentPosition(position);
    }
    context->endGroup(0);
}

// With hoverOnly the graph is not drawn, but the tree is still built and searched, so the hover
// text follows the mouse.
void tqGraphicsViewScene::DrawTimersOverlay(tqBool hoverOnly)
{
    if (!m_model.m_statGraphEnabled)
    {
        return;
    }
    if (m_statGraph == nullptr && m_window != nullptr)
    {
        // The size is a divisor of the window height: 5 gives a graph 200 pixels high in a window
        // of 1000. Zero or a negative value becomes 5, which also keeps the division valid.
        const tqInt32 size = m_model.m_statGraphSize > 0 ? m_model.m_statGraphSize : 5;
        m_statGraph = new tqgStatGraph();
        m_statGraph->init(1, m_window->m_displayContext, tqInt32(m_window->m_width),
                          tqInt32(m_window->m_height) / size, 0);
        m_statGraph->addIgnoredTimerName("PostSimCb");
        m_statGraph->addIgnoredTimerName("PostSimulateCb");
        // Copied from the model only when the graph is created. From then on the shared
        // timerGraphTimeRange leads, and the end of this method writes it back to the model.
        timerGraphTimeRange = tqReal(m_model.m_statGraphTime) * 1000.0f;
    }
    if (m_statGraph == nullptr)
    {
        return;
    }
    tqMonitorStreamFrameInfo info;
    tqUint32 threads = 0;
    tqUint32 spus = 0;
    // The tree is built afresh for each call and belongs to this method, which deletes it at the
    // end. Nodes picked from it must not be kept beyond that.
    tqgStatGraph::Node* tree = tqLumoBuildPerfStatTree(&info, &threads, &spus);
    if (tree == nullptr)
    {
        return;
    }
    if (!hoverOnly)
    {
        m_statGraph->drawTimerGraph(tree, info, tqInt32(threads), tqInt32(spus));
    }
    const tqgStatGraph::Node* node = m_statGraph->pickTimerNode(tree, info, tqInt32(threads), tqInt32(spus),
                                                                m_window->m_mouseX, m_window->m_mouseY);
    // The timer index is checked against both bounds before it is used on the node's value array.
    // If it is out of range, or no node is under the mouse, the old hover text is cleared.
    if (node != nullptr && info.m_indexOfTimer0 >= 0 &&
        info.m_indexOfTimer0 < tqMonitorStreamAnalyzer::NUM_VALUES)
    {
        // A node without a parent passes an empty parent name.
        m_hoverText = tqOverlayTexts::HoverText(node->m_parent != nullptr ? node->m_parent->m_name : "",
                                                node->m_name, node->m_value[info.m_indexOfTimer0]);
    }
    else
    {
        m_hoverText.clear();
    }
    // Undoes the factor of 1000 and drops any fraction: a range of 16500 is stored as 16.
    m_model.m_statGraphTime = tqInt32(timerGraphTimeRange * 0.001f);
    delete tree;
}
