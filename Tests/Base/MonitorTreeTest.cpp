// Timer trees built from translated streams, and the operations that combine and walk them.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Tests/Base/Support/tqMonitorStreamTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"

typedef tqMonitorStreamAnalyzer::Node Node;

namespace
{
// A tree as text: name(count0,count1:value0,value1){children}.
std::string describe(const Node* node)
{
    // snprintf cuts the text to 127 characters instead of writing past the buffer. A null name
    // prints as ?, while an empty name prints nothing, so a nameless timer reads (1,1:3,3).
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%s(%d,%d:%g,%g)", node->m_name ? node->m_name : "?",
                  node->m_count[0], node->m_count[1], double(node->m_value[0]), double(node->m_value[1]));
    std::string s = buffer;
    // Braces appear for a node with children and are left out for a leaf, so the text A(0,0:0,0)
    // also states that A has no children.
    if (node->m_children.getSize() > 0)
    {
        s += "{";
        for (int i = 0; i < node->m_children.getSize(); i++)
        {
            // Children are written in array order with one space between them, so the expected
            // texts pin the order of siblings as well as their content.
            s += (i > 0 ? " " : "") + describe(node->m_children[i]);
        }
        s += "}";
    }
    return s;
}

// By default timer 0 goes to column 0 and timer 1 to column 1, the two columns that describe
// prints. An index that is no column, such as -1 or 8, leaves that timer out of the tree. The
// fields not set here keep their constructor values.
tqMonitorStreamFrameInfo timerInfo(int index0 = 0, int index1 = 1)
{
    tqMonitorStreamFrameInfo info;
    info.m_indexOfTimer0 = index0;
    info.m_indexOfTimer1 = index1;
    return info;
}

// Builds the tree of a stream, sent in the given byte order and translated.
std::string treeOf(void (*build)(tqTestMonitorStream&), bool bigEndian, const tqMonitorStreamFrameInfo& info,
                   bool merge = false)
{
    // The same flag drives the writer and the translation, so both byte orders must end in the
    // same text.
    tqTestMonitorStream stream(bigEndian);
    build(stream);
    tqTranslatedMonitorStream translated(stream, bigEndian);
    Node* root = translated.makeTree(info, merge);
    // The text is a copy taken while the tree still exists: the root is the caller's to delete,
    // and its children go with it.
    const std::string text = describe(root);
    delete root;
    return text;
}

// The parameter is the byte order, true for big endian. m_memory is a member so that it is built
// before a test body runs and outlives the trees that treeOf makes and deletes inside it.
class MonitorTreeTest : public ::testing::TestWithParam<bool>
{
protected:
    tqTestMemory m_memory;
};
} // namespace

