// The View menu's commands on the view model and its window: axes, camera modes, layouts, fitting,
// default, store and reset, render switches, user cameras and the check marks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "App/Ids/Resource.h"
#include "App/ViewModel/tqViewCommands.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Lumo/Handler/tqLumoCameraList.h"
#include "Support/tqViewModelTestUtil.h"

namespace
{
// The fixture ties the model to the window before each test, so viewport 0 shows state 0 and a
// command's effect can be checked on both sides: in the states of m_model and in the live cameras
// and viewports of m_window.
class ViewCommands : public tqViewModelTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it initializes m_window, whose default viewport the layout below is
        // applied to.
        tqViewModelTest::SetUp();
        m_model.ApplyViewportLayout(m_window);
    }
    // The index counts viewports, not states: after a maximize from viewport 3, camera(0) is the
    // camera of state 3. Fetch the pointer anew after a layout change instead of keeping it.
    tqgCamera* camera(tqInt32 viewport) { return m_window->getViewport(viewport)->m_camera; }

    tqGraphicsViewModel m_model;
    tqViewCommands commands() { return tqViewCommands(m_model, m_window); }
};

// Axis codes 0 to 2 are +X, +Y and +Z, and 3 to 5 the same axes negated. An axis command changes
// the axis but keeps the half: from 5 (-Z), Y up gives 4 (-Y). Negate moves by three either way: 4
// becomes 1, and 2 becomes 5.
struct AxisCase
{
    tqInt32 startAxis;
    int command;
    tqInt32 axis;
    // The resulting axis as a unit vector in world space.
    float up[3];
};
} // namespace

TEST_F(ViewCommands, AxisCommandsKeepTheSignAndNegateFlipsIt)
{
    const AxisCase cases[] = {
        {5, ID_VIEW_Y_UP, 4, {0, -1, 0}},      {4, ID_VIEW_NEGATE_UP, 1, {0, 1, 0}},
        {1, ID_VIEW_X_UP, 0, {1, 0, 0}},       {3, ID_VIEW_Z_UP, 5, {0, 0, -1}},
        {2, ID_VIEW_NEGATE_UP, 5, {0, 0, -1}}, {0, ID_VIEW_Z_UP, 2, {0, 0, 1}},
    };
    tqViewCommands view = commands();
    for (const AxisCase& c : cases)
    {
        SCOPED_TRACE(c.command);
        // The start axis is set in the model directly, so no row depends on the result of the row
        // before.
        m_model.m_states[0].current.upAxis = c.startAxis;
        EXPECT_EQ(view.Execute(c.command), tqViewCommands::INVALIDATE);
        EXPECT_EQ(m_model.m_states[0].current.upAxis, c.axis);
        // The view matrix keeps only the part of up across the view direction: it leans the right way.
        const float* up = camera(0)->m_up;
        // Dividing by the length turns the dot product into a cosine, whatever the length of m_up.
        // For an eye at (5, 10, 10) looking at the origin, the part of Y left across the view
        // direction has the cosine sqrt(1 - 4/9) = 0.745 with Y, so a bound near 1 would fail for
        // a correct camera.
        const float length = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
        EXPECT_GT((up[0] * c.up[0] + up[1] * c.up[1] + up[2] * c.up[2]) / length, 0.7f);
    }
    // Ctrl+Alt+Y from -Z, then Negate Up.
    m_model.m_states[0].current.upAxis = 5;
    // Unlike the rows above, the second command here works on the result of the first.
    view.Execute(ID_VIEW_Y_UP);
    EXPECT_EQ(m_model.m_states[0].current.upAxis, 4);
    view.Execute(ID_VIEW_NEGATE_UP);
    EXPECT_EQ(m_model.m_states[0].current.upAxis, 1);
}

