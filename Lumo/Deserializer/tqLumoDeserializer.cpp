#include "Lumo/Deserializer/tqLumoDeserializer.h"

#include "Common/Base/System/Error/tqError.h"
#include "Lumo/Display/tqDisplayGeometry.h"
#include "Lumo/Display/tqDisplaySerializeIStream.h"
#include "Lumo/Handler/tqLumoCameraList.h"
#include "Lumo/Handler/tqLumoDisplayHandler.h"
#include "Lumo/Handler/tqLumoPluginHandler.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Lumo/Protocol/tqLumoFixedPayload.h"
#include "Lumo/Protocol/tqLumoHandshake.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Stats/tqLumoStatsHandler.h"

#include <algorithm>
#include <cstring>

namespace
{
// The file and line that the system's own report gives for this site: logs and tools compare them.
const char* const INVALID_ID_REPORT_FILE = "tqLumoDeserializer";
const int INVALID_ID_REPORT_LINE = 557;

enum
{
    // Inline room of the local text buffers; only longer texts allocate.
    TEXT_INLINE_SIZE = 4096,
    NAME_INLINE_SIZE = 512,
    // The heap copies handed to the list callbacks hold at most this many bytes with the terminator.
    LIST_TEXT_SIZE = 512,
    // Smallest wire sizes of one entry, for checking counts against the bytes left.
    WIRE_GEOMETRY_MIN = 1,
    WIRE_VEC3 = 12,
    WIRE_TRANSFORM = 28,
    WIRE_STR16_MIN = 2,
    WIRE_NAMED_ID_MIN = 8 + WIRE_STR16_MIN,
    WIRE_PAIR = 8,
    WIRE_INDEXED_VECTOR = 4 + WIRE_VEC3,
    WIRE_U32 = 4,
    // Whole payloads of the commands of a fixed size.
    WIRE_UPDATE_TRANSFORM = WIRE_TRANSFORM + 8 + 4,
    WIRE_POINT = WIRE_VEC3 + 4 + 4,
    WIRE_LINE = WIRE_VEC3 + WIRE_VEC3 + 4 + 4,
    // Key frames a record makes room for when its object first moves: a moving object usually moves on,
    // and this saves the first doublings; objects that never move keep their one key frame.
    KEY_FRAMES_FIRST_ROOM = 16,
    // A full record grows to at most this many times its size, so that an object that stops moving
    // (a body that falls asleep) holds at most this many times the room it uses.
    KEY_FRAMES_MOST_GROWTH = 4
};

const tqReal DEFAULT_FRAME_TIME = 16.6666f;
const tqReal SMALLEST_FRAME_TIME = 0.000001f;

// Whether count entries of at least entrySize bytes each can still be in the packet.
tqBool countFits(const tqLumoPacketReader& reader, tqUint32 count, tqUint32 entrySize)
{
    return tqUint64(count) * entrySize <= tqUint64(reader.getBytesLeft());
}

// A str16 into text (terminated); false when it does not fit in the packet.
tqBool readStr16(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader, tqArray<char>& text)
{
    const tqUint16 n = in.read16u();
    if (!in.isOk() || !countFits(reader, n, 1) || text.setSize(tqInt32(n) + 1) != TQ_SUCCESS)
    {
        return false;
    }
    if (n > 0)
    {
        in.readArrayGeneric(text.begin(), 1, n);
    }
    text[n] = 0;
    return in.isOk();
}

// A terminated copy of at most size - 1 bytes of text into a new[] buffer of size bytes.
// The copy is cut to size - 1 characters but takes only the room its text needs: a packet of many short
// entries must not make the client allocate size bytes for each of them.
char* newTextCopy(const tqArray<char>& text, tqInt32 size)
{
    const tqInt32 length = text.getSize() > 0 ? text.getSize() - 1 : 0;
    const tqInt32 keep = length < size - 1 ? length : size - 1;
    char* copy = new char[size_t(keep) + 1];
    std::memcpy(copy, text.begin(), size_t(keep));
    copy[keep] = 0;
    return copy;
}

void deleteTexts(tqArray<char*>& texts)
{
    for (char* text : texts)
    {
        delete[] text;
    }
    texts.clear();
}

void releaseGeometries(tqArray<tqDisplayGeometry*>& geometries)
{
    for (tqDisplayGeometry* geometry : geometries)
    {
        if (geometry != nullptr)
        {
            geometry->removeReference();
        }
    }
    geometries.clearAndDeallocate();
}

// A geometry list; on failure (short packet, count beyond it, unknown geometry
// type: the bytes after it cannot be interpreted) nothing is kept.
tqBool readGeometryList(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader,
                        tqArray<tqDisplayGeometry*>& geometries)
{
    const tqUint32 n = in.read32u();
    tqBool ok = in.isOk() && countFits(reader, n, WIRE_GEOMETRY_MIN);
    for (tqUint32 i = 0; ok && i < n; ++i)
    {
        tqDisplayGeometry* geometry = nullptr;
        in.readGeometry(geometry);
        if (geometry != nullptr)
        {
            geometries.pushBack(geometry);
            if (geometries.getSize() != tqInt32(i) + 1)
            {
                geometry->removeReference();
                ok = false;
            }
        }
        ok = ok && geometry != nullptr && in.isOk();
    }
    if (!ok)
    {
        releaseGeometries(geometries);
    }
    return ok;
}

// The room a full record of the indexing pass grows to. Growing copies every key frame so far and
// touches new memory, and a movie's objects mostly move at a steady rate, so the room is projected
// from the record's rate so far over the frames the movie is expected to hold: an object that moves
// every frame grows once. The projection is at least one more and at most KEY_FRAMES_MOST_GROWTH times
// the size, and never more than one key frame per frame left; without an expectation the room doubles.
tqInt32 keyFrameRoom(const tqLumoMovieGeometryRecord& record, tqInt32 frameCount, tqInt32 expectedFrames)
{
    const tqInt64 size = record.m_frames.getSize();
    if (size < KEY_FRAMES_FIRST_ROOM)
    {
        return KEY_FRAMES_FIRST_ROOM;
    }
    const tqInt64 framesLeft = tqInt64(expectedFrames) - frameCount;
    const tqInt64 age = tqInt64(frameCount) - record.m_firstFrame + 1;
    tqInt64 room = 2 * size;
    if (framesLeft > 0 && age > 0)
    {
        const tqInt64 projected = size + size * framesLeft / age;
        // A little over the projection, as the expectation is itself an estimate.
        room = projected + projected / 16 + 1;
        room = room < size + framesLeft + 1 ? room : size + framesLeft + 1;
    }
    room = room < KEY_FRAMES_MOST_GROWTH * size ? room : KEY_FRAMES_MOST_GROWTH * size;
    room = room > size + 1 ? room : size + 1;
    return room < 0x3FFFFFFF ? tqInt32(room) : 0x3FFFFFFF;
}

// An array with no more room than its elements; left as it was when the copy cannot be made.
template <typename T> void fitToSize(tqArray<T>& a)
{
    tqArray<T> tight(a);
    if (tight.getSize() == a.getSize())
    {
        a.swap(tight);
    }
}

void toFloats(const tqVector4& v, tqReal out[3])
{
    out[0] = v.m_quad[0];
    out[1] = v.m_quad[1];
    out[2] = v.m_quad[2];
}
} // namespace

