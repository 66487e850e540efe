// What the test debug server's options add, as the client receives it over 127.0.0.1: clients served in
// turn from frame 0, a grid of boxes, the timer and memory trees, the inspection objects with every
// member kind and the member updates printed back, a snapshot at its frame, and the demonstration that
// serves whoever connects until its time is up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Support/tqLumoChannelRecorder.h"
#include "Lumo/Support/tqLumoServerProgram.h"
#include "Lumo/Support/tqLumoTestApp.h"
#include "Tools/LumoTestSupport/tqLumoInspectDemo.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
// Runs the test server as a separate program, connects the client to it and checks three sources:
// what the callbacks stored, the app's log and object table, and the lines the server prints. A
// test starts the server, steps the client by frames, then reads the results. The callbacks write
// into one process-wide record that is cleared before each test. As the two programs run
// independently, tests wait for a printed line or an arrived answer before relying on the other
// side's state. The parameterized tests repeat their checks for two platform layouts.
typedef tqMonitorStreamAnalyzer::Node Node;
typedef tqClassMember M;

// The client keeps callback pairs for the whole process, so what they write lives as long.
struct Received
{
    tqLumoChannelRecorder m_perf;
    tqLumoChannelRecorder m_memory;
    struct Announcement
    {
        tqUint64 m_id;
        tqUint64 m_classId;
    };
    // Kept in order of arrival; the inspection tests tell crate, ball and rubber apart by their
    // position here.
    std::vector<Announcement> m_added;
    std::vector<tqUint64> m_removed;
    std::vector<tqUint64> m_data;
    int m_snapshots = 0;
    tqUint8 m_layout[4] = {};
    std::string m_snapshot;
    // -1 means that no snapshot has come, which frame 0 could not express.
    int m_snapshotFrame = -1;

    static void onObject(tqUint64 id, tqUint64 classId, tqBool added, void* user)
    {
        if (added)
        {
            static_cast<Received*>(user)->m_added.push_back({id, classId});
        }
        else
        {
            static_cast<Received*>(user)->m_removed.push_back(id);
        }
    }
    // Just the id is noted, as a sign that data came. Tests read the contents afterwards through
    // tqLumoInspectGetDataPtr.
    static void onData(tqUint64 id, void*, void* user) { static_cast<Received*>(user)->m_data.push_back(id); }
    static void onSnapshot(tqUint8 l0, tqUint8 l1, tqUint8 l2, tqUint8 l3, tqInt32 size, const void* data,
                           void* user)
    {
        Received* r = static_cast<Received*>(user);
        r->m_snapshots++;
        const tqUint8 layout[4] = {l0, l1, l2, l3};
        std::memcpy(r->m_layout, layout, 4);
        // Copied with its size, so zero bytes survive and the record does not depend on the
        // caller's buffer after the callback returns.
        r->m_snapshot.assign(static_cast<const char*>(data), size_t(size));
        // Read during the callback, because the count moves on as further frames run.
        r->m_snapshotFrame = tqLumoGetCurrentFrameCount();
    }
} s_received;

// Passes null on, so that nested lookups such as child(child(world, "Inactive"), "Shape") do not
// search below a missing node.
const Node* child(const Node* node, const char* name)
{
    return node != nullptr ? tqMonitorStreamAnalyzer::findChildByName(node, name, false) : nullptr;
}

// Reads four bytes as a little-endian word whatever the host's order: 01 02 03 04 gives
// 0x04030201, as the loop starts with the highest byte. The cast to an unsigned byte keeps a char
// of 0x80 or more from being sign-extended into the upper bits.
std::uint32_t wordAt(const std::string& bytes, size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; i--)
    {
        v = (v << 8) | std::uint8_t(bytes[at + size_t(i)]);
    }
    return v;
}

