#pragma once
// A reader over one received packet block. Unlike a plain memory reader, a read that the packet cannot
// satisfy in full takes what is there and marks the reader failed, so that a field cut off by the end
// of a packet always shows through isOk instead of reading as a half-filled value. Command readers can
// also ask how many bytes are left, so that a count from the wire is checked before it sizes anything.

#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"

class tqLumoPacketReader : public tqMemoryStreamReader
{
public:
    // Borrows the block, which must outlive the reader.
    tqLumoPacketReader(const void* data, int size) : tqMemoryStreamReader(data, size, Strict()) {}

    // Points the reader at another block, from its start, as if it had just been built on it.
    void reset(const void* data, int size)
    {
        m_data = static_cast<const char*>(data);
        m_size = size > 0 && data != nullptr ? size : 0;
        m_position = 0;
        m_mark = -1;
        m_failed = false;
    }

    // The next n bytes in place, the reader moved past them, when the packet holds them all; else null,
    // with the reader failed at the end as a short read leaves it. A command of a fixed size checks its
    // payload once this way and then loads its fields without a check each (tqLumoFixedPayload).
    const char* takeWhole(int n)
    {
        if (n > m_size - m_position || m_failed)
        {
            m_position = m_size;
            m_failed = true;
            return nullptr;
        }
        const char* at = m_data + m_position;
        m_position += n;
        return at;
    }

    int getBytesLeft() const { return m_size - m_position; }
    int getSize() const { return m_size; }
};

// Bytes left in any reader: exact for packet readers, found by seeking for other seekable readers;
// -1 when the reader cannot tell.
int tqLumoStreamBytesLeft(tqStreamReader* reader);
