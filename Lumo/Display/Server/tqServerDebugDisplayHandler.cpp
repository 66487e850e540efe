/*
 * Turns each display call into bytes on the stream, length first. An operation takes the lock,
 * works out the packet's exact size, lets beginPacket check it and write the header, then writes
 * the fields and returns the stream's status. Because the length precedes the body, the size sums
 * and the writes below them must change together. The stream and the critical section are the
 * shared state, and both may be null: without a stream packets are refused, without a section the
 * lock objects do nothing.
 */
#include "Lumo/Display/Server/tqServerDebugDisplayHandler.h"

#include <new>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Thread/tqCriticalSection.h"
#include "Lumo/Display/tqDisplayGeometry.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"

namespace
{
enum
{
    SPIN_COUNT = 1000,
    // Wire sizes of the fields.
    VEC3_SIZE = 12,
    // These must equal what the stream's write functions emit, since the packet lengths are summed
    // from them.
    TRANSFORM_SIZE = 28,
    ID_SIZE = 8,
    WORD_SIZE = 4
};

tqInt32 smaller(tqInt32 a, tqInt32 b)
{
    return a < b ? a : b;
}
} // namespace

// Locks nest: displayTriangle holds one while displayLine takes another, and writeGeometries locks
// again under its callers. The section must therefore let the thread that owns it enter again, and
// each enter is paired with one leave.
tqServerDebugDisplayLock::tqServerDebugDisplayLock(const tqServerDebugDisplayHandler& handler)
    : m_section(handler.getCriticalSection())
{
    if (m_section != nullptr)
    {
        m_section->enter();
    }
}

tqServerDebugDisplayLock::~tqServerDebugDisplayLock()
{
    if (m_section != nullptr)
    {
        m_section->leave();
    }
}

// The section is built in a raw chunk, so the destructor has to undo both steps by hand. If the
// chunk cannot be had, m_section stays null.
tqServerDebugDisplayHandler::tqServerDebugDisplayHandler(tqDisplaySerializeOStream* stream)
    : m_stream(stream), m_section(nullptr)
{
    void* block =
        tqThreadMemory::getInstance().allocateChunk(tqInt32(sizeof(tqCriticalSection)), TQ_MEMORY_CLASS_LUMO);
    if (block != nullptr)
    {
        m_section = new (block) tqCriticalSection(SPIN_COUNT);
    }
}

tqServerDebugDisplayHandler::~tqServerDebugDisplayHandler()
{
    if (m_section != nullptr)
    {
        // Destroyed before its memory goes back, and with the same size and memory class as in the
        // allocation. No lock object may still be alive here, as it would leave a dead section.
        // The stream is left alone.
        m_section->~tqCriticalSection();
        tqThreadMemory::getInstance().deallocateChunk(m_section, tqInt32(sizeof(tqCriticalSection)),
                                                      TQ_MEMORY_CLASS_LUMO);
        m_section = nullptr;
    }
}

tqBool tqServerDebugDisplayHandler::beginPacket(tqUint64 length, tqUint8 command)
{
    // A length the client refuses would close its connection, and one past 32 bits could not even be
    // written: either way the stream would be lost, so nothing is sent.
    if (m_stream == nullptr || length > tqUint64(TQ_LUMO_MAX_PACKET_LENGTH) ||
        !tqLumoIsPacketLengthValid(tqUint32(length)))
    {
        return false;
    }
    // The length leaves out its own four bytes: removeGeometry passes 1 + 8 + 4 = 13 and puts 17
    // bytes on the stream. From here on the caller owes exactly length - 1 bytes after the
    // command; any other number would shift the start of the next packet.
    m_stream->write32u(tqUint32(length));
    m_stream->write8u(command);
    return true;
}

// Read after the fields are written, so it tells whether the stream is still ok, not whether the
// client received anything.
tqResult tqServerDebugDisplayHandler::getStreamStatus() const
{
    return m_stream != nullptr && m_stream->isOk() ? TQ_SUCCESS : TQ_FAILURE;
}