tqLumoDeserializer::tqLumoDeserializer(tqLumoPluginHandler* viewerHandler,
                                       tqLumoDisplayHandler* displayHandler,
                                       tqLumoStatsHandler* perfStatsHandler,
                                       tqLumoStatsHandler* memStatsHandler, tqLumoCameraList* cameraList,
                                       tqLumoTextCallbacks* textCallbacks,
                                       tqLumoInspectHandler* inspectHandler,
                                       tqLumoListCallbacks* listCallbacks)
    : m_mode(MODE_CREATED), m_continuousTime(0.0f), m_frameCount(0), m_currentFrameBytes(0),
      m_remoteVersion(TQ_LUMO_NO_REMOTE_VERSION), m_remoteMinimumCompatible(TQ_LUMO_NO_REMOTE_VERSION),
      m_viewerHandler(viewerHandler), m_displayHandler(displayHandler), m_perfStatsHandler(perfStatsHandler),
      m_memStatsHandler(memStatsHandler), m_cameraList(cameraList), m_listCallbacks(listCallbacks),
      m_textCallbacks(textCallbacks), m_inspectHandler(inspectHandler), m_newestRecordOfComplete(true),
      m_packetReader(nullptr, 0), m_packetStream(&m_packetReader), m_processing(false)
{
}

tqLumoDeserializer::~tqLumoDeserializer()
{
    m_movieRecords.clearAndDeallocate();
    m_seenTags.clearAndDeallocate();
    m_hiddenTags.clearAndDeallocate();
}

tqInt32 tqLumoDeserializer::processPacket(const void* block, tqInt32 blockSize)
{
    if (block == nullptr || blockSize < TQ_LUMO_PACKET_HEADER_SIZE)
    {
        return TQ_LUMO_RESULT_UNRECOGNISED;
    }
    const tqUint32 length = tqLumoGetPacketLength(block);
    if (tqUint64(length) + TQ_LUMO_PACKET_HEADER_SIZE > tqUint64(blockSize))
    {
        return TQ_LUMO_RESULT_UNRECOGNISED;
    }
    const tqInt64 frameBytes = tqInt64(m_currentFrameBytes) + tqInt64(length) + TQ_LUMO_PACKET_HEADER_SIZE;
    m_currentFrameBytes = frameBytes > 0x7FFFFFFF ? 0x7FFFFFFF : tqInt32(frameBytes);
    if (length == 0)
    {
        return TQ_LUMO_RESULT_UNRECOGNISED;
    }

    // The reader ends where the length says: a command never reads into what follows the packet.
    const char* body = static_cast<const char*>(block) + TQ_LUMO_PACKET_HEADER_SIZE;
    if (m_processing)
    {
        tqLumoPacketReader reader(body, tqInt32(length));
        tqDisplaySerializeIStream in(&reader);
        return dispatchCommand(in, reader);
    }
    m_packetReader.reset(body, tqInt32(length));
    m_processing = true;
    const tqInt32 result = dispatchCommand(m_packetStream, m_packetReader);
    m_processing = false;
    return result;
}

