// The Direct3D 9 particle display object over the recording device: its buffers, the update queues,
// the render states around a draw and the draw of each method.

#include <cmath>
#include <map>

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Dx9/DisplayObject/tqgParticleDisplayObjectDX9.h"
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

namespace
{
// Renders particles against a recording device and compares the logged calls, buffer bytes and
// context state with what each draw method should produce. Particle data arrives in one of two
// ways: queued through the setters and written into the object's own buffers by render(), or
// supplied as external buffers and textures. The tests set capacity and count, call render() and
// read the log, clearing it first where setup calls would get in the way. State set for a draw
// must be undone afterwards, so several tests look at both sides of the draw call.
typedef tqgParticleDisplayObjectDX9 P;

// A shader that keeps the constants set on it by name.
class ConstantShader : public tqgShader
{
public:
    // Constants set by index are dropped, since the tests look values up by name.
    void setShaderConstants(tqInt32, const float*) override {}
    // Keeps the first float only, which is enough for the scalar constants read here. The map
    // copies the name, so the caller's string need not outlive the call.
    void setConstantByName(const char* name, const float* value) override { m_constants[name] = *value; }
    std::map<std::string, float> m_constants;
};

class ParticleTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        // The cast is unchecked and relies on the creator making the Direct3D 9 type when given
        // this context.
        m_particles = static_cast<P*>(tqgParticleDisplayObject::s_create(m_context));
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        m_particles->removeReference();
        tqgDX9ObjectTest::TearDown();
    }
    // Reads one particle's four floats straight from the recorded buffer. An entry takes 16 bytes,
    // so index 3 starts at byte 48. The attribute must have a buffer and the index must lie within
    // it, as nothing is checked here.
    std::vector<float> entry(tqInt32 attribute, tqInt32 index) const
    {
        const std::vector<tqUint8>& bytes =
            static_cast<tqgDX9RecordingVertexBuffer*>(m_particles->m_attributeBuffers[attribute])->m_bytes;
        std::vector<float> out(4);
        std::memcpy(out.data(), bytes.data() + 16 * index, 16);
        return out;
    }
    // Builds the log text for render state 154, the point size, which also carries the
    // render-to-vertex-buffer commands. The log has values in decimal, so 0x70FF0001 reads as
    // 1895759873.
    static std::string pointSize(tqUint32 command)
    {
        return "SetRenderState(154," + std::to_string(command) + ")";
    }

    P* m_particles = nullptr;
};

TEST_F(ParticleTest, BuffersAreManagedPointBuffersAndTheLaterOfTwoUpdatesWins)
{
    EXPECT_TRUE(m_particles->m_useExternalStreams);
    // The count is set above the later capacity on purpose: setMaxParticles(10, true) must cut 12
    // down to 10. The same call moves the object from external streams to its own buffers.
    m_particles->setNumParticles(12);
    m_particles->setMaxParticles(10, true);
    EXPECT_EQ(m_particles->m_numParticles, 10);
    EXPECT_FALSE(m_particles->m_useExternalStreams);
    const tqgDX9Calls made = deviceCalls({"CreateVertexBuffer"});
    ASSERT_EQ(made.size(), 3u);
    for (const std::string& call : made)
    {
        // 160 bytes are ten particles of 16 bytes, with point usage, a four-float position format
        // and the managed pool. The text after the last comma is left out of the comparison.
        EXPECT_EQ(call.substr(0, call.rfind(',')), "CreateVertexBuffer(160,0x00000040,0x00004002,1");
    }
    const float a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, c[4] = {9, 9, 9, 9};
    m_particles->setParticlePosition(a, 3);
    m_particles->setParticlePosition(b, 3);
    // Index 9 is the last one within a capacity of 10, so this update is kept while index 10 in
    // the next call is not.
    m_particles->setParticleData2(c, 9);
    m_particles->setParticleData1(c, 10); // past the capacity: dropped
    EXPECT_EQ(m_particles->m_pendingAttributes[1].getSize(), 0);
    // The getters give null here even for entries 3 and 9, which have an update waiting in the
    // queue.
    EXPECT_EQ(m_particles->getParticlePosition(3), nullptr);
    EXPECT_EQ(m_particles->getParticleData1(0), nullptr);
    EXPECT_EQ(m_particles->getParticleData2(9), nullptr);
    // render() writes the queued updates into the buffers in order, so b replaces a in entry 3,
    // and leaves the queue empty.
    m_particles->render(m_context);
    EXPECT_EQ(entry(0, 3), std::vector<float>(b, b + 4));
    EXPECT_EQ(entry(2, 9), std::vector<float>(c, c + 4));
    EXPECT_TRUE(m_particles->m_pendingAttributes[0].isEmpty());
}

