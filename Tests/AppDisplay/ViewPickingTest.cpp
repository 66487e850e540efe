// Picking in the view's scene on the recording back end: light bulbs before shapes, bulbs hidden or
// behind the camera, a bulb dragged at its window depth, the pick messages of a shape's drag, and a
// shape the server removes during its drag.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/Display/CTQGDisplayHandler.h"
#include "App/Display/tqGraphicsViewScene.h"
#include "App/Display/tqViewPicking.h"
#include "App/Settings/tqAppProfile.h"
#include "Base/Support/tqTestTempPath.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Lumo/Display/Kinds/tqDisplayBox.h"
#include "Support/tqDisplaySceneTestUtil.h"

namespace
{
// Drives view picking as a user would: the cursor is placed in the window, a pick is started,
// updated and ended, and the kind, the index and the messages sent are checked. The fixture puts
// one box with id 42 at the origin and moves the light bulbs aside, so a test brings back only the
// bulb it needs. Messages are stored as short texts in m_sent, which makes their order and points
// comparable. The picking works on the scene and is therefore made after it and dropped before it.
class ViewPickingTest : public tqDisplaySceneTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only leaves that function. The wrapper makes this one
        // return as well, so that no scene is made without its folder.
        ASSERT_NO_FATAL_FAILURE(tqDisplaySceneTest::SetUp());
        make();
        // The scene may already have its display handler at this point, so one is created only if
        // it is absent.
        if (m_scene->GetDisplayHandler() == nullptr)
        {
            m_scene->CreateDisplayHandler();
        }
        // Every bulb far off to the side, out of the way of the rays the tests cast.
        for (LightSetting& light : m_scene->GetModel().m_lights)
        {
            light.position[0] = -500.0f;
            light.position[1] = 0.0f;
            light.position[2] = 0.0f;
        }
        m_picking = std::make_unique<tqViewPicking>(*m_scene);
        tqViewPicking::Messages messages;
        messages.start = [this](tqUint64 id, const float p[3])
        { m_sent.push_back("start " + std::to_string(id) + " " + point(p)); };
        messages.drag = [this](const float p[3]) { m_sent.push_back("drag " + point(p)); };
        messages.end = [this] { m_sent.push_back("end"); };
        m_picking->SetMessages(messages);
        addBox(42);
        // Gives the window position of the origin, where the box sits: x and y place the cursor
        // and the third value is the window depth.
        camera()->project(ORIGIN, 400, 200, m_centre);
    }
    void TearDown() override
    {
        // The pick can hold a reference to an object, so it goes before the bridge is cleared, and
        // both go before the base fixture drops the scene.
        m_picking.reset();
        m_scene->GetDisplayHandler()->ClearAll();
        tqDisplaySceneTest::TearDown();
    }

    static std::string point(const float p[3])
    {
        char text[96];
        // Three decimals are kept, so two points count as equal in the tests when their texts
        // match.
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f", p[0], p[1], p[2]);
        return text;
    }
    void addBox(tqUint64 id)
    {
        tqArray<tqDisplayGeometry*> geometries;
        geometries.pushBack(new tqDisplayBox(tqVector4(0.5f, 0.5f, 0.5f)));
        tqTransform transform;
        transform.setIdentity();
        m_scene->GetDisplayHandler()->AddGeometry(&geometries, &transform, id);
        m_scene->GetDisplayHandler()->ShowGeometry(id);
        // Gives back the creation reference; the bridge has finished with the caller's list by
        // then.
        geometries[0]->removeReference();
    }
    tqgCamera* camera() { return m_window->getViewport(0)->m_camera; }
    // The cursor position is cut to whole pixels, so a test that checks where something landed has
    // to cut its expected value the same way.
    void mouse(float x, float y) { m_window->processMouseMove(tqInt32(x), tqInt32(y), false); }
    // A point on the line from the eye through the origin: t 0 at the eye, 1 at the origin.
    void alongSight(float t, float out[3])
    {
        for (int k = 0; k < 3; ++k)
        {
            // The origin adds nothing to the blend, so only the eye's share is left: t = 0.5 is
            // halfway, t = -0.5 gives 1.5 times the eye position, behind the camera, and t = 1.5
            // gives -0.5 times it, beyond the box.
            out[k] = camera()->m_from[k] * (1.0f - t);
        }
    }
    // Points into the scene's model, so writing through it moves the bulb itself.
    float* light(int i) { return m_scene->GetModel().m_lights[i].position; }

    static constexpr float ORIGIN[3] = {0.0f, 0.0f, 0.0f};
    std::unique_ptr<tqViewPicking> m_picking;
    std::vector<std::string> m_sent;
    float m_centre[3];
};
} // namespace

TEST_F(ViewPickingTest, ABulbInFrontOfAShapeIsPickedOnlyWhileTheLightsShowAndNeverBehindTheEye)
{
    struct Row
    {
        float t; // along the sight line, 0 at the eye
        bool showLights;
        tqInt32 kind;
    };
    // The bulb wins only in the first row. Then it is hidden, behind the eye, or farther away than
    // the box, and the box is picked instead.
    const Row rows[] = {{0.5f, true, tqViewPicking::PICK_LIGHT},
                        {0.5f, false, tqViewPicking::PICK_OBJECT},
                        {-0.5f, true, tqViewPicking::PICK_OBJECT},
                        {1.5f, true, tqViewPicking::PICK_OBJECT}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.t);
        alongSight(row.t, light(3));
        m_scene->GetModel().m_states[0].showLights = row.showLights;
        mouse(m_centre[0], m_centre[1]);
        m_picking->SelectObjectUnderCursor();
        EXPECT_TRUE(m_picking->IsActive());
        EXPECT_EQ(m_picking->GetKind(), row.kind);
        // A light reports its own index, here 3; the box is reported with index 0.
        EXPECT_EQ(m_picking->GetIndex(), row.kind == tqViewPicking::PICK_LIGHT ? 3 : 0);
        // Ends the pick so that the next row starts with none active.
        m_picking->EndMousePick();
    }
    // Over empty space nothing is picked.
    mouse(5.0f, 5.0f);
    m_picking->SelectObjectUnderCursor();
    EXPECT_FALSE(m_picking->IsActive());
    EXPECT_EQ(m_picking->GetKind(), tqViewPicking::PICK_NOTHING);
}

