#pragma once
// A reader over a block of memory, copied, taken over or borrowed. A read past the end takes what is
// there; only a read with nothing left fails the reader. The strict form (tqLumoPacketReader) fails any
// read the block cannot satisfy in full.

#include "Common/Base/System/Io/Reader/tqStreamReader.h"

#include <cstring>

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

    // Final: archives read it without a call through the table.
    tqBool isOk() const final { return m_strict ? !m_failed : m_position != m_size + 1; }
    int read(void* buffer, int n) override;
    int skip(int n) override;
    tqBool isMarkSupported() const override { return m_strict || m_size != 0; }
    tqResult setMark(int markLimit) override;
    tqResult rewindToMark() override;
    tqResult seek(int offset, int whence) override;
    int tell() const override { return m_position; }
    tqMemoryStreamReader* getMemoryReader() override { return this; }

    // A read of exactly n > 0 bytes that the block holds whole, inline: copies them, moves on and is
    // true. False, with nothing changed, when fewer are left or the reader failed; read then gives what
    // a short read gives. Archives take every fixed-size field this way, so that a field costs a bounds
    // check and a load instead of two calls through the vtable and a library copy.
    tqBool readWhole(void* buffer, int n)
    {
        if (n > m_size - m_position || m_failed)
        {
            return false;
        }
        std::memcpy(buffer, m_data + m_position, size_t(n));
        m_position += n;
        return true;
    }

    // The unread bytes in place, without reading them: how many (0 once the reader failed) and where.
    // Parsers that look ahead for a delimiter use it instead of copying blocks out.
    int peek(const char*& data) const
    {
        data = m_data + m_position;
        return isOk() && m_position < m_size ? m_size - m_position : 0;
    }

protected:
    struct Strict
    {
    };
    // A strict reader over a borrowed block: a read or skip the block cannot satisfy in full takes what
    // is there and fails the reader, whose position stays at the end; a seek that fails moves nothing.
    tqMemoryStreamReader(const void* data, int size, Strict);

    // Bytes a read or skip of n may take; marks a read past the end.
    int take(int n);
    // The position a seek asks for, or -1 for an unknown whence; beyond the block when it asks so.
    static tqInt64 seekTarget(int offset, int whence, int position, int size);

    const char* m_data;
    int m_position; // size + 1 once a read past the end was tried (not in strict readers)
    int m_size;
    int m_mark; // -1 when none
    tqUint8 m_memoryType;
    tqBool m_strict;
    tqBool m_failed; // strict readers only
};
