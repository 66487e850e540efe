// The text report of timer trees; expected texts are worked out by hand from the report formats.

#include <gtest/gtest.h>

#include <string>

#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Tests/Base/Support/tqMonitorStreamTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"

// Builds small timer trees by hand, lets the analyser print them and compares the complete text,
// so spacing, order and rounding are all fixed by the expected strings. A tree has one root per
// stream, below it one node per frame in frame order, and the timers below those. The flag bits 1,
// 2, 4 and 8 select total times, per-frame lines, summaries and details, and each has its own
// test. One test instead starts from a recorded stream and follows it through capture to trees and
// report. Deleting a stream root releases everything below it, which must happen while the test
// memory still exists.
typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
// The constructor links the new node into its parent's children, so the tree owns it and callers
// keep the pointer just to add to it. Slot 0 alone is set; tests that need more columns fill the
// other slots themselves.
Node* timer(Node* parent, const char* name, float v0, int c0 = 1)
{
    Node* n = new Node(parent, name, tqMonitorStreamAnalyzer::NODE_TIMER);
    n->m_value[0] = v0;
    n->m_count[0] = tqUint16(c0);
    return n;
}

// Frame roots keep a null parent under their stream's root.
Node* frame(Node* streamRoot, const char* heading)
{
    // With a null parent the node is not linked by its constructor, so it is added to the stream
    // root by hand and is released through it.
    Node* f = new Node(nullptr, heading, tqMonitorStreamAnalyzer::NODE_GROUP);
    streamRoot->m_children.pushBack(f);
    return f;
}

// The rulers differ by section: 33 stars around total and per-frame times, 40 around summaries, 39
// around details.
const std::string STARS_33 = "*********************************\n";
const std::string STARS_40 = "****************************************\n";
const std::string STARS_39 = "***************************************\n";

// Two frames of a CPU thread and a coprocessor stream.
class MonitorReportTest : public ::testing::Test
{
protected:
    // Stream 0 is the CPU thread and stream 1 the coprocessor, matching the counts 1 and 1 that
    // report() passes. The frames differ on purpose: Collide is missing from the thread's second
    // frame and Solver from the coprocessor's second, so the reports have to deal with timers that
    // do not appear everywhere.
    void SetUp() override
    {
        Node* s0 = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
        Node* s1 = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
        m_roots.pushBack(s0);
        m_roots.pushBack(s1);

        Node* physics = timer(frame(s0, "Thread0"), "Physics", 100);
        timer(physics, "Solver", 40);
        timer(physics, "Collide", 30);
        physics = timer(frame(s0, "Thread0"), "Physics", 300);
        timer(physics, "Solver", 60);

        physics = timer(frame(s1, "Spu0"), "Physics", 50);
        timer(physics, "Solver", 20);
        timer(frame(s1, "Spu0"), "Physics", 70);
    }
    // Frees the trees here, before the fixture's members are destroyed, and then the array's
    // storage, which by now holds stale pointers.
    void TearDown() override
    {
        for (Node* root : m_roots)
        {
            delete root;
        }
        m_roots.clearAndDeallocate();
    }

    std::string report(int flags, bool combine = true)
    {
        // The inner block ends the stream's life before the text is read, so nothing can still be
        // on its way to the array.
        tqArray<char> text;
        {
            tqOstream stream(text);
            tqMonitorStreamAnalyzer::writeStatistics(stream, m_roots, 1, 1, flags, "Physics", combine);
        }
        // Built from pointer and size, so the comparison does not depend on a terminating NUL.
        return std::string(text.begin(), std::size_t(text.getSize()));
    }

    // Declared before the array so that it is destroyed after it.
    tqTestMemory m_memory;
    tqArray<Node*> m_roots;
};

const std::string HEADER = "Tarqo version: Tarqo-6.5.0-r1\n";

// The trees as printed for one frame of one stream. The uncombined summaries and the details both
// use them, so a change of the tree format is made here once. Names are padded to 16 characters
// and children are indented by a tab.
const std::string FRAME_0_TREE = "Physics         100.000\n"
                                 "\tSolver          40.000\n"
                                 "\tCollide         30.000\n";
const std::string FRAME_1_TREE = "Physics         300.000\n"
                                 "\tSolver          60.000\n";
