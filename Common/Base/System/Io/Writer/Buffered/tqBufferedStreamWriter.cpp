/*
 * Gathers small writes in memory and passes them on in larger pieces when the buffer overflows, on
 * flush, before a seek and on destruction. Without a child the same buffer is the final
 * destination, and m_bufferSize serves as both the write position and the end of the data. A
 * capacity of 0 means there is no buffer at all.
 */
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"
#include "Common/Base/Memory/tqThreadMemory.h"

#include <cstring>

tqBufferedStreamWriter::tqBufferedStreamWriter(tqStreamWriter* child, int bufferSize)
    : m_childStream(child), m_buffer(nullptr), m_bufferSize(0), m_bufferCapacity(0), m_ownBuffer(0)
{
    if (m_childStream != nullptr)
    {
        m_childStream->addReferenceLocked();
    }
    if (bufferSize > 0)
    {
        m_buffer = static_cast<char*>(
            tqThreadMemory::getInstance().alignedAllocate(64, bufferSize, TQ_MEMORY_CLASS_STREAM));
        if (m_buffer != nullptr)
        {
            m_bufferCapacity = bufferSize;
            m_ownBuffer = 1;
        }
    }
}

tqBufferedStreamWriter::tqBufferedStreamWriter(void* block, int size, tqBool isString)
    : m_childStream(nullptr), m_buffer(static_cast<char*>(block)), m_bufferSize(0), m_bufferCapacity(0),
      m_ownBuffer(0)
{
    if (block == nullptr || size <= 0)
    {
        return;
    }
    if (isString)
    {
        std::memset(block, 0, size_t(size));
        // A block of 16 bytes takes at most 15, so the zero in the last byte is never overwritten.
        m_bufferCapacity = size - 1;
    }
    else
    {
        m_bufferCapacity = size;
    }
}

tqBufferedStreamWriter::~tqBufferedStreamWriter()
{
    // Must come before the reference is dropped, as the buffered bytes still have to reach the
    // child.
    flush();
    if (m_childStream != nullptr)
    {
        m_childStream->removeReferenceLocked();
        m_childStream = nullptr;
    }
    if (m_ownBuffer && m_buffer != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(m_buffer);
    }
    m_buffer = nullptr;
}

int tqBufferedStreamWriter::flushBuffer()
{
    if (m_childStream == nullptr)
    {
        return 0; // a memory block keeps its bytes
    }
    int taken = 0;
    // The child may take the data in several pieces; only a result of 0 or less ends the attempt
    // early.
    while (taken < m_bufferSize)
    {
        const int n = m_childStream->write(m_buffer + taken, m_bufferSize - taken);
        if (n <= 0)
        {
            // Keep only what the child did not take, so a later flush never writes bytes twice.
            std::memmove(m_buffer, m_buffer + taken, size_t(m_bufferSize - taken));
            m_bufferSize -= taken;
            return taken;
        }
        taken += n;
    }
    m_bufferSize = 0;
    return taken;
}

int tqBufferedStreamWriter::write(const void* buffer, int n)
{
    if (buffer == nullptr || n <= 0)
    {
        return 0;
    }
    if (m_bufferCapacity == 0)
    {
        // No buffer (none asked for, or memory refused): pass straight through.
        return m_childStream != nullptr ? m_childStream->write(buffer, n) : 0;
    }
    const char* src = static_cast<const char*>(buffer);
    int accepted = 0;
    // With capacity 8, 5 bytes held and 12 to write, the loop copies 3 and flushes, copies 8 and
    // flushes, and leaves 1 for the copy below. Data that fits exactly stays buffered until a
    // later call.
    while (n - accepted > m_bufferCapacity - m_bufferSize)
    {
        const int space = m_bufferCapacity - m_bufferSize;
        std::memcpy(m_buffer + m_bufferSize, src + accepted, size_t(space));
        m_bufferSize += space;
        accepted += space;
        const int held = m_bufferSize;
        // Stops when the child refuses bytes, and also for a full memory block, where flushBuffer
        // returns 0. The count returned includes bytes that are still in the buffer.
        if (flushBuffer() < held)
        {
            return accepted;
        }
    }
    const int rest = n - accepted;
    std::memcpy(m_buffer + m_bufferSize, src + accepted, size_t(rest));
    m_bufferSize += rest;
    return n;
}

void tqBufferedStreamWriter::flush()
{
    if (m_childStream != nullptr)
    {
        flushBuffer();
        m_childStream->flush();
    }
}

tqBool tqBufferedStreamWriter::isOk() const
{
    if (m_childStream != nullptr)
    {
        return m_childStream->isOk();
    }
    // A memory block stops being ok as soon as it is exactly full, even if no byte has been
    // refused yet.
    return m_bufferSize < m_bufferCapacity;
}

tqBool tqBufferedStreamWriter::seekTellSupported() const
{
    return m_childStream != nullptr ? m_childStream->seekTellSupported() : true;
}

tqResult tqBufferedStreamWriter::seek(int offset, int whence)
{
    if (m_childStream != nullptr)
    {
        // The buffered bytes belong at the child's old position, so they have to go out before it
        // moves.
        flushBuffer();
        return m_childStream->seek(offset, whence);
    }
    tqInt64 target;
    switch (whence)
    {
    case STREAM_SET:
        target = offset;
        break;
    case STREAM_CUR:
        target = tqInt64(m_bufferSize) + offset;
        break;
    case STREAM_END:
        // Counts backwards, from the same value as STREAM_CUR: with 10 bytes in use, an offset of
        // 3 gives 7 here and 13 there.
        target = tqInt64(m_bufferSize) - offset;
        break;
    default:
        target = -1;
        break;
    }
    // A target out of range still moves the position, to the nearer end of the block, although the
    // call reports failure.
    if (target < 0)
    {
        m_bufferSize = 0;
        return TQ_FAILURE;
    }
    if (target > m_bufferCapacity)
    {
        m_bufferSize = m_bufferCapacity;
        return TQ_FAILURE;
    }
    m_bufferSize = int(target);
    return TQ_SUCCESS;
}

int tqBufferedStreamWriter::tell() const
{
    if (m_childStream != nullptr)
    {
        const int childPos = m_childStream->tell();
        // With the child at 100 and 20 bytes waiting here, the next byte will land at 120.
        return childPos < 0 ? -1 : childPos + m_bufferSize;
    }
    return m_bufferSize;
}
