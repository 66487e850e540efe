/*
 * Turns each performance packet of a debug server into the columns of one lasting node tree, and
 * can record packets to a file. A packet is read whole, its names are learned, its streams are
 * converted to local name handles, and a tree built from each stream is blended into the single
 * root before the channels are told. Names must be learned before streams are converted, and
 * streams converted before trees are built. The name table and map grow from packet to packet and
 * serve live and recorded streams alike. While paused, packets still teach names and feed a
 * recording, but the shown tree stays as it is.
 */
#include "Lumo/Stats/tqLumoPerfStatsHandler.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Remote/tqLumoReceivedBlock.h"
#include "Lumo/Stats/tqLumoMonitorStreamConversion.h"
#include "Lumo/Stats/tqLumoStatsPayload.h"

namespace
{
const char* const s_defaultPaths[] = {"/Simulate", "/Simulate/NarrowPhase", "/Simulate/Integrate"};
const char* const ROOT_NAME = "/";

// Creates a root "/" of group type; null when no memory is left.
tqMonitorStreamAnalyzer::Node* newRoot()
{
    return new tqMonitorStreamAnalyzer::Node(nullptr, ROOT_NAME, tqMonitorStreamAnalyzer::NODE_GROUP);
}

// Hangs a frame's tree below a root.
void adoptTree(tqMonitorStreamAnalyzer::Node* root, tqMonitorStreamAnalyzer::Node* tree)
{
    if (tree == nullptr)
    {
        return;
    }
    // The root owns the tree from here on. When the child list cannot grow the tree is deleted,
    // because the callers keep no pointer to it.
    if (root->m_children.tryPushBack(tree) != TQ_SUCCESS)
    {
        delete tree;
        return;
    }
    tree->m_parent = root;
}
} // namespace

tqLumoPerfStatsHandler::tqLumoPerfStatsHandler()
    : m_paused(0), m_frameInfo(nullptr), m_maxThreadStreams(0), m_maxSpuStreams(0), m_reportedThreadCount(0),
      m_reportedSpuCount(0), m_recordedFrameCount(0), m_framesLeftToRecord(0), m_recordingOutputKind(0)
{
    // The name array holds its terminator from the start, so begin() is a valid empty string
    // before the first recording.
    m_recordingFileName.pushBack(0);
    for (tqInt32 c = 0; c < NUM_CHANNELS; c++)
    {
        setEnabledGroup(c, s_defaultPaths, 3);
    }
}

tqLumoPerfStatsHandler::~tqLumoPerfStatsHandler()
{
    // A recording that is still running is written with the frames gathered so far, so its
    // callback can be called during destruction. This has to happen while the frames and the name
    // table still exist.
    if (isRecording())
    {
        writeRecordingFile();
    }
    // The trees name texts of the name table, which goes before the base's destructor runs.
    deleteRootNodes();
}

void tqLumoPerfStatsHandler::setFrameInfo(const tqMonitorStreamFrameInfo& info, tqArray<char>& heading)
{
    // The heading's storage moves over whole, so info's pointer into it stays valid.
    m_frameHeading.swap(heading);
    m_frameInfoStorage = info;
    m_frameInfo = &m_frameInfoStorage;
}

void tqLumoPerfStatsHandler::learnNames(const tqArray<tqLumoRemoteStatsBlocks::StringMapEntry>& entries)
{
    for (tqInt32 i = 0; i < entries.getSize(); i++)
    {
        const tqLumoRemoteStatsBlocks::StringMapEntry& e = entries[i];
        tqUint64 known;
        // The first text learned for an id stays. Streams already converted hold its handle, and
        // servers that repeat their map do not make the table grow.
        if (m_nameMap.get(e.m_id, &known) == TQ_SUCCESS)
        {
            continue;
        }
        const tqUint32 handle = m_names.addName(e.m_string != nullptr ? e.m_string : "");
        if (handle != tqMonitorStreamNameTable::INVALID_HANDLE)
        {
            // An id the map cannot hold (all ones) stays unknown, and streams that use it are cut there.
            m_nameMap.insert(e.m_id, handle);
        }
    }
}

