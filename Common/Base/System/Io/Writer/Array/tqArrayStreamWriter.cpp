/*
 * Writes bytes into an array at a movable offset, overwriting what is there and extending the
 * array when the data runs past its end. write and seek both extend it through growTo, which keeps
 * the terminating zero in place. A refused write or seek leaves the offset where it was.
 */
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"

#include <cstring>

tqArrayStreamWriter::tqArrayStreamWriter(tqArray<char>* array, int ownerFlag)
    : m_array(array), m_offset(array != nullptr ? array->getSize() : 0), m_ownerFlag(ownerFlag)
{
    if (m_array != nullptr && m_array->reserve(m_array->getSize() + 1) == TQ_SUCCESS)
    {
        m_array->begin()[m_array->getSize()] = 0;
    }
}

tqArrayStreamWriter::~tqArrayStreamWriter()
{
    if (m_array != nullptr && m_ownerFlag == ARRAY_TAKE)
    {
        // The destructor is called by hand because deallocateChunk only gets the raw memory and
        // its size.
        m_array->~tqArray<char>();
        tqThreadMemory::getInstance().deallocateChunk(m_array, tqInt32(sizeof(tqArray<char>)),
                                                      TQ_MEMORY_CLASS_ARRAY);
    }
    m_array = nullptr;
}

tqResult tqArrayStreamWriter::growTo(int size)
{
    // Reserving size + 1 first keeps data[size] below inside the capacity, since setSize counts
    // only size bytes.
    if (m_array->reserve(size + 1) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    const int oldSize = m_array->getSize();
    if (m_array->setSize(size) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    char* data = m_array->begin();
    if (size > oldSize)
    {
        std::memset(data + oldSize, 0, size_t(size - oldSize));
    }
    data[size] = 0;
    return TQ_SUCCESS;
}

int tqArrayStreamWriter::write(const void* buffer, int n)
{
    if (m_array == nullptr || buffer == nullptr || n <= 0)
    {
        return 0;
    }
    // Subtracting from the limit avoids the int overflow that m_offset + n could cause; the extra
    // 1 leaves room for the terminator.
    if (n > m_array->CAPACITY_MASK - 1 - m_offset)
    {
        return 0; // the array cannot hold that much
    }
    if (m_offset + n > m_array->getSize())
    {
        // The bytes between the old size and the offset are overwritten below, so growing may leave
        // them zero.
        if (growTo(m_offset + n) != TQ_SUCCESS)
        {
            return 0;
        }
    }
    else if (m_array->getCapacity() > m_array->getSize())
    {
        m_array->begin()[m_array->getSize()] = 0;
    }
    std::memcpy(m_array->begin() + m_offset, buffer, size_t(n));
    m_offset += n;
    return n;
}

tqResult tqArrayStreamWriter::seek(int offset, int whence)
{
    if (m_array == nullptr)
    {
        return TQ_FAILURE;
    }
    tqInt64 target;
    switch (whence)
    {
    case STREAM_SET:
        target = offset;
        break;
    case STREAM_CUR:
        target = tqInt64(m_offset) + offset;
        break;
    case STREAM_END:
        // The offset counts backwards: with 10 bytes, 3 gives position 7, and a negative offset
        // lies past the end.
        target = tqInt64(m_array->getSize()) - offset;
        break;
    default:
        target = m_offset;
        break;
    }
    if (target < 0 || target >= m_array->CAPACITY_MASK)
    {
        return TQ_FAILURE;
    }
    // A target past the end grows the array at once, filling the gap with zeros, rather than at
    // the next write.
    if (target > m_array->getSize() && growTo(int(target)) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    m_offset = int(target);
    return TQ_SUCCESS;
}

void tqArrayStreamWriter::clear()
{
    if (m_array == nullptr)
    {
        return;
    }
    m_array->clear();
    m_offset = 0;
    if (m_array->reserve(1) == TQ_SUCCESS)
    {
        m_array->begin()[0] = 0;
    }
}
