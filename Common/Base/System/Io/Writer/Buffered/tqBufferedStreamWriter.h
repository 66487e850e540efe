#pragma once
// A writer that collects bytes in a buffer, either in front of a child writer or on a caller's memory
// block (which then simply fills up, since there is nowhere to flush to).

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"

class tqBufferedStreamWriter : public tqStreamWriter
{
public:
    // In front of a child: the buffer is our own, 64-byte aligned. The child gets a reference.
    tqBufferedStreamWriter(tqStreamWriter* child, int bufferSize);

    // On a caller's block, no child. With isString the block is zero-filled and its last byte kept,
    // so that whatever is written stays NUL-terminated.
    tqBufferedStreamWriter(void* block, int size, tqBool isString);

    ~tqBufferedStreamWriter();

    tqBool isOk() const override;
    int write(const void* buffer, int n) override;
    void flush() override;
    tqBool seekTellSupported() const override;
    tqResult seek(int offset, int whence) override;
    int tell() const override;

protected:
    // Hands the buffered bytes to the child; returns how many it took.
    int flushBuffer();

    tqStreamWriter* m_childStream;
    char* m_buffer;
    int m_bufferSize; // bytes in use
    int m_bufferCapacity;
    tqUint8 m_ownBuffer;
};
