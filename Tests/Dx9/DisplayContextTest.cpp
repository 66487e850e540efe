// The Direct3D 9 display context's state setters and device defaults, read from the recording device.

#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"
#include "Graphics/Dx9/Util/tqgDX9Color.h"

namespace
{

// Has no owning window and claims hardware vertex processing. The caps are a parameter, so a test
// can change the number of stages or the anisotropy.
class StateContext : public tqgDisplayContextDX9
{
public:
    StateContext(IDirect3DDevice9* device, const D3DCAPS9& caps)
        : tqgDisplayContextDX9(nullptr, device, caps, D3DCREATE_HARDWARE_VERTEXPROCESSING)
    {
    }
};

// Adds a second context over the base fixture's device. Tests set its fields directly, then read
// what reached the device from the log or from the device's stored state.
class DisplayContextTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        m_state = new StateContext(m_device, m_caps);
        // The constructor sends the device defaults, and these would otherwise stand in front of
        // each test's own calls.
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        // Goes before the base teardown, because the context works on the device that the base
        // fixture provides.
        m_state->removeReference();
        tqgDX9ObjectTest::TearDown();
    }

    // The world matrix the device was last given, not the context's stack, so a change that isn't
    // loaded shows up as a failure.
    const float* world() const { return m_device->m_transforms.at(D3DTS_WORLD).m; }
    void expectWorld(const std::array<float, 16>& expected, const char* what) const
    {
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(world()[i], expected[i]) << what << " element " << i;
        }
    }
    // Setting the position is what completes a vertex, with the normal, colour and texture
    // coordinate current at that moment. Several tests use x as the vertex's number, to recognise
    // it in a draw.
    void emit(float x, float y = 0.0f)
    {
        const float p[3] = {x, y, 0.0f};
        m_state->setCurrentPosition(p);
    }
    // The vertices of a recorded draw.
    std::vector<tqgDX9ImmediateVertex> drawn(size_t index) const
    {
        // The index counts the immediate draws recorded so far in the test. Reading the call log
        // doesn't restart it, so the second draw is 1 even after a deviceCalls.
        const std::vector<tqUint8>& bytes = m_device->m_drawnVertices.at(index);
        std::vector<tqgDX9ImmediateVertex> out(bytes.size() / sizeof(tqgDX9ImmediateVertex));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(tqgDX9ImmediateVertex));
        return out;
    }

    StateContext* m_state = nullptr;
};

const std::array<float, 16> IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Column-major: a move by (1, 2, 3), and a scale by 2.
const float MOVE[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
const float SCALE[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};

// Each row sets one state, then its exact calls and the resulting state bits are checked. The
// numbers in the calls are Direct3D's own: render state 137 is D3DRS_LIGHTING, and texture
// operation 4 is modulate while 1 is disable.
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
             // With one stage reserved, the operations go to stage 1 and leave stage 0 alone.
             c->m_reservedStageCount = 1;
             c->setTexture2DEnabled(true);
         },
         {"SetTextureStageState(1,1,4)", "SetTextureStageState(1,4,4)"},
         C::STATE_TEXTURE_2D,
         true},
        {"texturing with stage 1 reserved",
         [](StateContext* c)
         {
             // A count of 2 doesn't push the operations on to stage 2; they go to stage 0, as with
             // nothing reserved.
             c->m_reservedStageCount = 2;
             c->setTexture2DEnabled(true);
         },
         {"SetTextureStageState(0,1,4)", "SetTextureStageState(0,4,4)"},
         C::STATE_TEXTURE_2D,
         true},
        {"alpha blending",
         [](StateContext* c)
         {
             // The setter reads the mode to choose its factors, so the mode has to be set first.
             // Mode 1 blends source alpha with inverse source alpha; mode 2 changes the
             // destination factor to one.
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
             // The setter turns the mode into Direct3D's value: 2 sends D3DCULL_CW (2) and 1 sends
             // D3DCULL_CCW (3). Switching culling off sends D3DCULL_NONE (1) whatever the mode.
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
             // Render states take whole words, so a float travels as its bit pattern: 0.5 is
             // 0x3F000000 and 2 is 0x40000000. These values have no state bit, so the row also
             // checks that the bits stay put.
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
        // The reserved-stage rows leave their count behind, and it would move a later row's calls
        // to another stage. Blend and cull modes need no reset, as the rows that use them set
        // their own.
        m_state->m_reservedStageCount = 0;
        tqgRecordingLog::clear();
        row.set(m_state);
        EXPECT_EQ(deviceCalls(), row.calls) << row.name;
        // For a row without a bit this leaves the value as it was, so any change of the bits
        // fails.
        const tqUint16 after = tqUint16(row.on ? before | row.bit : before & ~row.bit);
        EXPECT_EQ(m_state->m_stateBits, after) << row.name;
    }
}

