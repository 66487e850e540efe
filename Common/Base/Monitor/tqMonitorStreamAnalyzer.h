#pragma once
// Turns monitor streams into trees of named timers (one tree per frame and stream), combines trees
// across frames and streams, writes them as a text report or a timeline image, and holds the captured
// streams of several frames.
//
// Streams given to the analyser are translated streams: their command words are handles into a
// tqMonitorStreamNameTable (see applyStringMap). Tree nodes point at the table's texts, so a table must
// outlive the trees built from it.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Monitor/tqMonitorStreamFrameInfo.h"
#include "Common/Base/Monitor/tqMonitorStreamNameTable.h"

class tqOstream;
class tqMonitorStreamColorTable;

class tqMonitorStreamAnalyzer
{
public:
    enum NodeType
    {
        NODE_TIMER = 0, // timers, lists and splits
        NODE_GROUP = 1, // roots and 'P' groups
        NODE_VALUE = 2  // 'M' samples
    };

    enum
    {
        NUM_VALUES = 8,
        // Streams and records come from other processes; deeper nesting ends a parse, so that no
        // recursive walk over a tree can exhaust the stack.
        MAX_TREE_DEPTH = 256
    };

    // Report flags of writeStatistics.
    enum
    {
        REPORT_TOTAL_TIMES = 1,
        REPORT_PER_FRAME_TIMES = 2,
        REPORT_SUMMARIES = 4,
        REPORT_DETAILS = 8
    };

    // A timer tree node. Nodes come from the thread memory (memory class 28); a node owns its children.
    struct Node
    {
        enum
        {
            FLAG_EXPANDED = 1
        };

        // Null when the thread memory has none left (new then yields null).
        static void* operator new(std::size_t size) noexcept;
        static void operator delete(void* p, std::size_t size);
        static void* operator new(std::size_t, void* place) noexcept { return place; }
        static void operator delete(void*, void*) noexcept {}

        // Appended to the parent's children when a parent is given.
        Node(Node* parent, const char* name, tqUint32 type);
        // Destroys the children.
        ~Node();

        // Runs the destructor and, with bit 0 of flags, returns the memory; returns this.
        Node* deletingDestructor(tqUint32 flags);

        tqReal m_value[NUM_VALUES];
        tqUint16 m_count[NUM_VALUES];
        tqArray<Node*> m_children; // in order of creation
        tqDouble64 m_absoluteStartTime;
        Node* m_parent;
        const char* m_name;   // not owned
        tqUint32 m_userFlags; // FLAG_EXPANDED for the tree views and text rows
        tqUint32 m_type;      // a NodeType
    };

    // Layout of the column table.
    struct ReportLayout
    {
        tqInt32 m_nameColumnWidth; // computed by writeColumnHeadings
        tqInt32 m_columnWidth;
        tqInt32 m_indentPerLevel;
        tqInt32 m_columnShiftPerLevel; // value columns move right by this much per tree level
        tqBool m_treeMarkers;          // selection and expand marks; collapsed nodes hide their children
        const Node* m_selectedNode;
        char m_closedMark;
        char m_openMark;
    };

    // Options of the timeline image.
    struct DrawThreadsOptions
    {
        tqInt32 m_firstFrame;
        tqInt32 m_numFrames;  // limited to the frames stream 0 has from the first one
        tqInt32 m_bandHeight; // rows of one stream's band
        tqInt32 m_bandGap;    // rows between the bands of two streams
        tqInt32 m_frameGap;   // extra rows per frame
        tqInt32 m_width;
        tqReal m_fixedSpan;   // time across the bar area; 0 or less selects the automatic span
        tqReal m_startOffset; // added to every frame's start when above 0
        tqUint8 m_showFlag;
        const tqMonitorStreamColorTable* m_colorTable;
    };

    typedef tqArray<tqMonitorStreamFrameInfo> FrameInfos;

    tqMonitorStreamAnalyzer(tqInt32 dataCapacity, tqInt32 numThreads, tqInt32 numSpuStreams);
    ~tqMonitorStreamAnalyzer();

    tqMonitorStreamAnalyzer(const tqMonitorStreamAnalyzer&) = delete;
    tqMonitorStreamAnalyzer& operator=(const tqMonitorStreamAnalyzer&) = delete;

