// The channels, path lookup and tree upkeep that both statistics handlers share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Lumo/Stats/tqLumoStatsHandler.h"
#include "Tests/Lumo/Support/tqLumoChannelRecorder.h"

namespace
{
// Tests the parts of the statistics handler that need no packet data: path lookup in a node tree,
// splitting of paths, the group of enabled paths kept for each channel, and the callbacks that
// receive the nodes found. The lookup tests call static functions on a small tree that the fixture
// builds anew for each test. The others use a handler subclass whose readPacket goes straight to
// the dispatch, with trees pushed into its root list by hand. The fixture deletes its own tree, so
// a test that lends m_root to a handler takes it out of the list again before the handler is
// destroyed.
typedef tqMonitorStreamAnalyzer::Node Node;

// A handler whose packets only run the channel dispatch over all channels.
class TestStatsHandler : public tqLumoStatsHandler
{
public:
    // The reader is never touched, so the tests can pass null for it.
    tqBool readPacket(tqStreamReader*) override
    {
        // The second argument is the index of the last channel, not a count.
        dispatchChannels(0, NUM_CHANNELS - 1);
        return true;
    }
    // Gives write access to the root list, so that a test can add trees without a stream to build
    // them from.
    tqArray<Node*>& roots() { return m_rootNodes; }
};

typedef tqLumoChannelRecorder Received;
constexpr auto recordCallback = &tqLumoChannelRecorder::record;

class StatsHandlerTest : public ::testing::Test
{
protected:
    // Passing the parent is what links a node into the tree; nothing else here adds children, yet
    // a later test counts two below the root.
    StatsHandlerTest()
    {
        m_root = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
        m_simulate = new Node(m_root, "Simulate", tqMonitorStreamAnalyzer::NODE_TIMER);
        m_narrow = new Node(m_simulate, "NarrowPhase", tqMonitorStreamAnalyzer::NODE_TIMER);
        m_integrate = new Node(m_root, "Integrate", tqMonitorStreamAnalyzer::NODE_TIMER);
    }
    ~StatsHandlerTest() override { delete m_root; }

    // As a member it is constructed before the constructor body allocates the nodes, and destroyed
    // only after the destructor body has deleted the tree.
    tqTestMemory m_memory;
    Node* m_root;
    Node* m_simulate;
    Node* m_narrow;
    Node* m_integrate;
};

TEST_F(StatsHandlerTest, FindsNodesByPathWithoutRegardToCase)
{
    struct Case
    {
        const char* m_path;
        int m_expected; // 0 none, 1 Simulate, 2 NarrowPhase, 3 Integrate
    };
    const Case cases[] = {
        {"/Simulate", 1},  {"/simulate/narrowphase", 2},        {"/SIMULATE/NARROWPHASE", 2},
        {"/Simulate/", 1}, // a trailing slash names the same node
        {"/", 0},          // the root itself is never the result
        {"Simulate", 0},   // the root takes the first segment, and nothing is left
        {"/Integrate", 3}, {"/Simulate/Integrate", 0}, // a name below the wrong parent
        {"/Simulat", 0},                               // a prefix of a name is not the name
        {"/SimulateX", 0}, {"/Simulate/NarrowPhase/Deeper", 0}, {"", 0},
        {nullptr, 0},
    };
    // Indexed by m_expected, so the order here must match the numbers listed at that field.
    Node* expected[] = {nullptr, m_simulate, m_narrow, m_integrate};
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqLumoStatsHandler::findNodeByPath(m_root, c.m_path), expected[c.m_expected])
            << (c.m_path != nullptr ? c.m_path : "(null)");
    }
}

TEST_F(StatsHandlerTest, NodesWithoutNameAndNonRootStartsMatchNothing)
{
    Node unnamed(nullptr, nullptr, tqMonitorStreamAnalyzer::NODE_GROUP);
    EXPECT_EQ(tqLumoStatsHandler::findNodeByPath(&unnamed, "/x"), nullptr);
    // Below a node that is not a root the first segment must name that node.
    EXPECT_EQ(tqLumoStatsHandler::findNodeByPath(m_simulate, "Simulate/NarrowPhase"), m_narrow);
    EXPECT_EQ(tqLumoStatsHandler::findNodeByPath(m_simulate, "simulate"), m_simulate);
    // The leading slash makes the first segment empty, and an empty segment does not name
    // Simulate.
    EXPECT_EQ(tqLumoStatsHandler::findNodeByPath(m_simulate, "/NarrowPhase"), nullptr);
    EXPECT_EQ(tqLumoStatsHandler::findNodeByPath(nullptr, "/Simulate"), nullptr);
}

