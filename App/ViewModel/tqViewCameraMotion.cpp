/*
 * Moves the camera of a window's current viewport from mouse drags, held fly keys and a tracked
 * selection, and does the arithmetic of split drags and cursor wrap. Mouse moves and idle passes
 * meet in UpdateKeyboardCamera, which applies the key step first and the tracking after it. The
 * two paths share m_keyboardCameraMoved and the stopwatch. Positions are written straight into the
 * camera, while mode, up axis and handedness are read from the viewport's state.
 */
#include "App/ViewModel/tqViewCameraMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
constexpr float LOOK_RADIANS_PER_PIXEL = 0.005f;
constexpr float PAN_PER_PIXEL = 0.001f;
// The view never turns closer to the up axis than this cosine (about 11.5 degrees).
constexpr float MAX_UP_COSINE = 0.98f;
constexpr double MAX_STEP_SECONDS = 0.1;
constexpr float FRAMES_PER_SECOND = 60.0f;
constexpr float SPLIT_GRAB_PIXELS = 10.0f;
constexpr float SPLIT_MIN = 0.02f;
constexpr float SPLIT_MAX = 0.98f;
constexpr float TRACK_FAR_CAP = 10000.0f;
constexpr tqInt32 WRAP_INSET = 3;

// The matrices are worked out from the camera's fields, so direct writes to m_from, m_to, m_up,
// m_near or m_far must be followed by this.
void recompute(tqgCamera* camera)
{
    camera->computeModelView(false);
    camera->computeProjection();
}

float clampSplit(float fraction)
{
    return std::clamp(fraction, SPLIT_MIN, SPLIT_MAX);
}
} // namespace

// Both arguments are kept as references and must outlive this object.
tqViewCameraMotion::tqViewCameraMotion(tqGraphicsViewModel& model, const UserKeySettings& keys)
    : m_model(model), m_keys(keys)
{
}

ViewportState* tqViewCameraMotion::CurrentState(const tqgWindow* window) const
{
    return m_model.CurrentState(window);
}

tqgCamera* tqViewCameraMotion::CurrentCamera(const tqgWindow* window) const
{
    const tqgViewport* viewport =
        window != nullptr ? window->getViewport(window->m_currentViewport) : nullptr;
    return viewport != nullptr && CurrentState(window) != nullptr ? viewport->m_camera : nullptr;
}

tqBool tqViewCameraMotion::FlyDragActive(const tqgWindow* window) const
{
    const ViewportState* state = CurrentState(window);
    // A non-null camera proves the window non-null, so m_heldButtons is read only after that test.
    return state != nullptr && CurrentCamera(window) != nullptr && !state->userCameraActive &&
           (state->current.cameraMode & CameraBlock::CAMERA_MODE_FLY) != 0 &&
           (window->m_heldButtons & tqgWindow::BUTTONS_DRAG) != 0;
}

void tqViewCameraMotion::FlyMouseMove(tqgWindow* window, tqInt32 dx, tqInt32 dy, const Selection& selection)
{
    if (!FlyDragActive(window))
    {
        return;
    }
    const ViewportState& state = *CurrentState(window);
    tqgCamera* camera = CurrentCamera(window);
    const bool leftHanded = state.current.leftHanded != 0;
    // A left-handed camera mirrors the screen: both axes are turned round so that the picture moves
    // the way the mouse does, whichever the handedness.
    const float mx = float(leftHanded ? -dx : dx);
    const float my = float(leftHanded ? -dy : dy);
    if ((window->m_heldButtons & tqgWindow::BUTTON_LEFT) != 0)
    {
        FlyLook(camera, state, mx, my);
    }
    else
    {
        // The sign of k turns with the handedness just as mx and my do, so the pan is the same for
        // both: at speed 10 and dx 5 it is -0.01 * 5 or 0.01 * -5, which is -0.05 either way.
        const float k = (leftHanded ? PAN_PER_PIXEL : -PAN_PER_PIXEL) * float(m_keys.m_speedFlyStrafe);
        camera->pan(k * mx, k * my, true, m_keys.m_speedIsAbsolute == 0);
    }
    tqGraphicsViewModel::GetUpVector(state.current.upAxis, camera->m_up);
    // While keys move the camera, a mouse move also applies the key step due since the last pass.
    // The stopwatch restarts there, so the next pass does not count that time again.
    if (m_keyboardCameraMoved)
    {
        UpdateKeyboardCamera(window, selection);
    }
    recompute(camera);
}