void tqLumoPerfStatsHandler::convertStream(tqArray<char>& stream) const
{
    if (stream.isEmpty())
    {
        return;
    }
    char* start = stream.begin();
    char* end = start + stream.getSize();
    // Both ways rewrite the stream in place and return a new end. With 8-byte names the stream
    // shrinks: a timer record of 16 bytes becomes 12, as its name field turns into a 4-byte
    // handle. A stream must pass through here just once, since afterwards it holds handles and no
    // longer the server's ids.
    if (hasRemote64BitPointers())
    {
        tqLumoConvertMonitorStream(start, &end, m_nameMap, m_names, isRemoteBigEndian());
    }
    else
    {
        end = tqMonitorStreamAnalyzer::applyStringMap(start, end, m_nameMap, m_names, isRemoteBigEndian());
    }
    // What follows the point where translation stopped still holds the server's ids; it is dropped so
    // that nothing downstream takes one of them for a name.
    stream.setSize(tqInt32(end - start));
}

tqBool tqLumoPerfStatsHandler::readPacket(tqStreamReader* stream)
{
    tqBool listening = false;
    for (tqInt32 c = 0; c < NUM_READING_CHANNELS; c++)
    {
        listening = listening || m_callbacks[c] != nullptr;
    }
    // Without a callback on a reading channel the payload stays unread in the stream; no names are
    // learned and a recording does not advance.
    if (!listening)
    {
        return false;
    }
    // A pause takes hold only when there is a root and frame info to keep. Until then packets are
    // handled as if not paused.
    const tqBool paused = m_paused != 0 && !m_rootNodes.isEmpty() && m_frameInfo != nullptr;
    // The whole payload is read and checked before anything changes, so that a packet cut short or
    // malformed takes no effect.
    Packet packet;
    if (!readPayload(stream, packet))
    {
        return false;
    }

    // Names are learned even while paused, because a later stream may use an id that only this
    // packet explains, and conversion stops at an unknown id.
    learnNames(packet.m_entries);
    if (!paused)
    {
        setFrameInfo(packet.m_info, packet.m_heading);
    }
    // A packet without streams leaves the tree's values alone, reports nothing and does not count
    // as a recorded frame.
    if (packet.m_streams.isEmpty())
    {
        if (!paused)
        {
            m_threadStreams.clearAndDeallocate();
        }
        return true;
    }
    if (!paused)
    {
        // The swap hands the previous packet's streams to packet, which frees them on return.
        // While paused m_threadStreams keeps the streams of the shown frame, and the new ones are
        // worked on inside packet.
        m_threadStreams.swap(packet.m_streams);
    }
    const tqBool recording = isRecording();
    tqArray<Node*> trees;
    // This call is needed while paused too: it converts the streams, copies them into the
    // recording and updates the maxima, but leaves trees empty.
    readStreams(paused ? packet.m_streams : m_threadStreams, paused,
                recording ? m_recordedFrames.expandBy(1) : nullptr, trees);
    blendTrees(trees, paused);

    if (recording)
    {
        m_recordedFrameCount++;
        m_framesLeftToRecord--;
        // A recording of 3 frames counts down 2, 1, 0 and is written during the third packet that
        // has streams.
        if (m_framesLeftToRecord == 0)
        {
            writeRecordingFile();
        }
    }
    if (!paused && !m_rootNodes.isEmpty())
    {
        dispatchChannels(0, NUM_CHANNELS - 1);
    }
    return true;
}

