/*
 * Appends packets to a file, or reads them back through a chunk buffer, one direction at a time.
 * readPacket returns a pointer into the chunk, or into m_packetBuffer for a packet longer than the
 * chunk, so a packet must be used or copied before the next read, seek or close. m_chunkBegin and
 * m_chunkEnd bound the unread bytes, and m_chunkOffset is the file position of the chunk's first
 * byte, negative when unknown. Code that moves the reader must keep these three in step, because
 * tell and the next refill depend on them.
 */
#include "Lumo/Movie/tqLumoMovie.h"

#include <climits>
#include <cstring>

#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"

namespace
{
const char* const s_sourceFile = ".\\Lumo\\Movie\\tqLumoMovie";
// Frame offsets and seeks take 31 bits.
const tqInt64 MAX_MOVIE_BYTES = 0x7FFFFFFF;
} // namespace

tqLumoMovie::tqLumoMovie()
    : m_reader(nullptr), m_writer(nullptr), m_badLengthOffset(-1), m_chunkBegin(0), m_chunkEnd(0),
      m_chunkOffset(0)
{
}

tqLumoMovie::~tqLumoMovie()
{
    close();
    m_packetBuffer.clearAndDeallocate();
    m_chunk.clearAndDeallocate();
}

tqBool tqLumoMovie::openForWrite(const char* file)
{
    close();
    tqFileSystem* fileSystem = tqFileSystem::s_instance;
    if (fileSystem != nullptr)
    {
        m_writer = fileSystem->openRegularWriter(file != nullptr ? file : "", m_refusal);
    }
    else
    {
        m_refusal.set(tqFileRefusal::FAILED, file);
    }
    if (m_writer != nullptr && m_writer->isOk())
    {
        m_fileName = (file != nullptr) ? file : "";
        return true;
    }
    // Releases a writer that was created but is not ok. close leaves m_refusal alone, so the
    // reason for the failure outlives it.
    close();
    return false;
}

tqBool tqLumoMovie::openForRead(const char* file)
{
    close();
    tqFileSystem* fileSystem = tqFileSystem::s_instance;
    if (fileSystem != nullptr)
    {
        m_reader = fileSystem->openRegularReader(file != nullptr ? file : "", MAX_MOVIE_BYTES, m_refusal);
    }
    else
    {
        m_refusal.set(tqFileRefusal::FAILED, file);
    }
    if (m_reader != nullptr && m_reader->isOk())
    {
        m_fileName = (file != nullptr) ? file : "";
        dropChunk(0);
        return true;
    }
    close();
    return false;
}

tqBool tqLumoMovie::recordPacket(const tqUint8* packet)
{
    if (m_writer == nullptr || packet == nullptr)
    {
        return false;
    }
    if (!m_writer->isOk())
    {
        return false;
    }
    const tqUint32 length = tqLumoGetPacketLength(packet);
    if (!tqLumoIsPacketLengthValid(length))
    {
        // Not a packet of the stream: writing it would leave a file that cannot be read past it.
        return false;
    }
    // The length field does not count the header, so its size is added to get the bytes of the
    // whole packet.
    const int total = int(length) + TQ_LUMO_PACKET_HEADER_SIZE;
    const int written = m_writer->write(packet, total);
    // A short write is a failure even when the writer still reports itself ok.
    return written == total && m_writer->isOk();
}