TEST_F(StatsHandlerTest, SplitsTheFirstSegment)
{
    struct Case
    {
        const char* m_path;
        const char* m_segment;
        // Index in the path where the remainder starts, or -1 if nothing follows. In
        // "Simulate/NarrowPhase" the slash is at 8, so the rest is 9; in "a//b" it is 2, which
        // leaves "/b" with an empty segment of its own.
        int m_rest;
    };
    const Case cases[] = {
        {"Simulate/NarrowPhase", "Simulate", 9},
        {"Simulate", "Simulate", -1},
        {"/", "", -1},
        {"/X", "", 1},
        {"Simulate/", "Simulate", -1},
        {"", "", -1},
        {nullptr, "", -1},
        {"a//b", "a", 2},
    };
    for (const Case& c : cases)
    {
        // Filled beforehand, so that the rows expecting an empty segment show that the old text is
        // overwritten.
        tqCharString segment("junk");
        EXPECT_EQ(tqLumoStatsHandler::splitPathSegment(c.m_path, segment), c.m_rest)
            << (c.m_path != nullptr ? c.m_path : "(null)");
        EXPECT_STREQ(segment.cString(), c.m_segment);
    }
}

TEST_F(StatsHandlerTest, EnabledGroupsHoldCopiesAndEmptyTextsForMissingPaths)
{
    TestStatsHandler handler;
    std::string first = "/A";
    const char* paths[] = {first.c_str(), nullptr, ""};
    handler.setEnabledGroup(2, paths, 3);
    first = "/Changed"; // the group holds its own copies
    // This reference is kept across the later calls, so the checks below rely on it showing the
    // handler's live group and not a snapshot.
    const tqArray<tqArray<char>>& group = handler.getEnabledGroup(2);
    ASSERT_EQ(group.getSize(), 3);
    EXPECT_STREQ(group[0].begin(), "/A");
    EXPECT_STREQ(group[1].begin(), "");
    EXPECT_STREQ(group[2].begin(), "");

    const char* shorter[] = {"/B"};
    // Setting a group replaces it: the size goes from 3 to 1 instead of growing to 4.
    handler.setEnabledGroup(2, shorter, 1);
    ASSERT_EQ(group.getSize(), 1);
    EXPECT_STREQ(group[0].begin(), "/B");
    handler.setEnabledGroup(2, nullptr, 0);
    EXPECT_EQ(group.getSize(), 0);
    EXPECT_EQ(handler.getEnabledGroup(3).getSize(), 0);
}

TEST_F(StatsHandlerTest, RemovingAPathMovesTheLastIntoItsPlace)
{
    TestStatsHandler handler;
    const char* paths[] = {"/A", "/B", "/C", "/B"};
    handler.setEnabledGroup(0, paths, 4);
    // Only the first match goes. From A, B, C, B the entry at index 1 is removed and the last B
    // takes its place, which leaves A, B, C.
    handler.removeEnabledPath(0, "/B");
    const tqArray<tqArray<char>>& group = handler.getEnabledGroup(0);
    ASSERT_EQ(group.getSize(), 3);
    EXPECT_STREQ(group[0].begin(), "/A");
    EXPECT_STREQ(group[1].begin(), "/B"); // the last entry, moved
    EXPECT_STREQ(group[2].begin(), "/C");
    handler.removeEnabledPath(0, "/a"); // compared with case
    EXPECT_EQ(group.getSize(), 3);
    handler.removeEnabledPath(0, "/C");
    handler.removeEnabledPath(0, "/B");
    handler.removeEnabledPath(0, "/A");
    EXPECT_EQ(group.getSize(), 0);
}

