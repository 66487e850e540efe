/*
 * Carries out the view commands on the state shown by the window's current viewport, and answers
 * which of them are checked. Execute tries the state's switches, then the camera commands, then
 * the model-wide switches and layouts, and the first that knows the id ends the search. Settings
 * live in the model's states while the picture is drawn from the viewport and its camera, so most
 * commands write both and recompute the matrices. The fit and user camera methods are entered
 * directly, not through Execute. INVALIDATE marks a result that needs a repaint.
 */
#include "App/ViewModel/tqViewCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "App/Ids/Resource.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Lumo/Handler/tqLumoCameraList.h"

namespace
{
// Just below the largest float: the starting corners of the world box.
const float WORLD_BOX_START = 3.40282e38f;

// Execute and IsChecked both look a switch up here, so a new case is toggled and check-marked
// alike. The pointer leads into the given state; null means the id is no switch of this kind and
// the search goes on.
tqBool* StateSwitch(ViewportState& state, int id)
{
    switch (id)
    {
    case ID_VIEW_POINT_OF_INTEREST:
        return &state.showPointOfInterest;
    case ID_VIEW_UNIT_AXIS:
        return &state.showUnitAxis;
    case ID_VIEW_GRID_REFERENCE:
        return &state.showGrid;
    case ID_VIEW_OUTLINED_FACES:
        return &state.outlinedFaces;
    case ID_VIEW_SHOW_LIGHTS:
        return &state.showLights;
    case ID_VIEW_FLASHLIGHT:
        return &state.flashlight;
    case ID_VIEW_BACKFACE_CULLING:
        return &state.backfaceCulling;
    case ID_VIEW_WIREFRAME:
        return &state.wireframe;
    case ID_VIEW_ADDITIVE_BLENDING:
        return &state.additiveBlending;
    case ID_VIEW_TEXTURE:
        return &state.texture;
    default:
        return nullptr;
    }
}

// Toggles whose effect is the switch alone: the render pass reads them every frame.
tqBool SwitchNeedsNoPaint(int id)
{
    return id == ID_VIEW_OUTLINED_FACES || id == ID_VIEW_SHOW_LIGHTS || id == ID_VIEW_FLASHLIGHT;
}

// The casts are needed because the bit operators promote their operands to int.
void SetBit(tqUint16& bits, tqUint16 bit, tqBool on)
{
    bits = on ? tqUint16(bits | bit) : tqUint16(bits & ~bit);
}
} // namespace

tqInt32 tqViewCommands::CurrentStateIndex() const
{
    return m_model.CurrentStateIndex(m_window);
}

ViewportState* tqViewCommands::CurrentState()
{
    return m_model.CurrentState(m_window);
}

// Searches the map from viewport to state backwards: the position found is the viewport's number.
// Null means that no viewport shows the state.
tqgViewport* tqViewCommands::ViewportOf(tqInt32 stateIndex) const
{
    for (size_t i = 0; i < m_model.m_viewportToState.size(); i++)
    {
        if (m_model.m_viewportToState[i] == stateIndex)
        {
            return m_window->getViewport(tqInt32(i));
        }
    }
    return nullptr;
}

tqgViewport* tqViewCommands::CurrentViewport() const
{
    return m_window->getViewport(m_window->m_currentViewport);
}

// Has to follow each direct change of the camera's fields, as the matrices are worked out from
// them. A missing viewport or camera is passed over.
void tqViewCommands::RecomputeCamera(tqgViewport* viewport)
{
    if (viewport != nullptr && viewport->m_camera != nullptr)
    {
        viewport->m_camera->computeModelView(false);
        viewport->m_camera->computeProjection();
    }
}

tqViewCommands::Result tqViewCommands::Execute(int id)
{
    ViewportState* state = CurrentState();
    // Without a current state even the model-wide switches and the layouts are refused.
    if (state == nullptr)
    {
        return NOT_HANDLED;
    }
    if (tqBool* flag = StateSwitch(*state, id))
    {
        return ToggleStateSwitch(*state, *flag, id);
    }
    const Result camera = ExecuteCameraCommand(state->current, id);
    return camera != NOT_HANDLED ? camera : ExecuteShowCommand(id);
}

