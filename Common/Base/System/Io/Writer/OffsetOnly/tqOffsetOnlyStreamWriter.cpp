/*
 * Moves a position without reading the data and remembers the highest one reached.
 */
#include "Common/Base/System/Io/Writer/OffsetOnly/tqOffsetOnlyStreamWriter.h"

int tqOffsetOnlyStreamWriter::write(const void* buffer, int n)
{
    (void)buffer;
    m_offset += n;
    if (m_offset > m_end)
    {
        m_end = m_offset;
    }
    return n;
}

tqResult tqOffsetOnlyStreamWriter::seek(int offset, int whence)
{
    switch (whence)
    {
    case STREAM_SET:
        m_offset = offset;
        break;
    case STREAM_CUR:
        m_offset += offset;
        break;
    case STREAM_END:
        // Counts back from the largest offset: with m_end 100, an offset of 10 gives 90.
        m_offset = m_end - offset;
        break;
    default:
        break;
    }
    if (m_offset > m_end)
    {
        m_end = m_offset;
    }
    return TQ_SUCCESS;
}
