// Rebuilding the window's viewports from the viewport states, applying a state to a viewport, and
// reading cameras back into the states.

#include <gtest/gtest.h>

#include <vector>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqViewModelTestUtil.h"

namespace
{
// Drives the layout code of tqgGraphicsViewModel against the fixture's window: a test writes
// visible indices into the four states, applies the layout, then inspects the window's viewports.
// The link between the two sides is m_viewportToState, which holds for each viewport the index of
// the state it shows; saving cameras and finding the current state both go back through it. A
// layout therefore has to be applied before either of those is exercised. Rect holds expected
// edges in window pixels, x0 and y0 being the lower values.
struct Rect
{
    tqInt32 x0, y0, x1, y1;
};

// One step of the layout sequence. The rects run parallel to the states: rects[i] is where the
// viewport showing states[i] must lie.
struct LayoutCase
{
    // Visible index for states 0 to 3, with -1 for a hidden state. The values need not be
    // distinct, as the row of four zeros shows, and they do not decide the order: {-1, 1, 0, -1}
    // still yields states 1 and 2 in that order.
    tqInt32 visible[4];
    std::vector<tqInt32> states; // viewportToState
    std::vector<Rect> rects;     // window pixels of 400 x 200 with the split at (0.25, 0.75)
};

// Each row starts from the layout the previous one left, with its last viewport current, so the
// rebuild runs from one to four viewports, four to two, two to one and four to one.
const LayoutCase LAYOUTS[] = {
    {{0, -1, -1, -1}, {0}, {{0, 0, 400, 200}}},
    {{0, 0, 0, 0},
     {0, 1, 2, 3},
     {{0, 150, 100, 200}, {100, 150, 400, 200}, {0, 0, 100, 150}, {100, 0, 400, 150}}},
    {{-1, 1, 0, -1}, {1, 2}, {{0, 150, 400, 200}, {0, 0, 400, 150}}},
    {{-1, -1, 0, -1}, {2}, {{0, 0, 400, 200}}},
    {{3, 2, 1, 0},
     {0, 1, 2, 3},
     {{0, 150, 100, 200}, {100, 150, 400, 200}, {0, 0, 100, 150}, {100, 0, 400, 150}}},
    {{-1, -1, -1, 0}, {3}, {{0, 0, 400, 200}}},
};
} // namespace

// The split falls at x = 0.25 * 400 = 100 and y = 0.75 * 200 = 150. Four viewports use both lines,
// with states 0 and 1 in the band from y 150 to 200 and states 2 and 3 in the band from 0 to 150.
// Two viewports use only the y split and keep the full width, and a single one ignores both.
TEST_F(tqViewModelTest, LayoutsPlaceTheVisibleStatesInStateOrder)
{
    // One model serves all rows, so what a layout leaves behind in the states is carried into the
    // next one.
    tqGraphicsViewModel model;
    model.m_viewportCentreX = 0.25f;
    model.m_viewportCentreY = 0.75f;
    for (tqInt32 i = 0; i < 4; i++)
    {
        model.m_states[i].current.fov = 10.0f * float(i + 1); // tells the states apart in the cameras
    }
    for (const LayoutCase& row : LAYOUTS)
    {
        SCOPED_TRACE(row.states.size());
        // Puts the current viewport on the last index, which may no longer exist after a shrinking
        // rebuild. The check for 0 further down then proves that the rebuild resets it.
        m_window->m_currentViewport = m_window->m_viewports.getSize() - 1;
        setVisible(model, row.visible[0], row.visible[1], row.visible[2], row.visible[3]);
        model.ApplyViewportLayout(m_window);

        // These two checks are fatal because the loop below indexes the viewports by the expected
        // states and would run past the end if the counts differed.
        ASSERT_EQ(model.m_viewportToState, row.states);
        ASSERT_EQ(m_window->m_viewports.getSize(), tqInt32(row.states.size()));
        EXPECT_EQ(m_window->m_currentViewport, 0);
        EXPECT_EQ(m_window->m_showViewportBorders, row.states.size() > 1);
        for (size_t i = 0; i < row.states.size(); i++)
        {
            const tqgViewport* viewport = m_window->m_viewports[tqInt32(i)];
            EXPECT_FALSE(viewport->m_absolute);
            EXPECT_EQ(viewport->m_x0, row.rects[i].x0);
            EXPECT_EQ(viewport->m_y0, row.rects[i].y0);
            EXPECT_EQ(viewport->m_x1, row.rects[i].x1);
            EXPECT_EQ(viewport->m_y1, row.rects[i].y1);
            // State n was given a field of view of 10 * (n + 1), so a viewport showing state 2
            // must have 30. This ties the viewport to its state independently of the map.
            EXPECT_EQ(viewport->m_camera->m_fov, 10.0f * float(row.states[i] + 1));
        }
    }
}