const std::string SPU_FRAME_0_TREE = "Physics         50.000\n"
                                     "\tSolver          20.000\n";
const std::string SPU_FRAME_1_TREE = "Physics         70.000\n";
} // namespace

// With no section flag set the version line is still written.
TEST_F(MonitorReportTest, HeaderOnly)
{
    EXPECT_EQ(report(0), HEADER);
}

TEST_F(MonitorReportTest, TotalTimes)
{
    // Sum of stream 0 scaled by 1 / 2 frames; Physics and Solver were counted twice.
    const std::string expected = HEADER + "\n\n" + STARS_33 + "********** Total Times    *******\n" +
                                 STARS_33 +
                                 "Timers are added together\n"
                                 "Physics     ( 1.0) 200.000\n"
                                 "\tSolver      ( 1.0) 50.000\n"
                                 "\tCollide         15.000\n";
    // Physics is (100 + 300) / 2 = 200, Solver (40 + 60) / 2 = 50 and Collide 30 / 2 = 15. Counts
    // are scaled as well: 2 x 0.5 gives the 1.0 in brackets, while Collide, counted once, shows no
    // count. The coprocessor stream does not take part.
    EXPECT_EQ(report(1), expected);
}

TEST_F(MonitorReportTest, PerFrameTimes)
{
    // Average 200: frame 0 (100) at column 10, frame 1 (300) at column 30.
    const std::string expected = HEADER + "\n\n" + STARS_33 + "********** Per Frame Time *******\n" +
                                 STARS_33 +
                                 "Ascii Art all frames overview\n"
                                 "\t\t  # \t\t\t\t\t\t\t"
                                 "0 Physics      100.000000\n"
                                 "\t\t\t\t\t\t\t  # \t\t"
                                 "1 Physics      300.000000\n";
    // The column is 20 x time / average, so a frame of average length lands in the middle. A tab
    // stands for four columns: column 10 is two tabs and two blanks before the mark, column 30
    // seven tabs and two blanks. Tabs after the mark fill the line up to ten cells.
    EXPECT_EQ(report(2), expected);
}

// One table per frame with the streams side by side. The count after a name is the sum over the
// streams, so Physics shows 2 and Collide 1, and a timer missing from a stream shows 0.000 and
// (0). The name column is sized per table: frame 0 is one character wider because Collide is one
// letter longer than Solver.
TEST_F(MonitorReportTest, CombinedSummaries)
{
    const std::string expected = HEADER + "\n" + STARS_40 + "****** Summary Frame:0 ******\n" + STARS_40 +
                                 "Timer Name             Thread 0        Spu 0\n\n"
                                 "Physics (2)            100.000 (1)     50.000 (1)\n"
                                 "    Solver (2)           40.000 (1)      20.000 (1)\n"
                                 "    Collide (1)          30.000 (1)      0.000  (0)\n" +
                                 "\n" + STARS_40 + "****** Summary Frame:1 ******\n" + STARS_40 +
                                 "Timer Name            Thread 0        Spu 0\n\n"
                                 "Physics (2)           300.000 (1)     70.000 (1)\n"
                                 "    Solver (1)          60.000 (1)      0.000  (0)\n";
    EXPECT_EQ(report(4), expected);
}

// Without combining, each pair of frame and stream gets its own summary, with frames in the outer
// loop. These headings number the streams straight through, so the coprocessor appears as
// Thread:1.
TEST_F(MonitorReportTest, SeparateSummariesWithoutCombining)
{
    const std::string expected =
        HEADER + "\n" + STARS_40 + "****** Summary Frame:0 Thread:0 ******\n" + STARS_40 + "Thread0\n" +
        FRAME_0_TREE + "\n" + STARS_40 + "****** Summary Frame:0 Thread:1 ******\n" + STARS_40 + "Spu0\n" +
        SPU_FRAME_0_TREE + "\n" + STARS_40 + "****** Summary Frame:1 Thread:0 ******\n" + STARS_40 +
        "Thread0\n" + FRAME_1_TREE + "\n" + STARS_40 + "****** Summary Frame:1 Thread:1 ******\n" + STARS_40 +
        "Spu0\n" + SPU_FRAME_1_TREE;
    EXPECT_EQ(report(4, false), expected);
}