tqInt32 tqLumoDeserializer::dispatchCommand(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    // An empty packet fails the reader and reads as command 0, as a short read of the byte does.
    const char* commandByte = reader.takeWhole(1);
    const tqUint8 command = commandByte != nullptr ? tqUint8(*commandByte) : tqUint8(0);

    if (dispatchDisplayCommand(command, in, reader))
    {
        return TQ_LUMO_RESULT_OK;
    }
    switch (command)
    {
    case TQ_LUMO_MONITOR_STREAM:
    case TQ_LUMO_MEMORY_STATS:
    {
        tqLumoStatsHandler* handler =
            command == TQ_LUMO_MONITOR_STREAM ? m_perfStatsHandler : m_memStatsHandler;
        if (m_remoteVersion >= TQ_LUMO_STATS_MIN_REMOTE_VERSION && m_mode != MODE_MOVIE_INDEXING &&
            handler != nullptr)
        {
            handler->readPacket(&reader);
        }
        break;
    }
    case TQ_LUMO_STRUCTURED_RECORD:
        readStructuredRecord(in, reader);
        break;
    case TQ_LUMO_NAMED_ID_LIST:
        readNamedIdList(in, reader);
        break;
    case TQ_LUMO_INSPECT_LAYOUT:
        readInspectLayout(in);
        break;
    case TQ_LUMO_INSPECT_OBJECT_ADDED:
        readInspectObjectAdded(in);
        break;
    case TQ_LUMO_INSPECT_OBJECT_REMOVED:
        readInspectObjectRemoved(in);
        break;
    case TQ_LUMO_INSPECT_OBJECT_DATA:
        readInspectObjectData(reader);
        break;
    case TQ_LUMO_SNAPSHOT:
        readInspectSnapshot(reader);
        break;
    case TQ_LUMO_VERSION_INFO:
        return readVersion(in, reader);
    case TQ_LUMO_VIEWER_REGISTERED:
        readViewerRegistered(in, reader);
        break;
    case TQ_LUMO_VIEWER_RESET:
        readViewerReset(in);
        break;
    default:
        return TQ_LUMO_RESULT_UNRECOGNISED;
    }
    return TQ_LUMO_RESULT_OK;
}

tqBool tqLumoDeserializer::dispatchDisplayCommand(tqUint8 command, tqDisplaySerializeIStream& in,
                                                  tqLumoPacketReader& reader)
{
    switch (command)
    {
    case TQ_LUMO_STEP:
        readStep(in);
        break;
    case TQ_LUMO_ADD_GEOMETRY:
        readAddGeometry(in, reader);
        break;
    case TQ_LUMO_UPDATE_TRANSFORM:
        readUpdateTransform(reader);
        break;
    case TQ_LUMO_UPDATE_COLOR:
        readUpdateColor(in);
        break;
    case TQ_LUMO_REMOVE_GEOMETRY:
        readRemoveGeometry(in);
        break;
    case TQ_LUMO_DISPLAY_GEOMETRY_WITH_TRANSFORM:
        readImmediateGeometry(in, reader, true);
        break;
    case TQ_LUMO_DISPLAY_GEOMETRY:
        readImmediateGeometry(in, reader, false);
        break;
    case TQ_LUMO_DISPLAY_POINT:
        readPoint(reader);
        break;
    case TQ_LUMO_DISPLAY_LINE:
        readLine(reader);
        break;
    case TQ_LUMO_DISPLAY_TEXT:
        readText(in, reader);
        break;
    case TQ_LUMO_DISPLAY_3D_TEXT:
        read3dText(in, reader);
        break;
    case TQ_LUMO_UPDATE_CAMERA:
        readCamera(in, reader);
        break;
    default:
        return false;
    }
    return true;
}

void tqLumoDeserializer::readStep(tqDisplaySerializeIStream& in)
{
    tqReal frameTime = in.readFloat32();
    // A step too short to hold its time still ends the frame, with the time of an
    // empty one. A time that is not a number stays as sent.
    if (!in.isOk() || frameTime < SMALLEST_FRAME_TIME)
    {
        frameTime = DEFAULT_FRAME_TIME;
    }
    if (m_displayHandler != nullptr)
    {
        m_displayHandler->step(frameTime);
    }
    if (m_step.m_function != nullptr)
    {
        m_step.m_function(frameTime, m_step.m_user);
    }
    // The client API may set any count; counting on past the largest wraps instead of overflowing.
    m_frameCount = tqInt32(tqUint32(m_frameCount) + 1u);
    m_continuousTime += frameTime;
    m_currentFrameBytes = 0;
}

void tqLumoDeserializer::readAddGeometry(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    if (m_mode != MODE_LIVE && m_mode != MODE_MOVIE_INDEXING)
    {
        return;
    }
    tqArray<tqDisplayGeometry*> geometries;
    if (!readGeometryList(in, reader, geometries))
    {
        return;
    }
    tqTransform transform;
    float wire[7];
    in.readTransform(transform, wire);
    const tqUint64 id = in.read64u();
    const tqUint32 tag = in.read32u();
    if (in.isOk())
    {
        if (m_mode == MODE_LIVE)
        {
            if (m_displayHandler != nullptr)
            {
                m_displayHandler->addGeometry(&geometries, &transform, id, tag);
                m_displayHandler->showGeometry(id);
            }
        }
        else
        {
            tqLumoMovieGeometryRecord record;
            record.m_id = id;
            record.m_firstFrame = m_frameCount;
            record.m_lastFrame = -1;
            record.m_tag = tag;
            if (record.m_frames.tryPushBack(m_frameCount) == TQ_SUCCESS &&
                record.m_transforms.tryPushBack(tqLumoMovieKeyTransform::fromWire(wire)) == TQ_SUCCESS &&
                m_movieRecords.tryPushBack(std::move(record)) == TQ_SUCCESS)
            {
                noteNewestRecord(id, m_movieRecords.getSize() - 1);
                if (m_displayHandler != nullptr)
                {
                    m_displayHandler->addGeometry(&geometries, &transform,
                                                  m_movieRecords.back().getDisplayId(), tag);
                }
            }
        }
    }
    releaseGeometries(geometries);
}