// Maximizing has to save all four live cameras into their states before it drops three viewports;
// otherwise Quad would have nothing of the user's to bring back for the hidden states.
TEST_F(ViewCommands, MaximizeFromTheLowerRightThenQuadRestoresEveryStateWithItsCamera)
{
    tqViewCommands view = commands();
    EXPECT_EQ(view.SetLayout(4), tqViewCommands::INVALIDATE);
    ASSERT_EQ(m_window->m_viewports.getSize(), 4);
    for (tqInt32 i = 0; i < 4; i++)
    {
        // A different field of view for each camera, 20 to 23, shows later which camera ended up
        // in which viewport.
        camera(i)->m_fov = 20.0f + float(i); // the cameras as the user left them
    }
    // The current viewport picks the state that Maximize keeps; in the quad layout viewport 3
    // shows state 3.
    m_window->m_currentViewport = 3;
    EXPECT_EQ(view.Execute(ID_VIEW_MAXIMIZE), tqViewCommands::INVALIDATE);
    // The map is indexed by viewport and gives the state, so the only viewport, number 0, now
    // shows state 3.
    EXPECT_EQ(m_model.m_viewportToState, std::vector<tqInt32>{3});
    ASSERT_EQ(m_window->m_viewports.getSize(), 1);
    EXPECT_FLOAT_EQ(camera(0)->m_fov, 23.0f);
    // A visibleIndex of -1 marks a state that no viewport shows.
    EXPECT_EQ(m_model.m_states[0].visibleIndex, -1);
    EXPECT_EQ(m_model.m_states[3].visibleIndex, 0);

    view.Execute(ID_VIEW_QUAD);
    EXPECT_EQ(m_model.m_viewportToState, (std::vector<tqInt32>{0, 1, 2, 3}));
    ASSERT_EQ(m_window->m_viewports.getSize(), 4);
    const float places[4][2] = {{0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0.5f, 0}}; // x0, y0 of each state
    for (tqInt32 i = 0; i < 4; i++)
    {
        // The values 20 to 22 come back from states that were hidden meanwhile, and 23 from the
        // state that had moved to viewport 0 and now returns to viewport 3.
        EXPECT_FLOAT_EQ(camera(i)->m_fov, 20.0f + float(i));
        EXPECT_FLOAT_EQ(m_window->getViewport(i)->m_fx0, places[i][0]);
        EXPECT_FLOAT_EQ(m_window->getViewport(i)->m_fy0, places[i][1]);
    }
}

// The state kept beside state 0 is the current one, 2, and not simply the next in number.
TEST_F(ViewCommands, SplitFromQuadWithStateTwoCurrentShowsStatesZeroAndTwo)
{
    tqViewCommands view = commands();
    view.SetLayout(4);
    m_window->m_currentViewport = 2;
    view.Execute(ID_VIEW_SPLIT);
    EXPECT_EQ(m_model.m_viewportToState, (std::vector<tqInt32>{0, 2}));
    // The vertical fractions grow upwards: the upper viewport starts at 0.5 and the lower one ends
    // there, so the two meet without a gap.
    EXPECT_FLOAT_EQ(m_window->getViewport(0)->m_fy0, 0.5f); // state 0 above
    EXPECT_FLOAT_EQ(m_window->getViewport(1)->m_fy1, 0.5f); // state 2 below
    // Viewport 0 is current after the split, so commands that follow act on state 0, although
    // state 2 was current before.
    EXPECT_EQ(m_window->m_currentViewport, 0);
    EXPECT_EQ(view.CurrentStateIndex(), 0);
}

TEST_F(ViewCommands, LayoutCommandsWithThatManyViewportsDoNothing)
{
    tqViewCommands view = commands();
    // The order matters for the setup: the window starts with one viewport, so Split and Quad each
    // change the layout on their first call.
    const int ids[] = {ID_VIEW_MAXIMIZE, ID_VIEW_SPLIT, ID_VIEW_QUAD};
    for (int id : ids)
    {
        SCOPED_TRACE(id);
        // The first call puts the layout in place; the second one below is the call under test.
        view.Execute(id);
        std::vector<tqgViewport*> before;
        for (tqInt32 i = 0; i < m_window->m_viewports.getSize(); i++)
        {
            // The viewports are compared by address, which also catches a layout that was rebuilt
            // with the same count.
            before.push_back(m_window->getViewport(i));
        }
        camera(0)->m_fov = 33.0f; // a layout change would save it into the state first
        const float stateFov = m_model.m_states[m_model.m_viewportToState[0]].current.fov;
        EXPECT_EQ(view.Execute(id), tqViewCommands::HANDLED);
        ASSERT_EQ(m_window->m_viewports.getSize(), tqInt32(before.size()));
        for (size_t i = 0; i < before.size(); i++)
        {
            EXPECT_EQ(m_window->getViewport(tqInt32(i)), before[i]);
        }
        EXPECT_FLOAT_EQ(m_model.m_states[m_model.m_viewportToState[0]].current.fov, stateFov);
    }
}

