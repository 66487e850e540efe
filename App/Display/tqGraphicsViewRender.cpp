// The render pass: every visible viewport with its camera, lights, bridge content, world, markers, light
// bulbs and 3-D texts, then the statistics graph and the overlay texts.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Display/tqOverlayTexts.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Font/tqgFont.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/StatGraph/tqgStatGraph.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
// Draws one whole frame. OnDraw holds the context lock, clears the window and then draws either
// the split cross, while the viewport centre is dragged, or each shown viewport followed by the
// graph and the overlay texts; after that it serves a pending grab and swaps. DrawViewport first
// settles the camera, since the matrices, recording and all later sizes depend on it, and then
// draws from the world outward to bulbs and texts. The steps share one context whose state they
// change, so their order matters and several set what they need on entry. PixelsToWorld keeps
// axes, bulbs and 3-D texts at a steady size on screen.
typedef tqgDisplayContext DC;

// Pi / 180: 90 degrees becomes about 1.5708.
constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// The two values compared with and stored in the camera's m_handedness.
constexpr tqUint16 HANDEDNESS_RIGHT = 1;
constexpr tqUint16 HANDEDNESS_LEFT = 2;

// Swaps modes 1 and 2; any other value becomes 2.
tqUint16 otherCullMode(tqUint16 mode)
{
    return mode == 2 ? 1 : 2;
}

// Changes the stored mode in any case, but applies it through setCullFaceEnabled only if culling
// is on, so that it does not turn culling on by itself.
void switchCulling(DC* context)
{
    context->m_cullMode = otherCullMode(context->m_cullMode);
    if ((context->m_stateBits & DC::STATE_CULL_FACE) != 0)
    {
        context->setCullFaceEnabled(true);
    }
}
} // namespace

// Gives the world length that covers a number of pixels at a distance from the eye. In perspective
// the visible height is 2 * distance * tan(fov / 2): a field of 90 degrees at distance 10 shows 20
// units, so in a viewport 400 pixels high 20 pixels are 1 unit. In the orthographic case the
// distance plays no part.
float tqGraphicsViewScene::PixelsToWorld(const tqgCamera* camera, const tqgViewport* viewport, float distance,
                                         float pixels)
{
    // At least 1, so that a collapsed viewport does not lead to a division by zero.
    const float height = float(std::max(1, viewport->m_y1 - viewport->m_y0));
    if (camera->m_projectionMode == 1)
    {
        return 2.0f * distance * std::tan(camera->m_fov * DEGREES_TO_RADIANS * 0.5f) * pixels / height;
    }
    return (camera->m_orthoTop - camera->m_orthoBottom) * pixels / height;
}

// Returns true only when a frame was drawn and swapped. Every return after the lock has to release
// it first.
tqBool tqGraphicsViewScene::OnDraw(tqBool windowCleared)
{
    // While the host's menu loop is open, a frame is drawn only if the window was cleared and so
    // needs its content again.
    if (m_window == nullptr || (!windowCleared && m_host.menuLoopOpen && m_host.menuLoopOpen()))
    {
        return false;
    }
    DC* context = m_window->m_displayContext;
    context->lock();
    m_window->storePreviousInputState();
    m_window->beginContext();
    m_window->clearBuffers();
    if (m_draggingViewportCentre)
    {
        DrawSplitCross();
    }
    else
    {
        if (tqLumoIsMovieCaching())
        {
            context->unlock();
            return false;
        }
        for (ViewportState& state : m_model.m_states)
        {
            if (state.visibleIndex >= 0 && m_window->getViewport(state.visibleIndex) != nullptr)
            {
                DrawViewport(state);
            }
        }
        if (m_model.m_statGraphEnabled && m_statGraph != nullptr)
        {
            // The graph is placed in window pixels, whereas the viewports drawn before it left
            // their own projection current.
            m_window->makeOverlayViewportCurrent(context);
            m_statGraph->draw(0, tqOverlayTexts::ThreadBarsY(m_model.m_showCameraInfo));
            if (m_statGraphDragActive)
            {
                m_statGraph->drawSelectionRectangle(m_statGraphDragX,
                                                    tqInt32(m_window->m_height) - m_statGraphDragY,
                                                    m_window->m_mouseX, m_window->m_mouseY);
            }
        }
        // Comes last of the drawing so that the texts lie over the viewports and the graph.
        DrawOverlayText();
    }
    m_window->makeCurrentViewportCurrent(context);
    // Grabbed before swapBuffers, while the finished frame is still the one being drawn to.
    if (!m_grabPath.empty())
    {
        // Written aside and renamed, so that a reader never meets half a file.
        const std::string aside = m_grabPath + ".part";
        if (m_window->grabFrame(aside.c_str()))
        {
            std::rename(aside.c_str(), m_grabPath.c_str());
        }
        // Cleared whether or not the grab worked, so one request leads to one attempt and not to a
        // retry every frame.
        m_grabPath.clear();
    }
    m_window->swapBuffers();
    ++m_framesDrawn;
    context->unlock();
    return true;
}