// The counts go 1, 4, 2, so the speeds are checked after the layout has grown and after it has
// shrunk. The three speeds differ from each other so that a mix-up between the fields would show.
TEST_F(tqViewModelTest, EveryViewportOfALayoutTakesTheNavigationSpeeds)
{
    tqGraphicsViewModel model;
    model.m_navigationSpeeds = {30, 45, 46, true};
    for (const tqInt32 shown : {1, 4, 2})
    {
        SCOPED_TRACE(shown);
        setVisible(model, 0, shown > 1 ? 1 : -1, shown > 2 ? 2 : -1, shown > 2 ? 3 : -1);
        model.ApplyViewportLayout(m_window);
        ASSERT_EQ(m_window->m_viewports.getSize(), shown);
        for (const tqgViewport* viewport : m_window->m_viewports)
        {
            EXPECT_EQ(viewport->m_panSpeed, 30);
            EXPECT_EQ(viewport->m_dollySpeed, 45);
            EXPECT_EQ(viewport->m_trackballDollySpeed, 46);
            EXPECT_TRUE(viewport->m_absolutePan);
        }
    }
}

// A pattern is accepted only when one, two or four states are visible and each index lies below
// that number. {0, 2, -1, -1} shows two states, so index 2 is out of range. Anything else falls
// back to state 0 alone, even where state 0 was hidden.
TEST_F(tqViewModelTest, PatternsNoLayoutShowsGiveStateZeroAlone)
{
    const tqInt32 patterns[][4] = {
        {-1, -1, -1, -1}, // nothing visible
        {0, 0, 0, -1},    // three
        {0, 2, -1, -1},   // an index past the two viewports
        {-1, 7, -1, -1},  // an index past the single viewport
    };
    for (const auto& pattern : patterns)
    {
        tqGraphicsViewModel model;
        model.m_states[0].current.fov = 33.0f;
        // Starts from a valid layout of four, so the fallback has to remove viewports and rewrite
        // the map instead of merely finding them as expected.
        setVisible(model, 0, 0, 0, 0);
        model.ApplyViewportLayout(m_window);
        setVisible(model, pattern[0], pattern[1], pattern[2], pattern[3]);
        model.ApplyViewportLayout(m_window);

        EXPECT_EQ(model.m_viewportToState, std::vector<tqInt32>{0});
        EXPECT_EQ(m_window->m_viewports.getSize(), 1);
        EXPECT_EQ(m_window->m_currentViewport, 0);
        EXPECT_EQ(m_window->m_viewports[0]->m_camera->m_fov, 33.0f);
        // The fallback also corrects the states themselves: state 0 becomes visible with index 0
        // and the others are hidden, so the model agrees with the window afterwards.
        const tqInt32 expected[4] = {0, -1, -1, -1};
        for (int i = 0; i < 4; i++)
        {
            EXPECT_EQ(model.m_states[i].visibleIndex, expected[i]);
        }
    }
}

// In this table navigation is 1 only for camera mode 2 without following. The bits follow from
// 0x3B: no culling clears 0x20, no texture clears 0x02 and wireframe sets 0x40. With culling and
// texture off, 0x3B - 0x22 = 0x19; with culling off and wireframe on, 0x3B - 0x20 + 0x40 = 0x5B.
// Additive blending changes the blend mode from 1 to 2 and leaves the bits alone.
TEST_F(tqViewModelTest, StateSwitchesSetNavigationBitsAndBlendMode)
{
    struct Case
    {
        tqUint16 cameraMode;
        tqBool following;
        tqBool culling, texture, wireframe, additive;
        tqUint32 navigation;
        tqUint16 bits; // from the viewport's 0x3B: lighting, texture, depth test and writes, culling
        tqUint16 blend;
    };
    const Case cases[] = {
        {2, false, true, true, false, false, 1, 0x3B, 1}, {10, true, true, true, false, false, 0, 0x3B, 1},
        {1, false, true, true, false, false, 0, 0x3B, 1}, {2, false, false, false, false, false, 1, 0x19, 1},
        {2, false, false, true, true, true, 1, 0x5B, 2},  {1, true, true, false, true, true, 0, 0x79, 2},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh viewport, since the expected bits are worked out from the initial
        // 0x3B and not from what the previous case left.
        tqgViewport* viewport = tqgViewport::s_create(m_window);
        ASSERT_EQ(viewport->m_stateBits, 0x3B);
        ViewportState state;
        state.current.cameraMode = c.cameraMode;
        state.userCameraActive = c.following;
        state.backfaceCulling = c.culling;
        state.texture = c.texture;
        state.wireframe = c.wireframe;
        state.additiveBlending = c.additive;
        tqGraphicsViewModel::ApplyStateToViewport(state, viewport);
        EXPECT_EQ(viewport->m_navigationMode, c.navigation);
        EXPECT_EQ(viewport->m_stateBits, c.bits);
        EXPECT_EQ(viewport->m_blendMode, c.blend);
        viewport->removeReference();
    }
}