const tqUint8* tqLumoMovie::readPacket()
{
    // Most packets lie whole in the chunk: they are handed out without asking the reader anything.
    const char* const held = m_chunk.begin() + m_chunkBegin;
    const tqInt32 whole = tqLumoWholePacketSize(held, m_chunkEnd - m_chunkBegin);
    if (whole > 0)
    {
        m_chunkBegin += whole;
        return reinterpret_cast<const tqUint8*>(held);
    }
    // Asked only after the chunk has been tried, so packets already read in are still delivered
    // when the reader is no longer ok.
    if (m_reader == nullptr || !m_reader->isOk())
    {
        return nullptr;
    }
    if (!fillChunk(TQ_LUMO_PACKET_HEADER_SIZE))
    {
        // Too few bytes are left for a header. They are given up, so that tell moves past them and
        // a later call does not take them for the start of a packet.
        consumeChunk();
        return nullptr;
    }
    const tqUint32 length = tqLumoGetPacketLength(m_chunk.begin() + m_chunkBegin);
    if (!tqLumoIsPacketLengthValid(length))
    {
        // Nothing is taken: reading stays at the length field.
        const tqInt32 start = tell();
        // Since reading stays here, each further call meets the same length; the remembered offset
        // limits the warning to one for repeated calls at this place.
        if (start != m_badLengthOffset)
        {
            m_badLengthOffset = start;
            TQ_WARN(0x2B7F01A4, s_sourceFile, __LINE__,
                    "Movie " << m_fileName.cString()
                             << " holds a packet length that no server sends at offset " << start
                             << "; the movie ends there.");
        }
        return nullptr;
    }
    const tqInt32 total = tqInt32(length) + TQ_LUMO_PACKET_HEADER_SIZE;
    // fillChunk can gather at most CHUNK_SIZE bytes, so a longer packet needs the separate buffer.
    if (total > CHUNK_SIZE)
    {
        return readLongPacket(total);
    }
    if (!fillChunk(total))
    {
        consumeChunk();
        return nullptr;
    }
    const char* packet = m_chunk.begin() + m_chunkBegin;
    m_chunkBegin += total;
    return reinterpret_cast<const tqUint8*>(packet);
}

// Makes at least n unread bytes lie in one piece from m_chunkBegin on. n must not exceed
// CHUNK_SIZE. A refill may move or overwrite the chunk, which ends the life of packets handed out
// from it.
tqBool tqLumoMovie::fillChunk(tqInt32 n)
{
    if (m_chunkEnd - m_chunkBegin >= n)
    {
        return true;
    }
    if (m_chunk.getSize() < CHUNK_SIZE && m_chunk.setSize(CHUNK_SIZE) != TQ_SUCCESS)
    {
        return false;
    }
    // The unread bytes go to the front, so that the packet comes to lie in one piece.
    const tqInt32 unread = m_chunkEnd - m_chunkBegin;
    // With begin 100, end 130 and chunk offset 1000, the 30 unread bytes move to the front and the
    // offset becomes 1100, so tell gives 1100 before and after.
    if (m_chunkBegin > 0)
    {
        std::memmove(m_chunk.begin(), m_chunk.begin() + m_chunkBegin, size_t(unread));
        if (m_chunkOffset >= 0)
        {
            m_chunkOffset += m_chunkBegin;
        }
        m_chunkBegin = 0;
        m_chunkEnd = unread;
    }
    while (m_chunkEnd < n)
    {
        // Asks for all the free space, not just the missing bytes, so that following packets can
        // be served from memory. A read may bring less than n needs, hence the loop; on failure
        // the bytes gained stay counted in m_chunkEnd.
        const int k = m_reader->read(m_chunk.begin() + m_chunkEnd, CHUNK_SIZE - m_chunkEnd);
        if (k <= 0)
        {
            return false;
        }
        m_chunkEnd += k;
    }
    return true;
}

