#pragma once
// The bytes of an image file held in memory, and little-endian fields read from them. A reader takes a
// whole file into memory first, growing only as bytes arrive, so that a size announced in a header can
// be checked against the bytes that are there before it sizes anything.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"

class tqIstream;

// Reads the rest of the stream into bytes; false when the stream holds more than maxBytes or memory
// runs out.
tqBool tqgReadWholeStream(tqIstream& is, tqArray<tqUint8>& bytes, tqInt32 maxBytes);

// A view of size bytes; reads past the end give 0 and mark the view failed, so a reader runs through a
// header and tests isOk() once.
class tqgImageBytes
{
public:
    tqgImageBytes(const void* data, tqInt64 size)
        : m_data(static_cast<const tqUint8*>(data)), m_size(size > 0 ? size : 0), m_ok(data != nullptr)
    {
    }

    tqInt64 getSize() const { return m_size; }
    tqBool isOk() const { return m_ok; }
    // Whether count bytes lie at offset.
    tqBool has(tqInt64 offset, tqInt64 count) const
    {
        return offset >= 0 && count >= 0 && offset <= m_size && count <= m_size - offset;
    }
    // count bytes at offset, or null (and failed) when they are not all there.
    const tqUint8* at(tqInt64 offset, tqInt64 count)
    {
        if (!m_ok || !has(offset, count))
        {
            m_ok = false;
            return nullptr;
        }
        return m_data + offset;
    }
    tqUint8 u8(tqInt64 offset)
    {
        const tqUint8* p = at(offset, 1);
        return p != nullptr ? p[0] : 0;
    }
    tqUint16 u16(tqInt64 offset)
    {
        const tqUint8* p = at(offset, 2);
        return p != nullptr ? tqUint16(p[0] | (p[1] << 8)) : 0;
    }
    tqUint32 u32(tqInt64 offset)
    {
        const tqUint8* p = at(offset, 4);
        return p != nullptr
                   ? tqUint32(p[0]) | (tqUint32(p[1]) << 8) | (tqUint32(p[2]) << 16) | (tqUint32(p[3]) << 24)
                   : 0;
    }

private:
    const tqUint8* m_data;
    tqInt64 m_size;
    tqBool m_ok;
};

// Little-endian fields into a header being written.
inline void tqgPutU16(tqUint8* p, tqUint32 value)
{
    p[0] = tqUint8(value);
    p[1] = tqUint8(value >> 8);
}
