// Face sets on the recording device: one index buffer with a vertex range per indexed primitive, one
// draw call per primitive, point sprites, primitive colouring and fixed-function skinning.

#include <cmath>

#include "Graphics/Dx9/FaceSet/tqgFaceSetDX9.h"
#include "Graphics/Dx9/VertexSet/tqgBlendMatrixSetDX9.h"
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"
#include "Dx9/Support/tqgDX9ObjectTestUtil.h"

namespace
{
// Tests fill the face set through add, run realize or draw on it, and compare what the recording
// device was told with the exact calls expected. The base SetUp runs first because the sets are
// created on its m_context, and TearDown releases them before the base tears down.
class FaceSetTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        m_vertexSet = tqgVertexSet::s_create(m_context);
        // The primitives added below use vertices 0 to 14 at most (the point list reaches 3 + 12 -
        // 1), which stays below the 16 given here. Keep to that when adding primitives.
        m_vertexSet->allocate(16, 0x0001, false);
        // The cast is unchecked. It gives the tests access to the back end's own members, such as
        // m_ranges and m_indexBuffer.
        m_faceSet = static_cast<tqgFaceSetDX9*>(tqgFaceSet::s_create(m_context));
        m_faceSet->setVertexSet(m_vertexSet);
    }
    void TearDown() override
    {
        // The context lets go of both sets while the fixture still holds its references, so it is
        // not left pointing at a set that is being released.
        m_context->setCurrentVertexSet(nullptr);
        m_context->setCurrentBlendMatrixSet(nullptr);
        m_faceSet->removeReference();
        m_vertexSet->removeReference();
        tqgDX9ObjectTest::TearDown();
    }

    // A primitive of the given indices, or count unindexed vertices from first when indices is empty.
    tqgPrimitive* add(tqUint16 type, std::vector<tqUint16> indices, tqInt32 count = 0, tqUint32 first = 0)
    {
        tqgPrimitive* primitive = new tqgPrimitive();
        primitive->m_type = type;
        if (!indices.empty())
        {
            // The index storage has to be sized before the copy, because std::copy writes through
            // m_indices without checking any bound.
            primitive->setNumIndices(tqInt32(indices.size()), true);
            std::copy(indices.begin(), indices.end(), primitive->m_indices);
        }
        else
        {
            primitive->m_numIndices = count;
            primitive->m_firstVertex = first;
        }
        // Handed over once it is filled in. The returned pointer lets the skinning tests attach
        // blend matrices afterwards.
        m_faceSet->addPrimitive(primitive);
        return primitive;
    }

    tqgVertexSet* m_vertexSet = nullptr;
    tqgFaceSetDX9* m_faceSet = nullptr;
};

// Type 0 comes out as a Direct3D triangle list (4) and type 1 as a strip (5). The unindexed strip
// between the two indexed primitives must get no range, yet must still be drawn in its place.
TEST_F(FaceSetTest, IndexedPrimitivesShareOneBufferAndEachGetsItsRange)
{
    add(0, {4, 5, 6, 6, 5, 7});
    add(1, {}, 5, 2);
    add(1, {9, 3, 7, 8});
    // Realizing without a context builds the buffer ahead of any draw, so ranges and bytes can be
    // checked on their own.
    m_faceSet->realize(nullptr);
    ASSERT_EQ(m_faceSet->m_ranges.getSize(), 2);
    EXPECT_EQ(m_faceSet->m_ranges[0].m_startIndex, 0u);
    EXPECT_EQ(m_faceSet->m_ranges[0].m_minIndex, 4u);
    EXPECT_EQ(m_faceSet->m_ranges[0].m_numVertices, 4u);
    EXPECT_EQ(m_faceSet->m_ranges[1].m_startIndex, 6u);
    EXPECT_EQ(m_faceSet->m_ranges[1].m_minIndex, 3u);
    // The count spans lowest to highest index, not just the vertices used: 9, 3, 7, 8 gives 9 - 3
    // + 1 = 7, although only four of them are referenced.
    EXPECT_EQ(m_faceSet->m_ranges[1].m_numVertices, 7u);
    EXPECT_EQ(m_faceSet->m_totalIndices, 10u);
    EXPECT_NE(m_faceSet->m_flags & tqgFaceSet::FLAG_DEVICE_INDICES, 0u);
    auto* buffer = dynamic_cast<tqgDX9RecordingIndexBuffer*>(m_faceSet->m_indexBuffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->m_state.pool, D3DPOOL_MANAGED);
    const tqUint16 expected[10] = {4, 5, 6, 6, 5, 7, 9, 3, 7, 8};
    // Ten 16-bit indices make 20 bytes. They are stored as added, not rebased to each range's
    // minimum, which fits the base vertex of 0 in the draw calls.
    ASSERT_EQ(buffer->m_bytes.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(buffer->m_bytes.data(), expected, sizeof(expected)), 0);

    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    // The indexed arguments are type, base vertex, lowest index, vertex count, start index and
    // triangle count. The second strip starts at index 6, after the list's six, and its four
    // indices make two triangles. One SetIndices serves both draws.
    EXPECT_EQ(
        deviceCalls({"DrawIndexedPrimitive", "DrawPrimitive", "SetIndices"}),
        (tqgDX9Calls{"SetIndices(" + tqgRecordedNameOf(buffer) + ")", "DrawIndexedPrimitive(4,0,4,4,0,2)",
                     "DrawPrimitive(5,2,3)", "DrawIndexedPrimitive(5,0,3,7,6,2)"}));
}

