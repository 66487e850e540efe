// The view's scene on the recording back end: its display world and lights, the 3-D text store, the
// viewports of a layout and what one frame draws of them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Settings/tqAppProfile.h"
#include "Base/Support/tqTestTempPath.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqDisplaySceneTestUtil.h"

namespace
{
// Runs tqGraphicsViewScene on a recording window and context and checks its lights, its stored 3-D
// texts and the calls of a painted frame. make() builds the scene, a test then changes the model
// or the texts, and UpdateLights, StepView or OnDraw carries the change on to the display. The log
// is emptied whenever calls() reads it, so a check covers only the drawing since the previous
// read.
class GraphicsViewSceneTest : public tqDisplaySceneTest
{
protected:
    // Looked up through the scene on each use, so the result is still right after a test has
    // remade the display.
    tqgLightManager* lights() { return m_scene->GetDisplayWorld()->m_lightManager; }
    // The flags are in the manager's order: index 0 is the flashlight, and setting n of the model
    // is light n + 1.
    std::vector<bool> activeLights()
    {
        std::vector<bool> out;
        for (tqInt32 i = 0; i < lights()->m_lights.getSize(); ++i)
        {
            out.push_back(lights()->m_lights[i]->m_active);
        }
        return out;
    }
};
} // namespace

TEST_F(GraphicsViewSceneTest, AfterTheDisplayIsRemadeTheWorldHoldsOnlyTheEightLights)
{
    make();
    ViewportState& state = m_scene->GetModel().m_states[0];
    // Any index other than -1 would do: it shows that remaking the display clears the choice of a
    // user camera.
    state.userCameraIndex = 3;
    m_scene->GetDisplayHandler()->ResetDisplay(true);
    // The old display is reset and released before the new handler is created, and everything
    // below reads the new world.
    m_scene->ReleaseDisplay();
    m_scene->CreateDisplayHandler();
    tqgDisplayWorld* world = m_scene->GetDisplayWorld();
    // Must stop the test on null, since lights() goes through this pointer.
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getNumDisplayObjects(), 0);
    ASSERT_EQ(lights()->m_lights.getSize(), 8);
    EXPECT_EQ(lights()->m_lights[0]->m_type, tqgLight::TYPE_DIRECTIONAL);
    // Light 1 is setting 0: at (0, 100, 100), white and the only one on.
    EXPECT_FLOAT_EQ(lights()->m_lights[1]->m_position[2], 100.0f);
    EXPECT_FLOAT_EQ(lights()->m_lights[1]->m_diffuse[1], 1.0f);
    EXPECT_EQ(activeLights(), (std::vector<bool>{false, true, false, false, false, false, false, false}));
    for (const ViewportState& s : m_scene->GetModel().m_states)
    {
        EXPECT_EQ(s.userCameraIndex, -1);
    }
}

TEST_F(GraphicsViewSceneTest, TheFlashlightSwitchesTheOtherLightsOff)
{
    make();
    tqGraphicsViewModel& model = m_scene->GetModel();
    model.m_lights[3].enabled = true;
    ViewportState& state = model.m_states[0];
    m_scene->UpdateLights(state);
    // Setting 3 appears as light 4, beside light 1, which is on by default.
    EXPECT_EQ(activeLights(), (std::vector<bool>{false, true, false, false, true, false, false, false}));
    state.flashlight = true;
    m_scene->UpdateLights(state);
    EXPECT_EQ(activeLights(), (std::vector<bool>{true, false, false, false, false, false, false, false}));
    // It shines from the eye along the view.
    const tqgCamera* camera = m_window->getViewport(0)->m_camera;
    EXPECT_FLOAT_EQ(lights()->m_lights[0]->m_position[0], camera->m_from[0]);
}

// A step keeps the texts that came since the step before it and otherwise empties the store. The
// old set goes only when the first text after a step arrives, so it can still be drawn until then.
TEST_F(GraphicsViewSceneTest, TextsOfAStepReplaceThoseOfThePreviousOne)
{
    make();
    const float at[3] = {0, 0, 0};
    m_scene->Add3dText("a", 0xFFFFFFFF, at);
    m_scene->Add3dText(nullptr, 0xFFFFFFFF, at); // a null text is stored empty
    ASSERT_EQ(m_scene->GetTexts3d().size(), 2u);
    EXPECT_EQ(m_scene->GetTexts3d()[1].text, "");
    m_scene->StepView(); // texts arrived since the previous step: they stay
    EXPECT_EQ(m_scene->GetTexts3d().size(), 2u);
    m_scene->Add3dText("b", 0xFFFFFFFF, at); // the first text after a step starts a new set
    ASSERT_EQ(m_scene->GetTexts3d().size(), 1u);
    m_scene->StepView();
    m_scene->StepView(); // a step without texts empties the store
    EXPECT_TRUE(m_scene->GetTexts3d().empty());
}

