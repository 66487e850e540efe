#pragma once
// Turns one received packet into calls on the client's handlers and callbacks. One object serves a live
// connection and a movie, in three modes: live (everything applied at once), movie indexing (a first
// pass over the whole movie that creates its persistent display objects and records when each is alive
// and how it moves) and movie playback (persistent objects are driven from those records, everything
// else is applied as live). It also holds the client's clock, the result of the version handshake and
// the viewer-tag filter.
//
// Every packet is read from the one received block without copying. A command whose payload cannot be
// read completely, or whose counts or sizes cannot fit in what is left of the packet, takes no effect.

#include "Lumo/Util/tqLumoCallback.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/tqBaseTypes.h"
#include "Lumo/Deserializer/tqLumoDeserializerCallbacks.h"
#include "Lumo/Deserializer/tqLumoMovieGeometryRecord.h"
#include "Lumo/Display/tqDisplaySerializeIStream.h"
#include "Lumo/Protocol/tqLumoHandshake.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Util/tqLumoPlainAllocator.h"

class tqLumoPluginHandler;
class tqLumoDisplayHandler;
class tqLumoStatsHandler;
class tqLumoCameraList;
class tqLumoInspectHandler;

class tqLumoDeserializer
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    enum Mode
    {
        MODE_CREATED = 0,
        MODE_LIVE = 1,
        MODE_MOVIE_INDEXING = 2,
        MODE_MOVIE_PLAYBACK = 3
    };

    // The handlers are borrowed: the client API owns them and destroys them after the deserializer.
    // Any of them may be null; its commands then take no effect.
    tqLumoDeserializer(tqLumoPluginHandler* viewerHandler, tqLumoDisplayHandler* displayHandler,
                       tqLumoStatsHandler* perfStatsHandler, tqLumoStatsHandler* memStatsHandler,
                       tqLumoCameraList* cameraList, tqLumoTextCallbacks* textCallbacks,
                       tqLumoInspectHandler* inspectHandler, tqLumoListCallbacks* listCallbacks);
    ~tqLumoDeserializer();

    tqLumoDeserializer(const tqLumoDeserializer&) = delete;
    tqLumoDeserializer& operator=(const tqLumoDeserializer&) = delete;

    // Dispatches one packet block: the u32 length L, then L bytes of command byte and payload. 0 handled
    // (also when the payload was too short), 1 unrecognised or unreadable, or the compatibility result of
    // a version command (2, 3 or 4). The block must hold L + 4 bytes.
    tqInt32 processPacket(const tqUint8* block)
    {
        if (block == nullptr)
        {
            return TQ_LUMO_RESULT_UNRECOGNISED;
        }
        const tqUint32 length = tqLumoGetPacketLength(block);
        // No block of a greater size can have been received.
        return length > tqUint32(TQ_LUMO_MAX_PACKET_LENGTH)
                   ? TQ_LUMO_RESULT_UNRECOGNISED
                   : processPacket(block, tqInt32(length) + TQ_LUMO_PACKET_HEADER_SIZE);
    }
    // The same for a block of known size: a block shorter than its length field says is unreadable.
    tqInt32 processPacket(const void* block, tqInt32 blockSize);

    // Playback only: shows, hides, moves and recolours the movie's persistent objects from frame from to
    // frame to.
    void replayFrames(tqInt32 fromFrame, tqInt32 toFrame);
    // Every movie object whose colour the indexing pass changed takes the colour it was added with again,
    // the colour it has at the movie's start.
    void restoreAddedColors();
    // After the indexing pass: key-frame room that the records did not use goes back.
    void fitMovieRecords();

    // The tag lists. Adding a present tag or removing an absent one does nothing; removal moves the last
    // entry into the freed place.
    void setTagHidden(tqUint32 tag, tqBool hidden);
    tqBool isTagHidden(tqUint32 tag) const;
    void setTagSeen(tqUint32 tag, tqBool seen);
    tqBool isTagSeen(tqUint32 tag) const;
    void clearTagLists();

    // A tag seen for the first time is reported to the viewer-active callback; a tag passes unless it is
    // hidden.
    tqBool passesTagFilter(tqUint32 tag);

    // Forwards to the display handler's reset callback.
    void resetDisplay(tqInt32 flag);

    // The newest record of the id, or null.
    tqLumoMovieGeometryRecord* findMovieRecord(tqUint64 id);
    // The record of the id alive at the frame count: added at or before it and not removed before
    // it; the newest of such. Null between two lives of an id.
    const tqLumoMovieGeometryRecord* findMovieRecordAlive(tqUint64 id, tqInt32 frame) const;
    tqLumoMovieGeometryRecord* findMovieRecordAlive(tqUint64 id, tqInt32 frame);
    const tqArray<tqLumoMovieGeometryRecord>& getMovieRecords() const { return m_movieRecords; }

    // Read and written directly by the client API.
    tqUint32 m_mode;
    tqLumoCallback<tqLumoStepCallback> m_step;
    tqLumoCallback<tqLumoVersionCallback> m_version;
    tqReal m_continuousTime;     // milliseconds: the sum of the frame times of all steps so far
    tqInt32 m_frameCount;        // steps so far
    tqInt32 m_currentFrameBytes; // bytes of packets (length fields included) since the last step
    tqInt32 m_remoteVersion;     // -1 until a version command has been read
    tqInt32 m_remoteMinimumCompatible;
    tqCharString m_platformString;
    // Indexing: the frames the movie is expected to hold, from its length and its bytes per frame so
    // far (0 unknown). The records' key-frame room is sized by it.
    tqInt32 m_expectedMovieFrames = 0;

    tqLumoPluginHandler* getViewerHandler() const { return m_viewerHandler; }
    tqLumoDisplayHandler* getDisplayHandler() const { return m_displayHandler; }