void tqGraphicsViewScene::DrawSplitCross()
{
    DC* context = m_window->m_displayContext;
    m_window->makeOverlayViewportCurrent(context);
    // The complement of the clear colour, to stand out from the background: a channel of 0.2 gives
    // 0.8.
    const float colour[3] = {1.0f - m_window->m_clearColor[0], 1.0f - m_window->m_clearColor[1],
                             1.0f - m_window->m_clearColor[2]};
    context->setCurrentColor3(colour);
    context->setLightingEnabled(false);
    context->setTexture2DEnabled(false);
    const float w = float(m_window->m_width);
    const float h = float(m_window->m_height);
    // The centre is kept as a fraction of the window, so it survives resizing: 0.25 of a width of
    // 800 is 200.
    const float x = w * m_model.m_viewportCentreX;
    const float y = h * m_model.m_viewportCentreY;
    // Taken in pairs: the first two points are the vertical line, the last two the horizontal one.
    const float points[4][3] = {{x, 0, -0.01f}, {x, h, -0.01f}, {0, y, -0.01f}, {w, y, -0.01f}};
    context->beginGroup(DC::GROUP_LINES);
    for (const auto& p : points)
    {
        context->setCurrentPosition(p);
    }
    context->endGroup(0);
}

// The caller must have checked that visibleIndex names an existing viewport, because the result is
// used here without a test.
void tqGraphicsViewScene::DrawViewport(ViewportState& state)
{
    DC* context = m_window->m_displayContext;
    tqgViewport* viewport = m_window->getViewport(state.visibleIndex);
    tqgCamera* camera = viewport->m_camera;
    ApplyUserCamera(state, viewport);
    const tqUint16 handedness = state.current.leftHanded != 0 ? HANDEDNESS_LEFT : HANDEDNESS_RIGHT;
    // Both matrices depend on the handedness, so they are computed again, but only when it has
    // changed.
    if (camera->m_handedness != handedness)
    {
        camera->m_handedness = handedness;
        camera->computeModelView(false);
        camera->computeProjection();
    }
    // Recorded after the user camera and the handedness are applied, so the record holds the view
    // this frame is drawn with.
    if (tqLumoGetMovieState() == TQ_LUMO_MOVIE_RECORDING)
    {
        RecordCamera(state, camera);
    }
    viewport->setAsCurrent(context);
    // A left-handed view mirrors the winding of faces, so the culled side is swapped here and
    // swapped again at the end. An early return added between the two would leave it swapped for
    // the next viewport.
    if (state.current.leftHanded != 0)
    {
        switchCulling(context);
    }
    UpdateLights(state);
    if (m_displayBridge)
    {
        // One bridge serves all viewports, so its settings are set anew before each DrawImmediate;
        // otherwise a viewport would show the previous one's grid and axes.
        m_displayBridge->SetAxesEnabled(state.showUnitAxis);
        m_displayBridge->SetGridEnabled(state.showGrid);
        m_displayBridge->SetUpAxis(state.current.upAxis);
        m_displayBridge->DrawImmediate(state.visibleIndex);
    }
    if (m_displayWorld != nullptr)
    {
        // The world is left out only during movie playback, and only if the host supplies the
        // filter callback and it says so.
        const tqBool filtered = tqLumoGetMovieState() == TQ_LUMO_MOVIE_PLAYING && m_host.shapesFiltered &&
                                m_host.shapesFiltered();
        if (!filtered)
        {
            RenderWorld(state, camera);
        }
    }
    if (state.showPointOfInterest)
    {
        DrawPointOfInterest(camera);
    }
    DrawCornerAxes(state, viewport);
    if (state.showLights)
    {
        DrawLights(viewport);
    }
    Draw3dTexts(viewport);
    if (state.current.leftHanded != 0)
    {
        switchCulling(context);
    }
}

