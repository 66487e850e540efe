// The text report of timer trees: indented tree lines, the per-frame overview and the column table.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Base/tqReleaseTag.h"

// Timer trees, one root per stream with a child per frame, are turned into text in a tqOstream.
// writeStatistics first sums the frames of stream 0 to get an average, then writes the sections
// its flags ask for. Trees are printed either as tab-indented lines by printTree or as a table by
// writeColumnHeadings, which measures the name column and then has writeColumnRows fill in the
// rows. Summaries are made on temporary trees, so the trees passed in are not changed. Table lines
// are gathered in a LineBuffer, because padding needs to know the current column.
typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
const char* const RELEASE_TAG = TQ_RELEASE_TAG;
const char* const STARS_33 = "*********************************\n";
const char* const STARS_40 = "****************************************\n";
const char* const STARS_39 = "***************************************\n";

// The result goes to %s and strlen, neither of which takes null.
const char* nameOf(const Node* node)
{
    return node->m_name != nullptr ? node->m_name : "";
}

// One line of text that knows its column.
class LineBuffer
{
public:
    // The text is dropped when the line cannot grow.
    void append(const char* text, tqInt32 n)
    {
        char* dst = m_text.expandBy(n);
        if (dst != nullptr)
        {
            std::memcpy(dst, text, std::size_t(n));
        }
    }
    void append(const char* text) { append(text, tqInt32(std::strlen(text))); }
    void appendChar(char c) { append(&c, 1); }

    // The format is argument 2 for the attribute, since the hidden this pointer counts as argument
    // 1.
    void appendf(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char small[256];
        va_list args;
        va_start(args, format);
        // vsnprintf returns the full length without the terminator even when it cuts the text, so
        // 255 still fits the buffer and 256 does not.
        const int n = std::vsnprintf(small, sizeof(small), format, args);
        va_end(args);
        if (n < 0)
        {
            return;
        }
        if (n < int(sizeof(small)))
        {
            append(small, n);
            return;
        }
        // Long names: format again straight into the line.
        const tqInt32 oldSize = m_text.getSize();
        // The extra byte holds the terminator vsnprintf writes; setSize takes it off again, so
        // that it does not count as a column.
        char* dst = m_text.expandBy(n + 1);
        if (dst == nullptr)
        {
            return;
        }
        // The first vsnprintf used up the argument list, so it has to be started anew.
        va_start(args, format);
        std::vsnprintf(dst, std::size_t(n) + 1, format, args);
        va_end(args);
        m_text.setSize(oldSize + n);
    }

    // A line already past the column is left as it is, and the next cell then follows without a
    // gap.
    void padTo(tqInt32 column)
    {
        while (m_text.getSize() < column)
        {
            appendChar(' ');
        }
    }

    tqInt32 getColumn() const { return m_text.getSize(); }

    void writeTo(tqOstream& stream)
    {
        stream.write(m_text.begin(), m_text.getSize());
        // Emptied so that the same buffer can take the next line from column 0.
        m_text.clear();
    }

private:
    tqArray<char> m_text;
};

// The columns that exist: at most NUM_VALUES streams have a column of their own.
struct Columns
{
    // Negative numbers count as 0. CPU threads get columns first and SPU streams share what is
    // left, so m_cpu + m_spu never exceeds NUM_VALUES and can bound the indexing of m_value and
    // m_count.
    Columns(tqInt32 numCpuThreads, tqInt32 numSpuStreams)
    {
        m_cpu = numCpuThreads > 0 ? numCpuThreads : 0;
        m_spu = numSpuStreams > 0 ? numSpuStreams : 0;
        if (m_cpu > tqMonitorStreamAnalyzer::NUM_VALUES)
        {
            m_cpu = tqMonitorStreamAnalyzer::NUM_VALUES;
        }
        if (m_spu > tqMonitorStreamAnalyzer::NUM_VALUES - m_cpu)
        {
            m_spu = tqMonitorStreamAnalyzer::NUM_VALUES - m_cpu;
        }
    }
    tqInt32 m_cpu;
    tqInt32 m_spu;
};

// The sum of value[0] of the children named after the root timer (of the first child when none has
// the name); label is the root timer's name when a child has it.
tqReal rootTimerTime(const Node* frame, const char* rootTimerName, const char** label)
{
    tqReal t = 0.0f;
    *label = "Unknown";
    bool found = false;
    for (const Node* child : frame->m_children)
    {
        if (child->m_name != nullptr && rootTimerName != nullptr &&
            std::strcmp(child->m_name, rootTimerName) == 0)
        {
            t += child->m_value[0];
            *label = child->m_name;
            found = true;
        }
    }
    if (!found && frame->m_children.getSize() > 0)
    {
        t = frame->m_children[0]->m_value[0];
    }
    return t;
}

