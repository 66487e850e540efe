// Memory statistics dumps turned into the persistent node tree and reported on channels 0 and 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Stats/tqLumoMemStatsHandler.h"
#include "Tests/Lumo/Support/tqLumoChannelRecorder.h"
#include "Tools/LumoTestSupport/tqLumoRemoteStatsBuilder.h"

namespace
{
// Feeds hand-built memory dumps to the handler and checks the node tree it keeps and the nodes it
// reports. worldDump() or a record builder makes the payload, feed() runs it through readPacket(),
// and a tqLumoChannelRecorder set as the callback collects the paths and nodes. The tree survives
// from one dump to the next, so some checks compare against pointers taken after an earlier dump.
// Payloads begin with a four-byte size, and the last cases cut or falsify that size or the records
// behind it.
typedef tqMonitorStreamAnalyzer::Node Node;

typedef tqLumoChannelRecorder Received;
constexpr auto recordCallback = &tqLumoChannelRecorder::record;

// Feeds one payload; returns how many bytes were left unread.
int feed(tqLumoMemStatsHandler& handler, const std::string& payload)
{
    tqLumoPacketReader reader(payload.data(), int(payload.size()));
    EXPECT_TRUE(handler.readPacket(&reader));
    return reader.getBytesLeft();
}

// Passes null through, so lookups can be chained and a missing parent shows up as a null result at
// the end.
const Node* child(const Node* node, const char* name)
{
    return node != nullptr ? tqMonitorStreamAnalyzer::findChildByName(node, name, false) : nullptr;
}

// A world with active and fixed objects.
std::string worldDump(bool bigEndian, std::uint16_t activeUsed)
{
    tqLumoTestMemoryRecords records(bigEndian);
    // Groups nest until they are closed: Body lies in Active, and Active and Fixed lie in World.
    // The first number of an entry ends up in value 0 of its node and the second in value 1.
    records.group("World", 100, 112);
    records.group("Active", activeUsed, 48).chunk("Body", 300, 320).close();
    records.group("Fixed", 10, 16).close();
    records.close();
    return records.payload();
}

TEST(MemStatsHandlerTest, DefaultGroupsNameTheWorldParts)
{
    // Declared ahead of the handler so that it is destroyed after it.
    tqTestMemory memory;
    tqLumoMemStatsHandler handler;
    const char* expected[] = {"/World", "/World/Active", "/World/Inactive", "/World/Fixed"};
    for (int c = 0; c < tqLumoStatsHandler::NUM_CHANNELS; c++)
    {
        const tqArray<tqArray<char>>& group = handler.getEnabledGroup(c);
        // Channels 0 and 1 carry the four default paths; the others start with an empty group.
        ASSERT_EQ(group.getSize(), c < 2 ? 4 : 0);
        for (int i = 0; i < group.getSize(); i++)
        {
            EXPECT_STREQ(group[i].begin(), expected[i]);
        }
    }
}

TEST(MemStatsHandlerTest, DumpsBuildTheTreeAndReportTheEnabledNodes)
{
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian server" : "little-endian server");
        tqTestMemory memory;
        tqLumoMemStatsHandler handler;
        handler.setRemoteBigEndian(bigEndian);
        Received r0;
        Received r1;
        handler.setCallback(0, recordCallback, &r0);
        handler.setCallback(1, recordCallback, &r1);

        EXPECT_EQ(feed(handler, worldDump(bigEndian, 40)), 0);
        ASSERT_EQ(handler.getRootNodes().getSize(), 1);
        const Node* root = handler.getLastRootNode();
        EXPECT_STREQ(root->m_name, "/");
        const Node* world = child(root, "World");
        const Node* active = child(world, "Active");
        ASSERT_NE(active, nullptr);
        // A group's own size goes to its "self" entry, and the group sums its children.
        EXPECT_EQ(child(active, "self")->m_value[0], 40.0f);
        EXPECT_EQ(child(active, "Body")->m_value[0], 300.0f);
        EXPECT_EQ(child(active, "Body")->m_value[1], 320.0f);
        // The group's own 40 plus the 300 of its one chunk.
        EXPECT_EQ(active->m_value[0], 340.0f);
        EXPECT_EQ(child(world, "Fixed")->m_value[0], 10.0f);

        // "/World/Inactive" is not in the dump and finds nothing; the others keep their order.
        EXPECT_EQ(r0.m_calls, 1);
        EXPECT_EQ(r0.m_paths, (std::vector<std::string>{"/World", "/World/Active", "/World/Fixed"}));
        // The recorder keeps non-const pointers while child() returns const ones; the casts only
        // make the two vectors comparable.
        EXPECT_EQ(r0.m_nodes, (std::vector<Node*>{const_cast<Node*>(world), const_cast<Node*>(active),
                                                  const_cast<Node*>(child(world, "Fixed"))}));
        EXPECT_EQ(r1.m_calls, 1);
        EXPECT_EQ(r1.m_nodes, r0.m_nodes);
    }
}

