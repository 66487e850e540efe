/*
 * Writes binary values and arrays to a stream writer, reversing the bytes of each element when the
 * swap flag is set. Multi-byte values and all arrays go through writeArrayGeneric, which hands
 * unswapped data straight to the writer and swaps the rest in a stack buffer. The archive owns one
 * reference to its writer and releases it on replacement or destruction. Without a writer, writes
 * do nothing and isOk answers false.
 */
#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/System/Io/Archive/tqByteSwap.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"
#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"

#include <cstring>

namespace
{
// Must stay a multiple of 8, so that no element of 2, 4 or 8 bytes is split between two chunks.
const int SWAP_CHUNK_SIZE = 512;
}

tqOArchive::tqOArchive(tqStreamWriter* writer, tqBool byteSwap)
    : m_writer(writer), m_byteSwap(byteSwap ? 1 : 0)
{
    if (m_writer != nullptr)
    {
        // The caller keeps its own reference; this one is the archive's and is released by the
        // destructor or setStreamWriter.
        m_writer->addReferenceLocked();
    }
}

tqOArchive::tqOArchive(void* block, int size, tqBool byteSwap) : m_byteSwap(byteSwap ? 1 : 0)
{
    // The new writer's first reference is the archive's.
    m_writer = new tqBufferedStreamWriter(block, size, false);
}

tqOArchive::tqOArchive(tqArray<char>& array, tqBool byteSwap) : m_byteSwap(byteSwap ? 1 : 0)
{
    m_writer = new tqArrayStreamWriter(&array, tqArrayStreamWriter::ARRAY_BORROW);
}

void tqOArchive::openFile(const char* fileName)
{
    // The new writer's first reference is the archive's.
    tqFileSystem* fileSystem = tqSingleton<tqFileSystem>::s_instance;
    if (fileSystem != nullptr)
    {
        m_writer = fileSystem->openWriter(fileName);
    }
}

tqOArchive::~tqOArchive()
{
    if (m_writer != nullptr)
    {
        m_writer->removeReferenceLocked();
        m_writer = nullptr;
    }
}

void tqOArchive::setStreamWriter(tqStreamWriter* writer)
{
    if (writer != nullptr)
    {
        // Referencing the new writer first keeps it alive when it is the one already in use.
        writer->addReferenceLocked();
    }
    if (m_writer != nullptr)
    {
        m_writer->removeReferenceLocked();
    }
    m_writer = writer;
}

tqBool tqOArchive::isOk() const
{
    return m_writer != nullptr && m_writer->isOk();
}

int tqOArchive::writeRaw(const void* data, int n)
{
    // Returns the writer's own count, or 0 without a writer; the bytes are never swapped.
    return m_writer != nullptr ? m_writer->write(data, n) : 0;
}

void tqOArchive::writeArrayGeneric(const void* data, int elemSize, int count)
{
    if (m_writer == nullptr || data == nullptr || elemSize <= 0 || count <= 0)
    {
        return;
    }
    const char* src = static_cast<const char*>(data);
    tqInt64 total = tqInt64(elemSize) * count;
    // Elements of other sizes, such as 1 or 12 bytes, go out unchanged even with the flag set.
    const bool swap = m_byteSwap && (elemSize == 2 || elemSize == 4 || elemSize == 8);
    if (!swap)
    {
        // Writers count in 32-bit lengths; an oversized total goes in pieces.
        const int maxPiece = 1 << 30;
        while (total > 0)
        {
            const int piece = total > maxPiece ? maxPiece : int(total);
            // A short write abandons the remainder. Nothing is returned, so callers have to ask
            // isOk.
            if (m_writer->write(src, piece) < piece)
            {
                return;
            }
            src += piece;
            total -= piece;
        }
        return;
    }
    // Swapped through a scratch chunk so that the caller's data stays as it is.
    char chunk[SWAP_CHUNK_SIZE];
    while (total > 0)
    {
        const int piece = total > SWAP_CHUNK_SIZE ? SWAP_CHUNK_SIZE : int(total);
        std::memcpy(chunk, src, size_t(piece));
        // For 300 elements of 4 bytes, the 1200 bytes go out as 512, 512 and 176, which is 128,
        // 128 and 44 elements.
        tqByteSwapElements(chunk, elemSize, piece / elemSize);
        if (m_writer->write(chunk, piece) < piece)
        {
            return;
        }
        src += piece;
        total -= piece;
    }
}

void tqOArchive::write8(tqInt8 v)
{
    // A single byte has no order to reverse, so it skips the generic path.
    writeRaw(&v, 1);
}

void tqOArchive::write8u(tqUint8 v)
{
    writeRaw(&v, 1);
}

void tqOArchive::write16(tqInt16 v)
{
    writeArrayGeneric(&v, 2, 1);
}

void tqOArchive::write16u(tqUint16 v)
{
    writeArrayGeneric(&v, 2, 1);
}

void tqOArchive::write32(tqInt32 v)
{
    writeArrayGeneric(&v, 4, 1);
}

void tqOArchive::write32u(tqUint32 v)
{
    writeArrayGeneric(&v, 4, 1);
}

void tqOArchive::write64(tqInt64 v)
{
    writeArrayGeneric(&v, 8, 1);
}

void tqOArchive::write64u(tqUint64 v)
{
    writeArrayGeneric(&v, 8, 1);
}

void tqOArchive::writeFloat32(float v)
{
    // The float's bit pattern is written without conversion and swapped like a 4-byte integer.
    writeArrayGeneric(&v, 4, 1);
}

void tqOArchive::writeDouble64(double v)
{
    writeArrayGeneric(&v, 8, 1);
}

void tqOArchive::writeArray8(const tqInt8* data, int count)
{
    // With an element size of 1 the swap test fails, so bytes go directly to the writer whatever
    // the flag says.
    writeArrayGeneric(data, 1, count);
}

void tqOArchive::writeArray8(const tqUint8* data, int count)
{
    writeArrayGeneric(data, 1, count);
}

void tqOArchive::writeArray16(const tqInt16* data, int count)
{
    writeArrayGeneric(data, 2, count);
}

void tqOArchive::writeArray16(const tqUint16* data, int count)
{
    writeArrayGeneric(data, 2, count);
}

void tqOArchive::writeArray32(const tqInt32* data, int count)
{
    writeArrayGeneric(data, 4, count);
}

void tqOArchive::writeArray32(const tqUint32* data, int count)
{
    writeArrayGeneric(data, 4, count);
}

void tqOArchive::writeArray64(const tqInt64* data, int count)
{
    writeArrayGeneric(data, 8, count);
}

void tqOArchive::writeArray64(const tqUint64* data, int count)
{
    writeArrayGeneric(data, 8, count);
}

void tqOArchive::writeArrayFloat32(const float* data, int count)
{
    writeArrayGeneric(data, 4, count);
}

void tqOArchive::writeArrayDouble64(const double* data, int count)
{
    // The count is in elements, not bytes: 3 doubles write 24 bytes. A null pointer or a count of
    // 0 or less writes nothing.
    writeArrayGeneric(data, 8, count);
}
