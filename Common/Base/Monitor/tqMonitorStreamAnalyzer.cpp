/*
 * Holds the translated records of many frames in one byte array, with a list of frame infos per
 * stream that locate each frame by offsets. captureFrameDetails appends to both, and
 * makeTreesForThread reads the ranges back and parses each into a tree. The two report methods
 * build temporary trees for all streams and hand them to the static functions of the same name.
 * reset empties bytes and infos together but leaves the name table as it is.
 */
#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"

#include <cstring>

tqReal tqMonitorStreamAnalyzer::s_timelineSpan = 16666.6f;

tqMonitorStreamAnalyzer::tqMonitorStreamAnalyzer(tqInt32 dataCapacity, tqInt32 numThreads,
                                                 tqInt32 numSpuStreams)
    : m_numThreads(0), m_numSpuStreams(0), m_rootTimerName("Physics")
{
    // captureFrameDetails refuses whatever exceeds the capacity instead of growing the array, so
    // this reservation decides how much can be captured.
    if (dataCapacity > 0)
    {
        m_capturedData.reserveExactly(dataCapacity);
    }
    setNumThreads(numThreads, numSpuStreams);
    // The span is static: constructing an analyser restarts the automatic span for all others too.
    s_timelineSpan = 16666.6f;
}

tqMonitorStreamAnalyzer::~tqMonitorStreamAnalyzer() {}

void tqMonitorStreamAnalyzer::setNumThreads(tqInt32 numThreads, tqInt32 numSpuStreams)
{
    numThreads = numThreads > 0 ? numThreads : 0;
    numSpuStreams = numSpuStreams > 0 ? numSpuStreams : 0;
    m_frameInfos.setSize(numThreads + numSpuStreams);
    m_numThreads = numThreads;
    m_numSpuStreams = numSpuStreams;
    // Lists that survive the resize still hold offsets into the old bytes, so the capture has to
    // be emptied with them.
    reset();
}

void tqMonitorStreamAnalyzer::reset()
{
    m_capturedData.clear();
    for (FrameInfos& infos : m_frameInfos)
    {
        infos.clear();
    }
}

const char* tqMonitorStreamAnalyzer::getCapturedData() const
{
    return m_capturedData.getSize() > 0 ? m_capturedData.begin() : nullptr;
}

tqBool tqMonitorStreamAnalyzer::captureFrameDetails(const char* streamStart, const char* streamEnd,
                                                    const tqMonitorStreamFrameInfo& frameInfo)
{
    const tqInt64 length = streamEnd - streamStart;
    const tqInt32 stream = frameInfo.m_threadId;
    // The room is computed in 64 bits: with capacity 1000 and 900 bytes used, a length of 120 is
    // refused because only 100 remain. Passing this test also means that length fits the tqInt32
    // casts below.
    if (length < 0 || stream < 0 || stream >= m_frameInfos.getSize() ||
        tqInt64(m_capturedData.getCapacity()) - m_capturedData.getSize() < length)
    {
        return false;
    }
    tqMonitorStreamFrameInfo copy = frameInfo;
    // The heading is kept in the analyser's own table, so that the caller's text may go away.
    copy.m_heading =
        m_names.getName(m_names.addName(frameInfo.m_heading != nullptr ? frameInfo.m_heading : ""));
    // Offsets are taken before expandBy changes the size: 900 bytes held and a length of 60 give
    // the range 900 to 960.
    copy.m_frameStreamStart = m_capturedData.getSize();
    copy.m_frameStreamEnd = copy.m_frameStreamStart + tqInt32(length);

    char* bytes = m_capturedData.expandBy(tqInt32(length));
    // A null result counts as failure only when bytes were wanted; a frame without records is
    // still filed.
    if (bytes == nullptr && length > 0)
    {
        return false;
    }
    if (length > 0)
    {
        std::memcpy(bytes, streamStart, std::size_t(length));
    }
    // Filed last, so that no info ever refers to bytes that were not copied.
    m_frameInfos[stream].pushBack(copy);
    return true;
}

tqMonitorStreamAnalyzer::Node* tqMonitorStreamAnalyzer::makeTreesForThread(tqInt32 streamIndex,
                                                                           tqBool merge) const
{
    // This operator new can yield null, so the result may be null; a stream index out of range
    // gives a root without children.
    Node* root = new Node(nullptr, "/", NODE_GROUP);
    if (root == nullptr || streamIndex < 0 || streamIndex >= m_frameInfos.getSize())
    {
        return root;
    }
    const char* data = m_capturedData.begin();
    const tqInt32 size = m_capturedData.getSize();
    for (const tqMonitorStreamFrameInfo& info : m_frameInfos[streamIndex])
    {
        if (info.m_frameStreamStart < 0 || info.m_frameStreamStart > info.m_frameStreamEnd ||
            info.m_frameStreamEnd > size)
        {
            // A skipped frame adds no child, so from here on child positions no longer match
            // positions in the frame list.
            continue;
        }
        const char* heading = info.m_heading != nullptr ? info.m_heading : "";
        Node* frame = makeTreeForFrame(data + info.m_frameStreamStart, data + info.m_frameStreamEnd, info,
                                       heading, merge, m_names);
        if (frame != nullptr)
        {
            // The frame is attached by hand because it was built without a parent; deleting the
            // root still deletes it.
            root->m_children.pushBack(frame);
        }
    }
    return root;
}

namespace
{
// The trees of every stream, deleted with the holder.
class StreamTrees
{
public:
    StreamTrees(const tqMonitorStreamAnalyzer& analyzer)
    {
        const tqInt32 n = analyzer.getFrameInfos().getSize();
        for (tqInt32 i = 0; i < n; i++)
        {
            // One entry is pushed per stream, even a null one, so that an index in m_roots is also
            // the stream index. Merging is off, which keeps repeated timers as separate nodes.
            m_roots.pushBack(analyzer.makeTreesForThread(i, false));
        }
    }
    ~StreamTrees()
    {
        for (tqMonitorStreamAnalyzer::Node* root : m_roots)
        {
            delete root;
        }
    }
    tqArray<tqMonitorStreamAnalyzer::Node*> m_roots;
};
} // namespace

void tqMonitorStreamAnalyzer::writeStatistics(tqOstream& stream, tqInt32 flags) const
{
    // The holder must stay alive until the report is written; its destructor then frees the trees.
    StreamTrees trees(*this);
    writeStatistics(stream, trees.m_roots, m_numThreads, m_numSpuStreams, flags, m_rootTimerName, true);
}

tqResult tqMonitorStreamAnalyzer::writeThreadsToTga(tqOstream& stream,
                                                    const DrawThreadsOptions& options) const
{
    StreamTrees trees(*this);
    return writeThreadsToTga(trees.m_roots, options, m_frameInfos, stream, nullptr);
}
