// The three forms in which a recording of timer frames is written.

#include "Lumo/Stats/tqLumoPerfStatsHandler.h"

#include <ctime>

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Monitor/tqMonitorStream.h"
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/Monitor/tqMonitorStreamRecords.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Base/tqReleaseTag.h"

namespace
{
const tqInt32 ALL_REPORT_SECTIONS = 255;
const char* const REPORT_ROOT_TIMER = "Simulate";

// The timeline image of a recording.
const tqInt32 IMAGE_BAND_HEIGHT = 5;
const tqInt32 IMAGE_BAND_GAP = 2;
const tqInt32 IMAGE_FRAME_GAP = 10;
const tqInt32 IMAGE_WIDTH = 1800;

// Frees the roots that buildRecordedTrees handed over to the caller and empties the array, so no
// dangling pointers stay in it.
void deleteTrees(tqArray<tqMonitorStreamAnalyzer::Node*>& trees)
{
    for (tqInt32 i = trees.getSize() - 1; i >= 0; i--)
    {
        delete trees[i];
    }
    trees.clear();
}

// Puts the lowest byte first whatever the host's byte order, so the header words of a dump read
// the same everywhere. BINARY_DUMP_MAGIC, 0x23419246, goes out as the bytes 46 92 41 23.
void writeWord(tqOstream& out, tqUint32 value)
{
    const char b[4] = {char(value & 0xFF), char((value >> 8) & 0xFF), char((value >> 16) & 0xFF),
                       char((value >> 24) & 0xFF)};
    out.write(b, 4);
}

// Texts are NUL-terminated and carry no length. A null text becomes a single zero byte, the same
// as an empty one.
void writeText(tqOstream& out, const char* text)
{
    if (text != nullptr)
    {
        out.write(text, tqCharString::strLen(text));
    }
    const char nul = 0;
    out.write(&nul, 1);
}

// Copies the bit pattern instead of converting the value, so that writeWord can store a float
// exactly: 1.0 becomes 0x3F800000, not 1.
tqUint32 floatBits(tqReal f)
{
    tqUint32 w;
    tqCharString::memCpy(&w, &f, 4);
    return w;
}

// Every name word of a converted stream (the command words and the first-split word of each list), in
// order of first appearance, each once.
void collectNameWords(const tqArray<char>& stream, const tqMonitorStreamNameTable& names, tqPtrHashMap& seen,
                      tqArray<tqUint32>& words)
{
    using tqMonitorStreamRecords::fits;
    using tqMonitorStreamRecords::readWord;
    const char* p = stream.begin();
    const char* end = p + stream.getSize();
    while (!stream.isEmpty() && fits(p, end, 4))
    {
        const tqUint32 word = readWord(p);
        // Words below FIRST_COMMAND_WORD cannot be name handles, so they are stepped over one at a
        // time.
        if (word < tqUint32(tqMonitorStream::FIRST_COMMAND_WORD))
        {
            p += 4;
            continue;
        }
        const char* name = names.getName(word);
        // The first character of the name tells the kind of command and with it the length of the
        // record. Size 0 stands for an unknown name or command.
        const tqInt32 size = name != nullptr ? tqMonitorStreamRecords::getRecordSize(name[0]) : 0;
        if (size == 0 || !fits(p, end, size))
        {
            // Without a known size the start of the next record cannot be found, so the scan stops
            // here; the names gathered so far stay in the list.
            return;
        }
        // A 16-byte record holds a second name at byte 12, after the command word at byte 0. Other
        // sizes have just the command word, and the 0 in the second slot is not looked at.
        tqUint32 found[2] = {word, size == 16 ? readWord(p + 12) : 0};
        for (tqInt32 k = 0; k < (size == 16 ? 2 : 1); k++)
        {
            tqUint64 unused;
            // The caller passes the same seen map for all streams and frames, so a name used in
            // several of them is listed once for the whole dump.
            if (names.getName(found[k]) != nullptr && seen.get(found[k], &unused) != TQ_SUCCESS)
            {
                seen.insert(found[k], 1);
                words.pushBack(found[k]);
            }
        }
        p += size;
    }
}
} // namespace

tqBool tqLumoPerfStatsHandler::writeTextReport(tqOstream& stream) const
{
    tqArray<Node*> trees;
    buildRecordedTrees(trees);
    // The largest stream counts are passed instead of the last packet's, as the recorded frames
    // can differ in their number of streams.
    tqMonitorStreamAnalyzer::writeStatistics(stream, trees, m_maxThreadStreams, m_maxSpuStreams,
                                             ALL_REPORT_SECTIONS, REPORT_ROOT_TIMER, true);
    deleteTrees(trees);
    // Flushing comes before the state is asked for, so that a failure to write buffered data still
    // counts.
    stream.flush();
    return stream.isOk();
}

