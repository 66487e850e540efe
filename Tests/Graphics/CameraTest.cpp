/*
 * Drives a camera and checks the numbers that come out of it: projection and view matrices, window
 * points in both directions, frustum planes, billboard axes, and the shadow cameras built from a
 * light and a box. Matrices are flat arrays of 16 floats stored column by column, so element (row
 * r, column c) sits at 4 * c + r. Many tests write camera fields directly and then call
 * computeProjection and computeModelView, because a plain field write recomputes nothing. Expected
 * values are worked out by hand from the inputs. Objects are reference counted, and each test
 * gives back what it creates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Support/tqgGraphicsTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingCamera.h"

namespace
{
typedef tqgCamera C;

// The camera is created after the base set-up and released before the base tear-down, so its whole
// life lies inside the span in which the base fixture checks for leftovers. A test may change any
// field of it, since the next test gets a new one.
class CameraTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_camera = tqgCamera::s_create();
    }
    void TearDown() override
    {
        m_camera->removeReference();
        tqgRecordingTest::TearDown();
    }
    // Holds the fixture's single reference, given back in TearDown.
    tqgCamera* m_camera = nullptr;
};

float dot(const float a[3], const float b[3])
{
    // Reads three components only, so it also works on a frustum plane, whose later element is
    // then left out of the sum.
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

float distance(const float a[3], const float b[3])
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot(d, d));
}

TEST_F(CameraTest, CreatorsCameraLooksFromTheDefaultPointWithAPerpendicularUnitUp)
{
    EXPECT_EQ(m_camera->m_projectionMode, C::PROJECTION_PERSPECTIVE);
    EXPECT_EQ(m_camera->m_handedness, C::RIGHT_HANDED);
    EXPECT_FLOAT_EQ(m_camera->m_from[1], 10.0f);
    EXPECT_FLOAT_EQ(m_camera->m_fov, 45.0f);
    EXPECT_FLOAT_EQ(m_camera->m_near, 1.0f);
    EXPECT_FLOAT_EQ(m_camera->m_far, 5000.0f);
    EXPECT_FLOAT_EQ(m_camera->m_aspect, 1.3333334f);
    float d[3];
    m_camera->computeDirection(d);
    EXPECT_NEAR(dot(d, m_camera->m_up), 0.0f, 1e-6f);
    EXPECT_NEAR(dot(m_camera->m_up, m_camera->m_up), 1.0f, 1e-6f);
    // With up perpendicular to the direction, up z above 0.9 keeps the direction's z within sqrt(1
    // - 0.81) = 0.436, so the default view is tilted but far from vertical.
    EXPECT_GT(m_camera->m_up[2], 0.9f);
    // Perspective entries worked out by hand: h = 2 tan(22.5 deg) = 0.828427, w = 4/3 h.
    EXPECT_NEAR(m_camera->m_projection[5], 2.0f / 0.8284271f, 1e-5f);
    EXPECT_NEAR(m_camera->m_projection[0], 2.0f / (0.8284271f * 4.0f / 3.0f), 1e-5f);
    // With near 1 and far 5000 this is -(far + near) / (far - near). Element 14 below is -2 * far
    // * near / (far - near), and the -1 in element 11 makes clip w the distance in front of the
    // camera.
    EXPECT_NEAR(m_camera->m_projection[10], -5001.0f / 4999.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m_camera->m_projection[11], -1.0f);
    EXPECT_NEAR(m_camera->m_projection[14], -10000.0f / 4999.0f, 1e-5f);
    // The cast holds because the installed creator makes recording cameras. The name is what the
    // call log puts before each recorded call.
    static_cast<tqgRecordingCamera*>(m_camera)->m_name.set("eye");
    m_camera->apply(m_context);
    EXPECT_EQ(calls(), (tqgCalls{"eye.apply(context)"}));
}

TEST_F(CameraTest, DefaultCameraProjectsItsToPointToTheWindowCentre)
{
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    // The sizes have different shapes on purpose: 801 x 333 does not match the camera's 4:3
    // aspect, yet clip (0, 0) still lands on half the window, here (400.5, 166.5).
    for (auto [w, h] : {std::pair{640, 480}, std::pair{801, 333}, std::pair{1, 1}})
    {
        float out[3];
        m_camera->project(origin, w, h, out);
        EXPECT_NEAR(out[0], w * 0.5f, 1e-3f);
        EXPECT_NEAR(out[1], h * 0.5f, 1e-3f);
        EXPECT_GT(out[2], 0.0f);
        EXPECT_LT(out[2], 1.0f);
    }
}

// Depth is far from linear in distance. With near 1 and far 5000 the distance is 10000 / (5001 -
// 4999 * (2 * depth - 1)), so depth 0 is 1 unit away, 0.5 is about 2, 0.9 about 10 and 0.99 about
// 98.
TEST_F(CameraTest, UnprojectThenProjectComesBackToTheSameWindowPoint)
{
    for (tqUint16 handedness : {C::RIGHT_HANDED, C::LEFT_HANDED})
    {
        m_camera->m_handedness = handedness;
        // Handedness was written straight into the field, so both matrices have to be computed
        // again before either conversion is used.
        m_camera->computeProjection();
        m_camera->computeModelView(false);
        for (auto [x, y, depth] : {std::tuple{0, 0, 0.0f}, std::tuple{320, 240, 0.5f},
                                   std::tuple{17, 400, 0.9f}, std::tuple{639, 1, 0.99f}})
        {
            float world[3], worldDouble[3], back[3];
            m_camera->unProject(x, y, depth, 640, 480, world);
            m_camera->unProjectDouble(x, y, depth, 640, 480, worldDouble);
            // The float result may drift further from the double one as the point moves out, so
            // the allowance grows with the size of x: 0.001 at x = 0, but 0.1 at x = 99.
            EXPECT_LT(distance(world, worldDouble), 1e-3f * (1.0f + std::fabs(worldDouble[0])));
            // The double result goes back through project, which keeps the float error of
            // unProject out of the round trip.
            m_camera->project(worldDouble, 640, 480, back);
            EXPECT_NEAR(back[0], float(x), 1e-2f) << handedness;
            EXPECT_NEAR(back[1], float(y), 1e-2f);
            EXPECT_NEAR(back[2], depth, 1e-4f);
        }
    }
    // Moving the camera marks the cached inverse stale.
    const float from[3] = {0.0f, 0.0f, 20.0f};
    m_camera->m_handedness = C::RIGHT_HANDED;
    m_camera->computeProjection();
    // The loop above has already used the inverse for the old position. If the cached one were
    // kept here, the window centre would still unproject to a point in front of the old place.
    m_camera->setFrom(from);
    m_camera->computeModelView(false);
    float centre[3];
    // Depth 0 is the near plane, so the centre pixel gives z = 20 - 1 = 19 for a camera at z = 20
    // looking at the origin.
    m_camera->unProject(320, 240, 0.0f, 640, 480, centre);
    EXPECT_NEAR(centre[2], 19.0f, 1e-3f); // the near plane, one unit in front
}

TEST_F(CameraTest, OverlayOrthoMapsWindowPixelsToClipSpace)
{
    // Passing true selects the overlay view, which must leave coordinates as they are. A camera
    // view here would move the pixels before the projection sees them.
    m_camera->computeModelView(true);
    // The call also switches the projection mode, so the test does not set it.
    m_camera->computeOrtho(0.0f, 641.0f, 0.0f, 481.0f, 0.0f, 2.0f);
    EXPECT_EQ(m_camera->m_projectionMode, C::PROJECTION_ORTHOGRAPHIC);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, std::pair{320.0f, 100.0f}, std::pair{641.0f, 481.0f}})
    {
        float out[3];
        // z = -1 lies halfway between near 0 and far 2: clip z = -1 * -1 - 1 = 0, which the window
        // mapping turns into depth 0.5.
        const float p[3] = {x, y, -1.0f};
        m_camera->project(p, 641, 481, out);
        // clip x = 2x / 641 - 1, so the window point is the pixel itself.
        EXPECT_NEAR(out[0], x, 1e-3f);
        EXPECT_NEAR(out[1], y, 1e-3f);
        EXPECT_NEAR(out[2], 0.5f, 1e-6f);
    }
    // From left 0, right 641, near 0 and far 2: the x scale is 2 / 641, the x offset is -(641 + 0)
    // / 641 = -1, the z scale is -2 / 2 = -1 and the z offset is -(2 + 0) / 2 = -1.
    EXPECT_NEAR(m_camera->m_projection[0], 2.0f / 641.0f, 1e-9f);
    EXPECT_FLOAT_EQ(m_camera->m_projection[12], -1.0f);
    EXPECT_FLOAT_EQ(m_camera->m_projection[10], -1.0f);
    EXPECT_FLOAT_EQ(m_camera->m_projection[14], -1.0f);
}

TEST_F(CameraTest, InverseProjectionUndoesTheProjectionInEveryModeAndHandedness)
{
    for (tqUint16 handedness : {C::RIGHT_HANDED, C::LEFT_HANDED})
    {
        for (tqUint16 mode : {C::PROJECTION_PERSPECTIVE, C::PROJECTION_ORTHOGRAPHIC_FROM_PERSPECTIVE})
        {
            m_camera->m_handedness = handedness;
            m_camera->m_projectionMode = mode;
            // Near and far are set before computeProjection, since both the projection and its
            // inverse must describe the same range.
            m_camera->m_near = 0.5f;
            m_camera->m_far = 50.0f;
            m_camera->computeProjection();
            float inverse[16];
            m_camera->computeInverseProjection(inverse);
            for (int c = 0; c < 4; ++c)
            {
                for (int r = 0; r < 4; ++r)
                {
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k)
                    {
                        // Multiplies row r of the inverse by column c of the projection. The
                        // product must be the identity, so the sum is 1 on the diagonal and 0
                        // elsewhere.
                        sum += inverse[4 * k + r] * m_camera->m_projection[4 * c + k];
                    }
                    EXPECT_NEAR(sum, r == c ? 1.0f : 0.0f, 1e-5f)
                        << handedness << " " << mode << " " << r << c;
                }
            }
        }
    }
}

TEST_F(CameraTest, LeftHandedViewNegatesTheThirdRow)
{
    float right[16];
    for (int i = 0; i < 16; ++i)
    {
        // The right-handed view is copied out because computeModelView writes the left-handed one
        // over the same array.
        right[i] = m_camera->m_view[i];
    }
    m_camera->m_handedness = C::LEFT_HANDED;
    m_camera->computeModelView(false);
    for (int column = 0; column < 4; ++column)
    {
        const float* left = m_camera->m_view;
        // The loop runs over all four columns, so the translation in column 3 has to change sign
        // together with the axis it belongs to.
        EXPECT_NEAR(left[4 * column + 2], -right[4 * column + 2], 1e-6f) << column;
        // s = f x up turns with f, u = s x f does not.
        EXPECT_NEAR(left[4 * column + 0], -right[4 * column + 0], 1e-6f) << column;
        EXPECT_NEAR(left[4 * column + 1], right[4 * column + 1], 1e-6f) << column;
        EXPECT_FLOAT_EQ(left[4 * column + 3], right[4 * column + 3]);
    }
}

// A point at `along` units in front of the camera, moved sideways in view axes by (sx, sy).
void pointInView(tqgCamera& camera, float along, float sx, float sy, float out[3])
{
    float d[3], right[3];
    camera.computeDirection(d);
    camera.getRightVector(right);
    for (int i = 0; i < 3; ++i)
    {
        // Up is used as it is stored, so the offsets are true distances only while it has unit
        // length and stands perpendicular to the direction. The frustum is symmetric about its
        // axis, so it makes no difference to a row's answer whether right points left or right on
        // screen.
        out[i] = camera.m_from[i] + d[i] * along + right[i] * sx + camera.m_up[i] * sy;
    }
}

TEST_F(CameraTest, FrustumPlanesSeparatePointsJustInsideFromJustOutsideForBothHandednesses)
{
    for (tqUint16 handedness : {C::RIGHT_HANDED, C::LEFT_HANDED})
    {
        SCOPED_TRACE(handedness);
        m_camera->m_handedness = handedness;
        // A far plane at 100 instead of 5000 lets a margin of 0.1 be told apart easily in float.
        m_camera->m_far = 100.0f;
        m_camera->computeProjection();
        m_camera->computeModelView(false);
        // Half the 45 degree field of view gives halfH = 0.41421 and halfW = 0.55228 per unit of
        // distance. At 10 units the edges are 4.1421 up and 5.5228 sideways, so the top rows test
        // 4.132 and 4.152.
        const float halfH = std::tan(22.5f * 3.14159265f / 180.0f);
        const float halfW = halfH * m_camera->m_aspect;
        const float at = 10.0f;
        const float e = 0.01f;
        struct Row
        {
            const char* name;
            float along, sx, sy;
            bool inside;
        };
        // The rows come in pairs that straddle one plane each, with the point centred on the other
        // axes, so a failing name points at a single plane. The last row makes sure a point behind
        // the camera is rejected.
        const Row rows[] = {
            {"near inside", 1.0f + e, 0, 0, true},
            {"near outside", 1.0f - e, 0, 0, false},
            {"far inside", 100.0f - 0.1f, 0, 0, true},
            {"far outside", 100.0f + 0.1f, 0, 0, false},
            {"top inside", at, 0, halfH * at - e, true},
            {"top outside", at, 0, halfH * at + e, false},
            {"bottom inside", at, 0, -halfH * at + e, true},
            {"bottom outside", at, 0, -halfH * at - e, false},
            {"right inside", at, halfW * at - e, 0, true},
            {"right outside", at, halfW * at + e, 0, false},
            {"left inside", at, -halfW * at + e, 0, true},
            {"left outside", at, -halfW * at - e, 0, false},
            {"behind", -5.0f, 0, 0, false},
        };
        for (const Row& row : rows)
        {
            float p[3];
            pointInView(*m_camera, row.along, row.sx, row.sy, p);
            // Radius 0 turns the sphere test into a point test.
            EXPECT_EQ(m_camera->sphereInFrustum(p, 0.0f), row.inside) << row.name;
        }
        // A sphere of radius 0.5 reaching back over the far plane is inside until 0.5 beyond it.
        float p[3];
        // The nearest part of this sphere is at 100.4 - 0.5 = 99.9, inside far 100. The next one
        // starts at 100.6 - 0.5 = 100.1, outside.
        pointInView(*m_camera, 100.4f, 0, 0, p);
        EXPECT_TRUE(m_camera->sphereInFrustum(p, 0.5f));
        pointInView(*m_camera, 100.6f, 0, 0, p);
        EXPECT_FALSE(m_camera->sphereInFrustum(p, 0.5f));
        // Each plane's normal is a unit vector.
        for (const float* plane : m_camera->m_frustumPlanes)
        {
            // The sphere test compares a distance with a radius in world units, so the normal must
            // have length 1. A normal of length 2 would double each distance and reject spheres
            // that still reach in.
            EXPECT_NEAR(dot(plane, plane), 1.0f, 1e-4f);
        }
    }
}

TEST_F(CameraTest, SphereAtTheDefaultFarPlaneAndBeyond)
{
    // At the default far plane of 5000, a sphere of radius 0.5 whose centre is 0.4 beyond the plane
    // still reaches into the view; one 0.6 beyond does not.
    float p[3];
    // The 0.1 margin is demanding at this range. Subtracting float projection entries to get the
    // far plane leaves -1 + 5001 / 4999 = 0.0004, and rounding in an entry near 1 can then shift a
    // plane at 5000 by more than half a unit.
    pointInView(*m_camera, 5000.4f, 0, 0, p);
    EXPECT_TRUE(m_camera->sphereInFrustum(p, 0.5f));
    pointInView(*m_camera, 5000.6f, 0, 0, p);
    EXPECT_FALSE(m_camera->sphereInFrustum(p, 0.5f));
}

TEST_F(CameraTest, BillboardMatrixTakesItsAxesFromTheViewAndReturnsTheDistance)
{
    const float from[3] = {0.0f, -10.0f, 0.0f};
    const float up[3] = {0.0f, 0.0f, 1.0f};
    m_camera->setFrom(from);
    m_camera->setUp(up);
    const float point[3] = {3.0f, 0.0f, 4.0f};
    float m[16];
    // d = (0, 1, 0) is perpendicular to up: c1 = right x d, c0 = d x c1.
    EXPECT_FLOAT_EQ(m_camera->computeBillboardMatrix(point, m), std::sqrt(9.0f + 100.0f + 16.0f));
    // Four columns: the two axes (1, 0, 0) and (0, 0, 1), then the offset from camera to point (3,
    // 10, 4) at its full length, then the point itself with a 1 below it.
    const float want[16] = {1, 0, 0, 0, 0, 0, 1, 0, 3, 10, 4, 0, 3, 0, 4, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(m[i], want[i], 1e-6f) << i;
    }
    // An up vector that is not perpendicular: c0 = d x up, c1 = c0 x d, neither normalised.
    const float tilted[3] = {0.0f, 1.0f, 1.0f};
    // The part of up that runs along d drops out of the cross product: (0, 1, 0) x (0, 1, 1) = (1,
    // 0, 0). Scaling up to unit length first would give 0.7071 in place of 1.
    m_camera->setUp(tilted);
    m_camera->computeBillboardMatrix(point, m);
    const float wantTilted[8] = {1, 0, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_NEAR(m[i], wantTilted[i], 1e-6f) << i;
    }
}

TEST_F(CameraTest, DominantUpAxisFollowsTheLargestComponentWithItsTieRules)
{
    struct Row
    {
        float up[3];
        float axis[3];
    };
    // The result is a unit axis carrying the sign of the winning component. On a tie y comes
    // before z and z before x. Negative zero counts as not negative, so the sign must come from a
    // comparison and not from the sign bit.
    const Row rows[] = {
        {{0.1f, 0.2f, 0.9f}, {0, 0, 1}},   {{0.1f, -0.9f, 0.2f}, {0, -1, 0}},
        {{-0.9f, 0.1f, 0.2f}, {-1, 0, 0}}, {{0.5f, 0.5f, 0.1f}, {0, 1, 0}}, // |x| = |y| > |z|: y
        {{0.5f, 0.1f, 0.5f}, {0, 0, 1}},                                    // |x| = |z| > |y|: z
        {{0.1f, 0.5f, -0.5f}, {0, 1, 0}},                                   // |y| = |z| > |x|: y
        {{0.0f, 0.0f, 0.0f}, {0, 1, 0}},                                    // all equal: y, sign + for zero
        {{0.0f, -0.0f, 0.0f}, {0, 1, 0}},
    };
    for (const Row& row : rows)
    {
        m_camera->setUp(row.up);
        float out[3];
        m_camera->getDominantUpAxis(out);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(out[i], row.axis[i]) << row.up[0] << "," << row.up[1] << "," << row.up[2];
        }
    }
}

// Builds shadow cameras from a light and a scene box. The scene is treated as a sphere of radius r
// around the box centre, so the expected values follow from r, the light's distance and the two
// margins passed last.
class ShadowCameraTest : public CameraTest
{
protected:
    // The caller owns the returned reference and must release it.
    tqgLight* makeLight(tqUint16 type)
    {
        tqgLight* light = tqgLight::s_create();
        light->m_type = type;
        return light;
    }
    // A box centred exactly on (1, 2, 3) with half extents 5: r = 1.1 x 5 sqrt(3).
    static constexpr float r = 9.5262794f;
    // Writes the minimum corner first and then the maximum: (-4, -3, -2) and (6, 7, 8).
    void box(float out[6])
    {
        const float h = 5.0f;
        const float c[3] = {1.0f, 2.0f, 3.0f};
        for (int i = 0; i < 3; ++i)
        {
            out[i] = c[i] - h;
            out[3 + i] = c[i] + h;
        }
    }
};

TEST_F(ShadowCameraTest, DirectionalLightGivesAnOrthographicBoxAroundTheScene)
{
    tqgLight* light = makeLight(tqgLight::TYPE_DIRECTIONAL);
    // The length of 2 must not matter: the camera position below depends on the direction alone.
    light->m_direction[2] = -2.0f;
    float b[6];
    box(b);
    for (bool tight : {false, true})
    {
        tqgCamera* camera = tqgCamera::createShadowCamera(*light, b, tight, 1.0f, 2.0f);
        EXPECT_EQ(camera->getReferenceCount(), 1);
        EXPECT_EQ(camera->m_projectionMode, C::PROJECTION_ORTHOGRAPHIC);
        // The camera stands r plus the first margin back from the centre, against the light: 3 +
        // 9.526 + 1 = 13.526.
        EXPECT_NEAR(camera->m_from[2], 3.0f + r + 1.0f, 1e-4f);
        EXPECT_NEAR(camera->m_to[0], 1.0f, 1e-5f);
        EXPECT_NEAR(camera->m_orthoRight, r, 1e-4f);
        EXPECT_NEAR(camera->m_orthoBottom, -r, 1e-4f);
        EXPECT_NEAR(camera->m_orthoNear, 0.1f * r, 1e-5f);
        // Tight depth ends just past the sphere: r + 1 to the centre, then r + 2 more, is 2r + 3 =
        // 22.05. The loose one uses 10r + 3 = 98.26.
        EXPECT_NEAR(camera->m_orthoFar, (tight ? 2.0f : 10.0f) * r + 3.0f, 1e-3f);
        EXPECT_FLOAT_EQ(camera->m_aspect, 1.0f);
        // The view runs down z, so up is the first axis of smallest component: y.
        EXPECT_NEAR(camera->m_up[1], 1.0f, 1e-6f);
        // createShadowCamera hands over the only reference, so this destroys the camera before the
        // next pass makes another.
        camera->removeReference();
    }
    light->removeReference();
}

TEST_F(ShadowCameraTest, PointAndSpotLightsGivePerspectiveFromTheLight)
{
    float b[6];
    box(b);
    tqgLight* point = makeLight(tqgLight::TYPE_POINT);
    point->m_position[0] = 1.0f + 30.0f;
    point->m_position[1] = 2.0f;
    point->m_position[2] = 3.0f;
    tqgCamera* camera = tqgCamera::createShadowCamera(*point, b, false, 1.0f, 2.0f);
    EXPECT_EQ(camera->m_projectionMode, C::PROJECTION_PERSPECTIVE);
    EXPECT_NEAR(camera->m_from[0], 31.0f, 1e-5f);
    // The light is 30 from the centre, so near is 30 - 9.526 - 1 = 19.47, far is 30 + 9.526 + 2 =
    // 41.53 and the field of view is 2 * atan(9.526 / 30), about 35.2 degrees.
    EXPECT_NEAR(camera->m_near, 30.0f - r - 1.0f, 1e-3f);
    EXPECT_NEAR(camera->m_far, 30.0f + r + 2.0f, 1e-3f);
    EXPECT_NEAR(camera->m_fov, 2.0f * std::atan(r / 30.0f) * 57.29578f, 1e-3f);
    // View along -x: |dy| = |dz| = 0, and y needs |dy| < |dz|: z.
    EXPECT_NEAR(camera->m_up[2], 1.0f, 1e-6f);
    camera->removeReference();

    tqgLight* spot = makeLight(tqgLight::TYPE_SPOT);
    spot->m_position[0] = 1.0f;
    spot->m_position[1] = 2.0f;
    spot->m_position[2] = 3.0f + 10.5f; // near clamps to 0.01, far to near + 1 at the least
    spot->m_spotOuter = 20.0f;
    // The unclamped range would be 10.5 - 9.526 - 5 = -4.03 to 10.5 + 9.526 - 25 = -4.97, both
    // behind the light. Near is raised to 0.01 first and far then follows from it as 1.01.
    camera = tqgCamera::createShadowCamera(*spot, b, false, 5.0f, -25.0f);
    EXPECT_NEAR(camera->m_near, 0.01f, 1e-6f);
    EXPECT_NEAR(camera->m_far, 1.01f, 1e-5f);
    // A spot light's cone sets the field of view, not the sphere: the outer angle is a half angle
    // in degrees, so 20 gives 40.
    EXPECT_NEAR(camera->m_fov, 40.0f, 1e-5f);
    EXPECT_NEAR(camera->m_up[1], 1.0f, 1e-6f); // view along -z: y on the tie of x and y
    camera->removeReference();
    point->removeReference();
    spot->removeReference();
}

// At distance 0 there is no direction from light to centre, and r / 0 would make the half angle 90
// degrees. The matrices must still hold finite numbers.
TEST_F(ShadowCameraTest, LightAtTheBoxCentreStillGivesAFiniteCamera)
{
    float b[6];
    box(b);
    for (tqUint16 type : {tqgLight::TYPE_POINT, tqgLight::TYPE_SPOT})
    {
        tqgLight* light = makeLight(type);
        light->m_position[0] = 1.0f;
        light->m_position[1] = 2.0f;
        light->m_position[2] = 3.0f;
        light->m_spotOuter = 30.0f;
        tqgCamera* camera = tqgCamera::createShadowCamera(*light, b, false, 0.0f, 0.0f);
        for (float v : camera->m_view)
        {
            EXPECT_TRUE(std::isfinite(v));
        }
        for (float v : camera->m_projection)
        {
            EXPECT_TRUE(std::isfinite(v));
        }
        // This element is 1 / tan(fov / 2), which falls to 0 as the field of view reaches 180
        // degrees, so it and the check on m_fov guard the same limit.
        EXPECT_GT(camera->m_projection[5], 0.0f);
        EXPECT_LT(camera->m_fov, 180.0f);
        EXPECT_NEAR(dot(camera->m_up, camera->m_up), 1.0f, 1e-5f);
        camera->removeReference();
        light->removeReference();
    }
}
} // namespace