TEST_F(DisplayContextTest, DepthTestOffLeavesTheDepthBufferOn)
{
    m_state->setDepthTestEnabled(false);
    // The test is switched off by the comparison function, 8 being "always pass", and not by
    // D3DRS_ZENABLE. Direct3D stops depth writes as well when the buffer is disabled, so that
    // state has to stay on.
    EXPECT_EQ(m_device->renderState(D3DRS_ZENABLE), 1);
    EXPECT_EQ(m_device->renderState(D3DRS_ZFUNC), 8);
}

TEST_F(DisplayContextTest, DepthBiasesAreKeptUnscaled)
{
    m_state->setDepthBias(1.0f);
    m_state->setSlopeScaledDepthBias(-0.25f);
    EXPECT_EQ(m_state->getDepthBias(), 1.0f);
    EXPECT_EQ(m_state->getSlopeScaledDepthBias(), -0.25f);
    // The getter returns the 1 that was set while the device gets 1 times 2^-24, about 5.96e-08.
    // The slope-scaled bias goes out unscaled, as the table above shows with 2.
    EXPECT_EQ(m_device->renderState(D3DRS_DEPTHBIAS), tqInt64(bitsOf(5.96046448e-08f)));
}

TEST_F(DisplayContextTest, TheBaseReachesTheSettersOnlyForChanges)
{
    // Bits and modes are given known values that match the arguments below, so lighting and the
    // depth test are the only differences left.
    m_state->m_stateBits = 0;
    m_state->m_cullMode = 1;
    m_state->m_blendMode = 1;
    m_state->setCurrentState(tqgDisplayContext::STATE_LIGHTING | tqgDisplayContext::STATE_DEPTH_TEST, 1, 1);
    EXPECT_EQ(deviceCalls(), (tqgDX9Calls{"SetRenderState(137,1)", "SetRenderState(23,2)"}));
    // The same request again differs in nothing and sends nothing. Reading the calls empties the
    // log, so the expectation that follows covers this request alone.
    m_state->setCurrentState(tqgDisplayContext::STATE_LIGHTING | tqgDisplayContext::STATE_DEPTH_TEST, 1, 1);
    EXPECT_EQ(deviceCalls(), tqgDX9Calls());
}

TEST_F(DisplayContextTest, DefaultsPerStageThenRenderStatesThenBiases)
{
    D3DCAPS9 caps = m_caps;
    caps.MaxTextureBlendStages = 2;
    caps.MaxAnisotropy = 4;
    // Made after SetUp cleared the log, so the log holds just what this constructor sends. Its
    // caps have two stages and an anisotropy of 4.
    StateContext* context = new StateContext(m_device, caps);
    tqgDX9Calls expected;
    for (int stage = 0; stage < 2; ++stage)
    {
        const std::string s = std::to_string(stage) + ",";
        // Pairs of sampler state and value. Number 10 is D3DSAMP_MAXANISOTROPY, and its 4 comes
        // from the caps set above.
        for (const char* sampler : {"5,2", "6,2", "7,0", "1,1", "2,1", "10,4"})
        {
            expected.push_back("SetSamplerState(" + s + sampler + ")");
        }
        // These are the colour and alpha arguments of the stage. The operations, states 1 and 4,
        // are absent because setTexture2DEnabled sends them.
        for (const char* state : {"2,1", "3,2", "5,1", "6,2"})
        {
            expected.push_back("SetTextureStageState(" + s + state + ")");
        }
    }
    // 1315860 is 0x141414, a dark grey ambient light. The two zeros at the end are the depth bias
    // and the slope-scaled bias.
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
    // A mixed pattern, so that both a wrongly set and a wrongly cleared bit would show.
    context->m_stateBits = 0x55;
    tqgRecordingLog::clear();
    // Sends the constructor's whole sequence again. Unlike the state bits, the depth bias of 3
    // isn't kept but goes back to 0.
    context->applyDeviceDefaults();
    EXPECT_EQ(deviceCalls(), expected);
    EXPECT_EQ(context->m_stateBits, 0x55);
    EXPECT_EQ(context->getDepthBias(), 0.0f);
    context->removeReference();
}

