#pragma once
// Reads the server's per-frame timer data (the monitor-stream command): turns the remote streams into
// local ones (byte order, pointer width, the server's string ids replaced by handles of local copies of
// the names), analyses them into one timer tree with a column per thread, reports the timers that the
// channels ask for, and on request records frames and writes them as a text report, a timeline image
// or a binary dump.

#include "Lumo/Util/tqLumoCallback.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Common/Base/Monitor/tqMonitorStreamNameTable.h"
#include "Common/Base/System/Io/FileSystem/tqRegularFile.h"
#include "Lumo/Stats/tqLumoRemoteStatsBlocks.h"
#include "Lumo/Stats/tqLumoStatsHandler.h"

class tqOstream;

class tqLumoPerfStatsHandler : public tqLumoStatsHandler
{
public:
    TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    enum OutputKind
    {
        OUTPUT_TEXT_REPORT = 0,
        OUTPUT_TIMELINE_IMAGE = 1,
        OUTPUT_BINARY_DUMP = 2
    };

    enum
    {
        // Columns of the persistent tree, one per stream.
        MAX_COLUMNS = 8,
        // A packet is read only when one of these channels listens.
        NUM_READING_CHANNELS = 6,
        BINARY_DUMP_MAGIC = 0x23419246
    };

    // Called when a recording has been written (written 1) or could not be (written 0).
    typedef void (*RecordingCallback)(tqUint8 written, const char* fileName, tqInt32 zero, void* user);

    // Every channel starts with "/Simulate", "/Simulate/NarrowPhase" and "/Simulate/Integrate".
    tqLumoPerfStatsHandler();
    // Writes a running recording first.
    ~tqLumoPerfStatsHandler() override;

    // Payload: u32 (unused), a frame-description block, u32 (unused), a string-map block, u32 n, then n
    // times u32 size and that many bytes of monitor stream in the server's layout. False without a
    // callback on channels 0 to 5 (nothing is read) and for a payload cut short or malformed, which
    // takes no effect.
    tqBool readPacket(tqStreamReader* stream) override;

    // While paused the tree and the streams of the last packet before the pause stay; names, running
    // recordings and the largest stream counts keep being updated.
    void pause() { m_paused = 1; }
    void resume() { m_paused = 0; }
    tqBool isPaused() const { return m_paused != 0; }

    tqBool isRecording() const { return m_framesLeftToRecord > 0; }
    // Records the next frameCount frames, or with 0 the current one at once. A running recording is
    // written first.
    void startRecording(const char* fileName, tqInt32 outputKind, tqInt32 frameCount,
                        RecordingCallback callback, void* user);
    // Writes what was recorded, calls the completion callback and forgets the recorded frames.
    void writeRecordingFile();
    // Why the last recording's file was refused: a name that is not a regular file; none otherwise.
    const tqFileRefusal& getRecordingRefusal() const { return m_recordingRefusal; }

    // One root "/" per current thread stream with the stream's timer tree (timer factors x 1000) as its
    // only child. The caller owns the roots.
    void buildThreadTrees(tqArray<Node*>& roots) const;
    // One root "/" per stream of the recording, with one tree per recorded frame below it. The caller
    // owns the roots.
    void buildRecordedTrees(tqArray<Node*>& roots) const;

    // The column table of the persistent tree, with the last packet's thread and coprocessor counts as
    // its columns.
    void toString(tqOstream& stream, tqMonitorStreamAnalyzer::ReportLayout& layout) const;

    // The frame description of the last packet read in normal mode, or null before the first one.
    const tqMonitorStreamFrameInfo* getFrameInfo() const { return m_frameInfo; }
    const tqArray<tqArray<char>>& getThreadStreams() const { return m_threadStreams; }
    tqInt32 getReportedThreadCount() const { return m_reportedThreadCount; }
    tqInt32 getReportedSpuCount() const { return m_reportedSpuCount; }
    tqInt32 getMaxThreadStreamCount() const { return m_maxThreadStreams; }
    tqInt32 getMaxSpuStreamCount() const { return m_maxSpuStreams; }
    tqInt32 getRecordedFrameCount() const { return m_recordedFrameCount; }
    tqInt32 getFramesLeftToRecord() const { return m_framesLeftToRecord; }

    // The names the converted streams and the trees refer to.
    const tqMonitorStreamNameTable& getNameTable() const { return m_names; }

protected:
    // One packet's payload, read whole before anything changes.
    struct Packet
    {
        tqMonitorStreamFrameInfo m_info;
        tqArray<char> m_heading;
        tqArray<tqLumoRemoteStatsBlocks::StringMapEntry> m_entries;
        tqArray<tqArray<char>> m_streams;
    };
    // False when the packet is cut short or malformed.
    tqBool readPayload(tqStreamReader* stream, Packet& packet);
    // Converts the packet's streams (a copy of each into recorded, when given), counts the thread and
    // SPU streams and, unpaused, builds the trees of the first MAX_COLUMNS.
    void readStreams(tqArray<tqArray<char>>& streams, tqBool paused, tqArray<tqArray<char>>* recorded,
                     tqArray<Node*>& trees);
    // Blends each tree into its column of the root and deletes it; unpaused, the columns without a tree
    // are cleared.
    void blendTrees(tqArray<Node*>& trees, tqBool paused);
    // Translates one received stream in place and cuts it where the translation stopped.
    void convertStream(tqArray<char>& stream) const;
    void learnNames(const tqArray<tqLumoRemoteStatsBlocks::StringMapEntry>& entries);
    void setFrameInfo(const tqMonitorStreamFrameInfo& info, tqArray<char>& heading);
    tqBool writeTextReport(tqOstream& stream) const;
    tqBool writeTimelineImage(tqOstream& stream) const;
    tqBool writeBinaryDump(tqOstream& stream) const;

    tqMonitorStreamNameTable m_names; // the local copies of the server's names
    tqLumoRemoteStatsBlocks m_remoteBlocks;
    tqPtrHashMap m_nameMap; // server's string id -> handle in m_names; entries are never removed
    tqUint8 m_paused;
    tqMonitorStreamFrameInfo* m_frameInfo;       // null, or m_frameInfoStorage
    tqMonitorStreamFrameInfo m_frameInfoStorage; // its heading points into m_frameHeading
    tqArray<char> m_frameHeading;
    tqArray<tqArray<char>> m_threadStreams; // converted, one per remote thread
    tqInt32 m_maxThreadStreams;
    tqInt32 m_maxSpuStreams;
    tqInt32 m_reportedThreadCount;
    tqInt32 m_reportedSpuCount;
    tqInt32 m_recordedFrameCount;
    tqArray<tqArray<tqArray<char>>> m_recordedFrames; // per frame, the converted streams
    tqInt32 m_framesLeftToRecord;
    tqArray<char> m_recordingFileName; // NUL-terminated
    tqInt32 m_recordingOutputKind;
    tqLumoCallback<RecordingCallback> m_recording;
    tqFileRefusal m_recordingRefusal;
};