// Copies the chosen user camera into the viewport's camera each frame, so that it follows the
// client's list. The index is a cache of a search by name, and a negative one means it has still
// to be found. FindUserCamera can switch the user camera off, which is why userCameraActive is
// tested again after each call to it.
void tqGraphicsViewScene::ApplyUserCamera(ViewportState& state, tqgViewport* viewport)
{
    if (!state.userCameraActive)
    {
        return;
    }
    if (state.userCameraIndex < 0)
    {
        FindUserCamera(viewport, state);
    }
    const tqArray<tqLumoCameraInfo*>* cameras = tqLumoGetCameraList();
    if (!state.userCameraActive || cameras == nullptr)
    {
        return;
    }
    // The server's list may have shrunk since the index was found.
    if (state.userCameraIndex >= cameras->getSize() || (*cameras)[state.userCameraIndex] == nullptr)
    {
        // The index no longer leads to a record, so the name is searched for again; the camera may
        // merely have moved within the list.
        FindUserCamera(viewport, state);
        if (!state.userCameraActive)
        {
            return;
        }
    }
    tqgCamera* camera = viewport->m_camera;
    ApplyRemoteCamera(*(*cameras)[state.userCameraIndex], camera);
    const tqInt32 height = viewport->m_y1 - viewport->m_y0;
    // The record carries no aspect ratio, so it comes from the viewport: 800 by 600 gives about
    // 1.33, and a height of zero gives 1. It must be set before computeProjection.
    camera->m_aspect = height != 0 ? float(viewport->m_x1 - viewport->m_x0) / float(height) : 1.0f;
    camera->computeProjection();
    camera->computeModelView(false);
}