protected:
    // The command of the packet in reader, read and applied.
    tqInt32 dispatchCommand(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    // The commands that draw (geometries, points, lines, texts, steps and cameras); false for any other
    // command, which is left unread.
    tqBool dispatchDisplayCommand(tqUint8 command, tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    tqInt32 indexOfRecordAlive(tqUint64 id, tqInt32 frame) const;
    // Records that the record at index is now the newest of its id.
    void noteNewestRecord(tqUint64 id, tqInt32 index);

    void readStep(tqDisplaySerializeIStream& in);
    void readAddGeometry(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    void readUpdateTransform(tqLumoPacketReader& reader);
    void readUpdateColor(tqDisplaySerializeIStream& in);
    // A colour command of a movie: recorded while indexing, and applied to the record's display object.
    void applyMovieColor(tqUint32 color, tqUint64 id, tqUint32 tag);
    // Shows the record's colour at the frame: its last change before the frame, else its added colour.
    void showColorAt(tqLumoMovieGeometryRecord& record, tqInt32 frame);
    // Shows the colour after the first changes of the record (none: its added colour), unless shown.
    void showColorChanges(tqLumoMovieGeometryRecord& record, tqInt32 changes);
    void readRemoveGeometry(tqDisplaySerializeIStream& in);
    void readImmediateGeometry(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader,
                               tqBool withTransform);
    void readPoint(tqLumoPacketReader& reader);
    void readLine(tqLumoPacketReader& reader);
    void readText(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    void read3dText(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    void readCamera(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    void readStructuredRecord(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    void readNamedIdList(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    void readInspectLayout(tqDisplaySerializeIStream& in);
    void readInspectObjectAdded(tqDisplaySerializeIStream& in);
    void readInspectObjectRemoved(tqDisplaySerializeIStream& in);
    // The handler reads these payloads itself, from the packet's reader.
    void readInspectObjectData(tqLumoPacketReader& reader);
    void readInspectSnapshot(tqLumoPacketReader& reader);
    tqInt32 readVersion(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    void readViewerRegistered(tqDisplaySerializeIStream& in, tqLumoPacketReader& reader);
    void readViewerReset(tqDisplaySerializeIStream& in);

    // Whether the mode applies commands that are skipped while indexing, and whether it filters them.
    tqBool appliesImmediates() const { return m_mode == MODE_LIVE || m_mode == MODE_MOVIE_PLAYBACK; }

    tqLumoPluginHandler* m_viewerHandler;
    tqLumoDisplayHandler* m_displayHandler;
    tqLumoStatsHandler* m_perfStatsHandler;
    tqLumoStatsHandler* m_memStatsHandler;
    tqLumoCameraList* m_cameraList;
    tqLumoListCallbacks* m_listCallbacks;
    tqLumoTextCallbacks* m_textCallbacks;
    tqLumoInspectHandler* m_inspectHandler;

    tqArray<tqUint32> m_seenTags;
    tqArray<tqUint32> m_hiddenTags;
    tqArray<tqLumoMovieGeometryRecord> m_movieRecords;
    // Where the newest record of each id is in m_movieRecords, so that the updates of the indexing pass
    // find their record without a scan. Keyed by the id times an odd number (one-to-one, so no two ids
    // meet), which spreads the small consecutive ids that servers give over the table; the one id whose
    // key would be the map's empty key is searched, and so is every id once an insertion failed.
    tqUint64HashMap m_newestRecordOf;
    tqBool m_newestRecordOfComplete;
    // The reader and archive of the packet being processed, built once and pointed at each packet in
    // turn; a packet processed from inside a callback gets a pair of its own.
    tqLumoPacketReader m_packetReader;
    tqDisplaySerializeIStream m_packetStream;
    tqBool m_processing;
};