// The flag is a reference into the state, so flipping it changes the state at once. The viewport
// then gets culling, texture and blending from the state whichever switch was flipped. With no
// viewport only the state changes.
tqViewCommands::Result tqViewCommands::ToggleStateSwitch(ViewportState& state, tqBool& flag, int id)
{
    flag = !flag;
    if (tqgViewport* viewport = CurrentViewport())
    {
        // The wireframe switch follows the viewport bit, as the bit is what the frame draws.
        if (id == ID_VIEW_WIREFRAME)
        {
            // The flip above is overwritten here. If the state says off while the bit is set, the
            // flag first turns on, then the bit is cleared and the flag ends off with it.
            SetBit(viewport->m_stateBits, tqgDisplayContext::STATE_WIREFRAME,
                   (viewport->m_stateBits & tqgDisplayContext::STATE_WIREFRAME) == 0);
            state.wireframe = (viewport->m_stateBits & tqgDisplayContext::STATE_WIREFRAME) != 0;
        }
        SetBit(viewport->m_stateBits, tqgDisplayContext::STATE_CULL_FACE, state.backfaceCulling);
        SetBit(viewport->m_stateBits, tqgDisplayContext::STATE_TEXTURE_2D, state.texture);
        viewport->m_blendMode =
            state.additiveBlending ? tqGraphicsViewModel::BLEND_ADDITIVE : tqGraphicsViewModel::BLEND_NORMAL;
    }
    return SwitchNeedsNoPaint(id) ? HANDLED : INVALIDATE;
}

tqViewCommands::Result tqViewCommands::ExecuteCameraCommand(CameraBlock& block, int id)
{
    // Axes 0 to 2 are X, Y and Z up, and 3 to 5 the same negated. The sign survives a change of
    // axis: from 4 (Y negated), choosing Z gives 2 + 3 = 5.
    const tqInt32 negative = block.upAxis >= 3 ? 3 : 0;
    switch (id)
    {
    case ID_VIEW_X_UP:
        SetUpAxis(0 + negative);
        return INVALIDATE;
    case ID_VIEW_Y_UP:
        SetUpAxis(1 + negative);
        return INVALIDATE;
    case ID_VIEW_Z_UP:
        SetUpAxis(2 + negative);
        return INVALIDATE;
    case ID_VIEW_NEGATE_UP:
        SetUpAxis(block.upAxis < 3 ? block.upAxis + 3 : block.upAxis - 3);
        return INVALIDATE;
    case ID_VIEW_LEFT_HANDED:
        block.leftHanded = block.leftHanded != 0 ? 0 : 1;
        return INVALIDATE;
    case ID_VIEW_FLY_MODE:
        SetFlyMode(false);
        return INVALIDATE;
    case ID_VIEW_FLY_INVERTED:
        SetFlyMode(true);
        return INVALIDATE;
    case ID_VIEW_TRACKBALL_MODE:
        return SetTrackballMode();
    case ID_VIEW_TRACK_POI:
    {
        // Tested before the bits change. From no tracking or centre tracking the command turns to
        // the point of interest; from there it switches tracking off. The point bit then stays set
        // without effect, as tracking needs the selection bit as well.
        const tqBool both = (block.cameraMode & CameraBlock::CAMERA_MODE_TRACK_SELECTION) != 0 &&
                            (block.cameraMode & CameraBlock::CAMERA_MODE_TRACK_POI) != 0;
        SetBit(block.cameraMode, CameraBlock::CAMERA_MODE_TRACK_SELECTION, !both);
        SetBit(block.cameraMode, CameraBlock::CAMERA_MODE_TRACK_POI, true);
        return HANDLED;
    }
    case ID_VIEW_TRACK_CENTRE:
    {
        // The counterpart of the case above: a second choice of the centre ends tracking, while a
        // choice made during point tracking only clears the point bit and goes on tracking.
        const tqBool centre = (block.cameraMode & CameraBlock::CAMERA_MODE_TRACK_SELECTION) != 0 &&
                              (block.cameraMode & CameraBlock::CAMERA_MODE_TRACK_POI) == 0;
        SetBit(block.cameraMode, CameraBlock::CAMERA_MODE_TRACK_SELECTION, !centre);
        SetBit(block.cameraMode, CameraBlock::CAMERA_MODE_TRACK_POI, false);
        return HANDLED;
    }
    case ID_VIEW_KEEP_RELATIVE:
        block.cameraMode ^= CameraBlock::CAMERA_MODE_KEEP_RELATIVE;
        return HANDLED;
    case ID_VIEW_DEFAULT_CAMERA:
        DefaultCamera();
        return INVALIDATE;
    case ID_VIEW_STORE_CAMERA:
        // Storing leaves the picture as it is, so no repaint is asked for.
        StoreCurrentCamera();
        return HANDLED;
    case ID_VIEW_RESET_CAMERA:
        ResetCameraToStored();
        return INVALIDATE;
    default:
        return NOT_HANDLED;
    }
}

