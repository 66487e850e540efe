/*
 * Turns the viewport states into live graphics viewports and carries camera changes back. A
 * rebuild strips the window to one viewport, settles which states can form a layout, then places
 * and configures a viewport for every visible state and records the pairing in m_viewportToState,
 * which the later lookups go through. Saving runs the other way, from the cameras into
 * state.current. A rebuild writes the states' cameras over the viewports without saving first, so
 * a caller that wants to keep the present view calls SaveViewportCameras before
 * ApplyViewportLayout.
 */
#include "App/ViewModel/tqGraphicsViewModel.h"

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
void copy3(float out[3], const float in[3])
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

// The operands are promoted to int, so ~bit also sets the high bits; the cast brings the result
// back to sixteen.
void setStateBit(tqUint16& bits, tqUint16 bit, tqBool on)
{
    bits = on ? tqUint16(bits | bit) : tqUint16(bits & ~bit);
}

// Window fractions (x0, y0, x1, y1), y upwards, of the viewports of an n-viewport layout.
void layoutExtents(tqInt32 n, tqInt32 index, float cx, float cy, float out[4])
{
    const float single[1][4] = {{0.0f, 0.0f, 1.0f, 1.0f}};
    // Index 0 is the upper half, since y grows upwards; cx plays no part with two viewports.
    const float split[2][4] = {{0.0f, cy, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, cy}};
    // Order: top left, top right, bottom left, bottom right. With a centre of 0.25, 0.5, index 1
    // covers (0.25, 0.5) to (1, 1).
    const float quad[4][4] = {
        {0.0f, cy, cx, 1.0f}, {cx, cy, 1.0f, 1.0f}, {0.0f, 0.0f, cx, cy}, {cx, 0.0f, 1.0f, cy}};
    const float* extents = n == 1 ? single[index] : n == 2 ? split[index] : quad[index];
    for (int i = 0; i < 4; i++)
    {
        out[i] = extents[i];
    }
}
} // namespace