// A null world counts as an empty one. The camera it gives differs from the one the Default Camera
// command sets, with its eye at (0, 10, 10) and far plane at 500, so the two sets of numbers must
// not be merged.
TEST_F(ViewCommands, FitToAnEmptyWorldGivesTheWorldDefault)
{
    tqViewCommands view = commands();
    EXPECT_EQ(view.FitCameraToWorld(nullptr), tqViewCommands::INVALIDATE);
    expectVec(camera(0)->m_from, 10, 10, 10);
    expectVec(camera(0)->m_to, 0, 0, 0);
    EXPECT_FLOAT_EQ(camera(0)->m_fov, 45.0f);
    EXPECT_FLOAT_EQ(camera(0)->m_near, 0.1f);
    EXPECT_FLOAT_EQ(camera(0)->m_far, 1000.0f);
}

TEST_F(ViewCommands, FitATwoUnitBoxWithYUpAndAspectOne)
{
    tqViewCommands view = commands();
    // With an aspect of 1 the lateral and the vertical extent ask for the same distance, so the
    // expected value has a single source.
    camera(0)->m_aspect = 1.0f;
    const float min[3] = {-1, -1, -1};
    const float max[3] = {1, 1, 1};
    view.FitCameraToBox(min, max);
    // d = 2 / (2 tan 22.5 deg) = 2.41421; far = 2 (d + 2); near = min(far / 1000, d / 100).
    expectVec(camera(0)->m_from, 0, 0, -2.41421f);
    expectVec(camera(0)->m_to, 0, 0, 0);
    expectVec(camera(0)->m_up, 0, 1, 0);
    // Worked through: far = 2 (2.41421 + 2) = 8.82843, where the added 2 is the box's depth. Near
    // is the smaller of 0.00882843 and 0.0241421.
    EXPECT_NEAR(camera(0)->m_far, 8.82843f, 1e-4f);
    EXPECT_NEAR(camera(0)->m_near, 0.00882843f, 1e-6f);
}

TEST_F(ViewCommands, FitFollowsTheUpAxisAndSkipsAFollowedCamera)
{
    tqViewCommands view = commands();
    camera(0)->m_aspect = 2.0f;
    m_model.m_states[0].current.upAxis = 5; // -Z: looks along +X, lateral Y, depth X
    const float min[3] = {0, 0, 0};
    const float max[3] = {4, 8, 2};
    view.FitCameraToBox(min, max);
    // Half of the 45 degree field of view, as a tangent: 0.41421.
    const float t = std::tan(float(M_PI) / 8.0f);
    // The height 2 needs a distance of 2.41421, and the width 8 at aspect 2 needs 4.82843. The
    // larger one wins, so the eye stands at x = 2 - 4.82843 = -2.82843, level with the box centre
    // (2, 4, 1).
    const float d = std::max(2.0f / (2 * t), 8.0f / (2 * t * 2.0f)); // the lateral extent wins
    expectVec(camera(0)->m_from, 2 - d, 4, 1, 1e-3f);
    expectVec(camera(0)->m_up, 0, 0, -1);
    EXPECT_NEAR(camera(0)->m_far, 2 * (d + 4), 1e-3f);

    m_model.m_states[0].userCameraActive = true;
    // A fit to an empty world would set 45, so 60 surviving shows that the followed camera was
    // left alone.
    camera(0)->m_fov = 60.0f;
    EXPECT_EQ(view.FitCameraToWorld(nullptr), tqViewCommands::HANDLED);
    EXPECT_FLOAT_EQ(camera(0)->m_fov, 60.0f);
}

