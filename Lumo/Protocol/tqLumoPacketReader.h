#pragma once
// A reader over one received packet block. Unlike a plain memory reader, a read that the packet cannot
// satisfy in full takes what is there and marks the reader failed, so that a field cut off by the end
// of a packet always shows through isOk instead of reading as a half-filled value. Command readers can
// also ask how many bytes are left, so that a count from the wire is checked before it sizes anything.

#include "Common/Base/System/Io/Reader/tqStreamReader.h"

class tqLumoPacketReader : public tqSeekableStreamReader
{
public:
    // Borrows the block, which must outlive the reader.
    tqLumoPacketReader(const void* data, int size);

    tqBool isOk() const override { return !m_failed; }
    int read(void* buffer, int n) override;
    int skip(int n) override;
    tqBool isMarkSupported() const override { return true; }
    tqResult setMark(int markLimit) override;
    tqResult rewindToMark() override;
    tqResult seek(int offset, int whence) override;
    int tell() const override { return m_position; }

    int getBytesLeft() const { return m_size - m_position; }
    int getSize() const { return m_size; }

protected:
    // The part of n that the block still holds; asking for more fails the reader.
    int take(int n);

    const char* m_data;
    int m_size;
    int m_position;
    int m_mark;
    tqBool m_failed;
};

// Bytes left in any reader: exact for packet readers, found by seeking for other seekable readers;
// -1 when the reader cannot tell.
int tqLumoStreamBytesLeft(tqStreamReader* reader);
