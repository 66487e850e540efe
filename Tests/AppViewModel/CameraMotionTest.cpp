// The view's fly camera, key steps, tracking, split drag and cursor wrap, on the recording back end's
// window with a clock of the test's own.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "App/ViewModel/tqViewCameraMotion.h"
#include "App/ViewModel/tqViewOptionsStrip.h"
#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Support/tqViewModelTestUtil.h"

namespace
{
// Ticks the test sets, in nanoseconds.
class TestClock : public tqSystemClock
{
public:
    tqUint64 getTickCounter() override { return m_ticks; }
    // One tick is one nanosecond, which is why advance multiplies seconds by 1e9.
    tqUint64 getTicksPerSecond() override { return 1000000000ull; }
    tqUint64 m_ticks = 1;
};

class CameraMotionTest : public tqViewModelTest
{
protected:
    // The clock is one shared instance, so the fixture swaps it and keeps a reference to the old
    // one for TearDown. The reference from new is given up once the clock is installed; from then
    // on m_clock is a bare pointer, valid only while the test clock stays the instance.
    void SetUp() override
    {
        tqViewModelTest::SetUp();
        m_previousClock = tqSystemClock::s_instance;
        if (m_previousClock != nullptr)
        {
            m_previousClock->addReference();
        }
        m_clock = new TestClock();
        tqSystemClock::replaceInstance(m_clock);
        m_clock->removeReference();
        setVisible(m_model, 0, -1, -1, -1);
    }
    // The old clock goes back in before its extra reference is dropped, so it is held throughout
    // the swap. It may have been null, hence the check. m_clock must not be used after the swap.
    void TearDown() override
    {
        tqSystemClock::replaceInstance(m_previousClock);
        if (m_previousClock != nullptr)
        {
            m_previousClock->removeReference();
        }
        tqViewModelTest::TearDown();
    }

    // The cast cuts off the fraction, so 0.5 is added to round to the nearest tick: 1/60 s becomes
    // 16666667 ticks, not 16666666.
    void advance(double seconds) { m_clock->m_ticks += tqUint64(seconds * 1e9 + 0.5); }

    // State 0 alone, a fly camera at from looking at to, Y up.
    tqgCamera* flyCamera(const float from[3], const float to[3], tqUint8 leftHanded = 0, tqUint8 invert = 0)
    {
        CameraBlock& block = m_model.m_states[0].current;
        std::memcpy(block.from, from, sizeof(block.from));
        std::memcpy(block.to, to, sizeof(block.to));
        const float up[3] = {0.0f, 1.0f, 0.0f};
        std::memcpy(block.up, up, sizeof(block.up));
        block.upAxis = 1;
        block.cameraMode = CameraBlock::CAMERA_MODE_FLY;
        block.leftHanded = leftHanded;
        block.invertFly = invert;
        // The layout hands the block's values to the viewport's camera, so the block has to be
        // complete before this call.
        m_model.ApplyViewportLayout(m_window);
        tqgCamera* camera = m_window->getViewport(0)->m_camera;
        // The hand is set on the camera itself, after the layout; both matrices are then computed
        // again so that screenX projects with the chosen hand.
        camera->m_handedness = leftHanded != 0 ? tqgCamera::LEFT_HANDED : tqgCamera::RIGHT_HANDED;
        camera->computeModelView(false);
        camera->computeProjection();
        return camera;
    }

    // Makes one mouse move with just this button held and an empty selection. The button stays
    // held afterwards, until the next drag replaces it.
    void drag(tqUint32 button, tqInt32 dx, tqInt32 dy)
    {
        m_window->m_heldButtons = button;
        m_motion.FlyMouseMove(m_window, dx, dy, tqViewCameraMotion::Selection());
    }

    // Window x of a world point in the 400 x 200 viewport.
    float screenX(tqgCamera* camera, const float point[3])
    {
        float out[3];
        camera->project(point, 400, 200, out);
        return out[0];
    }

    tqGraphicsViewModel m_model;
    UserKeySettings m_keys;
    // Declared after m_model and m_keys because members are built in that order and this one is
    // constructed from both.
    tqViewCameraMotion m_motion{m_model, m_keys};
    TestClock* m_clock = nullptr;
    tqSystemClock* m_previousClock = nullptr;
};
} // namespace