// These switches belong to the model and not to one state, so they hold for every viewport. The
// layouts are passed on as the number of viewports wanted.
tqViewCommands::Result tqViewCommands::ExecuteShowCommand(int id)
{
    switch (id)
    {
    case ID_VIEW_SHOW_CAMERA_INFO:
        m_model.m_showCameraInfo = !m_model.m_showCameraInfo;
        return HANDLED;
    case ID_VIEW_SHOW_FRAME_INFO:
        m_model.m_showFrameInfo = !m_model.m_showFrameInfo;
        return HANDLED;
    case ID_VIEW_STAT_GRAPH:
        m_model.m_statGraphEnabled = !m_model.m_statGraphEnabled;
        return HANDLED;
    case ID_VIEW_TWO_SIDED_LIGHTING:
        m_model.m_twoSidedLighting = !m_model.m_twoSidedLighting;
        return HANDLED;
    case ID_VIEW_MAXIMIZE:
        return SetLayout(1);
    case ID_VIEW_SPLIT:
        return SetLayout(2);
    case ID_VIEW_QUAD:
        return SetLayout(4);
    default:
        return NOT_HANDLED;
    }
}

// Reads back what Execute changes, without touching it. Tracking centre and tracking point exclude
// each other here, as do the two fly entries, though each pair is stored as independent values.
tqBool tqViewCommands::IsChecked(int id) const
{
    const tqInt32 index = CurrentStateIndex();
    if (index < 0)
    {
        return false;
    }
    ViewportState& state = m_model.m_states[index];
    if (tqBool* flag = StateSwitch(state, id))
    {
        return *flag;
    }
    const CameraBlock& block = state.current;
    const tqUint16 mode = block.cameraMode;
    const tqBool tracking = (mode & CameraBlock::CAMERA_MODE_TRACK_SELECTION) != 0;
    const tqBool poi = (mode & CameraBlock::CAMERA_MODE_TRACK_POI) != 0;
    const tqBool fly = (mode & CameraBlock::CAMERA_MODE_FLY) != 0;
    // The layout marks follow the viewports the window really has, not the states' visibleIndex.
    const tqInt32 viewports = m_window->m_viewports.getSize();
    switch (id)
    {
    case ID_VIEW_X_UP:
        // The remainder drops the sign, so an up axis of 4 checks both Y up and the negated entry.
        return block.upAxis % 3 == 0;
    case ID_VIEW_Y_UP:
        return block.upAxis % 3 == 1;
    case ID_VIEW_Z_UP:
        return block.upAxis % 3 == 2;
    case ID_VIEW_NEGATE_UP:
        return block.upAxis >= 3;
    case ID_VIEW_LEFT_HANDED:
        return block.leftHanded != 0;
    case ID_VIEW_FLY_MODE:
        return fly && block.invertFly == 0;
    case ID_VIEW_FLY_INVERTED:
        return fly && block.invertFly != 0;
    case ID_VIEW_TRACKBALL_MODE:
        return (mode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0;
    case ID_VIEW_TRACK_CENTRE:
        return tracking && !poi;
    case ID_VIEW_TRACK_POI:
        return tracking && poi;
    case ID_VIEW_KEEP_RELATIVE:
        return (mode & CameraBlock::CAMERA_MODE_KEEP_RELATIVE) != 0;
    case ID_VIEW_SHOW_CAMERA_INFO:
        return m_model.m_showCameraInfo;
    case ID_VIEW_SHOW_FRAME_INFO:
        return m_model.m_showFrameInfo;
    case ID_VIEW_STAT_GRAPH:
        return m_model.m_statGraphEnabled;
    case ID_VIEW_TWO_SIDED_LIGHTING:
        return m_model.m_twoSidedLighting;
    case ID_VIEW_MAXIMIZE:
        return viewports == 1;
    case ID_VIEW_SPLIT:
        return viewports == 2;
    case ID_VIEW_QUAD:
        return viewports == 4;
    default:
        // User cameras take a range of ids, and the distance from the first is the camera's index:
        // the third id stands for index 2.
        if (id >= ID_USER_CAMERA_FIRST && id <= ID_USER_CAMERA_LAST)
        {
            return state.userCameraActive && state.userCameraIndex == id - ID_USER_CAMERA_FIRST;
        }
        return false;
    }
}

// Expects an axis from 0 to 5. The state keeps it even when no viewport or camera is there to take
// the new up vector.
void tqViewCommands::SetUpAxis(tqInt32 axis)
{
    const tqInt32 index = CurrentStateIndex();
    if (index < 0)
    {
        return;
    }
    m_model.m_states[index].current.upAxis = axis;
    tqgViewport* viewport = ViewportOf(index);
    if (viewport != nullptr && viewport->m_camera != nullptr)
    {
        tqGraphicsViewModel::GetUpVector(axis, viewport->m_camera->m_up);
        RecomputeCamera(viewport);
    }
}

// Swaps the trackball bit for the fly bit and hands navigation over. When the trackball bit is not
// set, only the inversion changes, so going between the two fly commands leaves the camera alone.
void tqViewCommands::SetFlyMode(tqBool inverted)
{
    ViewportState* state = CurrentState();
    if (state == nullptr)
    {
        return;
    }
    CameraBlock& block = state->current;
    if ((block.cameraMode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0)
    {
        block.cameraMode =
            tqUint16((block.cameraMode & ~CameraBlock::CAMERA_MODE_TRACKBALL) | CameraBlock::CAMERA_MODE_FLY);
        tqgViewport* viewport = CurrentViewport();
        if (viewport != nullptr)
        {
            // Fly motion is driven by tqViewCameraMotion, so the viewport's own navigation must be
            // off or both would move the camera.
            viewport->m_navigationMode = tqgViewport::NAVIGATION_NONE;
            if (viewport->m_camera != nullptr)
            {
                // The fly view keeps its up vector on the chosen axis, so whatever tilt the
                // trackball left is removed before the matrices are computed.
                tqGraphicsViewModel::GetUpVector(block.upAxis, viewport->m_camera->m_up);
            }
            RecomputeCamera(viewport);
        }
    }
    block.invertFly = inverted ? 1 : 0;
}

// Does nothing unless the fly bit is set. The camera keeps its place and only the navigation
// changes. The inversion is left in the block, but SetFlyMode writes it anew on the way back.
tqViewCommands::Result tqViewCommands::SetTrackballMode()
{
    ViewportState* state = CurrentState();
    if (state == nullptr || (state->current.cameraMode & CameraBlock::CAMERA_MODE_FLY) == 0)
    {
        return HANDLED;
    }
    state->current.cameraMode = tqUint16((state->current.cameraMode & ~CameraBlock::CAMERA_MODE_FLY) |
                                         CameraBlock::CAMERA_MODE_TRACKBALL);
    if (tqgViewport* viewport = CurrentViewport())
    {
        viewport->m_navigationMode = tqgViewport::NAVIGATION_TRACKBALL;
    }
    return INVALIDATE;
}

// Replaces the whole current block and then copies it to the camera. The stored block is not
// touched, so a stored camera can still be brought back afterwards.
void tqViewCommands::DefaultCamera()
{
    const tqInt32 index = CurrentStateIndex();
    if (index < 0)
    {
        return;
    }
    CameraBlock block;
    const float from[3] = {0.0f, 10.0f, 10.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    std::copy(from, from + 3, block.from);
    std::fill(block.to, block.to + 3, 0.0f);
    std::copy(up, up + 3, block.up);
    block.fov = 45.0f;
    block.nearPlane = 0.1f;
    block.farPlane = 500.0f;
    block.perspective = 1;
    block.upAxis = 1;
    // Assigned and not combined, so fly, tracking and keep-relative are all switched off.
    block.cameraMode = CameraBlock::CAMERA_MODE_TRACKBALL;
    block.leftHanded = 0;
    block.invertFly = 0;
    m_model.m_states[index].current = block;
    tqgViewport* viewport = ViewportOf(index);
    if (viewport != nullptr)
    {
        viewport->m_navigationMode = tqgViewport::NAVIGATION_TRACKBALL;
        if (viewport->m_camera != nullptr)
        {
            tqGraphicsViewModel::ApplyCameraBlock(block, viewport->m_camera);
        }
    }
}

void tqViewCommands::StoreCurrentCamera()
{
    ViewportState* state = CurrentState();
    tqgViewport* viewport = CurrentViewport();
    if (state == nullptr || viewport == nullptr || viewport->m_camera == nullptr)
    {
        return;
    }
    // Mouse and key motion change only the camera, so the block has to be read from it first;
    // otherwise an outdated position would be stored.
    tqGraphicsViewModel::ReadCameraBlock(*state, viewport->m_camera);
    state->stored = state->current;
}

void tqViewCommands::ResetCameraToStored()
{
    const tqInt32 index = CurrentStateIndex();
    if (index < 0)
    {
        return;
    }
    ViewportState& state = m_model.m_states[index];
    // The whole block comes back, so up axis, handedness and mode return along with the position.
    state.current = state.stored;
    tqgViewport* viewport = ViewportOf(index);
    if (viewport != nullptr && viewport->m_camera != nullptr)
    {
        tqGraphicsViewModel::ApplyCameraBlock(state.current, viewport->m_camera);
    }
}

// Unlike DefaultCamera this writes only the live camera and keeps the state's up axis and mode.
// While a user camera is active the view is left alone.
tqViewCommands::Result tqViewCommands::ResetCameraToWorldDefault()
{
    ViewportState* state = CurrentState();
    tqgViewport* viewport = CurrentViewport();
    if (state == nullptr || state->userCameraActive || viewport == nullptr || viewport->m_camera == nullptr)
    {
        return HANDLED;
    }
    tqgCamera* camera = viewport->m_camera;
    std::fill(camera->m_to, camera->m_to + 3, 0.0f);
    std::fill(camera->m_from, camera->m_from + 3, 10.0f);
    tqGraphicsViewModel::GetUpVector(state->current.upAxis, camera->m_up);
    camera->m_fov = 45.0f;
    camera->m_near = 0.1f;
    camera->m_far = 1000.0f;
    RecomputeCamera(viewport);
    return INVALIDATE;
}

// Aims at the middle of the box and backs off along one world axis until the box's height and
// width fit a 45 degree view. The up axis chooses which extents count as height, width and depth.
void tqViewCommands::FitCameraToBox(const float min[3], const float max[3])
{
    ViewportState* state = CurrentState();
    tqgViewport* viewport = CurrentViewport();
    if (state == nullptr || viewport == nullptr || viewport->m_camera == nullptr)
    {
        return;
    }
    tqgCamera* camera = viewport->m_camera;
    const tqInt32 upAxis = state->current.upAxis;
    float extent[3];
    for (int i = 0; i < 3; i++)
    {
        camera->m_to[i] = min[i] + (max[i] - min[i]) * 0.5f;
        extent[i] = max[i] - min[i];
    }
    // Lateral and viewing (depth) axes per up axis: X up looks along +Z across Y, Y up along +Z
    // across X, Z up along +X across Y.
    static const int LATERAL[3] = {1, 0, 1};
    static const int DEPTH[3] = {2, 2, 0};
    const tqInt32 a = upAxis % 3;
    // In C++ the remainder takes the sign of the dividend, so an axis of -1 gives -1, which would
    // index before the tables; it is treated as Y.
    const tqInt32 axis = a < 0 ? 1 : a;
    float up[3] = {0.0f, 0.0f, 0.0f};
    // Only the negated form of the axis points down: for 4 the axis is 1, and 4 == 1 + 3 gives -1.
    up[axis] = upAxis == axis + 3 ? -1.0f : 1.0f;
    std::copy(up, up + 3, camera->m_up);
    const float along = extent[axis];
    const float lateral = extent[LATERAL[axis]];
    const float depth = extent[DEPTH[axis]];
    // Half of the 45 degree field of view is pi / 8, whose tangent is about 0.414.
    const float t = std::tan(float(M_PI) / 8.0f);
    camera->m_fov = 45.0f;
    // The larger distance wins, so both directions fit. With height 10, width 30 and aspect 1.5,
    // the height needs 12.07 and the width 24.14, so d is 24.14.
    const float d = std::max(along / (2.0f * t), lateral / (2.0f * t * camera->m_aspect));
    for (int i = 0; i < 3; i++)
    {
        // Only the depth axis is moved, so the eye looks straight along it towards the positive
        // side.
        camera->m_from[i] = camera->m_to[i] - (i == DEPTH[axis] ? d : 0.0f);
    }
    // The far plane lies well behind the box's back, which is d + depth / 2 away. With d = 24.14
    // and depth 8 it is 64.28.
    camera->m_far = 2.0f * (d + depth);
    // Normally a thousandth of the far plane, about 0.064 in that example; the second term takes
    // over once the depth exceeds four times d.
    camera->m_near = std::min(camera->m_far * 0.001f, d * 0.01f);
    RecomputeCamera(viewport);
}

// Joins the world boxes of all display objects and fits the camera to the result. A missing or
// empty world falls back to the default view.
tqViewCommands::Result tqViewCommands::FitCameraToWorld(const tqgDisplayWorld* world)
{
    ViewportState* state = CurrentState();
    if (state == nullptr || state->userCameraActive)
    {
        return HANDLED;
    }
    const tqInt32 count = world != nullptr ? world->getNumDisplayObjects() : 0;
    if (count == 0)
    {
        return ResetCameraToWorldDefault();
    }
    // Inverted on purpose: the first object's box replaces these corners through min and max, so
    // no object needs special handling.
    float min[3] = {WORLD_BOX_START, WORLD_BOX_START, WORLD_BOX_START};
    float max[3] = {-WORLD_BOX_START, -WORLD_BOX_START, -WORLD_BOX_START};
    for (tqInt32 i = 0; i < count; i++)
    {
        tqgDisplayObject* object = world->getDisplayObject(i);
        if (object == nullptr)
        {
            continue;
        }
        // A radius of zero or less is taken to mean that the bounds have not been computed yet, so
        // this is done before the world box is asked for.
        if (object->m_boundingRadius <= 0.0f)
        {
            object->computeAABB();
        }
        float objectMin[3];
        float objectMax[3];
        object->getWorldAABB(objectMin, objectMax);
        for (int k = 0; k < 3; k++)
        {
            min[k] = std::min(min[k], objectMin[k]);
            max[k] = std::max(max[k], objectMax[k]);
        }
    }
    FitCameraToBox(min, max);
    return INVALIDATE;
}

// Falls back in steps: without a world or bridge to the default view, without a selected object to
// the whole world. An active user camera stops it before any of these.
tqViewCommands::Result tqViewCommands::FitCameraToSelection(const tqgDisplayWorld* world, tqBool haveBridge,
                                                            const Selection& selection)
{
    ViewportState* state = CurrentState();
    if (state == nullptr || state->userCameraActive)
    {
        return HANDLED;
    }
    if (world == nullptr || !haveBridge)
    {
        return ResetCameraToWorldDefault();
    }
    if (selection.object == nullptr)
    {
        return FitCameraToWorld(world);
    }
    if (selection.object->m_boundingRadius <= 0.0f)
    {
        selection.object->computeAABB();
    }
    float min[3];
    float max[3];
    selection.object->getWorldAABB(min, max);
    FitCameraToBox(min, max);
    return INVALIDATE;
}

// Gives the world position of the point of interest, or of the object's own origin when it has
// none. On false, out is left unwritten.
tqBool tqViewCommands::SelectedPointOfInterest(const Selection& selection, float out[3])
{
    if (selection.object == nullptr)
    {
        return false;
    }
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float* point = selection.pointOfInterest != nullptr ? selection.pointOfInterest : origin;
    tqgVec3TransformProjective(out, point, selection.object->m_transform);
    return true;
}

tqViewCommands::Result tqViewCommands::ToggleUserCamera(tqInt32 index,
                                                        const tqArray<tqLumoCameraInfo*>* cameras)
{
    ViewportState* state = CurrentState();
    if (state == nullptr || index < 0)
    {
        return HANDLED;
    }
    // Choosing the active camera again switches it off. This comes before the list is looked at,
    // so it works even when the list is gone or has become shorter.
    if (state->userCameraActive && state->userCameraIndex == index)
    {
        state->userCameraActive = false;
        tqgViewport* viewport = CurrentViewport();
        // Trackball navigation is put back only for a state in trackball mode; a fly state keeps
        // the viewport's navigation as it is.
        if (viewport != nullptr && (state->current.cameraMode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0)
        {
            viewport->m_navigationMode = tqgViewport::NAVIGATION_TRACKBALL;
        }
        return INVALIDATE;
    }
    if (cameras == nullptr || cameras->getSize() <= index || (*cameras)[index] == nullptr)
    {
        return HANDLED;
    }
    const tqLumoCameraInfo* record = (*cameras)[index];
    // The record's name is terminated by the list, within its 256 characters.
    state->userCameraName.assign(record->m_name, strnlen(record->m_name, tqLumoCameraInfo::NAME_SIZE));
    // A record without a name cannot be activated and ends any user camera that was on. If camera
    // 2 was active and 5 has no name, the index stays 2 but the camera is off.
    if (!state->userCameraName.empty())
    {
        state->userCameraIndex = index;
        state->userCameraActive = true;
    }
    else
    {
        state->userCameraActive = false;
    }
    return HANDLED;
}

// Changes which states are visible and has the model rebuild the viewports from that. The same
// number of viewports as now is a no-op.
tqViewCommands::Result tqViewCommands::SetLayout(tqInt32 viewports)
{
    const tqInt32 current = CurrentStateIndex();
    if (m_window->m_viewports.getSize() == viewports || current < 0)
    {
        return HANDLED;
    }
    // The live cameras must be saved while the old viewports still stand, because the new layout
    // is set up from the states.
    m_model.SaveViewportCameras(m_window);
    ViewportState* states = m_model.m_states;
    // An index of -1 marks a state as hidden; the branches below then number only the states to be
    // shown.
    for (tqInt32 i = 0; i < tqGraphicsViewModel::NUM_VIEWPORT_STATES; i++)
    {
        states[i].visibleIndex = -1;
    }
    if (viewports == 1)
    {
        states[current].visibleIndex = 0;
    }
    else if (viewports == 2)
    {
        // The current state always stays in view, paired with state 0, or with state 1 when it is
        // 0 itself. The lower number comes first: with state 3 current, state 0 gets index 0 and
        // state 3 gets index 1.
        const tqInt32 other = current == 0 ? 1 : 0;
        states[std::min(current, other)].visibleIndex = 0;
        states[std::max(current, other)].visibleIndex = 1;
    }
    else
    {
        for (tqInt32 i = 0; i < tqGraphicsViewModel::NUM_VIEWPORT_STATES; i++)
        {
            states[i].visibleIndex = i;
        }
    }
    // Comes last, since it needs the visibleIndex of all states in place.
    m_model.ApplyViewportLayout(m_window);
    return INVALIDATE;
}