// The first stream alone decides how many frames are reported.
tqInt32 numFrames(const tqArray<Node*>& roots)
{
    return roots.getSize() > 0 && roots[0] != nullptr ? roots[0]->m_children.getSize() : 0;
}

// Streams may have fewer frames than the first one, or no tree at all; both give null, and callers
// skip the frame.
const Node* frameOf(const tqArray<Node*>& roots, tqInt32 stream, tqInt32 frame)
{
    const Node* root = roots[stream];
    return root != nullptr && frame < root->m_children.getSize() ? root->m_children[frame] : nullptr;
}

// Puts a '#' at column p, from 0 to 39, and fills up to column 40 with tabs that are 4 wide. For p
// = 10 that is 2 tabs, 2 spaces, the '#', 1 space to reach column 12, and 7 tabs.
void writePerFrameLine(tqOstream& stream, tqInt32 p)
{
    char line[64];
    int n = 0;
    const tqInt32 tabs = p > 4 ? (p - 1) / 4 : 0;
    for (tqInt32 i = 0; i < tabs; i++)
    {
        line[n++] = '\t';
    }
    for (tqInt32 c = 4 * tabs; c < p; c++)
    {
        line[n++] = ' ';
    }
    line[n++] = '#';
    // When p is a multiple of 4 above 0, cell equals p and the '#' is already in the next cell;
    // the first tab below completes that cell, so the line still ends at column 40.
    const tqInt32 cell = 4 * tabs + 4;
    for (tqInt32 c = p + 1; c < cell; c++)
    {
        line[n++] = ' ';
    }
    if (cell < 40)
    {
        const tqInt32 rest = (39 - cell) / 4 + 1;
        for (tqInt32 i = 0; i < rest; i++)
        {
            line[n++] = '\t';
        }
    }
    stream.write(line, n);
}
} // namespace

// The node at depth 0 gets no line, so a caller passing a sum or a frame sees just what is below
// it. Depth 1 starts at the left margin and each further level adds a tab.
void tqMonitorStreamAnalyzer::printTree(tqOstream& stream, const Node* node, tqInt32 depth, tqReal factor)
{
    if (depth >= 1)
    {
        LineBuffer line;
        for (tqInt32 i = 1; i < depth; i++)
        {
            line.appendChar('\t');
        }
        // The largest count over the columns stands for the node as a whole, and the other columns
        // are brought up to it below.
        int m = 0;
        for (int c = 0; c < NUM_VALUES; c++)
        {
            m = node->m_count[c] > m ? node->m_count[c] : m;
        }
        if (m <= 1)
        {
            line.appendf("%-12s    ", nameOf(node));
        }
        else if (factor == 1.0f)
        {
            line.appendf("%-12s(%i) ", nameOf(node), m);
        }
        else
        {
            // A scaled count is rarely whole: 10 calls over 4 frames, factor 0.25, print as 2.5.
            line.appendf("%-12s(%4.1f) ", nameOf(node), double(tqReal(m) * factor));
        }
        int last = -1;
        for (int c = 0; c < NUM_VALUES; c++)
        {
            last = node->m_count[c] != 0 ? c : last;
        }
        // A node without samples still ends its line here; the loop below does not run for it.
        if (last < 0)
        {
            line.appendf("%4.3f\n", 0.0);
        }
        for (int c = 0; c <= last; c++)
        {
            const int count = node->m_count[c];
            if (count == 0)
            {
                continue;
            }
            tqReal v = factor * node->m_value[c];
            if (count < m)
            {
                // A column with fewer samples is extrapolated to m: a value of 3 from 2 samples
                // prints as 6 when m is 4.
                v *= tqReal(m) / tqReal(count);
            }
            // The last column with a sample ends the line, so no separator trails behind it.
            line.appendf(c == last ? "%4.3f\n" : "%4.3f: ", double(v));
        }
        line.writeTo(stream);
    }
    for (const Node* child : node->m_children)
    {
        printTree(stream, child, depth + 1, factor);
    }
}