    // Streams: CPU threads first, then coprocessor streams. Empties the capture.
    void setNumThreads(tqInt32 numThreads, tqInt32 numSpuStreams);
    void reset();

    // The captured bytes, or null when none are captured.
    const char* getCapturedData() const;
    tqInt32 getCapturedDataSize() const { return m_capturedData.getSize(); }

    // Copies a frame's translated records into the capture, filed under the frame's thread id. False
    // when the capture lacks room or the thread id names no stream.
    tqBool captureFrameDetails(const char* streamStart, const char* streamEnd,
                               const tqMonitorStreamFrameInfo& frameInfo);

    // The names the captured streams refer to.
    tqMonitorStreamNameTable& getNameTable() { return m_names; }
    const tqMonitorStreamNameTable& getNameTable() const { return m_names; }

    const tqArray<FrameInfos>& getFrameInfos() const { return m_frameInfos; }
    tqInt32 getNumThreads() const { return m_numThreads; }
    tqInt32 getNumSpuStreams() const { return m_numSpuStreams; }

    void setRootTimerName(const char* name) { m_rootTimerName = name; }
    const char* getRootTimerName() const { return m_rootTimerName; }

    // A root "/" whose children are the trees of every captured frame of the stream (the frame roots
    // keep a null parent). The caller deletes it.
    Node* makeTreesForThread(tqInt32 streamIndex, tqBool merge) const;

    // The report over the captured frames, with combined summaries.
    void writeStatistics(tqOstream& stream, tqInt32 flags) const;

    // The timeline image of the captured frames as a TGA file.
    tqResult writeThreadsToTga(tqOstream& stream, const DrawThreadsOptions& options) const;

    // Translating streams (tqMonitorStreamStringPasses.cpp)

    // Collects every command word of a stream written in this process (handles of names) and the
    // first-split word of every 'L' record into map, as key and value. Ends at an 'F' record, at a
    // word names does not know, or at a record that runs past the end.
    static void extractStringMap(const char* start, const char* end, tqPtrHashMap& map,
                                 const tqMonitorStreamNameTable& names);

    // Rewrites a received stream in place so that every command word holds the handle that map gives
    // for the writer's id; map's values must be handles of names. With byteSwap the words are turned
    // into host order as well. Returns where the translation stopped: the records before it are
    // translated, and only they may be analysed. It stops at an id map does not hold (also the
    // first-split id of an 'L' record), at a letter that is no command, and at a record that runs past
    // the end.
    static char* applyStringMap(char* start, char* end, const tqPtrHashMap& map,
                                const tqMonitorStreamNameTable& names, tqBool byteSwap);

    // Trees (tqMonitorStreamTreeBuilder.cpp, tqMonitorStreamNode.cpp)

    // The tree of one frame's translated records; malformed records end the parse and leave the tree
    // built so far. The caller deletes it.
    static Node* makeTreeForFrame(const char* start, const char* end,
                                  const tqMonitorStreamFrameInfo& frameInfo, const char* rootName,
                                  tqBool merge, const tqMonitorStreamNameTable& names);

    // With merge, the first child of that name (exact comparison); otherwise, or when none matches, a
    // new child (null when no memory is left).
    static Node* getOrCreateChild(Node* parent, const char* name, tqUint32 type, tqBool merge);
    // The first child of that name; when there is none, the first child if firstIfNone, else null.
    static Node* findChildByName(const Node* parent, const char* name, tqBool firstIfNone);
    // The next child of that name after the given child, or null.
    static Node* findNextChildByName(const Node* parent, const char* name, const Node* after);

    // Adds every value and count of source's descendants to the equally named ones of destination,
    // creating those that are missing.
    static void sumTrees(Node* destination, const Node* source);
    // value[column] *= factor and count[column] = 0 over the whole tree.
    static void scaleColumn(Node* node, tqInt32 column, tqReal factor);
    // Keeps a running average of source's column in destination's column (factor 0 copies it). The
    // merge writes into column min(destinationColumn, 6).
    static void blendTreeIntoColumn(Node* destination, const Node* source, tqInt32 destinationColumn,
                                    tqInt32 sourceColumn, tqReal factor);

    // Keyboard movement in a tree view, applied in the order up, down, left, right; the root (the
    // node without parent) is never the result.
    static Node* navigate(tqBool up, tqBool down, tqBool left, tqBool right, Node* node);