const tqUint8* tqLumoMovie::readLongPacket(tqInt32 total)
{
    // In pieces, so that a truncated file that announces a long packet costs only what it holds.
    tqInt32 have = m_chunkEnd - m_chunkBegin;
    if (m_packetBuffer.setSize(have) != TQ_SUCCESS)
    {
        m_packetBuffer.clear();
        return nullptr;
    }
    std::memcpy(m_packetBuffer.begin(), m_chunk.begin() + m_chunkBegin, size_t(have));
    // Moves m_chunkOffset to the reader's own position, from which the direct reads below carry it
    // on.
    consumeChunk();
    while (have < total)
    {
        const tqInt32 piece =
            total - have < TQ_LUMO_MAX_RECEIVE_PER_CALL ? total - have : TQ_LUMO_MAX_RECEIVE_PER_CALL;
        // Sized from the bytes that really came, so after a short read the next piece follows them
        // without a gap, and the buffer ends at exactly total bytes.
        if (m_packetBuffer.setSize(have + piece) != TQ_SUCCESS)
        {
            m_packetBuffer.clear();
            return nullptr;
        }
        const int k = m_reader->read(m_packetBuffer.begin() + have, piece);
        if (k <= 0)
        {
            m_packetBuffer.clear();
            return nullptr;
        }
        have += k;
        if (m_chunkOffset >= 0)
        {
            m_chunkOffset += k;
        }
    }
    return reinterpret_cast<const tqUint8*>(m_packetBuffer.begin());
}

// Forgets the unread bytes. The offset passed must be where the reader now stands, or negative if
// that is unknown.
void tqLumoMovie::dropChunk(tqInt64 offset)
{
    m_chunkBegin = 0;
    m_chunkEnd = 0;
    m_chunkOffset = offset;
}

void tqLumoMovie::consumeChunk()
{
    // The reader stands at the end of the chunk, so chunk start plus m_chunkEnd is the position at
    // which the next, empty chunk begins.
    if (m_chunkOffset >= 0)
    {
        m_chunkOffset += m_chunkEnd;
    }
    m_chunkBegin = 0;
    m_chunkEnd = 0;
}

tqBool tqLumoMovie::isOpen() const
{
    return (m_writer != nullptr && m_writer->isOk()) || (m_reader != nullptr && m_reader->isOk());
}

void tqLumoMovie::close()
{
    if (m_reader != nullptr)
    {
        m_reader->removeReference();
        m_reader = nullptr;
    }
    if (m_writer != nullptr)
    {
        // Flushed while the reference is still held, as the writer may be gone once it is given
        // up.
        m_writer->flush();
        m_writer->removeReference();
        m_writer = nullptr;
    }
    m_fileName = "";
    // Without this, a bad length at the same offset of the next movie would go unreported.
    m_badLengthOffset = -1;
    dropChunk(0);
}

tqBool tqLumoMovie::seek(tqUint32 offset)
{
    if (m_reader == nullptr || offset > 0x7FFFFFFFu)
    {
        return false;
    }
    const tqBool moved = m_reader->seek(int(offset), tqStreamReader::STREAM_SET) == TQ_SUCCESS;
    // The chunk is dropped even when the seek fails, since the reader's position is then
    // uncertain; -1 makes tell ask the reader. The offset should be the start of a packet, because
    // the next read takes the bytes there as a header.
    dropChunk(moved ? tqInt64(offset) : -1);
    return moved;
}

tqInt32 tqLumoMovie::tell() const
{
    if (m_reader == nullptr)
    {
        return -1;
    }
    if (m_chunkOffset < 0)
    {
        const int here = m_reader->tell();
        // The reader is ahead by what the chunk still holds: at 5000 with 1200 bytes unread, the
        // movie stands at 3800.
        return here < 0 ? -1 : here - (m_chunkEnd - m_chunkBegin);
    }
    const tqInt64 here = m_chunkOffset + m_chunkBegin;
    return here > INT_MAX ? -1 : tqInt32(here);
}

tqInt32 tqLumoMovie::getLength()
{
    if (m_reader == nullptr)
    {
        return -1;
    }
    // This is the reader's own position, not that of tell. It has to be restored exactly, because
    // the chunk stays as it is and its next refill must continue from there.
    const int here = m_reader->tell();
    if (here < 0 || m_reader->seek(0, tqStreamReader::STREAM_END) != TQ_SUCCESS)
    {
        return -1;
    }
    const int length = m_reader->tell();
    m_reader->seek(here, tqStreamReader::STREAM_SET);
    return length;
}