tqBool tqLumoPerfStatsHandler::readPayload(tqStreamReader* stream, Packet& packet)
{
    const tqInt32 bytesInPointer = hasRemote64BitPointers() ? 8 : 4;
    const tqBool bigEndian = isRemoteBigEndian();
    tqUint32 unused;
    tqLumoReceivedBlock frameBlock;
    tqLumoReceivedBlock mapBlock;
    tqUint32 numStreams;
    const tqStructureLayout::LayoutRules rules = {tqUint8(bytesInPointer), tqUint8(bigEndian ? 0 : 1), 0, 1};
    m_remoteBlocks.setServerRules(rules);
    // The payload is a word, the frame info block, another word, the string map block, the number
    // of streams and then the streams. The chain of conditions reads them in exactly this order
    // and stops at the first failure, so its terms cannot be rearranged.
    if (!tqLumoReadStatsWord(stream, unused) || !frameBlock.read(stream, bytesInPointer, bigEndian) ||
        !m_remoteBlocks.readFrameInfo(frameBlock, packet.m_info, packet.m_heading) ||
        !tqLumoReadStatsWord(stream, unused) || !mapBlock.read(stream, bytesInPointer, bigEndian) ||
        !m_remoteBlocks.readStringMap(mapBlock, packet.m_entries) || !tqLumoReadStatsWord(stream, numStreams))
    {
        return false;
    }
    const tqInt32 left = tqLumoStreamBytesLeft(stream);
    // With 40 bytes left a count above 10 is refused before the array grows. When the reader
    // cannot tell, left is -1 and only the upper bound applies; the loop below then ends at the
    // first stream that cannot be read.
    if (numStreams > 0x7FFFFFFFu || (left >= 0 && numStreams > tqUint32(left) / 4))
    {
        return false; // each stream takes at least its size word
    }
    for (tqUint32 i = 0; i < numStreams; i++)
    {
        tqArray<char>* s = packet.m_streams.expandBy(1);
        if (s == nullptr || !tqLumoReadCountedBytes(stream, *s))
        {
            return false;
        }
    }
    return true;
}

void tqLumoPerfStatsHandler::readStreams(tqArray<tqArray<char>>& streams, tqBool paused,
                                         tqArray<tqArray<char>>* recorded, tqArray<Node*>& trees)
{
    tqInt32 threadCount = 0;
    tqInt32 spuCount = 0;
    for (tqInt32 i = 0; i < streams.getSize(); i++)
    {
        tqArray<char>& s = streams[i];
        // Conversion comes before everything else in the loop: the marker test and the tree
        // builder look words up in m_names, and the recorded copy is later read the same way.
        convertStream(s);
        if (recorded != nullptr)
        {
            recorded->pushBack(s);
        }
        const char* start = s.begin();
        const char* end = start + s.getSize();
        // An empty stream has no marker and counts as a thread stream.
        if (!s.isEmpty() && tqLumoHasMonitorStreamMarker(start, end, m_names))
        {
            spuCount++;
        }
        else
        {
            threadCount++;
        }
        // Only the trees of the first streams of an unpaused packet reach a column; the others would be
        // built only to be deleted.
        if (!paused && i < MAX_COLUMNS)
        {
            // An empty stream still gets a bare root, and a null entry keeps its place, because
            // blendTrees uses the index in trees as the column number.
            trees.pushBack(s.isEmpty() ? newRoot()
                                       : tqMonitorStreamAnalyzer::makeTreeForFrame(start, end, *m_frameInfo,
                                                                                   ROOT_NAME, true, m_names));
        }
    }

    // The maxima only grow here and are set back by startRecording, so after a recording they
    // cover the frame with the most streams of each kind.
    m_maxThreadStreams = threadCount > m_maxThreadStreams ? threadCount : m_maxThreadStreams;
    m_maxSpuStreams = spuCount > m_maxSpuStreams ? spuCount : m_maxSpuStreams;
    if (!paused)
    {
        // Threads are given columns first and coprocessor streams get what is left. If MAX_COLUMNS
        // were 6, 4 threads and 3 coprocessor streams would be reported as 4 and 2.
        m_reportedThreadCount = threadCount < MAX_COLUMNS ? threadCount : MAX_COLUMNS;
        const tqInt32 spuRoom = MAX_COLUMNS - m_reportedThreadCount;
        m_reportedSpuCount = spuCount < spuRoom ? spuCount : spuRoom;
    }
}