void tqGraphicsViewModel::GetUpVector(tqInt32 upAxis, float out[3])
{
    static const float UP_VECTORS[6][3] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                           {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
    copy3(out, UP_VECTORS[upAxis >= 0 && upAxis < 6 ? upAxis : 1]);
}

void tqGraphicsViewModel::ReadCameraBlock(ViewportState& state, const tqgCamera* camera)
{
    CameraBlock& block = state.current;
    copy3(block.from, camera->m_from);
    copy3(block.to, camera->m_to);
    copy3(block.up, camera->m_up);
    block.fov = camera->m_fov;
    block.nearPlane = camera->m_near;
    block.farPlane = camera->m_far;
    // Any projection other than perspective is stored as 0, and ApplyCameraBlock turns 0 into the
    // one orthographic mode it knows.
    block.perspective = camera->m_projectionMode == tqgCamera::PROJECTION_PERSPECTIVE ? 1 : 0;
}

void tqGraphicsViewModel::ApplyCameraBlock(const CameraBlock& block, tqgCamera* camera)
{
    copy3(camera->m_from, block.from);
    copy3(camera->m_to, block.to);
    copy3(camera->m_up, block.up);
    camera->m_fov = block.fov;
    camera->m_near = block.nearPlane;
    camera->m_far = block.farPlane;
    camera->m_projectionMode = block.perspective != 0 ? tqgCamera::PROJECTION_PERSPECTIVE
                                                      : tqgCamera::PROJECTION_ORTHOGRAPHIC_FROM_PERSPECTIVE;
    camera->computeProjection();
    // up := d x (up x d): the part of up across the view direction, at the length it comes to; the
    // view matrix then works with its unit vector.
    float direction[3];
    // Example: up (0, 1, 0) with direction (0, -0.6, -0.8) gives side (-0.8, 0, 0) and a new up of
    // (0, 0.64, -0.48), of length 0.8. An up along the direction would come out as zero, which
    // HasViewDirection rules out for loaded blocks.
    tqgVec3Sub(direction, camera->m_to, camera->m_from);
    tqgVec3Normalize(direction);
    float side[3];
    tqgVec3Cross(side, camera->m_up, direction);
    tqgVec3Cross(camera->m_up, direction, side);
    camera->computeModelView(false);
    camera->computeProjection();
}

void tqGraphicsViewModel::ApplyStateToViewport(const ViewportState& state, tqgViewport* viewport)
{
    const tqBool trackball = (state.current.cameraMode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0;
    // The trackball is off while a user camera is active, whatever the camera mode bits say.
    viewport->m_navigationMode = !state.userCameraActive && trackball ? tqgViewport::NAVIGATION_TRACKBALL
                                                                      : tqgViewport::NAVIGATION_NONE;
    setStateBit(viewport->m_stateBits, tqgDisplayContext::STATE_CULL_FACE, state.backfaceCulling);
    setStateBit(viewport->m_stateBits, tqgDisplayContext::STATE_TEXTURE_2D, state.texture);
    setStateBit(viewport->m_stateBits, tqgDisplayContext::STATE_WIREFRAME, state.wireframe);
    viewport->m_blendMode = state.additiveBlending ? BLEND_ADDITIVE : BLEND_NORMAL;
    if (viewport->m_camera != nullptr)
    {
        ApplyCameraBlock(state.current, viewport->m_camera);
    }
}

void tqGraphicsViewModel::SaveViewportCameras(tqgWindow* window)
{
    const tqInt32 count = tqInt32(m_viewportToState.size());
    for (tqInt32 i = 0; i < count; i++)
    {
        const tqInt32 state = m_viewportToState[i];
        tqgViewport* viewport = window->getViewport(i);
        if (state >= 0 && state < NUM_VIEWPORT_STATES && viewport != nullptr && viewport->m_camera != nullptr)
        {
            ReadCameraBlock(m_states[state], viewport->m_camera);
        }
    }
}

tqInt32 tqGraphicsViewModel::CountVisibleStates() const
{
    tqInt32 count = 0;
    for (const ViewportState& state : m_states)
    {
        count += state.visibleIndex >= 0 ? 1 : 0;
    }
    return count;
}

tqInt32 tqGraphicsViewModel::CurrentStateIndex(const tqgWindow* window) const
{
    // The index is checked against the map, not the window's own list, so before the first layout,
    // when the map is empty, the answer is -1.
    const tqInt32 current = window != nullptr ? window->m_currentViewport : -1;
    if (current < 0 || current >= tqInt32(m_viewportToState.size()))
    {
        return -1;
    }
    const tqInt32 state = m_viewportToState[size_t(current)];
    return state >= 0 && state < NUM_VIEWPORT_STATES ? state : -1;
}

ViewportState* tqGraphicsViewModel::CurrentState(const tqgWindow* window)
{
    const tqInt32 index = CurrentStateIndex(window);
    return index >= 0 ? &m_states[index] : nullptr;
}

void tqGraphicsViewModel::KeepShowableLayout()
{
    // Count and range must both fit. Values 0, -1, -1, 2 count two visible states, but 2 is not
    // below 2, so the layout falls back; three visible states always do.
    const tqInt32 count = CountVisibleStates();
    tqBool showable = count == 1 || count == 2 || count == NUM_VIEWPORT_STATES;
    for (const ViewportState& state : m_states)
    {
        showable = showable && state.visibleIndex < count;
    }
    if (!showable)
    {
        for (tqInt32 i = 0; i < NUM_VIEWPORT_STATES; i++)
        {
            m_states[i].visibleIndex = i == 0 ? 0 : -1;
        }
    }
}

tqgViewport* tqGraphicsViewModel::RemoveExtraViewports(tqgWindow* window)
{
    while (window->m_viewports.getSize() > 1)
    {
        // The pointer is taken before the removal, because the reference is released only once the
        // array no longer holds the viewport.
        tqgViewport* viewport = window->m_viewports[1];
        window->m_viewports.removeAtAndCopy(1);
        viewport->removeReference();
        if (window->m_currentViewport > 1)
        {
            window->m_currentViewport--;
        }
        else if (window->m_currentViewport == 1)
        {
            window->m_currentViewport = 0;
        }
    }
    if (window->m_viewports.getSize() == 0)
    {
        window->appendViewport(tqgViewport::s_create(window));
    }
    window->m_currentViewport = 0;
    return window->m_viewports[0];
}

void tqGraphicsViewModel::ApplyViewportLayout(tqgWindow* window)
{
    tqgViewport* first = RemoveExtraViewports(window);
    // Has to precede the count: layoutExtents has tables for one, two and four viewports only.
    KeepShowableLayout();
    const tqInt32 count = CountVisibleStates();
    window->m_showViewportBorders = count > 1;

    m_viewportToState.assign(size_t(count), -1);
    tqInt32 next = 0;
    // Places are given in array order; visibleIndex only decides whether a state is shown. With
    // states 1 and 3 visible, state 1 gets the upper half and state 3 the lower.
    for (tqInt32 state = 0; state < NUM_VIEWPORT_STATES; state++)
    {
        if (m_states[state].visibleIndex < 0)
        {
            continue;
        }
        // The surviving viewport is reused for the first visible state; the others are created
        // anew on every rebuild.
        tqgViewport* viewport = first;
        if (next > 0)
        {
            viewport = tqgViewport::s_create(window);
            window->appendViewport(viewport);
        }
        float extents[4];
        layoutExtents(count, next, m_viewportCentreX, m_viewportCentreY, extents);
        viewport->m_fx0 = extents[0];
        viewport->m_fy0 = extents[1];
        viewport->m_fx1 = extents[2];
        viewport->m_fy1 = extents[3];
        viewport->m_absolute = false;
        viewport->updateExtents();
        ApplyStateToViewport(m_states[state], viewport);
        m_viewportToState[size_t(next)] = state;
        next++;
    }
    // Comes last, so that the viewports just appended get the speeds too.
    ApplyNavigationSpeeds(window);
}

void tqGraphicsViewModel::ApplyNavigationSpeeds(tqgWindow* window) const
{
    const NavigationSpeeds& speeds = m_navigationSpeeds;
    window->setNavigationSpeeds(speeds.pan, speeds.zoomStep, speeds.zoom, speeds.absolute);
}