TEST_F(ViewCommands, ResetToStoredRightAfterStartRestoresTheLoadedCamera)
{
    {
        // This profile lives in a block of its own, and the values reach the model only through
        // the saved file. All three coordinates are written because a group with one missing is
        // replaced by its defaults.
        tqAppProfile profile(profilePath());
        profile.load();
        profile.writeDouble("Display\\Viewport0", "CameraFromX", 7.0);
        profile.writeDouble("Display\\Viewport0", "CameraFromY", -3.0);
        profile.writeDouble("Display\\Viewport0", "CameraFromZ", 2.0);
        ASSERT_TRUE(profile.save());
    }
    tqAppProfile profile(profilePath());
    profile.load();
    m_model.LoadDisplaySettings(profile);
    // SetUp applied the layout with the model's defaults; the loaded camera reaches the window
    // only when it is applied again.
    m_model.ApplyViewportLayout(m_window);
    // Only the live camera moves here. Reset works without an earlier Store because loading fills
    // the stored block along with the current one.
    camera(0)->m_from[0] = 100.0f; // the user moved the camera
    tqViewCommands view = commands();
    EXPECT_EQ(view.Execute(ID_VIEW_RESET_CAMERA), tqViewCommands::INVALIDATE);
    expectVec(camera(0)->m_from, 7, -3, 2);
    expectVec(m_model.m_states[0].current.from, 7, -3, 2);

    // Store then takes the moved camera, and reset brings that back.
    camera(0)->m_from[0] = 50.0f;
    // Store reads the live camera, not the state's current block, so it takes the 50 set just
    // above.
    EXPECT_EQ(view.Execute(ID_VIEW_STORE_CAMERA), tqViewCommands::HANDLED);
    camera(0)->m_from[0] = 1.0f;
    view.Execute(ID_VIEW_RESET_CAMERA);
    EXPECT_FLOAT_EQ(camera(0)->m_from[0], 50.0f);
}