// Reports through the state: on success userCameraIndex is set, otherwise it stays -1 and
// userCameraActive becomes false. If two cameras share a name, the first in the list is taken.
void tqGraphicsViewScene::FindUserCamera(tqgViewport* viewport, ViewportState& state)
{
    state.userCameraIndex = -1;
    const tqArray<tqLumoCameraInfo*>* cameras = tqLumoGetCameraList();
    if (cameras != nullptr && !state.userCameraName.empty())
    {
        for (tqInt32 i = 0; i < cameras->getSize(); ++i)
        {
            const tqLumoCameraInfo* record = (*cameras)[i];
            if (record != nullptr && state.userCameraName == record->m_name)
            {
                state.userCameraIndex = i;
                return;
            }
        }
    }
    state.userCameraActive = false;
    // With the user camera gone, the viewport goes back to trackball navigation if its own camera
    // mode has that bit.
    if ((state.current.cameraMode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0)
    {
        viewport->m_navigationMode = tqgViewport::NAVIGATION_TRACKBALL;
    }
}

// Copies the values but does not compute the matrices; the caller does that once the aspect ratio
// is set as well.
void tqGraphicsViewScene::ApplyRemoteCamera(const tqLumoCameraInfo& record, tqgCamera* camera)
{
    std::memcpy(camera->m_from, record.m_from, sizeof camera->m_from);
    std::memcpy(camera->m_to, record.m_to, sizeof camera->m_to);
    std::memcpy(camera->m_up, record.m_up, sizeof camera->m_up);
    camera->m_fov = record.m_fov;
    camera->m_near = record.m_near;
    camera->m_far = record.m_far;
}

// The counterpart of ApplyRemoteCamera: it stores the same six values under a name built from the
// viewport's index, such as "Viewport0 Recorded".
void tqGraphicsViewScene::RecordCamera(const ViewportState& state, const tqgCamera* camera)
{
    // Zeroed first, so that no field goes out with an undefined value.
    tqLumoCameraInfo record = {};
    std::snprintf(record.m_name, sizeof record.m_name, "Viewport%d Recorded", int(state.visibleIndex));
    std::memcpy(record.m_from, camera->m_from, sizeof record.m_from);
    std::memcpy(record.m_to, camera->m_to, sizeof record.m_to);
    std::memcpy(record.m_up, camera->m_up, sizeof record.m_up);
    record.m_far = camera->m_far;
    record.m_near = camera->m_near;
    record.m_fov = camera->m_fov;
    tqLumoMovieRecordCamera(&record);
}

// Draws the world once and, for outlined faces, a second time as unlit wireframe over the first. A
// viewport already in wireframe needs no second pass.
void tqGraphicsViewScene::RenderWorld(const ViewportState& state, tqgCamera* camera)
{
    DC* context = m_window->m_displayContext;
    m_displayWorld->render(context, true, false, false);
    if (!state.outlinedFaces || state.wireframe)
    {
        return;
    }
    const tqUint16 bits = context->m_stateBits;
    // Only lighting and wireframe differ from the saved bits; the rest, depth testing included,
    // carries over to the outline.
    context->setCurrentState(tqUint16((bits & ~DC::STATE_LIGHTING) | DC::STATE_WIREFRAME), 1, 1);
    // The outline is drawn from a hair nearer the target, so that it wins the depth test.
    float eye[3];
    camera->getFrom(eye);
    // A thousandth of the way to the target: from 10 units off, the eye moves by 0.01.
    const float nearer[3] = {eye[0] + 0.001f * (camera->m_to[0] - eye[0]),
                             eye[1] + 0.001f * (camera->m_to[1] - eye[1]),
                             eye[2] + 0.001f * (camera->m_to[2] - eye[2])};
    camera->setFrom(nearer);
    camera->computeModelView(false);
    camera->apply(context);
    m_displayWorld->render(context, true, false, false);
    context->setCurrentState(bits, 1, 1);
    // The eye must go back and the matrices be applied again, because the point of interest, axes,
    // bulbs and texts use the same camera afterwards.
    camera->setFrom(eye);
    camera->computeModelView(false);
    camera->apply(context);
}

// Draws a stroke one world unit long along each axis from the camera's target.
void tqGraphicsViewScene::DrawPointOfInterest(const tqgCamera* camera)
{
    DC* context = m_window->m_displayContext;
    context->setLightingEnabled(false);
    context->setTexture2DEnabled(false);
    const float* t = camera->m_to;
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    context->beginGroup(DC::GROUP_LINES);
    for (const auto& axis : axes)
    {
        const float end[3] = {t[0] + axis[0], t[1] + axis[1], t[2] + axis[2]};
        // The axis vector doubles as its colour: (1, 0, 0) is both the X direction and red.
        context->setCurrentColor3(axis);
        context->setCurrentPosition(t);
        context->setCurrentPosition(end);
    }
    context->endGroup(0);
}

// Finds the world point behind the layout's pixel position, moves the origin there and has the
// bridge draw its axes at a size that matches the pixels.
void tqGraphicsViewScene::DrawCornerAxes(const ViewportState& state, tqgViewport* viewport)
{
    DC* context = m_window->m_displayContext;
    // Clearing the state bits turns off depth testing, so the world cannot hide the axes. It is
    // done before the early return, so the bits are the same afterwards whether or not axes are
    // drawn.
    context->setCurrentState(0, context->m_cullMode, context->m_blendMode);
    const tqOverlayLayout::Layout layout = OverlayLayout(state, viewport);
    if (!m_displayBridge || !layout.cornerAxes)
    {
        return;
    }
    tqgCamera* camera = viewport->m_camera;
    const tqInt32 width = viewport->m_x1 - viewport->m_x0;
    const tqInt32 height = viewport->m_y1 - viewport->m_y0;
    float p[3];
    camera->unProject(layout.axesX, layout.axesY, 0.2f, width, height, p);
    float d[3];
    tqgVec3Sub(d, camera->m_from, p);
    // Measured at the distance of the point just found, so the shaft comes out AXES_REACH pixels
    // long wherever the unprojected depth lies.
    const float s = PixelsToWorld(camera, viewport, tqgVec3Length(d), float(tqOverlayLayout::AXES_REACH));
    float translation[16];
    tqgMat4Identity(translation);
    // Elements 12 to 14 hold the translation in this matrix layout.
    translation[12] = p[0];
    translation[13] = p[1];
    translation[14] = p[2];
    context->pushMatrix();
    context->multMatrix(translation);
    m_displayBridge->DrawAxes(s);
    context->popMatrix();
}

void tqGraphicsViewScene::DrawLights(tqgViewport* viewport)
{
    DC* context = m_window->m_displayContext;
    // Depth is tested but not written: nearer geometry hides a bulb, while a bulb's transparent
    // corners do not block what is drawn later.
    context->setCurrentState(DC::STATE_TEXTURE_2D | DC::STATE_BLENDING | DC::STATE_DEPTH_TEST,
                             context->m_cullMode, 1);
    context->setSoleTexture(m_bulbIcon, 1);
    tqgCamera* camera = viewport->m_camera;
    const bool leftHanded = camera->m_handedness == HANDEDNESS_LEFT;
    const float right[4][4] = {
        {0, 0, -0.5f, -0.5f}, {0, 1, -0.5f, 0.5f}, {1, 0, 0.5f, -0.5f}, {1, 1, 0.5f, 0.5f}};
    // The same corners as in the right-handed table, but with v flipped. Each row is u, v, x, y.
    const float left[4][4] = {
        {0, 1, -0.5f, -0.5f}, {0, 0, -0.5f, 0.5f}, {1, 1, 0.5f, -0.5f}, {1, 0, 0.5f, 0.5f}};
    const float(*corners)[4] = leftHanded ? left : right;
    for (const LightSetting& light : m_model.m_lights)
    {
        context->pushMatrix();
        float billboard[16];
        const float distance = camera->computeBillboardMatrix(light.position, billboard);
        context->multMatrix(billboard);
        const float s = PixelsToWorld(camera, viewport, distance, BULB_PIXELS);
        // The light's own top byte is masked off and replaced by C0: 0xFFFF8040 becomes
        // 0xC0FF8040. Disabled lights get a fainter dark grey instead of their colour.
        context->setCurrentColorPacked(light.enabled ? (0xC0000000u | (light.colour & 0xFFFFFFu))
                                                     : 0x7F3F3F3Fu);
        context->beginGroup(DC::GROUP_TRIANGLE_STRIP);
        for (int i = 0; i < 4; ++i)
        {
            const float uv[2] = {corners[i][0], corners[i][1]};
            // The corners lie at plus and minus 0.5, so s is the full side of the square and the
            // light sits at its centre.
            const float position[3] = {corners[i][2] * s, corners[i][3] * s, 0.0f};
            context->setCurrentTextureCoord(uv);
            context->setCurrentPosition(position);
        }
        context->endGroup(0);
        context->popMatrix();
    }
}

// Draws with the overlay font by giving it a character size in world units for each text. The size
// in pixels is saved first and must be restored at the end, because DrawOverlayText uses the same
// font later in the frame.
void tqGraphicsViewScene::Draw3dTexts(tqgViewport* viewport)
{
    if (m_texts3d.empty() || m_overlayFont == nullptr)
    {
        return;
    }
    DC* context = m_window->m_displayContext;
    tqgFont::setRenderState(context);
    const float width = m_overlayFont->m_charWidth;
    const float height = m_overlayFont->m_charHeight;
    // Keeps the character's proportions when the height is rescaled; a font of zero height falls
    // back to 0.5.
    const float ratio = height != 0.0f ? width / height : 0.5f;
    const float pixels = float(tqInt32(height));
    // Unlike the overlay's texts, these belong in the scene, so depth writing and testing are
    // turned on if the state just set lacks them.
    if ((context->m_stateBits & DC::STATE_DEPTH_WRITE) == 0)
    {
        context->setDepthWriteEnabled(true);
    }
    if ((context->m_stateBits & DC::STATE_DEPTH_TEST) == 0)
    {
        context->setDepthTestEnabled(true);
    }
    tqgCamera* camera = viewport->m_camera;
    auto squaredDistance = [camera](const Text3d& text)
    {
        float d[3];
        tqgVec3Sub(d, text.position, camera->m_from);
        return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    };
    // Sorts the member itself, again for each viewport, since the distances depend on that
    // viewport's camera. Squared distances give the same order as true ones.
    std::stable_sort(m_texts3d.begin(), m_texts3d.end(),
                     [&](const Text3d& a, const Text3d& b)
                     { return squaredDistance(a) < squaredDistance(b); });
    // Far to near, so that the nearer texts are drawn over the farther ones.
    for (auto it = m_texts3d.rbegin(); it != m_texts3d.rend(); ++it)
    {
        context->pushMatrix();
        float billboard[16];
        const float distance = camera->computeBillboardMatrix(it->position, billboard);
        context->multMatrix(billboard);
        // Grows with the distance, so in perspective every text keeps the same height on screen.
        m_overlayFont->m_charHeight = PixelsToWorld(camera, viewport, distance, pixels);
        m_overlayFont->m_charWidth = m_overlayFont->m_charHeight * ratio;
        float colour[4];
        tqgColorFromPackedARGB(colour, it->colour);
        m_overlayFont->drawText(context, it->text.c_str(), 0.0f, 0.0f, colour);
        context->popMatrix();
    }
    m_overlayFont->m_charHeight = height;
    m_overlayFont->m_charWidth = width;
}