void tqLumoDeserializer::readUpdateTransform(tqLumoPacketReader& reader)
{
    if (m_mode != MODE_LIVE && m_mode != MODE_MOVIE_INDEXING)
    {
        return;
    }
    const char* payload = reader.takeWhole(WIRE_UPDATE_TRANSFORM);
    if (payload == nullptr)
    {
        return;
    }
    tqLumoFixedPayload fields(payload);
    // Field by field, so that the floats go from the packet into registers.
    const float x = fields.f32();
    const float y = fields.f32();
    const float z = fields.f32();
    const float qx = fields.f32();
    const float qy = fields.f32();
    const float qz = fields.f32();
    const float qw = fields.f32();
    const tqUint64 id = fields.u64();
    const tqUint32 tag = fields.u32();
    if (m_mode == MODE_LIVE)
    {
        if (m_displayHandler != nullptr)
        {
            tqTransform transform;
            tqDisplaySerializeIStream::setTransformFromWire(transform, x, y, z, tqQuaternion(qx, qy, qz, qw));
            m_displayHandler->updateGeometryTransform(&transform, id, tag);
        }
        return;
    }
    tqLumoMovieGeometryRecord* record = findMovieRecord(id);
    if (record == nullptr)
    {
        TQ_ERROR(0, INVALID_ID_REPORT_FILE, INVALID_ID_REPORT_LINE,
                 "Tried to update geometry with invalid ID");
        return;
    }
    if (record->m_frames.isEmpty() || record->m_frames.back() != m_frameCount)
    {
        if (record->m_frames.getSize() == record->m_frames.getCapacity() ||
            record->m_transforms.getSize() == record->m_transforms.getCapacity())
        {
            const tqInt32 room = keyFrameRoom(*record, m_frameCount, m_expectedMovieFrames);
            (void)record->m_frames.reserveExactly(room);
            (void)record->m_transforms.reserveExactly(room);
        }
        // Both arrays grow together, or neither does.
        if (record->m_frames.tryPushBack(m_frameCount) != TQ_SUCCESS)
        {
            return;
        }
        const float wire[7] = {x, y, z, qx, qy, qz, qw};
        if (record->m_transforms.tryPushBack(tqLumoMovieKeyTransform::fromWire(wire)) != TQ_SUCCESS)
        {
            record->m_frames.popBack();
            return;
        }
        // The object's next key frame comes a whole frame of packets later, into memory not touched
        // yet; asking for it now lets it arrive meanwhile instead of stalling that store.
        const tqInt32 next = record->m_transforms.getSize();
        if (next < record->m_transforms.getCapacity() && next < record->m_frames.getCapacity())
        {
            const char* slot = reinterpret_cast<const char*>(record->m_transforms.begin() + next);
            __builtin_prefetch(slot, 1);
            __builtin_prefetch(slot + sizeof(tqLumoMovieKeyTransform) - 1, 1);
            __builtin_prefetch(record->m_frames.begin() + next, 1);
        }
    }
}

void tqLumoDeserializer::readUpdateColor(tqDisplaySerializeIStream& in)
{
    if (m_mode == MODE_CREATED)
    {
        return;
    }
    const tqUint32 color = in.read32u();
    const tqUint64 id = in.read64u();
    const tqUint32 tag = in.read32u();
    if (!in.isOk() || !passesTagFilter(tag))
    {
        return;
    }
    if (m_mode == MODE_LIVE)
    {
        if (m_displayHandler != nullptr)
        {
            m_displayHandler->updateGeometryColor(color, id, tag);
        }
        return;
    }
    applyMovieColor(color, id, tag);
}

namespace
{
// How many of the record's colour changes came before the frame.
tqInt32 colorChangesBefore(const tqLumoMovieGeometryRecord& record, tqInt32 frame)
{
    const tqInt32 n = record.m_colorFrames.getSize() < record.m_colors.getSize()
                          ? record.m_colorFrames.getSize()
                          : record.m_colors.getSize();
    return tqInt32(std::lower_bound(record.m_colorFrames.begin(), record.m_colorFrames.begin() + n, frame) -
                   record.m_colorFrames.begin());
}

// The last change read in a frame is the one the frame ends with, so one change per frame is kept.
void recordColorChange(tqLumoMovieGeometryRecord& record, tqInt32 frame, tqUint32 color)
{
    if (!record.m_colorFrames.isEmpty() && record.m_colorFrames.back() == frame &&
        record.m_colors.getSize() == record.m_colorFrames.getSize())
    {
        record.m_colors.back() = color;
        return;
    }
    // Both arrays grow together, or neither does.
    if (record.m_colorFrames.tryPushBack(frame) != TQ_SUCCESS)
    {
        return;
    }
    if (record.m_colors.tryPushBack(color) != TQ_SUCCESS)
    {
        record.m_colorFrames.popBack();
    }
}
} // namespace

