// The Direct3D 9 instanced display object over the recording device: its own row buffers and the
// caller's, the update queue, the stream set-up around a draw, device resets and the ray test.

#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Dx9/DisplayObject/tqgInstancedDisplayObjectDX9.h"

namespace
{
// Drives one instanced object through its calls and reads back its counters, the bytes of its row
// buffers and the log of device calls. Transforms go in as 16 column-major floats and are compared
// as three rows of four, one row in each of three buffers. In hardware mode a new instance is
// written at once, while a changed one waits in a queue until render, so a test must render before
// it looks at changed rows. The log is shared by the whole test, so it is cleared just before the
// step whose calls are to be compared.
typedef tqgVertexSet V;
typedef tqgInstancedDisplayObjectDX9 I;

// A translation by (x, y, z) with a distinct linear part, so that every row is told apart.
std::vector<float> transformAt(float x, float y, float z, float scale = 1.0f)
{
    // The translation sits in elements 12 to 14, as the layout is column-major; scale fills the
    // diagonal. With the default scale the linear part is the identity.
    return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0, x, y, z, 1};
}

// Rows 0, 1, 2 of a column-major transform, as the buffers hold them.
std::vector<float> rowsOf(const std::vector<float>& m)
{
    // Takes each fourth element, so transformAt(1, 2, 3) becomes 1,0,0,1, 0,1,0,2, 0,0,1,3: the
    // translation ends up as the last float of each row. The fourth row is 0,0,0,1 for these
    // transforms and is not stored.
    return {m[0], m[4], m[8], m[12], m[1], m[5], m[9], m[13], m[2], m[6], m[10], m[14]};
}

// One triangle in the XY plane, (0,0,0), (1,0,0), (0,1,0), facing +Z.
tqgGeometry* triangle(tqgDisplayContext* context)
{
    tqgVertexSet* vertices = tqgVertexSet::s_create(context);
    vertices->allocate(3, V::FORMAT_POSITION | V::FORMAT_NORMAL, false);
    vertices->lock(V::LOCK_WRITE, 0, -1);
    const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const float normal[3] = {0, 0, 1};
    for (tqInt32 i = 0; i < 3; ++i)
    {
        vertices->setVertexComponent(V::COMPONENT_POSITION, i, corners[i]);
        vertices->setVertexComponent(V::COMPONENT_NORMAL, i, normal);
    }
    vertices->unlock(0, -1);
    tqgFaceSet* faceSet = tqgFaceSet::s_create(context);
    faceSet->setVertexSet(vertices);
    vertices->removeReference();
    tqgPrimitive* p = new tqgPrimitive();
    // Type 0 is drawn as a triangle list: the render test expects primitive type 4,
    // D3DPT_TRIANGLELIST, in the draw call.
    p->m_type = 0;
    p->setNumIndices(3, true);
    p->m_indices[0] = 0, p->m_indices[1] = 1, p->m_indices[2] = 2;
    faceSet->addPrimitive(p);
    faceSet->realize(nullptr);
    tqgMaterialFaceSet* set = tqgMaterialFaceSet::s_create();
    set->addFaceSet(faceSet);
    faceSet->removeReference();
    tqgGeometry* geometry = tqgGeometry::s_create();
    geometry->addMaterialFaceSet(set);
    set->removeReference();
    return geometry;
}

