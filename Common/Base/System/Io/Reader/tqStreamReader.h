#pragma once
// The library's abstract byte source. Readers stack like writers; a reader that supports a mark can
// return to a remembered position, which is how parsers look ahead.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqMemoryStreamReader;

class tqStreamReader : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_STREAM);

    enum SeekWhence
    {
        STREAM_SET = 0, // from the start
        STREAM_CUR = 1, // from the current position
        STREAM_END = 2  // back from the end
    };

    virtual ~tqStreamReader() {}

    virtual tqBool isOk() const = 0;

    // Bytes read; 0 at the end or on failure.
    virtual int read(void* buffer, int n) = 0;

    // Reads and discards until n bytes are gone or a read returns 0.
    virtual int skip(int n);

    virtual tqBool isMarkSupported() const { return false; }

    // The reader as a memory reader, whose bytes can be looked at in place; null for other readers.
    virtual tqMemoryStreamReader* getMemoryReader() { return nullptr; }

    // markLimit: how many bytes the caller may read before rewinding.
    virtual tqResult setMark(int markLimit)
    {
        (void)markLimit;
        return TQ_FAILURE;
    }

    virtual tqResult rewindToMark() { return TQ_FAILURE; }

    virtual tqBool seekTellSupported() const { return false; }

    virtual tqResult seek(int offset, int whence)
    {
        (void)offset;
        (void)whence;
        return TQ_FAILURE;
    }

    virtual int tell() const { return -1; }

    // The next byte as 0..255, or -1 when nothing could be read, so that a byte 0xFF never reads as
    // the end of the stream.
    int readChar();
};

// Base of the readers that support seek and tell.
class tqSeekableStreamReader : public tqStreamReader
{
public:
    tqBool seekTellSupported() const override { return true; }
};
