// Keyboard, mouse and pad input: recorded in the window, offered to the callbacks, and otherwise
// passed to the current viewport's navigation.

#include <cstring>

#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
// Pad stick 1 moves the pad cursor by this share of the window per unit of deflection.
const float s_padCursorStep = 0.015f;

// Brings a 64-bit step into the range from -limit to limit before narrowing it, so the cast cannot
// lose bits. With a limit of 200, a step of 5000 becomes 200 and -5000 becomes -200.
tqInt32 clampStep(tqInt64 d, tqInt32 limit)
{
    return tqInt32(d < -limit ? -limit : (d > limit ? limit : d));
}
} // namespace

// Null when there is no current viewport or its navigation is off, so callers must test the
// result. The handlers ask after their callback has run, and so respect a change of viewport made
// there.
tqgViewport* tqgWindow::navigationTarget() const
{
    tqgViewport* viewport = getViewport(m_currentViewport);
    return viewport != nullptr && viewport->m_navigationEnabled ? viewport : nullptr;
}

void tqgWindow::setKeyState(tqUint32 key, tqBool down)
{
    m_keysChanged = true;
    // The table has a slot for every 8-bit code; wider codes reach only the callback.
    if (key < NUM_KEYS)
    {
        m_keys[key] = down ? 1 : 0;
    }
    // Runs after the table is updated, so a callback that reads m_keys sees the new state.
    if (m_keyCallback.m_function != nullptr)
    {
        m_keyCallback.m_function(this, key, down, m_keyCallback.m_userData);
    }
}

// False without a callback tells the caller that nobody handled the command.
tqBool tqgWindow::processCommand(tqUint32 code, tqUint32 id, tqUlong parameter)
{
    if (m_commandCallback.m_function == nullptr)
    {
        return false;
    }
    return m_commandCallback.m_function(this, code, id, parameter, m_commandCallback.m_userData);
}

// The order matters: position and held buttons are recorded first, then edges are grabbed or a
// viewport selected, then the callback is asked, and only then may the viewport navigate.
void tqgWindow::processMouseButton(tqUint32 button, tqBool down, tqInt32 x, tqInt32 y, tqUint32 extra)
{
    m_mouseChanged = true;
    m_mouseX = x;
    m_mouseY = y;
    const tqBool dragButton = (button & BUTTONS_DRAG) != 0;
    if (!down)
    {
        m_heldButtons &= ~button;
        if (m_edgeDragEnabled && dragButton)
        {
            // Letting go of a drag button drops all the grabbed edges at once, which also ends the
            // loop in updateViewportDrag.
            m_draggedEdges.clear();
        }
    }
    else
    {
        m_heldButtons |= button;
        if (m_edgeDragEnabled && dragButton)
        {
            // Happens before navigationTarget is called below, so a press that selects a viewport
            // also starts navigation in that one.
            grabEdgesOrSelect(x, y);
        }
    }
    // The callback is asked even when the press has grabbed an edge; returning true keeps the
    // event from the viewport.
    const tqBool consumed =
        m_mouseButtonCallback.m_function != nullptr &&
        m_mouseButtonCallback.m_function(this, button, down, m_mouseButtonCallback.m_userData);
    tqgViewport* viewport = navigationTarget();
    if (!consumed && m_draggedEdges.isEmpty() && viewport != nullptr)
    {
        viewport->processMouseButton(button, down, x, y, extra);
    }
}

void tqgWindow::grabEdgesOrSelect(tqInt32 x, tqInt32 y)
{
    // All viewports are tested without stopping at the first hit. A press on a border shared by
    // two neighbours grabs the right edge of one and the left edge of the other, so they move
    // together.
    for (tqgViewport* viewport : m_viewports)
    {
        const tqUint32 edges = hitTestViewportEdges(viewport, x, y, EDGE_TOLERANCE);
        if (edges != 0)
        {
            m_draggedEdges.pushBack(DraggedEdge{viewport, edges});
        }
    }
    if (!m_draggedEdges.isEmpty())
    {
        return;
    }
    // The bounds are inclusive at both ends, so a point may lie in two viewports; the lowest index
    // wins. A press outside all of them leaves the current viewport as it was.
    for (tqInt32 i = 0; i < m_viewports.getSize(); ++i)
    {
        tqgViewport* viewport = m_viewports[i];
        if (viewport->m_x0 <= x && x <= viewport->m_x1 && viewport->m_y0 <= y && y <= viewport->m_y1)
        {
            m_currentViewport = i;
            // Clears what the viewport remembered from before; the present press reaches it
            // afterwards from processMouseButton.
            viewport->clearButtonState();
            return;
        }
    }
}