// Owns one object per test. The base class must be set up first, since the object is created on
// its context, and torn down last, after the object has been let go.
class InstancedTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        // The cast is unchecked, so it relies on the installed creator making the Direct3D 9
        // class.
        m_object = static_cast<I*>(tqgInstancedDisplayObject::s_create(m_context));
        // Scale 2 and the translation (7, 8, 9) differ from the transforms the tests add, so a row
        // seeded from the own transform can be told from an added one.
        const std::vector<float> own = transformAt(7, 8, 9, 2);
        m_object->setTransform(own.data(), false);
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        m_object->removeReference();
        tqgDX9ObjectTest::TearDown();
    }

    // The floats of instance i's row r in the object's buffer r.
    std::vector<float> bufferRow(tqInt32 r, tqInt32 i) const
    {
        return bufferRow(m_object->m_instanceBuffers[r], i);
    }
    static std::vector<float> bufferRow(IDirect3DVertexBuffer9* buffer, tqInt32 i)
    {
        // Reads the recorded bytes directly rather than through Lock, so looking at a row adds no
        // lock call to the log. A row is four floats, 16 bytes, so instance 2 starts at byte 32.
        // The index is not checked and must lie within the buffer.
        const std::vector<tqUint8>& bytes = static_cast<tqgDX9RecordingVertexBuffer*>(buffer)->m_bytes;
        std::vector<float> out(4);
        std::memcpy(out.data(), bytes.data() + 16 * i, 16);
        return out;
    }
    // Rows 0, 1, 2 of instance i, from the three buffers.
    std::vector<float> instanceRows(tqInt32 i) const
    {
        std::vector<float> out;
        for (tqInt32 r = 0; r < 3; ++r)
        {
            const std::vector<float> row = bufferRow(r, i);
            out.insert(out.end(), row.begin(), row.end());
        }
        return out;
    }
    // The lock calls on the buffers since the last look, as "<call>(<arguments>)".
    static tqgDX9Calls locks()
    {
        tqgDX9Calls out;
        for (const std::string& line : tqgRecordingLog::take())
        {
            const size_t at = line.find(".Lock(");
            if (at != std::string::npos)
            {
                // Keeps the text from after the dot up to the arrow before the result, then closes
                // the bracket again. A line ending in .Lock(0,0,0x00000000->ok) would give
                // Lock(0,0,0x00000000), without the buffer's name or the result.
                out.push_back(line.substr(at + 1, line.rfind("->") - at - 1) + ")");
            }
        }
        return out;
    }
    // The triangle as the object's one geometry, held by the object alone.
    void addTriangle()
    {
        tqgGeometry* geometry = triangle(m_context);
        m_object->addGeometry(geometry);
        geometry->removeReference();
    }
    // A vertex buffer of the test's own, rows x 16 bytes.
    IDirect3DVertexBuffer9* callerBuffer(tqUint32 rows)
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        m_device->CreateVertexBuffer(rows * 16, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
        return buffer;
    }

    I* m_object = nullptr;
};

TEST_F(InstancedTest, SetMaxInstancesMakesDynamicRowBuffersSeededWithTheOwnTransform)
{
    EXPECT_TRUE(m_object->m_hardwareInstancing); // the recording device is of shader model 3
    m_object->setNumInstances(1);
    tqgRecordingLog::clear();
    // Plants a wrong count by hand, to show that setMaxInstances puts it back to 1 rather than
    // keeping it.
    m_object->m_numInstances = 4;
    m_object->setMaxInstances(6, true);
    EXPECT_EQ(m_object->m_numInstances, 1);
    EXPECT_EQ(m_object->m_maxInstances, 6);
    EXPECT_TRUE(m_object->m_ownsInstanceBuffers);
    const tqgDX9Calls made = deviceCalls({"CreateVertexBuffer"});
    ASSERT_EQ(made.size(), 3u);
    for (const std::string& call : made)
    {
        // 96 bytes are 6 rows of 16, 0x200 is D3DUSAGE_DYNAMIC and the last 0 is D3DPOOL_DEFAULT.
        // What follows the last comma is left out of the comparison.
        EXPECT_EQ(call.substr(0, call.rfind(',')), "CreateVertexBuffer(96,0x00000200,0x00000000,0");
    }
    EXPECT_EQ(instanceRows(0), rowsOf(transformAt(7, 8, 9, 2)));

    const std::vector<float> first = transformAt(1, 2, 3);
    m_object->addInstance(first.data());
    EXPECT_EQ(m_object->m_numInstances, 2);
    // Instance 1 starts at byte 16 and takes 16 bytes in each buffer. The flag 0x1000 is
    // D3DLOCK_NOOVERWRITE, a promise not to touch rows the device may still be reading, which
    // holds because the new row was not in use before.
    EXPECT_EQ(locks(),
              (tqgDX9Calls{"Lock(16,16,0x00001000)", "Lock(16,16,0x00001000)", "Lock(16,16,0x00001000)"}));
    EXPECT_EQ(instanceRows(1), rowsOf(first));
}