    // Text (tqMonitorStreamReport.cpp). Roots are one per stream; their children are the frames.
    static void writeStatistics(tqOstream& stream, const tqArray<Node*>& roots, tqInt32 numCpuThreads,
                                tqInt32 numSpuStreams, tqInt32 flags, const char* rootTimerName,
                                tqBool combineStreams);
    static void printTree(tqOstream& stream, const Node* node, tqInt32 depth, tqReal factor);
    // Computes layout's name column width, writes the heading line and then the rows.
    static void writeColumnHeadings(const Node* root, tqInt32 numCpuThreads, tqInt32 numSpuStreams,
                                    tqOstream& stream, ReportLayout& layout);
    static void writeColumnRows(tqOstream& stream, const Node* node, tqInt32 depth, tqInt32 numCpuThreads,
                                tqInt32 numSpuStreams, const ReportLayout& layout);
    // The widest name length + depth x indent + 8 over the subtree (not below collapsed nodes when
    // expandedOnly).
    static tqInt32 getMaxNameWidth(const Node* node, tqInt32 depth, tqInt32 indentPerLevel,
                                   tqBool expandedOnly);

    // Timeline image (tqMonitorStreamTimeline.cpp). frameInfos holds one list per stream.

    // Allocates and draws the image: 32-bit ARGB pixels, width x height, rows bottom-up as in a TGA
    // file, from the thread memory (memory class 20); the caller frees them with
    // tqThreadMemory::deallocate. Nothing is drawn (null pixels, height 0) without streams or for an
    // image too large to address.
    static void drawThreadsToImage(const tqArray<Node*>& roots, const DrawThreadsOptions& options,
                                   const tqArray<FrameInfos>& frameInfos, tqUint32** pixelsOut,
                                   tqInt32* heightOut, tqReal* spanOut);
    static tqResult writeThreadsToTga(const tqArray<Node*>& roots, const DrawThreadsOptions& options,
                                      const tqArray<FrameInfos>& frameInfos, tqOstream& stream,
                                      tqReal* spanOut);
    // The 18-byte header and the pixels; fails for sizes a TGA header cannot hold.
    static tqResult writeTga(const tqUint32* pixels, tqOstream& stream, tqInt32 width, tqInt32 height);

    // The timer drawn at a pixel, or null. y counts image rows from the bottom, as the pixels are
    // stored; the frame and the stream are both found from its distance to the top of the image, and
    // a pixel in a gap between bands finds nothing.
    static const Node* getTimerAtPixel(tqInt32 x, tqInt32 y, const tqArray<Node*>& roots,
                                       const DrawThreadsOptions& options,
                                       const tqArray<FrameInfos>& frameInfos);

    // A 7 x 8 digit glyph with its top-left corner at (x, yTop), yTop counted from the top of the
    // image; clipped to the image.
    static void drawDigit(tqUint32* pixels, tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 yTop,
                          tqInt32 digit, tqUint32 color);
    // Four digits, thousands to units, 7 pixels apart.
    static void drawNumber(tqUint32* pixels, tqInt32 width, tqInt32 height, tqInt32 x, tqInt32 yTop,
                           tqInt32 number, tqUint32 color);

    // The innermost timer below node whose interval [start, start + value[column]] holds time;
    // fallback when none does. Value nodes are passed over.
    static const Node* findDeepestNodeAtTime(const Node* fallback, const Node* node, tqDouble64 time,
                                             tqInt32 column);

    // Small functions of the drawing code.
    static tqReal getMin(tqReal a, tqReal b) { return a < b ? a : b; }
    static tqReal getMax(tqReal a, tqReal b) { return a > b ? a : b; }
    // (a / b - c) / d - e in integer arithmetic; 0 when a divisor is 0.
    static tqInt32 offsetQuotient(tqInt32 a, tqInt32 b, tqInt32 c, tqInt32 d, tqInt32 e);
    // The smallest power of two not below n; 1 for n below 2.
    static tqInt32 nextPowerOfTwo(tqInt32 n);

    // The automatic span carried from one drawing to the next.
    static tqReal s_timelineSpan;

protected:
    tqArray<FrameInfos> m_frameInfos; // one list per stream, in capture order
    tqArray<char> m_capturedData;
    tqInt32 m_numThreads;
    tqInt32 m_numSpuStreams;
    const char* m_rootTimerName;
    tqMonitorStreamNameTable m_names;
};