class LumoTestServerStreams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Assigned in place, so the addresses that the client got in earlier tests still point at
        // this record.
        s_received = Received();
        tqLumoSetPerfStatCallback(&tqLumoChannelRecorder::record, 0, &s_received.m_perf);
        tqLumoSetMemStatCallback(&tqLumoChannelRecorder::record, 0, &s_received.m_memory);
        tqLumoSetInspectObjectCallback(&Received::onObject, &s_received);
        tqLumoSetInspectDataCallback(&Received::onData, &s_received);
        tqLumoSetSnapshotCallback(&Received::onSnapshot, &s_received);
    }

    // Starts the server with the common arguments and the extra ones; its port.
    int startServer(const std::vector<std::string>& extra, bool withInput = false)
    {
        // Port 0 lets the system choose a free port, which readPort then takes from the server's
        // output. The extra arguments come last, so a test can give --seconds again with its own
        // value.
        std::vector<std::string> arguments = {"--port",     "0", "--seconds", "20",
                                              "--interval", "0", "--linger",  "300"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        m_server.reset(new tqLumoServerProgram(LUMO_TEST_SERVER, arguments, withInput));
        // Reports failure as -1, because ASSERT macros need a function that returns void; callers
        // check for a port above 0.
        return m_server->started() ? m_server->readPort() : -1;
    }

    // Returns once the server has printed that it is connected, so a test can step frames straight
    // away.
    void start(const std::vector<std::string>& extra, bool withInput = false)
    {
        const int port = startServer(extra, withInput);
        ASSERT_GT(port, 0);
        ASSERT_TRUE(m_app.connect(port));
        ASSERT_TRUE(m_server->waitFor("connected"));
    }

    tqLumoTestApp m_app;
    std::unique_ptr<tqLumoServerProgram> m_server;
};

TEST_F(LumoTestServerStreams, ClientsAreServedInTurnEachFromFrameZeroAndNoMore)
{
    const int port = startServer({"--clients", "2", "--frames", "4", "--wait-ack", "--minimum", "2300"});
    ASSERT_GT(port, 0);
    for (int n = 1; n <= 2; n++)
    {
        SCOPED_TRACE(n);
        // Emptied for each client, so that the first entry checked below is this connection's
        // version line.
        m_app.m_log.clear();
        ASSERT_TRUE(m_app.connect(port));
        ASSERT_TRUE(m_server->waitFor("client " + std::to_string(n)));
        ASSERT_TRUE(m_app.runFrames(4));
        // 2300 is the value given with --minimum above.
        EXPECT_EQ(m_app.m_log[0], "version 4510 2300 Linux x86-64");
        EXPECT_NE(std::find(m_app.m_log.begin(), m_app.m_log.end(), "text frame 0 FFFFFFFF"),
                  m_app.m_log.end());
        // 4 in both rounds, not 8 in the second: the count starts again with each connection.
        EXPECT_EQ(tqLumoGetCurrentFrameCount(), 4);
        // Waited for before closing, so the server ends this client by finishing its four frames
        // and not by losing the connection.
        ASSERT_TRUE(m_server->waitFor("done 4 finished"));
        EXPECT_TRUE(tqLumoCloseNetwork());
    }
    // The two clients were the run: the next connect is refused, and the program has ended.
    EXPECT_FALSE(m_app.connect(port));
    EXPECT_EQ(m_server->exitStatus(), 0);
}

TEST_F(LumoTestServerStreams, BoxesJoinTheSceneAndMoveEveryFrame)
{
    start({"--objects", "100", "--frames", "3", "--wait-ack", "--minimum", "2300"});
    ASSERT_TRUE(m_app.runFrames(1));
    const auto isBox = [](const std::pair<const tqUint64, tqLumoTestApp::Object>& o)
    { return o.first >= 1000 && o.first < 1100 && o.second.m_visible; };
    EXPECT_EQ(std::count_if(m_app.m_objects.begin(), m_app.m_objects.end(), isBox), 100);
    // The 100 boxes and the nine shapes of the scene itself.
    EXPECT_EQ(m_app.m_objects.size(), 109u);
    // Drops the first frame's lines, so that the count below is of one frame's moves.
    m_app.m_log.clear();
    ASSERT_TRUE(m_app.runFrames(1));
    // The prefix alone would also fit id 1. "obj transform 1000" has 18 characters, so a longer
    // line has room for a four-digit id and its values.
    const int moved = int(std::count_if(m_app.m_log.begin(), m_app.m_log.end(),
                                        [](const std::string& l)
                                        { return l.rfind("obj transform 1", 0) == 0 && l.size() > 18; }));
    // Ids 1000 to 1099; "obj transform 1 " of the first shape is shorter.
    EXPECT_EQ(moved, 100);
}