TEST_P(MonitorTreeTest, TimerTreesFromStreams)
{
    // One stream and the tree it must give. build is a plain function pointer, so the lambdas
    // below cannot capture anything.
    struct Case
    {
        const char* what;
        void (*build)(tqTestMonitorStream&);
        // With merge, a second node of the same name under one parent adds to the first: durations
        // 2 and 3 become A(2,2:5,5). Without it they stay two siblings.
        bool merge;
        // Expected describe text. Durations in it are unsigned 32-bit differences: from 0xFFFFFFF0
        // to 0x10 is 0x20, or 32, and from 0xFFFFFF00 to 0x100 is 0x200, or 512, so a counter may
        // wrap once between begin and end.
        const char* tree;
    };
    // The first letters of a command choose its action and the name starts at the third character.
    // In the first case B runs from 10,110 to 30,170 and gets 20,60; A gets 50,100, so a parent's
    // time includes its children's. In the split case S2 at 4,40 closes S1 with 4,40, and the list
    // end at 10,100 closes S2 with 6,60 and Lst with 10,100. A parse that stops keeps the nodes
    // made so far, with count 0 where no end was reached.
    const Case cases[] = {
        {"nesting",
         [](tqTestMonitorStream& s)
         { s.timer("TtA", 0, 100).timer("TtB", 10, 110).timer("EtB", 30, 170).timer("EtA", 50, 200); },
         false, "/(0,0:0,0){A(1,1:50,100){B(1,1:20,60)}}"},
        {"empty end name closes any timer",
         [](tqTestMonitorStream& s) { s.timer("TtA", 0, 0).timer("Et", 7, 9); }, false,
         "/(0,0:0,0){A(1,1:7,9)}"},
        {"mismatched end stops the parse",
         [](tqTestMonitorStream& s) { s.timer("TtA", 0, 0).timer("EtB", 5, 5).timer("TtC", 6, 6); }, false,
         "/(0,0:0,0){A(0,0:0,0)}"},
        {"end without begin stops", [](tqTestMonitorStream& s) { s.timer("EtA", 1, 1).timer("TtB", 2, 2); },
         false, "/(0,0:0,0)"},
        {"without merge two nodes",
         [](tqTestMonitorStream& s)
         { s.timer("TtA", 0, 0).timer("EtA", 2, 2).timer("TtA", 3, 3).timer("EtA", 6, 6); },
         false, "/(0,0:0,0){A(1,1:2,2) A(1,1:3,3)}"},
        {"merge sums equal names",
         [](tqTestMonitorStream& s)
         { s.timer("TtA", 0, 0).timer("EtA", 2, 2).timer("TtA", 3, 3).timer("EtA", 6, 6); },
         true, "/(0,0:0,0){A(2,2:5,5)}"},
        {"list with splits",
         [](tqTestMonitorStream& s)
         { s.list("LtLst", 0, 0, "StS1").timer("StS2", 4, 40).timer("lt", 10, 100); },
         false, "/(0,0:0,0){Lst(1,1:10,100){S1(1,1:4,40) S2(1,1:6,60)}}"},
        {"list end needs a list", [](tqTestMonitorStream& s) { s.timer("TtA", 0, 0).timer("lt", 5, 5); },
         false, "/(0,0:0,0){A(0,0:0,0)}"},
        {"split without begin stops", [](tqTestMonitorStream& s) { s.timer("StS", 0, 0); }, false,
         "/(0,0:0,0)"},
        {"counter wrap-around",
         [](tqTestMonitorStream& s) { s.timer("TtA", 0xFFFFFFF0u, 0xFFFFFF00u).timer("EtA", 0x10, 0x100); },
         false, "/(0,0:0,0){A(1,1:32,512)}"},
        {"values and groups",
         [](tqTestMonitorStream& s) {
             // A value record fills column 0 and leaves column 1 alone: 1.5 and 2.0 merge to count
             // 2 and sum 3.5. The pt steps back from G to the root, and Nt and Ft add no node.
             s.command("PtG").value("MtV", 1.5f).value("MtV", 2.0f).command("Nt").command("pt").command("Ft");
         },
         true, "/(0,0:0,0){G(0,0:0,0){V(2,0:3.5,0)}}"},
        {"pop past the root stops", [](tqTestMonitorStream& s) { s.command("pt").command("PtG"); }, false,
         "/(0,0:0,0)"},
        {"fillers are skipped",
         [](tqTestMonitorStream& s) { s.word(0).word(9).timer("TtA", 1, 1).word(5).timer("EtA", 4, 4); },
         false, "/(0,0:0,0){A(1,1:3,3)}"},
        {"open records receive nothing",
         [](tqTestMonitorStream& s) { s.timer("TtA", 0, 0).timer("TtB", 1, 1); }, false,
         "/(0,0:0,0){A(0,0:0,0){B(0,0:0,0)}}"},
        {"short command strings have empty names",
         [](tqTestMonitorStream& s) { s.timer("T", 0, 0).timer("E", 3, 3); }, false, "/(0,0:0,0){(1,1:3,3)}"},
    };
    for (const Case& c : cases)
    {
        // GetParam is the byte order of the running instance, so the whole table is checked once
        // per order. c.what names the failing row.
        EXPECT_EQ(treeOf(c.build, GetParam(), timerInfo(), c.merge), c.tree) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MonitorTreeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& testInfo)
                         { return testInfo.param ? "BigEndian" : "LittleEndian"; });