TEST(MemStatsHandlerTest, NamesAreComparedWithoutRegardToCase)
{
    tqTestMemory memory;
    tqLumoMemStatsHandler handler;
    Received r1;
    handler.setCallback(1, recordCallback, &r1);
    tqLumoTestMemoryRecords records(false);
    records.group("world", 1, 1).group("ACTIVE", 2, 2).close().close();
    feed(handler, records.payload());
    // The reported path is spelled as it was enabled, but the node keeps the spelling of the dump.
    ASSERT_EQ(r1.m_paths, (std::vector<std::string>{"/World", "/World/Active"}));
    EXPECT_STREQ(r1.m_nodes[1]->m_name, "ACTIVE");
}

TEST(MemStatsHandlerTest, TheTreePersistsAndAbsentNodesShowZero)
{
    tqTestMemory memory;
    tqLumoMemStatsHandler handler;
    Received r0;
    handler.setCallback(0, recordCallback, &r0);
    feed(handler, worldDump(false, 40));
    const Node* root = handler.getLastRootNode();
    const Node* active = child(child(root, "World"), "Active");

    // A dump without the active group keeps its node at zero; the tree grows by the new group.
    tqLumoTestMemoryRecords records(false);
    records.group("World", 5, 5).group("Inactive", 7, 8).close().close();
    feed(handler, records.payload());
    // The same address as before: the second dump updated the tree in place, so node pointers
    // taken earlier still hold.
    EXPECT_EQ(handler.getLastRootNode(), root);
    EXPECT_EQ(child(child(root, "World"), "Active"), active);
    EXPECT_EQ(active->m_value[0], 0.0f);
    EXPECT_EQ(child(active, "Body")->m_value[0], 0.0f);
    EXPECT_EQ(child(child(root, "World"), "Inactive")->m_value[0], 7.0f);
    EXPECT_EQ(r0.m_paths,
              (std::vector<std::string>{"/World", "/World/Active", "/World/Inactive", "/World/Fixed"}));

    // An empty dump leaves every node at zero and still reports the paths that exist.
    feed(handler, std::string(4, '\0'));
    EXPECT_EQ(r0.m_calls, 3);
    EXPECT_EQ(r0.m_nodes.size(), 4u);
    for (const Node* n : r0.m_nodes)
    {
        EXPECT_EQ(n->m_value[0], 0.0f);
        EXPECT_EQ(n->m_value[1], 0.0f);
    }
}

TEST(MemStatsHandlerTest, OnlyChannelsZeroAndOneAreServed)
{
    tqTestMemory memory;
    tqLumoMemStatsHandler handler;
    Received r3;
    handler.setCallback(3, recordCallback, &r3);
    const char* paths[] = {"/World"};
    // Channel 3 gets both a callback and a path, so the missing report cannot be put down to
    // missing setup.
    handler.setEnabledGroup(3, paths, 1);
    // The payload is consumed and nothing else happens.
    EXPECT_EQ(feed(handler, worldDump(false, 40)), 0);
    EXPECT_EQ(r3.m_calls, 0);
    EXPECT_EQ(handler.getRootNodes().getSize(), 0);
}

TEST(MemStatsHandlerTest, PayloadsCutShortChangeNothing)
{
    tqTestMemory memory;
    tqLumoMemStatsHandler handler;
    Received r0;
    handler.setCallback(0, recordCallback, &r0);
    const std::string whole = worldDump(false, 40);
    // n stops one short of the full length, so each payload lacks at least its last byte.
    for (std::size_t n = 0; n < whole.size(); n++)
    {
        feed(handler, whole.substr(0, n));
    }
    EXPECT_EQ(r0.m_calls, 0);
    EXPECT_EQ(handler.getRootNodes().getSize(), 0);

    // A size far beyond the packet allocates nothing and reads nothing.
    std::string huge;
    // Announces just under 2 GiB with only four bytes behind it.
    tqLumoPutLittle(huge, 0x7FFFFFF0u, 4);
    huge += "PPPP";
    feed(handler, huge);
    EXPECT_EQ(r0.m_calls, 0);
}

TEST(MemStatsHandlerTest, MalformedRecordsKeepWhatWasBuilt)
{
    tqTestMemory memory;
    tqLumoMemStatsHandler handler;
    Received r0;
    handler.setCallback(0, recordCallback, &r0);
    tqLumoTestMemoryRecords records(false);
    // World is left open, so the bad records arrive inside the group.
    records.group("World", 1, 1);
    std::string payload = records.payload();
    // A record with an unknown tag, then one whose name runs past the end.
    const char bad[] = {'X', 'q', 1, 0, 1, 0, 'C', char(0xF0), 1, 0, 1, 0, 'a', 'b'};
    payload.append(bad, sizeof(bad));
    // The size counts the bytes after itself. Only its low byte is rewritten, which is enough in
    // this little-endian payload as long as the total stays below 256.
    payload[0] = char(payload.size() - 4);
    feed(handler, payload);
    EXPECT_EQ(r0.m_calls, 1);
    EXPECT_NE(child(handler.getLastRootNode(), "World"), nullptr);
}
} // namespace
