// The Direct3D 9 display context's state setters and device defaults, read from the recording device.

#include <functional>

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"

namespace
{

// The context with its own setters; what it does not build yet does nothing.
class StateContext : public tqgDisplayContextDX9
{
public:
    StateContext(IDirect3DDevice9* device, const D3DCAPS9& caps)
        : tqgDisplayContextDX9(nullptr, device, caps, D3DCREATE_HARDWARE_VERTEXPROCESSING)
    {
    }
    void popMatrix() override {}
    void pushMatrix() override {}
    void multMatrix(const float[16]) override {}
    void beginGroup(tqUint16) override {}
    void setCurrentColor3(const float[3]) override {}
    void setCurrentColor4(const float[4]) override {}
    void setCurrentColorPacked(tqUint32) override {}
    void setCurrentTextureCoord(const float[2]) override {}
    void setCurrentNormal(const float[3]) override {}
    void setCurrentPosition(const float[3]) override {}
    void endGroup(tqInt32) override {}
    void flush() override {}
};

class DisplayContextTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        m_state = new StateContext(m_device, m_caps);
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        m_state->removeReference();
        tqgDX9ObjectTest::TearDown();
    }

    StateContext* m_state = nullptr;
};

TEST_F(DisplayContextTest, EachSetterSendsItsStatesAndKeepsItsBit)
{
    typedef tqgDisplayContext C;
    struct Row
    {
        const char* name;
        std::function<void(StateContext*)> set;
        tqgDX9Calls calls;
        tqUint16 bit; // 0: none
        tqBool on;
    } rows[] = {
        {"lighting on",
         [](StateContext* c) { c->setLightingEnabled(true); },
         {"SetRenderState(137,1)"},
         C::STATE_LIGHTING,
         true},
        {"lighting off",
         [](StateContext* c) { c->setLightingEnabled(false); },
         {"SetRenderState(137,0)"},
         C::STATE_LIGHTING,
         false},
        {"texturing on",
         [](StateContext* c) { c->setTexture2DEnabled(true); },
         {"SetTextureStageState(0,1,4)", "SetTextureStageState(0,4,4)"},
         C::STATE_TEXTURE_2D,
         true},
        {"texturing off",
         [](StateContext* c) { c->setTexture2DEnabled(false); },
         {"SetTextureStageState(0,1,1)", "SetTextureStageState(0,4,1)"},
         C::STATE_TEXTURE_2D,
         false},
        {"texturing beside a reserved stage 0",
         [](StateContext* c)
         {
             c->m_reservedStageCount = 1;
             c->setTexture2DEnabled(true);
         },
         {"SetTextureStageState(1,1,4)", "SetTextureStageState(1,4,4)"},
         C::STATE_TEXTURE_2D,
         true},
        {"texturing with stage 1 reserved",
         [](StateContext* c)
         {
             c->m_reservedStageCount = 2;
             c->setTexture2DEnabled(true);
         },
         {"SetTextureStageState(0,1,4)", "SetTextureStageState(0,4,4)"},
         C::STATE_TEXTURE_2D,
         true},
        {"alpha blending",
         [](StateContext* c)
         {
             c->m_blendMode = 1;
             c->setBlendEnabled(true);
         },
         {"SetRenderState(19,5)", "SetRenderState(20,6)", "SetRenderState(27,1)"},
         C::STATE_BLENDING,
         true},
        {"additive blending",
         [](StateContext* c)
         {
             c->m_blendMode = 2;
             c->setBlendEnabled(true);
         },
         {"SetRenderState(19,5)", "SetRenderState(20,2)", "SetRenderState(27,1)"},
         C::STATE_BLENDING,
         true},
        {"blending off",
         [](StateContext* c) { c->setBlendEnabled(false); },
         {"SetRenderState(27,0)"},
         C::STATE_BLENDING,
         false},
        {"depth test on",
         [](StateContext* c) { c->setDepthTestEnabled(true); },
         {"SetRenderState(23,2)"},
         C::STATE_DEPTH_TEST,
         true},
        {"depth test off",
         [](StateContext* c) { c->setDepthTestEnabled(false); },
         {"SetRenderState(23,8)"},
         C::STATE_DEPTH_TEST,
         false},
        {"depth write on",
         [](StateContext* c) { c->setDepthWriteEnabled(true); },
         {"SetRenderState(14,1)"},
         C::STATE_DEPTH_WRITE,
         true},
        {"depth write off",
         [](StateContext* c) { c->setDepthWriteEnabled(false); },
         {"SetRenderState(14,0)"},
         C::STATE_DEPTH_WRITE,
         false},
        {"cull mode 2",
         [](StateContext* c)
         {
             c->m_cullMode = 2;
             c->setCullFaceEnabled(true);
         },
         {"SetRenderState(22,2)"},
         C::STATE_CULL_FACE,
         true},
        {"cull mode 1",
         [](StateContext* c)
         {
             c->m_cullMode = 1;
             c->setCullFaceEnabled(true);
         },
         {"SetRenderState(22,3)"},
         C::STATE_CULL_FACE,
         true},
        {"culling off",
         [](StateContext* c) { c->setCullFaceEnabled(false); },
         {"SetRenderState(22,1)"},
         C::STATE_CULL_FACE,
         false},
        {"wireframe on",
         [](StateContext* c) { c->setWireframeEnabled(true); },
         {"SetRenderState(8,2)"},
         C::STATE_WIREFRAME,
         true},
        {"wireframe off",
         [](StateContext* c) { c->setWireframeEnabled(false); },
         {"SetRenderState(8,3)"},
         C::STATE_WIREFRAME,
         false},
        // 0x33800000 is 2^-24.
        {"depth bias 1",
         [](StateContext* c) { c->setDepthBias(1.0f); },
         {"SetRenderState(195," + tqgRecordingLog::number(0x33800000) + ")"},
         0,
         false},
        {"slope-scaled bias 2",
         [](StateContext* c) { c->setSlopeScaledDepthBias(2.0f); },
         {"SetRenderState(175," + tqgRecordingLog::number(0x40000000) + ")"},
         0,
         false},
        {"light 3 on", [](StateContext* c) { c->setLightEnabled(3, true); }, {"LightEnable(3,1)"}, 0, false},
        {"light 0 off",
         [](StateContext* c) { c->setLightEnabled(0, false); },
         {"LightEnable(0,0)"},
         0,
         false},
        {"point sprites on",
         [](StateContext* c) { c->setPointSpriteEnabled(true); },
         {"SetRenderState(156,1)"},
         tqgDisplayContextDX9::STATE_POINT_SPRITE,
         true},
        {"point scaling on",
         [](StateContext* c) { c->setPointScaleEnabled(true); },
         {"SetRenderState(157,1)"},
         tqgDisplayContextDX9::STATE_POINT_SCALE,
         true},
        {"point size 1.5",
         [](StateContext* c) { c->setPointSize(1.5f); },
         {"SetRenderState(154," + tqgRecordingLog::number(0x3FC00000) + ")"},
         0,
         false},
        {"point sizes and scales",
         [](StateContext* c)
         {
             c->setPointSizeMin(1.0f);
             c->setPointSizeMax(2.0f);
             c->setPointScaleA(0.5f);
             c->setPointScaleB(1.0f);
             c->setPointScaleC(2.0f);
         },
         {"SetRenderState(155," + tqgRecordingLog::number(0x3F800000) + ")",
          "SetRenderState(166," + tqgRecordingLog::number(0x40000000) + ")",
          "SetRenderState(158," + tqgRecordingLog::number(0x3F000000) + ")",
          "SetRenderState(159," + tqgRecordingLog::number(0x3F800000) + ")",
          "SetRenderState(160," + tqgRecordingLog::number(0x40000000) + ")"},
         0,
         false},
    };
    for (const Row& row : rows)
    {
        // Start from the opposite bit, and from all bits but it, so that neither a missing change nor a
        // stray one goes unseen; the setter sends its states even when the bit is already so.
        const tqUint16 before = tqUint16(row.on ? 0x1FF & ~row.bit : 0x1FF);
        m_state->m_stateBits = before;
        m_state->m_reservedStageCount = 0;
        tqgRecordingLog::clear();
        row.set(m_state);
        EXPECT_EQ(deviceCalls(), row.calls) << row.name;
        const tqUint16 after = tqUint16(row.on ? before | row.bit : before & ~row.bit);
        EXPECT_EQ(m_state->m_stateBits, after) << row.name;
    }
}

