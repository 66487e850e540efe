#pragma once
// Reads fixed-size binary values from a stream reader, optionally reversing the byte order of each
// element. A short read shows only through isOk; the bytes not read are left as they were (single
// values read as 0 there).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/System/Io/Archive/tqByteSwap.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"

#include <type_traits>

class tqStreamReader;

class tqIArchive : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_STREAM);

    // Adds a reference to the reader.
    tqIArchive(tqStreamReader* reader, tqBool byteSwap = false);
    // Reads a file through the file system singleton; without one the archive has no reader. The flag
    // must be a tqBool, so that (data, size) never reads as (file name, flag).
    template <typename B, typename = std::enable_if_t<std::is_same_v<B, tqBool>>>
    tqIArchive(const char* fileName, B byteSwap)
        : m_reader(nullptr), m_memoryReader(nullptr), m_byteSwap(byteSwap ? 1 : 0)
    {
        openFile(fileName);
    }
    explicit tqIArchive(const char* fileName) : tqIArchive(fileName, false) {}
    // Reads a caller's memory block, which must outlive the archive.
    tqIArchive(const void* data, int size, tqBool byteSwap = false);
    ~tqIArchive();

    // Inline: a memory reader that holds the whole value hands it over without a call.
    tqInt8 read8() { return readValue<tqInt8>(); }
    tqUint8 read8u() { return readValue<tqUint8>(); }
    tqInt16 read16() { return readValue<tqInt16>(); }
    tqUint16 read16u() { return readValue<tqUint16>(); }
    tqInt32 read32() { return readValue<tqInt32>(); }
    tqUint32 read32u() { return readValue<tqUint32>(); }
    tqInt64 read64() { return readValue<tqInt64>(); }
    tqUint64 read64u() { return readValue<tqUint64>(); }
    float readFloat32() { return readValue<float>(); }
    double readDouble64() { return readValue<double>(); }

    // Inline like the single values: a memory reader that holds the whole array hands it over at once.
    void readArray8(tqInt8* buffer, int count) { readArrayOf<1>(buffer, count); }
    void readArray8(tqUint8* buffer, int count) { readArrayOf<1>(buffer, count); }
    void readArray16(tqInt16* buffer, int count) { readArrayOf<2>(buffer, count); }
    void readArray16(tqUint16* buffer, int count) { readArrayOf<2>(buffer, count); }
    void readArray32(tqInt32* buffer, int count) { readArrayOf<4>(buffer, count); }
    void readArray32(tqUint32* buffer, int count) { readArrayOf<4>(buffer, count); }
    void readArray64(tqInt64* buffer, int count) { readArrayOf<8>(buffer, count); }
    void readArray64(tqUint64* buffer, int count) { readArrayOf<8>(buffer, count); }
    void readArrayFloat32(float* buffer, int count) { readArrayOf<4>(buffer, count); }
    void readArrayDouble64(double* buffer, int count) { readArrayOf<8>(buffer, count); }

    // One read of elemSize x count bytes; with byte swapping, elements of 2, 4 and 8 bytes are
    // reversed in place (other sizes are left as read).
    void readArrayGeneric(void* buffer, int elemSize, int count);

    // Straight from the reader, never swapped.
    int readRaw(void* buffer, int n);

    // A memory reader's state is read without a call; its isOk is final.
    tqBool isOk() const
    {
        return m_memoryReader != nullptr ? m_memoryReader->tqMemoryStreamReader::isOk() : isReaderOk();
    }

    void setByteSwap(tqBool byteSwap) { m_byteSwap = byteSwap ? 1 : 0; }
    tqBool getByteSwap() const { return m_byteSwap != 0; }
    tqStreamReader* getStreamReader() const { return m_reader; }
    void setStreamReader(tqStreamReader* reader);

protected:
    void openFile(const char* fileName);
    template <typename T> T readValue()
    {
        T v = T(0);
        if (m_memoryReader != nullptr && m_memoryReader->readWhole(&v, int(sizeof(T))))
        {
            if (m_byteSwap)
            {
                tqByteSwapElements(&v, int(sizeof(T)), 1);
            }
            return v;
        }
        readArrayGeneric(&v, int(sizeof(T)), 1);
        return v;
    }
    template <int SIZE> void readArrayOf(void* buffer, int count)
    {
        if (m_memoryReader != nullptr && buffer != nullptr && count > 0 && count <= (1 << 30) / SIZE &&
            m_memoryReader->readWhole(buffer, count * SIZE))
        {
            if (SIZE > 1 && m_byteSwap)
            {
                tqByteSwapElements(buffer, SIZE, count);
            }
            return;
        }
        readArrayGeneric(buffer, SIZE, count);
    }
    tqBool isReaderOk() const;
    // Sets the reader and finds out whether it is a memory reader.
    void takeReader(tqStreamReader* reader);

    tqStreamReader* m_reader;
    // m_reader when that is a memory reader, else null: the inline path of the fixed-size reads.
    tqMemoryStreamReader* m_memoryReader;
    tqUint8 m_byteSwap;
};
