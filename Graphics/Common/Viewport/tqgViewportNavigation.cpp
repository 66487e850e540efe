/*
 * Turns mouse, wheel, keyboard and pad input into rotate, pan, dolly and look calls on the
 * viewport's camera. Button events keep a mask of held buttons, and a mouse move reads that mask
 * with the Alt and Control keys to choose its action, so a press must arrive before the moves it
 * governs. Keys and pad 0 are polled instead: updatePadNavigation reads their state from the
 * owning window. Mouse and pad looking meet in flyLook.
 */
#include <cmath>
#include <cstdlib>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
// Factors of the navigation amounts: pixels of mouse motion, wheel units and pad deflections times the
// integer speeds of the viewport.
const float s_panFactor = 0.0005f;
const float s_absolutePanScale = 10.0f;
const float s_trackballDollyFactor = 0.001f;
const float s_wheelFactor = 0.0001f;
const float s_flyDollyFactor = 0.0001f;
const float s_flyLookScale = 600.0f;
const float s_keyStep = 0.0025f;
const float s_padStep = 0.005f;
const float s_padLookScale = 7.0f;
const float s_padDeadZone = 0.2f;
const float s_framesPerSecond = 60.0f;
} // namespace

tqBool tqgViewport::isKeyDown(tqInt32 key) const
{
    return m_owner != nullptr && m_owner->isKeyDown(tqUint32(key));
}

// Several actions can be true at once: in mapping 0, left and right held without Alt both rotate
// and pan. A mapping outside 0 to 2 yields none.
tqgViewport::Actions tqgViewport::getButtonActions() const
{
    const tqBool left = (m_heldButtons & BUTTON_LEFT) != 0;
    const tqBool middle = (m_heldButtons & BUTTON_MIDDLE) != 0;
    const tqBool right = (m_heldButtons & BUTTON_RIGHT) != 0;
    const tqBool alt = isKeyDown(KEY_ALT);
    const tqBool ctrl = isKeyDown(KEY_CONTROL);
    Actions a = {false, false, false};
    switch (m_mouseMapping)
    {
    case 0:
        a.m_rotate = left && !alt;
        a.m_pan = right;
        a.m_dolly = middle || (left && alt);
        break;
    // Middle depends on the modifiers: alone it pans, with Alt it rotates, with Alt and Control it
    // dollies, with Control alone it does nothing.
    case 1:
        a.m_rotate = left || (middle && alt && !ctrl);
        a.m_pan = right || (middle && !alt && !ctrl);
        a.m_dolly = middle && alt && ctrl;
        break;
    case 2:
        a.m_rotate = left;
        a.m_pan = (right && !alt) || (middle && alt);
        a.m_dolly = (middle && !alt) || (right && alt);
        break;
    default:
        break;
    }
    return a;
}

void tqgViewport::processMouseButton(tqUint32 button, tqBool down, tqInt32 x, tqInt32 y, tqUint32)
{
    // The mask follows presses and releases even with navigation off or no camera, so it is
    // current when navigation comes back.
    if (!down)
    {
        m_heldButtons &= ~button;
        return;
    }
    m_heldButtons |= button;
    // The new button is already in the mask, so the press that starts a rotation also gives the
    // camera its start point. A further press during a rotation sets a new one.
    if (m_navigationEnabled && m_navigationMode == NAVIGATION_TRACKBALL && m_camera != nullptr &&
        getButtonActions().m_rotate)
    {
        m_camera->beginTrackball(m_x1 - m_x0, m_y1 - m_y0, x - m_x0, y - m_y0);
    }
}

void tqgViewport::processMouseMove(tqInt32 x, tqInt32 y, tqInt32 dx, tqInt32 dy, tqBool fromPad)
{
    if (!m_navigationEnabled || m_camera == nullptr || (dx == 0 && dy == 0))
    {
        return;
    }
    // Cursor moves made by the pad turn the trackball but are dropped in fly mode, where the
    // sticks act through padNavigation.
    if (m_navigationMode == NAVIGATION_TRACKBALL)
    {
        trackballMove(x, y, dx, dy);
    }
    else if (m_navigationMode == NAVIGATION_FLY && !fromPad)
    {
        flyMove(dx, dy);
    }
}

void tqgViewport::trackballMove(tqInt32 x, tqInt32 y, tqInt32 dx, tqInt32 dy)
{
    const Actions actions = getButtonActions();
    if (actions.m_rotate)
    {
        m_camera->trackballRotate(m_x1 - m_x0, m_y1 - m_y0, x - m_x0, y - m_y0);
    }
    if (actions.m_pan)
    {
        // Negated so that the pan runs against the mouse: dx 10 at speed 100 gives -0.5, or -5 for
        // an absolute pan.
        const float a = -float(dx) * float(m_panSpeed) * s_panFactor;
        const float b = -float(dy) * float(m_panSpeed) * s_panFactor;
        if (m_absolutePan)
        {
            m_camera->pan(a * s_absolutePanScale, b * s_absolutePanScale, true, false);
        }
        else
        {
            m_camera->pan(a, b, true, true);
        }
    }
    if (actions.m_dolly)
    {
        float amount = float(dy);
        if (m_mouseMapping == 1)
        {
            amount = -float(dy);
        }
        else if (m_mouseMapping == 2)
        {
            // The larger motion wins and a tie goes to dx: dx -8 with dy 3 gives 8, dx 5 with dy 5
            // gives -5.
            amount = std::abs(dy) > std::abs(dx) ? float(dy) : -float(dx);
        }
        m_camera->dolly(float(m_trackballDollySpeed) * amount * s_trackballDollyFactor, false, true);
    }
}

