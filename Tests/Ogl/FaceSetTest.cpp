// The OpenGL face set and its index sets on llvmpipe: index width by vertex count, the indices stored
// (read back from the element buffer or the block), strips and lists by the pixels they cover, and the
// index set's storage with buffer objects and without.

#include <gtest/gtest.h>

#include <EGL/egl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"
#include "Graphics/Ogl/FaceSet/tqgFaceSetOGL.h"
#include "Graphics/Ogl/FaceSet/tqgIndexSetOGL.h"
#include "Graphics/Ogl/VertexSet/tqgVertexSetOGL.h"
#include "Tests/Ogl/Support/tqgOglResourceTest.h"

namespace
{
// Counts the uploads the display context asks of it.
class CountingBlendMatrixSet : public tqgBlendMatrixSet
{
public:
    explicit CountingBlendMatrixSet(tqgDisplayContext* context) : tqgBlendMatrixSet(context) {}
    // Only counts and sends nothing to OpenGL, so m_uploads tells how often the context switched
    // to this set.
    void upload() override { ++m_uploads; }
    tqInt32 getCount() const override { return 0; }

    tqInt32 m_uploads = 0;
};

// The read-back calls are fetched by name through eglGetProcAddress, which returns an untyped
// function pointer, so their signatures are declared here.
typedef void(APIENTRYP GetBufferSubData)(GLenum, GLintptr, GLsizeiptr, void*);
typedef void(APIENTRYP GetBufferParameter)(GLenum, GLenum, GLint*);

class OglFaceSet : public tqgOglResourceTest
{
protected:
    void TearDown() override
    {
        // The face set was made from m_context, so it is released before the base fixture tears
        // down. It is null here when a test has already released its own.
        if (m_faceSet != nullptr)
        {
            m_faceSet->removeReference();
        }
        tqgOglResourceTest::TearDown();
    }

    // A face set over a vertex set of count positions (with normals) laid out by place.
    void makeFaceSet(tqInt32 count, const float (*positions)[3] = nullptr)
    {
        m_faceSet = static_cast<tqgFaceSetOGL*>(tqgFaceSet::s_create(m_context));
        tqgVertexSet* vertexSet = tqgVertexSet::s_create(m_context);
        vertexSet->allocate(count, tqgVertexSet::FORMAT_POSITION | tqgVertexSet::FORMAT_NORMAL, false);
        vertexSet->lock(tqgVertexSet::LOCK_WRITE, 0, -1);
        const float normal[3] = {0.0f, 0.0f, 1.0f};
        // Without positions the loop does not run and the vertices stay unset, which is enough for
        // a test that looks only at indices and never draws.
        for (tqInt32 i = 0; positions != nullptr && i < count; ++i)
        {
            vertexSet->setVertexComponent(tqgVertexSet::COMPONENT_POSITION, i, positions[i]);
            vertexSet->setVertexComponent(tqgVertexSet::COMPONENT_NORMAL, i, normal);
        }
        vertexSet->unlock(0, -1);
        m_faceSet->setVertexSet(vertexSet);
        // The face set holds its own reference from here on, so the vertex set lives as long as
        // the face set needs it.
        vertexSet->removeReference();
    }
    void addPrimitive(tqUint16 type, const std::vector<tqUint16>& indices)
    {
        tqgPrimitive* primitive = new tqgPrimitive();
        primitive->m_type = type;
        // The count has to be set first: it makes the room in m_indices that the copy below fills.
        primitive->setNumIndices(tqInt32(indices.size()), true);
        std::copy(indices.begin(), indices.end(), primitive->m_indices);
        m_faceSet->addPrimitive(primitive);
    }
    // The bytes an index set holds, from its element buffer or its block.
    std::vector<tqUint8> storedBytes(const tqgIndexSetOGL& indexSet)
    {
        std::vector<tqUint8> bytes(size_t(indexSet.getNumIndices() * indexSet.getIndexSize()));
        // Buffer name 0 means that the indices lie in a memory block, which can be copied
        // directly. Otherwise they have to be read back through OpenGL.
        if (indexSet.getBuffer() == 0)
        {
            std::memcpy(bytes.data(), indexSet.getData(), bytes.size());
            return bytes;
        }
        const GetBufferSubData read =
            reinterpret_cast<GetBufferSubData>(eglGetProcAddress("glGetBufferSubDataARB"));
        tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, indexSet.getBuffer());
        read(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes.size()), bytes.data());
        // While an element buffer stays bound, glDrawElements takes its pointer as an offset into
        // that buffer, so a later draw from memory would go wrong.
        tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
        return bytes;
    }
    // The whole window drawn white on black by the face set.
    void drawWhite()
    {
        glViewport(0, 0, 16, 16);
        m_window->m_clearColor[0] = m_window->m_clearColor[1] = m_window->m_clearColor[2] = 0.0f;
        m_window->clearBuffers();
        // With these states off, a pixel's colour depends only on whether a triangle covers it.
        // Culling matters most: as a list, 0 1 2 runs clockwise and 3 4 5 counter-clockwise, so
        // one of the two would vanish.
        m_context->setLightingEnabled(false);
        m_context->setDepthTestEnabled(false);
        m_context->setCullFaceEnabled(false);
        // The vertex set has positions and normals but no colours, so the current colour is what
        // gets drawn.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        m_faceSet->draw(m_context);
        // Callers release the face set soon after drawing, so the context must not go on pointing
        // at its vertex set.
        m_context->setCurrentVertexSet(nullptr);
    }
    // Drawing is white on black, so the red channel alone tells covered from uncovered.
    static tqBool lit(int x, int y) { return tqgOglReadPixel(x, y).m_rgba[0] == 255; }

    tqgFaceSetOGL* m_faceSet = nullptr;
};