TEST_F(DisplayContextTest, DepthTestOffLeavesTheDepthBufferOn)
{
    m_state->setDepthTestEnabled(false);
    EXPECT_EQ(m_device->renderState(D3DRS_ZENABLE), 1);
    EXPECT_EQ(m_device->renderState(D3DRS_ZFUNC), 8);
}

TEST_F(DisplayContextTest, DepthBiasesAreKeptUnscaled)
{
    m_state->setDepthBias(1.0f);
    m_state->setSlopeScaledDepthBias(-0.25f);
    EXPECT_EQ(m_state->getDepthBias(), 1.0f);
    EXPECT_EQ(m_state->getSlopeScaledDepthBias(), -0.25f);
    EXPECT_EQ(m_device->renderState(D3DRS_DEPTHBIAS), tqInt64(bitsOf(5.96046448e-08f)));
}

TEST_F(DisplayContextTest, TheBaseReachesTheSettersOnlyForChanges)
{
    m_state->m_stateBits = 0;
    m_state->m_cullMode = 1;
    m_state->m_blendMode = 1;
    m_state->setCurrentState(tqgDisplayContext::STATE_LIGHTING | tqgDisplayContext::STATE_DEPTH_TEST, 1, 1);
    EXPECT_EQ(deviceCalls(), (tqgDX9Calls{"SetRenderState(137,1)", "SetRenderState(23,2)"}));
    m_state->setCurrentState(tqgDisplayContext::STATE_LIGHTING | tqgDisplayContext::STATE_DEPTH_TEST, 1, 1);
    EXPECT_EQ(deviceCalls(), tqgDX9Calls());
}

