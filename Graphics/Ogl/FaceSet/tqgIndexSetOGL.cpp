/*
 * Keeps an array of 8, 16 or 32-bit indices either in an OpenGL buffer object or, without buffer
 * support, in an aligned memory block. The order of use is setSize, lock, setIndex for each index,
 * unlock, then drawing. The data pointer has two meanings told apart by m_ownsBlock: a block that
 * lives until the next setSize, or a mapped buffer address that is valid only between lock and
 * unlock.
 */
#include "Graphics/Ogl/FaceSet/tqgIndexSetOGL.h"

#include <climits>
#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"

namespace
{
enum
{
    BLOCK_ALIGNMENT = 16
};

tqBool hasBufferObjects()
{
    return tqgExtensionEntryPoints.glBindBufferARB && tqgExtensionEntryPoints.glBufferDataARB;
}
} // namespace

tqgIndexSetOGL::tqgIndexSetOGL()
    : m_indexType(0), m_indexSize(0), m_numIndices(0), m_locked(false), m_data(nullptr), m_ownsBlock(false),
      m_glType(0), m_buffer(0)
{
    if (tqgExtensionEntryPoints.glGenBuffersARB)
    {
        tqgExtensionEntryPoints.glGenBuffersARB(1, &m_buffer);
    }
}

tqgIndexSetOGL::~tqgIndexSetOGL()
{
    // Size 0 ends a lock still held, which unmaps the buffer, and frees the block, all before the
    // buffer name is deleted.
    setSize(0, m_indexType);
    if (m_buffer != 0 && tqgExtensionEntryPoints.glDeleteBuffersARB)
    {
        tqgExtensionEntryPoints.glDeleteBuffersARB(1, &m_buffer);
    }
}

void tqgIndexSetOGL::freeBlock()
{
    // A mapped address belongs to the driver and must never reach the allocator, hence the
    // ownership test.
    if (m_ownsBlock && m_data != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(m_data);
    }
    m_data = nullptr;
    m_ownsBlock = false;
}

void tqgIndexSetOGL::setSize(tqInt32 count, tqUint8 indexType)
{
    // Has to come before freeBlock, which clears the pointer that unlock goes by to see that a
    // buffer is mapped.
    if (m_locked)
    {
        unlock();
    }
    freeBlock();
    if (count < 1)
    {
        m_numIndices = 0;
        return;
    }
    static const tqUint32 glTypes[4] = {0, GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT};
    static const tqInt32 sizes[4] = {0, 1, 2, 4};
    // An unknown type uses entry 0, which keeps the lookup inside the tables and gives an index
    // size of 0, so the set has a count but no storage.
    const tqUint8 code = indexType <= INDEX_32 ? indexType : 0;
    m_indexType = indexType;
    m_glType = glTypes[code];
    m_indexSize = sizes[code];
    m_numIndices = count;
    // Computed in 64 bits: 600 million 32-bit indices need 2.4 billion bytes, which would overflow
    // a 32-bit product and slip past the limit below.
    const tqInt64 bytes = tqInt64(count) * m_indexSize;
    if (bytes == 0 || bytes > INT_MAX)
    {
        // Nothing to keep: the set reports its count, has no storage and writes nothing.
        m_indexSize = bytes == 0 ? m_indexSize : 0;
        return;
    }
    if (m_buffer != 0 && hasBufferObjects())
    {
        tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, m_buffer);
        tqgExtensionEntryPoints.glBufferDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GLsizeiptrARB(bytes), nullptr,
                                                GL_STATIC_DRAW_ARB);
        tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        return;
    }
    m_data = tqThreadMemory::getInstance().alignedAllocate(BLOCK_ALIGNMENT, tqInt32(bytes),
                                                           TQ_MEMORY_CLASS_GRAPHICS);
    // After a failed allocation the pointer is null and nothing is owned, so setIndex returns
    // false instead of writing.
    m_ownsBlock = m_data != nullptr;
}

void tqgIndexSetOGL::lock()
{
    m_locked = true;
    // Only a buffer that was given storage is mapped. A memory block needs no step here, as its
    // pointer is already set.
    if (m_buffer != 0 && hasBufferObjects() && m_numIndices > 0 && m_indexSize > 0 &&
        tqgExtensionEntryPoints.glMapBuffer)
    {
        tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, m_buffer);
        m_data = tqgExtensionEntryPoints.glMapBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, GL_WRITE_ONLY_ARB);
        tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    }
}

void tqgIndexSetOGL::unlock()
{
    m_locked = false;
    // An owned block keeps its pointer, since drawing reads the indices from it after the unlock.
    if (!m_ownsBlock && m_data != nullptr)
    {
        // The mapped buffer: its address is no longer ours once unmapped.
        if (tqgExtensionEntryPoints.glUnmapBuffer)
        {
            tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, m_buffer);
            tqgExtensionEntryPoints.glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB);
            tqgExtensionEntryPoints.glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
        }
        m_data = nullptr;
    }
}

tqBool tqgIndexSetOGL::setIndex(tqInt32 i, const void* value)
{
    if (!m_locked)
    {
        return false;
    }
    // Tested before the null pointer, because a set without an index width has no storage: writing
    // to it counts as done, not as a failure.
    if (m_indexSize == 0)
    {
        return true;
    }
    if (m_data == nullptr || i < 0 || i >= m_numIndices)
    {
        return false;
    }
    // With 16-bit indices, i = 3 writes bytes 6 and 7; value must point to at least one index of
    // the set's width.
    std::memcpy(static_cast<tqUint8*>(m_data) + tqInt64(i) * m_indexSize, value, size_t(m_indexSize));
    return true;
}

void* tqgIndexSetOGL::getIndexPointer(tqInt32 i)
{
    // For a buffer object the address returned is good only until unlock, so callers must not keep
    // it.
    if (!m_locked || m_data == nullptr || i < 0 || i >= m_numIndices)
    {
        return nullptr;
    }
    return static_cast<tqUint8*>(m_data) + tqInt64(i) * m_indexSize;
}