// Three columns of a strip over the whole window: x -1, 0, 1, each bottom then top.
const float s_strip[6][3] = {{-1, -1, 0}, {-1, 1, 0}, {0, -1, 0}, {0, 1, 0}, {1, -1, 0}, {1, 1, 0}};

TEST_F(OglFaceSet, IndexWidthFollowsTheVertexCount)
{
    struct Row
    {
        tqInt32 m_vertices;
        tqUint8 m_type;
        GLenum m_glType;
        std::vector<tqUint8> m_bytes; // indices 0, 1 and the last vertex
    };
    // The switch to 16 bits comes at 256 vertices, although their highest index, 255, would still
    // fit in a byte. The 16-bit row lists its bytes low byte first, so 255 is stored as 255, 0.
    const Row rows[] = {
        {255, tqgIndexSetOGL::INDEX_8, GL_UNSIGNED_BYTE, {0, 1, 254}},
        {256, tqgIndexSetOGL::INDEX_16, GL_UNSIGNED_SHORT, {0, 0, 1, 0, 255, 0}},
    };
    // The value names the entry points to take away: 0 leaves buffer objects in use,
    // FEATURE_BUFFERS forces the memory block. The 0 pass has to come first, because this loop
    // does not restore the table between passes.
    for (tqUint32 features : {0u, tqUint32(FEATURE_BUFFERS)})
    {
        nullEntryPoints(features);
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.m_vertices);
            makeFaceSet(row.m_vertices);
            addPrimitive(0, {0, 1, tqUint16(row.m_vertices - 1)});
            m_faceSet->realize(nullptr);
            ASSERT_EQ(m_faceSet->m_indexSets.getSize(), 1);
            const tqgIndexSetOGL& indexSet = *m_faceSet->m_indexSets[0];
            EXPECT_EQ(indexSet.getIndexType(), row.m_type);
            EXPECT_EQ(indexSet.getGLType(), row.m_glType);
            EXPECT_EQ(indexSet.getNumIndices(), 3);
            EXPECT_EQ(indexSet.getBuffer() != 0, features == 0);
            EXPECT_EQ(storedBytes(indexSet), row.m_bytes);
            EXPECT_NE(m_faceSet->m_flags & tqgFaceSet::FLAG_DEVICE_INDICES, 0u);
            m_faceSet->removeReference();
            // Cleared so that TearDown does not release the same face set a second time if a later
            // row stops early.
            m_faceSet = nullptr;
        }
    }
}