TEST_F(ParticleTest, NoParticlesMakeNoDeviceCall)
{
    m_particles->setMaxParticles(4, true);
    const float a[4] = {1, 2, 3, 4};
    m_particles->setParticlePosition(a, 0);
    tqgRecordingLog::clear();
    m_particles->render(m_context);
    // Capacity and a queued position are both there, but the particle count is zero. The whole log
    // must be empty, so no state change may slip in before render() gives up.
    EXPECT_EQ(tqgRecordingLog::take(), std::vector<std::string>());
}

TEST_F(ParticleTest, BlendingTurnsDepthWritesOffAndTheStatesComeBack)
{
    struct Row
    {
        tqUint8 blend;
        tqBool depthWritesDuringDraw;
        tqUint16 blendModeDuringDraw;
    };
    const Row rows[] = {{0, true, 1}, {1, false, 2}, {4, false, 1}};
    m_particles->setMaxParticles(4, true);
    m_particles->setNumParticles(4);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(int(row.blend));
        m_particles->m_blendKind = row.blend;
        m_context->m_blendMode = 1;
        // Taken before the draw, both as the depth-write state to start from and as the value that
        // must be back afterwards.
        const tqUint16 before = m_context->m_stateBits;
        tqgRecordingLog::clear();
        m_particles->render(m_context);
        const std::vector<std::string> log = tqgRecordingLog::take();
        const auto draw =
            std::find_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.find("device.DrawPrimitive(") == 0; });
        ASSERT_NE(draw, log.end());
        // The last depth-write setting before the draw, from the bit the context held.
        std::string lastWrite = (before & tqgDisplayContext::STATE_DEPTH_WRITE) != 0 ? "on" : "off";
        // The scan stops at the draw because the restore after it can write the opposite setting,
        // which would hide the one the draw used.
        for (auto it = log.begin(); it != draw; ++it)
        {
            if (it->find(".setDepthWriteEnabled(0)") != std::string::npos)
            {
                lastWrite = "off";
            }
            if (it->find(".setDepthWriteEnabled(1)") != std::string::npos)
            {
                lastWrite = "on";
            }
        }
        EXPECT_EQ(lastWrite, row.depthWritesDuringDraw ? "on" : "off");
        EXPECT_EQ(m_context->m_stateBits, before);
        EXPECT_EQ(m_context->m_blendMode, 1);
    }
}

TEST_F(ParticleTest, AlphaTestedPointsSetTheAlphaTestAroundTheDraw)
{
    m_particles->setMaxParticles(8, true);
    m_particles->setNumParticles(5);
    m_particles->render(m_context); // draw mode 2 by default
    // State 15 switches the alpha test, 24 is its reference and 25 its comparison, where 5 means
    // greater: only alpha above 1 of 255 is drawn. State 156 turns point sprites off. The point
    // size 3.0 travels as the bit pattern of the float. The test must be off again after the draw.
    EXPECT_EQ(
        deviceCalls({"SetRenderState", "DrawPrimitive"}),
        (tqgDX9Calls{"SetRenderState(156,0)", "SetRenderState(154," + std::to_string(bitsOf(3.0f)) + ")",
                     "SetRenderState(24,1)", "SetRenderState(15,1)", "SetRenderState(25,5)",
                     "DrawPrimitive(1,0,5)", "SetRenderState(15,0)"}));
}

