// The Direct3D 9 material as the recording device receives it.

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Dx9/Material/tqgMaterialDX9.h"

namespace
{

// Applies a material to a recording device and reads back what reached the device and the display
// context. The fixture builds one material whose components differ within each colour, so a
// swapped component would show in the recorded SetMaterial call. With the fixed-function mode set,
// apply() must send that call; with the mode cleared, it must send none and still do its common
// work.
class MaterialTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        m_material = tqgMaterial::s_create();
        m_material->setDiffuseColor(0.1f, 0.2f, 0.3f, 0.5f);
        m_material->m_specular[0] = 0.4f;
        m_material->m_specular[1] = 0.5f;
        m_material->m_specular[2] = 0.6f;
        m_material->m_specularPower = 20.0f;
    }
    void TearDown() override
    {
        m_material->removeReference();
        tqgDX9ObjectTest::TearDown();
    }

    tqgMaterial* m_material = nullptr;
};

TEST_F(MaterialTest, TheCreatorMakesTheBackEndsMaterial)
{
    EXPECT_NE(dynamic_cast<tqgMaterialDX9*>(m_material), nullptr);
}

TEST_F(MaterialTest, TheDeviceGetsDiffuseAndSpecularWithItsPowerAndBlackOtherwise)
{
    m_context->m_materialMode = tqgDisplayContext::MATERIAL_MODE_FIXED_FUNCTION;
    // Starting with no state bits means a blending bit found afterwards was set by apply().
    m_context->m_stateBits = 0;
    m_material->apply(m_context, 0);
    // Diffuse, ambient, specular, emissive, power.
    EXPECT_EQ(deviceCalls({"SetMaterial"}),
              (tqgDX9Calls{"SetMaterial(0.1,0.2,0.3,0.5,0,0,0,0,0.4,0.5,0.6,20,0,0,0,0,20)"}));
    // The common application ran: alpha 0.5 is drawn blended.
    EXPECT_EQ(m_context->m_stateBits & tqgDisplayContext::STATE_BLENDING, tqgDisplayContext::STATE_BLENDING);
}

TEST_F(MaterialTest, WithoutTheFixedFunctionBitNoDeviceMaterialButTheCommonPartRuns)
{
    m_context->m_materialMode = 0;
    // An empty shader collection unsets the current shaders: the sign that the common part ran.
    tqgShaderCollection* collection = tqgShaderCollection::s_create();
    m_material->setShaderCollection(collection);
    // From here the test counts on the material's own hold on the collection to keep it alive
    // until apply().
    collection->removeReference();
    tqgShader* shader = tqgShader::s_createVertexShader(m_context);
    m_context->setCurrentVertexShader(shader);
    shader->removeReference();
    // Without this precondition the null check at the end would pass even if apply() left the
    // shader alone.
    ASSERT_EQ(m_context->m_vertexShader, shader);
    tqgRecordingLog::clear();
    m_material->apply(m_context, 0);
    EXPECT_EQ(deviceCalls({"SetMaterial"}), tqgDX9Calls());
    EXPECT_EQ(m_context->m_vertexShader, nullptr);
}

} // namespace