TEST_F(CameraMotionTest, FlyLookNeverComesWithinTheUpCone)
{
    // 12.84 degrees from +Y (cosine 0.975); 7 pixels pitch by 2.0 degrees, to 10.84 (cosine 0.982).
    const float from[3] = {0.0f, 0.0f, 0.0f};
    const float to[3] = {std::sin(0.22414f), std::cos(0.22414f), 0.0f};
    struct Row
    {
        tqInt32 dy;
        bool turns;
    };
    // A positive dy pitches towards up and would cross the limit, so it is refused. A negative one
    // leads away from it, to 14.84 degrees (cosine 0.967), and is taken.
    const Row rows[] = {{7, false}, {-7, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.dy);
        tqgCamera* camera = flyCamera(from, to);
        drag(tqgWindow::BUTTON_LEFT, 10, row.dy);
        if (row.turns)
        {
            EXPECT_LT(camera->m_to[1], to[1]);
            // The start direction and +Y both lie in the plane z = 0, so pitch alone would leave z
            // at 0; a z other than 0 can only come from the yaw.
            EXPECT_GT(std::fabs(camera->m_to[2]), 1e-3f); // the yaw is taken with it
        }
        else
        {
            expectVec(camera->m_to, to[0], to[1], to[2], 1e-6f); // yaw dropped as well
        }
    }
}

TEST_F(CameraMotionTest, InvertedFlyPitchesTheOtherWayAndYawsTheSame)
{
    const float from[3] = {0.0f, 0.0f, 0.0f};
    const float to[3] = {0.0f, 0.0f, -1.0f};
    tqgCamera* camera = flyCamera(from, to, 0, 0);
    drag(tqgWindow::BUTTON_LEFT, 20, 20);
    // Copied out because the next flyCamera call starts the camera of viewport 0 afresh.
    const float normal[3] = {camera->m_to[0], camera->m_to[1], camera->m_to[2]};
    camera = flyCamera(from, to, 0, 1);
    drag(tqgWindow::BUTTON_LEFT, 20, 20);
    // 20 pixels are 0.1 radians: up looks up by sin 0.1 (about 0.0998), inverted looks down as far.
    EXPECT_NEAR(normal[1], 0.0998f, 1e-3f);
    EXPECT_NEAR(camera->m_to[1], -0.0998f, 1e-3f);
    EXPECT_NEAR(camera->m_to[0], normal[0], 1e-5f);
    // The expected value is about 0.099: sin 0.1 for the 20 pixels of yaw, times cos 0.1 for the
    // pitch.
    EXPECT_GT(normal[0], 0.09f); // a move to the right turns right
}

TEST_F(CameraMotionTest, LeftHandedCameraTurnsAndPansWithTheMouseLikeARightHandedOne)
{
    const float from[3] = {0.0f, 0.0f, 10.0f};
    const float to[3] = {0.0f, 0.0f, 0.0f};
    const float marker[3] = {0.0f, 0.0f, 0.0f};
    for (tqUint32 button : {tqUint32(tqgWindow::BUTTON_LEFT), tqUint32(tqgWindow::BUTTON_RIGHT)})
    {
        float shift[2];
        for (tqUint8 leftHanded = 0; leftHanded < 2; ++leftHanded)
        {
            tqgCamera* camera = flyCamera(from, to, leftHanded);
            const float before = screenX(camera, marker);
            // The marker is the point looked at, so with either hand it starts in the middle of
            // the 400 pixel width.
            EXPECT_NEAR(before, 200.0f, 0.01f);
            drag(button, 30, 0);
            shift[leftHanded] = screenX(camera, marker) - before;
        }
        SCOPED_TRACE(button);
        // Looking right moves the picture left; panning by a right drag moves it right.
        EXPECT_LT(button == tqgWindow::BUTTON_LEFT ? shift[0] : -shift[0], -1.0f);
        // The shifts are compared with their signs, so a left-handed camera that moved equally far
        // the wrong way would fail here.
        EXPECT_NEAR(shift[1], shift[0], 0.05f);
    }
}

