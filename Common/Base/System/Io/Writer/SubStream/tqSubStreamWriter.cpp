/*
 * With a base offset of 100, seeking to 5 from the start puts the wrapped writer at 105, and tell
 * then returns 5.
 */
#include "Common/Base/System/Io/Writer/SubStream/tqSubStreamWriter.h"

tqResult tqSubStreamWriter::seek(int offset, int whence)
{
    return m_writer->seek(whence == STREAM_SET ? offset + m_baseOffset : offset, whence);
}

int tqSubStreamWriter::tell() const
{
    const int position = m_writer->tell();
    return position < 0 ? -1 : position - m_baseOffset;
}