void tqLumoDeserializer::applyMovieColor(tqUint32 color, tqUint64 id, tqUint32 tag)
{
    // Indexing meets the records as they are made, so the newest is the live one; playback has every
    // record of the movie, and an id the server reused has one per life.
    tqLumoMovieGeometryRecord* record =
        m_mode == MODE_MOVIE_PLAYBACK ? findMovieRecordAlive(id, m_frameCount) : findMovieRecord(id);
    if (record == nullptr)
    {
        return;
    }
    if (m_mode == MODE_MOVIE_INDEXING)
    {
        recordColorChange(*record, m_frameCount, color);
        record->m_shownColor = record->m_colors.getSize();
    }
    else
    {
        // Played in its frame, the command shows the changes up to and with that frame.
        record->m_shownColor = colorChangesBefore(*record, m_frameCount + 1);
    }
    if (m_displayHandler != nullptr)
    {
        m_displayHandler->updateGeometryColor(color, record->getDisplayId(), tag);
    }
}

void tqLumoDeserializer::showColorAt(tqLumoMovieGeometryRecord& record, tqInt32 frame)
{
    showColorChanges(record, colorChangesBefore(record, frame));
}

void tqLumoDeserializer::showColorChanges(tqLumoMovieGeometryRecord& record, tqInt32 changes)
{
    if (changes == record.m_shownColor)
    {
        return;
    }
    record.m_shownColor = changes;
    if (changes == 0)
    {
        m_displayHandler->restoreGeometryColor(record.getDisplayId(), record.m_tag);
    }
    else
    {
        m_displayHandler->updateGeometryColor(record.m_colors[changes - 1], record.getDisplayId(),
                                              record.m_tag);
    }
}

void tqLumoDeserializer::fitMovieRecords()
{
    for (tqLumoMovieGeometryRecord& record : m_movieRecords)
    {
        // Projected room that the object did not use is given back: the key frames are most of what an
        // open movie holds, and any room left over stays for as long as the movie is open.
        if (record.m_frames.getCapacity() > record.m_frames.getSize() ||
            record.m_transforms.getCapacity() > record.m_transforms.getSize())
        {
            fitToSize(record.m_frames);
            fitToSize(record.m_transforms);
        }
    }
}

void tqLumoDeserializer::restoreAddedColors()
{
    if (m_displayHandler == nullptr)
    {
        return;
    }
    for (tqLumoMovieGeometryRecord& record : m_movieRecords)
    {
        if (!record.m_colorFrames.isEmpty())
        {
            showColorChanges(record, 0);
        }
    }
}

void tqLumoDeserializer::readRemoveGeometry(tqDisplaySerializeIStream& in)
{
    if (m_mode != MODE_LIVE && m_mode != MODE_MOVIE_INDEXING)
    {
        return;
    }
    const tqUint64 id = in.read64u();
    const tqUint32 tag = in.read32u();
    if (!in.isOk())
    {
        return;
    }
    if (m_mode == MODE_LIVE)
    {
        if (m_displayHandler != nullptr)
        {
            m_displayHandler->hideGeometry(id);
            m_displayHandler->removeGeometry(id, tag);
        }
        return;
    }
    if (tqLumoMovieGeometryRecord* record = findMovieRecord(id))
    {
        record->m_lastFrame = m_frameCount;
    }
}

void tqLumoDeserializer::readImmediateGeometry(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader,
                                               tqBool withTransform)
{
    if (!appliesImmediates())
    {
        return;
    }
    tqArray<tqDisplayGeometry*> geometries;
    if (!readGeometryList(in, reader, geometries))
    {
        return;
    }
    tqTransform transform = tqTransform::getIdentity();
    if (withTransform)
    {
        in.readTransform(transform);
    }
    const tqUint32 color = in.read32u();
    const tqUint32 tag = in.read32u();
    if (in.isOk() && passesTagFilter(tag) && m_displayHandler != nullptr)
    {
        if (withTransform)
        {
            m_displayHandler->displayGeometryWithTransform(&geometries, &transform, color, tag);
        }
        else
        {
            m_displayHandler->displayGeometry(&geometries, color, tag);
        }
    }
    releaseGeometries(geometries);
}

void tqLumoDeserializer::readPoint(tqLumoPacketReader& reader)
{
    if (!appliesImmediates())
    {
        return;
    }
    const char* payload = reader.takeWhole(WIRE_POINT);
    if (payload == nullptr)
    {
        return;
    }
    tqLumoFixedPayload fields(payload);
    tqVector4 position;
    fields.vec3(position);
    const tqUint32 color = fields.u32();
    const tqUint32 tag = fields.u32();
    if (m_mode == MODE_MOVIE_PLAYBACK && !passesTagFilter(tag))
    {
        return;
    }
    if (m_displayHandler != nullptr)
    {
        m_displayHandler->addPoint(&position, color, tag);
    }
}

void tqLumoDeserializer::readLine(tqLumoPacketReader& reader)
{
    if (!appliesImmediates())
    {
        return;
    }
    const char* payload = reader.takeWhole(WIRE_LINE);
    if (payload == nullptr)
    {
        return;
    }
    tqLumoFixedPayload fields(payload);
    tqVector4 start;
    tqVector4 end;
    fields.vec3(start);
    fields.vec3(end);
    const tqUint32 color = fields.u32();
    const tqUint32 tag = fields.u32();
    if (m_mode == MODE_MOVIE_PLAYBACK && !passesTagFilter(tag))
    {
        return;
    }
    if (m_displayHandler != nullptr)
    {
        m_displayHandler->addLine(&start, &end, color, tag);
    }
}

