/*
 * Holds one object block taken from a stream and answers reads of it. A read fills the image and
 * both fixup lists, then indexes the local fixups by source offset, and following a pointer slot
 * is a lookup in that index. Numbers are put together byte by byte in the byte order given to the
 * last read, so neither the host's own order nor the alignment of the offset matters. Each read
 * first clears what the previous one left.
 */
#include "Lumo/Remote/tqLumoReceivedBlock.h"

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"

tqLumoReceivedBlock::tqLumoReceivedBlock()
    : m_id(0), m_classId(0), m_image(nullptr), m_size(0), m_bytesInPointer(4), m_bigEndian(false)
{
}

tqLumoReceivedBlock::~tqLumoReceivedBlock()
{
    clear();
}

void tqLumoReceivedBlock::clear()
{
    if (m_image != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(m_image);
        m_image = nullptr;
    }
    m_id = 0;
    m_classId = 0;
    m_size = 0;
    m_locals.clear();
    m_globals.clear();
    m_localTargets.clear();
}

void* tqLumoReceivedBlock::releaseImage()
{
    void* image = m_image;
    m_image = nullptr;
    return image;
}

tqBool tqLumoReceivedBlock::read(tqStreamReader* stream, tqInt32 bytesInPointer, tqBool bigEndian)
{
    clear();
    m_bytesInPointer = bytesInPointer;
    m_bigEndian = bigEndian;
    tqInt32 size = 0;
    void* image = nullptr;
    const tqUint64 id =
        tqLumoReadObjectBlock(stream, m_classId, image, size, m_globals, bytesInPointer, &m_locals);
    // An id of 0 means the block could not be read; clearing drops a class id or fixups that were
    // already filled in.
    if (id == 0)
    {
        clear();
        return false;
    }
    m_id = id;
    m_image = image;
    m_size = size;
    for (tqInt32 i = 0; i < m_locals.getSize(); i++)
    {
        const tqLumoLocalFixup& f = m_locals[i];
        // A fixup with a negative source offset is left out of the index without failing the read,
        // and getLocalTarget answers -1 for such offsets.
        if (f.m_fromOffset >= 0 &&
            m_localTargets.insert(tqUint64(f.m_fromOffset), tqUint64(f.m_toOffset)) != TQ_SUCCESS)
        {
            clear();
            return false;
        }
    }
    return true;
}

tqBool tqLumoReceivedBlock::readUint16(tqInt64 offset, tqUint16& value) const
{
    if (!contains(offset, 2))
    {
        return false;
    }
    const tqUint8* b = reinterpret_cast<const tqUint8*>(getImage() + offset);
    // Bytes 0x12 0x34 give 0x1234 in big-endian order and 0x3412 in little-endian order.
    value = m_bigEndian ? tqUint16((b[0] << 8) | b[1]) : tqUint16(b[0] | (b[1] << 8));
    return true;
}

tqBool tqLumoReceivedBlock::readUint32(tqInt64 offset, tqUint32& value) const
{
    if (!contains(offset, 4))
    {
        return false;
    }
    const tqUint8* b = reinterpret_cast<const tqUint8*>(getImage() + offset);
    value = m_bigEndian
                ? (tqUint32(b[0]) << 24) | (tqUint32(b[1]) << 16) | (tqUint32(b[2]) << 8) | tqUint32(b[3])
                : tqUint32(b[0]) | (tqUint32(b[1]) << 8) | (tqUint32(b[2]) << 16) | (tqUint32(b[3]) << 24);
    return true;
}

tqBool tqLumoReceivedBlock::readUint64(tqInt64 offset, tqUint64& value) const
{
    tqUint32 first;
    tqUint32 second;
    if (!readUint32(offset, first) || !readUint32(offset + 4, second))
    {
        return false;
    }
    value = m_bigEndian ? (tqUint64(first) << 32) | second : (tqUint64(second) << 32) | first;
    return true;
}

tqBool tqLumoReceivedBlock::readPointerValue(tqInt64 offset, tqUint64& value) const
{
    if (m_bytesInPointer == 8)
    {
        return readUint64(offset, value);
    }
    tqUint32 word;
    if (!readUint32(offset, word))
    {
        return false;
    }
    value = word;
    return true;
}

tqInt32 tqLumoReceivedBlock::getLocalTarget(tqInt32 fromOffset) const
{
    tqUint64 to;
    if (fromOffset < 0 || m_localTargets.get(tqUint64(fromOffset), &to) != TQ_SUCCESS)
    {
        return -1;
    }
    return tqInt32(to);
}

const char* tqLumoReceivedBlock::getString(tqInt32 offset) const
{
    // The -1 of getLocalTarget ends here, so getStringAt needs no test of its own.
    if (offset < 0 || offset >= m_size)
    {
        return nullptr;
    }
    const char* text = getImage() + offset;
    return std::memchr(text, 0, std::size_t(m_size - offset)) != nullptr ? text : nullptr;
}