TEST_F(DisplayContextTest, DefaultsPerStageThenRenderStatesThenBiases)
{
    D3DCAPS9 caps = m_caps;
    caps.MaxTextureBlendStages = 2;
    caps.MaxAnisotropy = 4;
    StateContext* context = new StateContext(m_device, caps);
    tqgDX9Calls expected;
    for (int stage = 0; stage < 2; ++stage)
    {
        const std::string s = std::to_string(stage) + ",";
        for (const char* sampler : {"5,2", "6,2", "7,0", "1,1", "2,1", "10,4"})
        {
            expected.push_back("SetSamplerState(" + s + sampler + ")");
        }
        for (const char* state : {"2,1", "3,2", "5,1", "6,2"})
        {
            expected.push_back("SetTextureStageState(" + s + state + ")");
        }
    }
    for (const char* state :
         {"139,1315860", "7,1", "23,2", "29,1", "146,0", "141,1", "137,1", "195,0", "175,0"})
    {
        expected.push_back(std::string("SetRenderState(") + state + ")");
    }
    EXPECT_EQ(deviceCalls(), expected);
    EXPECT_EQ(context->getMaxAnisotropy(), 4);
    EXPECT_EQ(context->getDepthBias(), 0.0f);
    EXPECT_EQ(context->getSlopeScaledDepthBias(), 0.0f);

    // Sent again after a reset; the state bits stay as they were.
    context->setDepthBias(3.0f);
    context->m_stateBits = 0x55;
    tqgRecordingLog::clear();
    context->applyDeviceDefaults();
    EXPECT_EQ(deviceCalls(), expected);
    EXPECT_EQ(context->m_stateBits, 0x55);
    EXPECT_EQ(context->getDepthBias(), 0.0f);
    context->removeReference();
}

TEST_F(DisplayContextTest, AnisotropyReachesEveryStage)
{
    D3DCAPS9 caps = m_caps;
    caps.MaxTextureBlendStages = 3;
    StateContext* context = new StateContext(m_device, caps);
    tqgRecordingLog::clear();
    context->setMaxAnisotropy(7);
    EXPECT_EQ(deviceCalls(),
              (tqgDX9Calls{"SetSamplerState(0,10,7)", "SetSamplerState(1,10,7)", "SetSamplerState(2,10,7)"}));
    EXPECT_EQ(context->getMaxAnisotropy(), 7);
    context->removeReference();
}

} // namespace