TEST_F(OglFaceSet, UnindexedPrimitivesHaveNoIndexSetAndRealizeRebuilds)
{
    makeFaceSet(6, s_strip);
    addPrimitive(0, {0, 1, 2});
    // The count is set directly instead of through setNumIndices, so this primitive has three
    // vertices to draw but no index array.
    tqgPrimitive* unindexed = new tqgPrimitive();
    unindexed->m_numIndices = 3;
    m_faceSet->addPrimitive(unindexed);
    addPrimitive(1, {2, 3, 4, 5});
    tqArray<tqUint32> list;
    // A leftover entry, there to show that realize empties the list it is given.
    list.pushBack(7);
    m_faceSet->realize(&list);
    EXPECT_EQ(list.getSize(), 0);
    ASSERT_EQ(m_faceSet->m_indexSets.getSize(), 2);
    // Index sets are numbered without the unindexed primitive, so entry 1 belongs to the third
    // primitive, the strip of four.
    EXPECT_EQ(m_faceSet->m_indexSets[1]->getNumIndices(), 4);
    // A second realize must free the index sets it replaces. If it leaked them or appended to
    // them, the block count or the array size would grow.
    const tqInt32 blocks = m_memory.liveBlocks();
    m_faceSet->realize(nullptr);
    EXPECT_EQ(m_faceSet->m_indexSets.getSize(), 2);
    EXPECT_EQ(m_memory.liveBlocks(), blocks);
}

TEST_F(OglFaceSet, AStripOfSixIndicesDrawsOneStripAndAListTwoTriangles)
{
    struct Row
    {
        tqUint16 m_type;
        tqBool m_realize;
        tqUint32 m_features;
        tqBool m_upperLeftLit; // (2, 13) lies only in the strip's second triangle
    };
    // Each type is drawn from an element buffer, from a memory block, and without realize, where
    // no index sets have been built.
    const Row rows[] = {
        {1, true, 0, true},  {1, true, FEATURE_BUFFERS, true},  {1, false, 0, true},
        {0, true, 0, false}, {0, true, FEATURE_BUFFERS, false}, {0, false, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_type << " " << row.m_realize << " " << row.m_features);
        // Restored for each row, since a row that took the buffer entry points away would
        // otherwise leave them missing for the next.
        tqgExtensionEntryPoints = m_savedEntryPoints;
        nullEntryPoints(row.m_features);
        makeFaceSet(6, s_strip);
        addPrimitive(row.m_type, {0, 1, 2, 3, 4, 5});
        if (row.m_realize)
        {
            m_faceSet->realize(nullptr);
        }
        drawWhite();
        EXPECT_TRUE(lit(1, 1));
        EXPECT_TRUE(lit(14, 14));
        // Pixel (2, 13) has its centre at x -0.69, y 0.69. The edge of triangle 0 1 2 is at y
        // 0.375 there, so the pixel lies outside it and inside 1 2 3, which the strip draws and
        // the list skips.
        EXPECT_EQ(lit(2, 13), row.m_upperLeftLit);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        m_faceSet->removeReference();
        m_faceSet = nullptr;
    }
}

TEST_F(OglFaceSet, IndicesOutsideTheVertexSetDrawNothing)
{
    for (tqBool realize : {true, false})
    {
        makeFaceSet(6, s_strip);
        // Only the last of the strip's four triangles uses index 40. Pixel (8, 8) lies in the
        // valid triangle 2 3 4, so finding it dark shows that the whole primitive is dropped, not
        // just the bad triangle.
        addPrimitive(1, {0, 1, 2, 3, 4, 40});
        if (realize)
        {
            m_faceSet->realize(nullptr);
        }
        drawWhite();
        EXPECT_FALSE(lit(8, 8));
        m_faceSet->removeReference();
        m_faceSet = nullptr;
    }
}

TEST_F(OglFaceSet, BlendMatrixSetsAreSwitchedOnlyWhenAPrimitivesSetDiffers)
{
    CountingBlendMatrixSet* first = new CountingBlendMatrixSet(m_context);
    CountingBlendMatrixSet* second = new CountingBlendMatrixSet(m_context);
    makeFaceSet(6, s_strip);
    // Four primitives with two changes of set: one upload each is expected, where switching at
    // every primitive would give two each.
    CountingBlendMatrixSet* order[4] = {first, first, second, second};
    for (CountingBlendMatrixSet* set : order)
    {
        addPrimitive(0, {0, 1, 2});
        // The set goes into the newest primitive's counted reference, so the test still owns the
        // references from new and drops them at the end.
        tqgReplaceReference(
            m_faceSet->m_primitives[m_faceSet->m_primitives.getSize() - 1]->m_deviceIndexObject,
            static_cast<tqgDeviceIndexObject*>(set));
    }
    m_faceSet->realize(nullptr);
    drawWhite();
    EXPECT_EQ(first->m_uploads, 1);
    EXPECT_EQ(second->m_uploads, 1);
    EXPECT_EQ(m_context->m_blendMatrixSet, second);
    // Drawing the primitives alone leaves the context's set as it is.
    m_context->setCurrentVertexSet(m_faceSet->m_vertexSet);
    m_faceSet->drawPrimitives();
    m_context->setCurrentVertexSet(nullptr);
    EXPECT_EQ(first->m_uploads, 1);
    EXPECT_EQ(second->m_uploads, 1);
    // The context still points at the second set, so it is cleared before the test gives up its
    // own references.
    m_context->setCurrentBlendMatrixSet(nullptr);
    first->removeReference();
    second->removeReference();
}