TEST_F(StatsHandlerTest, DispatchPairsEveryNodeWithThePathThatFoundIt)
{
    TestStatsHandler handler;
    handler.roots().pushBack(m_root);
    Node* second = new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP);
    // Lower case on purpose: "/Simulate" still finds this node, and the path reported with it is
    // the group's spelling, not the node's.
    Node* secondSimulate = new Node(second, "simulate", tqMonitorStreamAnalyzer::NODE_TIMER);
    handler.roots().pushBack(second);

    Received r0;
    Received r5;
    Received empty;
    handler.setCallback(0, recordCallback, &r0);
    handler.setCallback(5, recordCallback, &r5);
    handler.setCallback(7, recordCallback, &empty);
    // A path that finds nothing must not move the later nodes onto its place.
    const char* paths[] = {"/Integrate", "/Missing", "/Simulate/NarrowPhase", "/Simulate"};
    handler.setEnabledGroup(0, paths, 4);
    const char* other[] = {"/Missing"};
    handler.setEnabledGroup(5, other, 1);

    handler.readPacket(nullptr);
    EXPECT_EQ(r0.m_calls, 1);
    // Roots in list order, paths in group order within each root.
    EXPECT_EQ(r0.m_nodes, (std::vector<Node*>{m_integrate, m_narrow, m_simulate, secondSimulate}));
    // Entry i here belongs to entry i of the nodes. The first tree yields three hits and the
    // second only "/Simulate", so that path appears twice and "/Missing" not at all.
    EXPECT_EQ(r0.m_paths,
              (std::vector<std::string>{"/Integrate", "/Simulate/NarrowPhase", "/Simulate", "/Simulate"}));
    // The callback runs even though none of the channel's paths found a node.
    EXPECT_EQ(r5.m_calls, 1);
    EXPECT_TRUE(r5.m_nodes.empty());
    EXPECT_TRUE(r5.m_paths.empty());
    // A channel with an empty group is called with two empty arrays after every packet.
    handler.readPacket(nullptr);
    EXPECT_EQ(empty.m_calls, 2);
    EXPECT_TRUE(empty.m_nodes.empty());

    EXPECT_EQ(r0.m_calls, 2);
    // A null callback switches the channel off while its group stays set, so the count remains at
    // 2.
    handler.setCallback(0, nullptr, nullptr);
    handler.readPacket(nullptr);
    EXPECT_EQ(r0.m_calls, 2);
    EXPECT_EQ(handler.getLastRootNode(), second);

    handler.roots().removeAtAndCopy(0); // the fixture owns the first tree
}

TEST_F(StatsHandlerTest, ClearingZeroesEveryValueAndCount)
{
    TestStatsHandler handler;
    for (Node* n : {m_root, m_simulate, m_narrow, m_integrate})
    {
        for (int c = 0; c < tqMonitorStreamAnalyzer::NUM_VALUES; c++)
        {
            // Every slot starts nonzero, the first with 1 and 2, so one that the clearing skips
            // cannot pass the checks below.
            n->m_value[c] = float(c + 1);
            n->m_count[c] = tqUint16(c + 2);
        }
    }
    handler.roots().pushBack(m_root);
    handler.clearAllNodes();
    for (Node* n : {m_root, m_simulate, m_narrow, m_integrate})
    {
        for (int c = 0; c < tqMonitorStreamAnalyzer::NUM_VALUES; c++)
        {
            EXPECT_EQ(n->m_value[c], 0.0f);
            EXPECT_EQ(n->m_count[c], 0);
        }
    }
    EXPECT_EQ(m_root->m_children.getSize(), 2); // the nodes stay
    // Drops only the pointers; the nodes live on until the fixture deletes m_root.
    handler.roots().clear();
}

TEST_F(StatsHandlerTest, DeletingRootsEmptiesTheList)
{
    TestStatsHandler handler;
    handler.roots().pushBack(new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP));
    handler.roots().pushBack(new Node(nullptr, "/", tqMonitorStreamAnalyzer::NODE_GROUP));
    EXPECT_NE(handler.getLastRootNode(), nullptr);
    // Deletes the nodes as well as emptying the list, so the test keeps no pointers to them.
    handler.deleteRootNodes();
    EXPECT_EQ(handler.getRootNodes().getSize(), 0);
    EXPECT_EQ(handler.getLastRootNode(), nullptr);
}

TEST_F(StatsHandlerTest, RemoteFlagsStartClearAndAreSetFromThePlatform)
{
    TestStatsHandler handler;
    EXPECT_FALSE(handler.isRemoteBigEndian());
    EXPECT_FALSE(handler.hasRemote64BitPointers());
    handler.setRemoteBigEndian(true);
    handler.setRemote64BitPointers(true);
    EXPECT_TRUE(handler.isRemoteBigEndian());
    EXPECT_TRUE(handler.hasRemote64BitPointers());
    // No callback was set on this handler, so each channel must report null for both the function
    // and its user pointer.
    for (int c = 0; c < tqLumoStatsHandler::NUM_CHANNELS; c++)
    {
        EXPECT_EQ(handler.getCallback(c), nullptr);
        EXPECT_EQ(handler.getCallbackUser(c), nullptr);
    }
}
} // namespace
