/*
 * Serves reads, skips and seeks from one block of memory by moving a position through it. read and
 * skip both ask take how many bytes they may have and then advance by that much, so they share its
 * rules for the end. A plain reader records failure in the position itself, as size + 1, while a
 * strict one uses m_failed; a successful seek clears either.
 */
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/Memory/tqThreadMemory.h"

#include <cstring>

tqMemoryStreamReader::tqMemoryStreamReader(const void* data, int size, MemoryType memoryType)
    : m_data(static_cast<const char*>(data)), m_position(0), m_size(size > 0 && data != nullptr ? size : 0),
      m_mark(-1), m_memoryType(tqUint8(memoryType)), m_strict(false), m_failed(false)
{
    if (memoryType == MEMORY_COPY)
    {
        // Cleared first, so that empty input leaves null for the destructor, which frees a copied
        // or taken block but not a borrowed one.
        m_data = nullptr;
        if (m_size > 0)
        {
            char* copy =
                static_cast<char*>(tqThreadMemory::getInstance().allocate(m_size, TQ_MEMORY_CLASS_STREAM));
            if (copy != nullptr)
            {
                std::memcpy(copy, data, size_t(m_size));
            }
            else
            {
                m_size = 0; // memory refused: an empty stream rather than a dangling one
            }
            m_data = copy;
        }
    }
}

tqMemoryStreamReader::tqMemoryStreamReader(const void* data, int size, Strict)
    : m_data(static_cast<const char*>(data)), m_position(0), m_size(size > 0 && data != nullptr ? size : 0),
      m_mark(-1), m_memoryType(tqUint8(MEMORY_REFERENCE)), m_strict(true), m_failed(false)
{
}

tqMemoryStreamReader::~tqMemoryStreamReader()
{
    if (m_memoryType != MEMORY_REFERENCE && m_data != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(const_cast<char*>(m_data));
    }
    m_data = nullptr;
}

int tqMemoryStreamReader::take(int n)
{
    if (!isOk() || n <= 0)
    {
        return 0;
    }
    const int left = m_size - m_position;
    if (m_strict)
    {
        if (n > left)
        {
            // With 2 bytes left, a request for 5 returns 2 and fails the reader; later calls get
            // 0.
            m_failed = true;
            return left;
        }
        return n;
    }
    const int k = n < left ? n : left;
    if (k == 0)
    {
        // As n is above 0, k is 0 only when nothing is left. With size 10 and position 8, a read
        // of 5 gives 2 and stays ok; the next moves the position to 11, which isOk reports as
        // failed.
        m_position = m_size + 1;
    }
    return k;
}

int tqMemoryStreamReader::read(void* buffer, int n)
{
    if (buffer == nullptr)
    {
        return 0;
    }
    const int k = take(n);
    if (k > 0)
    {
        std::memcpy(buffer, m_data + m_position, size_t(k));
        m_position += k;
    }
    return k;
}

int tqMemoryStreamReader::skip(int n)
{
    const int k = take(n);
    m_position += k;
    return k;
}

tqResult tqMemoryStreamReader::setMark(int markLimit)
{
    (void)markLimit;
    m_mark = m_position;
    return TQ_SUCCESS;
}

tqResult tqMemoryStreamReader::rewindToMark()
{
    if (m_mark < 0)
    {
        return TQ_FAILURE;
    }
    m_position = m_mark;
    m_failed = false;
    return TQ_SUCCESS;
}

// Works in 64 bits so that position plus offset cannot overflow an int. STREAM_END subtracts: size
// 100 and offset 10 give 90.
tqInt64 tqMemoryStreamReader::seekTarget(int offset, int whence, int position, int size)
{
    switch (whence)
    {
    case STREAM_SET:
        return offset;
    case STREAM_CUR:
        return tqInt64(position) + offset;
    case STREAM_END:
        return tqInt64(size) - offset;
    default:
        return -1;
    }
}

tqResult tqMemoryStreamReader::seek(int offset, int whence)
{
    const tqInt64 target = seekTarget(offset, whence, m_position, m_size);
    if (target < 0 || target > m_size)
    {
        // A plain reader is left at the nearer end of the block; a strict one where it was.
        if (!m_strict)
        {
            m_position = target < 0 ? 0 : m_size;
        }
        return TQ_FAILURE;
    }
    m_position = int(target);
    m_failed = false;
    return TQ_SUCCESS;
}