void tqLumoDeserializer::readText(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    if (!appliesImmediates())
    {
        return;
    }
    tqInplaceArray<char, TEXT_INLINE_SIZE> text;
    if (!readStr16(in, reader, text))
    {
        return;
    }
    const tqUint32 color = in.read32u();
    const tqUint32 tag = in.read32u();
    if (!in.isOk() || (m_mode == MODE_MOVIE_PLAYBACK && !passesTagFilter(tag)))
    {
        return;
    }
    if (m_textCallbacks != nullptr && m_textCallbacks->m_text.m_function != nullptr)
    {
        m_textCallbacks->m_text.m_function(text.begin(), color, m_textCallbacks->m_text.m_user);
    }
}

void tqLumoDeserializer::read3dText(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    if (!appliesImmediates())
    {
        return;
    }
    tqInplaceArray<char, TEXT_INLINE_SIZE> text;
    if (!readStr16(in, reader, text))
    {
        return;
    }
    const tqUint32 color = in.read32u();
    const tqUint32 tag = in.read32u();
    tqReal position[3];
    position[0] = in.readFloat32();
    position[1] = in.readFloat32();
    position[2] = in.readFloat32();
    if (!in.isOk() || (m_mode == MODE_MOVIE_PLAYBACK && !passesTagFilter(tag)))
    {
        return;
    }
    if (m_textCallbacks != nullptr && m_textCallbacks->m_3dText.m_function != nullptr)
    {
        m_textCallbacks->m_3dText.m_function(text.begin(), color, position, m_textCallbacks->m_3dText.m_user);
    }
}

void tqLumoDeserializer::readCamera(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    tqVector4 from;
    tqVector4 to;
    tqVector4 up;
    in.readVector3(from);
    in.readVector3(to);
    in.readVector3(up);
    tqLumoCameraInfo camera;
    camera.m_near = in.readFloat32();
    camera.m_far = in.readFloat32();
    camera.m_fov = in.readFloat32();
    tqInplaceArray<char, TEXT_INLINE_SIZE> name;
    if (!in.isOk() || !readStr16(in, reader, name) || m_cameraList == nullptr)
    {
        return;
    }
    const tqInt32 length = name.getSize() - 1;
    const tqInt32 keep = length < tqLumoCameraInfo::NAME_SIZE - 1 ? length : tqLumoCameraInfo::NAME_SIZE - 1;
    std::memcpy(camera.m_name, name.begin(), size_t(keep));
    camera.m_name[keep] = 0;
    toFloats(from, camera.m_from);
    toFloats(to, camera.m_to);
    toFloats(up, camera.m_up);
    m_cameraList->updateCamera(&camera);
}

namespace
{
// The sections of a structured record, each a count that the packet can hold and then its entries.
// False when a section is cut short or an entry cannot be kept.

tqBool readPairs(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader, tqArray<tqUint32>& firsts,
                 tqArray<tqUint32>& seconds)
{
    const tqUint32 n = in.read32u();
    tqBool ok = in.isOk() && countFits(reader, n, WIRE_PAIR);
    for (tqUint32 i = 0; ok && i < n; ++i)
    {
        const tqUint32 first = in.read32u();
        const tqUint32 second = in.read32u();
        firsts.pushBack(first);
        seconds.pushBack(second);
        ok = in.isOk() && firsts.getSize() == tqInt32(i) + 1 && seconds.getSize() == tqInt32(i) + 1;
    }
    return ok;
}

tqBool readIndexedVectors(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader,
                          tqArray<tqUint32>& indices, tqArray<tqVector4>& vectors)
{
    const tqUint32 n = in.read32u();
    tqBool ok = in.isOk() && countFits(reader, n, WIRE_INDEXED_VECTOR);
    for (tqUint32 i = 0; ok && i < n; ++i)
    {
        const tqUint32 index = in.read32u();
        tqVector4 v;
        in.readVector3(v);
        indices.pushBack(index);
        vectors.pushBack(v);
        ok = in.isOk() && indices.getSize() == tqInt32(i) + 1 && vectors.getSize() == tqInt32(i) + 1;
    }
    return ok;
}

// The copies of the texts go to strings, whose owner deletes them.
tqBool readTextCopies(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader, tqArray<char*>& strings)
{
    tqInplaceArray<char, TEXT_INLINE_SIZE> text;
    const tqUint32 n = in.read32u();
    tqBool ok = in.isOk() && countFits(reader, n, WIRE_STR16_MIN);
    for (tqUint32 i = 0; ok && i < n; ++i)
    {
        ok = readStr16(in, reader, text);
        if (ok)
        {
            strings.pushBack(newTextCopy(text, LIST_TEXT_SIZE));
            if (strings.getSize() != tqInt32(i) + 1)
            {
                ok = false;
            }
        }
    }
    return ok;
}

tqBool readTransforms(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader,
                      tqArray<tqTransform>& transforms)
{
    const tqUint32 n = in.read32u();
    tqBool ok = in.isOk() && countFits(reader, n, WIRE_TRANSFORM);
    for (tqUint32 i = 0; ok && i < n; ++i)
    {
        tqTransform t;
        in.readTransform(t);
        transforms.pushBack(t);
        ok = in.isOk() && transforms.getSize() == tqInt32(i) + 1;
    }
    return ok;
}

tqBool readU32List(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader, tqArray<tqUint32>& list)
{
    const tqUint32 n = in.read32u();
    tqBool ok = in.isOk() && countFits(reader, n, WIRE_U32);
    for (tqUint32 i = 0; ok && i < n; ++i)
    {
        list.pushBack(in.read32u());
        ok = in.isOk() && list.getSize() == tqInt32(i) + 1;
    }
    return ok;
}
} // namespace