TEST_F(ViewPickingTest, ADraggedBulbMovesItsLightAtTheWindowDepthItWasGrabbedAt)
{
    // Bulb 2 is put between the eye and the box, so the ray through the centre meets it first.
    alongSight(0.5f, light(2));
    mouse(m_centre[0], m_centre[1]);
    m_picking->SelectObjectUnderCursor();
    ASSERT_EQ(m_picking->GetKind(), tqViewPicking::PICK_LIGHT);
    float grabbed[3];
    // Taken before the drag, since the depth must be the same after it.
    camera()->project(light(2), 400, 200, grabbed);
    mouse(m_centre[0] + 30.0f, m_centre[1] - 10.0f);
    m_picking->UpdateMousePick();
    float moved[3];
    camera()->project(light(2), 400, 200, moved);
    // The cursor was cut to whole pixels: from a centre of 200.4 the bulb is expected at 230, not
    // at 230.4.
    EXPECT_NEAR(moved[0], float(tqInt32(m_centre[0]) + 30), 0.05f);
    EXPECT_NEAR(moved[1], float(tqInt32(m_centre[1]) - 10), 0.05f);
    EXPECT_NEAR(moved[2], grabbed[2], 1e-4f);
    // The scene's light 3 (after the flashlight) follows the setting.
    const tqgLight* sceneLight = m_scene->GetDisplayWorld()->m_lightManager->m_lights[3];
    EXPECT_POINT(sceneLight->m_position, light(2)[0], light(2)[1], light(2)[2]);
    m_picking->EndMousePick();
    EXPECT_TRUE(m_sent.empty()); // lights are the view's own: nothing goes to the server
}

TEST_F(ViewPickingTest, AStillPressSendsOnlyTheEndAndAMoveSendsStartThenDrags)
{
    mouse(m_centre[0], m_centre[1]);
    m_picking->SelectObjectUnderCursor();
    ASSERT_EQ(m_picking->GetKind(), tqViewPicking::PICK_OBJECT);
    EXPECT_EQ(m_scene->GetDisplayHandler()->GetSelectedObject(), m_picking->GetObject());
    // The cursor has not moved since the pick began, so no start or drag message is due and the
    // end stands alone.
    m_picking->EndMousePick();
    EXPECT_EQ(m_sent, std::vector<std::string>{"end"});
    EXPECT_NE(m_scene->GetDisplayHandler()->GetSelectedObject(), nullptr); // the selection stays

    m_sent.clear();
    m_picking->SelectObjectUnderCursor();
    mouse(m_centre[0] + 10.0f, m_centre[1]);
    m_picking->UpdateMousePick();
    mouse(m_centre[0] + 20.0f, m_centre[1]);
    m_picking->UpdateMousePick();
    m_picking->EndMousePick();
    // Two moves give four messages: the start, a drag for each move, and the end. The start is
    // held back until the first move.
    ASSERT_EQ(m_sent.size(), 4u);
    // Cuts off the five characters of "drag " and leaves the point, because the start must carry
    // the same point as the first drag.
    const std::string first = m_sent[1].substr(5);
    EXPECT_EQ(m_sent[0], "start 42 " + first);
    EXPECT_NE(m_sent[2], m_sent[1]);
    EXPECT_EQ(m_sent[3], "end");
}

TEST_F(ViewPickingTest, AShapeRemovedDuringItsDragEndsTheDragWithItsEndMessage)
{
    mouse(m_centre[0], m_centre[1]);
    m_picking->SelectObjectUnderCursor();
    mouse(m_centre[0] + 10.0f, m_centre[1]);
    m_picking->UpdateMousePick();
    // The start and the first drag are out, so the receiver has an open drag that still needs its
    // end.
    ASSERT_EQ(m_sent.size(), 2u);
    // The pick's own reference keeps the object alive after the bridge lets it go.
    m_scene->GetDisplayHandler()->RemoveGeometry(42);
    EXPECT_NE(m_picking->GetObject(), nullptr);
    // Finds that the bridge no longer has the picked shape, sends the end and drops the pick's own
    // reference.
    m_picking->CheckPickTarget();
    EXPECT_FALSE(m_picking->IsActive());
    EXPECT_EQ(m_picking->GetObject(), nullptr);
    mouse(m_centre[0] + 20.0f, m_centre[1]);
    // The pick is over, so this move must add no message: the count stays at three.
    m_picking->UpdateMousePick();
    EXPECT_EQ(m_sent.back(), "end");
    EXPECT_EQ(m_sent.size(), 3u);
}

TEST_F(ViewPickingTest, AMoveAfterTheRemovalEndsTheDragToo)
{
    mouse(m_centre[0], m_centre[1]);
    m_picking->SelectObjectUnderCursor();
    // The shape goes before the first move, so no start has been sent. The update itself has to
    // notice the removal, without CheckPickTarget, and sends only the end.
    m_scene->GetDisplayHandler()->RemoveGeometry(42);
    mouse(m_centre[0] + 10.0f, m_centre[1]);
    m_picking->UpdateMousePick();
    EXPECT_EQ(m_sent, std::vector<std::string>{"end"});
    EXPECT_FALSE(m_picking->IsActive());
}
