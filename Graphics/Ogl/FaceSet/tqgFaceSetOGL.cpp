/*
 * Turns the indexed primitives of a face set into index sets and draws all primitives in order.
 * Realizing checks each indexed primitive against the vertex set and copies its indices; drawing
 * makes the vertex set current, then walks the primitives with a cursor into the index sets that
 * moves on only at indexed ones. The two walks must see the same primitives in the same order, so
 * the set has to be realized again after its primitives or vertex set change. Without realized
 * sets, drawing falls back to the primitives' own indices.
 */
#include "Graphics/Ogl/FaceSet/tqgFaceSetOGL.h"

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/FaceSet/tqgIndexSetOGL.h"

namespace
{
enum
{
    // Vertex sets below this size are indexed with 8-bit indices.
    BYTE_INDEX_LIMIT = 256
};

GLenum modeOf(const tqgPrimitive& primitive)
{
    return primitive.m_type == tqgPrimitive::TYPE_TRIANGLE_LIST ? GL_TRIANGLES : GL_TRIANGLE_STRIP;
}
} // namespace

tqgFaceSetOGL::~tqgFaceSetOGL()
{
    releaseIndexSets();
}

tqgFaceSet* tqgFaceSetOGL::create(tqgDisplayContext*)
{
    return new tqgFaceSetOGL();
}

void tqgFaceSetOGL::releaseIndexSets()
{
    for (tqgIndexSetOGL* indexSet : m_indexSets)
    {
        indexSet->removeReference();
    }
    // Emptying the array keeps a second realize, or the destructor after it, from dropping the
    // same references again.
    m_indexSets.clear();
}

tqgIndexSetOGL* tqgFaceSetOGL::makeIndexSet(const tqgPrimitive& primitive, tqUint8 indexType)
{
    tqgIndexSetOGL* indexSet = new tqgIndexSetOGL();
    const tqInt32 numVertices = m_vertexSet != nullptr ? m_vertexSet->m_numVertices : 0;
    if (primitive.m_numIndices < 1 || !primitive.referencesOnlyBelow(numVertices))
    {
        // The empty set is still returned and stored, as a placeholder: without it each later
        // indexed primitive would draw the indices of its successor.
        return indexSet;
    }
    // The size comes first because it creates the storage that lock maps, and setIndex refuses to
    // write outside lock and unlock.
    indexSet->setSize(primitive.m_numIndices, indexType);
    indexSet->lock();
    for (tqInt32 i = 0; i < primitive.m_numIndices; ++i)
    {
        const tqUint16 index = primitive.m_indices[i];
        // setIndex copies bytes from the address it is given, so an 8-bit set needs the value in a
        // byte of its own; the first byte of the 16-bit index would be the high one on a
        // big-endian machine. No value is cut, since 8-bit sets are made only when all indices are
        // below 255.
        const tqUint8 low = tqUint8(index);
        indexSet->setIndex(i, indexType == tqgIndexSetOGL::INDEX_8 ? static_cast<const void*>(&low) : &index);
    }
    indexSet->unlock();
    return indexSet;
}

void tqgFaceSetOGL::realize(tqArray<tqUint32>* indexMemoryList)
{
    if (indexMemoryList != nullptr)
    {
        // The caller's list is only emptied; the index sets own their storage, so no memory is
        // reported through it.
        indexMemoryList->clear();
    }
    releaseIndexSets();
    const tqInt32 numVertices = m_vertexSet != nullptr ? m_vertexSet->m_numVertices : 0;
    const tqUint8 indexType =
        numVertices < BYTE_INDEX_LIMIT ? tqgIndexSetOGL::INDEX_8 : tqgIndexSetOGL::INDEX_16;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        // The same test as in drawPrimitive, which keeps the cursor in step: for indexed,
        // unindexed, indexed, the sets 0 and 1 belong to primitives 0 and 2.
        if (primitive->m_indices != nullptr)
        {
            m_indexSets.pushBack(makeIndexSet(*primitive, indexType));
        }
    }
    m_flags |= FLAG_DEVICE_INDICES;
}

void tqgFaceSetOGL::bindVertexSet(tqgDisplayContext* context)
{
    context->setCurrentVertexSet(m_vertexSet);
}

void tqgFaceSetOGL::drawPrimitive(const tqgPrimitive& primitive, tqInt32& nextIndexSet)
{
    const GLenum mode = modeOf(primitive);
    if (primitive.m_indices == nullptr)
    {
        const tqInt32 numVertices = m_vertexSet != nullptr ? m_vertexSet->m_numVertices : 0;
        if (primitive.m_numIndices > 0 && primitive.referencesOnlyBelow(numVertices))
        {
            glDrawArrays(mode, GLint(primitive.m_firstVertex), primitive.m_numIndices);
        }
        return;
    }
    if (nextIndexSet >= m_indexSets.getSize())
    {
        // Not realized: the primitive's own indices, once they are known to lie in the set.
        const tqInt32 numVertices = m_vertexSet != nullptr ? m_vertexSet->m_numVertices : 0;
        if (primitive.m_numIndices > 0 && primitive.referencesOnlyBelow(numVertices))
        {
            glDrawElements(mode, primitive.m_numIndices, GL_UNSIGNED_SHORT, primitive.m_indices);
        }
        return;
    }
    const tqgIndexSetOGL* indexSet = m_indexSets[nextIndexSet++];
    if (indexSet->getNumIndices() < 1 || indexSet->getIndexSize() == 0)
    {
        return;
    }
    if (indexSet->getBuffer() != 0 && tqgExtensionEntryPoints.glBindBufferARB)
    {
        tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, indexSet->getBuffer());
        glDrawElements(mode, indexSet->getNumIndices(), indexSet->getGLType(), nullptr);
        // Back to no buffer, because glDrawElements takes its pointer as an offset while one is
        // bound, and the draws from plain memory would then read the wrong indices.
        tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
    else if (indexSet->getData() != nullptr)
    {
        glDrawElements(mode, indexSet->getNumIndices(), indexSet->getGLType(), indexSet->getData());
    }
}

void tqgFaceSetOGL::draw(tqgDisplayContext* context)
{
    context->setCurrentVertexSet(m_vertexSet);
    tqInt32 nextIndexSet = 0;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        // The cast gives null for a primitive without a blend matrix set, so the set of the
        // primitive before it is switched off rather than carried over. Comparing with the
        // context's current set saves a switch between primitives that share one.
        tqgBlendMatrixSet* blend = dynamic_cast<tqgBlendMatrixSet*>(primitive->m_deviceIndexObject);
        if (blend != context->m_blendMatrixSet)
        {
            context->setCurrentBlendMatrixSet(blend);
        }
        drawPrimitive(*primitive, nextIndexSet);
    }
}

void tqgFaceSetOGL::drawPrimitives()
{
    // The range checks use m_vertexSet, not whatever is bound, so the caller must have bound this
    // face set's own vertex set first.
    tqInt32 nextIndexSet = 0;
    for (const tqgPrimitive* primitive : m_primitives)
    {
        drawPrimitive(*primitive, nextIndexSet);
    }
}
