#pragma once
// A movie file: the packets a server sent on one connection, each as its u32 little-endian length
// followed by that many bytes, exactly as received, with no header, trailer or index. Written while a
// connection is recorded, read packet by packet for indexing and playback.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Lumo/Util/tqLumoPlainAllocator.h"

class tqStreamReader;
class tqStreamWriter;

class tqLumoMovie
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    tqLumoMovie();
    ~tqLumoMovie();

    tqLumoMovie(const tqLumoMovie&) = delete;
    tqLumoMovie& operator=(const tqLumoMovie&) = delete;

    // Both close first; false (and the movie closed) when the file did not open, getRefusal saying
    // why. Only a regular file opens, for reading only one whose offsets fit in 31 bits.
    tqBool openForWrite(const char* file);
    tqBool openForRead(const char* file);
    // Why the last open did not open the file; none after one that did.
    const tqFileRefusal& getRefusal() const { return m_refusal; }

    // Appends one packet block (length field and packet) in one write; whether the writer is still ok.
    // False without a writer.
    tqBool recordPacket(const tqUint8* packet);

    // The next packet block, valid until the next read; null at the end of the file, on a short read,
    // and at a length field that the network would refuse too (reported once; reading stays there, so
    // that what came before it plays as usual and nothing after it is taken for packets).
    const tqUint8* readPacket();

    // The writer or the reader exists and reports ok.
    tqBool isOpen() const;

    // Deletes the reader and the writer (closing the file) and empties the name.
    void close();

    // The reader's position operations; false, -1 without a reader. tell is the offset of the next
    // packet block (or of what is left of the file after a truncated one).
    tqBool seek(tqUint32 offset);
    tqInt32 tell() const;
    // The file's length: tell, seek to the end, tell, seek back. -1 without a reader.
    tqInt32 getLength();

    tqStreamReader* getReader() const { return m_reader; }
    tqStreamWriter* getWriter() const { return m_writer; }
    const char* getFileName() const { return m_fileName.cString(); }

protected:
    enum
    {
        // Bytes read from the file at a time. Packets that fit are handed out from this buffer as they
        // lie; longer ones are put together in m_packetBuffer.
        CHUNK_SIZE = 256 * 1024
    };

    // Makes at least n bytes (at most CHUNK_SIZE) lie unread in the chunk, reading more as needed;
    // false when the file ends first.
    tqBool fillChunk(tqInt32 n);
    // A packet longer than the chunk: what the chunk holds of it, then the rest in pieces.
    const tqUint8* readLongPacket(tqInt32 total);
    // Forgets the chunk; the next byte read is the reader's next byte, at the file offset given.
    void dropChunk(tqInt64 offset);
    // Takes every unread byte of the chunk, as reading a truncated last packet does.
    void consumeChunk();

    tqStreamReader* m_reader;
    tqStreamWriter* m_writer;
    tqCharString m_fileName;
    tqArray<char> m_packetBuffer;
    tqFileRefusal m_refusal;
    // Where a bad length field was found and reported, so that it is reported once; -1 when none.
    tqInt32 m_badLengthOffset;
    // Bytes read ahead: m_chunk[m_chunkBegin, m_chunkEnd) are unread, and m_chunk[0] lies at file offset
    // m_chunkOffset (-1 when a seek failed and the reader alone knows where it is). Tracked here so that
    // telling the position costs no system call.
    tqArray<char> m_chunk;
    tqInt32 m_chunkBegin;
    tqInt32 m_chunkEnd;
    tqInt64 m_chunkOffset;
};