// A list makes count / 3 triangles, so 7 vertices give 2 and the odd one is dropped. A strip makes
// count - 2, so 5 vertices give 3. Two indices give none for either type, and no call may be
// issued for them.
TEST_F(FaceSetTest, CountsOfTrianglesFollowTheTypeAndAPrimitiveWithoutOneDrawsNothing)
{
    add(0, {}, 7);
    add(1, {}, 5);
    add(1, {0, 1});
    add(0, {0, 1});
    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    EXPECT_EQ(deviceCalls({"DrawIndexedPrimitive", "DrawPrimitive"}),
              (tqgDX9Calls{"DrawPrimitive(4,0,2)", "DrawPrimitive(5,0,3)"}));
}

TEST_F(FaceSetTest, ANewPrimitiveRebuildsTheIndicesAtTheNextDraw)
{
    add(0, {0, 1, 2});
    m_faceSet->draw(m_context);
    add(0, {3, 4, 5});
    // Adding a primitive clears the flag at once, while the rebuild waits for the next draw.
    EXPECT_EQ(m_faceSet->m_flags & tqgFaceSet::FLAG_DEVICE_INDICES, 0u);
    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    const tqgDX9Calls calls = deviceCalls({"CreateIndexBuffer", "DrawIndexedPrimitive"});
    // One buffer creation followed by one draw for each of the two primitives.
    ASSERT_EQ(calls.size(), 3u);
    // Only the start of the call is compared, as rfind with position 0 is a prefix test. The
    // length is 12 bytes: six indices of two bytes, so the new buffer holds the old primitive's
    // indices too.
    EXPECT_EQ(calls[0].rfind("CreateIndexBuffer(12,0x00000000,101,1,", 0), 0u);
    EXPECT_EQ(calls[2], "DrawIndexedPrimitive(4,0,3,3,3,1)");
}

// Once the set holds a point list, the indexed triangle added before it is not drawn at all.
TEST_F(FaceSetTest, APointListIsDrawnAloneAsPointSprites)
{
    add(0, {0, 1, 2});
    add(tqgFaceSetDX9::TYPE_POINT_LIST, {}, 12, 3);
    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    const tqgDX9Calls calls = deviceCalls({"SetRenderState", "DrawPrimitive", "DrawIndexedPrimitive"});
    // SetRenderState takes integers, so float settings travel as their bit patterns and bitsOf
    // builds the expected text. Twelve points from vertex 3 are twelve primitives.
    EXPECT_EQ(calls, (tqgDX9Calls{"SetRenderState(145,0)", "SetRenderState(156,1)", "SetRenderState(157,1)",
                                  "SetRenderState(154," + std::to_string(bitsOf(1.0f)) + ")",
                                  "SetRenderState(155," + std::to_string(bitsOf(1.0f)) + ")",
                                  "SetRenderState(166," + std::to_string(bitsOf(8191.0f)) + ")",
                                  "SetRenderState(158,0)", "SetRenderState(159,0)",
                                  "SetRenderState(160," + std::to_string(bitsOf(4.0f)) + ")",
                                  "DrawPrimitive(1,3,12)"}));
}

