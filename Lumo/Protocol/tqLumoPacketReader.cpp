#include "Lumo/Protocol/tqLumoPacketReader.h"

#include <cstring>

tqLumoPacketReader::tqLumoPacketReader(const void* data, int size)
    : m_data(static_cast<const char*>(data)), m_size(data != nullptr && size > 0 ? size : 0), m_position(0),
      m_mark(-1), m_failed(false)
{
}

int tqLumoPacketReader::take(int n)
{
    if (m_failed || n <= 0)
    {
        return 0;
    }
    const int left = m_size - m_position;
    if (n > left)
    {
        m_failed = true;
        return left;
    }
    return n;
}

int tqLumoPacketReader::read(void* buffer, int n)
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

int tqLumoPacketReader::skip(int n)
{
    const int k = take(n);
    m_position += k;
    return k;
}

tqResult tqLumoPacketReader::setMark(int markLimit)
{
    (void)markLimit;
    m_mark = m_position;
    return TQ_SUCCESS;
}

tqResult tqLumoPacketReader::rewindToMark()
{
    if (m_mark < 0)
    {
        return TQ_FAILURE;
    }
    m_position = m_mark;
    m_failed = false;
    return TQ_SUCCESS;
}

tqResult tqLumoPacketReader::seek(int offset, int whence)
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
        return TQ_FAILURE;
    }
    if (target < 0 || target > m_size)
    {
        return TQ_FAILURE;
    }
    m_position = int(target);
    m_failed = false;
    return TQ_SUCCESS;
}

int tqLumoStreamBytesLeft(tqStreamReader* reader)
{
    if (reader == nullptr || !reader->isOk())
    {
        return 0;
    }
    if (tqLumoPacketReader* packet = dynamic_cast<tqLumoPacketReader*>(reader))
    {
        return packet->getBytesLeft();
    }
    if (!reader->seekTellSupported())
    {
        return -1;
    }
    const int here = reader->tell();
    if (here < 0 || reader->seek(0, tqStreamReader::STREAM_END) != TQ_SUCCESS)
    {
        reader->seek(here, tqStreamReader::STREAM_SET);
        return -1;
    }
    const int end = reader->tell();
    reader->seek(here, tqStreamReader::STREAM_SET);
    return end >= here ? end - here : -1;
}