TEST_F(ParticleTest, QuadsDrawWholeQuadsWithinTheirIndices)
{
    m_particles->setMaxParticles(10, true);
    m_particles->setNumParticles(10);
    m_particles->m_renderMode = 4;
    tqgRecordingLog::clear();
    m_particles->render(m_context);
    const tqgDX9Calls calls = deviceCalls({"CreateIndexBuffer", "DrawIndexedPrimitive"});
    ASSERT_EQ(calls.size(), 2u);
    // Ten particles hold two whole quads, and two particles are left over. Two quads need 12
    // indices of 16 bits, hence 24 bytes and format 101.
    EXPECT_EQ(calls[0].substr(0, calls[0].rfind(',')), "CreateIndexBuffer(24,0x00000000,101,1");
    // A triangle list of four triangles, two for each quad. The vertex range still spans all ten
    // particles, though the indices reach only 7.
    EXPECT_EQ(calls[1], "DrawIndexedPrimitive(4,0,0,10,0,4)");
    const std::vector<tqUint8>& bytes =
        static_cast<tqgDX9RecordingIndexBuffer*>(m_particles->m_quadIndexBuffer)->m_bytes;
    std::vector<tqUint16> indices(12);
    std::memcpy(indices.data(), bytes.data(), 24);
    // Each quad is split along the diagonal from its first corner to its third: 0, 1, 2 and 0, 2,
    // 3, then the same again with 4 added.
    EXPECT_EQ(indices, (std::vector<tqUint16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // The buffer is kept for the same capacity.
    m_particles->render(m_context);
    EXPECT_EQ(deviceCalls({"CreateIndexBuffer"}), tqgDX9Calls());
}

TEST_F(ParticleTest, AttributesFeedTheirStreamsAndTexturesTheRenderToVertexBufferCommands)
{
    IDirect3DVertexBuffer9* buffers[3] = {};
    IDirect3DTexture9* textures[3] = {};
    for (tqInt32 a = 0; a < 3; ++a)
    {
        // Six entries of 16 bytes, fewer than the particle count used below, so that the buffer
        // size becomes the limit.
        m_device->CreateVertexBuffer(6 * 16, 0, 0, D3DPOOL_MANAGED, &buffers[a], nullptr);
        m_device->CreateTexture(4, 1, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_MANAGED, &textures[a], nullptr);
    }
    m_particles->setExternalStream0(buffers[0], textures[0]);
    m_particles->setExternalStream1(buffers[1], textures[1]);
    m_particles->setExternalStream2(buffers[2], textures[2]);
    EXPECT_TRUE(m_particles->m_useExternalStreams);
    // Written directly because setMaxParticles(..., true) would switch the object back to its own
    // buffers. At 100 the capacity cannot be what limits the draw.
    m_particles->m_maxParticles = 100;
    m_particles->setNumParticles(10);
    m_particles->setFirstParticle(2); // six entries from 2 leave four
    tqgRecordingLog::clear();
    m_particles->render(m_context);
    // The names are looked up rather than written out, so the expected calls do not depend on how
    // the recorder names its objects.
    const std::string b0 = tqgRecordedNameOf(buffers[0]), b1 = tqgRecordedNameOf(buffers[1]),
                      b2 = tqgRecordedNameOf(buffers[2]);
    const std::string t0 = tqgRecordedNameOf(textures[0]), t1 = tqgRecordedNameOf(textures[1]),
                      t2 = tqgRecordedNameOf(textures[2]);
    const tqgDX9Calls calls =
        deviceCalls({"SetStreamSource", "SetTexture", "SetRenderState", "DrawPrimitive"});
    // Attributes 1 and 2 change places on the device: attribute 1 feeds stream 2 and sampler 259,
    // attribute 2 feeds stream 1 and sampler 258. Everything bound before the draw is unbound
    // after it, and the alpha test goes off last. DrawPrimitive(1,2,4) draws points 2 to 5.
    const tqgDX9Calls expected = {"SetRenderState(156,0)",
                                  "SetRenderState(154," + std::to_string(bitsOf(3.0f)) + ")",
                                  "SetRenderState(24,1)",
                                  "SetRenderState(15,1)",
                                  "SetRenderState(25,5)",
                                  "SetStreamSource(0," + b0 + ",0,16)",
                                  "SetStreamSource(2," + b1 + ",0,16)",
                                  "SetStreamSource(1," + b2 + ",0,16)",
                                  pointSize(0x70FF0001),
                                  "SetTexture(257," + t0 + ")",
                                  "SetTexture(259," + t1 + ")",
                                  "SetTexture(258," + t2 + ")",
                                  pointSize(0x71FF0010),
                                  pointSize(0x71FF0021),
                                  pointSize(0x71FF0032),
                                  "DrawPrimitive(1,2,4)",
                                  pointSize(0x71FF0050),
                                  pointSize(0x71FF0051),
                                  pointSize(0x71FF0052),
                                  "SetTexture(257,null)",
                                  "SetTexture(258,null)",
                                  "SetTexture(259,null)",
                                  pointSize(0x70FF0000),
                                  "SetStreamSource(0,null,0,0)",
                                  "SetStreamSource(1,null,0,0)",
                                  "SetStreamSource(2,null,0,0)",
                                  "SetRenderState(15,0)"};
    // Blending and depth states come between; only these calls are compared.
    tqgDX9Calls ours;
    for (const std::string& call : calls)
    {
        // Order and repeats survive this filter, so a listed call made twice or out of turn still
        // fails the comparison.
        if (std::find(expected.begin(), expected.end(), call) != expected.end())
        {
            ours.push_back(call);
        }
    }
    EXPECT_EQ(ours, expected);
    // A missing stream draws nothing.
    m_particles->setExternalStream1(nullptr, nullptr);
    // Attribute 0 keeps its buffer and loses only its texture, while attribute 1 has neither.
    m_particles->setExternalStream0(buffers[0], nullptr);
    tqgRecordingLog::clear();
    m_particles->render(m_context);
    EXPECT_EQ(deviceCalls({"DrawPrimitive"}), tqgDX9Calls());
    for (tqInt32 a = 0; a < 3; ++a)
    {
        buffers[a]->Release();
        textures[a]->Release();
    }
}

TEST_F(ParticleTest, PointConstantsComeFromTheCurrentViewport)
{
    tqgRecordingWindow* window = new tqgRecordingWindow();
    tqgViewport* viewport = tqgViewport::s_create(window);
    // The edges do not start at zero, so a width taken from m_x1 alone would give 650 instead of
    // 650 - 10 = 640. The height is 500 - 20 = 480.
    viewport->m_x0 = 10, viewport->m_x1 = 650, viewport->m_y0 = 20, viewport->m_y1 = 500;
    viewport->m_camera->m_fov = 90.0f;
    ConstantShader* shader = new ConstantShader();
    m_context->m_currentViewport = viewport;
    m_context->m_vertexShader = shader;
    m_particles->setMaxParticles(4, true);
    m_particles->setNumParticles(4);
    m_particles->m_time = 2.5f;
    m_particles->render(m_context);
    EXPECT_FLOAT_EQ(shader->m_constants["viewportWidth"], 640.0f);
    EXPECT_FLOAT_EQ(shader->m_constants["viewportHeight"], 480.0f);
    // The constant is the tangent of half the field of view: 90 degrees gives tan(45) = 1.
    EXPECT_NEAR(shader->m_constants["tanfov"], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(shader->m_constants["time"], 2.5f);
    // Neither the life time nor the point size was set by this test, so 500 and 3 are the object's
    // defaults.
    EXPECT_FLOAT_EQ(shader->m_constants["life_time"], 500.0f);
    EXPECT_FLOAT_EQ(shader->m_constants["pointsize"], 3.0f);
    // The context fields were assigned directly, so they are cleared before the references go;
    // otherwise the context would enter TearDown() pointing at released objects.
    m_context->m_vertexShader = nullptr;
    m_context->m_currentViewport = nullptr;
    shader->removeReference();
    viewport->removeReference();
    window->removeReference();
}
} // namespace