TEST(MonitorTreeBuildTest, ColumnsFactorsAndAbsoluteStartTimes)
{
    tqTestMemory memory;
    tqTestMonitorStream stream;
    // Timer 0 runs 300 ticks and timer 1 runs 20. With the factor 0.5 below, timer 0 gives 150 and
    // an absolute start of 1000 * 0.5 = 500.
    stream.timer("TtA", 1000, 50).timer("EtA", 1300, 70);
    tqTranslatedMonitorStream translated(stream);

    // Timer 1 unused: only column 3 filled; absolute time from timer 0.
    tqMonitorStreamFrameInfo info = timerInfo(3, -1);
    info.m_timerFactor0 = 0.5f;
    Node* root = translated.makeTree(info);
    const Node* a = root->m_children[0];
    // Walks all columns, since a duration that also landed at a wrong index would otherwise go
    // unnoticed.
    for (int c = 0; c < tqMonitorStreamAnalyzer::NUM_VALUES; c++)
    {
        EXPECT_EQ(a->m_count[c], c == 3 ? 1 : 0) << c;
        EXPECT_EQ(a->m_value[c], c == 3 ? 150.0f : 0.0f) << c;
    }
    EXPECT_EQ(a->m_absoluteStartTime, 500.0);
    EXPECT_EQ(a->m_parent, root);
    EXPECT_EQ(root->m_parent, nullptr);
    EXPECT_STREQ(root->m_name, "/");
    delete root;

    // Starting from a fresh info drops the factor 0.5 set above. Timer 1 now lands in column 7 as
    // 20 * 2.0 = 40, and the absolute start comes from it as 50 * 2.0 = 100.
    info = timerInfo(0, 7);
    info.m_timerFactor1 = 2.0f;
    info.m_absoluteTimeCounter = tqMonitorStreamFrameInfo::ABSOLUTE_TIME_TIMER_1;
    root = translated.makeTree(info);
    EXPECT_EQ(root->m_children[0]->m_value[7], 40.0f);
    EXPECT_EQ(root->m_children[0]->m_absoluteStartTime, 100.0);
    delete root;

    // With this setting the start time stays 0 although the record carries timers. Column 0 keeps
    // count 0 because timer 0 no longer has a valid index.
    info.m_absoluteTimeCounter = tqUint32(tqMonitorStreamFrameInfo::ABSOLUTE_TIME_NOT_TIMED);
    info.m_indexOfTimer0 = 8; // outside the columns: not used
    root = translated.makeTree(info);
    EXPECT_EQ(root->m_children[0]->m_absoluteStartTime, 0.0);
    EXPECT_EQ(root->m_children[0]->m_count[0], 0);
    delete root;
}

TEST(MonitorTreeBuildTest, DeepNestingEndsTheParseInsteadOfGrowingWithoutBound)
{
    tqTestMemory memory;
    tqTestMonitorStream stream;
    // 5000 pushes without a pop, each asking for one level more than the last.
    for (int i = 0; i < 5000; i++)
    {
        stream.command("PtG");
    }
    tqTranslatedMonitorStream translated(stream);
    Node* root = translated.makeTree(timerInfo(), false);
    int depth = 0;
    // Following the first child counts the levels below the root, since each group was pushed
    // inside the one before it. The limit also bounds the depth of recursive walks such as
    // describe.
    for (const Node* n = root; n->m_children.getSize() > 0; n = n->m_children[0])
    {
        depth++;
    }
    EXPECT_EQ(depth, int(tqMonitorStreamAnalyzer::MAX_TREE_DEPTH));
    delete root;
}