TEST_F(OglFaceSet, AnIndexSetKeepsItsIndicesInABlockOrAnElementBuffer)
{
    const GetBufferParameter getParameter =
        reinterpret_cast<GetBufferParameter>(eglGetProcAddress("glGetBufferParameterivARB"));
    for (tqBool buffers : {false, true})
    {
        SCOPED_TRACE(buffers);
        tqgExtensionEntryPoints = m_savedEntryPoints;
        // Here true keeps the buffer entry points and false removes them, so the first pass tests
        // the memory block.
        nullEntryPoints(buffers ? 0u : tqUint32(FEATURE_BUFFERS));
        const tqInt32 before = m_memory.liveBlocks();
        tqgIndexSetOGL* indexSet = new tqgIndexSetOGL();
        indexSet->setSize(300, tqgIndexSetOGL::INDEX_16);
        EXPECT_EQ(indexSet->getIndexSize(), 2);
        if (buffers)
        {
            ASSERT_NE(indexSet->getBuffer(), 0u);
            EXPECT_EQ(indexSet->getData(), nullptr);
            EXPECT_EQ(m_memory.liveBlocks(), before + 1); // the object alone
            tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, indexSet->getBuffer());
            // Starts at -1 so that a query which writes nothing cannot pass for a size.
            GLint bytes = -1;
            getParameter(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
            tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, 0);
            EXPECT_EQ(bytes, 600);
        }
        else
        {
            EXPECT_EQ(indexSet->getBuffer(), 0u);
            EXPECT_TRUE(graphicsBlockHolds(indexSet->getData(), 600));
            // Two blocks: the object and its 300 indices of 2 bytes each.
            EXPECT_EQ(m_memory.liveBlocks(), before + 2);
        }
        const tqUint16 value = 0x1234;
        // Access needs a lock: before it, writing is refused and no pointer is given, even for an
        // index in range.
        EXPECT_FALSE(indexSet->setIndex(299, &value));
        EXPECT_EQ(indexSet->getIndexPointer(0), nullptr);
        indexSet->lock();
        EXPECT_TRUE(indexSet->setIndex(299, &value));
        // With 300 indices the last valid one is 299, so 300 is refused even under the lock.
        EXPECT_FALSE(indexSet->setIndex(300, &value));
        EXPECT_EQ(*static_cast<tqUint16*>(indexSet->getIndexPointer(299)), 0x1234);
        indexSet->unlock();
        // A size of 0 gives the storage back but keeps the object, so one block remains in both
        // passes.
        indexSet->setSize(0, tqgIndexSetOGL::INDEX_16);
        EXPECT_EQ(indexSet->getNumIndices(), 0);
        EXPECT_EQ(indexSet->getData(), nullptr);
        EXPECT_EQ(m_memory.liveBlocks(), before + 1);
        indexSet->removeReference();
        EXPECT_EQ(m_memory.liveBlocks(), before);
    }
}

TEST_F(OglFaceSet, AnUnknownIndexTypeHasNoStorageAndWritesNothing)
{
    tqgIndexSetOGL* indexSet = new tqgIndexSetOGL();
    // Type 7 is not a known index type, so an index is 0 bytes wide and ten of them need no
    // storage.
    indexSet->setSize(10, 7);
    EXPECT_EQ(indexSet->getIndexSize(), 0);
    EXPECT_EQ(indexSet->getGLType(), 0u);
    indexSet->lock();
    const tqUint32 value = 1;
    // The call still returns true, as the set is locked and 0 is below the count of 10, but at a
    // width of 0 there is nothing to copy.
    EXPECT_TRUE(indexSet->setIndex(0, &value));
    indexSet->unlock();
    indexSet->removeReference();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