// Viewport 0 first shows state 0 with wireframe on, then state 1 with it off. Bit 0x40 must be
// gone afterwards, so switches that are off have to reach the viewport just as those that are on.
TEST_F(tqViewModelTest, MaximizingAStateBringsItsOwnSwitches)
{
    tqGraphicsViewModel model;
    model.m_states[0].wireframe = true;
    setVisible(model, 0, 1, -1, -1);
    model.ApplyViewportLayout(m_window);
    EXPECT_NE(m_window->m_viewports[0]->m_stateBits & 0x40, 0);
    EXPECT_EQ(m_window->m_viewports[1]->m_stateBits & 0x40, 0);

    setVisible(model, -1, 0, -1, -1);
    model.ApplyViewportLayout(m_window);
    EXPECT_EQ(m_window->m_viewports[0]->m_stateBits & 0x40, 0);
}

// States 1 and 3 are shown, so viewport 0 belongs to state 1 and viewport 1 to state 3. Writing
// back by viewport index instead of through the map would change states 0 and 1.
TEST_F(tqViewModelTest, SaveViewportCamerasFollowsTheMap)
{
    tqGraphicsViewModel model;
    setVisible(model, -1, 0, -1, 1);
    model.ApplyViewportLayout(m_window);
    ASSERT_EQ(model.m_viewportToState, (std::vector<tqInt32>{1, 3}));
    const float eye[3] = {7.0f, -8.0f, 9.0f};
    m_window->m_viewports[1]->m_camera->setFrom(eye);
    m_window->m_viewports[0]->m_camera->m_fov = 70.0f;

    model.SaveViewportCameras(m_window);
    EXPECT_EQ(model.m_states[3].current.from[0], 7.0f);
    EXPECT_EQ(model.m_states[3].current.from[1], -8.0f);
    EXPECT_EQ(model.m_states[3].current.from[2], 9.0f);
    EXPECT_EQ(model.m_states[1].current.fov, 70.0f);
    // The hidden states 0 and 2 have no viewport to be read from, so they must still hold the
    // values they were constructed with.
    EXPECT_EQ(model.m_states[0].current.from[0], 5.0f);
    EXPECT_EQ(model.m_states[2].current.fov, 45.0f);
}

// The lookup goes from the current viewport through the map to a state, here 1 to 3. Both ends are
// range checked: a bad viewport index gives -1 and a null state.
TEST_F(tqViewModelTest, TheCurrentStateIsTheOneTheCurrentViewportShows)
{
    tqGraphicsViewModel model;
    setVisible(model, -1, 0, -1, 1);
    model.ApplyViewportLayout(m_window);
    ASSERT_EQ(model.m_viewportToState, (std::vector<tqInt32>{1, 3}));
    m_window->m_currentViewport = 1;
    EXPECT_EQ(model.CurrentStateIndex(m_window), 3);
    EXPECT_EQ(model.CurrentState(m_window), &model.m_states[3]);
    // No current viewport, one past the map, and a map entry naming no state.
    for (tqInt32 current : {-1, 2})
    {
        SCOPED_TRACE(current);
        m_window->m_currentViewport = current;
        EXPECT_EQ(model.CurrentStateIndex(m_window), -1);
        EXPECT_EQ(model.CurrentState(m_window), nullptr);
    }
    m_window->m_currentViewport = 0;
    // The viewport index 0 is valid here, so only the map entry, one past the last state, can
    // cause the null result.
    model.m_viewportToState[0] = tqGraphicsViewModel::NUM_VIEWPORT_STATES;
    EXPECT_EQ(model.CurrentState(m_window), nullptr);
    EXPECT_EQ(model.CurrentState(nullptr), nullptr);
}
