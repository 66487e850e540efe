// The Direct3D 9 light as the recording device receives it.

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Dx9/Light/tqgLightDX9.h"

namespace
{

// Creates a light through the installed creator, places it in hardware slot 2, and has each test
// set fields and call apply. The results are read from the light the device stored for that slot
// or from the logged LightEnable calls. The base class must be set up before the light is created
// and torn down after it is released.
class LightTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        m_light = tqgLight::s_create();
        m_light->m_hardwareIndex = 2;
    }
    void TearDown() override
    {
        m_light->removeReference();
        tqgDX9ObjectTest::TearDown();
    }

    tqgLight* m_light = nullptr;
};

TEST_F(LightTest, TheCreatorMakesTheBackEndsLight)
{
    EXPECT_NE(dynamic_cast<tqgLightDX9*>(m_light), nullptr);
}

TEST_F(LightTest, TypesMapToTheDevicesAndTheRestIsFixed)
{
    const struct
    {
        tqUint16 type;
        D3DLIGHTTYPE expected;
    } rows[] = {{tqgLight::TYPE_SPOT, D3DLIGHT_SPOT},
                {tqgLight::TYPE_DIRECTIONAL, D3DLIGHT_DIRECTIONAL},
                {tqgLight::TYPE_POINT, D3DLIGHT_POINT},
                {7, D3DLIGHT_POINT}};
    for (const auto& row : rows)
    {
        m_light->m_type = row.type;
        m_light->apply(m_context);
        const D3DLIGHT9& light = m_device->m_lights.at(2);
        EXPECT_EQ(light.Type, row.expected) << row.type;
        // This is the square root of the largest float, the greatest range Direct3D 9 allows.
        EXPECT_FLOAT_EQ(light.Range, 1.8446743e19f);
        EXPECT_EQ(light.Falloff, 1.0f);
        // Factors of 1, 0 and 0 make the divisor 1 at any distance, so the light does not fade
        // with distance.
        EXPECT_EQ(light.Attenuation0, 1.0f);
        EXPECT_EQ(light.Attenuation1, 0.0f);
        EXPECT_EQ(light.Attenuation2, 0.0f);
    }
}

TEST_F(LightTest, ColoursAreOpaqueAndAnglesDoubledInRadiansWithPiAs314)
{
    const float diffuse[3] = {0.1f, 0.2f, 0.3f};
    std::memcpy(m_light->m_diffuse, diffuse, sizeof(diffuse));
    m_light->m_specular[1] = 0.5f;
    m_light->m_ambient[2] = 0.25f;
    const float position[3] = {1, 2, 3};
    const float direction[3] = {0, -1, 0};
    std::memcpy(m_light->m_position, position, sizeof(position));
    std::memcpy(m_light->m_direction, direction, sizeof(direction));
    m_light->m_type = tqgLight::TYPE_SPOT;
    m_light->m_spotInner = 30.0f;
    m_light->m_spotOuter = 45.0f;
    m_light->apply(m_context);
    const D3DLIGHT9& light = m_device->m_lights.at(2);
    EXPECT_EQ(light.Diffuse.r, 0.1f);
    EXPECT_EQ(light.Diffuse.b, 0.3f);
    // The test sets only colour components, so the alpha of 1 comes from apply.
    EXPECT_EQ(light.Diffuse.a, 1.0f);
    EXPECT_EQ(light.Specular.g, 0.5f);
    EXPECT_EQ(light.Specular.a, 1.0f);
    EXPECT_EQ(light.Ambient.b, 0.25f);
    EXPECT_EQ(light.Ambient.a, 1.0f);
    EXPECT_EQ(light.Position.z, 3.0f);
    EXPECT_EQ(light.Direction.y, -1.0f);
    // The light keeps half angles in degrees and the device wants the full cone in radians. An
    // exact pi would give about 1.0472 and fail this comparison.
    EXPECT_FLOAT_EQ(light.Theta, 1.0466667f); // 30 * 3.14 / 90
    EXPECT_FLOAT_EQ(light.Phi, 1.57f);        // 45 * 3.14 / 90
}

TEST_F(LightTest, TheDeviceSwitchesTheLightOnOnlyWhileLightingIsOn)
{
    m_context->m_stateBits = tqgDisplayContext::STATE_LIGHTING;
    m_light->apply(m_context);
    EXPECT_EQ(deviceCalls({"LightEnable"}), (tqgDX9Calls{"LightEnable(2,1)"}));
    // With lighting off, apply still makes the call, with 0, so a slot that was on before gets
    // switched off.
    m_context->m_stateBits = 0;
    m_light->apply(m_context);
    EXPECT_EQ(deviceCalls({"LightEnable"}), (tqgDX9Calls{"LightEnable(2,0)"}));
}

TEST_F(LightTest, ASlotOutsideTheEightMakesNoCall)
{
    // Valid slots are 0 to 7, so these are the nearest values on either side. Neither the light
    // nor its switch may reach the device.
    for (tqInt32 index : {8, -1})
    {
        m_light->m_hardwareIndex = index;
        m_light->apply(m_context);
        EXPECT_EQ(deviceCalls(), tqgDX9Calls()) << index;
    }
}

} // namespace
