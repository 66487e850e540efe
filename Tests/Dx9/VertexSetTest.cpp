// Vertex sets and blend matrix sets on the recording device: layouts and declarations, buffer usage and
// pools, the lock modes, binding with and without skinning or instancing, and the matrix palette.

#include "Graphics/Dx9/VertexSet/tqgBlendMatrixSetDX9.h"
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"
#include "Dx9/Support/tqgDX9ObjectTestUtil.h"

namespace
{
// The fixture adds nothing of its own, so each test makes its sets and must release them.
typedef tqgDX9ObjectTest VertexSetTest;
typedef tqgVertexSet V;

// The fields of D3DVERTEXELEMENT9 that the tests compare; its Method field is left out.
struct Element
{
    tqUint16 stream;
    tqUint16 offset;
    tqUint8 type;
    tqUint8 usage;
    tqUint8 usageIndex;
};

std::vector<Element> elementsOf(IDirect3DVertexDeclaration9* declaration)
{
    std::vector<Element> out;
    auto* recorded = dynamic_cast<tqgDX9RecordingDeclaration*>(declaration);
    // A null or foreign declaration gives an empty list, so the comparison fails with a readable
    // message instead of crashing.
    if (recorded != nullptr)
    {
        for (const D3DVERTEXELEMENT9& e : recorded->m_elements)
        {
            out.push_back({e.Stream, e.Offset, e.Type, e.Usage, e.UsageIndex});
        }
    }
    return out;
}

std::string text(const std::vector<Element>& elements)
{
    std::string out;
    for (const Element& e : elements)
    {
        // Numbers go through std::to_string because the 8-bit fields would otherwise be added as
        // characters. Comparing strings puts the whole layout into a failure message.
        out += "(" + std::to_string(e.stream) + "," + std::to_string(e.offset) + "," +
               std::to_string(e.type) + "," + std::to_string(e.usage) + "," + std::to_string(e.usageIndex) +
               ")";
    }
    return out;
}

tqgVertexSetDX9* makeSet(tqgDisplayContext* context, tqInt32 count, tqUint16 format, tqBool dynamic)
{
    // The caller receives the only reference taken here and has to remove it before the test ends.
    auto* set = static_cast<tqgVertexSetDX9*>(tqgVertexSet::s_create(context));
    set->allocate(count, format, dynamic);
    return set;
}

tqgDX9RecordingVertexBuffer* bufferOf(const tqgVertexSetDX9* set)
{
    // Null when the set has no buffer, which is why tests assert on the result before reading the
    // state.
    return dynamic_cast<tqgDX9RecordingVertexBuffer*>(set->m_vertexBuffer);
}

TEST_F(VertexSetTest, ANewSetHoldsNothingAndKnowsItsDevicesProcessing)
{
    auto* set = static_cast<tqgVertexSetDX9*>(tqgVertexSet::s_create(m_context));
    EXPECT_EQ(set->getReferenceCount(), 1);
    EXPECT_EQ(set->m_context, m_context);
    EXPECT_EQ(set->m_numVertices, 0);
    // An empty format still counts the position: three floats, 12 bytes.
    EXPECT_EQ(set->m_stride, 12);
    EXPECT_TRUE(set->m_interleaved);
    EXPECT_FALSE(set->m_dynamic);
    EXPECT_EQ(set->m_format, 0);
    for (tqInt32 c = 0; c < V::NUM_COMPONENTS; ++c)
    {
        EXPECT_EQ(set->m_componentOffset[c], 0u);
        EXPECT_EQ(set->m_componentType[c], 0);
    }
    EXPECT_EQ(set->m_lockMode, 0);
    EXPECT_EQ(set->m_lockedData, nullptr);
    EXPECT_EQ(set->m_vertexBuffer, nullptr);
    EXPECT_EQ(set->m_declaration, nullptr);
    EXPECT_EQ(set->m_systemCopy, nullptr);
    EXPECT_TRUE(set->m_hardwareVertexProcessing);
    // Mixed processing counts as hardware; of the three contexts, just the software one turns the
    // flag off.
    tqgDX9TestContext* mixed = makeContext(D3DCREATE_MIXED_VERTEXPROCESSING);
    tqgDX9TestContext* software = makeContext(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    tqgVertexSet* onMixed = tqgVertexSet::s_create(mixed);
    tqgVertexSet* onSoftware = tqgVertexSet::s_create(software);
    EXPECT_TRUE(static_cast<tqgVertexSetDX9*>(onMixed)->m_hardwareVertexProcessing);
    EXPECT_FALSE(static_cast<tqgVertexSetDX9*>(onSoftware)->m_hardwareVertexProcessing);
    // The sets are released before the contexts they were made with.
    onMixed->removeReference();
    onSoftware->removeReference();
    mixed->removeReference();
    software->removeReference();
    set->removeReference();
}

TEST_F(VertexSetTest, FormatsLayOutTheirComponentsAndBothDeclarations)
{
    // Elements as (stream, offset, type, usage, usage index); the end marker is stream 255, type 17.
    const std::string end = "(255,0,17,0,0)";
    const std::string position = "(0,0,2,0,0)";
    // Three per-instance elements, one on each of the streams 1 to 3, all at offset 0, with usage
    // indices 5 to 7.
    const std::string instances567 = "(1,0,3,5,5)(2,0,3,5,6)(3,0,3,5,7)";
    // The strides are sums of component sizes. 0x0047 has position 12, normal 12, colour 4 and one
    // texture coordinate 8, together 36. 0x0605 replaces normal and colour with weights 12 and
    // indices 4, again 36. 0x0185 has 12 + 8 + 12 + 12 = 44. 0x1001 adds a fourth instance stream
    // but keeps stride 12, since instance data lies outside the set's own buffer.
    struct Row
    {
        tqUint16 format;
        tqInt32 stride;
        std::vector<std::pair<tqInt32, tqUint32>> offsets; // component, offset
        std::string elements;                              // after the position
        std::string instancing;                            // the per-instance streams
    } rows[] = {
        {0x0047,
         36,
         {{V::COMPONENT_NORMAL, 12}, {V::COMPONENT_COLOR, 24}, {V::COMPONENT_TEXCOORD0, 28}},
         "(0,12,2,3,0)(0,24,4,10,0)(0,28,1,5,0)",
         "(1,0,3,5,5)(2,0,3,5,6)(3,0,3,5,7)"},
        {0x0605,
         36,
         {{V::COMPONENT_BLEND_WEIGHTS, 12}, {V::COMPONENT_BLEND_INDICES, 24}, {V::COMPONENT_TEXCOORD0, 28}},
         "(0,12,2,1,0)(0,24,4,2,0)(0,28,1,5,0)",
         instances567},
        {0x0205, 20, {{V::COMPONENT_TEXCOORD0, 12}}, "(0,12,1,5,0)", instances567},
        {0x0185,
         44,
         {{V::COMPONENT_TEXCOORD0, 12}, {V::COMPONENT_TANGENT, 20}, {V::COMPONENT_BINORMAL, 32}},
         "(0,12,1,5,0)(0,20,2,5,3)(0,32,2,5,4)",
         instances567},
        {0x0015, 20, {{V::COMPONENT_TEXCOORD0, 12}}, "(0,12,1,5,0)", instances567},
        {0x1001, 12, {}, "", "(1,0,3,5,5)(2,0,3,5,6)(3,0,3,5,7)(4,0,3,5,8)"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.format);
        tqgVertexSetDX9* set = makeSet(m_context, 4, row.format, false);
        EXPECT_EQ(set->m_stride, row.stride);
        for (const auto& [component, offset] : row.offsets)
        {
            EXPECT_EQ(set->m_componentOffset[component], offset) << component;
        }
        EXPECT_EQ(text(elementsOf(set->m_declaration)), position + row.elements + end);
        // The instancing declaration repeats the vertex part unchanged and puts the instance
        // streams between it and the end marker, so a change to a component's layout has to reach
        // both.
        EXPECT_EQ(text(elementsOf(set->m_instancingDeclaration)),
                  position + row.elements + row.instancing + end);
        set->removeReference();
    }
}

TEST_F(VertexSetTest, WeightsWithoutIndicesGetNoBlendComponentsAndSetsStopAtTheFirstMissingBit)
{
    // 0x0205 differs from 0x0605 by the missing bit 0x0400. Without indices the weights are
    // dropped too, which is why its stride above is 20 and not 32.
    tqgVertexSetDX9* weightsOnly = makeSet(m_context, 2, 0x0205, false);
    EXPECT_EQ(weightsOnly->m_componentType[V::COMPONENT_BLEND_WEIGHTS], 0);
    EXPECT_EQ(weightsOnly->m_componentType[V::COMPONENT_BLEND_INDICES], 0);
    // 0x0015 has the bits 0x0004 and 0x0010 but not 0x0008 between them. The first coordinate set
    // is laid out, and the one after the gap is ignored although its bit is set.
    tqgVertexSetDX9* gap = makeSet(m_context, 2, 0x0015, false);
    EXPECT_EQ(gap->m_componentType[V::COMPONENT_TEXCOORD0], V::TYPE_FLOAT2);
    EXPECT_EQ(gap->m_componentType[V::COMPONENT_TEXCOORD0 + 2], 0);
    weightsOnly->removeReference();
    gap->removeReference();
}

TEST_F(VertexSetTest, UsageAndPoolFollowTheDeviceAndTheDynamicFlag)
{
    tqgDX9TestContext* software = makeContext(D3DCREATE_SOFTWARE_VERTEXPROCESSING);
    struct Row
    {
        const char* name;
        tqgDisplayContext* context;
        tqUint16 format;
        tqBool dynamic;
        tqUint32 usage;
        D3DPOOL pool;
        // True just for the row in D3DPOOL_DEFAULT. Buffers in that pool do not survive a device
        // reset, so the context needs to find their sets.
        tqBool listed;
    } rows[] = {
        {"static", m_context, 0x0001, false, 0, D3DPOOL_MANAGED, false},
        {"dynamic", m_context, 0x0001, true, 0x200, D3DPOOL_DEFAULT, true},
        {"software", software, 0x0001, true, 0x10, D3DPOOL_SYSTEMMEM, false},
        {"point size", m_context, 0x0801, false, 0x250, D3DPOOL_MANAGED, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgVertexSetDX9* set = makeSet(row.context, 3, row.format, row.dynamic);
        // A second allocation lists the set no second time.
        set->allocate(3, row.format, row.dynamic);
        ASSERT_NE(bufferOf(set), nullptr);
        EXPECT_EQ(bufferOf(set)->m_state.usage, row.usage);
        EXPECT_EQ(bufferOf(set)->m_state.pool, row.pool);
        // The buffer holds exactly count times stride, 36 bytes for three bare positions.
        EXPECT_EQ(bufferOf(set)->m_bytes.size(), size_t(3 * set->m_stride));
        // Taken before the set is released, because the list is read once more afterwards; the
        // context outlives the set.
        const tqgDisplayContextDX9* dx9 = tqgDX9Context(row.context);
        EXPECT_EQ(dx9->m_vertexSetList.getSize(), row.listed ? 1 : 0);
        set->removeReference();
        // The set leaves the list with its destruction.
        EXPECT_EQ(dx9->m_vertexSetList.getSize(), 0);
    }
    software->removeReference();
}

TEST_F(VertexSetTest, NoVerticesMakeBothDeclarationsAndNoBufferSoLockGivesNull)
{
    tqgVertexSetDX9* set = makeSet(m_context, 0, 0x0047, true);
    EXPECT_EQ(set->m_vertexBuffer, nullptr);
    EXPECT_NE(set->m_declaration, nullptr);
    EXPECT_NE(set->m_instancingDeclaration, nullptr);
    // A start of 0 with a count of -1 is how these tests ask for the whole set.
    EXPECT_EQ(set->lock(V::LOCK_WRITE, 0, -1), nullptr);
    // Unlocking after a refused lock must do no harm.
    set->unlock(0, -1);
    EXPECT_EQ(deviceCalls({"CreateVertexBuffer"}), tqgDX9Calls());
    set->removeReference();
}

TEST_F(VertexSetTest, WritingLocksUploadTheWholeCopyAndAReadingLockNothing)
{
    struct Row
    {
        tqUint8 mode;
        tqBool dynamic;
        tqBool uploads;
        // The lock flags as the log prints them, empty where no upload is expected. The dynamic
        // write uses 0x00002000, D3DLOCK_DISCARD, while the static set is locked with 0 even in
        // LOCK_DISCARD mode.
        const char* flags;
    } rows[] = {{V::LOCK_READ, false, false, ""},           {V::LOCK_READ_WRITE, false, true, "0x00000000"},
                {V::LOCK_WRITE, false, true, "0x00000000"}, {V::LOCK_DISCARD, false, true, "0x00000000"},
                {V::LOCK_WRITE, true, true, "0x00002000"},  {V::LOCK_READ, true, false, ""}};
    for (const Row& row : rows)
    {
        // Mode and dynamic flag in one number: the tens and above are the mode, the last digit is
        // 1 for a dynamic set.
        SCOPED_TRACE(int(row.mode) * 10 + row.dynamic);
        tqgVertexSetDX9* set = makeSet(m_context, 2, 0x0001, row.dynamic);
        // The pattern marks bytes that no upload has touched, so a reading lock can be told from
        // one that wrote.
        std::fill(bufferOf(set)->m_bytes.begin(), bufferOf(set)->m_bytes.end(), tqUint8(0x11));
        tqgRecordingLog::clear();
        // Only the second vertex is asked for, yet the pointer is the start of the system copy.
        // That is why the loop below may write from byte 0.
        tqUint8* data = set->lock(row.mode, 1, 1);
        ASSERT_EQ(data, set->m_systemCopy);
        EXPECT_EQ(set->m_lockedData, data);
        // Two vertices of 12 bytes, so the writes also cover the vertex outside the requested
        // range.
        for (tqInt32 i = 0; i < 24; ++i)
        {
            data[i] = tqUint8(i + 1);
        }
        set->unlock(1, 1);
        EXPECT_EQ(set->m_lockedData, nullptr);
        EXPECT_EQ(set->m_lockMode, 0);
        const std::vector<tqUint8>& bytes = bufferOf(set)->m_bytes;
        for (tqInt32 i = 0; i < 24; ++i)
        {
            // Vertex 0 is checked too: the upload takes in the whole copy, whatever range was
            // locked.
            EXPECT_EQ(bytes[size_t(i)], row.uploads ? tqUint8(i + 1) : tqUint8(0x11)) << i;
        }
        std::vector<std::string> locks;
        for (const std::string& line : tqgRecordingLog::take())
        {
            if (line.find(".Lock(") != std::string::npos)
            {
                // The object name in front is cut off, since it differs from buffer to buffer.
                locks.push_back(line.substr(line.find(".Lock(")));
            }
        }
        // One device lock at offset 0 over all 24 bytes, or none at all for a reading lock.
        EXPECT_EQ(locks, row.uploads
                             ? std::vector<std::string>{std::string(".Lock(0,24,") + row.flags + "->ok)"}
                             : std::vector<std::string>());
        set->removeReference();
    }
}

TEST_F(VertexSetTest, LockingTheCurrentSetUnbindsItFirst)
{
    tqgVertexSetDX9* set = makeSet(m_context, 2, 0x0001, false);
    m_context->setCurrentVertexSet(set);
    ASSERT_EQ(m_context->m_vertexSet, set);
    // The context must forget the set here; otherwise a later request for the same set could be
    // taken as already bound.
    set->lock(V::LOCK_WRITE, 0, -1);
    EXPECT_EQ(m_context->m_vertexSet, nullptr);
    set->unlock(0, -1);
    set->removeReference();
}

TEST_F(VertexSetTest, BindSetsTheColourSourceDeclarationAndStream)
{
    tqgVertexSetDX9* coloured = makeSet(m_context, 2, 0x0003, false);
    tqgVertexSetDX9* plain = makeSet(m_context, 2, 0x0001, false);
    // The names are read before the log is cleared, and the expected calls are built from them.
    const std::string declaration = tqgRecordedNameOf(coloured->m_declaration);
    const std::string buffer = tqgRecordedNameOf(coloured->m_vertexBuffer);
    tqgRecordingLog::clear();
    coloured->bind();
    // The stride of 16 is the position's 12 bytes and 4 for the colour. Render state 145 is 1 for
    // the set with a colour and 0 for the one without.
    EXPECT_EQ(deviceCalls(),
              (tqgDX9Calls{"SetRenderState(145,1)", "SetVertexDeclaration(" + declaration + ")",
                           "SetStreamSource(0," + buffer + ",0,16)"}));
    plain->bind();
    EXPECT_EQ(deviceCalls({"SetRenderState"}), tqgDX9Calls{"SetRenderState(145,0)"});
    plain->unbind();
    // The query above has emptied the log, so just the unbinding is left. It clears stream 0 and
    // does not touch the declaration.
    EXPECT_EQ(deviceCalls(), tqgDX9Calls{"SetStreamSource(0,null,0,0)"});
    coloured->removeReference();
    plain->removeReference();
}

TEST_F(VertexSetTest, AnInstancedObjectDrawingBindsTheInstancingDeclarationWithItsCount)
{
    tqgVertexSetDX9* set = makeSet(m_context, 2, 0x0001, false);
    tqgDX9TestInstances instances(7);
    // The context now points at an object on this test's stack, so the pointer has to be reset
    // before the test returns.
    m_context->m_currentInstancedObject = &instances;
    tqgRecordingLog::clear();
    set->bind();
    // 0x40000007 is D3DSTREAMSOURCE_INDEXEDDATA combined with the instance count 7.
    EXPECT_EQ(deviceCalls({"SetStreamSourceFreq", "SetVertexDeclaration"}),
              (tqgDX9Calls{"SetStreamSourceFreq(0,0x40000007)",
                           "SetVertexDeclaration(" + tqgRecordedNameOf(set->m_instancingDeclaration) + ")"}));
    m_context->m_currentInstancedObject = nullptr;
    set->removeReference();
}

TEST_F(VertexSetTest, SkinningWithoutAShaderMovesTheBufferOnceToSoftwareProcessingWithItsBytes)
{
    tqgVertexSetDX9* set = makeSet(m_context, 2, 0x0605, false);
    tqUint8* data = set->lock(V::LOCK_WRITE, 0, -1);
    // Two vertices of 36 bytes. The largest value is 3 * 71 = 213, which still fits a byte, so
    // each byte is distinct and a shifted copy would be noticed.
    for (tqInt32 i = 0; i < 72; ++i)
    {
        data[i] = tqUint8(3 * i);
    }
    set->unlock(0, -1);
    tqgRecordingLog::clear();
    set->bind();
    // The second bind finds the set already switched to software processing; the count below
    // proves that it makes no other buffer.
    set->bind();
    EXPECT_FALSE(set->m_hardwareVertexProcessing);
    ASSERT_NE(bufferOf(set), nullptr);
    EXPECT_EQ(bufferOf(set)->m_state.usage, D3DUSAGE_SOFTWAREPROCESSING);
    EXPECT_EQ(bufferOf(set)->m_state.pool, D3DPOOL_SYSTEMMEM);
    for (tqInt32 i = 0; i < 72; ++i)
    {
        // The new buffer must hold what was written before the move, although nobody locked the
        // set again.
        EXPECT_EQ(bufferOf(set)->m_bytes[size_t(i)], tqUint8(3 * i)) << i;
    }
    const tqgDX9Calls calls = deviceCalls({"CreateVertexBuffer", "SetRenderState"});
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("CreateVertexBuffer", 0) == 0; }),
              1);
    // Three weights per vertex match the 12 bytes of weights, three floats, in format 0x0605.
    EXPECT_EQ(m_device->renderState(D3DRS_VERTEXBLEND), 3);
    EXPECT_EQ(m_device->renderState(D3DRS_INDEXEDVERTEXBLENDENABLE), 1);
    set->removeReference();
}

