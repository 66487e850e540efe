/*
 * Checks how a light manager chooses, loads, counts and switches off its lights, and checks the
 * matrix math behind planar shadows. The manager tests mostly follow one path: lights are appended
 * to m_lights, some are disabled by list index, computeActiveSet fills m_activeLights, and
 * prepareLights then gives the chosen lights their hardware slots. The set has to be computed
 * before it is prepared, since the slots follow its order. Results are read from the lights' own
 * fields and from the call log. The PlanarShadow and ShadowMath tests need no fixture and work on
 * plain arrays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Support/tqgGraphicsTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingLight.h"

namespace
{
const float kOrigin[3] = {0, 0, 0};

// Gives each test its own empty manager on top of the recording fixture, which supplies m_context
// and the call log.
class LightManagerTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_manager = tqgLightManager::s_create();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp, so the manager is released while the base
        // fixture is still in place.
        m_manager->removeReference();
        tqgRecordingTest::TearDown();
    }

    // Appends lights named "l0", "l1", ... of the given types; the manager takes the creator's reference.
    void addLights(const std::vector<tqUint16>& types)
    {
        for (tqUint16 type : types)
        {
            tqgLight* light = tqgLight::s_create();
            light->m_type = type;
            // The cast is unchecked and relies on s_create making tqgRecordingLight objects in
            // this program. The name is built before the push, so it matches the light's list
            // index: with two lights in the list, the next one is "l2" at index 2.
            static_cast<tqgRecordingLight*>(light)->m_name.set("l" +
                                                               std::to_string(m_manager->m_lights.getSize()));
            m_manager->m_lights.pushBack(light);
        }
    }
    void addPointLights(int count) { addLights(std::vector<tqUint16>(size_t(count), tqgLight::TYPE_POINT)); }

    std::vector<tqgLight*> activeSet() const
    {
        return std::vector<tqgLight*>(m_manager->m_activeLights.begin(), m_manager->m_activeLights.end());
    }

    tqgLightManager* m_manager = nullptr;
};

TEST_F(LightManagerTest, ANewLightAndManagerHoldTheirDefaults)
{
    tqgLight* light = tqgLight::s_create();
    // -1 stands for "no hardware slot"; the tests below rely on it for lights that were not
    // loaded.
    EXPECT_EQ(light->m_hardwareIndex, -1);
    EXPECT_TRUE(light->m_active);
    EXPECT_EQ(light->m_type, 1);
    for (const float* v :
         {light->m_position, light->m_direction, light->m_diffuse, light->m_specular, light->m_ambient})
    {
        EXPECT_TRUE(v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f);
    }
    EXPECT_EQ(light->m_spotInner, 0.0f);
    EXPECT_EQ(light->m_spotOuter, 0.0f);
    EXPECT_TRUE(light->m_shadowProjections.isEmpty());
    // This light never enters a manager, so the test has to drop the creator's reference itself.
    light->removeReference();

    EXPECT_EQ(m_manager->m_maxActiveLights, 8);
    EXPECT_EQ(m_manager->m_ambientColor[0], 0.2f);
    EXPECT_EQ(m_manager->m_ambientColor[2], 0.2f);
    EXPECT_EQ(m_manager->m_lock.getSpinCount(), 1000u);
    EXPECT_TRUE(m_manager->m_lock.isListed());
    EXPECT_FLOAT_EQ(tqgLightMaxRange, 1.8446743e19f);
}

TEST_F(LightManagerTest, TheActiveSetHoldsTheFirstEightActiveLightsInListOrder)
{
    addPointLights(12);
    m_manager->disableLight(1);
    m_manager->disableLight(4);
    m_manager->computeActiveSet(kOrigin);
    // Twelve lights less 1 and 4 leave ten candidates. The default limit of 8 ends the set at list
    // index 9, so 10 and 11 miss out although they are active.
    const std::vector<int> expected = {0, 2, 3, 5, 6, 7, 8, 9};
    // The loop below indexes the set up to 7, so a wrong size has to stop the test here.
    ASSERT_EQ(m_manager->m_activeLights.getSize(), 8);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(m_manager->m_activeLights[tqInt32(i)], m_manager->m_lights[expected[i]]) << i;
    }

    // A light's slot is its position in the active set, not in the list: the light at list index 5
    // is fourth in the set and gets slot 3.
    m_manager->prepareLights(m_context);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(m_manager->m_lights[expected[i]]->m_hardwareIndex, tqInt32(i));
    }
    // The two active lights past the limit, and the inactive ones, get no slot.
    for (int i : {1, 4, 10, 11})
    {
        EXPECT_EQ(m_manager->m_lights[i]->m_hardwareIndex, -1) << i;
    }
}

TEST_F(LightManagerTest, PrepareLightsLoadsTheActiveSetAndSwitchesTheOtherSlotsOff)
{
    addPointLights(4);
    m_manager->disableLight(1);
    m_manager->computeActiveSet(kOrigin);
    m_manager->prepareLights(m_context);
    // Slots are packed without gaps, so l2 moves up to slot 1 when l1 is off. Three lights use
    // slots 0 to 2, and each of the remaining slots up to 7 is switched off explicitly. Comparing
    // the whole log also fixes the order and rules out extra calls.
    EXPECT_EQ(calls(), (tqgCalls{"l0.apply(context,0)", "l2.apply(context,1)", "l3.apply(context,2)",
                                 "context.setLightEnabled(3,0)", "context.setLightEnabled(4,0)",
                                 "context.setLightEnabled(5,0)", "context.setLightEnabled(6,0)",
                                 "context.setLightEnabled(7,0)"}));
    tqgShaderContext* shaderContext = m_context->m_shaderContext;
    EXPECT_EQ(shaderContext->m_lightManager, m_manager);
    // One reference belongs to the fixture and one to the shader context.
    EXPECT_EQ(m_manager->getReferenceCount(), 2);
    // The next frame keeps the one reference the shader context holds.
    m_manager->prepareLights(m_context);
    EXPECT_EQ(m_manager->getReferenceCount(), 2);
}

TEST_F(LightManagerTest, TheShadowLightIsTheFirstActiveLightThatIsNotAPointLight)
{
    const tqUint16 P = tqgLight::TYPE_POINT, D = tqgLight::TYPE_DIRECTIONAL, S = tqgLight::TYPE_SPOT;
    struct Row
    {
        std::vector<tqUint16> types;
        int expected; // list index, -1 for none
    };
    // The first light that is not a point light wins whether it is directional or spot, so both
    // mixed rows give index 1. With point lights only, the first of them is the fallback, and an
    // empty active set gives null.
    const Row rows[] = {{{P, D, S}, 1}, {{P, S, D}, 1}, {{P, P}, 0}, {{}, -1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        // A new manager per row keeps the lights of earlier rows out of the list. The last one
        // made is left in m_manager for TearDown to release.
        m_manager->removeReference();
        m_manager = tqgLightManager::s_create();
        addLights(row.types);
        m_manager->computeActiveSet(kOrigin);
        tqgLight* expected = row.expected < 0 ? nullptr : m_manager->m_lights[row.expected];
        EXPECT_EQ(m_manager->getShadowLight(), expected);
    }
    // An inactive directional light is not in the active set, so the point light after it is taken.
    m_manager->removeReference();
    m_manager = tqgLightManager::s_create();
    addLights({D, P});
    m_manager->disableLight(0);
    m_manager->computeActiveSet(kOrigin);
    EXPECT_EQ(m_manager->getShadowLight(), m_manager->m_lights[1]);
}

TEST_F(LightManagerTest, PrintGivesBothCounts)
{
    addPointLights(2);
    m_manager->disableLight(0);
    m_manager->computeActiveSet(kOrigin);
    char text[100] = {};
    {
        tqOstream stream(text, int(sizeof(text)), true);
        m_manager->print(stream);
        // The text has to reach the buffer before it is compared below.
        stream.flush();
    }
    // The first number counts the disabled light too; only the second depends on computeActiveSet.
    EXPECT_STREQ(text, "[2] lights  (1 in active set).\n");
}

TEST_F(LightManagerTest, ALightRingPlacesPointLightsOnACircleAtFortyFiveDegrees)
{
    const float axis[3] = {0, 0, 2}; // lengths other than 1 are made unit
    const float reference[3] = {3, 0, 0};
    m_manager->addLightRing(10, axis, reference, 4);
    ASSERT_EQ(m_manager->m_lights.getSize(), 4);
    // 10 cos 45 = 10 sin 45 = 7.0710678; a quarter turn about z per light.
    const float r = 7.0710678f;
    // Each position is 7.07 along the axis plus 7.07 along the reference direction turned by k
    // quarter turns. For k = 1 the x direction has turned to y, which gives (0, r, r).
    const float expected[4][3] = {{r, 0, r}, {0, r, r}, {-r, 0, r}, {0, -r, r}};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const tqgLight* light = m_manager->m_lights[k];
        EXPECT_EQ(light->m_type, tqgLight::TYPE_POINT);
        // The list must hold the only reference, or the light would outlive its manager.
        EXPECT_EQ(light->getReferenceCount(), 1);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(light->m_position[i], expected[k][i], 1e-4f);
            // Four lights at 0.25 add up to 1.
            EXPECT_FLOAT_EQ(light->m_diffuse[i], 0.25f);
        }
    }
}

TEST_F(LightManagerTest, RemovingALightFromItsManagerSwitchesOffThatLight)
{
    addPointLights(3);
    m_manager->disableLight(0);
    m_manager->computeActiveSet(kOrigin);
    m_manager->prepareLights(m_context);
    tqgLight* l1 = m_manager->m_lights[1];
    tqgLight* l2 = m_manager->m_lights[2];
    // With l0 off, slots run one behind list indices: l1 has slot 0 and l2 has slot 1. The test
    // depends on this gap, because using the slot as a list index would switch off l1 instead of
    // l2.
    ASSERT_EQ(l2->m_hardwareIndex, 1); // slot 1, list index 2

    l2->removeFromManager(*m_manager);
    EXPECT_FALSE(l2->m_active);
    EXPECT_TRUE(l1->m_active); // the light at list index 1 is someone else
    EXPECT_FALSE(m_manager->m_lights[0]->m_active);

    // A light without a slot, and a light of another manager, change nothing.
    tqgLight* stranger = tqgLight::s_create();
    stranger->removeFromManager(*m_manager);
    // Slot 0 is held by l1 in this manager, so a lookup that trusted the number without comparing
    // the light itself would switch off l1.
    stranger->m_hardwareIndex = 0;
    stranger->removeFromManager(*m_manager);
    EXPECT_TRUE(stranger->m_active);
    EXPECT_TRUE(l1->m_active);
    stranger->removeReference();
}

TEST_F(LightManagerTest, EnableAndDisableIgnoreIndicesOutsideTheList)
{
    addPointLights(2);
    // The values lie just below the range, just past the end of a two-light list, and far outside
    // it.
    for (tqInt32 index : {-1, 2, 1000})
    {
        m_manager->disableLight(index);
    }
    EXPECT_TRUE(m_manager->m_lights[0]->m_active);
    EXPECT_TRUE(m_manager->m_lights[1]->m_active);
    // Light 1 is switched off first so that a wrongly accepted enable could show up in the check
    // below.
    m_manager->disableLight(1);
    m_manager->enableLight(-5);
    m_manager->enableLight(2);
    EXPECT_FALSE(m_manager->m_lights[1]->m_active);
    m_manager->enableLight(1);
    EXPECT_TRUE(m_manager->m_lights[1]->m_active);

    tqgLight* light = m_manager->m_lights[0];
    light->markInactive();
    // This light was never prepared, so its slot is still -1 and it may be activated. Further down
    // it is given slot 3, and the same call must leave it inactive.
    light->activateIfUnassigned();
    EXPECT_TRUE(light->m_active);
    light->markInactive();
    light->m_hardwareIndex = 3;
    light->activateIfUnassigned();
    EXPECT_FALSE(light->m_active);
}

// p' = M p for a column-major M and a homogeneous p.
void transform(float out[4], const float m[16], const float p[4])
{
    for (int r = 0; r < 4; ++r)
    {
        // Row r is spread over the four columns, four elements apart. Each row reads all of p, so
        // out must not overlap it.
        out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * p[3];
    }
}

TEST(PlanarShadow, APointIsProjectedAlongTheRayFromTheLightOntoThePlane)
{
    // Plane z = 1, light at (0, 0, 3): the ray from the light through (1, 0, 0) meets the plane at
    // t = 2/3, in (2/3, 0, 1).
    tqgShadowProjection record = {{0, 0, 1, -1}, {}};
    const float light[4] = {0, 0, 3, 1};
    tqgLight::computePlanarShadow(record, light);
    const float p[4] = {1, 0, 0, 1};
    float q[4];
    transform(q, record.m_matrix, p);
    // The result is homogeneous and only its ratios matter, so w must be nonzero before the
    // divisions.
    ASSERT_NE(q[3], 0.0f);
    EXPECT_NEAR(q[0] / q[3], 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR(q[1] / q[3], 0.0f, 1e-6f);
    EXPECT_NEAR(q[2] / q[3], 1.0f, 1e-6f);
}

TEST(PlanarShadow, ProjectedPointsLieOnThePlaneForRandomPlanesAndLights)
{
    // A fixed seed repeats the same sequence on each run, so the trial number in a failure message
    // can be reproduced.
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int trial = 0; trial < 500; ++trial)
    {
        SCOPED_TRACE(trial);
        float normal[3] = {unit(random), unit(random), unit(random)};
        // Very short vectors are skipped, since they give a poorly determined direction for the
        // plane normal.
        if (tqgVec3Normalize(normal) < 0.1f)
        {
            continue;
        }
        tqgShadowProjection record = {{normal[0], normal[1], normal[2], 5.0f * unit(random)}, {}};
        // Points and directional lights alike (w 1 or 0).
        const float light[4] = {20 * unit(random), 20 * unit(random), 20 * unit(random),
                                trial % 4 == 0 ? 0.0f : 1.0f};
        tqgLight::computePlanarShadow(record, light);
        const float p[4] = {10 * unit(random), 10 * unit(random), 10 * unit(random), 1};
        float q[4];
        transform(q, record.m_matrix, p);
        // The projected point is homogeneous: P . q must vanish relative to its size.
        const float* P = record.m_plane;
        const float onPlane = P[0] * q[0] + P[1] * q[1] + P[2] * q[2] + P[3] * q[3];
        // Dividing by the size of q makes one tolerance fit both large and small results, and the
        // added 1 keeps the divisor from reaching zero. There is no division by w, which could be
        // close to zero here.
        const float scale = std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]) + std::fabs(q[3]) + 1.0f;
        EXPECT_NEAR(onPlane / scale, 0.0f, 1e-5f);
    }
}

TEST(ShadowMath, TheGeneralInverseRefusesADeterminantAtTheEpsilon)
{
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f}; // determinant 0.5
    float out[16];
    // The filler value shows whether a refused inversion has written to the output.
    for (float& v : out)
    {
        v = 7.0f;
    }
    // 0.5 is exact in binary, so this tests true equality: a determinant equal to the epsilon is
    // refused, while the slightly smaller 0.49 below lets it through.
    EXPECT_FALSE(tqgMat4Invert(out, m, 0.5f));
    for (float v : out)
    {
        EXPECT_EQ(v, 7.0f);
    }
    EXPECT_TRUE(tqgMat4Invert(out, m, 0.49f));
    EXPECT_EQ(out[15], 2.0f);
}
} // namespace
