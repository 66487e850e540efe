// The Direct3D 9 billboard drawn through the context's immediate drawing onto the recording device.

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Dx9/DisplayObject/tqgBillboardDisplayObjectDX9.h"
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

namespace
{

// Its public constructor lets the fixture build a Direct3D 9 context directly on the recording
// device, with null as the first base argument and hardware vertex processing as the behaviour
// flag.
class DrawingContext : public tqgDisplayContextDX9
{
public:
    DrawingContext(IDirect3DDevice9* device, const D3DCAPS9& caps)
        : tqgDisplayContextDX9(nullptr, device, caps, D3DCREATE_HARDWARE_VERTEXPROCESSING)
    {
    }
};

class BillboardTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the drawing context is built from its device and
        // caps.
        tqgDX9ObjectTest::SetUp();
        m_drawing = new DrawingContext(m_device, m_caps);
        m_window = new tqgRecordingWindow();
        m_viewport = tqgViewport::s_create(m_window);
        ASSERT_NE(m_viewport->m_camera, nullptr);
        tqgMat4Identity(m_viewport->m_camera->m_view); // right +X, up +Y
        // Assigned straight to the member, so TearDown has to clear it by hand.
        m_drawing->m_currentViewport = m_viewport;
        m_billboard = tqgBillboardDisplayObject::s_create();
        const float position[4] = {1, 2, 3, 1};
        m_billboard->setPosition(position);
        // With the position (1, 2, 3) this gives whole-number corners, so the tests can compare
        // them exactly.
        m_billboard->m_size = 2.0f;
        // Drops what the set-up itself logged, so a test sees only its own calls.
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        m_billboard->removeReference();
        // Cleared before the viewport's reference goes, so the context is not left pointing at a
        // viewport that may be gone.
        m_drawing->m_currentViewport = nullptr;
        m_viewport->removeReference();
        m_window->removeReference();
        // The context draws on the base fixture's device and therefore goes before the base
        // TearDown.
        m_drawing->removeReference();
        tqgDX9ObjectTest::TearDown();
    }
    // The positions and texture coordinates of the last draw.
    std::vector<tqgDX9ImmediateVertex> drawn() const
    {
        // The caller must have drawn something: back() on an empty list is undefined.
        const std::vector<tqUint8>& bytes = m_device->m_drawnVertices.back();
        std::vector<tqgDX9ImmediateVertex> out(bytes.size() / sizeof(tqgDX9ImmediateVertex));
        // The recording keeps raw bytes, so they are copied into real vertices instead of being
        // read through a cast pointer.
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(tqgDX9ImmediateVertex));
        return out;
    }

    DrawingContext* m_drawing = nullptr;
    tqgRecordingWindow* m_window = nullptr;
    tqgViewport* m_viewport = nullptr;
    tqgBillboardDisplayObject* m_billboard = nullptr;
};

TEST_F(BillboardTest, AnchorsPlaceTheCornersAndTheStripRunsQ1Q0Q2Q3)
{
    ASSERT_NE(dynamic_cast<tqgBillboardDisplayObjectDX9*>(m_billboard), nullptr);
    // Position (1, 2, 3), size 2, R = +X, U = +Y: Q0 to Q3 in x and y.
    const struct
    {
        // Anchor 0 reaches the full size to each side: 1 - 2 = -1 to 1 + 2 = 3. The others give a
        // quad 2 wide with the position in the middle of one edge: bottom for 1, left for 2, right
        // for 3, top for 4.
        tqUint8 anchor;
        float q[4][2];
    } rows[] = {
        {0, {{-1, 0}, {3, 0}, {3, 4}, {-1, 4}}}, // centred, 4 wide
        {1, {{0, 2}, {2, 2}, {2, 4}, {0, 4}}},   {2, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}},
        {3, {{-1, 1}, {1, 1}, {1, 3}, {-1, 3}}}, {4, {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
    };
    // Q0 to Q3 run round the quad from the bottom left, but a strip needs a zigzag. Q1, Q0, Q2, Q3
    // gives the triangles Q1 Q0 Q2 and Q0 Q2 Q3, which share the diagonal and fill the quad.
    const int order[4] = {1, 0, 2, 3};
    // Listed in drawn order, not corner order: the first pair belongs to Q1, the second to Q0. The
    // bottom edge has v = 0.
    const float uv[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& row : rows)
    {
        m_billboard->m_anchor = row.anchor;
        m_billboard->render(m_drawing);
        // Primitive type 5 is a triangle strip, then come two triangles and a stride of 36 bytes.
        // Each row expects one draw alone without clearing the log, so reading the calls must also
        // empty it.
        EXPECT_EQ(deviceCalls({"DrawPrimitiveUP"}), (tqgDX9Calls{"DrawPrimitiveUP(5,2,36)"}));
        const std::vector<tqgDX9ImmediateVertex> v = drawn();
        ASSERT_EQ(v.size(), 4u);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(v[size_t(i)].position[0], row.q[order[i]][0]) << int(row.anchor) << " " << i;
            EXPECT_EQ(v[size_t(i)].position[1], row.q[order[i]][1]) << int(row.anchor) << " " << i;
            EXPECT_EQ(v[size_t(i)].position[2], 3.0f);
            EXPECT_EQ(v[size_t(i)].texCoord[0], uv[i][0]);
            EXPECT_EQ(v[size_t(i)].texCoord[1], uv[i][1]);
        }
    }
}