void tqgWindow::processMouseMove(tqInt32 x, tqInt32 y, tqBool fromPad)
{
    // In 64 bits: positions from a back end are any 32-bit values.
    const tqInt64 dx = tqInt64(x) - m_mouseX;
    const tqInt64 dy = tqInt64(y) - m_mouseY;
    m_mouseChanged = true;
    // Replaced only after the step has been taken from the old position.
    m_mouseX = x;
    m_mouseY = y;
    if (m_mouseMoveCallback.m_function != nullptr &&
        m_mouseMoveCallback.m_function(this, x, y, tqInt32(dx), tqInt32(dy), m_mouseMoveCallback.m_userData))
    {
        return;
    }
    tqgViewport* viewport = navigationTarget();
    // Navigation is a drag: a move without a held button, or one that goes nowhere, is only
    // recorded.
    if ((m_heldButtons & BUTTONS_ALL) == 0 || viewport == nullptr || (dx == 0 && dy == 0))
    {
        return;
    }
    viewport->processMouseMove(x, y, clampStep(dx, MAX_MOUSE_STEP), clampStep(dy, MAX_MOUSE_STEP), fromPad);
}

void tqgWindow::processMouseWheel(tqInt32 delta, tqInt32 x, tqInt32 y, tqUint32 extra)
{
    m_mouseChanged = true;
    // Stored here too, so that the next move measures its step from the wheel's position.
    m_mouseX = x;
    m_mouseY = y;
    if (m_mouseWheelCallback.m_function != nullptr &&
        m_mouseWheelCallback.m_function(this, delta, m_mouseWheelCallback.m_userData))
    {
        return;
    }
    tqgViewport* viewport = navigationTarget();
    if (viewport != nullptr)
    {
        viewport->mouseWheelDolly(delta, x, y, extra);
    }
}

void tqgWindow::processPadStick(tqUint16 pad, tqUint16 stick, float x, float y)
{
    if (pad >= NUM_PADS || stick >= NUM_STICKS)
    {
        return;
    }
    PadState& state = m_pads[pad];
    state.m_changed = true;
    // The change since the last report, taken before the stored deflection is overwritten.
    const float dx = x - state.m_sticks[stick][0];
    const float dy = y - state.m_sticks[stick][1];
    state.m_sticks[stick][0] = x;
    state.m_sticks[stick][1] = y;
    if (m_padDrivesCursor && (state.m_buttons & tqgViewport::PAD_BUTTON_CURSOR) != 0 && stick == 1)
    {
        // Each report moves the cursor by whole pixels, cut toward zero. At a width of 1920, full
        // deflection gives 28.8 and moves 28 pixels, while a deflection of 0.03 gives 0.864 and
        // moves none.
        m_padCursorX += tqInt32(x * s_padCursorStep * float(m_width));
        m_padCursorY += tqInt32(y * s_padCursorStep * float(m_height));
        processMouseMove(m_padCursorX, m_padCursorY, true);
    }
    if (m_padStickCallback.m_function != nullptr &&
        m_padStickCallback.m_function(this, pad, stick, x, y, dx, dy, m_padStickCallback.m_userData))
    {
        return;
    }
    tqgViewport* viewport = navigationTarget();
    if (viewport != nullptr)
    {
        viewport->processPadStick(pad, stick, x, y, dx, dy);
    }
}

void tqgWindow::processPadButtons(tqUint16 pad, tqUint32 mask, tqBool down)
{
    if (pad >= NUM_PADS)
    {
        return;
    }
    PadState& state = m_pads[pad];
    state.m_changed = true;
    // The mask may name several buttons. With 0101 held, releasing 0100 leaves 0001.
    state.m_buttons = down ? (state.m_buttons | mask) : (state.m_buttons & ~mask);
    if (m_padDrivesCursor && (mask & tqgViewport::PAD_BUTTON_CURSOR) != 0 && down)
    {
        // Signed 64-bit values let a margin wider than the window give a negative bound instead of
        // wrapping to a huge one.
        const tqInt64 w = m_width, h = m_height;
        const tqBool inside = m_marginX <= m_mouseX && m_mouseX <= w - m_marginX && m_marginY <= m_mouseY &&
                              m_mouseY <= h - m_marginY;
        if (!inside)
        {
            // A pointer outside the margins is brought to the centre when the pad takes over. This
            // sets the pad cursor as well, so stick movement starts from there.
            setMousePosition(tqInt32(m_width / 2), tqInt32(m_height / 2));
        }
    }
    if (m_padButtonCallback.m_function != nullptr &&
        m_padButtonCallback.m_function(this, pad, mask, down, m_padButtonCallback.m_userData))
    {
        return;
    }
    tqgViewport* viewport = navigationTarget();
    if (viewport != nullptr)
    {
        viewport->processPadButtons(pad, mask, down);
    }
}

// Makes the present state the one that later input is compared with, so it belongs after the
// frame's comparisons. The copy takes its size from m_keys, so both key tables must stay equally
// large. The changed flags are left alone.
void tqgWindow::storePreviousInputState()
{
    std::memcpy(m_previousKeys, m_keys, sizeof(m_keys));
    m_previousHeldButtons = m_heldButtons;
    m_previousMouseX = m_mouseX;
    m_previousMouseY = m_mouseY;
    for (PadState& pad : m_pads)
    {
        pad.m_previousButtons = pad.m_buttons;
    }
}