// Gives the widest name plus indentation plus 8 spare characters: a 10 letter name at depth 2 with
// indent 2 needs 22. With expandedOnly, children of collapsed nodes do not count, as they get no
// row.
tqInt32 tqMonitorStreamAnalyzer::getMaxNameWidth(const Node* node, tqInt32 depth, tqInt32 indentPerLevel,
                                                 tqBool expandedOnly)
{
    tqInt32 width = tqInt32(std::strlen(nameOf(node))) + depth * indentPerLevel + 8;
    if (expandedOnly && (node->m_userFlags & Node::FLAG_EXPANDED) == 0)
    {
        return width;
    }
    for (const Node* child : node->m_children)
    {
        const tqInt32 w = getMaxNameWidth(child, depth + 1, indentPerLevel, expandedOnly);
        width = w > width ? w : width;
    }
    return width;
}

void tqMonitorStreamAnalyzer::writeColumnHeadings(const Node* root, tqInt32 numCpuThreads,
                                                  tqInt32 numSpuStreams, tqOstream& stream,
                                                  ReportLayout& layout)
{
    const Columns columns(numCpuThreads, numSpuStreams);
    // Must be set before any padding, here and in writeColumnRows, since every column position is
    // derived from it.
    layout.m_nameColumnWidth = getMaxNameWidth(root, 0, layout.m_indentPerLevel, layout.m_treeMarkers);

    LineBuffer line;
    line.append("Timer Name");
    // A single CPU column needs no telling apart, so only the name heading is written.
    if (columns.m_cpu > 1 || columns.m_spu > 0)
    {
        // item runs on through all groups to match the column order of the rows. With 2 threads
        // and 2 SPU streams, the threads are 0 and 1, the SPU streams 2 and 3, and the averages 4
        // and 5.
        tqInt32 item = 0;
        for (tqInt32 i = 0; i < columns.m_cpu; i++, item++)
        {
            line.padTo(layout.m_nameColumnWidth + layout.m_columnWidth * item);
            line.appendf("Thread %d", i);
        }
        for (tqInt32 i = 0; i < columns.m_spu; i++, item++)
        {
            line.padTo(layout.m_nameColumnWidth + layout.m_columnWidth * item);
            line.appendf("Spu %d", i);
        }
        if (columns.m_cpu > 1)
        {
            line.padTo(layout.m_nameColumnWidth + layout.m_columnWidth * item++);
            line.append("Average Cpu");
        }
        if (columns.m_spu > 1)
        {
            line.padTo(layout.m_nameColumnWidth + layout.m_columnWidth * item++);
            line.append("Average Spu");
        }
    }
    line.append("\n\n");
    line.writeTo(stream);
    writeColumnRows(stream, root, 0, numCpuThreads, numSpuStreams, layout);
}

// Relies on m_nameColumnWidth being set by writeColumnHeadings. The node at depth 0 has no row of
// its own.
void tqMonitorStreamAnalyzer::writeColumnRows(tqOstream& stream, const Node* node, tqInt32 depth,
                                              tqInt32 numCpuThreads, tqInt32 numSpuStreams,
                                              const ReportLayout& layout)
{
    const Columns columns(numCpuThreads, numSpuStreams);
    const bool expanded = (node->m_userFlags & Node::FLAG_EXPANDED) != 0;
    if (depth >= 1)
    {
        LineBuffer line;
        if (layout.m_treeMarkers)
        {
            // The selected row is marked in front of its indentation, with the same character that
            // marks a collapsed node.
            line.appendChar(node == layout.m_selectedNode ? layout.m_closedMark : ' ');
        }
        for (tqInt32 i = 0; i < layout.m_indentPerLevel * (depth - 1); i++)
        {
            line.appendChar(' ');
        }
        if (layout.m_treeMarkers)
        {
            // A leaf gets a blank in place of a mark, which keeps names of one level aligned.
            line.appendChar(
                node->m_children.getSize() == 0 ? ' ' : (expanded ? layout.m_openMark : layout.m_closedMark));
        }
        const tqInt32 numColumns = columns.m_cpu + columns.m_spu;
        tqInt32 countSum = 0;
        for (tqInt32 c = 0; c < numColumns; c++)
        {
            countSum += node->m_count[c];
        }
        line.appendf("%s (%i) ", nameOf(node), countSum);
        // Values move right with depth as the names do; the headings are not shifted.
        const tqInt32 shift = layout.m_columnShiftPerLevel * (depth - 1);
        for (tqInt32 c = 0; c < numColumns; c++)
        {
            line.padTo(layout.m_nameColumnWidth + layout.m_columnWidth * c + shift);
            line.appendf("%-6.3f (%i)", double(node->m_value[c]), int(node->m_count[c]));
        }
        tqInt32 next = numColumns;
        if (columns.m_cpu > 1)
        {
            tqReal sum = 0.0f;
            tqInt32 counts = 0;
            for (tqInt32 c = 0; c < columns.m_cpu; c++)
            {
                sum += node->m_value[c];
                counts += node->m_count[c];
            }
            line.padTo(layout.m_nameColumnWidth + layout.m_columnWidth * next++ + shift);
            // The time is divided by the number of threads, including those without samples, while
            // the count is the total: 6 and 0 on two threads average to 3.
            line.appendf("%-6.3f (%i)", double(sum / tqReal(columns.m_cpu)), counts);
        }
        if (columns.m_spu > 1)
        {
            tqReal sum = 0.0f;
            tqInt32 counts = 0;
            for (tqInt32 c = columns.m_cpu; c < numColumns; c++)
            {
                sum += node->m_value[c];
                counts += node->m_count[c];
            }
            line.padTo(layout.m_nameColumnWidth + layout.m_columnWidth * next++ + shift);
            line.appendf("%-6.3f (%i)", double(sum / tqReal(columns.m_spu)), counts);
        }
        line.appendChar('\n');
        line.writeTo(stream);
    }
    // Applies to the root too: with tree markers on and the root collapsed, no rows are written at
    // all.
    if (layout.m_treeMarkers && !expanded)
    {
        return;
    }
    for (const Node* child : node->m_children)
    {
        writeColumnRows(stream, child, depth + 1, numCpuThreads, numSpuStreams, layout);
    }
}