void tqLumoPerfStatsHandler::blendTrees(tqArray<Node*>& trees, tqBool paused)
{
    // The root is made once and then reused by later packets, since blending adds to an existing
    // tree.
    if (m_rootNodes.isEmpty())
    {
        Node* root = newRoot();
        if (root != nullptr)
        {
            if (m_rootNodes.tryPushBack(root) != TQ_SUCCESS)
            {
                delete root;
            }
        }
    }
    for (tqInt32 i = 0; i < trees.getSize(); i++)
    {
        if (trees[i] != nullptr && !m_rootNodes.isEmpty())
        {
            tqMonitorStreamAnalyzer::blendTreeIntoColumn(m_rootNodes[0], trees[i], i, 0, 0.0f);
        }
        // The trees belong to this method, so each is deleted whether or not there was a root to
        // blend it into.
        delete trees[i];
    }
    // While paused trees is empty, so without the test for it the loop would set every column of
    // the shown tree to zero.
    if (!paused && !m_rootNodes.isEmpty())
    {
        // Every column is overwritten by each packet: a thread that no longer sends streams shows zero
        // rather than its last values.
        for (tqInt32 c = trees.getSize(); c < MAX_COLUMNS; c++)
        {
            tqMonitorStreamAnalyzer::scaleColumn(m_rootNodes[0], c, 0.0f);
        }
    }
}

void tqLumoPerfStatsHandler::startRecording(const char* fileName, tqInt32 outputKind, tqInt32 frameCount,
                                            RecordingCallback callback, void* user)
{
    // The running recording is finished before its file name, output kind, callback and frames are
    // replaced below; its callback is called with its own name.
    if (isRecording())
    {
        writeRecordingFile();
    }
    m_framesLeftToRecord = frameCount;
    const char* name = fileName != nullptr ? fileName : "";
    const tqInt32 length = tqCharString::strLen(name);
    // The extra element is for the terminator. If the array cannot grow, the name becomes an empty
    // string instead of a cut one.
    if (m_recordingFileName.setSize(length + 1) == TQ_SUCCESS)
    {
        tqCharString::memCpy(m_recordingFileName.begin(), name, length + 1);
    }
    else
    {
        m_recordingFileName.setSize(1);
        m_recordingFileName[0] = 0;
    }
    m_recordingOutputKind = outputKind;
    m_recording = {callback, user};
    m_maxThreadStreams = 0;
    m_maxSpuStreams = 0;
    m_recordedFrameCount = 0;
    m_recordedFrames.clearAndDeallocate();

    // A count of 0 asks for the frame already held: it is written before this call returns,
    // without waiting for a packet. If no streams are held, the call ends without a file and
    // without calling the callback.
    if (frameCount == 0)
    {
        if (m_threadStreams.isEmpty())
        {
            return;
        }
        // The held streams were converted when they arrived and do not go through readStreams
        // again, so the maxima are taken from the counts reported for them.
        m_maxThreadStreams = m_reportedThreadCount;
        m_maxSpuStreams = m_reportedSpuCount;
        m_recordedFrameCount = 1;
        tqArray<tqArray<char>>* frame = m_recordedFrames.expandBy(1);
        if (frame != nullptr)
        {
            *frame = m_threadStreams;
        }
        writeRecordingFile();
    }
}

void tqLumoPerfStatsHandler::writeRecordingFile()
{
    tqBool written = false;
    // Cleared on each attempt, so that a refusal always belongs to the latest one.
    m_recordingRefusal.clear();
    if (!m_recordedFrames.isEmpty())
    {
        tqFileReplacement replacement(m_recordingFileName.begin());
        if (replacement.getRefusal().getReason() == tqFileRefusal::NOT_REGULAR)
        {
            m_recordingRefusal = replacement.getRefusal();
        }
        {
            // The output goes to the temporary path, and the inner scope destroys the stream so
            // that the file is closed before the commit.
            tqOstream out(replacement.getTemporaryPath());
            if (out.isOk())
            {
                switch (m_recordingOutputKind)
                {
                case OUTPUT_TEXT_REPORT:
                    written = writeTextReport(out);
                    break;
                case OUTPUT_TIMELINE_IMAGE:
                    written = writeTimelineImage(out);
                    break;
                case OUTPUT_BINARY_DUMP:
                    written = writeBinaryDump(out);
                    break;
                // An unknown output kind leaves written false, so nothing is committed and the
                // callback receives 0.
                default:
                    break;
                }
            }
        } // closes the file
        written = written && replacement.commit() == TQ_SUCCESS;
    }
    // The callback is told of failures too, including a recording that gathered no frames.
    if (m_recording.m_function != nullptr)
    {
        m_recording.m_function(written ? 1 : 0, m_recordingFileName.begin(), 0, m_recording.m_user);
    }
    m_recordedFrames.clearAndDeallocate();
}

