/*
 * Reads binary values and arrays from a stream reader and reverses their bytes when asked. The
 * archive owns one reference to its reader, whether it was passed in or created here, and gives it
 * up on replacement or destruction. Reads that a memory reader cannot serve whole fall back to a
 * loop over the general reader.
 */
#include "Common/Base/System/Io/Archive/tqIArchive.h"
#include "Common/Base/System/Io/Archive/tqByteSwap.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"

tqIArchive::tqIArchive(tqStreamReader* reader, tqBool byteSwap)
    : m_reader(nullptr), m_memoryReader(nullptr), m_byteSwap(byteSwap ? 1 : 0)
{
    if (reader != nullptr)
    {
        reader->addReferenceLocked();
    }
    takeReader(reader);
}

tqIArchive::tqIArchive(const void* data, int size, tqBool byteSwap)
    : m_reader(nullptr), m_memoryReader(nullptr), m_byteSwap(byteSwap ? 1 : 0)
{
    // The new reader's first reference is the archive's.
    takeReader(new tqMemoryStreamReader(data, size, tqMemoryStreamReader::MEMORY_REFERENCE));
}

void tqIArchive::takeReader(tqStreamReader* reader)
{
    // Both pointers change together here; a stale m_memoryReader would let the inline reads use a
    // released reader.
    m_reader = reader;
    m_memoryReader = reader != nullptr ? reader->getMemoryReader() : nullptr;
}

void tqIArchive::openFile(const char* fileName)
{
    // The new reader's first reference is the archive's.
    tqFileSystem* fileSystem = tqSingleton<tqFileSystem>::s_instance;
    if (fileSystem != nullptr)
    {
        // If no reader comes back, the archive simply has none and isOk answers false.
        takeReader(fileSystem->openReader(fileName));
    }
}

tqIArchive::~tqIArchive()
{
    if (m_reader != nullptr)
    {
        m_reader->removeReferenceLocked();
    }
    takeReader(nullptr);
}

void tqIArchive::setStreamReader(tqStreamReader* reader)
{
    if (reader != nullptr)
    {
        // The new reader is referenced before the old one is released, so passing the current
        // reader again cannot destroy it in between.
        reader->addReferenceLocked();
    }
    if (m_reader != nullptr)
    {
        m_reader->removeReferenceLocked();
    }
    takeReader(reader);
}

tqBool tqIArchive::isReaderOk() const
{
    return m_reader != nullptr && m_reader->isOk();
}

int tqIArchive::readRaw(void* buffer, int n)
{
    return m_reader != nullptr ? m_reader->read(buffer, n) : 0;
}

void tqIArchive::readArrayGeneric(void* buffer, int elemSize, int count)
{
    if (m_reader == nullptr || buffer == nullptr || elemSize <= 0 || count <= 0)
    {
        return;
    }
    char* dst = static_cast<char*>(buffer);
    // Computed in 64 bits: 300000000 elements of 8 bytes make 2400000000, more than an int holds.
    const tqInt64 total = tqInt64(elemSize) * count;
    if (m_memoryReader != nullptr && total <= (1 << 30) && m_memoryReader->readWhole(dst, int(total)))
    {
        if (m_byteSwap)
        {
            tqByteSwapElements(buffer, elemSize, count);
        }
        return;
    }
    tqInt64 got = 0;
    // Readers count in 32-bit lengths; an oversized total goes in element-aligned pieces.
    const int maxPiece = total > (1 << 30) ? (1 << 30) / elemSize * elemSize : int(total);
    while (got < total)
    {
        const int piece = total - got > maxPiece ? maxPiece : int(total - got);
        const int n = m_reader->read(dst + got, piece);
        if (n > 0)
        {
            got += n;
        }
        // A short piece ends the loop, since the reader had no more to give.
        if (n < piece)
        {
            break;
        }
    }
    // If 10 bytes of 4-byte elements arrived, 10 / 4 = 2 elements are reversed and bytes 8 and 9
    // stay in stream order.
    if (m_byteSwap)
    {
        // Only whole elements were read; the rest keeps the caller's bytes.
        tqByteSwapElements(buffer, elemSize, int(got / elemSize));
    }
}