TEST_F(DisplayContextTest, AnisotropyReachesEveryStage)
{
    D3DCAPS9 caps = m_caps;
    // Three stages must give three calls, so the loop over stages has to follow the caps and not a
    // fixed number.
    caps.MaxTextureBlendStages = 3;
    StateContext* context = new StateContext(m_device, caps);
    tqgRecordingLog::clear();
    context->setMaxAnisotropy(7);
    EXPECT_EQ(deviceCalls(),
              (tqgDX9Calls{"SetSamplerState(0,10,7)", "SetSamplerState(1,10,7)", "SetSamplerState(2,10,7)"}));
    EXPECT_EQ(context->getMaxAnisotropy(), 7);
    context->removeReference();
}

TEST_F(DisplayContextTest, PoppingTheLastMatrixLeavesOneIdentityAndLoadsIt)
{
    // The stack is a flat array of floats, 16 to a matrix. Popping it while empty puts one
    // identity on it and loads that, hence the size of 16.
    m_state->popMatrix(); // empty
    expectWorld(IDENTITY, "empty");
    EXPECT_EQ(m_state->m_matrixStack.getSize(), 16);
    m_state->multMatrix(MOVE);
    // Popping the only matrix replaces it with the identity instead of emptying the stack, so
    // there is still a top to multiply.
    m_state->popMatrix(); // one matrix
    expectWorld(IDENTITY, "one");
    EXPECT_EQ(m_state->m_matrixStack.getSize(), 16);
}