tqUint64 tqServerDebugDisplayHandler::getGeometriesSize(const tqArray<tqDisplayGeometry*>& geometries)
{
    // Starts with the count word, so an empty list gives 4. The sum is 64 bits wide so that a huge
    // list reaches beginPacket's limit check without wrapping. Entries are dereferenced unchecked
    // and must not be null.
    tqUint64 size = WORD_SIZE;
    for (const tqDisplayGeometry* geometry : geometries)
    {
        size += tqDisplaySerializeOStream::getGeometrySize(*geometry);
    }
    return size;
}

void tqServerDebugDisplayHandler::writeGeometries(const tqArray<tqDisplayGeometry*>& geometries)
{
    // Locks for itself because it can be called from outside; within this class the caller already
    // holds the lock.
    tqServerDebugDisplayLock lock(*this);
    if (m_stream == nullptr)
    {
        return;
    }
    m_stream->write32u(tqUint32(geometries.getSize()));
    for (const tqDisplayGeometry* geometry : geometries)
    {
        m_stream->writeGeometry(*geometry);
    }
}

tqResult tqServerDebugDisplayHandler::addGeometry(const tqArray<tqDisplayGeometry*>& geometries,
                                                  const tqTransform& transform, tqUlong id, tqUint32 tag,
                                                  tqUlong unused)
{
    (void)unused;
    // Held until after the return value is computed, so the status belongs to this packet and no
    // other thread's bytes fall inside it.
    tqServerDebugDisplayLock lock(*this);
    // 41 is the command byte, transform, id and tag: 1 + 28 + 8 + 4. An empty list makes the
    // length 45.
    if (!beginPacket(41 + getGeometriesSize(geometries), TQ_LUMO_ADD_GEOMETRY))
    {
        return TQ_FAILURE;
    }
    writeGeometries(geometries);
    m_stream->writeTransform(transform);
    m_stream->write64u(tqUint64(id));
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::reservedOperation2(const tqArray<tqDisplayGeometry*>& geometries,
                                                         const tqTransform& transform, tqUlong id,
                                                         tqUint32 tag, tqUlong unused)
{
    (void)geometries;
    (void)transform;
    (void)id;
    (void)tag;
    (void)unused;
    // The lock keeps the status from being read in the middle of another thread's packet.
    tqServerDebugDisplayLock lock(*this);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::setGeometryColor(tqUint32 color, tqUlong id, tqUint32 tag)
{
    tqServerDebugDisplayLock lock(*this);
    if (!beginPacket(1 + WORD_SIZE + ID_SIZE + WORD_SIZE, TQ_LUMO_UPDATE_COLOR))
    {
        return TQ_FAILURE;
    }
    m_stream->write32u(color);
    m_stream->write64u(tqUint64(id));
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::updateGeometry(const tqTransform& transform, tqUlong id, tqUint32 tag)
{
    tqServerDebugDisplayLock lock(*this);
    if (!beginPacket(1 + TRANSFORM_SIZE + ID_SIZE + WORD_SIZE, TQ_LUMO_UPDATE_TRANSFORM))
    {
        return TQ_FAILURE;
    }
    m_stream->writeTransform(transform);
    m_stream->write64u(tqUint64(id));
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::removeGeometry(tqUlong id, tqUint32 tag, tqUlong unused)
{
    (void)unused;
    tqServerDebugDisplayLock lock(*this);
    if (!beginPacket(1 + ID_SIZE + WORD_SIZE, TQ_LUMO_REMOVE_GEOMETRY))
    {
        return TQ_FAILURE;
    }
    m_stream->write64u(tqUint64(id));
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::updateCamera(const tqVector4& from, const tqVector4& to,
                                                   const tqVector4& up, tqReal nearPlane, tqReal farPlane,
                                                   tqReal fieldOfView, const char* name)
{
    tqServerDebugDisplayLock lock(*this);
    const tqUint16 n = tqDisplaySerializeOStream::getStr16Length(name);
    // 51 is the command byte, three vectors, three floats and the two bytes that go with the name:
    // 1 + 36 + 12 + 2. n must come from getStr16Length so that it agrees with what writeStr16
    // emits.
    if (!beginPacket(51 + tqUint64(n), TQ_LUMO_UPDATE_CAMERA))
    {
        return TQ_FAILURE;
    }
    m_stream->writeVector3(from);
    m_stream->writeVector3(to);
    m_stream->writeVector3(up);
    m_stream->writeFloat32(nearPlane);
    m_stream->writeFloat32(farPlane);
    m_stream->writeFloat32(fieldOfView);
    m_stream->writeStr16(name);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::sendStructuredRecord(
    const tqArray<tqUint32>& pairFirsts, const tqArray<tqUint32>& pairSeconds,
    const tqArray<tqUint32>& vectorIndices, const tqArray<tqVector4>& vectors,
    const tqArray<const char*>& strings, const tqArray<tqUint32>& firstList,
    const tqArray<tqUint32>& secondList, const tqArray<tqTransform>& transforms)
{
    tqServerDebugDisplayLock lock(*this);
    // Surplus entries of the longer array are dropped. The same two minimums serve the length, the
    // counts and the loops, which keeps them in step.
    const tqInt32 numPairs = smaller(pairFirsts.getSize(), pairSeconds.getSize());
    const tqInt32 numVectors = smaller(vectorIndices.getSize(), vectors.getSize());
    // The command byte and six counts, one for each list, are sent even when all lists are empty.
    // Two pairs, one vector and one transform give 25 + 16 + 16 + 28 = 85.
    tqUint64 length = 1 + 6 * WORD_SIZE;
    length += tqUint64(numPairs) * 8;
    length += tqUint64(numVectors) * (WORD_SIZE + VEC3_SIZE);
    length += tqUint64(transforms.getSize()) * TRANSFORM_SIZE;
    length += tqUint64(firstList.getSize()) * WORD_SIZE + tqUint64(secondList.getSize()) * WORD_SIZE;
    for (const char* s : strings)
    {
        // A null entry goes as an empty text.
        length += 2 + tqUint64(tqDisplaySerializeOStream::getStr16Length(s));
    }
    if (!beginPacket(length, TQ_LUMO_STRUCTURED_RECORD))
    {
        return TQ_FAILURE;
    }
    m_stream->write32u(tqUint32(numPairs));
    for (tqInt32 i = 0; i < numPairs; i++)
    {
        m_stream->write32u(pairFirsts[i]);
        m_stream->write32u(pairSeconds[i]);
    }
    m_stream->write32u(tqUint32(numVectors));
    for (tqInt32 i = 0; i < numVectors; i++)
    {
        m_stream->write32u(vectorIndices[i]);
        m_stream->writeVector3(vectors[i]);
    }
    m_stream->write32u(tqUint32(strings.getSize()));
    for (const char* s : strings)
    {
        m_stream->writeStr16(s);
    }
    // The transforms go before the two word lists, although they are the last parameter.
    m_stream->write32u(tqUint32(transforms.getSize()));
    for (const tqTransform& t : transforms)
    {
        m_stream->writeTransform(t);
    }
    m_stream->write32u(tqUint32(firstList.getSize()));
    for (tqUint32 v : firstList)
    {
        m_stream->write32u(v);
    }
    m_stream->write32u(tqUint32(secondList.getSize()));
    for (tqUint32 v : secondList)
    {
        m_stream->write32u(v);
    }
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::displayPoint(const tqVector4& position, tqUint32 color, tqUint32 tag)
{
    tqServerDebugDisplayLock lock(*this);
    if (!beginPacket(1 + VEC3_SIZE + WORD_SIZE + WORD_SIZE, TQ_LUMO_DISPLAY_POINT))
    {
        return TQ_FAILURE;
    }
    m_stream->writeVector3(position);
    m_stream->write32u(color);
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::displayLine(const tqVector4& start, const tqVector4& end,
                                                  tqUint32 color, tqUint32 tag)
{
    tqServerDebugDisplayLock lock(*this);
    if (!beginPacket(1 + 2 * VEC3_SIZE + WORD_SIZE + WORD_SIZE, TQ_LUMO_DISPLAY_LINE))
    {
        return TQ_FAILURE;
    }
    m_stream->writeVector3(start);
    m_stream->writeVector3(end);
    m_stream->write32u(color);
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::displayTriangle(const tqVector4& a, const tqVector4& b,
                                                      const tqVector4& c, tqUint32 color, tqUint32 tag)
{
    // One hold of the lock, so the three lines of a triangle stay together.
    tqServerDebugDisplayLock lock(*this);
    displayLine(a, b, color, tag);
    displayLine(b, c, color, tag);
    // All three lines have the same length, so beginPacket accepts or refuses them alike, and this
    // last status covers the stream after the whole triangle.
    return displayLine(c, a, color, tag);
}

tqResult tqServerDebugDisplayHandler::displayText(const char* text, tqUint32 color, tqUint32 tag)
{
    tqServerDebugDisplayLock lock(*this);
    const tqUint16 n = tqDisplaySerializeOStream::getStr16Length(text);
    // 11 is the command byte, the text's two extra bytes, colour and tag: a text of length 3 gives
    // 14.
    if (!beginPacket(11 + tqUint64(n), TQ_LUMO_DISPLAY_TEXT))
    {
        return TQ_FAILURE;
    }
    m_stream->writeStr16(text);
    m_stream->write32u(color);
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::display3dText(const char* text, const tqVector4& position,
                                                    tqUint32 color, tqUint32 tag)
{
    tqServerDebugDisplayLock lock(*this);
    const tqUint16 n = tqDisplaySerializeOStream::getStr16Length(text);
    // As displayText, plus 12 for the position: 11 + 12 = 23.
    if (!beginPacket(23 + tqUint64(n), TQ_LUMO_DISPLAY_3D_TEXT))
    {
        return TQ_FAILURE;
    }
    m_stream->writeStr16(text);
    m_stream->write32u(color);
    m_stream->write32u(tag);
    // The position goes last, unlike in the parameter list.
    m_stream->writeVector3(position);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::displayGeometry(const tqArray<tqDisplayGeometry*>& geometries,
                                                      tqUint32 color, tqUint32 tag)
{
    tqServerDebugDisplayLock lock(*this);
    // 9 is the command byte, colour and tag; getGeometriesSize already includes the count word.
    if (!beginPacket(9 + getGeometriesSize(geometries), TQ_LUMO_DISPLAY_GEOMETRY))
    {
        return TQ_FAILURE;
    }
    writeGeometries(geometries);
    m_stream->write32u(color);
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::displayGeometryWithTransform(
    const tqArray<tqDisplayGeometry*>& geometries, const tqTransform& transform, tqUint32 color, tqUint32 tag)
{
    tqServerDebugDisplayLock lock(*this);
    // The 9 of displayGeometry plus 28 for the transform.
    if (!beginPacket(37 + getGeometriesSize(geometries), TQ_LUMO_DISPLAY_GEOMETRY_WITH_TRANSFORM))
    {
        return TQ_FAILURE;
    }
    writeGeometries(geometries);
    m_stream->writeTransform(transform);
    m_stream->write32u(color);
    m_stream->write32u(tag);
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::sendMemStatsDump(const char* data, tqInt32 size)
{
    tqServerDebugDisplayLock lock(*this);
    // beginPacket must stay the last test, because it writes the header when it succeeds. The sign
    // is tested first, since a negative size would become a huge unsigned length. Null data is
    // accepted with size 0 and gives a packet of length 5, the command byte and a zero size.
    if (size < 0 || (data == nullptr && size > 0) || !beginPacket(tqUint64(size) + 5, TQ_LUMO_MEMORY_STATS))
    {
        return TQ_FAILURE;
    }
    m_stream->write32u(tqUint32(size));
    if (size > 0)
    {
        m_stream->writeArrayGeneric(data, 1, size);
    }
    return getStreamStatus();
}

tqResult tqServerDebugDisplayHandler::holdImmediate()
{
    tqServerDebugDisplayLock lock(*this);
    // The command byte is the whole packet, hence length 1 and no fields.
    if (!beginPacket(1, TQ_LUMO_HOLD_IMMEDIATE))
    {
        return TQ_FAILURE;
    }
    return getStreamStatus();
}