// A frame range that ends inside a record (a received frame end is outside input) stops before that
// record; each cut is copied into a block of exactly that size, so a read past it is caught.
TEST(MonitorTreeBuildTest, RecordCutByTheFrameEndIsNotRead)
{
    tqTestMemory memory;
    tqTestMonitorStream stream;
    // The lt closes L together with its open split, after which V is added under A. A itself gets
    // no end record and therefore keeps count 0 in the expected trees.
    stream.timer("TtA", 0, 0).list("LtL", 1, 1, "StS").timer("lt", 3, 3).value("MtV", 2.0f);
    tqTranslatedMonitorStream translated(stream);
    // ASSERT rather than EXPECT: the memcpy below copies up to 48 bytes, so a shorter translation
    // has to end the test here.
    ASSERT_EQ(translated.translatedSize(), 48u);
    struct Case
    {
        std::size_t cut;
        const char* tree;
    };
    // The records take 12 bytes for TtA, 16 for the list with its first split, 12 for lt and 8 for
    // the value, so they end at 12, 28, 40 and 48. Cut 44 therefore drops V, 39 drops the lt and
    // leaves L and S without times, 27 drops the list, and 11 leaves the bare root.
    const Case cases[] = {
        {48, "/(0,0:0,0){A(0,0:0,0){L(1,1:2,2){S(1,1:2,2)} V(1,0:2,0)}}"},
        {44, "/(0,0:0,0){A(0,0:0,0){L(1,1:2,2){S(1,1:2,2)}}}"},
        {40, "/(0,0:0,0){A(0,0:0,0){L(1,1:2,2){S(1,1:2,2)}}}"},
        {39, "/(0,0:0,0){A(0,0:0,0){L(0,0:0,0){S(0,0:0,0)}}}"},
        {27, "/(0,0:0,0){A(0,0:0,0)}"},
        {13, "/(0,0:0,0){A(0,0:0,0)}"},
        {11, "/(0,0:0,0)"},
        {3, "/(0,0:0,0)"},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<char[]> exact(new char[c.cut]);
        std::memcpy(exact.get(), translated.begin(), c.cut);
        // The copied words are handles into translated.m_names, so that table has to be passed
        // along with the copy.
        Node* root = tqMonitorStreamAnalyzer::makeTreeForFrame(exact.get(), exact.get() + c.cut, timerInfo(),
                                                               "/", false, translated.m_names);
        EXPECT_EQ(describe(root), c.tree) << "cut at " << c.cut;
        delete root;
    }
}

TEST(MonitorTreeBuildTest, ParsesOnlyWhatTranslationLetThrough)
{
    tqTestMemory memory;
    tqTestMonitorStream stream;
    // The two records of A take 12 bytes each, hence the 24 below. Translation stops at 0xDEAD0000
    // and drops the complete records of B behind it too, unlike the small filler words in the
    // earlier table, which are skipped.
    stream.timer("TtA", 0, 0).timer("EtA", 4, 4).word(0xDEAD0000).timer("TtB", 5, 5).timer("EtB", 9, 9);
    tqTranslatedMonitorStream translated(stream);
    EXPECT_EQ(translated.translatedSize(), 24u);
    Node* root = translated.makeTree(timerInfo());
    EXPECT_EQ(describe(root), "/(0,0:0,0){A(1,1:4,4)}");
    delete root;

    // A raw word that is no handle of the table ends a parse as well.
    const tqUint32 raw[] = {0xDEAD0000, 1, 2};
    // The range is 12 bytes, enough for a whole timer record, so it is the unknown first word that
    // ends this parse and not the frame end.
    root = tqMonitorStreamAnalyzer::makeTreeForFrame(reinterpret_cast<const char*>(raw),
                                                     reinterpret_cast<const char*>(raw + 3), timerInfo(), "/",
                                                     false, translated.m_names);
    EXPECT_EQ(root->m_children.getSize(), 0);
    delete root;
}