namespace
{
typedef tqMonitorStreamAnalyzer Analyzer;

void writeTotalTimes(tqOstream& stream, const Node* sum, tqReal scale)
{
    stream.printf("\n\n");
    stream.printf("%s", STARS_33);
    stream.printf("********** Total Times    *******\n");
    stream.printf("%s", STARS_33);
    stream.printf("Timers are added together\n");
    // Depth 0 leaves out the line of the sum node itself, and scale turns its totals into averages
    // per frame.
    Analyzer::printTree(stream, sum, 0, scale);
}

// One bar per frame, its length the frame's root timer against average.
void writePerFrameTimes(tqOstream& stream, const tqArray<Node*>& roots, tqInt32 frames, tqReal average,
                        const char* rootTimerName)
{
    stream.printf("\n\n");
    stream.printf("%s", STARS_33);
    stream.printf("********** Per Frame Time *******\n");
    stream.printf("%s", STARS_33);
    stream.printf("Ascii Art all frames overview\n");
    for (tqInt32 f = 0; f < frames; f++)
    {
        // Safe to index because frames is 0 unless the first stream has a tree.
        const Node* frame = roots[0]->m_children[f];
        if (frame->m_children.getSize() == 0)
        {
            continue;
        }
        const char* label;
        const tqReal t = rootTimerTime(frame, rootTimerName, &label);
        // The average lands on column 20, so a frame taking 1.5 times as long is at 30.
        const tqReal scaled = t / average * 20.0f;
        // Limited before the conversion, as converting a float that does not fit an integer is
        // undefined. Negative values and NaN end up at 0.
        tqInt32 p = scaled > 39.0f ? 39 : (scaled > 0.0f ? tqInt32(scaled) : 0);
        writePerFrameLine(stream, p);
        stream.printf("%i %-12s %f\n", f, label, double(t));
    }
}

// Each frame's streams side by side, one column per stream.
void writeCombinedSummaries(tqOstream& stream, const tqArray<Node*>& roots, tqInt32 frames,
                            tqInt32 numCpuThreads, tqInt32 numSpuStreams)
{
    for (tqInt32 f = 0; f < frames; f++)
    {
        stream.printf("\n");
        stream.printf("%s", STARS_40);
        stream.printf("****** Summary Frame:%i ******\n", f);
        stream.printf("%s", STARS_40);
        tqArray<Node*> perStream;
        for (tqInt32 s = 0; s < roots.getSize(); s++)
        {
            // Each stream's frame is summed into a tree of its own, since the blending below
            // writes into the first of them.
            Node* node = new Node(nullptr, "", Analyzer::NODE_GROUP);
            const Node* frame = frameOf(roots, s, f);
            if (node != nullptr && frame != nullptr)
            {
                Analyzer::sumTrees(node, frame);
            }
            // Null is stored as well, so that the index remains the stream number.
            perStream.pushBack(node);
        }
        if (perStream.getSize() == roots.getSize() && perStream[0] != nullptr)
        {
            for (tqInt32 s = 1; s < perStream.getSize(); s++)
            {
                if (perStream[s] != nullptr)
                {
                    // With factor 0, column s of the first tree becomes a plain copy of column 0
                    // of stream s.
                    Analyzer::blendTreeIntoColumn(perStream[0], perStream[s], s, 0, 0.0f);
                }
            }
            // Tree markers are off, so the whole tree is written whatever is expanded.
            Analyzer::ReportLayout layout = {0, 16, 4, 2, false, nullptr, '+', '-'};
            Analyzer::writeColumnHeadings(perStream[0], numCpuThreads, numSpuStreams, stream, layout);
        }
        // These nodes have no parent, so each is deleted on its own, together with its children.
        for (Node* node : perStream)
        {
            delete node;
        }
    }
}

// Each frame of each stream on its own, its timers summed by name.
void writeStreamSummaries(tqOstream& stream, const tqArray<Node*>& roots, tqInt32 frames)
{
    for (tqInt32 f = 0; f < frames; f++)
    {
        for (tqInt32 s = 0; s < roots.getSize(); s++)
        {
            const Node* frame = frameOf(roots, s, f);
            if (frame == nullptr)
            {
                continue;
            }
            stream.printf("\n");
            stream.printf("%s", STARS_40);
            stream.printf("****** Summary Frame:%i Thread:%i ******\n", f, s);
            stream.printf("%s", STARS_40);
            stream.printf("%s\n", nameOf(frame));
            // A root on the stack: its destructor frees the children sumTrees adds at the end of
            // each round.
            Node frameSum(nullptr, "Sum", Analyzer::NODE_GROUP);
            Analyzer::sumTrees(&frameSum, frame);
            Analyzer::printTree(stream, &frameSum, 0, 1.0f);
        }
    }
}

void writeDetails(tqOstream& stream, const tqArray<Node*>& roots, tqInt32 frames, tqInt32 numCpuThreads)
{
    for (tqInt32 f = 0; f < frames; f++)
    {
        for (tqInt32 s = 0; s < roots.getSize(); s++)
        {
            const Node* frame = frameOf(roots, s, f);
            if (frame == nullptr)
            {
                continue;
            }
            stream.printf("\n\n");
            stream.printf("%s", STARS_39);
            if (s < numCpuThreads)
            {
                stream.printf("***** Details Frame-%i Thread:%i ******\n", f, s);
            }
            else
            {
                // SPU streams follow the CPU threads and are numbered from 0 again: with 2
                // threads, stream 3 is Spu 1.
                stream.printf("***** Details Frame-%i Spu:%i ******\n", f, s - numCpuThreads);
            }
            stream.printf("%s", STARS_39);
            stream.printf("%s\n", nameOf(frame));
            // Printed without summing first, so siblings of the same name keep separate lines.
            Analyzer::printTree(stream, frame, 0, 1.0f);
        }
    }
}
} // namespace

