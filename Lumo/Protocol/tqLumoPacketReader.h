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

    int getBytesLeft() const { return m_size - m_position; }
    int getSize() const { return m_size; }
};

// Bytes left in any reader: exact for packet readers, found by seeking for other seekable readers;
// -1 when the reader cannot tell.
int tqLumoStreamBytesLeft(tqStreamReader* reader);