TEST_F(LumoTestServerStreams, StillBoxesChangeAllAtOnceByCommandAndSomeEachFrameByOption)
{
    // The large frame count keeps the server running however many frames the commands take; the
    // last argument opens its input for writeLine.
    start({"--objects", "10", "--box-commands", "--recolour-per-frame", "3", "--recolour-from", "1",
           "--frames", "100000", "--wait-ack"},
          true);
    ASSERT_TRUE(m_app.runFrames(1));
    // Counts log lines by prefix. "obj color 10" takes in all ten boxes, 1000 to 1009, while an id
    // followed by a space picks out one box.
    const auto lines = [&](const std::string& start)
    {
        return int(std::count_if(m_app.m_log.begin(), m_app.m_log.end(),
                                 [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    };
    // Sends a line and waits until the server prints it back as accepted. A refused line is
    // printed with "command-refused" instead and would not satisfy this wait.
    const auto command = [&](const std::string& line)
    {
        return m_server->writeLine(line) &&
               m_app.runUntil([&]() { return m_server->waitFor("command " + line, false, 10); });
    };
    // Still: no box moves; three of them take the palette's colours each frame, in turn.
    m_app.m_log.clear();
    ASSERT_TRUE(m_app.runFrames(4));
    EXPECT_EQ(lines("obj transform 10"), 0);
    // Three boxes in each of four frames.
    EXPECT_EQ(lines("obj color 10"), 12);
    EXPECT_EQ(lines("obj color 1001 "), 2); // 1000 to 1009, then 1000 and 1001 again
    EXPECT_EQ(lines("obj color 1002 "), 1);

    ASSERT_TRUE(command("recolour FF123456"));
    // Cleared after the command is confirmed, yet all ten changes are still expected below: they
    // reach the client with the frames that follow.
    m_app.m_log.clear();
    ASSERT_TRUE(m_app.runFrames(2));
    // Ten from the command, and three in each of two frames from the option, which goes on beside
    // it.
    EXPECT_EQ(lines("obj color 10"), 10 + 6);
    for (int i = 0; i < 10; i++)
    {
        // The option's colours come from the palette, so this colour is seen once for each box.
        EXPECT_EQ(lines("obj color " + std::to_string(1000 + i) + " FF123456"), 1) << i;
    }

    // Five digits where the accepted colour has eight. Written directly, since the helper waits
    // for the accepted form.
    ASSERT_TRUE(m_server->writeLine("recolour 12345"));
    ASSERT_TRUE(
        m_app.runUntil([&]() { return m_server->waitFor("command-refused recolour 12345", false, 10); }));
    ASSERT_TRUE(command("remove"));
    ASSERT_TRUE(m_app.runFrames(2));
    const auto isBox = [](const std::pair<const tqUint64, tqLumoTestApp::Object>& o)
    { return o.first >= 1000; };
    EXPECT_EQ(std::count_if(m_app.m_objects.begin(), m_app.m_objects.end(), isBox), 0);
    // The scene's own nine shapes are left untouched.
    EXPECT_EQ(m_app.m_objects.size(), 9u);
    m_app.m_log.clear();
    ASSERT_TRUE(m_app.runFrames(2));
    EXPECT_EQ(lines("obj color 10"), 0); // gone for good
}

// A platform text and the layout it gives the server's statistics and objects.
struct Platform
{
    const char* m_text;
    // The tests take element 1 as the little-endian flag. The snapshot test compares all four with
    // the bytes its callback gets and with those in the packfile header.
    tqUint8 m_layout[4];
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without it
// the struct would be printed as raw bytes, among them a pointer that differs between runs.
void PrintTo(const Platform& platform, std::ostream* out)
{
    *out << '"' << platform.m_text << '"';
}

// Joins the fixture with GoogleTest's parameter interface, which gives the TEST_P bodies GetParam.
class LumoTestServerLayouts : public LumoTestServerStreams, public ::testing::WithParamInterface<Platform>
{
};

TEST_P(LumoTestServerLayouts, StatisticsBuildTheStatedTrees)
{
    start({"--stats", "--frames", "3", "--wait-ack", "--platform", GetParam().m_text});
    ASSERT_TRUE(m_app.runFrames(2));

    const Node* simulate = child(tqLumoGetLastPerfStatRootNode(), "Simulate");
    ASSERT_NE(simulate, nullptr);
    // Column 0 is the first thread, column 1 the second; 0.01 ms a tick.
    EXPECT_FLOAT_EQ(simulate->m_value[0], 10.0f);
    EXPECT_FLOAT_EQ(simulate->m_value[1], 5.0f);
    EXPECT_FLOAT_EQ(child(simulate, "NarrowPhase")->m_value[0], 3.0f);
    const Node* integrate = child(simulate, "Integrate");
    ASSERT_NE(integrate, nullptr);
    // Equal to its two children, Solve with 3 and Store with 1. At 0.01 ms a tick these 4 ms are
    // 400 ticks.
    EXPECT_FLOAT_EQ(integrate->m_value[0], 4.0f);
    EXPECT_FLOAT_EQ(child(integrate, "Solve")->m_value[0], 3.0f);
    EXPECT_FLOAT_EQ(child(integrate, "Store")->m_value[0], 1.0f);
    // Larger than the 10 of its parent, so values in this tree are not all shares of the parent's.
    EXPECT_FLOAT_EQ(child(simulate, "Contacts")->m_value[0], 12.0f);
    ASSERT_NE(child(simulate, "BroadPhase"), nullptr);
    // Checked in column 1, as this node's time belongs to the second thread.
    EXPECT_FLOAT_EQ(child(simulate, "BroadPhase")->m_value[1], 2.5f);
    EXPECT_EQ(s_received.m_perf.m_calls, 2);
    // The recorder's paths are fewer than the tree's nodes: Solve, Store, Contacts and BroadPhase
    // are found in the tree above but are not listed here.
    EXPECT_EQ(s_received.m_perf.m_paths,
              (std::vector<std::string>{"/Simulate", "/Simulate/NarrowPhase", "/Simulate/Integrate"}));

    const Node* world = child(tqLumoGetLastMemStatRootNode(), "World");
    ASSERT_NE(world, nullptr);
    // A group sums its own size and its children's: 100 + (40 + 300) + (20 + 64) + 10 used.
    EXPECT_EQ(world->m_value[0], 534.0f);
    EXPECT_EQ(world->m_value[1], 608.0f);
    const Node* active = child(world, "Active");
    ASSERT_NE(active, nullptr);
    // A group's own size appears as a child named "self", so Active's 340 is 40 here and 300 in
    // Body.
    EXPECT_EQ(child(active, "self")->m_value[0], 40.0f);
    EXPECT_EQ(child(active, "Body")->m_value[0], 300.0f);
    EXPECT_EQ(child(active, "Body")->m_value[1], 320.0f);
    EXPECT_EQ(child(child(world, "Inactive"), "Shape")->m_value[1], 64.0f);
    EXPECT_EQ(child(world, "Fixed")->m_value[1], 16.0f);
    EXPECT_EQ(s_received.m_memory.m_calls, 2);
    EXPECT_EQ(s_received.m_memory.m_paths,
              (std::vector<std::string>{"/World", "/World/Active", "/World/Inactive", "/World/Fixed"}));
}

TEST_P(LumoTestServerLayouts, InspectionObjectsArriveWithEveryMemberKind)
{
    // More frames than the test steps on purpose, so the server is still there to answer requests
    // and print edits.
    start({"--inspect", "--frames", "100", "--wait-ack", "--platform", GetParam().m_text});
    ASSERT_TRUE(m_app.runFrames(1));
    // The crate, the ball and the rubber material, in that order.
    ASSERT_EQ(s_received.m_added.size(), 3u);
    const tqUint64 crateId = s_received.m_added[0].m_id;
    const tqUint64 ballId = s_received.m_added[1].m_id;
    const tqUint64 rubberId = s_received.m_added[2].m_id;
    const tqUint64 bodyClassId = s_received.m_added[0].m_classId;
    EXPECT_EQ(s_received.m_added[1].m_classId, bodyClassId);
    // All three are requested, because the crate's pointers lead to the ball and to the rubber
    // material, and those are followed below.
    for (tqUint64 id : {crateId, ballId, rubberId})
    {
        tqLumoInspectRequestData(id, false, false, false);
    }
    const auto has = [](tqUint64 id)
    { return std::find(s_received.m_data.begin(), s_received.m_data.end(), id) != s_received.m_data.end(); };
    // Waits for the whole set, so the order in which the answers come does not matter.
    ASSERT_TRUE(m_app.runUntil([&]() { return has(crateId) && has(ballId) && has(rubberId); }));
    EXPECT_TRUE(m_server->waitFor("inspect-request id=" + std::to_string(crateId) +
                                  " class=" + std::to_string(bodyClassId) + " flags=0"));

    // The description came with the objects: every member, of every kind, as the server declared it.
    const tqClass* body = static_cast<const tqClass*>(tqLumoInspectGetDataPtr(bodyClassId));
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->getName(), "tqLumoDemoBody");
    ASSERT_EQ(body->getNumMembers(), tqLumoInspectDemo::NUM_BODY_MEMBERS);
    // In the order in which the class declares its members. The positions double as the member
    // paths used for the edits below: 8 is the TYPE_INT64 and 11 the TYPE_REAL.
    const int kinds[] = {
        M::TYPE_BOOL,     M::TYPE_CHAR,        M::TYPE_INT8,    M::TYPE_UINT8,      M::TYPE_INT16,
        M::TYPE_UINT16,   M::TYPE_INT32,       M::TYPE_UINT32,  M::TYPE_INT64,      M::TYPE_UINT64,
        M::TYPE_ULONG,    M::TYPE_REAL,        M::TYPE_VECTOR4, M::TYPE_QUATERNION, M::TYPE_MATRIX3,
        M::TYPE_ROTATION, M::TYPE_QSTRANSFORM, M::TYPE_MATRIX4, M::TYPE_TRANSFORM,  M::TYPE_CSTRING,
        M::TYPE_POINTER,  M::TYPE_ARRAY,       M::TYPE_ENUM,    M::TYPE_STRUCT,     M::TYPE_VARIANT};
    for (int i = 0; i < tqLumoInspectDemo::NUM_BODY_MEMBERS; i++)
    {
        EXPECT_EQ(body->getMember(i).getType(), kinds[i]) << body->getMember(i).getName();
    }

    // Done before any pointer inside the crate is followed: below, its members are compared with
    // the addresses of the client's own copies.
    ASSERT_TRUE(tqLumoInspectMakeLive(crateId));
    const tqLumoDemoBody* crate = static_cast<const tqLumoDemoBody*>(tqLumoInspectGetDataPtr(crateId));
    const tqLumoDemoBody* ball = static_cast<const tqLumoDemoBody*>(tqLumoInspectGetDataPtr(ballId));
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->m_active);
    EXPECT_EQ(crate->m_letter, 'C');
    // These values lie in the upper or negative part of their ranges, so a lost sign or a wrong
    // width shows. Read as signed, 200 would be -56 and 60000 would be -5536.
    EXPECT_EQ(crate->m_int8, -100);
    EXPECT_EQ(crate->m_uint8, 200);
    EXPECT_EQ(crate->m_int16, -30000);
    EXPECT_EQ(crate->m_uint16, 60000);
    EXPECT_EQ(crate->m_int32, -2000000000);
    EXPECT_EQ(crate->m_uint32, 4000000000u);
    EXPECT_EQ(crate->m_int64, -0x123456789ABCLL);
    EXPECT_EQ(crate->m_uint64, 0xFEDCBA9876543210ull);
    // Fits in 32 bits, so one expectation can serve both the 32-bit and the 64-bit layout.
    EXPECT_EQ(crate->m_ulong, tqUlong(0x89ABCDEFu));
    EXPECT_EQ(crate->m_mass, 12.5f);
    EXPECT_EQ(crate->m_position(1), -2.0f);
    EXPECT_EQ(crate->m_orientation.m_vec(2), 0.6f);
    EXPECT_EQ(crate->m_inertia(2, 1), 0.5f + 6.0f); // column 1, row 2
    EXPECT_EQ(crate->m_rotation(0, 2), 28.0f);
    EXPECT_EQ(crate->m_qsTransform.m_scale(1), 2.0f);
    EXPECT_EQ(crate->m_projection(3, 3), 115.0f);
    EXPECT_EQ(crate->m_transform.getTranslation()(2), 9.0f);
    EXPECT_STREQ(crate->m_name, "Crate");
    // Crate and ball point at each other, so both directions of a cycle have to be resolved.
    EXPECT_EQ(crate->m_next, ball);
    EXPECT_EQ(ball->m_next, crate);
    ASSERT_EQ(crate->m_history.getSize(), 3);
    EXPECT_EQ(crate->m_history[2], -4.0f);
    EXPECT_EQ(crate->m_shape, 7);
    EXPECT_EQ(crate->m_material.m_index, 3);
    EXPECT_EQ(crate->m_material.m_friction, 0.75f);
    // A variant carries an untyped pointer together with its class; the cast to the material
    // further down relies on that class being right.
    EXPECT_EQ(crate->m_attachment.m_object, tqLumoInspectGetDataPtr(rubberId));
    ASSERT_NE(crate->m_attachment.m_class, nullptr);
    EXPECT_STREQ(crate->m_attachment.m_class->getName(), "tqLumoDemoMaterial");
    EXPECT_EQ(static_cast<const tqLumoDemoMaterial*>(crate->m_attachment.m_object)->m_friction, 1.25f);
    EXPECT_STREQ(ball->m_name, "Ball");
    // A null pointer on the server has to stay null in the copy.
    EXPECT_EQ(ball->m_attachment.m_object, nullptr);

    // Edits go back in the server's byte order and are printed with their exact bytes.
    tqArray<tqUint16> path;
    // A path of one index names a member of the object itself, here the mass.
    path.pushBack(11);
    const float mass = 2.0f;
    tqLumoInspectSendUpdatedMember(crateId, path, M::TYPE_REAL, &mass);
    path[0] = 8;
    const tqInt64 big = -2;
    tqLumoInspectSendUpdatedMember(crateId, path, M::TYPE_INT64, &big);
    ASSERT_TRUE(m_app.runFrames(1));
    // 2.0f is 0x40000000, sent to a little-endian server as 00 00 00 40. The eight-byte -2 is ff
    // up to its last byte fe, which comes first in little-endian order.
    const bool little = GetParam().m_layout[1] != 0;
    const std::string prefix =
        "inspect-update id=" + std::to_string(crateId) + " class=" + std::to_string(bodyClassId);
    EXPECT_TRUE(m_server->waitFor(prefix + " path=11 size=4 value=" + (little ? "00000040" : "40000000")));
    EXPECT_TRUE(m_server->waitFor(
        prefix + " path=8 size=8 value=" + (little ? "feffffffffffffff" : "fffffffffffffffe")));
}

TEST_P(LumoTestServerLayouts, InspectionCommandsHoldAnswersChangeAnArrayAndRemoveObjects)
{
    start({"--inspect-commands", "--frames", "100000", "--wait-ack", "--platform", GetParam().m_text}, true);
    ASSERT_TRUE(m_app.runFrames(1));
    ASSERT_EQ(s_received.m_added.size(), 3u);
    const tqUint64 crateId = s_received.m_added[0].m_id;
    const tqUint64 ballId = s_received.m_added[1].m_id;
    const auto count = [](tqUint64 id)
    { return std::count(s_received.m_data.begin(), s_received.m_data.end(), id); };
    const auto command = [&](const std::string& line)
    {
        return m_server->writeLine(line) &&
               m_app.runUntil([&]() { return m_server->waitFor("command " + line, false, 10); });
    };

    // Held: the request is seen, the answer waits for the release.
    ASSERT_TRUE(command("hold"));
    tqLumoInspectRequestData(crateId, false, false, false);
    // Ten frames give an answer ample chance to arrive, so the zero below shows that it is being
    // held.
    ASSERT_TRUE(m_app.runFrames(10));
    EXPECT_EQ(count(crateId), 0);
    ASSERT_TRUE(command("release"));
    // Exactly one: the held request is answered once.
    ASSERT_TRUE(m_app.runUntil([&]() { return count(crateId) == 1; }));

    // The crate's real array shrinks to two entries and grows to four, each change sent unasked.
    const tqReal expected[] = {1.5f, 2.5f, -4.0f, 8.0f};
    for (int size : {2, 4})
    {
        SCOPED_TRACE(size);
        // Taken before the command, because the new data may already arrive while the command is
        // being confirmed.
        const long before = count(crateId);
        ASSERT_TRUE(command("history " + std::to_string(size)));
        ASSERT_TRUE(m_app.runUntil([&]() { return count(crateId) > before; }));
        // Live, so that the array's pointer is an address of the copy.
        ASSERT_TRUE(tqLumoInspectMakeLive(s_received.m_added[0].m_classId));
        // Looked up again in each round instead of keeping a pointer across an update.
        const tqLumoDemoBody* crate = static_cast<const tqLumoDemoBody*>(tqLumoInspectGetDataPtr(crateId));
        ASSERT_NE(crate, nullptr);
        ASSERT_EQ(crate->m_history.getSize(), size);
        for (int i = 0; i < size; i++)
        {
            EXPECT_EQ(crate->m_history[i], expected[i]);
        }
    }

    // The number is a zero-based position in the order of announcement, so 1 is the ball.
    ASSERT_TRUE(command("remove 1"));
    ASSERT_TRUE(m_app.runUntil([&]() { return !s_received.m_removed.empty(); }));
    EXPECT_EQ(s_received.m_removed, std::vector<tqUint64>{ballId});
    // Three objects were announced, so the positions end at 2 and this one is refused.
    EXPECT_TRUE(m_server->writeLine("remove 3"));
    EXPECT_TRUE(m_app.runUntil([&]() { return m_server->waitFor("command-refused remove 3", false, 10); }));
}

TEST_P(LumoTestServerLayouts, SnapshotArrivesAtItsFrameWithTheLayoutAndAPackfile)
{
    start({"--snapshot", "3", "--frames", "6", "--wait-ack", "--platform", GetParam().m_text});
    ASSERT_TRUE(m_app.runFrames(6));
    // Still one after six frames: the option asks for a single snapshot, not for one from its
    // frame onwards.
    ASSERT_EQ(s_received.m_snapshots, 1);
    // Three steps had ended: the snapshot came in frame 3.
    EXPECT_EQ(s_received.m_snapshotFrame, 3);
    // As vectors of int the four bytes are compared by content, and a mismatch prints numbers.
    EXPECT_EQ(std::vector<int>(s_received.m_layout, s_received.m_layout + 4),
              std::vector<int>(GetParam().m_layout, GetParam().m_layout + 4));
    // A binary packfile laid out for that server: its header's magic words, version and layout bytes.
    const std::string& file = s_received.m_snapshot;
    ASSERT_GT(file.size(), 64u);
    const bool little = GetParam().m_layout[1] != 0;
    // The header's words are in the server's byte order. wordAt reads them as little-endian, so
    // those of a big-endian server are swapped back.
    const auto word = [&](size_t at)
    {
        const std::uint32_t w = wordAt(file, at);
        return little ? w : __builtin_bswap32(w);
    };
    EXPECT_EQ(word(0), 0x57E0E057u);
    EXPECT_EQ(word(4), 0x10C0C010u);
    // This word is the one that proves the byte order, as both magic words read the same in either
    // direction. A big-endian 6 is 00 00 00 06, which wordAt reads as 0x06000000 and the swap
    // turns into 6.
    EXPECT_EQ(word(12), 6u);
    EXPECT_EQ(file.substr(16, 4), std::string(reinterpret_cast<const char*>(GetParam().m_layout), 4));
    // The class name and the crate's own name string are searched for anywhere in the file, so the
    // check does not depend on where the sections lie.
    EXPECT_NE(file.find("tqLumoDemoBody"), std::string::npos);
    EXPECT_NE(file.find("Crate"), std::string::npos);
}

const Platform s_platforms[] = {
    {"Linux x86-64", {8, 1, 0, 1}},
    {"PS3 32", {4, 0, 0, 1}},
};
// Names follow the position in the table above: the first is Little64, any other Big32. GoogleTest
// needs unique names, so a third platform needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(Platforms, LumoTestServerLayouts, ::testing::ValuesIn(s_platforms),
                         [](const ::testing::TestParamInfo<Platform>& param)
                         { return param.index == 0 ? std::string("Little64") : std::string("Big32"); });

TEST_F(LumoTestServerStreams, DemoServesEveryClientUntilItsTimeIsUp)
{
    // Short, because the test sits out the rest of this time at the end, yet long enough for two
    // clients in turn.
    const int port = startServer({"--demo", "--seconds", "4"});
    ASSERT_GT(port, 0);
    for (int n = 1; n <= 2; n++)
    {
        SCOPED_TRACE(n);
        // Emptied so that the three objects counted below are those announced to this client.
        s_received.m_added.clear();
        ASSERT_TRUE(m_app.connect(port));
        ASSERT_TRUE(m_server->waitFor("client " + std::to_string(n)));
        ASSERT_TRUE(m_app.runFrames(3));
        EXPECT_TRUE(tqLumoHasPerfStats());
        EXPECT_TRUE(tqLumoHasMemStats());
        EXPECT_EQ(s_received.m_added.size(), 3u);
        EXPECT_TRUE(tqLumoCloseNetwork());
        // The server must have finished with this client before the next one connects.
        ASSERT_TRUE(m_server->waitFor("done ", true));
    }
    // Nobody else comes: the time runs out waiting, which ends the demonstration normally.
    EXPECT_TRUE(m_server->waitFor("done 0 timeout"));
    EXPECT_EQ(m_server->exitStatus(), 0);
}

TEST_F(LumoTestServerStreams, DemoRefusesMoreThanAnHour)
{
    // The first two cases give the option pair in both orders, so the limit of 3600 seconds must
    // hold wherever --demo stands. The others are out-of-range values of further options.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--demo", "--seconds", "3601"},
          std::vector<std::string>{"--seconds", "7200", "--demo"}, std::vector<std::string>{"--clients", "0"},
          std::vector<std::string>{"--snapshot", "-1"}, std::vector<std::string>{"--objects", "1000001"}})
    {
        // Started directly, without the fixture's common arguments, so that just the listed
        // options decide the outcome.
        tqLumoServerProgram server(LUMO_TEST_SERVER, arguments);
        ASSERT_TRUE(server.started());
        EXPECT_EQ(server.exitStatus(), 1) << arguments[0] << " " << arguments[1];
        // Nothing is printed, not even a port, so the refusal comes before the server announces
        // itself.
        EXPECT_TRUE(server.lines().empty());
    }
}
} // namespace