// Turns the vector from eye to target by a yaw about the up axis and a pitch about the side axis,
// then moves only m_to, so the eye stays put and the viewing distance is kept.
void tqViewCameraMotion::FlyLook(tqgCamera* camera, const ViewportState& state, float dx, float dy) const
{
    float up[3];
    tqGraphicsViewModel::GetUpVector(state.current.upAxis, up);
    float yaw[4];
    tqgQuatFromAxisAngle(yaw, -LOOK_RADIANS_PER_PIXEL * dx, up);
    float direction[3];
    tqgVec3Sub(direction, camera->m_to, camera->m_from);
    float side[3];
    // A left-handed camera reverses the side axis and its dy arrives already negated. The two
    // cancel in the pitch, so only the yaw changes its sense.
    if (state.current.leftHanded != 0)
    {
        tqgVec3Cross(side, up, direction);
    }
    else
    {
        tqgVec3Cross(side, direction, up);
    }
    tqgVec3Normalize(side);
    float pitch[4];
    tqgQuatFromAxisAngle(pitch, LOOK_RADIANS_PER_PIXEL * (state.current.invertFly != 0 ? -dy : dy), side);
    float rotation[4];
    tqgQuatMultiply(rotation, yaw, pitch);
    float turned[3];
    tqgQuatRotateVec3(turned, rotation, direction);
    const float length = tqgVec3Length(turned);
    // A zero-length view counts as cosine 1, which avoids the division and fails the test below.
    const float cosine = length > 0.0f ? std::fabs(tqgVec3Dot(up, turned)) / length : 1.0f;
    // A turn that would pass the limit is dropped whole, its yaw included.
    if (cosine < MAX_UP_COSINE)
    {
        tqgVec3Add(camera->m_to, camera->m_from, turned);
    }
}

tqBool tqViewCameraMotion::TrackedPoint(const ViewportState& state, const Selection& selection,
                                        float out[3]) const
{
    const tqUint16 mode = state.current.cameraMode;
    if ((mode & CameraBlock::CAMERA_MODE_TRACK_SELECTION) == 0 || selection.transform == nullptr)
    {
        return false;
    }
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float* local =
        (mode & CameraBlock::CAMERA_MODE_TRACK_POI) != 0 && selection.pointOfInterest != nullptr
            ? selection.pointOfInterest
            : origin;
    tqgVec3TransformProjective(out, local, selection.transform);
    return true;
}

void tqViewCameraMotion::UpdateKeyboardCamera(tqgWindow* window, const Selection& selection)
{
    // Cleared before the early returns, so the flag tells of the latest pass only; ApplyFlyKeys
    // also relies on finding it false.
    m_keyboardCameraMoved = false;
    const ViewportState* state = CurrentState(window);
    tqgCamera* camera = CurrentCamera(window);
    if (state == nullptr || camera == nullptr || state->userCameraActive)
    {
        return;
    }
    float tracked[3];
    const tqBool tracking = TrackedPoint(*state, selection, tracked);
    const tqUint16 mode = state->current.cameraMode;
    if ((mode & CameraBlock::CAMERA_MODE_FLY) == 0)
    {
        if (tracking && (mode & CameraBlock::CAMERA_MODE_TRACKBALL) != 0)
        {
            TrackPoint(window, tracked);
        }
        return;
    }
    // Keys go first so that tracking has the last word on the target.
    const tqBool moved = ApplyFlyKeys(window, camera);
    if (tracking)
    {
        TrackPoint(window, tracked);
    }
    // The reset has to follow ApplyFlyKeys, which reads the time elapsed since the previous pass.
    m_keyboardStopwatch.reset();
    if (moved)
    {
        m_keyboardStopwatch.start();
    }
}

tqBool tqViewCameraMotion::ApplyFlyKeys(const tqgWindow* window, tqgCamera* camera)
{
    const double seconds = std::min(m_keyboardStopwatch.getElapsedSeconds(), MAX_STEP_SECONDS);
    const float frames = float(seconds) * FRAMES_PER_SECOND;
    const tqBool absolute = m_keys.m_speedIsAbsolute != 0;
    // At speed 10, one sixtieth of a second gives 10 * 0.025 * 1 = 0.25 in absolute mode and 0.025
    // otherwise. The 0.1 s cap allows at most 6 frames, so 1.5 in absolute mode.
    const float c = absolute ? 0.025f : 0.0025f;
    const float strafe = float(m_keys.m_speedFlyStrafe) * c * frames;
    const float move = float(m_keys.m_speedFlyMove) * c * frames;
    struct Step
    {
        tqUint8 key;
        bool dolly;
        float x, y; // pan x and y, or the dolly amount in x (positive moves away from the target)
    };
    const Step steps[] = {
        {m_keys.m_flyStrafeLeft, false, -strafe, 0.0f}, {m_keys.m_flyStrafeRight, false, strafe, 0.0f},
        {m_keys.m_flyStrafeUp, false, 0.0f, strafe},    {m_keys.m_flyStrafeDown, false, 0.0f, -strafe},
        {m_keys.m_flyStrafeForward, true, -move, 0.0f}, {m_keys.m_flyStrafeBack, true, move, 0.0f},
    };
    for (const Step& step : steps)
    {
        if (!window->isKeyDown(step.key))
        {
            continue;
        }
        if (step.dolly)
        {
            camera->dolly(step.x, true, !absolute);
        }
        else
        {
            camera->pan(step.x, step.y, true, !absolute);
        }
        // Set even when the step is 0, as on the first pass; otherwise the stopwatch would never
        // start and the keys would never move anything.
        m_keyboardCameraMoved = true;
    }
    return m_keyboardCameraMoved;
}