TEST_F(DisplayContextTest, MultiplyingAppliesTheNewMatrixFirstAndPopRestores)
{
    m_state->multMatrix(MOVE); // empty stack: MOVE is the world
    expectWorld({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, "empty stack");
    // Pushing copies the top, so the stack holds two matrices, 32 floats, and the next product
    // still contains MOVE.
    m_state->pushMatrix();
    EXPECT_EQ(m_state->m_matrixStack.getSize(), 32);
    m_state->multMatrix(SCALE);
    // Scaled first, then moved: the move stays (1, 2, 3); the other order would give (2, 4, 6).
    expectWorld({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}, "move then scale");
    // The matrix below is loaded into the device again, and MOVE comes back exactly, with no
    // inverse worked out.
    m_state->popMatrix();
    expectWorld({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, "popped");
}

TEST_F(DisplayContextTest, EachLoadGivesTheShaderContextTheWorldAndClearsWhatDependsOnIt)
{
    tqgShaderContext* shaders = m_state->m_shaderContext;
    ASSERT_NE(shaders, nullptr);
    const tqInt32 worldIndex = tqgShaderContext::getMatrixIndex(tqgShaderContext::SEMANTIC_WORLD);
    // The index is used on m_matrices below, so a negative one has to stop the test here.
    ASSERT_GE(worldIndex, 0);
    // All bits are set first, so that exactly those a load clears can be seen.
    shaders->m_validMask = 0xFFFFFFFFu;
    m_state->multMatrix(MOVE);
    // The mask has bits 6 to 8 and 12 to 17 cleared and all the others kept. A matrix that newly
    // depends on the world needs its bit added to the cleared ones.
    EXPECT_EQ(shaders->m_validMask, 0xFFFC0E3Fu);
    // Element 13 is the y part of the move in column-major order: 2 under MOVE, and 0 once the pop
    // has brought the identity back.
    EXPECT_EQ(shaders->m_matrices[worldIndex][13], 2.0f);
    shaders->m_validMask = 0xFFFFFFFFu;
    // A pop loads a matrix as well, so it has to clear the same bits as a multiplication.
    m_state->popMatrix();
    EXPECT_EQ(shaders->m_validMask, 0xFFFC0E3Fu);
    EXPECT_EQ(shaders->m_matrices[worldIndex][13], 0.0f);
}

// A group ends by drawing as many whole primitives as its vertices allow. When they don't make
// even one, they stay and later vertices join them.
TEST_F(DisplayContextTest, AGroupDrawsWholePrimitivesAndKeepsTooFewVertices)
{
    const tqgDX9Calls only = {"SetRenderState", "SetFVF", "DrawPrimitiveUP"};
    m_state->m_stateBits = tqgDisplayContext::STATE_LIGHTING;
    m_state->beginGroup(tqgDisplayContext::GROUP_LINES);
    // Five vertices make two lines, and the fifth takes no part in the draw. The recorded
    // arguments are the line list type, the primitive count and the vertex size of 36 bytes.
    for (int i = 0; i < 5; ++i)
    {
        emit(float(i));
    }
    m_state->endGroup(0);
    EXPECT_EQ(deviceCalls(only),
              (tqgDX9Calls{"SetRenderState(145,1)", "SetFVF(0x00000152)", "DrawPrimitiveUP(2,2,36)"}));

    m_state->beginGroup(tqgDisplayContext::GROUP_TRIANGLES);
    emit(0);
    emit(1);
    m_state->endGroup(0);
    EXPECT_EQ(deviceCalls(only), tqgDX9Calls());
    // Added without a new beginGroup, so it completes the triangle begun by the two vertices that
    // the last endGroup kept.
    emit(2);
    m_state->endGroup(0);
    EXPECT_EQ(deviceCalls(only),
              (tqgDX9Calls{"SetRenderState(145,1)", "SetFVF(0x00000152)", "DrawPrimitiveUP(4,1,36)"}));
    EXPECT_EQ(drawn(1).size(), 3u); // the two kept ones and the third

    // Other kinds draw nothing.
    m_state->beginGroup(3);
    emit(0);
    emit(1);
    emit(2);
    m_state->endGroup(0);
    EXPECT_EQ(deviceCalls(only), tqgDX9Calls());
}

// With the lighting bit clear, a group sends lighting off before it draws; the lit group in the
// test above sends no such state.
TEST_F(DisplayContextTest, UnlitGroupsLeaveTheDeviceUnlit)
{
    m_state->m_stateBits = 0;
    m_state->beginGroup(tqgDisplayContext::GROUP_POINTS);
    emit(0);
    m_state->endGroup(0);
    EXPECT_EQ(deviceCalls({"SetRenderState", "DrawPrimitiveUP"}),
              (tqgDX9Calls{"SetRenderState(145,1)", "SetRenderState(137,0)", "DrawPrimitiveUP(1,1,36)"}));
    EXPECT_EQ(m_device->renderState(D3DRS_LIGHTING), 0);
}

// The setters change the current values, and a vertex takes them when its position arrives. Later
// changes leave the earlier vertices as they were, which is why each of the four is checked.
TEST_F(DisplayContextTest, VerticesCarryTheCurrentNormalColourAndTextureCoordinate)
{
    m_state->beginGroup(tqgDisplayContext::GROUP_POINTS);
    emit(1, 2); // the starting values
    const float normal[3] = {0, 0, -1};
    const float uv[2] = {0.25f, 0.75f};
    // Packed as alpha, red, green, blue: 0.5 times 255 is 127.5, cut to 0x7F, which gives
    // 0xFFFF7F00.
    const float rgba[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    m_state->setCurrentNormal(normal);
    m_state->setCurrentTextureCoord(uv);
    m_state->setCurrentColor4(rgba);
    emit(3, 4);
    const float rgb[3] = {0.0f, 0.0f, 1.0f};
    // Three channels carry no alpha, and full alpha is used: pure blue becomes 0xFF0000FF.
    m_state->setCurrentColor3(rgb);
    emit(5, 6);
    // A packed colour goes into the vertex unchanged.
    m_state->setCurrentColorPacked(0x12345678u);
    emit(7, 8);
    m_state->endGroup(0);
    const std::vector<tqgDX9ImmediateVertex> v = drawn(0);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].position[0], 1.0f);
    EXPECT_EQ(v[0].position[1], 2.0f);
    EXPECT_EQ(v[0].normal[1], 1.0f);
    EXPECT_EQ(v[0].texCoord[1], 1.0f);
    EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(v[1].normal[2], -1.0f);
    EXPECT_EQ(v[1].texCoord[0], 0.25f);
    EXPECT_EQ(v[1].texCoord[1], 0.75f);
    EXPECT_EQ(v[1].color, 0xFFFF7F00u);
    EXPECT_EQ(v[2].color, 0xFF0000FFu);
    EXPECT_EQ(v[3].color, 0x12345678u);
}

// A channel is its value times 255, cut toward zero and reduced to the low eight bits. There is no
// clamping, so 1.5 gives 0x7E and not 0xFF.
TEST_F(DisplayContextTest, ChannelsWrapByTheirLowEightBitsAndOddValuesGiveZero)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        tqUint32 byte;
    } rows[] = {{0.0f, 0x00},    {1.0f, 0xFF},      {0.5f, 0x7F}, // 127.5 truncated
                {1.5f, 0x7E},                                     // 382 is 256 + 126
                {-0.5f, 0x81},                                    // -127 in 8 bits
                {4194304.0f, 0},                                  // 255 * 2^22 is a multiple of 256
                {3.0e38f, 0},                                     // beyond a float once scaled
                {-inf, 0},       {std::nanf(""), 0}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(tqgColorChannelByte(row.value), row.byte) << row.value;
    }
}

