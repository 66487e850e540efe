/*
 * Feeds mouse, key, pad and command events straight into a window and checks what its callbacks,
 * viewports and camera make of them. The callbacks share one record type, handed to them as user
 * data, which stores the arguments heard and supplies the answer that consumes an event. The
 * fixture swaps the inherited window for one whose message pump replays a script, so a blocking
 * edge drag can run to its end inside a test. Such a drag needs an order: a press grabs edges, the
 * script is loaded, then the drag update pumps it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqgGraphicsTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingViewport.h"

namespace
{
typedef tqgWindow W;

// What one callback heard, and whether it consumes.
struct Heard
{
    // Returned by the callbacks that have a result; true claims the event, so the current viewport
    // does not get it.
    tqBool consume = false;
    tqInt32 calls = 0;
    std::vector<float> arguments;
};

Heard& heard(void* userData)
{
    return *static_cast<Heard*>(userData);
}

// A key callback returns nothing, so the consume flag has no effect here and the key state is kept
// either way.
void onKey(tqgWindow*, tqUint32 key, tqBool down, void* u)
{
    heard(u).calls++;
    heard(u).arguments = {float(key), float(down)};
}
tqBool onMove(tqgWindow*, tqInt32 x, tqInt32 y, tqInt32 dx, tqInt32 dy, void* u)
{
    heard(u).calls++;
    heard(u).arguments = {float(x), float(y), float(dx), float(dy)};
    return heard(u).consume;
}
tqBool onWheel(tqgWindow*, tqInt32 delta, void* u)
{
    heard(u).calls++;
    heard(u).arguments = {float(delta)};
    return heard(u).consume;
}
tqBool onButton(tqgWindow*, tqUint32 button, tqBool down, void* u)
{
    heard(u).calls++;
    heard(u).arguments = {float(button), float(down)};
    return heard(u).consume;
}
// Hears the stick's new position followed by its change since the last report.
tqBool onStick(tqgWindow*, tqUint16 pad, tqUint16 stick, float x, float y, float dx, float dy, void* u)
{
    heard(u).calls++;
    heard(u).arguments = {float(pad), float(stick), x, y, dx, dy};
    return heard(u).consume;
}
tqBool onPadButton(tqgWindow*, tqUint16 pad, tqUint32 mask, tqBool down, void* u)
{
    heard(u).calls++;
    heard(u).arguments = {float(pad), float(mask), float(down)};
    return heard(u).consume;
}
tqBool onCommand(tqgWindow*, tqUint32 code, tqUint32 id, tqUlong parameter, void* u)
{
    heard(u).calls++;
    heard(u).arguments = {float(code), float(id), float(parameter)};
    return heard(u).consume;
}

// One step of a scripted message pump: a mouse move, or a button release.
struct Step
{
    tqInt32 x, y;
    tqUint32 release; // 0: a move to (x, y)
};

// A recording window whose message pump replays a script; 0 (the window went) once it runs out.
class ScriptedWindow : public tqgRecordingWindow
{
public:
    // Delivers one step per call through the window's own input methods, so a script takes the
    // same path as the tests' direct calls. Returning 1 lets the drag loop go on.
    tqUint32 peekMessages(tqBool noDrag) override
    {
        tqgRecordingWindow::peekMessages(noDrag);
        if (m_next >= m_script.size())
        {
            return 0;
        }
        const Step step = m_script[m_next++];
        if (step.release != 0)
        {
            processMouseButton(step.release, false, step.x, step.y, 0);
        }
        else
        {
            processMouseMove(step.x, step.y, false);
        }
        return 1;
    }
    // Loading a new script needs m_next set back to 0 as well, or the replay starts partway
    // through it.
    std::vector<Step> m_script;
    size_t m_next = 0;
};

// A 640 x 480 window with two viewports side by side (left 0-320, right 320-640); the left one is
// current and in trackball mode.
class WindowInputTest : public tqgRecordingTest
{
protected:
    // The base set-up runs first because it supplies the window that is released here. m_context
    // is then read again so that it belongs to the new window.
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        // The fixture's window, replaced by one with a scripted pump.
        m_window->removeReference();
        ScriptedWindow* window = new ScriptedWindow();
        window->m_name.set("window");
        m_window = window;
        m_window->initialize(0, 0, 640, 480, "", 0, 0);
        m_context = m_window->m_displayContext;
        static_cast<tqgRecordingDisplayContext*>(m_context)->m_name.set("context");
        m_left = m_window->m_viewports[0];
        // The edges are stored as fractions of the window; updateExtents turns them into pixels,
        // here 0.5 * 640 = 320.
        m_left->m_fx1 = 0.5f;
        m_left->updateExtents();
        m_right = tqgViewport::s_create(m_window);
        m_right->m_fx0 = 0.5f;
        m_right->updateExtents();
        m_window->appendViewport(m_right);
        m_left->m_navigationMode = tqgViewport::NAVIGATION_TRACKBALL;
        placeCamera();
        // Taking the log empties it, so calls made during set-up do not show up in a test's own
        // log.
        calls();
    }
    ScriptedWindow& scripted() { return *static_cast<ScriptedWindow*>(m_window); }
    // Puts the camera 10 units from its target, looking along +y with z up, so a pan shows in x
    // and z of the target. Tests call it again to undo an earlier move.
    void placeCamera()
    {
        tqgCamera* c = m_left->m_camera;
        const float from[3] = {0, -10, 0}, up[3] = {0, 0, 1};
        c->setFrom(from);
        c->m_to[0] = c->m_to[1] = c->m_to[2] = 0.0f;
        c->setUp(up);
        c->computeModelView(false);
    }
    std::vector<float> to() const
    {
        const float* t = m_left->m_camera->m_to;
        return {t[0], t[1], t[2]};
    }
    // The size check leaves this helper before b could be read past its end; it does not stop the
    // calling test.
    static void expectNear(const std::vector<float>& a, const std::vector<float>& b)
    {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
        }
    }

    // Borrowed pointers: the window owns both viewports, so nothing here releases them.
    tqgViewport* m_left = nullptr;
    tqgViewport* m_right = nullptr;
};

TEST_F(WindowInputTest, EveryCallbackHearsItsEventAndAConsumingOneKeepsItFromTheViewport)
{
    Heard h;
    const struct Row
    {
        const char* name;
        std::function<void(W&, Heard*)> install;
        std::function<void(W&)> fire;
        std::vector<float> arguments;
        // Whether the viewport got the event; null when the viewport shows nothing of it.
        std::function<bool(const tqgViewport&)> reached; // of the current viewport
    } rows[] = {
        {"mouse button",
         [](W& w, Heard* u) {
             w.m_mouseButtonCallback = {onButton, u};
         },
         [](W& w) { w.processMouseButton(W::BUTTON_MIDDLE, true, 100, 100, 0); },
         {2, 1},
         [](const tqgViewport& v) { return v.m_heldButtons == W::BUTTON_MIDDLE; }},
        {"mouse move",
         [](W& w, Heard* u) {
             w.m_mouseMoveCallback = {onMove, u};
         },
         [](W& w)
         {
             // A move pans only while a button is held, so window and viewport are both given a
             // held right button, and the window a last position. From x = 100 to 110 the change
             // is 10, the third argument expected.
             w.m_heldButtons = W::BUTTON_RIGHT;
             w.m_mouseX = 100;
             w.m_mouseY = 100;
             w.m_viewports[0]->m_heldButtons = W::BUTTON_RIGHT;
             w.processMouseMove(110, 100, false);
         },
         {110, 100, 10, 0},
         [](const tqgViewport& v) { return std::fabs(v.m_camera->m_to[0]) > 1e-4f; }},
        {"mouse wheel",
         [](W& w, Heard* u) {
             // The callback hears the delta alone, not the pointer position 5, 6. The camera's y
             // starts at -10, hence the + 10 in the check.
             w.m_mouseWheelCallback = {onWheel, u};
         },
         [](W& w) { w.processMouseWheel(120, 5, 6, 0); },
         {120},
         [](const tqgViewport& v) { return std::fabs(v.m_camera->m_from[1] + 10.0f) > 1e-4f; }},
        {"pad stick",
         [](W& w, Heard* u) {
             // The pad's state is reset before firing, so the old position is 0, 0 and the change
             // equals the position: 0.5 and -0.25.
             w.m_padStickCallback = {onStick, u};
         },
         [](W& w) { w.processPadStick(1, 0, 0.5f, -0.25f); },
         {1, 0, 0.5f, -0.25f, 0.5f, -0.25f},
         nullptr},
        {"pad button",
         [](W& w, Heard* u) {
             w.m_padButtonCallback = {onPadButton, u};
         },
         [](W& w) { w.processPadButtons(1, 0x30, true); },
         {1, 0x30, 1},
         [](const tqgViewport& v) { return v.m_heldPadButtons == 0x30; }},
        {"key",
         [](W& w, Heard* u) {
             w.m_keyCallback = {onKey, u};
         },
         [](W& w) { w.setKeyState('X', true); },
         {88, 1},
         nullptr},
        {"command",
         [](W& w, Heard* u) {
             w.m_commandCallback = {onCommand, u};
         },
         [](W& w) { w.processCommand(3, 40, 7); },
         {3, 40, 7},
         nullptr},
    };
    for (const Row& r : rows)
    {
        for (tqBool consume : {false, true})
        {
            SCOPED_TRACE(std::string(r.name) + (consume ? " consumed" : " passed on"));
            W& w = *m_window;
            // What an earlier pass may have left is reset from here on. A middle button still held
            // in the viewport, for one, would make a consumed press look as if it had got through.
            h = Heard();
            h.consume = consume;
            placeCamera();
            m_left->clearButtonState();
            w.m_heldButtons = 0;
            w.m_draggedEdges.clear();
            w.m_pads[1] = W::PadState();
            r.install(w, &h);
            r.fire(w);
            EXPECT_EQ(h.calls, 1);
            expectNear(h.arguments, r.arguments);
            if (r.reached)
            {
                EXPECT_EQ(r.reached(*m_left), !consume);
            }
            // Clearing the callbacks keeps one row's callback from counting a later row's event.
            w.m_mouseButtonCallback = {};
            w.m_mouseMoveCallback = {};
            w.m_mouseWheelCallback = {};
            w.m_padStickCallback = {};
            w.m_padButtonCallback = {};
            w.m_keyCallback = {};
            w.m_commandCallback = {};
        }
    }
    // The key slot is written although a callback was installed, and nothing has released 'X'
    // since.
    EXPECT_TRUE(m_window->m_keys['X'] != 0);
    // The command's result is the callback's, false without one.
    EXPECT_FALSE(m_window->processCommand(3, 40, 7));
    h = Heard();
    h.consume = true;
    m_window->m_commandCallback = {onCommand, &h};
    EXPECT_TRUE(m_window->processCommand(3, 40, 7));
}

TEST_F(WindowInputTest, AMoveReachesTheViewportClampedToFiftyPixelsAndOnlyWithAButtonHeld)
{
    Heard h;
    m_window->m_mouseMoveCallback = {onMove, &h};
    m_window->processMouseButton(W::BUTTON_RIGHT, true, 100, 100, 0);
    m_window->processMouseMove(220, 97, false);
    // The callback gets the raw change, 220 - 100 = 120 and 97 - 100 = -3; the limit applies only
    // to what the viewport is given.
    expectNear(h.arguments, {220, 97, 120, -3});
    // Pan by (-50 * 10 * 0.0005, 3 * 10 * 0.0005) times the distance 10 along right (+x) and up (+z).
    expectNear(to(), {-2.5f, 0.0f, 0.15f});

    m_window->processMouseButton(W::BUTTON_RIGHT, false, 220, 97, 0);
    placeCamera();
    m_window->processMouseMove(300, 50, false);
    // The callback hears a move with no button held too, while the camera's target stays at the
    // origin.
    EXPECT_EQ(h.calls, 2);
    expectNear(to(), {0, 0, 0});
}

TEST_F(WindowInputTest, AClickNearACornerGrabsTheEdgesOfEveryViewportThere)
{
    // The top of the shared edge: the left viewport's right and top edges, the right one's left and top.
    m_window->processMouseButton(W::BUTTON_LEFT, true, 321, 478, 0);
    // x = 321 is 1 pixel from the shared edge at 320, and y = 478 is 2 from the top at 480; both
    // are within reach. The grabs are listed in viewport order.
    ASSERT_EQ(m_window->m_draggedEdges.getSize(), 2);
    EXPECT_EQ(m_window->m_draggedEdges[0].m_viewport, m_left);
    EXPECT_EQ(m_window->m_draggedEdges[0].m_edges, tqUint32(W::EDGE_RIGHT | W::EDGE_TOP));
    EXPECT_EQ(m_window->m_draggedEdges[1].m_viewport, m_right);
    EXPECT_EQ(m_window->m_draggedEdges[1].m_edges, tqUint32(W::EDGE_LEFT | W::EDGE_TOP));
    // While edges are grabbed the viewport hears nothing of the button.
    EXPECT_EQ(m_left->m_heldButtons, 0u);
    // A middle release keeps the grab; a left one lets go.
    m_window->processMouseButton(W::BUTTON_MIDDLE, false, 321, 478, 0);
    EXPECT_EQ(m_window->m_draggedEdges.getSize(), 2);
    m_window->processMouseButton(W::BUTTON_LEFT, false, 321, 478, 0);
    EXPECT_TRUE(m_window->m_draggedEdges.isEmpty());

    // The top-left corner of the window: the left viewport's left and top edges only.
    m_window->processMouseButton(W::BUTTON_RIGHT, true, 1, 478, 0);
    ASSERT_EQ(m_window->m_draggedEdges.getSize(), 1);
    EXPECT_EQ(m_window->m_draggedEdges[0].m_edges, tqUint32(W::EDGE_LEFT | W::EDGE_TOP));
    m_window->processMouseButton(W::BUTTON_RIGHT, false, 1, 478, 0);
    EXPECT_TRUE(m_window->m_draggedEdges.isEmpty());
}

// A hit needs a distance below 3 pixels, not equal to it, on either side of an edge, and the point
// must lie inside the rectangle grown by that much.
TEST_F(WindowInputTest, EdgeHitTestsAreStrict)
{
    // The left viewport spans 0 to 320 and 0 to 480, with y counted upwards. At (2, 483) the left
    // edge is only 2 away, yet nothing is hit because y is 3 beyond the top.
    const struct
    {
        tqInt32 x, y;
        tqUint32 edges;
    } rows[] = {
        {2, 240, W::EDGE_LEFT},
        {3, 240, 0},
        {-2, 240, W::EDGE_LEFT},
        {318, 240, W::EDGE_RIGHT},
        {160, 2, W::EDGE_BOTTOM},
        {160, 477, 0},
        {160, 478, W::EDGE_TOP},
        {-3, 240, 0},
        {2, 482, W::EDGE_LEFT | W::EDGE_TOP},
        {2, 483, 0},
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ(W::hitTestViewportEdges(m_left, r.x, r.y, 3), r.edges) << r.x << "," << r.y;
    }
}

TEST_F(WindowInputTest, AClickThatGrabsNothingSelectsTheViewportUnderItOrKeepsTheCurrentOne)
{
    // A stale button, so that the check below can tell a cleared state from one that merely gained
    // the left button.
    m_right->m_heldButtons = W::BUTTON_MIDDLE;
    m_window->processMouseButton(W::BUTTON_LEFT, true, 500, 200, 0);
    EXPECT_EQ(m_window->m_currentViewport, 1);
    // Its state was cleared, then it heard the press.
    EXPECT_EQ(m_right->m_heldButtons, tqUint32(W::BUTTON_LEFT));
    m_window->processMouseButton(W::BUTTON_LEFT, false, 500, 200, 0);

    m_right->m_fx1 = 0.8f; // 320 - 512: the strip right of it is no viewport's
    m_right->updateExtents();
    m_window->processMouseButton(W::BUTTON_LEFT, true, 600, 200, 0);
    // x = 600 lies in no viewport and 88 pixels from the edge at 512, so nothing is grabbed and
    // index 1 stays.
    EXPECT_EQ(m_window->m_currentViewport, 1);
    EXPECT_TRUE(m_window->m_draggedEdges.isEmpty());
}

TEST_F(WindowInputTest, TheScriptedDragStoresTheFractionsOfTheMovedEdges)
{
    // An edge dragged on its own goes no further right than the last pixel column: x = 700 is held
    // to 639. The right viewport then keeps one column.
    const float last = 639.0f / 640.0f;
    // A left drag moves the edges to the pointer; a right drag shifts the grabbed viewports whole.
    // From 320 to 400 the shift is 80 / 640 = 0.125, giving 0.125 to 0.625 on the left and 0.625
    // to 1.125, cut to 1, on the right. Ending at 0 the shift is -0.5, which leaves the left
    // viewport 0 wide.
    const struct
    {
        const char* name;
        tqUint32 button;
        tqInt32 grabX;
        std::vector<Step> script;
        float left[2], right[2]; // fx0, fx1 after the drag
        size_t frames;           // clear-draw-swap rounds: one per step before the ending release
    } rows[] = {
        {"edge past the right border",
         W::BUTTON_LEFT,
         320,
         {{700, 200, 0}, {700, 200, W::BUTTON_LEFT}},
         {0.0f, last},
         {last, 1.0f},
         1},
        {"whole viewports to the right",
         W::BUTTON_RIGHT,
         320,
         {{400, 200, 0}, {400, 200, W::BUTTON_RIGHT}},
         {0.125f, 0.625f},
         {0.625f, 1.0f},
         1},
        {"whole viewports past the left border",
         W::BUTTON_RIGHT,
         320,
         {{-50, 200, 0}, {0, 200, W::BUTTON_RIGHT}},
         {0.0f, 0.0f},
         {0.0f, 0.5f},
         1},
        {"a middle release keeps dragging",
         W::BUTTON_LEFT,
         320,
         {{100, 200, W::BUTTON_MIDDLE}, {160, 200, 0}, {160, 200, W::BUTTON_LEFT}},
         {0.0f, 0.25f},
         {0.25f, 1.0f},
         2},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Both viewports go back to equal halves, since an earlier row left the edges moved.
        for (tqgViewport* v : {m_left, m_right})
        {
            v->m_fx0 = v == m_left ? 0.0f : 0.5f;
            v->m_fx1 = v == m_left ? 0.5f : 1.0f;
            v->updateExtents();
        }
        m_window->processMouseButton(r.button, true, r.grabX, 200, 0);
        ASSERT_EQ(m_window->m_draggedEdges.getSize(), 2);
        scripted().m_script = r.script;
        scripted().m_next = 0;
        calls();
        // Pumps messages until the matching release in the script's last step, and returns 1
        // because the window is still there.
        EXPECT_EQ(m_window->updateViewportDrag(), 1u);
        EXPECT_TRUE(m_window->m_draggedEdges.isEmpty());
        EXPECT_FLOAT_EQ(m_left->m_fx0, r.left[0]);
        EXPECT_FLOAT_EQ(m_left->m_fx1, r.left[1]);
        EXPECT_FLOAT_EQ(m_right->m_fx0, r.right[0]);
        EXPECT_FLOAT_EQ(m_right->m_fx1, r.right[1]);
        const tqgCalls log = calls();
        size_t clears = 0, swaps = 0;
        for (const std::string& line : log)
        {
            clears += line == "window.clearBuffers()";
            swaps += line == "window.swapBuffers()";
        }
        EXPECT_EQ(clears, r.frames);
        EXPECT_EQ(swaps, r.frames);
        // The current viewport is current again at the end.
        EXPECT_EQ(m_context->m_currentViewport, m_left);
    }
    // The rectangles follow the stored fractions.
    EXPECT_EQ(m_left->m_x1, 160);
    EXPECT_EQ(m_right->m_x0, 160);
}

// The script has a move but no release, so the second pump returns 0 and the drag returns 0 with
// it. The edge moved before that keeps its new fraction.
TEST_F(WindowInputTest, ADragEndsWhenTheWindowGoes)
{
    m_window->processMouseButton(W::BUTTON_LEFT, true, 320, 200, 0);
    scripted().m_script = {{200, 200, 0}};
    scripted().m_next = 0;
    EXPECT_EQ(m_window->updateViewportDrag(), 0u);
    EXPECT_FLOAT_EQ(m_left->m_fx1, 200.0f / 640.0f);
}

// The key table ends at slot 255, so a larger code must not be used as an index. Pads and sticks
// are numbered 0 and 1.
TEST_F(WindowInputTest, KeyCodesUpTo255HaveASlotAndBadPadIndicesAreIgnored)
{
    m_window->setKeyState(255, true);
    EXPECT_EQ(m_window->m_keys[255], 1);
    EXPECT_TRUE(m_window->isKeyDown(255));
    Heard h;
    m_window->m_keyCallback = {onKey, &h};
    m_window->setKeyState(300, true); // no slot: only the callback hears it
    EXPECT_EQ(h.calls, 1);
    EXPECT_FALSE(m_window->isKeyDown(300));

    const W::PadState before[2] = {m_window->m_pads[0], m_window->m_pads[1]};
    m_window->processPadButtons(2, 0xFF, true);
    m_window->processPadStick(7, 0, 1.0f, 1.0f);
    m_window->processPadStick(0, 2, 1.0f, 1.0f);
    for (int p = 0; p < 2; ++p)
    {
        EXPECT_EQ(m_window->m_pads[p].m_buttons, before[p].m_buttons);
        EXPECT_EQ(m_window->m_pads[p].m_changed, before[p].m_changed);
    }
}

TEST_F(WindowInputTest, PadsDriveTheCursorWhileTheirCursorButtonIsHeld)
{
    m_window->m_padDrivesCursor = true;
    m_window->m_marginX = 10;
    m_window->m_marginY = 10;
    m_window->setMousePosition(5, 300); // outside the margins
    m_window->processPadButtons(0, tqgViewport::PAD_BUTTON_CURSOR, true);
    // x = 5 is short of the margin of 10, so pressing the cursor button puts the pointer in the
    // middle of the window: 640 / 2 and 480 / 2.
    EXPECT_EQ(m_window->m_mouseX, 320);
    EXPECT_EQ(m_window->m_mouseY, 240);
    EXPECT_EQ(m_window->m_padCursorX, 320);
    // 1.0 * 0.015 * 640 = 9.6 and -0.5 * 0.015 * 480 = -3.6: the integer parts.
    m_window->processPadStick(0, 1, 1.0f, -0.5f);
    // The step is cut towards zero before it is added: 320 + 9 = 329 and 240 - 3 = 237. Cutting
    // the sum 236.4 would give 236.
    EXPECT_EQ(m_window->m_padCursorX, 329);
    EXPECT_EQ(m_window->m_padCursorY, 237);
    EXPECT_EQ(m_window->m_mouseX, 329);
    EXPECT_EQ(m_window->m_mouseY, 237);
    // Stick 0 does not move the cursor.
    m_window->processPadStick(0, 0, 1.0f, 1.0f);
    EXPECT_EQ(m_window->m_padCursorX, 329);
}

TEST_F(WindowInputTest, StorePreviousInputStateCopiesKeysButtonsPositionAndPadButtons)
{
    m_window->setKeyState('A', true);
    m_window->setKeyState(255, true);
    m_window->processMouseButton(W::BUTTON_MIDDLE, true, 12, 34, 0);
    m_window->processPadButtons(1, 0x81, true);
    // Copies the current state into the previous fields, pads included; a key that is not down is
    // stored as 0.
    m_window->storePreviousInputState();
    EXPECT_EQ(m_window->m_previousKeys['A'], 1);
    EXPECT_EQ(m_window->m_previousKeys[255], 1);
    EXPECT_EQ(m_window->m_previousKeys['B'], 0);
    EXPECT_EQ(m_window->m_previousHeldButtons, tqUint32(W::BUTTON_MIDDLE));
    EXPECT_EQ(m_window->m_previousMouseX, 12);
    EXPECT_EQ(m_window->m_previousMouseY, 34);
    EXPECT_EQ(m_window->m_pads[1].m_previousButtons, 0x81u);
    EXPECT_EQ(m_window->m_pads[0].m_previousButtons, 0u);
}
} // namespace