TEST_F(GraphicsViewSceneTest, TextsAreDrawnFarToNearAndBulbsInTheirColours)
{
    make();
    tqGraphicsViewModel& model = m_scene->GetModel();
    model.m_lights[1].enabled = true;
    model.m_lights[1].colour = 0x00FF0000;
    const float* eye = m_window->getViewport(0)->m_camera->m_from;
    // From the eye towards the origin; dividing by the length below puts each text exactly its
    // distance away from the eye.
    const float direction[3] = {-eye[0], -eye[1], -eye[2]};
    const float length =
        std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // Added as one, five, three, so that neither the order of adding nor its reverse gives the
    // expected five, three, one.
    for (const auto& [name, distance] :
         {std::pair{"one", 1.0f}, std::pair{"five", 5.0f}, std::pair{"three", 3.0f}})
    {
        const float at[3] = {eye[0] + direction[0] / length * distance,
                             eye[1] + direction[1] / length * distance,
                             eye[2] + direction[2] / length * distance};
        m_scene->Add3dText(name, 0xFF00FF00, at);
    }
    m_scene->OnDraw();
    const tqgCalls log = calls();
    tqgCalls texts;
    // The text is what stands between the first two commas of the recorded call, so the names used
    // here must not contain a comma.
    for (const std::string& line : with(log, "drawText(context,"))
    {
        const size_t start = line.find(',') + 1;
        texts.push_back(line.substr(start, line.find(',', start) - start));
    }
    // The overlays are texts too and follow the scene's own, so only the first three are compared.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(tqgCalls(texts.begin(), texts.begin() + 3), (tqgCalls{"five", "three", "one"}));
    // Seven bulbs: light 0 on in white, light 1 on in pure red, the rest off.
    const tqgCalls bulbs = with(log, "setCurrentColorPacked(0x");
    EXPECT_EQ(with(bulbs, "0xC0FFFFFF").size(), 1u + 1u); // light 0, and the options icon
    // The setting's colour has a zero top byte; the bulb is drawn with 0xC0 there and the red
    // kept.
    EXPECT_EQ(with(bulbs, "0xC0FF0000").size(), 1u);
    EXPECT_EQ(with(bulbs, "0x7F3F3F3F").size(), 5u);
    EXPECT_EQ(with(log, "window.swapBuffers()").size(), 1u);
    // The frame has given back every context lock it took.
    EXPECT_EQ(m_context->getLockDepth(), 0);
}

TEST_F(GraphicsViewSceneTest, WithTheMenuLoopOpenPaintingDrawsNothing)
{
    bool menuOpen = true;
    tqGraphicsViewScene::Host host;
    // Captures by reference, so that changing menuOpen below reaches the scene that already holds
    // this function.
    host.menuLoopOpen = [&] { return menuOpen; };
    make(host);
    m_scene->OnDraw();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(m_scene->GetFramesDrawn(), 0u);
    menuOpen = false;
    m_scene->OnDraw();
    EXPECT_FALSE(calls().empty());
    EXPECT_EQ(m_scene->GetFramesDrawn(), 1u);
}

// Passing true to OnDraw draws a full frame although the host reports an open menu loop, where the
// plain call draws nothing.
TEST_F(GraphicsViewSceneTest, AWindowClearedWhileTheMenuLoopIsOpenIsDrawnAgain)
{
    tqGraphicsViewScene::Host host;
    host.menuLoopOpen = [] { return true; };
    make(host);
    EXPECT_TRUE(m_scene->OnDraw(true));
    EXPECT_EQ(with(calls(), "window.swapBuffers()").size(), 1u);
    EXPECT_EQ(m_scene->GetFramesDrawn(), 1u);
    EXPECT_EQ(m_context->getLockDepth(), 0);
}

TEST_F(GraphicsViewSceneTest, FourVisibleStatesGiveFourViewportsWithTheirOwnCameras)
{
    // The four states have to be in the profile before the scene is constructed from it, which is
    // why this test does not use make().
    tqAppProfile profile((m_folder / "Registry").string());
    profile.load();
    tqGraphicsViewModel stored;
    for (tqInt32 i = 0; i < 4; ++i)
    {
        stored.m_states[i].visibleIndex = 0;
        // The eyes at x = 10, 20, 30 and 40 tell the cameras apart, so a viewport given another
        // state's camera is noticed.
        stored.m_states[i].current.from[0] = float(10 * (i + 1));
    }
    stored.SaveDisplaySettings(profile);
    m_scene = std::make_unique<tqGraphicsViewScene>(profile, tqGraphicsViewScene::Host{});
    // Set before Create, which checks the fractions; the valid 0.3 is given up as well because its
    // partner is out of range.
    m_scene->GetModel().m_viewportCentreX = 0.005f; // outside [0.01, 0.99]: both fractions become 0.5
    m_scene->GetModel().m_viewportCentreY = 0.3f;
    m_scene->Create(m_window, m_folder.string());
    calls();
    // Stops here on another count, since the loop below fetches viewports 0 to 3.
    ASSERT_EQ(m_window->m_viewports.getSize(), 4);
    EXPECT_FLOAT_EQ(m_scene->GetModel().m_viewportCentreX, 0.5f);
    EXPECT_FLOAT_EQ(m_scene->GetModel().m_viewportCentreY, 0.5f);
    EXPECT_TRUE(m_window->m_showViewportBorders);
    EXPECT_FALSE(m_window->m_edgeDragEnabled);
    for (tqInt32 i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(m_window->getViewport(i)->m_camera->m_from[0], float(10 * (i + 1)));
    }
    m_scene->OnDraw();
    const tqgCalls log = calls();
    // Every viewport gets its mode line, its camera lines and its grid.
    EXPECT_EQ(with(log, ",RH:P:TBall,").size(), 4u);
    EXPECT_EQ(with(log, ",Cam From[").size(), 4u);
    // Each grid has 11 bright lines in each direction with one colour call per pair, so four grids
    // give 44.
    EXPECT_EQ(with(log, "0xA0A0A0A0").size(), 4u * 11u);
    // The frame line belongs to the window as a whole and appears once, not once per viewport.
    EXPECT_EQ(with(log, ",Frame:").size(), 1u);
}