TEST_F(CameraMotionTest, KeyStepsMoveByTheTimeBetweenPassesCappedAtSixFrames)
{
    const float from[3] = {0.0f, 0.0f, 10.0f};
    const float to[3] = {0.0f, 0.0f, 0.0f};
    tqgCamera* camera = flyCamera(from, to);
    m_window->setKeyState('W', true);
    // The first pass after a pause measures nothing; the key still counts as moving the camera.
    m_motion.UpdateKeyboardCamera(m_window, {});
    EXPECT_TRUE(m_motion.KeyboardCameraMoved());
    EXPECT_NEAR(camera->m_from[2], 10.0f, 1e-6f);
    // Half a second counts as 0.1 s: 6 frames of 10 x 0.0025 of the distance, 15 % closer.
    advance(0.5);
    // Without the cap, half a second would be 30 frames and 7.5 units, and the eye would end at
    // 2.5 instead of 8.5.
    m_motion.UpdateKeyboardCamera(m_window, {});
    EXPECT_NEAR(camera->m_from[2], 8.5f, 1e-4f);
    // The target moves along with the eye, so the distance stays 10 and the next step is again a
    // share of 10.
    EXPECT_NEAR(camera->m_to[2], -1.5f, 1e-4f);
    // One frame's time: 2.5 % of the distance of 10.
    advance(1.0 / 60.0);
    m_motion.UpdateKeyboardCamera(m_window, {});
    EXPECT_NEAR(camera->m_from[2], 8.25f, 1e-3f);
    // Keys let go: no move, the stopwatch stops at zero.
    m_window->setKeyState('W', false);
    advance(0.05);
    // It takes a pass without keys to stop and clear the stopwatch; the idle time is therefore not
    // counted into the next key press.
    m_motion.UpdateKeyboardCamera(m_window, {});
    EXPECT_FALSE(m_motion.KeyboardCameraMoved());
    EXPECT_FALSE(m_motion.m_keyboardStopwatch.isRunning());
    EXPECT_EQ(m_motion.m_keyboardStopwatch.getElapsedTicks(), 0);
}

TEST_F(CameraMotionTest, LosingTheFocusStopsTheKeyMotionAtTheNextPass)
{
    const float from[3] = {0.0f, 0.0f, 10.0f};
    const float to[3] = {0.0f, 0.0f, 0.0f};
    tqgCamera* camera = flyCamera(from, to);
    m_window->setKeyState('D', true);
    m_motion.UpdateKeyboardCamera(m_window, {});
    advance(0.05);
    m_motion.UpdateKeyboardCamera(m_window, {});
    const float x = camera->m_from[0];
    // The motion has to be under way first, or the unchanged x at the end would prove nothing.
    EXPECT_GT(x, 0.1f);
    tqViewCameraMotion::ReleaseKeys(m_window);
    EXPECT_EQ(m_window->m_previousKeys['D'], 1);
    // Time passes before the last look, so a key still taken as held would move the camera.
    advance(0.05);
    m_motion.UpdateKeyboardCamera(m_window, {});
    EXPECT_FALSE(m_motion.KeyboardCameraMoved());
    EXPECT_EQ(camera->m_from[0], x);
}