// Same trees and order as the separate summaries, but here the coprocessor streams are numbered
// from 0 under their own label, so stream 1 is Spu:0.
TEST_F(MonitorReportTest, Details)
{
    const std::string expected =
        HEADER + "\n\n" + STARS_39 + "***** Details Frame-0 Thread:0 ******\n" + STARS_39 + "Thread0\n" +
        FRAME_0_TREE + "\n\n" + STARS_39 + "***** Details Frame-0 Spu:0 ******\n" + STARS_39 + "Spu0\n" +
        SPU_FRAME_0_TREE + "\n\n" + STARS_39 + "***** Details Frame-1 Thread:0 ******\n" + STARS_39 +
        "Thread0\n" + FRAME_1_TREE + "\n\n" + STARS_39 + "***** Details Frame-1 Spu:0 ******\n" + STARS_39 +
        "Spu0\n" + SPU_FRAME_1_TREE;
    EXPECT_EQ(report(8), expected);
}

TEST_F(MonitorReportTest, AllFlagsAreTheSectionsInOrder)
{
    const std::string all = report(15);
    std::string parts = HEADER;
    for (int flag : {1, 2, 4, 8})
    {
        // Each single report starts with the version line, which is cut off so that it counts
        // once. The sum equals the full report only if the sections do not influence each other
        // and come in the order of their flag bits.
        parts += report(flag).substr(HEADER.size());
    }
    EXPECT_EQ(all, parts);
}

TEST(MonitorReportLinesTest, PerFrameLinesAtTheEdges)
{
    // Comes before the array and the nodes, so it outlives them.
    tqTestMemory memory;
    tqArray<Node*> roots;
    Node* s0 = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    roots.pushBack(s0);
    timer(frame(s0, "F"), "Physics", 0);
    timer(frame(s0, "F"), "Physics", 100);
    timer(frame(s0, "F"), "Physics", 400);
    // This frame is labelled Unknown but still printed with its time of 50. That time is not part
    // of the sum, 0 + 100 + 400 = 500, although the frame counts among the five the sum is divided
    // by, as does the empty one below.
    timer(frame(s0, "F"), "Other", 50); // no child has the root timer's name
    frame(s0, "F");                     // a frame without timers has no line

    tqArray<char> text;
    {
        tqOstream stream(text);
        tqMonitorStreamAnalyzer::writeStatistics(stream, roots, 1, 0, 2, "Physics", true);
    }
    // Average = 500 / 5 frames = 100: p = 0, 20, 80 (held at 39) and 10.
    const std::string expected = HEADER + "\n\n" + STARS_33 + "********** Per Frame Time *******\n" +
                                 STARS_33 +
                                 "Ascii Art all frames overview\n"
                                 "#   \t\t\t\t\t\t\t\t\t0 Physics      0.000000\n"
                                 "\t\t\t\t    #\t\t\t\t\t1 Physics      100.000000\n"
                                 "\t\t\t\t\t\t\t\t\t   #2 Physics      400.000000\n"
                                 "\t\t  # \t\t\t\t\t\t\t3 Unknown      50.000000\n";
    // Time 400 would land in column 80 and is held at 39, the last one: nine tabs and three
    // blanks. Column 20 is written as four tabs and four blanks. Frame 4 has no timers and gives
    // no line, not even an empty one.
    EXPECT_EQ(std::string(text.begin(), std::size_t(text.getSize())), expected);
    for (Node* root : roots)
    {
        delete root;
    }
}