void tqMonitorStreamAnalyzer::writeStatistics(tqOstream& stream, const tqArray<Node*>& roots,
                                              tqInt32 numCpuThreads, tqInt32 numSpuStreams, tqInt32 flags,
                                              const char* rootTimerName, tqBool combineStreams)
{
    stream.printf("Tarqo version: %s\n", RELEASE_TAG);

    const tqInt32 frames = numFrames(roots);
    Node sum(nullptr, "Sum", NODE_GROUP);
    for (tqInt32 f = 0; f < frames; f++)
    {
        // sumTrees adds the children of the frame, so equal timers of all frames meet directly
        // below sum.
        sumTrees(&sum, roots[0]->m_children[f]);
    }
    const tqReal scale = frames > 0 ? 1.0f / tqReal(frames) : 0.0f;
    const char* label;
    tqReal average = scale * rootTimerTime(&sum, rootTimerName, &label);
    // Written as a negation to catch NaN too. The bars divide by average, so it must be above 0
    // even when there are no frames or no time was measured.
    if (!(average > 0.0f))
    {
        average = 1000.0f;
    }

    if ((flags & REPORT_TOTAL_TIMES) != 0)
    {
        writeTotalTimes(stream, &sum, scale);
    }
    if ((flags & REPORT_PER_FRAME_TIMES) != 0)
    {
        writePerFrameTimes(stream, roots, frames, average, rootTimerName);
    }
    if ((flags & REPORT_SUMMARIES) != 0)
    {
        // A side by side table needs at least two streams; a single one is always written on its
        // own.
        if (roots.getSize() > 1 && combineStreams)
        {
            writeCombinedSummaries(stream, roots, frames, numCpuThreads, numSpuStreams);
        }
        else
        {
            writeStreamSummaries(stream, roots, frames);
        }
    }
    if ((flags & REPORT_DETAILS) != 0)
    {
        writeDetails(stream, roots, frames, numCpuThreads);
    }
}