TEST_F(ViewCommands, DefaultCameraSetsTheWholeBlockButKeepsStoredAndFollow)
{
    ViewportState& state = m_model.m_states[0];
    // Each field set here differs from what the command should leave, so a field it forgets would
    // show.
    state.current.cameraMode = CameraBlock::CAMERA_MODE_FLY | CameraBlock::CAMERA_MODE_TRACK_SELECTION;
    state.current.upAxis = 5;
    state.current.leftHanded = 1;
    state.current.invertFly = 1;
    state.current.perspective = 0;
    // The stored block and the followed camera's name lie outside the command's reach; these two
    // values must survive it.
    state.stored.fov = 12.0f;
    state.userCameraName = "far";
    m_window->getViewport(0)->m_navigationMode = tqgViewport::NAVIGATION_NONE;
    tqViewCommands view = commands();
    view.Execute(ID_VIEW_DEFAULT_CAMERA);

    expectVec(state.current.from, 0, 10, 10);
    expectVec(state.current.to, 0, 0, 0);
    expectVec(state.current.up, 0, 1, 0);
    EXPECT_FLOAT_EQ(state.current.fov, 45.0f);
    EXPECT_FLOAT_EQ(state.current.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(state.current.farPlane, 500.0f);
    EXPECT_EQ(state.current.perspective, 1u);
    EXPECT_EQ(state.current.upAxis, 1);
    // Mode 2 is the plain trackball, without the point of interest flag that a fresh view has in
    // its mode 10.
    EXPECT_EQ(state.current.cameraMode, 2);
    EXPECT_EQ(state.current.leftHanded, 0);
    EXPECT_EQ(state.current.invertFly, 0);
    EXPECT_FLOAT_EQ(state.stored.fov, 12.0f);
    EXPECT_EQ(state.userCameraName, "far");
    EXPECT_EQ(m_window->getViewport(0)->m_navigationMode, tqUint32(tqgViewport::NAVIGATION_TRACKBALL));
    expectVec(camera(0)->m_from, 0, 10, 10);
    EXPECT_FLOAT_EQ(camera(0)->m_far, 500.0f);
}

TEST_F(ViewCommands, WireframeFollowsItsStateAfterMaximize)
{
    tqViewCommands view = commands();
    view.SetLayout(2);
    m_window->m_currentViewport = 0;
    EXPECT_EQ(view.Execute(ID_VIEW_WIREFRAME), tqViewCommands::INVALIDATE);
    EXPECT_TRUE(m_model.m_states[0].wireframe);
    EXPECT_NE(m_window->getViewport(0)->m_stateBits & tqgDisplayContext::STATE_WIREFRAME, 0);
    EXPECT_EQ(m_window->getViewport(1)->m_stateBits & tqgDisplayContext::STATE_WIREFRAME, 0);

    m_window->m_currentViewport = 1;
    // Viewport 0 was drawn in wireframe for state 0 and now takes over state 1. Its bits must be
    // set again from the new state, or the old wireframe would stay on.
    view.Execute(ID_VIEW_MAXIMIZE);
    EXPECT_EQ(m_model.m_viewportToState, std::vector<tqInt32>{1});
    EXPECT_EQ(m_window->getViewport(0)->m_stateBits & tqgDisplayContext::STATE_WIREFRAME, 0);
    EXPECT_FALSE(view.IsChecked(ID_VIEW_WIREFRAME));
}

TEST_F(ViewCommands, RenderSwitchesReachTheViewportBits)
{
    tqViewCommands view = commands();
    tqgViewport* viewport = m_window->getViewport(0);
    view.Execute(ID_VIEW_BACKFACE_CULLING); // on by default
    EXPECT_EQ(viewport->m_stateBits & tqgDisplayContext::STATE_CULL_FACE, 0);
    view.Execute(ID_VIEW_TEXTURE);
    EXPECT_NE(viewport->m_stateBits & tqgDisplayContext::STATE_TEXTURE_2D, 0);
    // Blending is held in m_blendMode and not in the state bits, so it is checked both ways, on
    // and off again.
    view.Execute(ID_VIEW_ADDITIVE_BLENDING);
    EXPECT_EQ(viewport->m_blendMode, tqGraphicsViewModel::BLEND_ADDITIVE);
    view.Execute(ID_VIEW_ADDITIVE_BLENDING);
    EXPECT_EQ(viewport->m_blendMode, tqGraphicsViewModel::BLEND_NORMAL);
}

TEST_F(ViewCommands, CameraModesAndTrackingFlags)
{
    tqViewCommands view = commands();
    CameraBlock& block = m_model.m_states[0].current;
    tqgViewport* viewport = m_window->getViewport(0);
    struct Step
    {
        int command;
        tqUint16 mode; // after the command, from the default trackball | POI (10)
        tqUint8 invert;
        tqUint32 navigation;
    };
    // The rows run in sequence, each from the mode the last one left. Of the mode's bits, 1 is
    // fly, 2 trackball, 4 tracking, 8 the point of interest and 16 keep relative. Track POI
    // toggles 4 with 8 kept (10, 14, 10); Track Centre clears 8 and toggles 4 (10, 6, 2). Choosing
    // trackball twice changes nothing.
    const Step steps[] = {
        {ID_VIEW_FLY_INVERTED, 9, 1, 0},    {ID_VIEW_FLY_MODE, 9, 0, 0},
        {ID_VIEW_TRACKBALL_MODE, 10, 0, 1}, {ID_VIEW_TRACKBALL_MODE, 10, 0, 1},
        {ID_VIEW_TRACK_POI, 14, 0, 1},      {ID_VIEW_TRACK_POI, 10, 0, 1},
        {ID_VIEW_TRACK_CENTRE, 6, 0, 1},    {ID_VIEW_TRACK_CENTRE, 2, 0, 1},
        {ID_VIEW_KEEP_RELATIVE, 18, 0, 1},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.command);
        view.Execute(s.command);
        EXPECT_EQ(block.cameraMode, s.mode);
        EXPECT_EQ(block.invertFly, s.invert);
        EXPECT_EQ(viewport->m_navigationMode, s.navigation);
    }
}