TEST_F(CameraMotionTest, AFollowedUserCameraMovesNeitherByMouseNorByKeys)
{
    const float from[3] = {0.0f, 0.0f, 10.0f};
    const float to[3] = {0.0f, 0.0f, 0.0f};
    tqgCamera* camera = flyCamera(from, to);
    // Both settings come after flyCamera, which overwrites cameraMode; the |= keeps the fly mode
    // beside the tracking flag.
    m_model.m_states[0].userCameraActive = true;
    m_model.m_states[0].current.cameraMode |= CameraBlock::CAMERA_MODE_TRACK_SELECTION;
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    tqViewCameraMotion::Selection selection;
    selection.transform = transform;
    m_window->setKeyState('W', true);
    m_motion.UpdateKeyboardCamera(m_window, selection);
    // The first pass measures no time, so only a second one after a delay could show a key step.
    advance(0.05);
    m_motion.UpdateKeyboardCamera(m_window, selection);
    drag(tqgWindow::BUTTON_LEFT, 30, 10);
    drag(tqgWindow::BUTTON_RIGHT, 30, 10);
    // A tolerance of 0: the eye and target may not drift at all, nor jump to the object at (3, 4,
    // 5).
    expectVec(camera->m_from, 0.0f, 0.0f, 10.0f, 0.0f);
    expectVec(camera->m_to, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(m_motion.KeyboardCameraMoved());
}

TEST_F(CameraMotionTest, TrackingAPointGrowsTheFarPlaneToTheSquaredDistanceCapped)
{
    struct Row
    {
        float distance, far, expectFar, expectNear;
    };
    // In the first row 200 squared is 40000, capped at 10000; in the second 50 squared gives 2500.
    // The near plane becomes a thousandth of the new far plane, 10 and 2.5. In the last row the
    // point at 30 is already inside the far plane of 40, so both planes stay, although 30 squared
    // is 900: the distance itself is compared, not its square.
    const Row rows[] = {
        {200.0f, 100.0f, 10000.0f, 10.0f}, {50.0f, 40.0f, 2500.0f, 2.5f}, {30.0f, 40.0f, 40.0f, 1.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.distance);
        m_model.m_states[0].current.cameraMode = CameraBlock::CAMERA_MODE_TRACKBALL;
        m_model.m_states[0].current.farPlane = row.far;
        m_model.m_states[0].current.nearPlane = 1.0f;
        m_model.ApplyViewportLayout(m_window);
        tqgCamera* camera = m_window->getViewport(0)->m_camera;
        // The point lies straight down the z axis from the eye, so its distance is exactly the
        // row's value.
        const float point[3] = {camera->m_from[0], camera->m_from[1], camera->m_from[2] - row.distance};
        m_motion.TrackPoint(m_window, point);
        expectVec(camera->m_to, point[0], point[1], point[2], 0.0f);
        EXPECT_FLOAT_EQ(camera->m_far, row.expectFar);
        EXPECT_FLOAT_EQ(camera->m_near, row.expectNear);
    }
}

TEST_F(CameraMotionTest, TheSelectionIsTrackedAtItsPointOfInterest)
{
    m_model.m_states[0].current.cameraMode = CameraBlock::CAMERA_MODE_TRACKBALL |
                                             CameraBlock::CAMERA_MODE_TRACK_SELECTION |
                                             CameraBlock::CAMERA_MODE_KEEP_RELATIVE;
    m_model.ApplyViewportLayout(m_window);
    tqgCamera* camera = m_window->getViewport(0)->m_camera;
    const float from[3] = {camera->m_from[0], camera->m_from[1], camera->m_from[2]};
    // Eye and target are saved before tracking, since the eye is expected to shift by the target's
    // own move, new target minus old.
    const float oldTo[3] = {camera->m_to[0], camera->m_to[1], camera->m_to[2]};
    float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1};
    const float poi[3] = {1.0f, 0.0f, 0.0f};
    tqViewCameraMotion::Selection selection{transform, poi};
    // No key is down here: the selection is tracked on a pass without any key motion.
    m_motion.UpdateKeyboardCamera(m_window, selection);
    // Without the point-of-interest flag the object's origin, the eye keeping its offset.
    expectVec(camera->m_to, 3.0f, 4.0f, 5.0f);
    expectVec(camera->m_from, from[0] + 3.0f - oldTo[0], from[1] + 4.0f - oldTo[1],
              from[2] + 5.0f - oldTo[2]);
    // The flag goes straight into the state and works on the next pass without a new layout. The
    // point (1, 0, 0) is in the object's space; moved by the transform's (3, 4, 5) it becomes (4,
    // 4, 5).
    m_model.m_states[0].current.cameraMode |= CameraBlock::CAMERA_MODE_TRACK_POI;
    m_motion.UpdateKeyboardCamera(m_window, selection);
    expectVec(camera->m_to, 4.0f, 4.0f, 5.0f);
}