TEST_F(InstancedTest, QueuedUpdatesLandInTheirInstancesAndOnlyAFullRewriteDiscards)
{
    m_object->setMaxInstances(8, true);
    const std::vector<float> keep = transformAt(4, 4, 4);
    for (tqInt32 i = 1; i < 6; ++i)
    {
        // Starting from the one seeded instance, five additions give six, all with the same rows,
        // so a later change to any of them shows.
        m_object->addInstance(keep.data());
    }
    ASSERT_EQ(m_object->m_numInstances, 6);
    const std::vector<float> five = transformAt(5, 0, 0), two = transformAt(0, 2, 0);
    m_object->setInstanceTransform(five.data(), 5);
    m_object->setInstanceTransform(two.data(), 2);
    // Six updates of one instance are as many as the instances in use, but rewrite only one.
    for (tqInt32 k = 0; k < 4; ++k)
    {
        // Together with the two calls above this queues six updates for six instances, yet only 2
        // and 5 are named. A test of the queue's length alone would take that for a full rewrite
        // and discard instances 0, 1, 3 and 4.
        m_object->setInstanceTransform(two.data(), 2);
    }
    m_object->setInstanceTransform(five.data(), 99); // outside the capacity: ignored
    tqgRecordingLog::clear();
    // There is no geometry to draw, but render still writes the queue into the buffers.
    m_object->render(m_context);
    // Offset and size 0 lock the whole buffer, and flag 0 keeps its contents, which the instances
    // outside the queue depend on.
    EXPECT_EQ(locks(), (tqgDX9Calls{"Lock(0,0,0x00000000)", "Lock(0,0,0x00000000)", "Lock(0,0,0x00000000)"}));
    EXPECT_EQ(instanceRows(5), rowsOf(five));
    EXPECT_EQ(instanceRows(2), rowsOf(two));
    // Instances the queue left alone keep their rows: no discard marker anywhere.
    for (tqInt32 i : {1, 3, 4})
    {
        EXPECT_EQ(instanceRows(i), rowsOf(keep)) << i;
    }
    EXPECT_EQ(instanceRows(0), rowsOf(transformAt(7, 8, 9, 2)));
    EXPECT_TRUE(m_object->m_pendingIndices.isEmpty());

    // Every instance in use rewritten: the old contents may go.
    for (tqInt32 i = 5; i >= 0; --i)
    {
        // Queued from 5 down to 0: what counts is that all six are named, not their order.
        m_object->setInstanceTransform(keep.data(), i);
    }
    tqgRecordingLog::clear();
    m_object->render(m_context);
    // The flag 0x2000 is D3DLOCK_DISCARD, which gives up the old contents. That is allowed here
    // only because each row in use is written again.
    EXPECT_EQ(locks(), (tqgDX9Calls{"Lock(0,0,0x00002000)", "Lock(0,0,0x00002000)", "Lock(0,0,0x00002000)"}));
    for (tqInt32 i = 0; i < 6; ++i)
    {
        EXPECT_EQ(instanceRows(i), rowsOf(keep)) << i;
    }
    // An empty queue writes nothing.
    tqgRecordingLog::clear();
    m_object->render(m_context);
    EXPECT_EQ(locks(), tqgDX9Calls());
}

