/*
 * Manages the storage behind one thread's record stream: a control block kept in a thread-local
 * slot, and the byte buffer it points to. init creates the block with no buffer, resize or
 * setStaticBuffer then supplies one in place of any earlier one, and quit gives up both. While
 * there is no buffer all four pointers are null, so the writers' test of m_current against
 * m_capacity fails and records are dropped.
 */
#include "Common/Base/Monitor/tqMonitorStream.h"

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"

thread_local tqMonitorStream* tqMonitorStream::s_tlsIndex = nullptr;

void tqMonitorStream::init()
{
    void* block = tqThreadMemory::getInstance().allocateChunk(tqInt32(sizeof(tqMonitorStream)),
                                                              TQ_MEMORY_CLASS_MONITOR);
    if (block == nullptr)
    {
        return;
    }
    // No constructor runs on this raw block, so every field has to be set by hand here, including
    // any added later.
    tqMonitorStream* stream = static_cast<tqMonitorStream*>(block);
    stream->m_start = nullptr;
    stream->m_current = nullptr;
    stream->m_end = nullptr;
    stream->m_capacity = nullptr;
    stream->m_bufferOwned = 0;
    s_tlsIndex = stream;
}

void tqMonitorStream::freeBuffer()
{
    if (m_bufferOwned != 0 && m_start != nullptr)
    {
        // The size is computed from m_end and m_start, so the memory must go back before the
        // pointers are cleared.
        tqThreadMemory::getInstance().deallocateChunk(m_start, getBufferSize(), TQ_MEMORY_CLASS_MONITOR);
    }
    m_start = m_current = m_end = m_capacity = nullptr;
    m_bufferOwned = 0;
}

void tqMonitorStream::setBuffer(char* buffer, tqInt32 size, tqUint8 owned)
{
    m_start = buffer;
    m_current = buffer;
    // With size 100 the limit is buffer + 68: a 16-byte record started at 64 still ends at 80,
    // inside the buffer.
    m_end = buffer + size;
    // A buffer smaller than the margin takes no record at all.
    m_capacity = size > END_MARGIN ? m_end - END_MARGIN : buffer;
    m_bufferOwned = owned;
}

void tqMonitorStream::quit()
{
    // The buffer goes first, because its address and size are stored in the block released below.
    freeBuffer();
    if (s_tlsIndex == this)
    {
        s_tlsIndex = nullptr;
    }
    tqThreadMemory::getInstance().deallocateChunk(this, tqInt32(sizeof(tqMonitorStream)),
                                                  TQ_MEMORY_CLASS_MONITOR);
}

void tqMonitorStream::resize(tqInt32 size)
{
    // Without a buffer the size also reads as 0, so the null test lets resize(0) go on to quit. A
    // matching size keeps the records and the write position.
    if (size == getBufferSize() && m_start != nullptr)
    {
        return;
    }
    if (size <= 0)
    {
        quit();
        return;
    }
    // The old buffer is released before the new one is requested, so its records are lost even
    // when the allocation fails.
    freeBuffer();
    char* buffer =
        static_cast<char*>(tqThreadMemory::getInstance().allocateChunk(size, TQ_MEMORY_CLASS_MONITOR));
    if (buffer == nullptr)
    {
        return; // stays without buffer: records are dropped
    }
    setBuffer(buffer, size, 1);
}

char* tqMonitorStream::setStaticBuffer(void* buffer, tqInt32 size)
{
    freeBuffer();
    if (buffer != nullptr && size > 0)
    {
        setBuffer(static_cast<char*>(buffer), size, 0);
    }
    // Null when the arguments gave no usable buffer, since freeBuffer has cleared the limit.
    return m_capacity;
}