// The diffuse colours of every SetMaterial of one draw.
std::vector<std::string> materials(const tqgDX9Calls& calls)
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
    {
        if (call.rfind("SetMaterial(", 0) == 0)
        {
            // 12 is the length of "SetMaterial(", and the nested finds locate the third comma
            // after it. From "SetMaterial(0.1,0.2,0.3,1" this keeps "0.1,0.2,0.3" and drops the
            // alpha and all that follows.
            out.push_back(call.substr(12, call.find(',', call.find(',', call.find(',', 12) + 1) + 1) - 12));
        }
    }
    return out;
}

TEST_F(FaceSetTest, ColouringGivesEachPrimitiveAUnitColourThatRepeatsEveryFrame)
{
    add(0, {0, 1, 2});
    add(0, {}, 3);
    add(1, {}, 4);
    m_context->setPrimitiveColoring(true);
    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    const tqgDX9Calls first = deviceCalls();
    m_faceSet->draw(m_context);
    // deviceCalls empties the log as it reads it, so this holds the second draw alone. Equal
    // colours then show that the sequence restarts with each draw.
    const tqgDX9Calls second = deviceCalls();
    const std::vector<std::string> colours = materials(first);
    ASSERT_EQ(colours.size(), 3u);
    EXPECT_EQ(colours, materials(second));
    EXPECT_NE(colours[0], colours[1]);
    EXPECT_NE(colours[1], colours[2]);
    // Lighting went on for the draws and off after them.
    EXPECT_EQ(m_context->m_stateBits & tqgDisplayContext::STATE_LIGHTING, 0);
    m_context->setPrimitiveColoring(false);
}

TEST_F(FaceSetTest, ColouringSequenceIsTheLinearCongruentialOneSeededByTheAddress)
{
    add(0, {}, 3);
    m_context->setPrimitiveColoring(true);
    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    const std::vector<std::string> colours = materials(deviceCalls());
    ASSERT_EQ(colours.size(), 1u);
    // The oracle: three steps of state * 1103515245 + 12345 modulo 2^31, scaled to unit length.
    tqUint64 state = tqUint64(uintptr_t(m_faceSet)) % 2147483648ull;
    double c[3];
    for (double& value : c)
    {
        // Both factors are below 2^31, so the product stays below 2^62 and cannot overflow 64
        // bits. A state of 1, for example, becomes 1103527590, which scales to about 0.514.
        state = (state * 1103515245ull + 12345ull) % 2147483648ull;
        value = double(state) / 2147483648.0;
    }
    const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    float r, g, b;
    // Three successful conversions are required before r, g and b hold anything to compare.
    ASSERT_EQ(std::sscanf(colours[0].c_str(), "%g,%g,%g", &r, &g, &b), 3);
    EXPECT_NEAR(r, c[0] / length, 1e-5);
    EXPECT_NEAR(g, c[1] / length, 1e-5);
    EXPECT_NEAR(b, c[2] / length, 1e-5);
    EXPECT_NEAR(r * r + g * g + b * b, 1.0, 1e-5);
    m_context->setPrimitiveColoring(false);
}