void tqLumoDeserializer::readStructuredRecord(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    if (m_listCallbacks == nullptr || m_listCallbacks->m_structuredRecord.m_function == nullptr)
    {
        return;
    }
    tqArray<tqUint32> pairFirsts;
    tqArray<tqUint32> pairSeconds;
    tqArray<tqUint32> vectorIndices;
    tqArray<tqVector4> vectors;
    tqArray<char*> strings;
    tqArray<tqTransform> transforms;
    tqArray<tqUint32> firstList;
    tqArray<tqUint32> secondList;
    const tqBool ok = readPairs(in, reader, pairFirsts, pairSeconds) &&
                      readIndexedVectors(in, reader, vectorIndices, vectors) &&
                      readTextCopies(in, reader, strings) && readTransforms(in, reader, transforms) &&
                      readU32List(in, reader, firstList) && readU32List(in, reader, secondList);
    if (ok)
    {
        // The callback owns the string copies from here on.
        m_listCallbacks->m_structuredRecord.m_function(&pairFirsts, &pairSeconds, &vectorIndices, &vectors,
                                                       &strings, &firstList, &secondList, &transforms);
        strings.clear();
    }
    deleteTexts(strings);
}

void tqLumoDeserializer::readNamedIdList(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    if (m_listCallbacks == nullptr || m_listCallbacks->m_namedIdList.m_function == nullptr)
    {
        return;
    }
    tqArray<char*> texts;
    tqArray<tqUint32> ids;
    tqInplaceArray<char, TEXT_INLINE_SIZE> text;
    const tqUint32 n = in.read32u();
    tqBool ok = in.isOk() && countFits(reader, n, WIRE_NAMED_ID_MIN);
    for (tqUint32 i = 0; ok && i < n; ++i)
    {
        const tqUint64 id = in.read64u();
        ok = in.isOk() && readStr16(in, reader, text);
        if (ok)
        {
            texts.pushBack(newTextCopy(text, LIST_TEXT_SIZE));
            ids.pushBack(tqUint32(id));
            ok = texts.getSize() == tqInt32(i) + 1 && ids.getSize() == tqInt32(i) + 1;
        }
    }
    if (ok)
    {
        // The callback owns the text buffers from here on.
        m_listCallbacks->m_namedIdList.m_function(&texts, &ids);
        texts.clear();
    }
    deleteTexts(texts);
}

tqInt32 tqLumoDeserializer::readVersion(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    const tqInt32 version = in.read32();
    const tqInt32 minimum = in.read32();
    tqInplaceArray<char, TEXT_INLINE_SIZE> platform;
    if (!in.isOk() || !readStr16(in, reader, platform))
    {
        return tqLumoComputeCompatibility(false, version, minimum);
    }
    m_remoteVersion = version;
    m_remoteMinimumCompatible = minimum;
    m_platformString = platform.begin();
    const tqInt32 result = tqLumoComputeCompatibility(true, version, minimum);

    const tqLumoPlatformFlags flags = tqLumoParsePlatformText(m_platformString.cString());
    g_lumoRemoteIsPS2 = flags.m_isPS2 ? 1 : 0;
    tqLumoStatsHandler* handlers[2] = {m_perfStatsHandler, m_memStatsHandler};
    for (tqLumoStatsHandler* handler : handlers)
    {
        // Set, never cleared, while the handlers live.
        if (handler != nullptr && flags.m_bigEndian)
        {
            handler->setRemoteBigEndian(true);
        }
        if (handler != nullptr && flags.m_pointers64)
        {
            handler->setRemote64BitPointers(true);
        }
    }
    if (!g_lumoSuppressVersionCallback && m_version.m_function != nullptr)
    {
        m_version.m_function(m_platformString.cString(), m_remoteVersion, m_remoteMinimumCompatible,
                             m_version.m_user);
    }
    return result;
}

void tqLumoDeserializer::readViewerRegistered(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader)
{
    const tqUint32 id = in.read32u();
    tqInplaceArray<char, NAME_INLINE_SIZE> name;
    if (in.isOk() && readStr16(in, reader, name) && m_viewerHandler != nullptr)
    {
        m_viewerHandler->viewerRegistered(name.begin(), name.getSize() - 1, id);
    }
}

void tqLumoDeserializer::readViewerReset(tqDisplaySerializeIStream& in)
{
    const tqUint32 id = in.read32u();
    if (in.isOk() && m_viewerHandler != nullptr)
    {
        m_viewerHandler->viewerReset(id);
    }
}