TEST_F(VertexSetTest, WeightsWithoutIndicesOrAShaderLeaveVertexBlendingOff)
{
    tqgShader* shader = tqgShader::s_createVertexShader(m_context);
    struct Row
    {
        const char* name;
        tqUint16 format;
        // The second row has weights and indices, so the shader alone keeps it from the
        // fixed-function blending of the test before.
        tqgShader* shader;
    } rows[] = {{"weights only", 0x0205, nullptr}, {"with a shader", 0x0605, shader}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgVertexSetDX9* set = makeSet(m_context, 2, row.format, false);
        m_context->m_vertexShader = row.shader;
        tqgRecordingLog::clear();
        set->bind();
        // No other render state and no new buffer: the set stays in hardware processing.
        EXPECT_EQ(deviceCalls({"SetRenderState", "CreateVertexBuffer"}),
                  tqgDX9Calls{"SetRenderState(145,0)"});
        EXPECT_TRUE(set->m_hardwareVertexProcessing);
        // Cleared on each pass, so the context does not keep a pointer to the shader that is
        // released after the loop.
        m_context->m_vertexShader = nullptr;
        set->removeReference();
    }
    shader->removeReference();
}

TEST_F(VertexSetTest, AResetGivesUpTheBufferAndRefillsANewOneFromTheCopy)
{
    // The set is dynamic because that places its buffer in the default pool, the one that a reset
    // requires to be empty.
    tqgVertexSetDX9* set = makeSet(m_context, 1, 0x0001, true);
    const float position[3] = {1.5f, -2.0f, 4.0f};
    set->lock(V::LOCK_WRITE, 0, -1);
    set->setVertexComponent(V::COMPONENT_POSITION, 0, position);
    set->unlock(0, -1);
    set->releaseDeviceBuffer();
    EXPECT_EQ(set->m_vertexBuffer, nullptr);
    // A Direct3D 9 reset fails while default-pool resources exist, so giving up the buffer must
    // leave none behind.
    EXPECT_EQ(m_device->liveDefaultPoolResources(), 0);
    // Nothing is written between release and recreation, so the new contents can come only from
    // the set's own copy.
    set->recreateDeviceBuffer();
    ASSERT_NE(bufferOf(set), nullptr);
    EXPECT_EQ(bufferOf(set)->m_state.pool, D3DPOOL_DEFAULT);
    float uploaded[3];
    std::memcpy(uploaded, bufferOf(set)->m_bytes.data(), sizeof(uploaded));
    // The three values are exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(uploaded[0], 1.5f);
    EXPECT_EQ(uploaded[1], -2.0f);
    EXPECT_EQ(uploaded[2], 4.0f);
    set->removeReference();
}

