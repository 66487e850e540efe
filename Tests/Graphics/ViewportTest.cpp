/*
 * Checks a viewport's rectangle, camera aspect, state changes, mouse, key and pad navigation, and
 * picking, against a recording window and context. The fixture makes a 640 by 480 window and a
 * viewport on it, and works on the camera that viewport owns. Navigation tests place the camera,
 * feed input through the viewport or the window's key and pad state, then compare the camera's
 * from and to points with values worked out by hand. Buttons, keys and the navigation mode persist
 * between calls, so tests set or clear them before reusing the viewport.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqgGeometryTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingCamera.h"
#include "Tests/Graphics/Recording/tqgRecordingViewport.h"

namespace
{
// A small value type, so that expected positions are computed here without the library's own
// vector code.
struct V3
{
    float x, y, z;
};
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(float s, V3 a)
{
    return {s * a.x, s * a.y, s * a.z};
}
float dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float length(V3 a)
{
    return std::sqrt(dot(a, a));
}
// The argument must not be the zero vector, since its length is the divisor.
V3 unit(V3 a)
{
    return (1.0f / length(a)) * a;
}

// The tolerance holds for each coordinate on its own, not for the distance between the points.
void expectNear(V3 actual, V3 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Holds one reference, the viewport's. m_camera is borrowed from the viewport and has to be
// updated when a test gives the viewport another camera.
class ViewportTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        // The size is set before the viewport is created, because the camera's first aspect is
        // taken from it: 640 / 480.
        m_window->m_width = 640;
        m_window->m_height = 480;
        m_viewport = tqgViewport::s_create(m_window);
        // The names appear as prefixes in the recorded calls, such as
        // "viewport.setAsCurrent(context)" and "camera.apply(context)".
        static_cast<tqgRecordingViewport*>(m_viewport)->m_name.set("viewport");
        m_camera = m_viewport->m_camera;
        static_cast<tqgRecordingCamera*>(m_camera)->m_name.set("camera");
        // Drops what creation logged, so a test's first log starts with its own calls.
        calls();
    }
    void TearDown() override
    {
        // Releases the viewport before the base fixture is torn down. The camera needs no release
        // here, because its reference belongs to the viewport.
        m_viewport->removeReference();
        tqgRecordingTest::TearDown();
    }
    // Puts the camera in a known pose. The target is written straight into m_to, so
    // computeModelView must come last to bring the derived state in line with all three vectors.
    void place(V3 from, V3 to, V3 up)
    {
        const float f[3] = {from.x, from.y, from.z}, t[3] = {to.x, to.y, to.z}, u[3] = {up.x, up.y, up.z};
        m_camera->setFrom(f);
        for (int i = 0; i < 3; ++i)
        {
            m_camera->m_to[i] = t[i];
        }
        m_camera->setUp(u);
        m_camera->computeModelView(false);
    }
    // These return copies, so a value taken before an input keeps the old position for comparison.
    V3 from() const { return {m_camera->m_from[0], m_camera->m_from[1], m_camera->m_from[2]}; }
    V3 to() const { return {m_camera->m_to[0], m_camera->m_to[1], m_camera->m_to[2]}; }
    V3 up() const { return {m_camera->m_up[0], m_camera->m_up[1], m_camera->m_up[2]}; }

    tqgViewport* m_viewport = nullptr;
    tqgCamera* m_camera = nullptr;
};
TEST_F(ViewportTest, ExtentsTruncateTheFractionsOfTheWindow)
{
    // Each edge is fraction times window size, cut to an integer and not rounded: 0.999 * 480 =
    // 479.52 gives 479, and 0.9999 * 640 = 639.936 gives 639.
    const struct
    {
        float fx0, fy0, fx1, fy1;
        tqInt32 x0, y0, x1, y1;
    } rows[] = {
        {0.5f, 0.0f, 1.0f, 0.5f, 320, 0, 640, 240},
        {0.333f, 0.0f, 1.0f, 1.0f, 213, 0, 640, 480}, // 213.12
        {0.0f, 0.999f, 0.9999f, 1.0f, 0, 479, 639, 480},
    };
    for (const auto& r : rows)
    {
        m_viewport->m_fx0 = r.fx0;
        m_viewport->m_fy0 = r.fy0;
        m_viewport->m_fx1 = r.fx1;
        m_viewport->m_fy1 = r.fy1;
        m_viewport->updateExtents();
        EXPECT_EQ(m_viewport->m_x0, r.x0);
        EXPECT_EQ(m_viewport->m_y0, r.y0);
        EXPECT_EQ(m_viewport->m_x1, r.x1);
        EXPECT_EQ(m_viewport->m_y1, r.y1);
    }
    // An absolute rectangle stays as set.
    m_viewport->m_absolute = true;
    m_viewport->m_x0 = 7;
    // A fraction of 0 would give edge 0 if it were applied, so the 7 read below shows that the
    // update left the rectangle alone.
    m_viewport->m_fx0 = 0.0f;
    m_viewport->updateExtents();
    EXPECT_EQ(m_viewport->m_x0, 7);
}

// The factor 1.3333334 applies when the window wants a wide aspect but its own ratio is under 1.7.
// The window decides, not the rectangle: the last two rows both have a rectangle of 850 x 500, yet
// only the window of 1699 x 1000 gets the factor.
TEST_F(ViewportTest, TheCameraAspectFollowsTheRectangleAndIsWidenedInANarrowWindowThatWantsWide)
{
    EXPECT_FLOAT_EQ(m_camera->m_aspect, 640.0f / 480.0f);
    const struct
    {
        tqUint32 width, height;
        tqBool wideAspect;
        float aspect; // of the rectangle (0.5, 0, 1, 0.5)
    } rows[] = {
        {640, 480, false, 320.0f / 240.0f},
        {640, 480, true, 320.0f / 240.0f * 1.3333334f},
        {1920, 1080, true, 960.0f / 540.0f},              // wide: 1.78
        {1700, 1000, true, 850.0f / 500.0f},              // exactly 1.7 is wide
        {1699, 1000, true, 850.0f / 500.0f * 1.3333334f}, // x0 849 (849.5 truncated)
    };
    m_viewport->m_fx0 = 0.5f;
    m_viewport->m_fy1 = 0.5f;
    for (const auto& r : rows)
    {
        // Changing the window's fields does nothing to the camera until updateExtents runs and
        // passes the new aspect on.
        m_window->m_width = r.width;
        m_window->m_height = r.height;
        m_window->m_wideAspect = r.wideAspect;
        m_viewport->updateExtents();
        EXPECT_FLOAT_EQ(m_camera->m_aspect, r.aspect) << r.width << "x" << r.height;
    }
}

// The context remembers the state last applied, and the viewport compares its own with it. The
// camera is applied on each call, since it is not part of that comparison.
TEST_F(ViewportTest, MakingItCurrentAppliesTheStateOnlyWhenItDiffers)
{
    m_viewport->setAsCurrent(m_context);
    EXPECT_EQ(m_context->m_currentViewport, m_viewport);
    EXPECT_EQ(m_context->m_stateBits, 0x3B);
    const tqgCalls first = calls();
    // The order matters: state and camera calls have to fall between beginContext and endContext.
    const tqgCalls expectedFirst = {"viewport.setAsCurrent(context)",
                                    "window.beginContext()",
                                    "context.setLightingEnabled(1)",
                                    "context.setTexture2DEnabled(1)",
                                    "context.setCullFaceEnabled(1,mode=2)",
                                    "camera.apply(context)",
                                    "window.endContext()"};
    EXPECT_EQ(first, expectedFirst);

    m_viewport->setAsCurrent(m_context);
    // The three state calls are gone, as the context already holds the same bits and blend mode.
    const tqgCalls expectedAgain = {"viewport.setAsCurrent(context)", "window.beginContext()",
                                    "camera.apply(context)", "window.endContext()"};
    EXPECT_EQ(calls(), expectedAgain);

    // A different blend mode alone is a difference.
    m_viewport->m_blendMode = 2;
    m_viewport->setAsCurrent(m_context);
    EXPECT_EQ(m_context->m_blendMode, 2);
}

TEST_F(ViewportTest, SettersHandedWhatTheyHoldKeepItAndANewCameraTakesTheRectanglesAspect)
{
    m_viewport->setAttachment(m_camera);
    // One reference from the viewport's camera slot and one from its attachment slot.
    EXPECT_EQ(m_camera->getReferenceCount(), 2);
    // Passing the object already held must leave the count at 2: a gain would leak it, and a loss
    // would let it be destroyed while still in use.
    m_viewport->setAttachment(m_camera);
    EXPECT_EQ(m_camera->getReferenceCount(), 2);
    m_viewport->setCamera(m_camera);
    EXPECT_EQ(m_camera->getReferenceCount(), 2);
    m_viewport->setAttachment(nullptr);
    EXPECT_EQ(m_camera->getReferenceCount(), 1);

    m_viewport->m_fy1 = 0.5f; // 640 x 240
    m_viewport->updateExtents();
    tqgCamera* other = tqgCamera::s_create();
    // A fresh camera starts at 4:3, so the aspect checked after setCamera must have come from the
    // rectangle.
    EXPECT_FLOAT_EQ(other->m_aspect, 1.3333334f);
    m_viewport->setCamera(other);
    // Gives up the creator's reference. The viewport took its own in setCamera, which leaves a
    // count of 1.
    other->removeReference();
    EXPECT_EQ(m_viewport->m_camera, other);
    EXPECT_EQ(other->getReferenceCount(), 1);
    EXPECT_FLOAT_EQ(other->m_aspect, 640.0f / 240.0f);
    // The old camera had only the viewport's reference left, so the fixture's pointer must move to
    // the new one before anything else uses it.
    m_camera = other;
}

// Values inside the zone become 0 and the rest is stretched to reach 1 again, so there is no jump
// at the edge: (0.6 - 0.2) / (1 - 0.2) = 0.5.
TEST_F(ViewportTest, PadDeadZone)
{
    const struct
    {
        float in, out;
    } rows[] = {{0.1f, 0.0f},   {0.2f, 0.0f},   {-0.2f, 0.0f}, {0.6f, 0.5f},
                {-0.6f, -0.5f}, {-1.0f, -1.0f}, {1.0f, 1.0f}};
    for (const auto& r : rows)
    {
        // The second axis gets the opposite sign, so each row tries both signs and shows that the
        // axes are treated separately.
        float x = r.in, y = -r.in;
        tqgViewport::applyPadDeadZone(x, y, 0.2f);
        EXPECT_NEAR(x, r.out, 1e-6f) << r.in;
        EXPECT_NEAR(y, -r.out, 1e-6f) << r.in;
    }
}

// Told apart by what happens to the camera: a rotation turns it about a fixed target, a pan shifts
// the target without turning, and a dolly changes just the distance.
enum Action
{
    NONE,
    ROTATE,
    PAN,
    DOLLY
};

TEST_F(ViewportTest, ButtonMappingsChooseRotatePanOrDollyByButtonAltAndCtrl)
{
    typedef tqgViewport Vp;
    const struct
    {
        tqUint32 mapping, buttons;
        tqBool alt, ctrl;
        Action action;
        // Ten pixels change the distance by a tenth: 1.1 moves away and 0.9 moves closer,
        // depending on the mapping and on which axis moved more.
        float distanceFactor; // for a dolly
        // Defaults for the rows that name no move. The last row swaps them so that the horizontal
        // part is the larger one.
        tqInt32 dx = 4, dy = 10;
    } rows[] = {
        {0, Vp::BUTTON_LEFT, false, false, ROTATE, 0},
        {0, Vp::BUTTON_LEFT, true, false, DOLLY, 1.1f},
        {0, Vp::BUTTON_MIDDLE, false, false, DOLLY, 1.1f},
        {0, Vp::BUTTON_RIGHT, false, false, PAN, 0},
        {1, Vp::BUTTON_LEFT, false, false, ROTATE, 0},
        {1, Vp::BUTTON_MIDDLE, true, false, ROTATE, 0},
        {1, Vp::BUTTON_MIDDLE, false, false, PAN, 0},
        {1, Vp::BUTTON_MIDDLE, true, true, DOLLY, 0.9f},
        {1, Vp::BUTTON_MIDDLE, false, true, NONE, 0},
        {1, Vp::BUTTON_RIGHT, false, false, PAN, 0},
        {2, Vp::BUTTON_LEFT, true, false, ROTATE, 0},
        {2, Vp::BUTTON_RIGHT, false, false, PAN, 0},
        {2, Vp::BUTTON_MIDDLE, true, false, PAN, 0},
        {2, Vp::BUTTON_MIDDLE, false, false, DOLLY, 1.1f},
        {2, Vp::BUTTON_RIGHT, true, false, DOLLY, 0.9f, 10, 4}, // |dy| <= |dx|: -dx
    };
    // The checks for a rotation expect the target to stay put, which is the trackball's behaviour;
    // in fly mode a look moves the target instead.
    m_viewport->m_navigationMode = tqgViewport::NAVIGATION_TRACKBALL;
    int index = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE(index++);
        // Starts each row from the same pose, so that turns and distance factors do not add up
        // from row to row.
        place({4, 10, 2}, {1, 1, 1}, {0, 0, 1});
        const V3 from0 = from(), to0 = to();
        // Alt and Ctrl reach the viewport through the window's key state, not through the mouse
        // calls, and both are written in each row so none carries over.
        m_window->m_keys[tqgViewport::KEY_ALT] = r.alt;
        m_window->m_keys[tqgViewport::KEY_CONTROL] = r.ctrl;
        m_viewport->m_mouseMapping = r.mapping;
        // The rows press buttons but do not release them, so the previous row's button has to be
        // cleared before the next press.
        m_viewport->clearButtonState();
        m_viewport->processMouseButton(r.buttons, true, 300, 200, 0);
        m_viewport->processMouseMove(300 + r.dx, 200 + r.dy, r.dx, r.dy, false);
        // Three measures separate the actions: whether the target moved, whether the viewing
        // direction changed, and the ratio of new to old distance. The small thresholds absorb
        // float error.
        const bool toMoved = length(to() - to0) > 1e-4f;
        const V3 d0 = unit(from0 - to0), d1 = unit(from() - to());
        const bool turned = length(d1 - d0) > 1e-4f;
        const float factor = length(from() - to()) / length(from0 - to0);
        switch (r.action)
        {
        case NONE:
            expectNear(from(), from0, 1e-6f);
            expectNear(to(), to0, 1e-6f);
            break;
        case ROTATE:
            EXPECT_FALSE(toMoved);
            EXPECT_TRUE(turned);
            EXPECT_NEAR(factor, 1.0f, 1e-4f);
            break;
        // A pan shifts both points by the same offset, so the target moves while the direction
        // between them stays.
        case PAN:
            EXPECT_TRUE(toMoved);
            EXPECT_FALSE(turned);
            break;
        case DOLLY:
            EXPECT_FALSE(toMoved);
            EXPECT_FALSE(turned);
            EXPECT_NEAR(factor, r.distanceFactor, 1e-5f);
            break;
        }
    }
}

TEST_F(ViewportTest, TrackballPanMovesAlongRightAndUpByDistanceOrByFixedAmounts)
{
    m_viewport->m_navigationMode = tqgViewport::NAVIGATION_TRACKBALL;
    place({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    // Looking along +y with z up: right is +x.
    m_viewport->processMouseButton(tqgViewport::BUTTON_RIGHT, true, 10, 10, 0);
    // The camera moves against the mouse sideways, so the scene appears to follow the pointer.
    m_viewport->processMouseMove(20, 6, 10, -4, false);
    // (-10 * 10 * 0.0005, 4 * 10 * 0.0005) = (-0.05, 0.02), times the distance 10.
    expectNear(from(), {-0.5f, -10.0f, 0.2f}, 1e-5f);
    expectNear(to(), {-0.5f, 0.0f, 0.2f}, 1e-5f);

    // The right button is still down from the first half, so the moves below pan without a new
    // press.
    m_viewport->m_absolutePan = true;
    place({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    m_viewport->processMouseMove(20, 6, 10, -4, false);
    expectNear(to(), {-0.5f, 0.0f, 0.2f}, 1e-5f); // ten times, unscaled: the same at distance 10
    // Twice the distance tells the two modes apart: scaled by distance, the shift would be (-1.0,
    // 0.4) and not the (-0.5, 0.2) expected here.
    place({0, -20, 0}, {0, 0, 0}, {0, 0, 1});
    m_viewport->processMouseMove(20, 6, 10, -4, false);
    expectNear(to(), {-0.5f, 0.0f, 0.2f}, 1e-5f);
}

// One notch is 120 units, and each unit changes the distance by a thousandth. Mapping 0 moves away
// on a positive delta, while mappings 1 and 2 move closer.
TEST_F(ViewportTest, AWheelNotchDolliesByTwelvePercentAwayOrTowards)
{
    const struct
    {
        tqUint32 mapping;
        tqInt32 delta;
        float factor;
    } rows[] = {{0, 120, 1.12f}, {0, -120, 0.88f}, {1, 120, 0.88f}, {2, 120, 0.88f}};
    for (const auto& r : rows)
    {
        place({4, 10, 2}, {0, 0, 0}, {0, 0, 1});
        const float d0 = length(from() - to());
        m_viewport->m_mouseMapping = r.mapping;
        m_viewport->mouseWheelDolly(r.delta, 0, 0, 0);
        EXPECT_NEAR(length(from() - to()) / d0, r.factor, 1e-5f) << r.mapping << " " << r.delta;
        // The wheel moves the eye along the line to the target and leaves the target in place.
        expectNear(to(), {0, 0, 0}, 1e-6f);
    }
    // With navigation switched off the same notch must have no effect on the camera.
    m_viewport->m_navigationEnabled = false;
    place({4, 10, 2}, {0, 0, 0}, {0, 0, 1});
    m_viewport->mouseWheelDolly(120, 0, 0, 0);
    expectNear(from(), {4, 10, 2}, 1e-6f);
}

TEST_F(ViewportTest, FlyLookYawsAboutTheFlyUpVector)
{
    // Relies on fly being the mode of a new viewport, since the test does not set it.
    ASSERT_EQ(m_viewport->m_navigationMode, tqgViewport::NAVIGATION_FLY);
    place({0, 0, 0}, {0, 0, -10}, {0, 1, 0});
    m_viewport->processMouseButton(tqgViewport::BUTTON_LEFT, true, 100, 100, 0);
    m_viewport->processMouseMove(110, 100, 10, 0, false);
    // yaw = 10 / 640 * 600 = 9.375 units of -0.005 rad: -0.046875 rad about +y.
    const float a = -0.046875f;
    const V3 v{0, 0, -10};
    // Rotation about +y written out. With z = -10 and a negative angle, x becomes about +0.47, so
    // moving the mouse right turns the view right.
    const V3 turned{v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
    expectNear(to(), turned, 1e-4f);
    // A fly look turns the target about the eye, the reverse of a trackball rotation.
    expectNear(from(), {0, 0, 0}, 1e-6f);
    // Looking ignores moves that come from the pad cursor.
    m_viewport->processMouseMove(120, 100, 10, 0, true);
    expectNear(to(), turned, 1e-4f);
}

TEST_F(ViewportTest, AFlyLookWithinTheUpConeLeavesTheCameraUnchanged)
{
    // 14.07 degrees from up (cosine 0.97); a pitch of 9 pixels turns 3.2 degrees.
    const float s = std::tan(std::acos(0.97f));
    // The height 1 and sideways part tan(acos(0.97)) make a direction whose cosine with up is
    // 0.97.
    const V3 to0{s, 1.0f, 0.0f};
    m_viewport->processMouseButton(tqgViewport::BUTTON_LEFT, true, 100, 100, 0);
    place({0, 0, 0}, to0, {0, 1, 0});
    m_viewport->processMouseMove(100, 109, 0, 9, false);
    // The step is dropped as a whole and not shortened to the edge of the cone, which keeps the
    // view from lining up with the up vector.
    expectNear(to(), to0, 1e-6f);
    // The other way it turns, away from up.
    m_viewport->processMouseMove(100, 100, 0, -9, false);
    const V3 d = unit(to() - from());
    // The y part of the unit direction is its cosine with up. The turn is 9 / 480 * 600 * 0.005 =
    // 0.05625 rad, or 3.22 degrees, added to the starting 14.07.
    EXPECT_NEAR(std::acos(d.y) * 180.0f / 3.14159265f, 14.07f + 3.22f, 0.05f);
}

TEST_F(ViewportTest, FlyKeysCombineAndForwardMovesBothPointsByTwoAndAHalfPercent)
{
    place({4, 10, 2}, {0, 0, 0}, {0, 0, 1});
    // A and D pull in opposite directions, so holding both must cancel out and leave both points
    // where they were.
    m_window->setKeyState('A', true);
    m_window->setKeyState('D', true);
    m_viewport->updatePadNavigation(1.0f / 60.0f);
    expectNear(from(), {4, 10, 2}, 1e-5f);
    expectNear(to(), {0, 0, 0}, 1e-5f);

    m_window->setKeyState('A', false);
    m_window->setKeyState('D', false);
    m_window->setKeyState('W', true);
    m_viewport->updatePadNavigation(1.0f / 60.0f);
    // The step is a share of the vector from eye to target: 0.025 * (-4, -10, -2) = (-0.1, -0.25,
    // -0.05). Both points take it, so the distance stays the same.
    const V3 step = 0.025f * (V3{0, 0, 0} - V3{4, 10, 2});
    expectNear(from(), V3{4, 10, 2} + step, 1e-5f);
    expectNear(to(), step, 1e-5f);
}

TEST_F(ViewportTest, PadSticksMoveOnceThePadHasReportedInput)
{
    place({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    // The dead zone turns 0.6 into 0.5, and the resulting 0.025 is multiplied by the distance 10,
    // which gives the 0.25 expected below.
    m_window->m_pads[0].m_sticks[1][0] = 0.6f; // movement stick: x pans by 10 * 0.5 * 0.005
    m_viewport->updatePadNavigation(1.0f / 60.0f);
    // The stick is already deflected, but until m_changed is set its value is ignored.
    expectNear(to(), {0, 0, 0}, 1e-6f);
    m_window->m_pads[0].m_changed = true;
    m_viewport->updatePadNavigation(1.0f / 60.0f);
    expectNear(to(), {0.25f, 0, 0}, 1e-5f);
    // With button 0x800 held, stick 0 moves and stick 1 looks.
    m_window->m_pads[0].m_buttons = tqgViewport::PAD_BUTTON_SWAP_STICKS;
    // Stick 1 is centred first, because with the button held it would turn the view and disturb
    // the target.
    m_window->m_pads[0].m_sticks[1][0] = 0.0f;
    m_window->m_pads[0].m_sticks[0][0] = 0.6f;
    m_viewport->updatePadNavigation(1.0f / 60.0f);
    // The second pan adds another 0.25 to the position left by the first.
    expectNear(to(), {0.5f, 0, 0}, 1e-5f);
}

// A triangle in the plane z = 0 around the origin, facing +z, moved to z.
tqgDisplayObject* makeTriangle(tqgDisplayContext* context, float z)
{
    tqgDisplayObject* object = tqgDisplayObject::s_create();
    tqgFaceSet* faceSet = tqgMakeFaceSet(context, {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(tqgPrimitive::TYPE_TRIANGLE_LIST, 0, 3));
    tqgMaterialFaceSet* entry = tqgMaterialFaceSet::s_create();
    entry->addFaceSet(faceSet);
    tqgGeometry* geometry = tqgGeometry::s_create();
    geometry->addMaterialFaceSet(entry);
    object->addGeometry(geometry);
    // Each container holds its own reference to what was added, so the local ones are given up
    // here. The object itself is returned with one reference that the caller has to release.
    geometry->removeReference();
    entry->removeReference();
    faceSet->removeReference();
    // The translation sits in elements 12 to 14, so z at index 14 lifts the triangle along its
    // facing direction.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, z, 1};
    object->setTransform(m, false);
    return object;
}

TEST_F(ViewportTest, APickReturnsTheNearestObjectItsWorldPointAndTheTotalCount)
{
    // The right half of the window; the pick is relative to it.
    m_viewport->m_fx0 = 0.5f;
    m_viewport->updateExtents();
    place({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    // The pick needs a projection that matches the half-width rectangle, so this follows
    // updateExtents and the new pose.
    m_camera->computeProjection();
    tqgDisplayObject* objects[3] = {makeTriangle(m_context, 0.0f), makeTriangle(m_context, 2.0f),
                                    makeTriangle(m_context, 12.0f)}; // behind the camera
    tqgDisplayWorld* world = tqgDisplayWorld::s_create();
    for (tqgDisplayObject* object : objects)
    {
        world->addDisplayObject(object);
        // The world keeps the objects alive, so the array's pointers stay usable until the world
        // is released at the end.
        object->removeReference();
    }

    tqgViewportPick pick;
    // The viewport is 320 x 480 pixels, so (160, 240) is its centre and the ray runs down the z
    // axis through the triangles.
    ASSERT_TRUE(m_viewport->pickDisplayObject(160, 240, world, pick));
    EXPECT_EQ(pick.m_objectIndex, world->findDisplayObject(objects[1]));
    // Counts the objects at z = 0 and z = 2. The one at z = 12 lies behind the eye at z = 10 and
    // is left out.
    EXPECT_EQ(pick.m_totalHits, 2);
    EXPECT_EQ(pick.m_world, world);
    // The ray starts on the near plane (z = 9): the object at z = 2 is 7 along it.
    EXPECT_NEAR(pick.m_hit.m_geometryHit.m_faceSetHit.m_t, 7.0f, 1e-3f);
    // The triangle's own plane is z = 0, so z = 2 shows that the point was carried through the
    // object's transform.
    expectNear({pick.m_point[0], pick.m_point[1], pick.m_point[2]}, {0, 0, 2}, 1e-3f);

    // The window's centre is the corner of this viewport's pixels: nothing there.
    ASSERT_FALSE(m_viewport->pickDisplayObject(0, 0, world, pick));
    // The same pick object is reused, so a miss has to reset the count of 2 left by the hit.
    EXPECT_EQ(pick.m_totalHits, 0);
    world->removeReference();
}
} // namespace
