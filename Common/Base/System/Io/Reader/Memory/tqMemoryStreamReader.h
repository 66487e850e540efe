#pragma once
// A reader over a block of memory, copied, taken over or borrowed.

#include "Common/Base/System/Io/Reader/tqStreamReader.h"

class tqMemoryStreamReader : public tqSeekableStreamReader
{
public:
    enum MemoryType
    {
        MEMORY_COPY = 0,     // the data is copied into the reader's own storage
        MEMORY_TAKE = 1,     // the reader owns a block from tqThreadMemory::allocate
        MEMORY_REFERENCE = 2 // borrowed; the caller keeps it alive
    };

    tqMemoryStreamReader(const void* data, int size, MemoryType memoryType);
    ~tqMemoryStreamReader();

    tqBool isOk() const override { return m_position != m_size + 1; }
    int read(void* buffer, int n) override;
    int skip(int n) override;
    tqBool isMarkSupported() const override { return m_size != 0; }
    tqResult setMark(int markLimit) override;
    tqResult rewindToMark() override;
    tqResult seek(int offset, int whence) override;
    int tell() const override { return m_position; }

protected:
    // Bytes a read or skip of n may take; marks a read past the end.
    int take(int n);

    const char* m_data;
    int m_position; // size + 1 once a read past the end was tried
    int m_size;
    int m_mark; // -1 when none
    tqUint8 m_memoryType;
};