void tqLumoDeserializer::replayFrames(tqInt32 fromFrame, tqInt32 toFrame)
{
    if (m_mode != MODE_MOVIE_PLAYBACK || fromFrame == toFrame || m_movieRecords.isEmpty() ||
        m_displayHandler == nullptr)
    {
        return;
    }
    for (tqLumoMovieGeometryRecord& record : m_movieRecords)
    {
        const tqInt32 first = record.m_firstFrame;
        const tqInt32 last = record.m_lastFrame;
        const tqUint64 displayId = record.getDisplayId();
        if (toFrame > fromFrame)
        {
            if (last != -1 && fromFrame <= last && last < toFrame)
            {
                m_displayHandler->hideGeometry(displayId);
            }
            else if (fromFrame <= first && first < toFrame)
            {
                m_displayHandler->showGeometry(displayId);
            }
        }
        else
        {
            if (toFrame <= first && first < fromFrame)
            {
                m_displayHandler->hideGeometry(displayId);
            }
            else if (last != -1 && toFrame <= last && last < fromFrame)
            {
                m_displayHandler->showGeometry(displayId);
            }
        }
        // Like the transform below, the colour of a hidden object too: it may show before it changes.
        if (!record.m_colorFrames.isEmpty())
        {
            showColorAt(record, toFrame);
        }
        if (record.m_transforms.isEmpty())
        {
            continue;
        }
        // The key frame in force at frame to: the last one below it, the first one
        // in any case. Key frames rise, so the search halves.
        const tqInt32 keys = record.m_frames.getSize() < record.m_transforms.getSize()
                                 ? record.m_frames.getSize()
                                 : record.m_transforms.getSize();
        const tqInt32 below =
            tqInt32(std::lower_bound(record.m_frames.begin(), record.m_frames.begin() + keys, toFrame) -
                    record.m_frames.begin());
        const tqInt32 k = below > 0 ? below - 1 : 0;
        tqTransform transform;
        record.m_transforms[k].getTransform(transform);
        m_displayHandler->updateGeometryTransform(&transform, displayId, record.m_tag);
    }
}

namespace
{
// Puts the tag in the list or takes it out; a tag is in a list at most once.
void setTagIn(tqArray<tqUint32>& list, tqUint32 tag, tqBool in)
{
    const tqInt32 i = list.indexOf(tag);
    if (in && i < 0)
    {
        list.pushBack(tag);
    }
    else if (!in && i >= 0)
    {
        list.removeAt(i);
    }
}
} // namespace

void tqLumoDeserializer::setTagHidden(tqUint32 tag, tqBool hidden)
{
    setTagIn(m_hiddenTags, tag, hidden);
}

tqBool tqLumoDeserializer::isTagHidden(tqUint32 tag) const
{
    return m_hiddenTags.indexOf(tag) >= 0;
}

void tqLumoDeserializer::setTagSeen(tqUint32 tag, tqBool seen)
{
    setTagIn(m_seenTags, tag, seen);
}

tqBool tqLumoDeserializer::isTagSeen(tqUint32 tag) const
{
    return m_seenTags.indexOf(tag) >= 0;
}

void tqLumoDeserializer::clearTagLists()
{
    m_seenTags.clear();
    m_hiddenTags.clear();
}

tqBool tqLumoDeserializer::passesTagFilter(tqUint32 tag)
{
    if (!isTagSeen(tag))
    {
        if (m_viewerHandler != nullptr)
        {
            m_viewerHandler->reportViewerActive(tag);
        }
        m_seenTags.pushBack(tag);
    }
    return m_hiddenTags.isEmpty() || m_hiddenTags.indexOf(tag) < 0;
}

void tqLumoDeserializer::resetDisplay(tqInt32 flag)
{
    if (m_displayHandler != nullptr)
    {
        m_displayHandler->resetDisplay(flag);
    }
}

tqInt32 tqLumoDeserializer::indexOfRecordAlive(tqUint64 id, tqInt32 frame) const
{
    for (tqInt32 i = m_movieRecords.getSize() - 1; i >= 0; --i)
    {
        const tqLumoMovieGeometryRecord& r = m_movieRecords[i];
        if (r.m_id == id && r.m_firstFrame <= frame && (r.m_lastFrame == -1 || frame <= r.m_lastFrame))
        {
            return i;
        }
    }
    return -1;
}

const tqLumoMovieGeometryRecord* tqLumoDeserializer::findMovieRecordAlive(tqUint64 id, tqInt32 frame) const
{
    const tqInt32 i = indexOfRecordAlive(id, frame);
    return i >= 0 ? &m_movieRecords[i] : nullptr;
}

tqLumoMovieGeometryRecord* tqLumoDeserializer::findMovieRecordAlive(tqUint64 id, tqInt32 frame)
{
    const tqInt32 i = indexOfRecordAlive(id, frame);
    return i >= 0 ? &m_movieRecords[i] : nullptr;
}

namespace
{
// One-to-one on 64-bit numbers (the multiplier is odd).
tqUint64 recordKeyOf(tqUint64 id)
{
    return id * 0x9E3779B97F4A7C15ull;
}
} // namespace

void tqLumoDeserializer::noteNewestRecord(tqUint64 id, tqInt32 index)
{
    const tqUint64 key = recordKeyOf(id);
    if (key != tqUint64HashMap::EMPTY_KEY && m_newestRecordOfComplete &&
        m_newestRecordOf.insert(key, tqUint64(index)) != TQ_SUCCESS)
    {
        m_newestRecordOfComplete = false;
    }
}

tqLumoMovieGeometryRecord* tqLumoDeserializer::findMovieRecord(tqUint64 id)
{
    const tqUint64 key = recordKeyOf(id);
    if (key != tqUint64HashMap::EMPTY_KEY && m_newestRecordOfComplete)
    {
        tqUint64 index = 0;
        if (m_newestRecordOf.get(key, &index) != TQ_SUCCESS)
        {
            return nullptr;
        }
        TQ_DEBUG_ASSERT(index < tqUint64(m_movieRecords.getSize()) &&
                        m_movieRecords[tqInt32(index)].m_id == id);
        return &m_movieRecords[tqInt32(index)];
    }
    for (tqInt32 i = m_movieRecords.getSize() - 1; i >= 0; --i)
    {
        if (m_movieRecords[i].m_id == id)
        {
            return &m_movieRecords[i];
        }
    }
    return nullptr;
}
