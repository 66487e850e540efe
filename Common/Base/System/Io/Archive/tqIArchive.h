#pragma once
// Reads fixed-size binary values from a stream reader, optionally reversing the byte order of each
// element. A short read shows only through isOk; the bytes not read are left as they were (single
// values read as 0 there).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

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
    tqIArchive(const char* fileName, B byteSwap) : m_reader(nullptr), m_byteSwap(byteSwap ? 1 : 0)
    {
        openFile(fileName);
    }
    explicit tqIArchive(const char* fileName) : tqIArchive(fileName, false) {}
    // Reads a caller's memory block, which must outlive the archive.
    tqIArchive(const void* data, int size, tqBool byteSwap = false);
    ~tqIArchive();

    tqInt8 read8();
    tqUint8 read8u();
    tqInt16 read16();
    tqUint16 read16u();
    tqInt32 read32();
    tqUint32 read32u();
    tqInt64 read64();
    tqUint64 read64u();
    float readFloat32();
    double readDouble64();

    void readArray8(tqInt8* buffer, int count);
    void readArray8(tqUint8* buffer, int count);
    void readArray16(tqInt16* buffer, int count);
    void readArray16(tqUint16* buffer, int count);
    void readArray32(tqInt32* buffer, int count);
    void readArray32(tqUint32* buffer, int count);
    void readArray64(tqInt64* buffer, int count);
    void readArray64(tqUint64* buffer, int count);
    void readArrayFloat32(float* buffer, int count);
    void readArrayDouble64(double* buffer, int count);

    // One read of elemSize x count bytes; with byte swapping, elements of 2, 4 and 8 bytes are
    // reversed in place (other sizes are left as read).
    void readArrayGeneric(void* buffer, int elemSize, int count);

    // Straight from the reader, never swapped.
    int readRaw(void* buffer, int n);

    tqBool isOk() const;

    void setByteSwap(tqBool byteSwap) { m_byteSwap = byteSwap ? 1 : 0; }
    tqBool getByteSwap() const { return m_byteSwap != 0; }
    tqStreamReader* getStreamReader() const { return m_reader; }
    void setStreamReader(tqStreamReader* reader);

protected:
    void openFile(const char* fileName);
    template <typename T> T readValue();

    tqStreamReader* m_reader;
    tqUint8 m_byteSwap;
};