TEST_F(InstancedTest, OwnBuffersGrowWithTheCapacityAndKeepTheirRows)
{
    m_object->setMaxInstances(2, true);
    const std::vector<float> one = transformAt(1, 1, 1);
    m_object->addInstance(one.data());
    m_object->addInstance(one.data()); // at capacity: nothing
    EXPECT_EQ(m_object->m_numInstances, 2);
    m_object->setNumInstances(3); // doubles the capacity to 4
    EXPECT_EQ(m_object->m_maxInstances, 4);
    EXPECT_EQ(m_object->m_bufferRows, 4u);
    // Four rows of 16 bytes: the buffer itself has been remade at the new capacity, not just the
    // counter raised.
    EXPECT_EQ(static_cast<tqgDX9RecordingVertexBuffer*>(m_object->m_instanceBuffers[0])->m_bytes.size(), 64u);
    EXPECT_EQ(instanceRows(0), rowsOf(transformAt(7, 8, 9, 2)));
    EXPECT_EQ(instanceRows(1), rowsOf(one));
    const std::vector<float> three = transformAt(3, 3, 3);
    // Index 3 is beyond the three instances in use but below the capacity of 4. The capacity is
    // the limit, so the update is taken and written.
    m_object->setInstanceTransform(three.data(), 3);
    m_object->render(m_context);
    EXPECT_EQ(instanceRows(3), rowsOf(three));
}