namespace
{
// A node made with a parent joins that parent's children and is destroyed with it, so the tests
// delete no child themselves and may keep a root on the stack. Values and counts come in pairs,
// column 0 first.
Node* makeNode(Node* parent, const char* name, float v0 = 0, int c0 = 0, float v1 = 0, int c1 = 0)
{
    Node* n = new Node(parent, name, tqMonitorStreamAnalyzer::NODE_TIMER);
    n->m_value[0] = v0;
    n->m_count[0] = tqUint16(c0);
    n->m_value[1] = v1;
    n->m_count[1] = tqUint16(c1);
    return n;
}
} // namespace

TEST(MonitorTreeOpsTest, ChildLookup)
{
    tqTestMemory memory;
    Node root(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    Node* a1 = makeNode(&root, "A");
    Node* b = makeNode(&root, "B");
    Node* a2 = makeNode(&root, "A");
    // Of two equal names the first is found. A miss gives null, or the first child when the last
    // argument is true, which is a1 for the unknown Z.
    EXPECT_EQ(tqMonitorStreamAnalyzer::findChildByName(&root, "A", false), a1);
    EXPECT_EQ(tqMonitorStreamAnalyzer::findChildByName(&root, "Z", false), nullptr);
    EXPECT_EQ(tqMonitorStreamAnalyzer::findChildByName(&root, "Z", true), a1);
    // The search goes on behind the given child, so a1 leads to a2 and a2 to null.
    EXPECT_EQ(tqMonitorStreamAnalyzer::findNextChildByName(&root, "A", a1), a2);
    EXPECT_EQ(tqMonitorStreamAnalyzer::findNextChildByName(&root, "A", a2), nullptr);
    // With true the existing B is returned; with false a new B is appended although one exists.
    // That one addition takes the root from three children to four.
    EXPECT_EQ(tqMonitorStreamAnalyzer::getOrCreateChild(&root, "B", 0, true), b);
    EXPECT_NE(tqMonitorStreamAnalyzer::getOrCreateChild(&root, "B", 0, false), b);
    EXPECT_EQ(root.m_children.getSize(), 4);
}

TEST(MonitorTreeOpsTest, SumScaleAndBlend)
{
    tqTestMemory memory;
    Node source(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    Node* a = makeNode(&source, "A", 10, 1, 20, 2);
    makeNode(a, "B", 4, 1);
    Node destination(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    makeNode(&destination, "A", 1, 1, 1, 1);

    // Values and counts add up column by column: A goes from 1 to 1 + 10 + 10 = 21 with count 3,
    // and in column 1 to 1 + 20 + 20 = 41 with count 5. B is missing at first, so it is created by
    // the first call and reaches 8 with the second.
    tqMonitorStreamAnalyzer::sumTrees(&destination, &source);
    tqMonitorStreamAnalyzer::sumTrees(&destination, &source);
    EXPECT_EQ(describe(&destination), "/(0,0:0,0){A(3,5:21,41){B(2,0:8,0)}}");

    // Scaling reaches the whole tree but a single column: A's 21 becomes 10.5 and B's 8 becomes 4,
    // while 41 and its count 5 stay. The counts of the scaled column read 0 afterwards.
    tqMonitorStreamAnalyzer::scaleColumn(&destination, 0, 0.5f);
    EXPECT_EQ(describe(&destination), "/(0,0:0,0){A(0,5:10.5,41){B(0,0:4,0)}}");
    tqMonitorStreamAnalyzer::scaleColumn(&destination, 8, 0.0f); // no such column: nothing
    tqMonitorStreamAnalyzer::scaleColumn(&destination, -1, 0.0f);

    // Factor 0 copies the source's column 0 into column 2.
    tqMonitorStreamAnalyzer::blendTreeIntoColumn(&destination, &source, 2, 0, 0.0f);
    // This pointer stays good over the later blends, because they find the existing A by name and
    // update it in place.
    const Node* da = destination.m_children[0];
    EXPECT_EQ(da->m_value[2], 10.0f);
    EXPECT_EQ(da->m_count[2], 1);
    EXPECT_EQ(da->m_children[0]->m_value[2], 4.0f);
    // A running average: half of the old value plus half of the new one.
    a->m_value[0] = 30.0f;
    // The factor weighs the old value and the rest weighs the source: 10 * 0.5 + 30 * 0.5 = 20.
    tqMonitorStreamAnalyzer::blendTreeIntoColumn(&destination, &source, 2, 0, 0.5f);
    EXPECT_EQ(da->m_value[2], 20.0f);

    // Columns from 6 on all land in column 6.
    tqMonitorStreamAnalyzer::blendTreeIntoColumn(&destination, &source, 7, 0, 0.0f);
    EXPECT_EQ(da->m_value[6], 30.0f);
    EXPECT_EQ(da->m_value[7], 0.0f);
    // Column 12 is redirected as well. It adds to the 30 already there, so column 6 collects 60
    // even though the factor is 0.
    tqMonitorStreamAnalyzer::blendTreeIntoColumn(&destination, &source, 12, 0, 0.0f);
    EXPECT_EQ(da->m_value[6], 60.0f);

    // Missing nodes are created with the source's name and type.
    Node* c = makeNode(&source, "C", 3, 1);
    // makeNode creates timer nodes. Another type here shows that the new destination node copies
    // the source's type.
    c->m_type = tqMonitorStreamAnalyzer::NODE_VALUE;
    tqMonitorStreamAnalyzer::blendTreeIntoColumn(&destination, &source, 1, 0, 0.0f);
    // Index 1 is read next, so a missing node has to stop the test here.
    ASSERT_EQ(destination.m_children.getSize(), 2);
    EXPECT_STREQ(destination.m_children[1]->m_name, "C");
    EXPECT_EQ(destination.m_children[1]->m_type, tqUint32(tqMonitorStreamAnalyzer::NODE_VALUE));
    EXPECT_EQ(destination.m_children[1]->m_value[1], 3.0f);
}

TEST(MonitorTreeOpsTest, DeletingDestructor)
{
    tqTestMemory memory;
    Node* root = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    makeNode(makeNode(root, "A"), "B");
    // Bit 0 set means that the memory is released as well. The returned address is compared but
    // must not be used any more.
    EXPECT_EQ(root->deletingDestructor(1), root); // children destroyed, memory returned

    // Without bit 0 only the destructor runs; the memory stays the caller's.
    alignas(Node) unsigned char storage[sizeof(Node)];
    Node* inPlace = new (storage) Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    makeNode(inPlace, "A");
    // The child A came from the heap and goes with the destructor. After this call inPlace points
    // to raw storage, so it must not be touched again.
    EXPECT_EQ(inPlace->deletingDestructor(0), inPlace);
}

TEST(MonitorTreeOpsTest, Navigation)
{
    tqTestMemory memory;
    // root
    //   A (expanded)
    //     A1
    //     A2 (expanded)
    //       A2x
    //   B (collapsed)
    //     B1
    //   C
    Node root(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    // Nodes whose flag is not set here, such as B, count as collapsed.
    root.m_userFlags = Node::FLAG_EXPANDED;
    Node* a = makeNode(&root, "A");
    Node* a1 = makeNode(a, "A1");
    Node* a2 = makeNode(a, "A2");
    Node* a2x = makeNode(a2, "A2x");
    Node* b = makeNode(&root, "B");
    Node* b1 = makeNode(b, "B1");
    Node* c = makeNode(&root, "C");
    a->m_userFlags = Node::FLAG_EXPANDED;
    a2->m_userFlags = Node::FLAG_EXPANDED;

    struct Case
    {
        const char* what;
        bool up, down, left, right;
        Node* from;
        Node* to;
    };
    // Up from B reaches A2x because A is expanded, its last child A2 is expanded too, and A2x is
    // the last child there. Down from B1 finds no next sibling, climbs to B and takes C. Up then
    // down from A2 passes A1 and returns. The rows share one tree: the left moves start at B1 and
    // C, which are not expanded, so no row changes a flag that a later row or the checks below
    // rely on.
    const Case cases[] = {
        {"up from a first child goes to its parent", true, false, false, false, a1, a},
        {"up from a first top-level node stays", true, false, false, false, a, a},
        {"up descends into expanded last children", true, false, false, false, b, a2x},
        {"up into a collapsed sibling stops at it", true, false, false, false, c, b},
        {"down enters an expanded node", false, true, false, false, a, a1},
        {"down to the next sibling", false, true, false, false, a1, a2},
        {"down from a last child climbs to an ancestor's sibling", false, true, false, false, a2x, b},
        {"down skips a collapsed node's children", false, true, false, false, b, c},
        {"down from the last visible node stays", false, true, false, false, c, c},
        {"down inside a collapsed subtree", false, true, false, false, b1, c},
        {"up then down", true, true, false, false, a2, a2},
        {"left moves to the parent", false, false, true, false, b1, b},
        {"left below the root stays", false, false, true, false, c, c},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(tqMonitorStreamAnalyzer::navigate(k.up, k.down, k.left, k.right, k.from), k.to) << k.what;
    }

    // Left collapses an expanded node and stays; right expands it again.
    EXPECT_EQ(tqMonitorStreamAnalyzer::navigate(false, false, true, false, a2), a2);
    EXPECT_EQ(a2->m_userFlags & Node::FLAG_EXPANDED, 0u);
    EXPECT_EQ(tqMonitorStreamAnalyzer::navigate(false, false, false, true, a2), a2);
    EXPECT_NE(a2->m_userFlags & Node::FLAG_EXPANDED, 0u);
    // Left from a collapsed child moves to its expanded parent and collapses it.
    EXPECT_EQ(tqMonitorStreamAnalyzer::navigate(false, false, true, false, a1), a);
    EXPECT_EQ(a->m_userFlags & Node::FLAG_EXPANDED, 0u);
    // A null start is allowed and comes back as null.
    EXPECT_EQ(tqMonitorStreamAnalyzer::navigate(false, false, false, false, nullptr), nullptr);
}

TEST(MonitorTreeOpsTest, SmallDrawingFunctions)
{
    EXPECT_EQ(tqMonitorStreamAnalyzer::nextPowerOfTwo(0), 1);
    // A power of two maps to itself, and 0 gives 1, the smallest result.
    EXPECT_EQ(tqMonitorStreamAnalyzer::nextPowerOfTwo(1), 1);
    EXPECT_EQ(tqMonitorStreamAnalyzer::nextPowerOfTwo(3), 4);
    EXPECT_EQ(tqMonitorStreamAnalyzer::nextPowerOfTwo(4), 4);
    EXPECT_EQ(tqMonitorStreamAnalyzer::nextPowerOfTwo(819), 1024);
    EXPECT_EQ(tqMonitorStreamAnalyzer::offsetQuotient(100, 3, 3, 5, 1), 5); // (33 - 3) / 5 - 1
    // The second argument, the first divisor, is 0 here, and the result is 0.
    EXPECT_EQ(tqMonitorStreamAnalyzer::offsetQuotient(1, 0, 0, 1, 0), 0);
    EXPECT_EQ(tqMonitorStreamAnalyzer::getMin(2.0f, -1.0f), -1.0f);
    EXPECT_EQ(tqMonitorStreamAnalyzer::getMax(2.0f, -1.0f), 2.0f);
}