void tqLumoPerfStatsHandler::buildThreadTrees(tqArray<Node*>& roots) const
{
    if (m_frameInfo == nullptr)
    {
        return;
    }
    // New roots are appended behind what the caller already has in roots, and belong to the
    // caller. All indexes below count from first for this reason.
    const tqInt32 first = roots.getSize();
    for (tqInt32 i = 0; i < m_threadStreams.getSize(); i++)
    {
        Node* root = newRoot();
        if (root == nullptr)
        {
            break;
        }
        if (roots.tryPushBack(root) != TQ_SUCCESS)
        {
            delete root;
            break;
        }
    }
    // The loop is bounded by the roots that were made, which are fewer than the streams when
    // memory ran out.
    for (tqInt32 i = 0; first + i < roots.getSize(); i++)
    {
        // The factors are scaled in a copy, so the shared frame info keeps its units; a factor of
        // 0.5 becomes 500 for these trees only.
        tqMonitorStreamFrameInfo info = *m_frameInfo;
        info.m_timerFactor0 *= 1000.0f;
        info.m_timerFactor1 *= 1000.0f;
        const tqArray<char>& s = m_threadStreams[i];
        if (!s.isEmpty())
        {
            adoptTree(roots[first + i],
                      tqMonitorStreamAnalyzer::makeTreeForFrame(s.begin(), s.begin() + s.getSize(), info,
                                                                ROOT_NAME, false, m_names));
        }
        else
        {
            adoptTree(roots[first + i], newRoot());
        }
    }
}

void tqLumoPerfStatsHandler::buildRecordedTrees(tqArray<Node*>& roots) const
{
    const tqInt32 first = roots.getSize();
    // Frames with 4 thread and 1 coprocessor streams and with 3 and 2 give 4 + 2 = 6 roots, though
    // neither frame has more than 5 streams. A root that no stream reaches stays without children.
    const tqInt32 numRoots = m_maxThreadStreams + m_maxSpuStreams;
    for (tqInt32 i = 0; i < numRoots; i++)
    {
        Node* root = newRoot();
        if (root == nullptr)
        {
            break;
        }
        if (roots.tryPushBack(root) != TQ_SUCCESS)
        {
            delete root;
            break;
        }
    }
    if (m_frameInfo == nullptr)
    {
        return;
    }
    const tqInt32 built = roots.getSize() - first;
    for (tqInt32 f = 0; f < m_recordedFrames.getSize(); f++)
    {
        const tqArray<tqArray<char>>& frame = m_recordedFrames[f];
        // Stream s of every frame goes below the same root, so after 3 frames a root can have
        // three children in the order of recording. Streams beyond the roots that were made are
        // skipped.
        for (tqInt32 s = 0; s < frame.getSize() && s < built; s++)
        {
            const tqArray<char>& bytes = frame[s];
            Node* tree = bytes.isEmpty() ? newRoot()
                                         : tqMonitorStreamAnalyzer::makeTreeForFrame(
                                               bytes.begin(), bytes.begin() + bytes.getSize(), *m_frameInfo,
                                               ROOT_NAME, false, m_names);
            adoptTree(roots[first + s], tree);
        }
    }
}

void tqLumoPerfStatsHandler::toString(tqOstream& stream, tqMonitorStreamAnalyzer::ReportLayout& layout) const
{
    // The headings use the counts of the last unpaused packet, which match the columns of the
    // shown tree, and nothing is written before a root exists.
    if (!m_rootNodes.isEmpty() && m_rootNodes[0] != nullptr)
    {
        tqMonitorStreamAnalyzer::writeColumnHeadings(m_rootNodes[0], m_reportedThreadCount,
                                                     m_reportedSpuCount, stream, layout);
    }
}