// The full order matters: matrix loaded, software processing on, draw, both blend states off,
// matrix back to identity, software processing off.
TEST_F(FaceSetTest, SkinnedWithoutAShaderTheDrawsRunInSoftwareAndBlendingIsUndoneAfterThem)
{
    tqgPrimitive* primitive = add(0, {0, 1, 2});
    tqgBlendMatrixSet* matrices = tqgBlendMatrixSet::s_create(m_context);
    // The translation 5, 6, 7 tells the loaded matrix apart from the identity that is set after
    // the draw.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    static_cast<tqgBlendMatrixSetDX9*>(matrices)->addMatrix(m, 0);
    // The primitive takes a reference of its own. The one from s_create stays with the test, which
    // gives it up at the end.
    tqgReplaceReference(primitive->m_deviceIndexObject, static_cast<tqgDeviceIndexObject*>(matrices));
    m_faceSet->realize(nullptr);
    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    const tqgDX9Calls calls = deviceCalls(
        {"SetSoftwareVertexProcessing", "DrawIndexedPrimitive", "SetRenderState", "SetTransform"});
    EXPECT_EQ(
        calls,
        (tqgDX9Calls{"SetTransform(256,1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1)", "SetSoftwareVertexProcessing(1)",
                     "SetRenderState(145,0)", "DrawIndexedPrimitive(4,0,0,3,0,1)", "SetRenderState(167,0)",
                     "SetRenderState(151,0)", "SetTransform(256,1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1)",
                     "SetSoftwareVertexProcessing(0)"}));
    EXPECT_EQ(m_faceSet->m_maxDeviceIndexCount, 1);
    EXPECT_EQ(m_context->m_blendMatrixSet, nullptr);
    auto* buffer = dynamic_cast<tqgDX9RecordingIndexBuffer*>(m_faceSet->m_indexBuffer);
    ASSERT_NE(buffer, nullptr);
    // Software vertex processing goes with indices in system memory, where the unskinned set above
    // used the managed pool.
    EXPECT_EQ(buffer->m_state.pool, D3DPOOL_SYSTEMMEM);
    EXPECT_FALSE(m_faceSet->m_hardwareIndices);
    const tqUint16 expected[3] = {0, 1, 2};
    EXPECT_EQ(std::memcmp(buffer->m_bytes.data(), expected, sizeof(expected)), 0);
    matrices->removeReference();
}

TEST_F(FaceSetTest, SkinnedWithAShaderNothingSwitchesToSoftware)
{
    tqgPrimitive* primitive = add(0, {0, 1, 2});
    tqgBlendMatrixSet* matrices = tqgBlendMatrixSet::s_create(m_context);
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static_cast<tqgBlendMatrixSetDX9*>(matrices)->addMatrix(m, 0);
    tqgReplaceReference(primitive->m_deviceIndexObject, static_cast<tqgDeviceIndexObject*>(matrices));
    tqgShader* shader = tqgShader::s_createVertexShader(m_context);
    m_context->m_vertexShader = shader;
    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    EXPECT_EQ(deviceCalls({"SetSoftwareVertexProcessing", "SetTransform"}), tqgDX9Calls());
    // Here -1 stands for a state the device was never given, so this is stricter than finding
    // blending switched off with 0.
    EXPECT_EQ(m_device->renderState(D3DRS_INDEXEDVERTEXBLENDENABLE), -1);
    EXPECT_EQ(m_device->renderState(D3DRS_VERTEXBLEND), -1);
    EXPECT_TRUE(m_faceSet->m_hardwareIndices);
    // Cleared before the shader's reference goes, so that the context does not keep a pointer to a
    // released shader.
    m_context->m_vertexShader = nullptr;
    shader->removeReference();
    matrices->removeReference();
}

// Point lists take a separate drawing path, which must still run the clean-up that follows skinned
// triangles.
TEST_F(FaceSetTest, APointListOfASkinnedSetStillEndsSoftwareProcessingAndTheBlendMatrixSet)
{
    tqgPrimitive* primitive = add(tqgFaceSetDX9::TYPE_POINT_LIST, {}, 4);
    tqgBlendMatrixSet* matrices = tqgBlendMatrixSet::s_create(m_context);
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static_cast<tqgBlendMatrixSetDX9*>(matrices)->addMatrix(m, 0);
    tqgReplaceReference(primitive->m_deviceIndexObject, static_cast<tqgDeviceIndexObject*>(matrices));
    tqgRecordingLog::clear();
    m_faceSet->draw(m_context);
    const tqgDX9Calls calls = deviceCalls({"SetSoftwareVertexProcessing", "DrawPrimitive"});
    EXPECT_EQ(calls, (tqgDX9Calls{"SetSoftwareVertexProcessing(1)", "DrawPrimitive(1,0,4)",
                                  "SetSoftwareVertexProcessing(0)"}));
    EXPECT_EQ(m_context->m_blendMatrixSet, nullptr);
    // The point sprite state stays on after the draw, unlike software processing and the blend
    // matrix set.
    EXPECT_EQ(m_device->renderState(D3DRS_POINTSPRITEENABLE), 1);
    matrices->removeReference();
}
} // namespace
