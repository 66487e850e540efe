#pragma once
// The text stream of reporting sites: writes into a caller's fixed buffer and needs no heap memory, so
// that reports still work when memory runs short.

#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"

class tqErrStream : public tqOstream
{
public:
    // The text goes into the first size - 32 bytes of the buffer and is always NUL-terminated, so at
    // most size - 33 characters survive; the rest is dropped.
    tqErrStream(void* buffer, int size);
    ~tqErrStream();

    enum
    {
        RESERVED_BYTES = 32
    };

private:
    // The writer lives inside this object rather than in the tail of the caller's buffer: on a 64-bit
    // host it is larger than the 32 reserved bytes. It is never heap-owned, so counting never deletes it.
    alignas(tqBufferedStreamWriter) unsigned char m_writerStorage[sizeof(tqBufferedStreamWriter)];
};
