#include "Common/Base/System/Error/tqErrStream.h"

#include <new>

tqErrStream::tqErrStream(void* buffer, int size) : tqOstream(static_cast<tqStreamWriter*>(nullptr))
{
    m_memSizeAndFlags = 0; // lives on the caller's stack

    // The text area always keeps room for its terminator, even when the buffer is tiny.
    int textBytes = 0;
    if (buffer != nullptr && size > 0)
    {
        textBytes = size > RESERVED_BYTES ? size - RESERVED_BYTES : 1;
    }
    tqBufferedStreamWriter* writer =
        ::new (static_cast<void*>(m_writerStorage)) tqBufferedStreamWriter(buffer, textBytes, true);
    writer->m_memSizeAndFlags = 0;
    m_writer = writer;
}

tqErrStream::~tqErrStream()
{
    tqBufferedStreamWriter* writer = static_cast<tqBufferedStreamWriter*>(m_writer);
    m_writer = nullptr;
    writer->~tqBufferedStreamWriter();
}