TEST_F(DisplayContextTest, LongPointGroupsDrawBeforeTheNextPosition)
{
    m_state->beginGroup(tqgDisplayContext::GROUP_POINTS);
    // 65533 vertices are held without a draw. The next position sends them off first and then
    // starts a new batch, so it isn't in the batch it set off.
    for (int i = 0; i < 65533; ++i)
    {
        emit(float(i));
    }
    EXPECT_EQ(deviceCalls({"DrawPrimitiveUP"}), tqgDX9Calls());
    emit(65533);
    EXPECT_EQ(deviceCalls({"DrawPrimitiveUP"}), (tqgDX9Calls{"DrawPrimitiveUP(1,65533,36)"}));
    m_state->endGroup(0);
    EXPECT_EQ(deviceCalls({"DrawPrimitiveUP"}), (tqgDX9Calls{"DrawPrimitiveUP(1,1,36)"}));
    // The second draw holds the one vertex that overflowed, so it was neither lost nor drawn
    // twice.
    EXPECT_EQ(drawn(1).at(0).position[0], 65533.0f);
}

// The triangles of a strip as vertex numbers (the x of each position), each turned so that its smallest
// number comes first, which keeps its winding; triangles with a repeated vertex left out.
std::vector<std::array<int, 3>> stripTriangles(const std::vector<tqgDX9ImmediateVertex>& strip)
{
    std::vector<std::array<int, 3>> out;
    // Written as i + 2 < size because the size is unsigned: size - 2 would wrap round for a strip
    // of fewer than two vertices.
    for (size_t i = 0; i + 2 < strip.size(); ++i)
    {
        int a = int(strip[i].position[0]);
        int b = int(strip[i + 1].position[0]);
        const int c = int(strip[i + 2].position[0]);
        // A strip's triangles alternate in winding, so the odd ones have two vertices swapped.
        // Vertices 0 to 3 give (0, 1, 2) and (2, 1, 3), and the second becomes (1, 3, 2) once
        // turned.
        if (i % 2 != 0)
        {
            std::swap(a, b);
        }
        if (a == b || b == c || a == c)
        {
            continue;
        }
        std::array<int, 3> t = {a, b, c};
        // A rotation keeps the cyclic order; sorting would hide a flipped triangle.
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        out.push_back(t);
    }
    return out;
}

TEST_F(DisplayContextTest, ALongStripSplitsKeepingEveryTrianglesWinding)
{
    std::vector<tqgDX9ImmediateVertex> whole(70000);
    m_state->beginGroup(tqgDisplayContext::GROUP_TRIANGLE_STRIP);
    for (int i = 0; i < 70000; ++i)
    {
        emit(float(i));
        // Only x is filled in, because stripTriangles reads nothing else. Whole numbers up to
        // 70000 are exact in a float.
        whole[size_t(i)].position[0] = float(i);
    }
    m_state->endGroup(0);
    ASSERT_EQ(m_device->m_drawnVertices.size(), 2u);
    // 65533 vertices hold an odd number of triangles, so the rest starts with its first vertex twice.
    EXPECT_EQ(deviceCalls({"DrawPrimitiveUP"}),
              (tqgDX9Calls{"DrawPrimitiveUP(5,65531,36)", "DrawPrimitiveUP(5,4468,36)"}));
    // The second draw has vertices 65531 and 65532 again, the 4467 left over, and one repeat: 4470
    // vertices, 4468 triangles. The repeat makes a triangle with no area and shifts the next to an
    // odd place, which its winding needs. The empty one is dropped here, leaving 65531 + 4467 =
    // 69998.
    std::vector<std::array<int, 3>> split = stripTriangles(drawn(0));
    const std::vector<std::array<int, 3>> rest = stripTriangles(drawn(1));
    split.insert(split.end(), rest.begin(), rest.end());
    EXPECT_EQ(split, stripTriangles(whole));
}