void tqgViewport::flyMove(tqInt32 dx, tqInt32 dy)
{
    // Done first, so that look, dolly and pan are all reversed alike.
    if (m_camera->m_handedness == tqgCamera::LEFT_HANDED)
    {
        dx = -dx;
        dy = -dy;
    }
    const tqBool left = (m_heldButtons & BUTTON_LEFT) != 0;
    const tqBool alt = isKeyDown(KEY_ALT);
    // The extents divide below, so an empty viewport must not get there. Dragging 80 pixels across
    // a width of 800 gives 0.1, a yaw of 60.
    if (left && !alt && m_x1 != m_x0 && m_y1 != m_y0)
    {
        const float fx = float(dx) / float(m_x1 - m_x0);
        float fy = float(dy) / float(m_y1 - m_y0);
        if (m_invertLook)
        {
            fy = -fy;
        }
        flyLook(fx * s_flyLookScale, fy * s_flyLookScale);
    }
    else if (left && alt)
    {
        m_camera->dolly(float(m_dollySpeed) * float(2 * dy) * s_flyDollyFactor, false, true);
    }
    if ((m_heldButtons & BUTTON_RIGHT) != 0)
    {
        m_camera->pan(-float(dx) * float(m_panSpeed) * s_panFactor,
                      -float(dy) * float(m_panSpeed) * s_panFactor, true, true);
    }
}

void tqgViewport::flyLook(float yaw, float pitch)
{
    // The up vector goes in before the look, and the model view is computed once both have changed
    // the camera.
    m_camera->setUp(m_flyUp);
    m_camera->flyLook(yaw, pitch);
    m_camera->computeModelView(false);
}

void tqgViewport::mouseWheelDolly(tqInt32 delta, tqInt32, tqInt32, tqUint32)
{
    if (!m_navigationEnabled || m_camera == nullptr)
    {
        return;
    }
    // Mappings 1 and 2 reverse the wheel. A delta of 120 at speed 100 dollies by 1.2 in mapping 0
    // and by -1.2 in those two.
    const float sign = (m_mouseMapping == 1 || m_mouseMapping == 2) ? -1.0f : 1.0f;
    m_camera->dolly(float(m_dollySpeed) * float(delta) * sign * s_wheelFactor, false, true);
}

void tqgViewport::processPadStick(tqUint16, tqUint16, float, float, float, float) {}

void tqgViewport::processPadButtons(tqUint16, tqUint32 mask, tqBool down)
{
    m_heldPadButtons = down ? (m_heldPadButtons | mask) : (m_heldPadButtons & ~mask);
}

void tqgViewport::clearButtonState()
{
    m_heldButtons = 0;
    m_heldPadButtons = 0;
}

// Works on each axis alone and rescales the rest, so motion starts from 0 at the zone's edge and
// full deflection still gives 1. With a zone of 0.2, 0.6 becomes 0.4 * 1.25 = 0.5. The zone must
// be below 1, or the scale divides by zero.
void tqgViewport::applyPadDeadZone(float& x, float& y, float deadZone)
{
    const float scale = 1.0f / (1.0f - deadZone);
    for (float* v : {&x, &y})
    {
        if (*v < -deadZone)
        {
            *v += deadZone;
        }
        else if (*v > deadZone)
        {
            *v -= deadZone;
        }
        else
        {
            *v = 0.0f;
        }
        *v *= scale;
    }
}

void tqgViewport::updatePadNavigation(float frameTime)
{
    // The owner test also covers padNavigation, which uses m_owner unchecked.
    if (m_camera == nullptr || m_owner == nullptr)
    {
        return;
    }
    // Scaling by the frame time keeps key motion even across frame rates: speed 100 and 1/60
    // second give 0.25.
    const float step = float(m_flySpeed) * frameTime * s_framesPerSecond * s_keyStep;
    const struct
    {
        tqUint32 key;
        float panX, panY, dolly;
    } keys[] = {{'A', -step, 0, 0}, {'D', step, 0, 0},  {'Q', 0, step, 0},
                {'Z', 0, -step, 0}, {'W', 0, 0, -step}, {'S', 0, 0, step}};
    for (const auto& k : keys)
    {
        if (!m_owner->isKeyDown(k.key))
        {
            continue;
        }
        if (k.dolly != 0.0f)
        {
            m_camera->dolly(k.dolly, true, true);
        }
        else
        {
            m_camera->pan(k.panX, k.panY, true, true);
        }
    }
    padNavigation();
}

void tqgViewport::padNavigation()
{
    const tqgWindow::PadState& pad = m_owner->m_pads[0];
    if (!pad.m_changed || (m_owner->m_padDrivesCursor && (pad.m_buttons & PAD_BUTTON_CURSOR) != 0))
    {
        return;
    }
    // Stick 1 moves and stick 0 looks; holding the swap button exchanges them.
    const int moveStick = (pad.m_buttons & PAD_BUTTON_SWAP_STICKS) != 0 ? 0 : 1;
    float moveX = pad.m_sticks[moveStick][0], moveY = pad.m_sticks[moveStick][1];
    float lookX = pad.m_sticks[1 - moveStick][0], lookY = pad.m_sticks[1 - moveStick][1];
    applyPadDeadZone(moveX, moveY, s_padDeadZone);
    applyPadDeadZone(lookX, lookY, s_padDeadZone);
    const float s = float(m_flySpeed);
    if (moveX != 0.0f)
    {
        m_camera->pan(s * moveX * s_padStep, 0.0f, true, true);
    }
    if (moveY != 0.0f)
    {
        m_camera->dolly(-s * moveY * s_padStep, true, true);
    }
    if (lookX != 0.0f || lookY != 0.0f)
    {
        if (m_invertLook)
        {
            lookY = -lookY;
        }
        flyLook(lookX * s_padLookScale, lookY * s_padLookScale);
    }
}
