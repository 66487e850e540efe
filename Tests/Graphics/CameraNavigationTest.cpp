/*
 * Checks how the navigation calls of tqgCamera move its from and to points, its up vector and its
 * projection. The fixture makes a new camera for each test and snapshots its pose; a test then
 * moves the camera and compares the live fields with the snapshot. Expected rotations come from
 * the local rotate helper, not from the camera's own maths. Tests that chain moves call save() in
 * between wherever the next check must start from the current pose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Support/tqgGraphicsTestUtil.h"

namespace
{
typedef tqgCamera C;

// The fixture's m_from, m_to and m_up are copies, while the fields reached through m_camera are
// live; the checks depend on keeping the two apart.
class CameraNavigationTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        // The base is set up before the camera is created and torn down after it is released, so
        // the camera lives wholly inside the base's lifetime.
        tqgRecordingTest::SetUp();
        m_camera = tqgCamera::s_create();
        save();
    }
    void TearDown() override
    {
        m_camera->removeReference();
        tqgRecordingTest::TearDown();
    }
    // Overwrites the previous snapshot, so later comparisons measure only the moves made after
    // this call.
    void save()
    {
        for (int i = 0; i < 3; ++i)
        {
            m_from[i] = m_camera->m_from[i];
            m_to[i] = m_camera->m_to[i];
            m_up[i] = m_camera->m_up[i];
        }
    }
    // Measures the live points, so the result changes with each move even without a save().
    float fromToDistance() const
    {
        float s = 0.0f;
        for (int i = 0; i < 3; ++i)
        {
            s += (m_camera->m_from[i] - m_camera->m_to[i]) * (m_camera->m_from[i] - m_camera->m_to[i]);
        }
        return std::sqrt(s);
    }

    tqgCamera* m_camera = nullptr;
    float m_from[3], m_to[3], m_up[3];
};

float dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Rodrigues' formula: v turned by angle about the unit axis k.
void rotate(const float v[3], const float k[3], float angle, float out[3])
{
    const float c = std::cos(angle), s = std::sin(angle);
    // This is k x v. With k = (0, 0, 1) and v = (1, 0, 0) it is (0, 1, 0), so a quarter turn takes
    // x to y: positive angles are right-handed.
    const float kxv[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
    const float kv = dot(k, v);
    for (int i = 0; i < 3; ++i)
    {
        out[i] = v[i] * c + kxv[i] * s + k[i] * kv * (1.0f - c);
    }
}

TEST_F(CameraNavigationTest, PanMovesBothPointsSidewaysOrOnlyTheFromPoint)
{
    float d[3];
    m_camera->computeDirection(d);
    // With these flags both points move, by an absolute distance of 1.
    m_camera->pan(1.0f, 0.0f, true, false);
    float offset[3], toOffset[3];
    for (int i = 0; i < 3; ++i)
    {
        offset[i] = m_camera->m_from[i] - m_from[i];
        toOffset[i] = m_camera->m_to[i] - m_to[i];
        EXPECT_NEAR(offset[i], toOffset[i], 1e-6f);
    }
    EXPECT_NEAR(dot(offset, d), 0.0f, 1e-6f);
    EXPECT_NEAR(std::sqrt(dot(offset, offset)), 1.0f, 1e-5f);
    // Right-handed: the offset is d x up; d is along (-4, -10, -2) and up leans to z, so the offset is
    // along (dy, -dx, 0) = (-10, 4, 0).
    EXPECT_NEAR(offset[0], -10.0f / std::sqrt(116.0f), 1e-5f);
    EXPECT_NEAR(offset[1], 4.0f / std::sqrt(116.0f), 1e-5f);
    EXPECT_NEAR(offset[2], 0.0f, 1e-6f);

    save();
    // Here only the from point moves, and the amount is scaled by the distance between the points.
    m_camera->pan(0.0f, 2.0f, false, true);
    // The from-to distance, sqrt(120) or about 10.95. The first pan moved both points equally, so
    // it still holds, and the from point must rise by about 21.9 along up.
    const float s = std::sqrt(4.0f * 4.0f + 10.0f * 10.0f + 2.0f * 2.0f) - 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(m_camera->m_from[i] - m_from[i], m_up[i] * 2.0f * s, 1e-4f);
        EXPECT_EQ(m_camera->m_to[i], m_to[i]);
    }
    float turned[3];
    m_camera->computeDirection(turned);
    // Moving one point alone must swing the view. With up perpendicular to the view, the cosine is
    // 1 / sqrt(5), about 0.45.
    EXPECT_LT(dot(turned, d), 0.99f);
}

TEST_F(CameraNavigationTest, DollyMovesAlongTheViewByAUnitOrInProportion)
{
    const float start = fromToDistance();
    // A negative amount moves the from point closer; the to point must stay exactly where it was.
    m_camera->dolly(-1.0f, false, false);
    EXPECT_NEAR(fromToDistance(), start - 1.0f, 1e-5f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_camera->m_to[i], m_to[i]);
    }
    // In proportion, 0.5 adds half the current distance: from about 9.95 to about 14.93.
    m_camera->dolly(0.5f, false, true);
    EXPECT_NEAR(fromToDistance(), (start - 1.0f) * 1.5f, 1e-4f);
    save();
    // Carrying the to point along keeps the distance, so the length of the move is measured on the
    // to point instead.
    m_camera->dolly(2.0f, true, false);
    EXPECT_NEAR(fromToDistance(), (start - 1.0f) * 1.5f, 1e-4f);
    float moved[3] = {m_camera->m_to[0] - m_to[0], m_camera->m_to[1] - m_to[1], m_camera->m_to[2] - m_to[2]};
    EXPECT_NEAR(std::sqrt(dot(moved, moved)), 2.0f, 1e-5f);
}

TEST_F(CameraNavigationTest, OrbitTurnsTheFromPointAboutTheToPointAndTurnTheOther)
{
    const float axis[3] = {0.0f, 0.0f, 1.0f};
    const float angle = 0.7f;
    m_camera->orbit(angle, axis, true);
    // The vector runs from the to point, the pivot of the orbit, to the from point.
    const float v[3] = {m_from[0] - m_to[0], m_from[1] - m_to[1], m_from[2] - m_to[2]};
    float want[3];
    rotate(v, axis, angle, want);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(m_camera->m_from[i], m_to[i] + want[i], 1e-4f);
        EXPECT_EQ(m_camera->m_to[i], m_to[i]);
    }
    // The view follows.
    float d[3];
    m_camera->computeDirection(d);
    // This view matrix entry is the negated x of the direction, so a match shows that orbit
    // refreshed the matrix too.
    EXPECT_NEAR(m_camera->m_view[2], -d[0], 1e-5f);

    // The turn starts from the orbited pose, not from the pose the camera was created with.
    save();
    const float tilt[3] = {1.0f, 0.0f, 0.0f};
    m_camera->turn(-0.3f, tilt, false);
    // For turn the pivot is the from point, so the vector runs the other way than for orbit.
    const float w[3] = {m_to[0] - m_from[0], m_to[1] - m_from[1], m_to[2] - m_from[2]};
    float wantTo[3], wantUp[3];
    rotate(w, tilt, -0.3f, wantTo);
    rotate(m_up, tilt, -0.3f, wantUp);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_camera->m_from[i], m_from[i]);
        EXPECT_NEAR(m_camera->m_to[i], m_from[i] + wantTo[i], 1e-4f);
    }
    // The turned up is made perpendicular again by the view, so compare directions only.
    EXPECT_GT(dot(m_camera->m_up, wantUp), 0.999f);
}

TEST_F(CameraNavigationTest, TrackballFromTheCentreToTheRightEdgeTurnsAboutTheUpAxis)
{
    m_camera->beginTrackball(640, 480, 320, 240);
    EXPECT_NEAR(m_camera->m_trackballPoint[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m_camera->m_trackballPoint[2], 1.0f, 1e-6f);
    // x = 640 is the right edge itself, half a width from the centre, so the point lands on the
    // rim at (1, 0, 0).
    m_camera->trackballRotate(640, 480, 640, 240);
    EXPECT_NEAR(m_camera->m_trackballPoint[0], 1.0f, 1e-6f);
    EXPECT_NEAR(m_camera->m_trackballPoint[2], 0.0f, 1e-6f);
    // Orbit by -sqrt(2) pi/2 about the world up of the camera.
    const float angle = -std::sqrt(2.0f) * 1.5707964f;
    // The angle is about -2.22 radians, or -127 degrees. Since the axis is the up vector itself,
    // up must come out unchanged.
    const float v[3] = {m_from[0] - m_to[0], m_from[1] - m_to[1], m_from[2] - m_to[2]};
    float want[3];
    rotate(v, m_up, angle, want);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(m_camera->m_from[i], m_to[i] + want[i], 1e-3f);
        EXPECT_NEAR(m_camera->m_up[i], m_up[i], 1e-4f);
    }
}

// Equal points have a zero cross product and so give no rotation axis. Normalising it would yield
// NaN, which EXPECT_NEAR rejects.
TEST_F(CameraNavigationTest, TrackballThatStaysOnOnePointDoesNothing)
{
    m_camera->beginTrackball(640, 480, 100, 50);
    m_camera->trackballRotate(640, 480, 100, 50);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(m_camera->m_from[i], m_from[i], 1e-5f);
        EXPECT_NEAR(m_camera->m_up[i], m_up[i], 1e-5f);
    }
}

TEST_F(CameraNavigationTest, PositionsOutsideTheViewportMapToTheRim)
{
    // The three positions lie outside to the left, beyond both axes, and just above the top edge.
    for (auto [x, y] : {std::pair{-500, 240}, std::pair{2000, 2000}, std::pair{320, -10}})
    {
        m_camera->beginTrackball(640, 480, x, y);
        EXPECT_NEAR(m_camera->m_trackballPoint[2], 0.0f, 1e-6f);
        EXPECT_NEAR(dot(m_camera->m_trackballPoint, m_camera->m_trackballPoint), 1.0f, 1e-5f);
    }
    // The centre maps to the opposite side of the ball for a left-handed camera: z is -1 instead
    // of 1.
    m_camera->m_handedness = C::LEFT_HANDED;
    m_camera->beginTrackball(640, 480, 320, 240);
    EXPECT_NEAR(m_camera->m_trackballPoint[2], -1.0f, 1e-6f);
}

TEST_F(CameraNavigationTest, ModeFourRecomputesTheOrthographicBoxAfterEveryMove)
{
    m_camera->m_projectionMode = C::PROJECTION_ORTHOGRAPHIC_FROM_PERSPECTIVE;
    // Assigning the mode field computes nothing by itself, so the first box has to be asked for.
    m_camera->computeProjection();
    const float before = m_camera->m_orthoTop;
    // top = |from - to| tan(fov / 2).
    EXPECT_NEAR(before, fromToDistance() * std::tan(22.5f * 3.14159265f / 180.0f), 1e-4f);
    m_camera->dolly(1.0f, false, true); // twice as far
    EXPECT_EQ(m_camera->m_projectionMode, C::PROJECTION_ORTHOGRAPHIC_FROM_PERSPECTIVE);
    EXPECT_NEAR(m_camera->m_orthoTop, 2.0f * before, 1e-4f);
    // For a box symmetric about the axis this entry is 1 / top. The top goes from about 4.54 to
    // 9.07, giving about 0.11, so the matrix must follow the box.
    EXPECT_NEAR(m_camera->m_projection[5], 1.0f / (2.0f * before), 1e-6f);
    // A perspective camera keeps its projection.
    m_camera->computePerspective(45.0f, 1.0f, 1.0f, 100.0f);
    const float p0 = m_camera->m_projection[0];
    m_camera->dolly(1.0f, false, true);
    // Still in mode four, the camera would have fitted its box to the doubled distance and changed
    // this entry.
    EXPECT_EQ(m_camera->m_projection[0], p0);
}
} // namespace
