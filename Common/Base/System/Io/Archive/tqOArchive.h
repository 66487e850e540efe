#pragma once
// Writes fixed-size binary values on a stream writer, optionally reversing the byte order of each
// element. The caller's data is never modified, swapped or not.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Container/Array/tqArray.h"

#include <type_traits>

class tqStreamWriter;

class tqOArchive : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_STREAM);

    // Adds a reference to the writer.
    tqOArchive(tqStreamWriter* writer, tqBool byteSwap = false);
    // Writes a file through the file system singleton; without one the archive has no writer. The flag
    // must be a tqBool, so that (block, size) never reads as (file name, flag).
    template <typename B, typename = std::enable_if_t<std::is_same_v<B, tqBool>>>
    tqOArchive(const char* fileName, B byteSwap) : m_writer(nullptr), m_byteSwap(byteSwap ? 1 : 0)
    {
        openFile(fileName);
    }
    explicit tqOArchive(const char* fileName) : tqOArchive(fileName, false) {}
    // Fills a caller's memory block (no NUL termination).
    tqOArchive(void* block, int size, tqBool byteSwap = false);
    // Appends to a caller's array, which must outlive the archive.
    tqOArchive(tqArray<char>& array, tqBool byteSwap = false);
    ~tqOArchive();

    void write8(tqInt8 v);
    void write8u(tqUint8 v);
    void write16(tqInt16 v);
    void write16u(tqUint16 v);
    void write32(tqInt32 v);
    void write32u(tqUint32 v);
    void write64(tqInt64 v);
    void write64u(tqUint64 v);
    void writeFloat32(float v);
    void writeDouble64(double v);

    void writeArray8(const tqInt8* data, int count);
    void writeArray8(const tqUint8* data, int count);
    void writeArray16(const tqInt16* data, int count);
    void writeArray16(const tqUint16* data, int count);
    void writeArray32(const tqInt32* data, int count);
    void writeArray32(const tqUint32* data, int count);
    void writeArray64(const tqInt64* data, int count);
    void writeArray64(const tqUint64* data, int count);
    void writeArrayFloat32(const float* data, int count);
    void writeArrayDouble64(const double* data, int count);

    // count elements of elemSize bytes; with byte swapping, elements of 2, 4 and 8 bytes are reversed
    // on the way out.
    void writeArrayGeneric(const void* data, int elemSize, int count);

    // Straight to the writer, never swapped.
    int writeRaw(const void* data, int n);

    // A short write shows only here.
    tqBool isOk() const;

    void setByteSwap(tqBool byteSwap) { m_byteSwap = byteSwap ? 1 : 0; }
    tqBool getByteSwap() const { return m_byteSwap != 0; }
    tqStreamWriter* getStreamWriter() const { return m_writer; }
    void setStreamWriter(tqStreamWriter* writer);

protected:
    void openFile(const char* fileName);

    tqStreamWriter* m_writer;
    tqUint8 m_byteSwap;
};