TEST(MonitorReportLinesTest, PrintTreeScalesColumnsByTheLargestCount)
{
    tqTestMemory memory;
    // The root lives on the stack; the timers hang below it and go with it when the test ends.
    Node root(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    // Slots 0 and 2 were counted 3 times and once. To make them comparable, slot 2 is scaled by 3
    // / 1, so its value 2 prints as 6.000.
    Node* a = timer(&root, "A", 6, 3);
    a->m_value[2] = 2;
    a->m_count[2] = 1;
    Node* z = new Node(&root, "Z", tqMonitorStreamAnalyzer::NODE_TIMER); // no counts at all
    (void)z;

    tqArray<char> text;
    {
        tqOstream stream(text);
        // The root at depth 0 gets no line, and its children start without a tab; printing starts
        // at A with depth 2 in the second call, hence one tab. The scale of 0.5 halves times and
        // counts: 6 becomes 3.000 and 3 becomes 1.5.
        tqMonitorStreamAnalyzer::printTree(stream, &root, 0, 1.0f);
        tqMonitorStreamAnalyzer::printTree(stream, a, 2, 0.5f);
    }
    // Slots without a count, 1 and 3 for A, are left out. Z has no counts at all and still gets a
    // line with 0.000.
    EXPECT_EQ(std::string(text.begin(), std::size_t(text.getSize())), "A           (3) 6.000: 6.000\n"
                                                                      "Z               0.000\n"
                                                                      "\tA           ( 1.5) 3.000: 3.000\n");
}

TEST(MonitorReportLinesTest, ColumnTableWithTreeMarkersAndAverages)
{
    tqTestMemory memory;
    Node root(nullptr, "", tqMonitorStreamAnalyzer::NODE_GROUP);
    // A node's children are shown only if it carries this flag. The root needs it too, otherwise
    // the table would have no rows.
    root.m_userFlags = Node::FLAG_EXPANDED;
    Node* a = timer(&root, "A", 2);
    a->m_value[1] = 4;
    a->m_count[1] = 1;
    a->m_value[2] = 8;
    a->m_count[2] = 2;
    a->m_value[3] = 16;
    a->m_count[3] = 1;
    timer(a, "Hidden", 1);
    Node* b = timer(&root, "B", 1);
    b->m_userFlags = Node::FLAG_EXPANDED;
    timer(b, "C", 1);

    // Two CPU threads and two coprocessor streams; A is collapsed, B expanded, C selected.
    tqMonitorStreamAnalyzer::ReportLayout layout = {0, 14, 2, 1, true, b->m_children[0], '+', '-'};
    tqArray<char> text;
    {
        tqOstream stream(text);
        // The layout is both input and output: the name column width starts at 0 and is set to fit
        // the visible rows.
        tqMonitorStreamAnalyzer::writeColumnHeadings(&root, 2, 2, stream, layout);
    }
    // Widest: C at depth 2 (1 + 2 x 2 + 8); Hidden is below a collapsed node.
    EXPECT_EQ(layout.m_nameColumnWidth, 13);
    // A's count of 5 is 1 + 1 + 2 + 1 over its streams. Averages are taken over streams of one
    // kind, whether or not the timer ran there: A has (2 + 4) / 2 = 3 and (8 + 16) / 2 = 12, B has
    // 1 / 2 = 0.5, and the counts beside them are sums. The selected row C has a mark in front,
    // which moves its columns one place to the right.
    EXPECT_EQ(
        std::string(text.begin(), std::size_t(text.getSize())),
        "Timer Name   Thread 0      Thread 1      Spu 0         Spu 1         Average Cpu   Average Spu\n\n"
        " +A (5)      2.000  (1)    4.000  (1)    8.000  (2)    16.000 (1)    3.000  (2)    12.000 (3)\n"
        " -B (1)      1.000  (1)    0.000  (0)    0.000  (0)    0.000  (0)    0.500  (1)    0.000  (0)\n"
        "+   C (1)     1.000  (1)    0.000  (0)    0.000  (0)    0.000  (0)    0.500  (1)    0.000  (0)\n");
    EXPECT_EQ(tqMonitorStreamAnalyzer::getMaxNameWidth(&root, 0, 2, false), 18); // "Hidden" counts now
}

// Follows a stream from recording to report, with a buffer of 64 bytes, one thread and one
// coprocessor.
TEST(MonitorAnalyzerTest, CaptureBuildsTreesPerStreamAndRefusesWhatDoesNotFit)
{
    tqTestMemory memory;
    tqMonitorStreamAnalyzer analyzer(64, 1, 1);
    EXPECT_EQ(analyzer.getCapturedData(), nullptr);
    EXPECT_STREQ(analyzer.getRootTimerName(), "Physics");

    tqTestMonitorStream stream;
    stream.timer("TtPhysics", 0, 0).timer("EtPhysics", 10, 20);
    tqMonitorStreamNameTable& names = analyzer.getNameTable();
    tqPtrHashMap map;
    // Names have to be learned first, because the next step uses the map to replace the names in
    // the stream. It returns the new end, and captures must use that end.
    stream.learnNames(names, map);
    char* end = tqMonitorStreamAnalyzer::applyStringMap(stream.begin(), stream.end(), map, names, false);

    tqMonitorStreamFrameInfo info;
    char heading[] = "Main";
    info.m_heading = heading;
    // The second stream is captured first, so the offsets checked below show that all streams
    // share one buffer in order of capture, not of stream number.
    info.m_threadId = 1;
    EXPECT_TRUE(analyzer.captureFrameDetails(stream.begin(), end, info));
    info.m_threadId = 0;
    EXPECT_TRUE(analyzer.captureFrameDetails(stream.begin(), end, info));
    heading[0] = 'X'; // the analyser keeps its own copy of the heading
    EXPECT_FALSE(analyzer.captureFrameDetails(stream.begin(), end, info)); // 72 bytes > 64
    // The range is empty and would fit, so this refusal can only come from the stream number; 0
    // and 1 are the valid ones.
    info.m_threadId = 2;
    EXPECT_FALSE(analyzer.captureFrameDetails(stream.begin(), stream.begin(), info)); // no such stream
    // Two captures of 24 bytes. The refused calls have added nothing.
    EXPECT_EQ(analyzer.getCapturedDataSize(), 48);
    EXPECT_EQ(analyzer.getFrameInfos()[1][0].m_frameStreamStart, 0);
    EXPECT_EQ(analyzer.getFrameInfos()[0][0].m_frameStreamStart, 24);
    EXPECT_EQ(analyzer.getFrameInfos()[0][0].m_frameStreamEnd, 48);

    // The caller owns the returned root, which has one child per captured frame.
    Node* trees = analyzer.makeTreesForThread(0, false);
    ASSERT_EQ(trees->m_children.getSize(), 1);
    const Node* f = trees->m_children[0];
    EXPECT_EQ(f->m_parent, nullptr);
    EXPECT_STREQ(f->m_name, "Main");
    // Slot 1 ran from 0 at the start of the timer to 20 at its end.
    EXPECT_EQ(f->m_children[0]->m_value[1], 20.0f);
    delete trees;

    tqArray<char> text;
    {
        // The analyser makes its own trees from the captured data here, so the report works after
        // the tree above was deleted.
        tqOstream out(text);
        analyzer.writeStatistics(out, 8);
    }
    const std::string report(text.begin(), std::size_t(text.getSize()));
    EXPECT_NE(report.find("***** Details Frame-0 Thread:0 ******\n"), std::string::npos);
    EXPECT_NE(report.find("***** Details Frame-0 Spu:0 ******\n"), std::string::npos);

    analyzer.reset();
    EXPECT_EQ(analyzer.getCapturedData(), nullptr);
    EXPECT_EQ(analyzer.getFrameInfos()[0].getSize(), 0);
    // The number of streams is that of threads and coprocessors together, 3 + 0.
    analyzer.setNumThreads(3, 0);
    EXPECT_EQ(analyzer.getFrameInfos().getSize(), 3);
}

// Ten streams with times 1 to 10, so the sum in a shared column tells which streams went into it.
TEST(MonitorReportLinesTest, StreamsBeyondTheEightColumnsGetNoColumnOfTheirOwn)
{
    tqTestMemory memory;
    tqArray<Node*> roots;
    for (int s = 0; s < 10; s++)
    {
        Node* root = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
        timer(frame(root, "T"), "A", float(s + 1));
        roots.pushBack(root);
    }
    tqArray<char> text;
    {
        tqOstream stream(text);
        tqMonitorStreamAnalyzer::writeStatistics(stream, roots, 10, 0, 4, "A", true);
    }
    const std::string report(text.begin(), std::size_t(text.getSize()));
    // The headings end at the eighth column, Thread 7. Streams 8 and 9 get none, but their times
    // are not lost.
    EXPECT_NE(report.find("Thread 7"), std::string::npos);
    EXPECT_EQ(report.find("Thread 8"), std::string::npos);
    // Streams from 6 on are added up in column 6: 7 + 8 + 9 + 10.
    EXPECT_NE(report.find("34.000 (1)"), std::string::npos);
    for (Node* root : roots)
    {
        delete root;
    }
}