TEST_F(CameraMotionTest, SplitDragStartsWithinNinePixelsAndStopsAtTheEdges)
{
    m_model.m_viewportCentreX = 0.5f;
    m_model.m_viewportCentreY = 0.5f;
    setVisible(m_model, 0, 0, -1, -1);
    m_model.ApplyViewportLayout(m_window);
    struct Row
    {
        tqInt32 x, y;
        bool twoHit, fourHit;
    };
    // The split lines of the 400 x 200 window lie at x 200 and y 100.
    const Row rows[] = {{10, 109, true, false}, {10, 110, false, false}, {200, 91, true, true},
                        {209, 91, true, true},  {210, 100, true, false}, {191, 110, false, false},
                        {191, 100, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(m_motion.SplitDragHit(m_window, row.x, row.y), row.twoHit);
    }
    setVisible(m_model, 0, 0, 0, 0);
    m_model.ApplyViewportLayout(m_window);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        EXPECT_EQ(m_motion.SplitDragHit(m_window, row.x, row.y), row.fourHit);
    }
    setVisible(m_model, 0, -1, -1, -1);
    m_model.ApplyViewportLayout(m_window);
    // With a single view there is no split to take hold of, even at the exact centre.
    EXPECT_FALSE(m_motion.SplitDragHit(m_window, 200, 100));

    // The arguments are a position in the window, not a move: -50 / 400 and 500 / 200 fall outside
    // the range and are held at 0.02 and 0.98. The next call gives 100 / 400 and 50 / 200, both
    // 0.25, whatever the split was before.
    m_motion.MoveSplit(m_window, -50, 500);
    EXPECT_FLOAT_EQ(m_model.m_viewportCentreX, 0.02f);
    EXPECT_FLOAT_EQ(m_model.m_viewportCentreY, 0.98f);
    m_motion.MoveSplit(m_window, 100, 50);
    EXPECT_FLOAT_EQ(m_model.m_viewportCentreX, 0.25f);
    EXPECT_FLOAT_EQ(m_model.m_viewportCentreY, 0.25f);
}

TEST(CameraMotionWrap, TheCursorJumpsThreePixelsInsideTheOppositeEdge)
{
    // The left edge is 100 rather than 0, so a wrap that ignored the window's offset would fail.
    const tqViewCameraMotion::Bounds bounds{100, 0, 1380, 1024};
    struct Row
    {
        tqInt32 x, y, dx, dy, outX, outY;
        bool wrapped;
    };
    // A jump needs both a place within the last pixels of an edge and a move towards that edge: x
    // 102 wraps for dx -5 but not for dx 5. The landing place 1377 is three pixels inside 1380,
    // and a further move to the right from there does not wrap back. The last row wraps both axes
    // in one call.
    const Row rows[] = {
        {102, 500, -5, 0, 1377, 500, true},   {102, 500, 5, 0, 102, 500, false},
        {1378, 500, 5, 0, 103, 500, true},    {1377, 500, 5, 0, 1377, 500, false},
        {700, 1, 0, -4, 700, 1021, true},     {700, 1022, 0, 4, 700, 3, true},
        {700, 1022, 0, -4, 700, 1022, false}, {101, 1023, -1, 1, 1377, 3, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
        tqInt32 x = row.x;
        tqInt32 y = row.y;
        EXPECT_EQ(tqViewCameraMotion::WrapPoint(bounds, x, y, row.dx, row.dy), row.wrapped);
        EXPECT_EQ(x, row.outX);
        EXPECT_EQ(y, row.outY);
    }
}

TEST(ViewOptionsStrip, EachIconOpensItsSubmenu)
{
    EXPECT_TRUE(tqViewOptionsStrip::Contains(0, 0));
    EXPECT_TRUE(tqViewOptionsStrip::Contains(95, 15));
    EXPECT_FALSE(tqViewOptionsStrip::Contains(96, 0));
    EXPECT_FALSE(tqViewOptionsStrip::Contains(10, 16));
    EXPECT_FALSE(tqViewOptionsStrip::Contains(-1, 5));
    struct Row
    {
        tqInt32 rx, viewItems, cameras, submenu;
    };
    // The first icon reaches to 16 and the second starts at 17. With four view items the third
    // icon opens submenu 2 and the fourth 3. With five, these places open 3 and 4, and submenu 2
    // moves to the last icon, which answers only if there is at least one camera: 65 with no
    // camera gives -1, 80 with one gives 2. At 96 the strip has ended, so even three cameras give
    // -1.
    const Row rows[] = {{0, 4, 0, 0},  {16, 4, 0, 0}, {17, 4, 0, 1}, {32, 5, 1, 1},  {33, 4, 0, 2},
                        {48, 5, 0, 3}, {49, 4, 0, 3}, {64, 5, 2, 4}, {65, 4, 0, -1}, {65, 5, 0, -1},
                        {80, 5, 1, 2}, {95, 5, 3, 2}, {96, 5, 3, -1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.rx << " " << row.viewItems << " " << row.cameras);
        EXPECT_EQ(tqViewOptionsStrip::SubmenuAt(row.rx, row.viewItems, row.cameras), row.submenu);
    }
}
