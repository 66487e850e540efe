/*
 * Pins down the mathematics of fitting a shadow map to a scene, from single matrices up to the
 * complete world-to-shadow projection. The first tests compare matrix builders, frustum planes,
 * sweeps and bounding spheres with numbers worked out by hand. The later ones place casters in a
 * display world, write the camera, light vector and depth limit into the shadow utilities, run the
 * collection or the full computation, and read the results from its members. Those inputs must be
 * in place before either call, because the results are derived from them at that moment.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <random>

#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/Shadow/tqgShadowFit.h"
#include "Graphics/Common/Shadow/tqgShadowFrustum.h"
#include "Graphics/Common/Shadow/tqgShadowMatrices.h"
#include "Graphics/Common/Shadow/tqgShadowUtils.h"
#include "Support/tqgDisplayWorldTestUtil.h"

namespace
{
typedef tqgDisplayObject DO;

// Compares as many elements as the list holds, so the same helper also serves vectors, boxes and
// spheres. The caller must pass an array at least that long.
void expectMatrix(const float* actual, std::initializer_list<float> expected, float tolerance = 1e-6f)
{
    int i = 0;
    for (float e : expected)
    {
        EXPECT_NEAR(actual[i], e, tolerance) << "element " << i;
        ++i;
    }
}

TEST(ShadowMatricesTest, BuildersGiveTheElementsWorkedOutByHand)
{
    float m[16];
    // Width 2 and height 4 at near 1 give scales 2 * 1 / 2 = 1 and 2 * 1 / 4 = 0.5. Depth uses 11
    // / (11 - 1) = 1.1 and -1 * 1.1, and the 1 in element 11 copies z into w for the later divide.
    tqgMat4Perspective(m, 2.0f, 4.0f, 1.0f, 11.0f);
    expectMatrix(m, {1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0});
    // fovY 90 degrees: h = 2 tan(45) = 2, w = 4.
    tqgMat4PerspectiveFov(m, 1.5707964f, 2.0f, 1.0f, 11.0f);
    expectMatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0});
    // Scales are 2 / 4 = 0.5 in x and y and 1 / (5 - 1) = 0.25 in depth. The x range is centred on
    // 1, hence the offset -0.5; y is centred on 0 and needs none; near 1 gives -0.25.
    tqgMat4OrthoOffCenter(m, -1.0f, 3.0f, -2.0f, 2.0f, 1.0f, 5.0f);
    expectMatrix(m, {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.25f, 0, -0.5f, 0, -0.25f, 1});
    const float eye[3] = {2, 0, 0.5f}, at[3] = {0, 0, 0.5f}, up[3] = {0, 1, 0};
    // z = (-1, 0, 0), x = up x z = (0, 0, 1), y = z x x = (0, 1, 0).
    tqgMat4LookAt(m, eye, at, up);
    // The axes fill the columns, and the last row holds the negated dot products of the eye with
    // them: -0.5, 0 and 2.
    expectMatrix(m, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, -0.5f, 0, 2, 1});
}

TEST(ShadowMatricesTest, PerspectiveDepthRunsFromZeroAtNearToOneAtFar)
{
    float m[16];
    tqgMat4Perspective(m, 1.0f, 1.0f, 2.0f, 50.0f);
    for (auto [z, depth] : {std::pair{2.0f, 0.0f}, std::pair{50.0f, 1.0f}})
    {
        // The point lies off the axis to show that x and y do not affect depth. At z = 2 the
        // result is (50 * 2 - 100) / 48 / 2 = 0, and at z = 50 it is (50 * 50 - 100) / 48 / 50 =
        // 1.
        const float p[3] = {0.1f, -0.2f, z};
        float out[3];
        tqgVec3TransformProjective(out, p, m);
        EXPECT_NEAR(out[2], depth, 1e-6f) << z;
    }
}

// The frustum of the identity matrix is the cube -1..1 on every axis.
class ShadowFrustumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        float identity[16];
        tqgMat4Identity(identity);
        tqgShadowFrustumBuild(m_frustum, identity);
    }
    tqgShadowFrustum m_frustum;
};

TEST_F(ShadowFrustumTest, PlanesAndCornerSelectionOfTheIdentity)
{
    // The normals point inward: a x + b y + c z + d is positive inside, so the first plane, 1 - x,
    // keeps x below 1.
    const float planes[6][4] = {{-1, 0, 0, 1}, {1, 0, 0, 1},  {0, -1, 0, 1},
                                {0, 1, 0, 1},  {0, 0, -1, 1}, {0, 0, 1, 1}};
    // One bit per axis, 1 for x, 2 for y and 4 for z, set where that component of the plane's
    // normal is negative.
    const tqUint32 select[6] = {1, 0, 2, 0, 4, 0};
    for (int p = 0; p < 6; ++p)
    {
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(m_frustum.m_planes[p][i], planes[p][i]) << p << "," << i;
        }
        EXPECT_EQ(m_frustum.m_cornerSelect[p], select[p]) << p;
    }
}

TEST_F(ShadowFrustumTest, BoxesAndSpheres)
{
    struct BoxRow
    {
        float box[6];
        // 0 is outside, 1 wholly inside, 2 partly inside; a box that encloses the frustum also
        // counts as 2.
        tqInt32 expected;
    };
    const BoxRow boxes[] = {{{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f}, 1},
                            {{0.5f, 0, 0, 1.5f, 0.5f, 0.5f}, 2}, // one corner out, the opposite in
                            {{2, 2, 2, 3, 3, 3}, 0},
                            {{-5, -5, -5, 5, 5, 5}, 2}};
    for (const BoxRow& row : boxes)
    {
        EXPECT_EQ(tqgShadowFrustumClassifyBox(m_frustum, row.box), row.expected) << row.box[0];
    }
    // Both outer spheres have their centre 0.5 beyond the plane x = 1, so radius 0.4 falls short
    // of it and 0.6 reaches across.
    const float inside[4] = {0, 0, 0, 0.1f}, apart[4] = {1.5f, 0, 0, 0.4f}, touching[4] = {1.5f, 0, 0, 0.6f};
    EXPECT_TRUE(tqgShadowFrustumTestSphere(m_frustum, inside));
    EXPECT_FALSE(tqgShadowFrustumTestSphere(m_frustum, apart));
    EXPECT_TRUE(tqgShadowFrustumTestSphere(m_frustum, touching));
}

TEST_F(ShadowFrustumTest, SweptSpheres)
{
    const float plane[4] = {1, 0, 0, 1}; // x >= -1
    const float farInside[4] = {3, 0, 0, 1}, close[4] = {-1.5f, 0, 0, 1};
    const float along[3] = {0, 1, 0}, toward[3] = {-1, 0, 0};
    // Start values that no expected interval contains, so an output left unwritten would show in
    // the checks.
    float tMin = -7, tMax = -7;
    // Parallel to the plane, farther than the radius on its inner side: never touches.
    EXPECT_FALSE(tqgShadowPlaneSweptSphereInterval(plane, farInside, along, tMin, tMax));
    // The centre is 0.5 behind the plane with radius 1, so it touches already. Moving parallel to
    // the plane it never stops touching, which gives an interval from 0 to the 1e32 that stands
    // for no end.
    EXPECT_TRUE(tqgShadowPlaneSweptSphereInterval(plane, close, along, tMin, tMax));
    EXPECT_EQ(tMin, 0.0f);
    EXPECT_EQ(tMax, 1e32f);
    // s = 4, k = -1: touching from t = 3 to t = 5.
    EXPECT_TRUE(tqgShadowPlaneSweptSphereInterval(plane, farInside, toward, tMin, tMax));
    EXPECT_EQ(tMin, 3.0f);
    EXPECT_EQ(tMax, 5.0f);

    const float outside[4] = {5, 0, 0, 0.5f};
    const float away[3] = {1, 0, 0}, sideways[3] = {0, 1, 0};
    // The sphere starts at x = 5. Moving toward -x carries it into the cube, moving toward +x
    // takes it farther away, and moving along y keeps it 3.5 clear of the face at x = 1.
    EXPECT_TRUE(tqgShadowFrustumSweptSphereHits(m_frustum, outside, toward));
    EXPECT_FALSE(tqgShadowFrustumSweptSphereHits(m_frustum, outside, away));
    EXPECT_FALSE(tqgShadowFrustumSweptSphereHits(m_frustum, outside, sideways));
}

TEST(ShadowGeometryTest, RayBoxExitAndBoundingSpheres)
{
    const float cube[6] = {-1, -1, 0, 1, 1, 1};
    const float centre[3] = {0, 0, 0.5f}, up[3] = {0, 0, 1};
    float t = -1;
    // From the centre, z has to climb from 0.5 to the top face at 1, so the exit lies at t = 0.5.
    EXPECT_TRUE(tqgShadowRayBoxExit(cube, centre, up, t));
    EXPECT_EQ(t, 0.5f);
    // On the first face tested: at once, before any t is computed.
    const float onFace[3] = {-1, 0, 0.5f};
    EXPECT_TRUE(tqgShadowRayBoxExit(cube, onFace, up, t));
    EXPECT_EQ(t, 0.0f);
    // The ray starts past the x = 1 face and runs away from the box, so there is no exit to
    // report.
    const float beyond[3] = {5, 0, 0.5f}, out[3] = {1, 0, 0};
    EXPECT_FALSE(tqgShadowRayBoxExit(cube, beyond, out, t));

    float sphere[4];
    // Centre (1, 2, 2) with half diagonal (1, 2, 2), whose length is sqrt(1 + 4 + 4) = 3.
    const float box[6] = {0, 0, 0, 2, 4, 4};
    tqgBoxBoundingSphere(sphere, box);
    expectMatrix(sphere, {1, 2, 2, 3});
    const float points[] = {0, 0, 0, 4, 0, 0, 2, 0, 0, 2, 5, 0};
    // (0, 0, 0) and (4, 0, 0) give centre (2, 0, 0) and radius 2; (2, 5, 0) lies 5 away: radius 3.5,
    // centre moved by (0, 5, 0) 1.5 / 5.
    tqgBoundingSphereOfPoints(sphere, points, 4);
    expectMatrix(sphere, {2, 1.5f, 0, 3.5f});
    // A count of zero yields a zero sphere and does not leave the previous result in place.
    tqgBoundingSphereOfPoints(sphere, points, 0);
    expectMatrix(sphere, {0, 0, 0, 0});
}

TEST(ShadowGeometryTest, FitsWithoutBoxes)
{
    tqArray<tqgShadowBox> none;
    tqgShadowFrustumFit fit;
    fit.reset();
    float identity[16];
    tqgMat4Identity(identity);
    // The forward vector has length 2 on purpose: the stored direction must have z = 1, so a plain
    // copy would fail.
    const float eye[3] = {1, 2, 3}, forward[3] = {0, 0, 2};
    tqgShadowFitFrustumToBoxes(fit, none, identity, eye, forward);
    EXPECT_EQ(fit.m_halfAngleX, 0.0f);
    EXPECT_EQ(fit.m_direction[2], 1.0f);
    // The fit object is reused, so the change of direction from +z to -z shows that this call
    // writes its own fallback: an identity view placed at the given eye.
    tqgShadowFitLightProjectionToPoints(fit, none, identity, eye);
    expectMatrix(fit.m_direction, {0, 0, -1});
    expectMatrix(fit.m_view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    expectMatrix(fit.m_eye, {1, 2, 3});
}

// Shadow utilities over a display world whose casters are objects with fixed boxes. The viewing camera
// is set as mathematics: a left-handed view and a 90-degree projection, near 1 and far 5000.
class ShadowUtilsTest : public tqgDisplayWorldTest
{
protected:
    void SetUp() override
    {
        tqgDisplayWorldTest::SetUp();
        m_utils = new tqgShadowUtils();
        m_utils->setDisplayWorld(m_world);
        setView({0, 0, 0}, {0, 0, 1});
        tqgMat4PerspectiveFov(m_utils->m_cameraProjection, 1.5707964f, 1.0f, 1.0f, 5000.0f);
        m_utils->m_cameraNear = 1.0f;
        m_utils->m_cameraFar = 5000.0f;
        m_utils->m_maxDepthRange = 10.0f;
        // From above and in front: a point light in post-perspective space.
        m_utils->m_lightVector[1] = 0.8f;
        // With 0.8 in y these make a unit vector as long as x is 0. The vector points toward the
        // light, not along its rays.
        m_utils->m_lightVector[2] = 0.6f;
    }
    void TearDown() override
    {
        // Released before the base fixture tears down the world that the utilities were given.
        m_utils->removeReference();
        tqgDisplayWorldTest::TearDown();
    }
    void setView(std::initializer_list<float> eye, std::initializer_list<float> at)
    {
        // Up is fixed at +y, so a view straight up or down cannot be set with this helper: its
        // cross product with up would vanish.
        const float up[3] = {0, 1, 0};
        tqgMat4LookAt(m_utils->m_cameraView, std::data(eye), std::data(at), up);
    }
    // A caster with the world box min-max.
    tqgDisplayObject* caster(const char* name, float x0, float y0, float z0, float x1, float y1, float z1)
    {
        // The box is fixed by flag and set by hand, so a test chooses the caster's exact depths
        // and can move it later by setting another box.
        tqgDisplayObject* o = added(name, {m_stone}, 0, 0, 0, DO::FLAG_SHADOW_CASTER | DO::FLAG_BOX_FIXED);
        const float min[3] = {x0, y0, z0}, max[3] = {x1, y1, z1};
        o->setAABB(min, max);
        return o;
    }
    std::vector<std::string> namesOf(const tqArray<tqgDisplayObject*>& list) const { return names(list); }

    tqgShadowUtils* m_utils = nullptr;
};

TEST_F(ShadowUtilsTest, DepthRangeIsLimitedThenShiftedToKeepTheRatio)
{
    // Seen from the origin along +z, the box's own z values are its eye depths. The span 2 to 20
    // exceeds the limit of 10, so far becomes 2 + 10.
    caster("c", -0.5f, -0.5f, 2.0f, 0.5f, 0.5f, 20.0f);
    m_utils->collectShadowCasters();
    EXPECT_FLOAT_EQ(m_utils->m_fitNear, 2.0f);
    EXPECT_FLOAT_EQ(m_utils->m_fitFar, 12.0f); // the range limit
    m_utils->computeShadowProjection();
    // 12 / 10 <= 4: shifted by 10 * 4 - 12 + 0.0001.
    EXPECT_NEAR(m_utils->m_depthShift, 28.0001f, 1e-5f);
    // Near and far move by the same amount, so the range stays 10, while far / range ends just
    // above 4 at 40.0001 / 10.
    EXPECT_NEAR(m_utils->m_fitNear, 30.0001f, 1e-5f);
    EXPECT_NEAR(m_utils->m_fitFar, 40.0001f, 1e-5f);
}

TEST_F(ShadowUtilsTest, ShortRangesGrowByFiveAndARatioOfExactlyFourIsStillShifted)
{
    // The box spans 2 units of depth, and far is pushed out by 5, from 12 to 17.
    tqgDisplayObject* c = caster("c", -0.5f, -0.5f, 10.0f, 0.5f, 0.5f, 12.0f);
    m_utils->collectShadowCasters();
    EXPECT_FLOAT_EQ(m_utils->m_fitNear, 10.0f);
    EXPECT_FLOAT_EQ(m_utils->m_fitFar, 17.0f);

    // Depths 30 to 40 give far / range = 40 / 10, exactly 4. That still counts as too small, and
    // the shift is 10 * 4 - 40 + 0.0001.
    const float min[3] = {-0.5f, -0.5f, 30.0f}, max[3] = {0.5f, 0.5f, 40.0f};
    c->setAABB(min, max);
    // Raised so that the range limit plays no part in this second half.
    m_utils->m_maxDepthRange = 100.0f;
    // The computation gathers the casters itself, so the new box takes effect without another
    // collect call.
    m_utils->computeShadowProjection();
    EXPECT_NEAR(m_utils->m_depthShift, 0.0001f, 1e-6f);
    EXPECT_NEAR(m_utils->m_fitNear, 30.0001f, 1e-5f);
    EXPECT_NEAR(m_utils->m_fitFar, 40.0001f, 1e-5f);
}

TEST_F(ShadowUtilsTest, CastersOutsideTheViewAreRelevantWhenTheirShadowReachesIt)
{
    // Shadows fall toward +x; the view holds |x| <= z.
    m_utils->m_lightVector[0] = -1.0f;
    m_utils->m_lightVector[1] = 0.0f;
    m_utils->m_lightVector[2] = 0.0f;
    // At depth 10 the view reaches about 10 to each side, so this box is out of sight, yet its
    // shadow sweeps toward +x and crosses the view.
    caster("left", -31, -0.5f, 9.5f, -30, 0.5f, 10.5f);
    caster("seen", -0.5f, -0.5f, 9.5f, 0.5f, 0.5f, 10.5f);
    // Just as far out on the other side, but its shadow moves farther away, so it belongs to
    // neither list.
    caster("right", 30, -0.5f, 9.5f, 31, 0.5f, 10.5f);
    // Lacks the caster flag and must be ignored although it stands in the world.
    added("notCaster", {m_stone});
    m_utils->collectShadowCasters();
    EXPECT_EQ(namesOf(m_utils->m_relevantCasters), (tqgNames{"left", "seen"}));
    EXPECT_EQ(namesOf(m_utils->m_visibleCasters), (tqgNames{"seen"}));
    // Stops on a wrong count before a box is read by index.
    ASSERT_EQ(m_utils->m_relevantBoxes.getSize(), 2);
    // The eye-space box of the caster in view (the view is the identity here).
    expectMatrix(m_utils->m_visibleBoxes[0].m_minMax, {-0.5f, -0.5f, 9.5f, 0.5f, 0.5f, 10.5f});
}

TEST_F(ShadowUtilsTest, ALightAcrossTheViewGivesTheOrthographicLightCamera)
{
    tqgLight* light = tqgLight::s_create();
    light->m_type = tqgLight::TYPE_DIRECTIONAL;
    light->m_direction[0] = -1.0f; // toward the light: +x, across the view direction
    m_utils->setLight(light);
    light->removeReference();
    // The stored vector is the light's direction negated, so -1 in x becomes 1.
    expectMatrix(m_utils->m_lightVector, {1, 0, 0});
    caster("c", -1, -1, 8, 1, 1, 12);
    m_utils->computeShadowProjection();
    EXPECT_FALSE(m_utils->m_lightBehind);
    // The ray from (0, 0, 0.5) along +x leaves the cube at t = 1: eye (2, 0, 0.5); the cube seen from
    // there spans depths 1 to 3.
    expectMatrix(m_utils->m_shadowEye, {2, 0, 0.5f});
    EXPECT_FLOAT_EQ(m_utils->m_shadowDistance, 3.0f);
    // This path leaves the depth range unshifted.
    EXPECT_EQ(m_utils->m_depthShift, 0.0f);
    // Compares pointers: the getter hands out the member itself, not a copy.
    EXPECT_EQ(m_utils->getShadowViewPosition(), m_utils->m_shadowEye);
    EXPECT_FLOAT_EQ(m_utils->getShadowViewDistance(), 3.0f);
}

TEST_F(ShadowUtilsTest, WithoutVisibleCastersTheMatricesStay)
{
    // Lies at z -20 to -18, behind an eye at the origin that looks along +z.
    caster("behind", -1, -1, -20, 1, 1, -18);
    // A marker value, so that an untouched matrix can be told from a freshly written one.
    for (float& e : m_utils->m_worldToShadow)
    {
        e = 7.0f;
    }
    m_utils->computeShadowProjection();
    EXPECT_TRUE(m_utils->m_visibleCasters.isEmpty());
    EXPECT_EQ(m_utils->m_worldToShadow[5], 7.0f);
}

TEST_F(ShadowUtilsTest, ModeOneUsesTheShadowCamera)
{
    m_utils->setShadowViewMode(1);
    for (float& e : m_utils->m_worldToShadow)
    {
        e = 7.0f;
    }
    // Without a shadow camera this mode writes nothing, so the marker must survive.
    m_utils->computeShadowProjection(); // no shadow camera yet
    EXPECT_EQ(m_utils->m_worldToShadow[0], 7.0f);

    tqgCamera* shadowCamera = tqgCamera::s_create(); // from (4, 10, 2), far 5000
    m_utils->setShadowCamera(shadowCamera);
    // One reference is the test's and one the utilities'. After the next line the utilities alone
    // keep the camera alive.
    EXPECT_EQ(shadowCamera->getReferenceCount(), 2);
    shadowCamera->removeReference();
    // An off-centre, tilted view makes eye space differ from world space; with an identity view
    // the comparison below would prove nothing.
    setView({3, -2, 5}, {0, 1, 20});
    m_utils->computeShadowProjection();
    float expected[16];
    // The projection is applied after the view, in the argument order that tqgMat4Multiply expects
    // here.
    tqgMat4Multiply(expected, shadowCamera->m_projection, shadowCamera->m_view);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(m_utils->m_worldToShadow[i], expected[i]) << i;
    }
    // Eye space to shadow after the view is world to shadow.
    for (const auto& p : {std::array<float, 4>{1, 2, 3, 1}, std::array<float, 4>{-5, 0, 40, 1}})
    {
        float eye[4], viaEye[4], direct[4];
        tqgMat4TransformVec4(eye, p.data(), m_utils->m_cameraView);
        tqgMat4TransformVec4(viaEye, eye, m_utils->m_eyeToShadow);
        tqgMat4TransformVec4(direct, p.data(), m_utils->m_worldToShadow);
        for (int i = 0; i < 4; ++i)
        {
            // The tolerance grows with the value, 0.001 at zero and about 0.1 at 100, because the
            // route through the inverted view adds rounding error in proportion.
            EXPECT_NEAR(viaEye[i], direct[i], 1e-3f * (1.0f + std::fabs(direct[i]))) << i;
        }
    }
    expectMatrix(m_utils->getShadowViewPosition(), {4, 10, 2});
    EXPECT_FLOAT_EQ(m_utils->getShadowViewDistance(), 5000.0f);

    // A view without an inverse leaves the eye matrix as it was.
    const float kept = m_utils->m_eyeToShadow[3];
    // An all-zero matrix is singular, so it cannot be inverted.
    for (float& e : m_utils->m_cameraView)
    {
        e = 0.0f;
    }
    // Moved off its computed value, so that rewriting the old result would be noticed as well as
    // writing a new one.
    m_utils->m_eyeToShadow[3] = kept + 1.0f;
    m_utils->computeShadowProjection();
    EXPECT_EQ(m_utils->m_eyeToShadow[3], kept + 1.0f);
    m_utils->setShadowCamera(nullptr);
}

TEST_F(ShadowUtilsTest, CameraMatricesComeFromTheViewingCamera)
{
    m_utils->setCameraMatrices(m_camera, 10.0f);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m_utils->m_cameraView[i], m_camera->m_view[i]);
        EXPECT_EQ(m_utils->m_cameraProjection[i], m_camera->m_projection[i]);
    }
    EXPECT_EQ(m_utils->m_cameraNear, 1.0f);
    EXPECT_EQ(m_utils->m_cameraFar, 5000.0f);
    EXPECT_EQ(m_utils->m_maxDepthRange, 10.0f);
    tqgLight* point = tqgLight::s_create();
    // Position (3, 0, 4) has length 5, so the light vector becomes the position divided by 5.
    point->m_position[0] = 3.0f;
    point->m_position[2] = 4.0f;
    m_utils->setLight(point);
    point->removeReference();
    expectMatrix(m_utils->m_lightVector, {0.6f, 0, 0.8f});
}

// Whatever the light, every corner of every visible caster's box lands in the shadow map's clip
// volume: -w <= x, y <= w and 0 <= z <= w.
TEST_F(ShadowUtilsTest, VisibleCastersLieInsideTheShadowClipVolume)
{
    // A fixed seed keeps the sequence of scenes the same from run to run, so a failing trial can
    // be found again by its number.
    std::mt19937 random(26);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    setView({1, 2, -20}, {1, 2, 0});
    m_utils->m_maxDepthRange = 1000.0f;
    int perspective = 0, behind = 0, checked = 0;
    for (int trial = 0; trial < 200; ++trial)
    {
        tqgDisplayWorld* world = tqgDisplayWorld::s_create();
        m_utils->setDisplayWorld(world);
        // The utilities hold the world from here on, which keeps it valid while the casters are
        // added below.
        world->removeReference();
        const int count = 1 + trial % 4;
        for (int i = 0; i < count; ++i)
        {
            // In front of the camera at eye depths 10 to 60, within half the view's width.
            const float depth = 35.0f + 25.0f * unit(random);
            const float x = 1.0f + 0.5f * depth * unit(random), y = 2.0f + 0.5f * depth * unit(random);
            // Half sizes run from 0.5 to 3.5. The nearest possible face is then at depth 10 - 3.5
            // = 6.5, well past the near plane at 1.
            const float z = depth - 20.0f, size = 0.5f + 1.5f * (unit(random) + 1.0f);
            tqgDisplayObject* o =
                object("c", {m_stone}, 0, 0, 0, DO::FLAG_SHADOW_CASTER | DO::FLAG_BOX_FIXED);
            const float min[3] = {x - size, y - size, z - size}, max[3] = {x + size, y + size, z + size};
            o->setAABB(min, max);
            world->addDisplayObject(o);
        }
        float light[3] = {unit(random), unit(random), unit(random)};
        tqgVec3Normalize(light);
        for (int i = 0; i < 3; ++i)
        {
            m_utils->m_lightVector[i] = light[i];
        }
        m_utils->computeShadowProjection();
        // An empty list would let the loops below pass without checking a single corner.
        ASSERT_FALSE(m_utils->m_visibleCasters.isEmpty());
        // The view looks straight along z, so light[2] tells how far the light is from lying
        // across it. Beyond 0.001 the trial counts as perspective.
        perspective += std::fabs(light[2]) > 0.001f ? 1 : 0;
        behind += m_utils->m_lightBehind ? 1 : 0;
        for (tqgDisplayObject* o : m_utils->m_visibleCasters)
        {
            float min[3], max[3];
            o->getWorldAABB(min, max);
            const float box[6] = {min[0], min[1], min[2], max[0], max[1], max[2]};
            for (int c = 0; c < 8; ++c)
            {
                float corner[4] = {0, 0, 0, 1}, h[4];
                tqgShadowBoxCorner(box, c, corner);
                tqgMat4TransformVec4(h, corner, m_utils->m_worldToShadow);
                // The slack scales with w because clip coordinates are compared before the divide.
                const float w = h[3], slack = 1e-3f * std::fabs(w);
                SCOPED_TRACE("trial " + std::to_string(trial) + " corner " + std::to_string(c) +
                             (m_utils->m_lightBehind ? " behind" : ""));
                EXPECT_LE(std::fabs(h[0]), std::fabs(w) + slack);
                EXPECT_LE(std::fabs(h[1]), std::fabs(w) + slack);
                // w may be negative, so z is multiplied by the sign of w first. With w = -2 and z
                // = -1 the value tested is 1, inside 0 to 2, just as z / w = 0.5 lies inside 0 to
                // 1.
                EXPECT_GE(h[2] * (w < 0 ? -1.0f : 1.0f), -slack);
                EXPECT_LE(h[2] * (w < 0 ? -1.0f : 1.0f), std::fabs(w) + slack);
                ++checked;
            }
        }
    }
    // Guards the test itself: lights behind, perspective lights not behind, and a good number of
    // corners must really have occurred, or the loop would have proved little.
    EXPECT_GT(behind, 20);
    EXPECT_GT(perspective - behind, 20);
    EXPECT_GT(checked, 1000);
}
} // namespace
