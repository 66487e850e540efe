#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/Memory/tqThreadMemory.h"

#include <cstring>

tqMemoryStreamReader::tqMemoryStreamReader(const void* data, int size, MemoryType memoryType)
    : m_data(static_cast<const char*>(data)), m_position(0), m_size(size > 0 && data != nullptr ? size : 0),
      m_mark(-1), m_memoryType(tqUint8(memoryType))
{
    if (memoryType == MEMORY_COPY)
    {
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
    const int k = (n < m_size - m_position) ? n : m_size - m_position;
    if (k == 0)
    {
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
    return TQ_SUCCESS;
}

tqResult tqMemoryStreamReader::seek(int offset, int whence)
{
    tqInt64 target;
    switch (whence)
    {
    case STREAM_SET:
        target = offset;
        break;
    case STREAM_CUR:
        target = tqInt64(m_position) + offset;
        break;
    case STREAM_END:
        target = tqInt64(m_size) - offset;
        break;
    default:
        target = -1;
        break;
    }
    if (target < 0)
    {
        m_position = 0;
        return TQ_FAILURE;
    }
    if (target > m_size)
    {
        m_position = m_size;
        return TQ_FAILURE;
    }
    m_position = int(target);
    return TQ_SUCCESS;
}
