// The overlay in window pixels: each viewport's mode and camera lines, the frame line, the options icon
// and the frame rate; and the timer graph with its hover text.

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
typedef tqgDisplayContext DC;

const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float PINK[4] = {1.0f, 0.75f, 0.75f, 1.0f};
} // namespace

void tqGraphicsViewScene::DrawOverlayText()
{
    if (++m_fpsFrameCount > 5)
    {
        double seconds = m_fpsStopwatch.getElapsedSeconds();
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
    for (const ViewportState& state : m_model.m_states)
    {
        const tqgViewport* viewport =
            state.visibleIndex >= 0 ? m_window->getViewport(state.visibleIndex) : nullptr;
        if (viewport == nullptr)
        {
            continue;
        }
        const float x = float(viewport->m_x0 + 5);
        const float y = float(viewport->m_y0);
        m_overlayFont->drawText(context, tqOverlayTexts::ModeLine(state).c_str(), x, y + 2.0f, WHITE);
        if (m_model.m_showCameraInfo)
        {
            m_overlayFont->drawText(context,
                                    tqOverlayTexts::CameraFromLine(viewport->m_camera->m_from).c_str(), x,
                                    y + 20.0f, PINK);
            m_overlayFont->drawText(context,
                                    tqOverlayTexts::CameraTargetLine(viewport->m_camera->m_to).c_str(), x,
                                    y + 40.0f, PINK);
        }
    }
    if (!m_hoverText.empty() && m_statGraph != nullptr && !m_statGraphDragActive)
    {
        m_overlayFont->drawText(context, m_hoverText.c_str(), float(m_window->m_mouseX),
                                float(m_window->m_mouseY), WHITE);
    }
    const std::string frameLine =
        tqOverlayTexts::FrameLine(tqLumoGetCurrentFrameCount(), tqLumoGetCurrentContinousTime(),
                                  m_host.frameBytes ? m_host.frameBytes() : 0);
    m_overlayFont->drawText(context, frameLine.c_str(), 5.0f,
                            float(tqOverlayTexts::FrameLineY(m_model.m_showCameraInfo)), PINK);
    DrawOptionsIcon();
    if (const tqgViewport* current = m_window->getViewport(m_window->m_currentViewport))
    {
        tqgFont::setRenderState(context);
        m_overlayFont->drawText(context, tqOverlayTexts::FramesPerSecondText(m_framesPerSecond).c_str(),
                                float(current->m_x0 + 5), float(current->m_y1 - 36), PINK);
    }
}

void tqGraphicsViewScene::DrawOptionsIcon()
{
    const tqgViewport* current = m_window->getViewport(m_window->m_currentViewport);
    if (current == nullptr)
    {
        return;
    }
    DC* context = m_window->m_displayContext;
    context->setTexture2DEnabled(true);
    context->setSoleTexture(m_optionsIcon, 1);
    context->setCullFaceEnabled(false);
    context->setCurrentColorPacked(0xC0FFFFFF);
    // Wide once the View menu's user-cameras submenu holds a camera.
    const bool wide = m_host.wideOptionsIcon && m_host.wideOptionsIcon();
    const float w = wide ? 80.0f : 64.0f;
    const float u1 = wide ? 0.625f : 0.5f;
    const float x0 = float(current->m_x0);
    const float y1 = float(current->m_y1);
    const float vertices[4][4] = {
        {0, 1, x0, y1}, {0, 0, x0, y1 - 16}, {u1, 1, x0 + w, y1}, {u1, 0, x0 + w, y1 - 16}};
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

void tqGraphicsViewScene::DrawTimersOverlay(tqBool hoverOnly)
{
    if (!m_model.m_statGraphEnabled)
    {
        return;
    }
    if (m_statGraph == nullptr && m_window != nullptr)
    {
        const tqInt32 size = m_model.m_statGraphSize > 0 ? m_model.m_statGraphSize : 5;
        m_statGraph = new tqgStatGraph();
        m_statGraph->init(1, m_window->m_displayContext, tqInt32(m_window->m_width),
                          tqInt32(m_window->m_height) / size, 0);
        m_statGraph->addIgnoredTimerName("PostSimCb");
        m_statGraph->addIgnoredTimerName("PostSimulateCb");
        timerGraphTimeRange = tqReal(m_model.m_statGraphTime) * 1000.0f;
    }
    if (m_statGraph == nullptr)
    {
        return;
    }
    tqMonitorStreamFrameInfo info;
    tqUint32 threads = 0;
    tqUint32 spus = 0;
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
    if (node != nullptr && info.m_indexOfTimer0 >= 0 &&
        info.m_indexOfTimer0 < tqMonitorStreamAnalyzer::NUM_VALUES)
    {
        m_hoverText = tqOverlayTexts::HoverText(node->m_parent != nullptr ? node->m_parent->m_name : "",
                                                node->m_name, node->m_value[info.m_indexOfTimer0]);
    }
    else
    {
        m_hoverText.clear();
    }
    m_model.m_statGraphTime = tqInt32(timerGraphTimeRange * 0.001f);
    delete tree;
}