tqBool tqLumoPerfStatsHandler::writeTimelineImage(tqOstream& stream) const
{
    // The drawing needs a frame description for each frame. Leaving here, before anything is
    // allocated, means there is nothing to free.
    if (m_frameInfo == nullptr)
    {
        return false;
    }
    tqArray<Node*> trees;
    buildRecordedTrees(trees);
    tqMonitorStreamColorTable* colors = new tqMonitorStreamColorTable();
    tqArray<tqMonitorStreamAnalyzer::FrameInfos> frameInfos;
    // One entry per root, which is one per recorded stream; the loop below gives each entry one
    // description per frame. With 3 streams and 10 frames that is 3 arrays of 10, all copies of
    // the current description, since none is kept per recorded frame.
    tqBool ok = colors != nullptr && frameInfos.setSize(trees.getSize()) == TQ_SUCCESS;
    for (tqInt32 i = 0; ok && i < frameInfos.getSize(); i++)
    {
        ok = frameInfos[i].setSize(m_recordedFrameCount, *m_frameInfo) == TQ_SUCCESS;
    }
    if (ok)
    {
        colors->setupDefaultColorTable();
        tqMonitorStreamAnalyzer::DrawThreadsOptions options;
        options.m_firstFrame = 0;
        options.m_numFrames = m_recordedFrameCount;
        options.m_bandHeight = IMAGE_BAND_HEIGHT;
        options.m_bandGap = IMAGE_BAND_GAP;
        options.m_frameGap = IMAGE_FRAME_GAP;
        options.m_width = IMAGE_WIDTH;
        options.m_fixedSpan = 0.0f;
        options.m_startOffset = 0.0f;
        options.m_showFlag = 0;
        options.m_colorTable = colors;
        ok = tqMonitorStreamAnalyzer::writeThreadsToTga(trees, options, frameInfos, stream, nullptr) ==
             TQ_SUCCESS;
        stream.flush();
        // An earlier drawing failure is kept even if the stream itself is in order.
        ok = ok && stream.isOk();
    }
    if (colors != nullptr)
    {
        // The table is reference counted, so the creator's reference is dropped instead of
        // deleting the object. This also runs when sizing the arrays failed.
        colors->removeReference();
    }
    deleteTrees(trees);
    return ok;
}

tqBool tqLumoPerfStatsHandler::writeBinaryDump(tqOstream& stream) const
{
    writeWord(stream, tqUint32(BINARY_DUMP_MAGIC));

    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    char text[256];
    tqCharString::snprintf(
        text, sizeof(text),
        "Saved %dd/%dm/%dy @ %d:%d.%d. Tarqo Lumoscope Bin Dump. LUMO Tarqo Version " TQ_RELEASE_TAG
        ". LUMO built Feb 16 2009.",
        local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
        int(now.tv_nsec / 1000000));
    writeText(stream, text);

    // Taken from the array that the loops below walk, so the count matches the frames that follow.
    writeWord(stream, tqUint32(m_recordedFrames.getSize()));

    tqMonitorStreamFrameInfo info;
    if (m_frameInfo != nullptr)
    {
        info = *m_frameInfo;
    }
    else
    {
        info.m_heading = nullptr;
    }
    // The heading goes out without its terminator, which the writeText call with a null text then
    // adds. A missing heading thus leaves one zero byte and the fields after it keep their order.
    if (info.m_heading != nullptr)
    {
        stream.write(info.m_heading, tqCharString::strLen(info.m_heading));
    }
    writeText(stream, nullptr);
    writeWord(stream, tqUint32(info.m_indexOfTimer0));
    writeWord(stream, tqUint32(info.m_indexOfTimer1));
    writeWord(stream, info.m_absoluteTimeCounter);
    writeWord(stream, floatBits(info.m_timerFactor0));
    writeWord(stream, floatBits(info.m_timerFactor1));

    // The streams' name words are handles of the name table; the table of the dump gives their texts.
    tqPtrHashMap seen;
    tqArray<tqUint32> words;
    // A full pass over the recording is needed before the table is written, because its entry
    // count comes first and the table precedes the streams.
    for (tqInt32 f = 0; f < m_recordedFrames.getSize(); f++)
    {
        for (tqInt32 s = 0; s < m_recordedFrames[f].getSize(); s++)
        {
            collectNameWords(m_recordedFrames[f][s], m_names, seen, words);
        }
    }
    writeWord(stream, tqUint32(words.getSize()));
    for (tqInt32 i = 0; i < words.getSize(); i++)
    {
        // Each entry pairs the handle, as it occurs in the streams, with its text. The handles
        // mean something only together with this name table, so a reader has to resolve them here.
        writeWord(stream, words[i]);
        writeText(stream, m_names.getName(words[i]));
    }

    for (tqInt32 f = 0; f < m_recordedFrames.getSize(); f++)
    {
        const tqArray<tqArray<char>>& frame = m_recordedFrames[f];
        writeWord(stream, tqUint32(frame.getSize()));
        for (tqInt32 s = 0; s < frame.getSize(); s++)
        {
            // Empty streams still write their size, so a stream's position in the frame keeps
            // identifying it. A frame with streams of 0 and 12 bytes becomes the words 2, 0 and
            // 12, then 12 bytes.
            writeWord(stream, tqUint32(frame[s].getSize()));
            if (!frame[s].isEmpty())
            {
                // The stream's bytes go out as they lie in memory, without passing through
                // writeWord.
                stream.write(frame[s].begin(), frame[s].getSize());
            }
        }
    }
    // The dump has no checksum, so the writer's state is the only sign that it arrived whole.
    stream.flush();
    return stream.isOk();
}