void tqViewCameraMotion::TrackPoint(tqgWindow* window, const float point[3])
{
    const ViewportState* state = CurrentState(window);
    tqgCamera* camera = CurrentCamera(window);
    if (state == nullptr || camera == nullptr)
    {
        return;
    }
    const tqUint16 mode = state->current.cameraMode;
    // The eye takes the same shift as the target, which keeps the offset between them. The shift
    // needs the old m_to, so it comes before the copy. Without this bit the eye stays and the view
    // turns.
    if ((mode & CameraBlock::CAMERA_MODE_KEEP_RELATIVE) != 0)
    {
        float shift[3];
        tqgVec3Sub(shift, point, camera->m_to);
        tqgVec3Add(camera->m_from, camera->m_from, shift);
    }
    std::memcpy(camera->m_to, point, 3 * sizeof(float));
    float offset[3];
    tqgVec3Sub(offset, camera->m_to, camera->m_from);
    const float squared = tqgVec3Dot(offset, offset);
    // Comparing squares saves a root. With a far plane of 40 and a distance of 50, the far plane
    // becomes 2500 and the near plane 2.5.
    if (camera->m_far * camera->m_far < squared)
    {
        camera->m_far = std::min(squared, TRACK_FAR_CAP);
        camera->m_near = std::max(camera->m_far * 0.001f, 0.01f);
    }
    if ((mode & CameraBlock::CAMERA_MODE_FLY) != 0)
    {
        tqGraphicsViewModel::GetUpVector(state->current.upAxis, camera->m_up);
    }
    recompute(camera);
}

tqBool tqViewCameraMotion::SplitDragHit(const tqgWindow* window, tqInt32 x, tqInt32 y) const
{
    const tqInt32 count = window->m_viewports.getSize();
    if (count < 2)
    {
        return false;
    }
    const float nearY = std::fabs(float(window->m_height) * m_model.m_viewportCentreY - float(y));
    const float nearX = std::fabs(float(window->m_width) * m_model.m_viewportCentreX - float(x));
    // With two viewports only the height matters; with more, the press must be near the crossing
    // of both lines. At height 600 and centre 0.5, y from 291 to 309 hits.
    return nearY < SPLIT_GRAB_PIXELS && (count == 2 || nearX < SPLIT_GRAB_PIXELS);
}

void tqViewCameraMotion::MoveSplit(const tqgWindow* window, tqInt32 x, tqInt32 y)
{
    // The floor of 1 avoids dividing by a zero size, and a drag outside the window, such as x =
    // -5, ends at the 0.02 limit.
    m_model.m_viewportCentreX = clampSplit(float(x) / float(std::max<tqUint32>(1, window->m_width)));
    m_model.m_viewportCentreY = clampSplit(float(y) / float(std::max<tqUint32>(1, window->m_height)));
}

void tqViewCameraMotion::ReleaseKeys(tqgWindow* window)
{
    // The copy must come before the clearing, or the held keys would be lost from both arrays.
    std::memcpy(window->m_previousKeys, window->m_keys, sizeof(window->m_keys));
    std::memset(window->m_keys, 0, sizeof(window->m_keys));
}

tqBool tqViewCameraMotion::WrapPoint(const Bounds& bounds, tqInt32& x, tqInt32& y, tqInt32 dx,
                                     tqInt32 dyScreen)
{
    const tqInt32 oldX = x;
    const tqInt32 oldY = y;
    // The direction is tested too, so the jump is not undone by the same motion: with edges 0 and
    // 1920, moving right to 1918 lands on 3. Each axis wraps on its own, so a corner can change
    // both.
    if (dx < 0 && x < bounds.left + WRAP_INSET)
    {
        x = bounds.right - WRAP_INSET;
    }
    else if (dx > 0 && x > bounds.right - WRAP_INSET)
    {
        x = bounds.left + WRAP_INSET;
    }
    if (dyScreen < 0 && y < bounds.top + WRAP_INSET)
    {
        y = bounds.bottom - WRAP_INSET;
    }
    else if (dyScreen > 0 && y > bounds.bottom - WRAP_INSET)
    {
        y = bounds.top + WRAP_INSET;
    }
    return x != oldX || y != oldY;
}