TEST_F(BillboardTest, AnAnchorAbove4DrawsNothingButStillPushesAndPops)
{
    m_billboard->m_anchor = 5;
    m_billboard->render(m_drawing);
    // Draws are in the filter too, so a single entry rules out a draw as well as an extra matrix
    // load.
    EXPECT_EQ(deviceCalls({"DrawPrimitiveUP", "SetTransform"}).size(), 1u); // the pop's world load
    EXPECT_TRUE(m_device->m_drawnVertices.empty());
    EXPECT_EQ(m_drawing->m_matrixStack.getSize(), 16);
}

TEST_F(BillboardTest, BareDrawingUsesNoShadersLightingOrBlendingAndRestoresTheStates)
{
    tqgShader* shader = tqgShader::s_createVertexShader(m_drawing);
    m_drawing->setCurrentVertexShader(shader);
    // The test gives up its own reference once the shader is set; from here on the pointer serves
    // only for comparison.
    shader->removeReference();
    // Written to the members directly, which makes no device calls. The values only have to be
    // recognisable after the drawing.
    m_drawing->m_cullMode = 2;
    m_drawing->m_blendMode = 1;
    // All three states start on, so switching them off is a real change and restoring them can be
    // seen.
    const tqUint16 bits = tqgDisplayContext::STATE_LIGHTING | tqgDisplayContext::STATE_BLENDING |
                          tqgDisplayContext::STATE_CULL_FACE;
    m_drawing->m_stateBits = bits;
    m_billboard->m_useShaders = false;
    tqgRecordingLog::clear();
    m_billboard->render(m_drawing);
    const tqgDX9Calls calls = deviceCalls({"SetRenderState", "DrawPrimitiveUP", "SetVertexShader"});
    // A call that is absent gets calls.size() as its position. Once the draw is known to be
    // present, a missing state change therefore fails its less-than check instead of passing
    // unseen.
    const auto at = [&calls](const std::string& call)
    { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    const auto draw = at("DrawPrimitiveUP(5,2,36)");
    ASSERT_LT(size_t(draw), calls.size());
    EXPECT_LT(at("SetVertexShader(null)"), draw);
    // Render state 137 is D3DRS_LIGHTING and 27 below is D3DRS_ALPHABLENDENABLE; both have to be
    // off before the strip is drawn.
    EXPECT_LT(at("SetRenderState(137,0)"), draw);
    EXPECT_LT(at("SetRenderState(27,0)"), draw);
    // Unlike the states, the vertex shader is not put back after bare drawing.
    EXPECT_EQ(m_drawing->m_vertexShader, nullptr);
    EXPECT_EQ(m_drawing->m_stateBits, bits);
    EXPECT_EQ(m_drawing->m_cullMode, 2);
    EXPECT_EQ(m_drawing->m_blendMode, 1);
    // The members alone could be restored without telling the device, so the device's own values
    // are read as well.
    EXPECT_EQ(m_device->renderState(D3DRS_LIGHTING), 1);
    EXPECT_EQ(m_device->renderState(D3DRS_ALPHABLENDENABLE), 1);
}

TEST_F(BillboardTest, BlendKinds1And4DrawAdditiveAndAlphaBlendedKeepingTheShaders)
{
    tqgShader* shader = tqgShader::s_createVertexShader(m_drawing);
    m_drawing->setCurrentVertexShader(shader);
    shader->removeReference();
    const struct
    {
        tqUint8 kind;
        // State 20 is D3DRS_DESTBLEND: factor 2 is one, which adds to the target, and factor 6 is
        // the inverse source alpha.
        const char* destination;
    } rows[] = {{1, "SetRenderState(20,2)"}, {4, "SetRenderState(20,6)"}};
    for (const auto& row : rows)
    {
        // Blending starts off, so the billboard must switch it on for the draw and off again
        // afterwards.
        m_drawing->m_stateBits = 0;
        m_drawing->m_blendMode = 1;
        m_billboard->m_blendKind = row.kind;
        tqgRecordingLog::clear();
        m_billboard->render(m_drawing);
        const tqgDX9Calls calls = deviceCalls({"SetRenderState"});
        EXPECT_NE(std::find(calls.begin(), calls.end(), row.destination), calls.end()) << int(row.kind);
        EXPECT_EQ(m_drawing->m_blendMode, 1);
        EXPECT_EQ(m_drawing->m_stateBits, 0);
        EXPECT_EQ(m_drawing->m_vertexShader, shader); // the strip ends keeping the shaders
    }
}

TEST_F(BillboardTest, AFixedIdentityOrientationLiesInTheXYPlane)
{
    // A camera looking another way: mode 3 ignores it.
    const float from[3] = {5, 0, 0}; // towards the origin
    const float up[3] = {0, 1, 0};
    tqgCamera* turned = tqgCamera::s_create();
    turned->setFrom(from);
    turned->setUp(up);
    turned->computeModelView(false);
    m_viewport->setCamera(turned);
    turned->removeReference();
    m_billboard->m_orientationMode = 3;
    m_billboard->render(m_drawing);
    for (const tqgDX9ImmediateVertex& v : drawn())
    {
        // This camera looks along -X, so its right vector lies along z. A quad that followed it
        // would spread in z; a constant 3 shows that it did not.
        EXPECT_EQ(v.position[2], 3.0f);
    }
    // Index 1, because the strip begins with Q1 and Q0 comes second.
    EXPECT_EQ(drawn()[1].position[0], -1.0f); // Q0 of anchor 0
    EXPECT_EQ(drawn()[1].position[1], 0.0f);
}

TEST_F(BillboardTest, ModeOneWithTheCameraStraightAboveTurnsNothing)
{
    // The offset from the billboard is (0, 7, 0). With no horizontal part there is no heading to
    // turn to.
    const float above[3] = {1, 9, 3};
    std::memcpy(m_viewport->m_camera->m_from, above, sizeof(above));
    m_billboard->m_orientationMode = 1;
    m_billboard->render(m_drawing);
    // Push and pop only: the pop loads the identity and nothing was multiplied in between.
    EXPECT_EQ(deviceCalls({"SetTransform"}).size(), 1u);
    ASSERT_FALSE(m_device->m_drawnVertices.empty());
}

TEST_F(BillboardTest, ModeOneTurnsTowardsACameraOnTheSide)
{
    const float side[3] = {9, 2, 3};
    // Only the camera's position is overwritten; its view matrix stays the identity from SetUp.
    std::memcpy(m_viewport->m_camera->m_from, side, sizeof(side));
    m_billboard->m_orientationMode = 1;
    m_billboard->render(m_drawing);
    // The turn about the vertical is multiplied in and loaded, then the pop loads again.
    EXPECT_EQ(deviceCalls({"SetTransform"}).size(), 2u);
}

TEST_F(BillboardTest, ModeTwoAloneTiltsTheQuadsFacingTowardsTheCamera)
{
    // Without the turn of mode 1 the tilt is measured from the quad's own facing, +Z, about the x axis.
    const struct
    {
        float offset[3]; // camera from the billboard's position
        size_t loads;    // the tilt, then the pop
        // For the offset (0, 3, 3) the camera stands 45 degrees above +Z, so the facing becomes
        // (0, sin 45, cos 45). Straight ahead at (0, 0, 5) there is nothing to tilt.
        float facing[3]; // where +Z points after the tilt
    } rows[] = {{{0, 3, 3}, 2, {0, 0.70710678f, 0.70710678f}},
                {{0, -3, 3}, 2, {0, -0.70710678f, 0.70710678f}},
                {{0, 0, 5}, 1, {0, 0, 1}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.offset[1]);
        const float from[3] = {1 + row.offset[0], 2 + row.offset[1], 3 + row.offset[2]};
        std::memcpy(m_viewport->m_camera->m_from, from, sizeof(from));
        m_billboard->m_orientationMode = 2;
        m_billboard->render(m_drawing);
        const tqgDX9Calls loads = deviceCalls({"SetTransform"});
        ASSERT_EQ(loads.size(), row.loads);
        // The only load is then the pop's, which says nothing about a tilt.
        if (row.loads < 2)
        {
            continue;
        }
        // "SetTransform(256,m0,...,m15)": the third column is where +Z goes.
        const std::vector<float> m = tqgDX9FloatsOf(loads[0].substr(loads[0].find(',') + 1));
        ASSERT_EQ(m.size(), 16u);
        for (int k = 0; k < 3; ++k)
        {
            // Elements 8 to 10 are the image of (0, 0, 1), which is the quad's facing itself.
            EXPECT_NEAR(m[8 + k], row.facing[k], 1e-5f) << k;
        }
        EXPECT_NEAR(m[0], 1.0f, 1e-6f); // x stays
    }
}
} // namespace