// Blend matrix sets.

tqgBlendMatrixSetDX9* makeMatrices(tqgDisplayContext* context, tqInt32 count)
{
    auto* set = static_cast<tqgBlendMatrixSetDX9*>(tqgBlendMatrixSet::s_create(context));
    for (tqInt32 i = 0; i < count; ++i)
    {
        float m[16];
        for (tqInt32 k = 0; k < 16; ++k)
        {
            // Each element names its origin: 703 is element 3 of matrix 7. The largest value used,
            // 29915 for 300 matrices, is still exact in a float.
            m[k] = float(100 * i + k);
        }
        set->addMatrix(m, tqUint16(i));
    }
    return set;
}

TEST_F(VertexSetTest, ThePaletteLimitLeavesTheShadersTwentyFourRegistersAndNeverWraps)
{
    const struct
    {
        tqUint32 registers;
        // The limit is (registers - 24) / 3, rounded down, as a matrix takes three registers: (256
        // - 24) / 3 gives 77, and 27 gives 1. With 16 registers the unsigned difference would wrap
        // to a huge number, so 0 is expected there.
        tqUint32 limit;
    } rows[] = {{256, 77}, {24, 0}, {16, 0}, {27, 1}};
    for (const auto& row : rows)
    {
        // A copy, so the fixture's own capabilities stay as they are for the other rows.
        D3DCAPS9 caps = m_caps;
        caps.MaxVertexShaderConst = row.registers;
        auto* context = new tqgDX9TestContext(m_device, caps, D3DCREATE_HARDWARE_VERTEXPROCESSING);
        tqgBlendMatrixSetDX9* set = makeMatrices(context, 0);
        EXPECT_EQ(set->m_paletteLimit, row.limit) << row.registers;
        set->removeReference();
        context->removeReference();
    }
}