// Covers two draws: one from the object's own buffers, checked call by call for the stream
// frequencies, and one from the caller's buffers with textures, checked for the order of set-up
// and undoing around the draw.
TEST_F(InstancedTest, RenderSetsTheInstanceStreamsAndTheRowTextureCommands)
{
    addTriangle();
    m_object->setMaxInstances(4, true);
    const std::vector<float> one = transformAt(1, 0, 0);
    m_object->addInstance(one.data());
    m_object->addInstance(one.data());
    tqgRecordingLog::clear();
    m_object->render(m_context);
    const tqgDX9Calls plain = deviceCalls({"SetStreamSourceFreq", "DrawIndexedPrimitive"});
    // 0x80000001 marks streams 1 to 3 as instance data that advances by one row per instance.
    // 0x40000003 on stream 0 repeats the indexed geometry 3 times, so one draw call covers the
    // three instances. All four go back to 1 afterwards, or later draws would still be instanced.
    EXPECT_EQ(plain, (tqgDX9Calls{"SetStreamSourceFreq(1,0x80000001)", "SetStreamSourceFreq(2,0x80000001)",
                                  "SetStreamSourceFreq(3,0x80000001)", "SetStreamSourceFreq(0,0x40000003)",
                                  "DrawIndexedPrimitive(4,0,0,3,0,1)", "SetStreamSourceFreq(0,0x00000001)",
                                  "SetStreamSourceFreq(1,0x00000001)", "SetStreamSourceFreq(2,0x00000001)",
                                  "SetStreamSourceFreq(3,0x00000001)"}));
    // Render must also clear the context's pointer to the object, so that a later draw does not
    // find it still current.
    EXPECT_EQ(tqgDX9Context(m_context)->m_currentInstancedObject, nullptr);

    // The caller's rows as textures, an extra stream with a texture, and an offset into them.
    IDirect3DVertexBuffer9* rows[3] = {callerBuffer(8), callerBuffer(8), callerBuffer(8)};
    IDirect3DVertexBuffer9* extra = callerBuffer(8);
    IDirect3DTexture9* textures[4] = {};
    for (IDirect3DTexture9*& t : textures)
    {
        // 4 x 2 texels of four floats, 16 bytes each: one texel for each of the 8 rows.
        m_device->CreateTexture(4, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT, &t,
                                nullptr);
    }
    m_object->setInstanceBuffers(rows[0], rows[1], rows[2], textures[0], textures[1], textures[2]);
    m_object->setExtraInstanceStream(extra, textures[3]);
    m_object->setInstanceOffset(2);
    tqgRecordingLog::clear();
    m_object->render(m_context);
    const std::string r0 = tqgRecordedNameOf(rows[0]), e = tqgRecordedNameOf(extra);
    const std::string t0 = tqgRecordedNameOf(textures[0]), t3 = tqgRecordedNameOf(textures[3]);
    const tqgDX9Calls calls =
        deviceCalls({"SetStreamSource", "SetRenderState", "SetTexture", "DrawIndexedPrimitive"});
    // Gives the position of the first matching call, or the size of the list if there is none.
    // That is why the loop below asserts that a call was found before it compares positions.
    auto at = [&](const std::string& call)
    { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    // An offset of 2 instances is 32 bytes into a stream with a stride of 16. Samplers 257 and 260
    // are the first and fourth vertex texture samplers. State 154 is D3DRS_POINTSIZE, used here to
    // carry command values. Other calls may come between the listed ones, but these must first
    // appear in this order; after the draw, the extra stream 4 is undone before stream 1.
    const tqgDX9Calls order = {"SetStreamSource(1," + r0 + ",32,16)",
                               "SetStreamSource(4," + e + ",32,16)",
                               "SetRenderState(154," + std::to_string(0x70FF0001) + ")",
                               "SetTexture(257," + t0 + ")",
                               "SetRenderState(154," + std::to_string(0x71FF0011) + ")",
                               "SetRenderState(154," + std::to_string(0x71FF0022) + ")",
                               "SetRenderState(154," + std::to_string(0x71FF0033) + ")",
                               "SetTexture(260," + t3 + ")",
                               "SetRenderState(154," + std::to_string(0x71FF0044) + ")",
                               "DrawIndexedPrimitive(4,0,0,3,0,1)",
                               "SetRenderState(154," + std::to_string(0x71FF0054) + ")",
                               "SetTexture(260,null)",
                               "SetRenderState(154," + std::to_string(0x71FF0051) + ")",
                               "SetRenderState(154," + std::to_string(0x71FF0052) + ")",
                               "SetRenderState(154," + std::to_string(0x71FF0053) + ")",
                               "SetTexture(257,null)",
                               "SetRenderState(154," + std::to_string(0x70FF0000) + ")",
                               "SetStreamSource(4,null,0,0)",
                               "SetStreamSource(1,null,0,0)"};
    for (size_t k = 0; k < order.size(); ++k)
    {
        ASSERT_LT(size_t(at(order[k])), calls.size()) << order[k];
        if (k > 0)
        {
            EXPECT_LT(at(order[k - 1]), at(order[k])) << order[k];
        }
    }
    for (IDirect3DVertexBuffer9* b : rows)
    {
        b->Release();
    }
    extra->Release();
    for (IDirect3DTexture9* t : textures)
    {
        t->Release();
    }
}

TEST_F(InstancedTest, NoDrawOrWriteReachesPastTheCallersRows)
{
    addTriangle();
    m_object->setMaxInstances(8, true);
    // The middle buffer is one row shorter. The shortest of the three sets the limit, because an
    // instance needs its row from each of them.
    IDirect3DVertexBuffer9* rows[3] = {callerBuffer(5), callerBuffer(4), callerBuffer(5)};
    m_object->setInstanceBuffers(rows[0], rows[1], rows[2], nullptr, nullptr, nullptr);
    EXPECT_FALSE(m_object->m_ownsInstanceBuffers);
    // Six instances are more than the four complete rows, and the call does not fail: the limit is
    // applied when drawing.
    m_object->setNumInstances(6);
    m_object->setInstanceOffset(1);
    const std::vector<float> far = transformAt(9, 9, 9);
    m_object->setInstanceTransform(far.data(), 6); // row 6 lies past the shortest buffer
    tqgRecordingLog::clear();
    m_object->render(m_context);
    // Four rows from offset 1 leave three instances.
    EXPECT_EQ(deviceCalls({"SetStreamSourceFreq"})[3], "SetStreamSourceFreq(0,0x40000003)");
    // Row 4 exists in this buffer but not in the shortest one. It is still all zero, so nothing
    // was written past the common four rows.
    EXPECT_EQ(bufferRow(rows[0], 4), std::vector<float>(4, 0.0f));
    for (IDirect3DVertexBuffer9* b : rows)
    {
        b->Release();
    }
}

TEST_F(InstancedTest, AResetKeepsTheCountsReseedsOwnBuffersAndDropsTheCallers)
{
    m_object->setMaxInstances(4, true);
    const std::vector<float> one = transformAt(1, 0, 0);
    m_object->addInstance(one.data());
    m_object->addInstance(one.data());
    m_object->onDeviceLost();
    EXPECT_EQ(m_object->m_instanceBuffers[0], nullptr);
    // Direct3D 9 refuses a reset while default pool resources are alive, so the object must let go
    // of its buffers when the device is lost.
    EXPECT_EQ(m_device->liveDefaultPoolResources(), 0);
    m_object->onDeviceReset();
    EXPECT_EQ(m_object->m_numInstances, 3);
    EXPECT_EQ(m_object->m_maxInstances, 4);
    ASSERT_NE(m_object->m_instanceBuffers[0], nullptr);
    // The old contents went with the buffers, so row 0 is filled again from the own transform. The
    // rows of the two added instances are not checked here.
    EXPECT_EQ(instanceRows(0), rowsOf(transformAt(7, 8, 9, 2)));

    IDirect3DVertexBuffer9* rows[3] = {callerBuffer(4), callerBuffer(4), callerBuffer(4)};
    m_object->setInstanceBuffers(rows[0], rows[1], rows[2], nullptr, nullptr, nullptr);
    for (IDirect3DVertexBuffer9* b : rows)
    {
        // The test gives up its references before the loss; a reference kept here would hold a
        // default pool resource across the reset.
        b->Release();
    }
    m_object->onDeviceLost();
    m_object->onDeviceReset();
    // The object cannot remake buffers it did not create, so the row buffers stay null until the
    // caller hands in new ones. The instance count survives.
    EXPECT_EQ(m_object->m_instanceBuffers[0], nullptr);
    EXPECT_EQ(m_object->m_numInstances, 3);
    // Handing in no row buffer brings own buffers back.
    m_object->setInstanceBuffers(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(m_object->m_ownsInstanceBuffers);
    EXPECT_NE(m_object->m_instanceBuffers[0], nullptr);
    EXPECT_EQ(m_object->m_numInstances, 3);
}

TEST_F(InstancedTest, SoftwareModeKeepsTransformsInMemory)
{
    m_object->setInstancingMode(I::INSTANCING_MATRIX_PER_INSTANCE);
    EXPECT_FALSE(m_object->m_hardwareInstancing);
    m_object->setMaxInstances(3, true);
    EXPECT_EQ(deviceCalls({"CreateVertexBuffer"}), tqgDX9Calls());
    const std::vector<float> one = transformAt(1, 2, 3);
    // Index 2 is accepted although no instance was added, because the capacity of 3 is the limit.
    // The transform can be read back at once, with no render in between.
    m_object->setInstanceTransform(one.data(), 2);
    m_object->setInstanceTransform(one.data(), 3); // past the capacity
    EXPECT_EQ(std::vector<float>(m_object->getInstanceTransform(2), m_object->getInstanceTransform(2) + 16),
              one);
    // Compares addresses: an index out of range gives the object's own transform, not null and not
    // a copy.
    EXPECT_EQ(m_object->getInstanceTransform(3), m_object->m_transform);
    m_object->setInstancingMode(I::INSTANCING_ROWS_AS_TEXTURE_COORDS);
    EXPECT_TRUE(m_object->m_hardwareInstancing);
}

TEST_F(InstancedTest, TheRayTestSkipsFarInstancesAndNamesTheNearest)
{
    addTriangle();
    m_object->setMaxInstances(4, true);
    // Instance 0 is the own transform at (7, 8, 9), far from the ray; 1 and 3 lie on it, 3 nearer.
    const std::vector<float> near = transformAt(0, 0, -2), nearer = transformAt(0, 0, -1),
                             far = transformAt(50, 0, 0);
    m_object->addInstance(near.data());
    m_object->addInstance(far.data());
    m_object->addInstance(nearer.data());
    // Origin, then direction: straight down the Z axis through (0.25, 0.25), which is inside the
    // triangle because the two add up to less than 1.
    const float ray[6] = {0.25f, 0.25f, 5.0f, 0.0f, 0.0f, -1.0f};
    tqgDisplayObjectHit hit = {};
    // The result is the number of instances hit, 1 and 3. The nearest was added last, so the test
    // has to compare distances rather than keep the first hit.
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 2);
    // The object holds a single geometry, so 3 is the index of the instance, not of a geometry.
    EXPECT_EQ(hit.m_geometry, 3);
    // From z = 5 down to z = -1 is 6; instance 1 at z = -2 would have given 7.
    EXPECT_FLOAT_EQ(hit.m_geometryHit.m_faceSetHit.m_t, 6.0f);
    EXPECT_FLOAT_EQ(m_object->m_instanceRadius, 1.41421356f); // the unit triangle box diagonal
    EXPECT_EQ(m_object->m_transform[12], 7.0f);               // the own transform is back

    const float away[6] = {0.25f, 0.25f, 5.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(m_object->intersectRay(away, 0, hit), 0);
    // A sphere that misses the ray leaves its instance untested, even where the triangle would be hit.
    m_object->m_instanceRadius = 0.1f;
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 0);
}

TEST_F(InstancedTest, RowTexturesAreReadWithinTheLockedLevel)
{
    addTriangle();
    m_object->setMaxInstances(4, true);
    IDirect3DVertexBuffer9* rows[3] = {callerBuffer(4), callerBuffer(4), callerBuffer(4)};
    IDirect3DTexture9* textures[3] = {};
    for (tqInt32 r = 0; r < 3; ++r)
    {
        // Two texels of 16 bytes: room for two instances' rows.
        m_device->CreateTexture(2, 1, 1, 0, D3DFMT_A32B32G32R32F, D3DPOOL_SYSTEMMEM, &textures[r], nullptr);
        D3DLOCKED_RECT locked = {};
        ASSERT_EQ(textures[r]->LockRect(0, &locked, nullptr, 0), D3D_OK);
        const std::vector<float> m = transformAt(0, 0, -1);
        const std::vector<float> rowsOfM = rowsOf(m);
        for (tqInt32 i = 0; i < 2; ++i)
        {
            // Texture r holds row r, four floats from offset 4 * r, and texel i belongs to
            // instance i. For r = 2 that is 0, 0, 1, -1.
            std::memcpy(static_cast<tqUint8*>(locked.pBits) + 16 * i, rowsOfM.data() + 4 * r, 16);
        }
        textures[r]->UnlockRect(0);
    }
    m_object->setInstanceBuffers(rows[0], rows[1], rows[2], textures[0], textures[1], textures[2]);
    m_object->setNumInstances(2);
    const float ray[6] = {0.25f, 0.25f, 5.0f, 0.0f, 0.0f, -1.0f};
    tqgDisplayObjectHit hit = {};
    // The test never fills the caller's buffers, so the two hits at z = -1 come from the rows in
    // the textures.
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 2);
    // Four instances would reach past the two texels: nothing is read.
    m_object->setNumInstances(4);
    // Four rows need 64 bytes and the level holds 32. The whole ray test then gives 0, rather than
    // testing the two instances that would fit.
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 0);
    for (tqInt32 r = 0; r < 3; ++r)
    {
        rows[r]->Release();
        textures[r]->Release();
    }
}
} // namespace