TEST_F(DisplayContextTest, AroundAResetOnlyDynamicObjectsLeaveTheDeviceTexturesFirst)
{
    const tqUint8 rgb[12] = {};
    tqgTexture* textures[2] = {tqgTexture::s_create(m_state), tqgTexture::s_create(m_state)};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(textures[i]->setImageData(2, 2, 0, 3, rgb));
        ASSERT_TRUE(textures[i]->realize(i == 0)); // the first dynamic
    }
    tqgVertexSet* sets[2] = {tqgVertexSet::s_create(m_state), tqgVertexSet::s_create(m_state)};
    // The last argument makes the first set dynamic and the second static, in line with the
    // textures above.
    sets[0]->allocate(3, 0x0001, true);
    sets[1]->allocate(3, 0x0001, false);
    // The test hasn't added this set itself, so it is already listed by now. The size of 1 below
    // shows that the static set isn't on the list.
    EXPECT_TRUE(m_state->hasVertexSet(sets[0]));
    m_state->addVertexSet(sets[0]); // listed once
    EXPECT_EQ(m_state->m_vertexSetList.getSize(), 1);
    // One dynamic texture and one dynamic vertex buffer. Direct3D 9 refuses to reset a device
    // while default-pool resources are alive, so this count has to fall to 0.
    EXPECT_EQ(m_device->liveDefaultPoolResources(), 2);

    m_state->releaseDeviceResources();
    EXPECT_EQ(m_device->liveDefaultPoolResources(), 0);
    // The static set's buffer stays through the release, so nothing has to be made again for it.
    EXPECT_NE(static_cast<tqgVertexSetDX9*>(sets[1])->m_vertexBuffer, nullptr);
    // Drops the creation calls made so far, leaving those of the restoration.
    tqgRecordingLog::clear();
    m_state->restoreDeviceResources();
    tqgDX9Calls made;
    for (const std::string& call :
         deviceCalls({"CreateTexture", "CreateVolumeTexture", "CreateVertexBuffer"}))
    {
        // Keeps the name and cuts off the arguments, since the order of the calls is what matters
        // here.
        made.push_back(call.substr(0, call.find('(')));
    }
    EXPECT_EQ(made, (tqgDX9Calls{"CreateTexture", "CreateVertexBuffer"}));
    EXPECT_EQ(m_device->liveDefaultPoolResources(), 2);
    for (int i = 0; i < 2; ++i)
    {
        // The objects were made for m_state, so they are released before TearDown releases that
        // context.
        textures[i]->removeReference();
        sets[i]->removeReference();
    }
}

// A window over the recording device, nothing of its own drawn.
class DeviceWindow : public tqgWindowDX9
{
public:
    void clearBuffers() override {}
    void swapBuffers() override {}
    tqUint32 peekMessages(tqBool) override { return 1; }
};

TEST_F(DisplayContextTest, TheCreatorTakesDeviceCapsAndFlagsFromTheWindowAndSendsTheDefaults)
{
    DeviceWindow* window = new DeviceWindow();
    window->m_d3dDevice = m_device;
    window->m_deviceCaps = m_caps;
    // These differ from the fixture's caps and flags, so the checks below can tell that the values
    // came from the window.
    window->m_deviceCaps.MaxTextureBlendStages = 1;
    window->m_deviceCaps.MaxAnisotropy = 3;
    window->m_behaviourFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    tqgDisplayContext* made = tqgDisplayContext::s_create(window);
    // The creator returns the core's type. The cast reaches this back end's members and proves
    // which class was made.
    auto* context = dynamic_cast<tqgDisplayContextDX9*>(made);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->getDevice(), m_device);
    EXPECT_EQ(context->m_owner, window);
    EXPECT_FALSE(context->hasHardwareVertexProcessing());
    EXPECT_EQ(context->getMaxAnisotropy(), 3);
    // Read from the device and not from the context, so it shows that the defaults were sent with
    // the window's caps.
    EXPECT_EQ(m_device->samplerState(0, D3DSAMP_MAXANISOTROPY), 3);
    // The same ambient value as the decimal 1315860 in the list of defaults.
    EXPECT_EQ(m_device->renderState(D3DRS_AMBIENT), 0x00141414);
    EXPECT_EQ(context->m_currentPrimitive, tqgDisplayContext::GROUP_LINES);
    EXPECT_EQ(context->m_currentColor, 0xFFFFFFFFu);
    // The context points at the window as its owner, so it goes first.
    made->removeReference();
    window->removeReference();
}
} // namespace