TEST_F(VertexSetTest, WithAShaderThePaletteLoadsTransposedRowsUpToTheLimit)
{
    D3DCAPS9 caps = m_caps;
    caps.MaxVertexShaderConst = 256;
    auto* context = new tqgDX9TestContext(m_device, caps, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    tqgShader* shader = tqgShader::s_createVertexShader(context);
    context->m_vertexShader = shader;
    // More matrices than the 77 that fit, so the cut-off is exercised.
    tqgBlendMatrixSetDX9* set = makeMatrices(context, 100);
    tqgRecordingLog::clear();
    set->upload();
    const tqgDX9Calls calls = deviceCalls();
    ASSERT_EQ(calls.size(), 1u);
    // One call starting at register 0 loads 77 * 3 = 231 registers.
    EXPECT_EQ(calls[0].rfind("SetVertexShaderConstantF(0,231,", 0), 0u);
    // Matrix 5 (elements 500 to 515) fills registers 15 to 17 with its first three columns as rows.
    const float expected[12] = {500, 504, 508, 512, 501, 505, 509, 513, 502, 506, 510, 514};
    for (tqUint32 i = 0; i < 12; ++i)
    {
        // The constants are stored float by float, so register 15 starts at index 60.
        EXPECT_EQ(m_device->m_vertexConstants[15 * 4 + i], expected[i]) << i;
    }
    // Index 924 is the first float behind the palette; it must not have been written at all.
    EXPECT_EQ(m_device->m_vertexConstants.count(231 * 4), 0u);

    // No register left for a palette: nothing is loaded.
    caps.MaxVertexShaderConst = 16;
    auto* small = new tqgDX9TestContext(m_device, caps, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    small->m_vertexShader = shader;
    tqgBlendMatrixSetDX9* none = makeMatrices(small, 3);
    tqgRecordingLog::clear(); // the new context's device defaults
    none->upload();
    EXPECT_EQ(deviceCalls(), tqgDX9Calls());
    // Both contexts let go of the shared shader before its reference is removed below.
    small->m_vertexShader = nullptr;
    context->m_vertexShader = nullptr;
    none->removeReference();
    set->removeReference();
    shader->removeReference();
    small->removeReference();
    context->removeReference();
}

TEST_F(VertexSetTest, WithoutAShaderTheMatricesBecomeWorldMatricesUpToTheLast)
{
    tqgBlendMatrixSetDX9* set = makeMatrices(m_context, 300);
    set->upload();
    const tqgDX9Calls calls = deviceCalls();
    // Matrices 256 to 299 are left out: the world matrices run from transform 256 to 511, which is
    // room for 256.
    ASSERT_EQ(calls.size(), 256u);
    EXPECT_EQ(calls[0].rfind("SetTransform(256,0,1,2,", 0), 0u);
    // Matrix 255 goes to transform 256 + 255 = 511, and its first element is 100 * 255 = 25500.
    EXPECT_EQ(calls[255].rfind("SetTransform(511,25500,", 0), 0u);
    // Element 3 stays element 3: the matrices are passed on as they are, not transposed as for the
    // shader palette.
    EXPECT_EQ(m_device->m_transforms[256 + 7].m[3], 703.0f);
    set->removeReference();
}

TEST_F(VertexSetTest, MatricesAreSetInRangeAndClearedWithoutLosingTheirStorage)
{
    tqgBlendMatrixSetDX9* set = makeMatrices(m_context, 2);
    const float m[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // With two matrices the index 2 is one past the end and -1 lies before the start. Both calls
    // are ignored, and matrix 1 still begins with 100.
    set->setMatrix(2, m);
    set->setMatrix(-1, m);
    EXPECT_EQ(set->m_matrices[1].m[0], 100.0f);
    set->setMatrix(1, m);
    EXPECT_EQ(set->m_matrices[1].m[0], 9.0f);
    EXPECT_EQ(set->getNumMatrices(), 2);
    EXPECT_EQ(set->getCount(), 2);
    // The bone index is the one given to addMatrix; setMatrix has replaced the matrix without
    // changing it.
    EXPECT_EQ(set->m_boneIndices[1], 1);
    set->clear();
    EXPECT_EQ(set->getNumMatrices(), 0);
    // Matrices and bone indices are parallel lists and have to be emptied together, or the next
    // matrix added would be paired with an old index.
    EXPECT_EQ(set->m_boneIndices.getSize(), 0);
    set->removeReference();
}
} // namespace