TEST_F(ViewCommands, CheckMarksFollowTheirRules)
{
    tqViewCommands view = commands();
    ViewportState& state = m_model.m_states[0];
    struct Check
    {
        int command;
        tqBool before; // with the defaults
    };
    const Check checks[] = {
        {ID_VIEW_POINT_OF_INTEREST, true},   {ID_VIEW_UNIT_AXIS, true},
        {ID_VIEW_GRID_REFERENCE, true},      {ID_VIEW_LEFT_HANDED, false},
        {ID_VIEW_BACKFACE_CULLING, true},    {ID_VIEW_TEXTURE, false},
        {ID_VIEW_OUTLINED_FACES, false},     {ID_VIEW_SHOW_LIGHTS, true},
        {ID_VIEW_FLASHLIGHT, false},         {ID_VIEW_SHOW_CAMERA_INFO, true},
        {ID_VIEW_SHOW_FRAME_INFO, true},     {ID_VIEW_STAT_GRAPH, false},
        {ID_VIEW_TWO_SIDED_LIGHTING, false}, {ID_VIEW_KEEP_RELATIVE, false},
        {ID_VIEW_ADDITIVE_BLENDING, false},
    };
    for (const Check& c : checks)
    {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(view.IsChecked(c.command), c.before);
        view.Execute(c.command);
        EXPECT_EQ(view.IsChecked(c.command), !c.before);
    }
    // Exactly one of the axis marks, the negate mark for the negative axes.
    state.current.upAxis = 4;
    EXPECT_FALSE(view.IsChecked(ID_VIEW_X_UP));
    EXPECT_TRUE(view.IsChecked(ID_VIEW_Y_UP));
    EXPECT_FALSE(view.IsChecked(ID_VIEW_Z_UP));
    EXPECT_TRUE(view.IsChecked(ID_VIEW_NEGATE_UP));
    // Layout marks follow the window's viewport count.
    EXPECT_TRUE(view.IsChecked(ID_VIEW_MAXIMIZE));
    view.SetLayout(4);
    EXPECT_FALSE(view.IsChecked(ID_VIEW_MAXIMIZE));
    EXPECT_TRUE(view.IsChecked(ID_VIEW_QUAD));
    // The camera-mode marks: fly and inverted fly exclusive, track centre vs POI.
    state.current.cameraMode = CameraBlock::CAMERA_MODE_FLY | CameraBlock::CAMERA_MODE_TRACK_SELECTION;
    state.current.invertFly = 1;
    EXPECT_FALSE(view.IsChecked(ID_VIEW_FLY_MODE));
    EXPECT_TRUE(view.IsChecked(ID_VIEW_FLY_INVERTED));
    EXPECT_FALSE(view.IsChecked(ID_VIEW_TRACKBALL_MODE));
    EXPECT_TRUE(view.IsChecked(ID_VIEW_TRACK_CENTRE));
    EXPECT_FALSE(view.IsChecked(ID_VIEW_TRACK_POI));
}

TEST_F(ViewCommands, UserCameraFollowAndStop)
{
    std::vector<tqLumoCameraInfo> records(2);
    // Zeroing leaves each name an empty string, so record 0 stays without a name.
    std::memset(records.data(), 0, sizeof(tqLumoCameraInfo) * records.size());
    std::strcpy(records[1].m_name, "Orbit");
    tqArray<tqLumoCameraInfo*> list;
    // The list holds pointers into the vector, which therefore must not grow while the list is in
    // use.
    list.pushBack(&records[0]);
    list.pushBack(&records[1]);

    tqViewCommands view = commands();
    ViewportState& state = m_model.m_states[0];
    tqgViewport* viewport = m_window->getViewport(0);
    // An empty name cannot be followed; an index past the list does nothing.
    view.ToggleUserCamera(0, &list);
    EXPECT_FALSE(state.userCameraActive);
    // Index 2 is the first one past a list of two.
    view.ToggleUserCamera(2, &list);
    EXPECT_FALSE(state.userCameraActive);
    view.ToggleUserCamera(1, nullptr);
    EXPECT_FALSE(state.userCameraActive);

    EXPECT_EQ(view.ToggleUserCamera(1, &list), tqViewCommands::HANDLED);
    EXPECT_TRUE(state.userCameraActive);
    EXPECT_EQ(state.userCameraIndex, 1);
    EXPECT_EQ(state.userCameraName, "Orbit");
    // The menu id of a user camera is the first id plus its index in the list.
    EXPECT_TRUE(view.IsChecked(ID_USER_CAMERA_FIRST + 1));
    EXPECT_FALSE(view.IsChecked(ID_USER_CAMERA_FIRST));

    viewport->m_navigationMode = tqgViewport::NAVIGATION_NONE; // as the render pass leaves it
    // Choosing the followed camera again ends the follow. The viewport then has to get its
    // trackball navigation back, or the user could no longer turn the view.
    EXPECT_EQ(view.ToggleUserCamera(1, &list), tqViewCommands::INVALIDATE);
    EXPECT_FALSE(state.userCameraActive);
    EXPECT_EQ(viewport->m_navigationMode, tqUint32(tqgViewport::NAVIGATION_TRACKBALL));
}
