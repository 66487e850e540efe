// Timer packets of servers of every pointer width and byte order, turned into the per-thread timer tree,
// reported on the channels, and recorded as text, image and binary dump.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Lumo/Stats/tqLumoMonitorStreamConversion.h"
#include "Lumo/Stats/tqLumoPerfStatsHandler.h"
#include "Tests/Lumo/Support/tqLumoChannelRecorder.h"
#include "Tools/LumoTestSupport/tqLumoRemoteStatsBuilder.h"
#include "Tests/Lumo/Support/tqLumoTestFiles.h"
#include "Tests/Base/Support/tqKilledWrite.h"

namespace
{
// Drives the timer handler with packets built for four server layouts and checks the tree, the
// reports and the recorded files. Streams are recorded against a shared table of remote names,
// payload() joins them with the frame description and the string map, and feed() hands the bytes
// to readPacket(), after which the tests look at the handler's tree, streams and counters.
// Recordings go to a test folder and are read back, binary dumps through the Dump parser. Cases
// that do not depend on the layout run on the little-endian 32-bit server alone. The last fixture
// leaves the handler out and tests the stream conversion and the marker search directly.
typedef tqMonitorStreamAnalyzer::Node Node;

// Each entry holds the pointer width in bytes, whether the server is big-endian, and the name that
// ends up in the test's name.
const tqLumoTestServer s_servers[] = {
    {4, false, "Little32"},
    {4, true, "Big32"},
    {8, false, "Little64"},
    {8, true, "Big64"},
};

typedef tqLumoChannelRecorder Received;
constexpr auto recordCallback = &tqLumoChannelRecorder::record;

// Collects what the completion callback was given. The numbers start at -1, so a callback that
// never came can be told from one that reported 0 for failure.
struct Completion
{
    int m_calls = 0;
    int m_written = -1;
    std::string m_fileName;
    int m_zero = -1;
};

void completionCallback(tqUint8 written, const char* fileName, tqInt32 zero, void* user)
{
    Completion* c = static_cast<Completion*>(user);
    c->m_calls++;
    c->m_written = written;
    // Copied into a string, so the name can be compared after the callback has returned, whatever
    // becomes of the pointer.
    c->m_fileName = fileName;
    c->m_zero = zero;
}

// Accepts a null node and gives null back, so a chain of lookups needs one check at its end.
const Node* child(const Node* node, const char* name)
{
    return node != nullptr ? tqMonitorStreamAnalyzer::findChildByName(node, name, false) : nullptr;
}

// A frame of a simulation step as one thread records it.
std::string simulationStream(tqLumoTestRemoteNames& names, std::uint32_t simulateTicks = 500)
{
    tqLumoTestRemoteStream s(names);
    // Each timer record carries two readings, and the end record closes the span. With the default
    // ticks Simulate runs from 1000 to 1500 on the first timer and from 5000 to 5300 on the
    // second, which gives 500 and 300 ticks.
    s.timer("TtSimulate", 1000, 5000);
    s.timer("TtNarrowPhase", 1100, 5100).timer("Et", 1300, 5150);
    // A list opens its first split in the same record: Solve runs from 1300 to 1350, Store takes
    // over until the list ends at 1400, and Integrate covers the whole 100 ticks.
    s.list("LtIntegrate", 1300, 5150, "StSolve").timer("StStore", 1350, 5170).timer("lt", 1400, 5200);
    s.value("MtContacts", 7.5f);
    s.command("PtGroup").command("pt").command("Nt");
    // Simulate ends with a named end record, while NarrowPhase above is closed by a bare Et; both
    // forms have to close the innermost open timer.
    s.timer("EtSimulate", 1000 + simulateTicks, 5300);
    return s.bytes();
}

// One stream that only times Simulate for the given ticks, optionally marked as a coprocessor stream.
std::string simulateOnly(tqLumoTestRemoteNames& names, std::uint32_t ticks, bool marked = false)
{
    tqLumoTestRemoteStream s(names);
    if (marked)
    {
        // A filler word at the front is the only difference between a coprocessor stream and a
        // thread stream here.
        s.filler(3);
    }
    // The second timer stays at 0, so only the first one yields a time.
    s.timer("TtSimulate", 100, 0).timer("Et", 100 + ticks, 0);
    return s.bytes();
}

class PerfStatsHandlerTest : public ::testing::TestWithParam<tqLumoTestServer>
{
protected:
    PerfStatsHandlerTest() : m_names(GetParam())
    {
        // The two factors differ, so a value scaled by the wrong timer's factor shows up as a
        // wrong number.
        m_frame.m_timerFactor0 = 0.5f;
        m_frame.m_timerFactor1 = 2.0f;
        m_frame.m_heading = "Physics thread";
        m_handler = new tqLumoPerfStatsHandler();
        // The handler has to be told the server's byte order and pointer width before the first
        // packet, since readPacket() is given nothing but the bytes.
        m_handler->setRemoteBigEndian(GetParam().m_bigEndian);
        m_handler->setRemote64BitPointers(GetParam().m_bytesInPointer == 8);
        m_handler->setCallback(0, recordCallback, &m_received);
    }
    ~PerfStatsHandlerTest() override { delete m_handler; }

    std::string payload(const std::vector<std::string>& streams)
    {
        // The string map is taken here, when the streams passed in are already finished, so the
        // names they used can be in it.
        return tqLumoPerfStatsPayload(m_frame.block(GetParam()), m_names.stringMapBlock(), streams);
    }
    bool feed(const std::string& bytes)
    {
        tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
        return m_handler->readPacket(&reader);
    }
    bool feedStreams(const std::vector<std::string>& streams) { return feed(payload(streams)); }

    const Node* root() const { return m_handler->getLastRootNode(); }

    // Declared first, so it is constructed before the other members and destroyed after them; the
    // handler is already gone by then, as the destructor body deletes it.
    tqTestMemory m_memory;
    tqLumoTestRemoteNames m_names;
    tqLumoTestFrameInfo m_frame;
    tqLumoPerfStatsHandler* m_handler;
    Received m_received;
};

TEST_P(PerfStatsHandlerTest, StreamsOfEveryServerGiveTheTimerTree)
{
    ASSERT_TRUE(feedStreams({simulationStream(m_names)}));
    ASSERT_EQ(m_handler->getRootNodes().getSize(), 1);
    const Node* simulate = child(root(), "Simulate");
    ASSERT_NE(simulate, nullptr);
    // Column 0 of the persistent tree is thread 0's timer 0, scaled by its factor.
    EXPECT_FLOAT_EQ(simulate->m_value[0], 250.0f);
    EXPECT_EQ(simulate->m_count[0], 1);
    // NarrowPhase runs from 1100 to 1300, and 200 ticks at 0.5 give 100.
    EXPECT_FLOAT_EQ(child(simulate, "NarrowPhase")->m_value[0], 100.0f);
    const Node* integrate = child(simulate, "Integrate");
    ASSERT_NE(integrate, nullptr);
    EXPECT_FLOAT_EQ(integrate->m_value[0], 50.0f);
    EXPECT_FLOAT_EQ(child(integrate, "Solve")->m_value[0], 25.0f);
    EXPECT_FLOAT_EQ(child(integrate, "Store")->m_value[0], 25.0f);
    // A value record is stored as sent; the timer factors do not touch it, and its node is marked
    // as a value rather than a timer.
    EXPECT_FLOAT_EQ(child(simulate, "Contacts")->m_value[0], 7.5f);
    EXPECT_EQ(child(simulate, "Contacts")->m_type, tqUint32(tqMonitorStreamAnalyzer::NODE_VALUE));
    EXPECT_NE(child(simulate, "Group"), nullptr);

    // The default paths of every channel; all three resolve.
    EXPECT_EQ(m_received.m_calls, 1);
    EXPECT_EQ(m_received.m_paths,
              (std::vector<std::string>{"/Simulate", "/Simulate/NarrowPhase", "/Simulate/Integrate"}));
    EXPECT_EQ(m_received.m_nodes, (std::vector<Node*>{const_cast<Node*>(simulate),
                                                      const_cast<Node*>(child(simulate, "NarrowPhase")),
                                                      const_cast<Node*>(integrate)}));
    // One stream without a marker counts as one thread and no coprocessor.
    EXPECT_EQ(m_handler->getReportedThreadCount(), 1);
    EXPECT_EQ(m_handler->getReportedSpuCount(), 0);

    // The kept stream is the converted one: 4-byte name words holding handles of the names.
    const tqArray<tqArray<char>>& streams = m_handler->getThreadStreams();
    ASSERT_EQ(streams.getSize(), 1);
    // The record sizes in stream order, 108 bytes in total: 12 for a timer, split or end, 16 for a
    // list, whose first split adds a word, 8 for a value and 4 for a bare command. The sum is the
    // same for 64-bit servers, whose records arrive wider.
    EXPECT_EQ(streams[0].getSize(), 12 + 12 + 12 + 16 + 12 + 12 + 8 + 4 + 4 + 4 + 12);
    tqUint32 first;
    std::memcpy(&first, streams[0].begin(), 4);
    EXPECT_STREQ(m_handler->getNameTable().getName(first), "TtSimulate");
    ASSERT_NE(m_handler->getFrameInfo(), nullptr);
    EXPECT_STREQ(m_handler->getFrameInfo()->m_heading, "Physics thread");
    EXPECT_FLOAT_EQ(m_handler->getFrameInfo()->m_timerFactor1, 2.0f);
}

TEST_P(PerfStatsHandlerTest, ThreadTreesForTheApplicationScaleTheFactors)
{
    ASSERT_TRUE(feedStreams({simulationStream(m_names), simulateOnly(m_names, 40)}));
    tqArray<Node*> roots;
    // Unlike the persistent tree, where a column stands for a stream, this gives one tree per
    // stream, and the columns of a node are the two timers.
    m_handler->buildThreadTrees(roots);
    ASSERT_EQ(roots.getSize(), 2);
    for (Node* r : roots)
    {
        EXPECT_STREQ(r->m_name, "/");
        // The root has a single child, and the timers hang below that child, which is why the
        // lookups start from m_children[0].
        EXPECT_EQ(r->m_children.getSize(), 1);
    }
    const Node* simulate = child(roots[0]->m_children[0], "Simulate");
    ASSERT_NE(simulate, nullptr);
    // The factors are multiplied by a further 1000 here: 500 ticks at 0.5 become 250000, and 300
    // ticks at 2.0 become 600000.
    EXPECT_FLOAT_EQ(simulate->m_value[0], 500 * 0.5f * 1000);
    EXPECT_FLOAT_EQ(simulate->m_value[1], 300 * 2.0f * 1000);
    EXPECT_FLOAT_EQ(child(roots[1]->m_children[0], "Simulate")->m_value[0], 40 * 0.5f * 1000);
    for (Node* r : roots)
    {
        // The trees are handed over to the caller, who has to delete each root.
        delete r;
    }
}

// Reads a binary dump back with nothing but the file format.
struct Dump
{
    std::uint32_t m_magic = 0;
    std::string m_text;
    std::uint32_t m_frames = 0;
    std::string m_heading;
    std::uint32_t m_words[5] = {};
    std::map<std::uint32_t, std::string> m_strings;
    std::vector<std::vector<std::string>> m_streams;
    bool m_ok = false;

    // Reads the fields strictly in file order, each one starting where the last ended: magic,
    // text, frame count, heading, five words, the string table, then the streams of each frame.
    // Reading past the end does not stop it at once; m_at simply moves beyond the size, and the
    // loops and the last check notice that.
    explicit Dump(const std::string& bytes) : m_bytes(bytes)
    {
        m_magic = word();
        m_text = text();
        m_frames = word();
        m_heading = text();
        for (std::uint32_t& w : m_words)
        {
            w = word();
        }
        const std::uint32_t k = word();
        // The position check ends the loop soon after the data does, so a damaged count cannot
        // keep it running for billions of rounds.
        for (std::uint32_t i = 0; i < k && m_at <= m_bytes.size(); i++)
        {
            const std::uint32_t id = word();
            m_strings[id] = text();
        }
        for (std::uint32_t f = 0; f < m_frames && m_at <= m_bytes.size(); f++)
        {
            m_streams.emplace_back();
            const std::uint32_t s = word();
            for (std::uint32_t i = 0; i < s && m_at <= m_bytes.size(); i++)
            {
                const std::uint32_t size = word();
                // substr() throws when its start lies beyond the string, so the start is held to
                // the size. A length that is too big is merely cut, and adding the full size to
                // m_at then shows the overrun.
                m_streams.back().push_back(m_bytes.substr(std::min(m_at, m_bytes.size()), size));
                m_at += size;
            }
        }
        // Holds only if the last field ended exactly on the last byte; missing bytes and left-over
        // bytes both make it false.
        m_ok = m_at == m_bytes.size();
    }

    // The command strings of a dumped stream, in order, with the first split of lists in brackets.
    std::vector<std::string> commands(const std::string& stream) const
    {
        std::vector<std::string> out;
        std::size_t at = 0;
        while (at + 4 <= stream.size())
        {
            std::uint32_t w;
            std::memcpy(&w, stream.data() + at, 4);
            // Words below 10 are taken as markers of 4 bytes; larger ones are ids in the string
            // table.
            if (w < 10)
            {
                out.push_back("filler");
                at += 4;
                continue;
            }
            auto it = m_strings.find(w);
            if (it == m_strings.end())
            {
                // Without a name the length of the record is unknown, so the walk cannot find the
                // next one and ends here with a question mark in the result.
                out.push_back("?");
                return out;
            }
            const char letter = it->second[0];
            // The first letter of the command fixes the record's length: 16 bytes for a list, 8
            // for a value, 4 for a bare command, and 12 for the rest, which is a name word and two
            // timer readings.
            const std::size_t size = letter == 'L'   ? 16
                                     : letter == 'M' ? 8
                                     : (letter == 'P' || letter == 'p' || letter == 'N' || letter == 'F')
                                         ? 4
                                         : 12;
            out.push_back(it->second);
            if (letter == 'L')
            {
                std::uint32_t split;
                // The first split's id is the fourth word of a list record, after the name and the
                // two readings.
                std::memcpy(&split, stream.data() + at + 12, 4);
                out.push_back("[" + m_strings.at(split) + "]");
            }
            at += size;
        }
        return out;
    }

private:
    // Puts the word together from its bytes, lowest first, so the result does not depend on the
    // host's byte order. Past the end it returns 0 but still advances, which leaves m_at beyond
    // the size and so makes m_ok false.
    std::uint32_t word()
    {
        std::uint32_t w = 0;
        if (m_at + 4 <= m_bytes.size())
        {
            for (int i = 0; i < 4; i++)
            {
                w |= std::uint32_t(std::uint8_t(m_bytes[m_at + i])) << (8 * i);
            }
        }
        m_at += 4;
        return w;
    }
    std::string text()
    {
        // Searching from the size at the latest finds nothing, so a position already past the end
        // takes the same way out as a text without its terminator.
        const std::size_t nul = m_bytes.find('\0', std::min(m_at, m_bytes.size()));
        if (nul == std::string::npos)
        {
            // One past the size is a position that no complete file ends on, so m_ok turns out
            // false.
            m_at = m_bytes.size() + 1;
            return {};
        }
        std::string t = m_bytes.substr(m_at, nul - m_at);
        m_at = nul + 1;
        return t;
    }

    std::string m_bytes;
    std::size_t m_at = 0;
};

TEST_P(PerfStatsHandlerTest, RecordingTheCurrentFrameAsBinaryDump)
{
    tqLumoTestFolder folder;
    tqLumoFileSystemScope files;
    ASSERT_TRUE(feedStreams({simulationStream(m_names), simulateOnly(m_names, 40)}));
    const std::string name = folder.file("frame.bin");
    Completion done;
    int user;
    // With 0 frames to wait for, the streams kept from the last packet are written at once, and
    // the callback has run before the call returns.
    m_handler->startRecording(name.c_str(), tqLumoPerfStatsHandler::OUTPUT_BINARY_DUMP, 0, completionCallback,
                              &done);
    (void)user;
    EXPECT_EQ(done.m_calls, 1);
    EXPECT_EQ(done.m_written, 1);
    EXPECT_EQ(done.m_fileName, name);
    EXPECT_EQ(done.m_zero, 0);
    EXPECT_FALSE(m_handler->isRecording());

    const Dump dump(tqLumoTestFolder::readAll(name));
    ASSERT_TRUE(dump.m_ok);
    EXPECT_EQ(dump.m_magic, 0x23419246u);
    // Only the start and the end of the text are compared; what stands between them is left open.
    EXPECT_EQ(dump.m_text.rfind("Saved ", 0), 0u);
    const std::string tail =
        ". Tarqo Lumoscope Bin Dump. LUMO Tarqo Version Tarqo-6.5.0-r1. LUMO built Feb 16 2009.";
    ASSERT_GE(dump.m_text.size(), tail.size());
    EXPECT_EQ(dump.m_text.substr(dump.m_text.size() - tail.size()), tail);
    EXPECT_EQ(dump.m_frames, 1u);
    EXPECT_EQ(dump.m_heading, "Physics thread");
    float f0;
    float f1;
    // The factors are stored as raw float bits in the last two words, so they are copied bit for
    // bit instead of being converted from integers.
    std::memcpy(&f0, &dump.m_words[3], 4);
    std::memcpy(&f1, &dump.m_words[4], 4);
    EXPECT_EQ(dump.m_words[0], 0u);
    EXPECT_EQ(dump.m_words[1], 1u);
    EXPECT_EQ(dump.m_words[2], 0u);
    EXPECT_EQ(f0, 0.5f);
    EXPECT_EQ(f1, 2.0f);
    ASSERT_EQ(dump.m_streams.size(), 1u);
    ASSERT_EQ(dump.m_streams[0].size(), 2u);
    // Every name of both streams, each once.
    std::vector<std::string> texts;
    // The map is ordered by id, and ids differ between servers, so the names are sorted before
    // they are compared. Both streams use TtSimulate and Et, yet each name may appear once.
    for (const auto& entry : dump.m_strings)
    {
        texts.push_back(entry.second);
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Et", "EtSimulate", "LtIntegrate", "MtContacts", "Nt", "PtGroup",
                                        "StSolve", "StStore", "TtNarrowPhase", "TtSimulate", "lt", "pt"}));
    // The split in brackets comes from the list record itself and is not a record of its own, so
    // eleven records give twelve entries.
    EXPECT_EQ(dump.commands(dump.m_streams[0][0]),
              (std::vector<std::string>{"TtSimulate", "TtNarrowPhase", "Et", "LtIntegrate", "[StSolve]",
                                        "StStore", "lt", "MtContacts", "PtGroup", "pt", "Nt", "EtSimulate"}));
    EXPECT_EQ(dump.commands(dump.m_streams[0][1]), (std::vector<std::string>{"TtSimulate", "Et"}));
}

TEST_P(PerfStatsHandlerTest, AKillWhileARecordingIsWrittenLeavesTheOldFileWhole)
{
    tqLumoTestFolder folder;
    tqLumoFileSystemScope files;
    ASSERT_TRUE(feedStreams({simulationStream(m_names), simulateOnly(m_names, 40)}));
    const std::string name = folder.file("frame.bin");
    // The temporary stream is closed at the end of the statement, so the old content is on disk
    // before the recording starts.
    std::ofstream(name) << "an older dump";
    Completion done;
    // The write is cut off before the new file takes the old one's place, so the reader must still
    // find the complete old content and no mixture of both.
    EXPECT_TRUE(tqKilledBeforeReplacing(
        [&]
        {
            m_handler->startRecording(name.c_str(), tqLumoPerfStatsHandler::OUTPUT_BINARY_DUMP, 0,
                                      completionCallback, &done);
        }));
    EXPECT_EQ(tqLumoTestFolder::readAll(name), "an older dump");
    // The same recording is then allowed to finish, which shows that the interrupted attempt does
    // not stand in the way of a later one.
    m_handler->startRecording(name.c_str(), tqLumoPerfStatsHandler::OUTPUT_BINARY_DUMP, 0, completionCallback,
                              &done);
    EXPECT_EQ(done.m_written, 1);
    EXPECT_TRUE(Dump(tqLumoTestFolder::readAll(name)).m_ok);
}

TEST_P(PerfStatsHandlerTest, RecordingsInEveryForm)
{
    tqLumoTestFolder folder;
    tqLumoFileSystemScope files;
    const char* names[] = {"report.txt", "timeline.tga", "dump.bin"};
    // kind is both the output kind and the index into names, so the names have to stay in the
    // order of the output kinds.
    for (int kind = 0; kind < 3; kind++)
    {
        const std::string name = folder.file(names[kind]);
        Completion done;
        // The handler is used again for the next kind, so a finished recording must leave it ready
        // to start another.
        m_handler->startRecording(name.c_str(), kind, 2, completionCallback, &done);
        ASSERT_TRUE(feedStreams({simulationStream(m_names), simulateOnly(m_names, 40)}));
        ASSERT_TRUE(feedStreams({simulationStream(m_names, 300), simulateOnly(m_names, 60)}));
        EXPECT_EQ(done.m_calls, 1);
        EXPECT_EQ(done.m_written, 1);
        const std::string bytes = tqLumoTestFolder::readAll(name);
        switch (kind)
        {
        case tqLumoPerfStatsHandler::OUTPUT_TEXT_REPORT:
            EXPECT_EQ(bytes.rfind("Tarqo version: Tarqo-6.5.0-r1\n", 0), 0u);
            EXPECT_NE(bytes.find("NarrowPhase"), std::string::npos);
            // Frames are numbered from 0, so the second of two frames is Frame:1.
            EXPECT_NE(bytes.find("Summary Frame:1"), std::string::npos);
            break;
        case tqLumoPerfStatsHandler::OUTPUT_TIMELINE_IMAGE:
            ASSERT_GE(bytes.size(), 18u);
            // A TGA header keeps the width in bytes 12 and 13, low byte first: 0x08 and 0x07 give
            // 8 + 7 * 256 = 1800. Byte 16 holds the bits per pixel.
            EXPECT_EQ(std::uint8_t(bytes[12]) | (std::uint8_t(bytes[13]) << 8), 1800);
            EXPECT_EQ(std::uint8_t(bytes[16]), 32);
            break;
        default:
        {
            const Dump dump(bytes);
            EXPECT_TRUE(dump.m_ok);
            ASSERT_EQ(dump.m_frames, 2u);
            ASSERT_EQ(dump.m_streams[1].size(), 2u);
            EXPECT_EQ(dump.commands(dump.m_streams[1][1]), (std::vector<std::string>{"TtSimulate", "Et"}));
            break;
        }
        }
    }
}

// Runs each TEST_P above once per server. The generated names may hold only letters, digits and
// underscores and must be unique, which the entries of s_servers meet.
INSTANTIATE_TEST_SUITE_P(Servers, PerfStatsHandlerTest, ::testing::ValuesIn(s_servers),
                         [](const ::testing::TestParamInfo<tqLumoTestServer>& testInfo)
                         { return testInfo.param.m_name; });

// The cases below need only one server layout.
class PerfStatsLittle32Test : public ::testing::Test
{
protected:
    PerfStatsLittle32Test() : m_names(s_servers[0])
    {
        // Neither byte order nor pointer width is set, so these tests also depend on the handler
        // starting out as little-endian with 32-bit pointers.
        m_handler = new tqLumoPerfStatsHandler();
        m_handler->setCallback(0, recordCallback, &m_received);
    }
    ~PerfStatsLittle32Test() override { delete m_handler; }

    std::string payload(const std::vector<std::string>& streams)
    {
        return tqLumoPerfStatsPayload(m_frame.block(s_servers[0]), m_names.stringMapBlock(), streams);
    }
    bool feed(const std::string& bytes, int* left = nullptr)
    {
        tqLumoPacketReader reader(bytes.data(), int(bytes.size()));
        const bool result = m_handler->readPacket(&reader);
        // The unread byte count is wanted only by the test that checks whether a packet was
        // touched at all.
        if (left != nullptr)
        {
            *left = reader.getBytesLeft();
        }
        return result;
    }
    bool feedStreams(const std::vector<std::string>& streams) { return feed(payload(streams)); }
    const Node* root() const { return m_handler->getLastRootNode(); }
    // Reads one column of Simulate in the persistent tree. A packet with that timer must have
    // reached the tree before, since the lookup result is used without a check.
    float column(int c) const { return child(root(), "Simulate")->m_value[c]; }

    tqTestMemory m_memory;
    tqLumoTestRemoteNames m_names;
    tqLumoTestFrameInfo m_frame;
    // A plain pointer, so that a test can delete the handler early and see what its destruction
    // writes; it must then be set to null for the destructor above.
    tqLumoPerfStatsHandler* m_handler;
    Received m_received;
};

TEST_F(PerfStatsLittle32Test, WithoutAReadingChannelThePacketIsNotRead)
{
    // Takes away the callback the fixture installed on channel 0, which leaves only channels 6 and
    // 7 with one.
    m_handler->setCallback(0, nullptr, nullptr);
    Received late;
    m_handler->setCallback(6, recordCallback, &late);
    m_handler->setCallback(7, recordCallback, &late);
    int left = 0;
    const std::string bytes = payload({simulateOnly(m_names, 10)});
    EXPECT_FALSE(feed(bytes, &left));
    // The whole packet is still in the reader: it was turned down before its first byte was read.
    EXPECT_EQ(left, int(bytes.size()));
    EXPECT_EQ(m_handler->getRootNodes().getSize(), 0);
    EXPECT_EQ(m_handler->getFrameInfo(), nullptr);
    EXPECT_EQ(late.m_calls, 0);

    // Any of channels 0 to 5 is enough, and then channels 6 and 7 are served too.
    m_handler->setCallback(5, recordCallback, &m_received);
    EXPECT_TRUE(feed(bytes, &left));
    EXPECT_EQ(left, 0);
    // Channel 5 reports once to m_received, and channels 6 and 7 report once each to late, which
    // makes 2.
    EXPECT_EQ(m_received.m_calls, 1);
    EXPECT_EQ(late.m_calls, 2);
}

TEST_F(PerfStatsLittle32Test, MarkedStreamsCountAsCoprocessorStreams)
{
    ASSERT_TRUE(
        feedStreams({simulateOnly(m_names, 10), simulateOnly(m_names, 20, true), simulateOnly(m_names, 30),
                     simulateOnly(m_names, 40, true), simulateOnly(m_names, 50)}));
    EXPECT_EQ(m_handler->getReportedThreadCount(), 3);
    EXPECT_EQ(m_handler->getReportedSpuCount(), 2);
    EXPECT_EQ(m_handler->getMaxThreadStreamCount(), 3);
    EXPECT_EQ(m_handler->getMaxSpuStreamCount(), 2);
    // Each stream's tree fills the column of its position.
    for (int i = 0; i < 5; i++)
    {
        // Marked and unmarked streams share one numbering, so the marked second stream lands in
        // column 1 and is not moved behind the threads.
        EXPECT_FLOAT_EQ(column(i), 10.0f * (i + 1));
    }
}

TEST_F(PerfStatsLittle32Test, OnlyTheFirstEightStreamsReachTheColumns)
{
    std::vector<std::string> streams;
    for (int i = 0; i < 10; i++)
    {
        streams.push_back(simulateOnly(m_names, std::uint32_t(10 * (i + 1))));
    }
    ASSERT_TRUE(feedStreams(streams));
    EXPECT_EQ(m_handler->getReportedThreadCount(), 8);
    EXPECT_EQ(m_handler->getReportedSpuCount(), 0);
    // The largest count covers all ten streams, and so do the kept streams below; only the tree
    // and the reported counts stop at eight.
    EXPECT_EQ(m_handler->getMaxThreadStreamCount(), 10);
    EXPECT_EQ(m_handler->getThreadStreams().getSize(), 10);
    float total = 0;
    for (int c = 0; c < tqMonitorStreamAnalyzer::NUM_VALUES; c++)
    {
        total += column(c);
    }
    // Columns 0 to 5 are checked one by one, while the 70 and 80 of streams 7 and 8 are checked
    // only through the total.
    for (int i = 0; i < 6; i++)
    {
        EXPECT_FLOAT_EQ(column(i), 10.0f * (i + 1));
    }
    // Streams 9 and 10 (100 and 90 ticks) add nothing anywhere.
    EXPECT_FLOAT_EQ(total, 10.0f * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8));

    // The next packet with fewer streams clears the columns it no longer fills.
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 5)}));
    EXPECT_FLOAT_EQ(column(0), 5.0f);
    for (int c = 1; c < tqMonitorStreamAnalyzer::NUM_VALUES; c++)
    {
        EXPECT_EQ(column(c), 0.0f) << c;
    }
    // The largest count keeps its peak of 10, while the reported count follows the latest packet.
    EXPECT_EQ(m_handler->getMaxThreadStreamCount(), 10);
    EXPECT_EQ(m_handler->getReportedThreadCount(), 1);
}

TEST_F(PerfStatsLittle32Test, PausingKeepsWhatTheWindowsShow)
{
    // Before any tree exists the pause flag does not hold packets back.
    m_handler->pause();
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100)}));
    EXPECT_FLOAT_EQ(column(0), 100.0f);
    EXPECT_EQ(m_received.m_calls, 1);

    // A tree exists now, so the pause takes hold: the packet is accepted, but column 0 keeps 100
    // and not 200.
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 200), simulateOnly(m_names, 200)}));
    tqLumoTestRemoteStream learned(m_names);
    learned.timer("TtLearnedWhilePaused", 1, 0).timer("Et", 2, 0);
    // The change stays in m_frame for the packets that follow, so the first one after resume()
    // carries the new heading too.
    m_frame.m_heading = "Paused heading";
    ASSERT_TRUE(feedStreams({learned.bytes()}));
    EXPECT_TRUE(m_handler->isPaused());
    EXPECT_FLOAT_EQ(column(0), 100.0f);
    EXPECT_EQ(m_handler->getThreadStreams().getSize(), 1);
    EXPECT_EQ(m_handler->getMaxThreadStreamCount(), 2); // the largest counts still rise
    EXPECT_EQ(m_handler->getReportedThreadCount(), 1);
    EXPECT_STREQ(m_handler->getFrameInfo()->m_heading, "Thread");
    EXPECT_EQ(m_received.m_calls, 1);
    // The string map is still taken in while paused. Otherwise names sent during the pause could
    // be missing from streams that arrive after it.
    EXPECT_NE(m_handler->getNameTable().findHandle("TtLearnedWhilePaused"), 0u);

    m_handler->resume();
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 300)}));
    EXPECT_FLOAT_EQ(column(0), 300.0f);
    EXPECT_EQ(m_received.m_calls, 2);
    EXPECT_STREQ(m_handler->getFrameInfo()->m_heading, "Paused heading");
}

TEST_F(PerfStatsLittle32Test, APacketWithoutStreamsEmptiesTheStreams)
{
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100)}));
    // The packet itself is valid and read in full, so feed() returns true although nothing is
    // reported.
    ASSERT_TRUE(feedStreams({}));
    EXPECT_EQ(m_handler->getThreadStreams().getSize(), 0);
    EXPECT_EQ(m_received.m_calls, 1); // no tree update and no report
    EXPECT_FLOAT_EQ(column(0), 100.0f);
}

TEST_F(PerfStatsLittle32Test, AnUnknownIdEndsTheStreamThere)
{
    tqLumoTestRemoteStream s(m_names);
    s.timer("TtSimulate", 100, 0)
        .timer("TtInner", 110, 0)
        .unknownName()
        .timer("Et", 150, 0)
        .timer("Et", 300, 0);
    ASSERT_TRUE(feedStreams({s.bytes()}));
    // Only the two records before the unknown id are kept and analysed.
    EXPECT_EQ(m_handler->getThreadStreams()[0].getSize(), 24);
    const Node* simulate = child(root(), "Simulate");
    // Simulate and Inner were opened before the stream broke off, so their nodes exist even though
    // no end record was read for them.
    ASSERT_NE(simulate, nullptr);
    EXPECT_NE(child(simulate, "Inner"), nullptr);
    EXPECT_EQ(simulate->m_count[0], 0); // its end was never reached
}

TEST_F(PerfStatsLittle32Test, RecordingFramesAsTextReport)
{
    tqLumoTestFolder folder;
    tqLumoFileSystemScope files;
    const std::string name = folder.file("report.txt");
    Completion done;
    // With a frame count above 0 the call only arms the recording; the file is written by the
    // packet that completes the count.
    m_handler->startRecording(name.c_str(), tqLumoPerfStatsHandler::OUTPUT_TEXT_REPORT, 3, completionCallback,
                              &done);
    EXPECT_TRUE(m_handler->isRecording());
    for (int i = 0; i < 2; i++)
    {
        ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100), simulateOnly(m_names, 50)}));
        EXPECT_EQ(done.m_calls, 0);
        // Nothing reaches the file before the last frame, so a reader never meets half a report.
        EXPECT_TRUE(tqLumoTestFolder::readAll(name).empty());
    }
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100), simulateOnly(m_names, 50)}));
    EXPECT_EQ(done.m_calls, 1);
    EXPECT_EQ(done.m_written, 1);
    EXPECT_FALSE(m_handler->isRecording());
    EXPECT_EQ(m_handler->getRecordedFrameCount(), 3);
    const std::string text = tqLumoTestFolder::readAll(name);
    EXPECT_EQ(text.rfind("Tarqo version: Tarqo-6.5.0-r1\n", 0), 0u);
    EXPECT_NE(text.find("Summary Frame:2"), std::string::npos);
    // Three frames are numbered 0 to 2, so a Frame:3 would mean one too many.
    EXPECT_EQ(text.find("Summary Frame:3"), std::string::npos);
    EXPECT_NE(text.find("Simulate"), std::string::npos);

    // A fourth packet captures nothing.
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100)}));
    EXPECT_EQ(done.m_calls, 1);
    // The count of the finished recording stays readable and does not grow with later packets.
    EXPECT_EQ(m_handler->getRecordedFrameCount(), 3);
}

TEST_F(PerfStatsLittle32Test, RecordingFramesAsTimelineImage)
{
    tqLumoTestFolder folder;
    tqLumoFileSystemScope files;
    const std::string name = folder.file("timeline.tga");
    Completion done;
    m_handler->startRecording(name.c_str(), tqLumoPerfStatsHandler::OUTPUT_TIMELINE_IMAGE, 2,
                              completionCallback, &done);
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100)}));
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 120)}));
    EXPECT_EQ(done.m_written, 1);
    const std::string image = tqLumoTestFolder::readAll(name);
    ASSERT_GE(image.size(), 18u);
    EXPECT_EQ(std::uint8_t(image[2]), 2); // uncompressed true-colour
    EXPECT_EQ(std::uint8_t(image[12]) | (std::uint8_t(image[13]) << 8), 1800);
    EXPECT_EQ(std::uint8_t(image[16]), 32);
    const int height = std::uint8_t(image[14]) | (std::uint8_t(image[15]) << 8);
    EXPECT_GT(height, 0);
    // An 18-byte header and 4 bytes for each pixel of 1800 columns, with nothing before or behind
    // the pixels.
    EXPECT_EQ(image.size(), 18u + 4u * 1800u * std::size_t(height));
}

TEST_F(PerfStatsLittle32Test, DumpsThatCannotBeWrittenReportFailure)
{
    tqLumoTestFolder folder;
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100)}));
    {
        // The disk fills up after the first few bytes: the dump is not reported as written.
        tqLumoFileSystemScope fullDisk(new tqLumoFullDiskFileSystem(10));
        Completion done;
        m_handler->startRecording(folder.file("full.bin").c_str(), tqLumoPerfStatsHandler::OUTPUT_BINARY_DUMP,
                                  0, completionCallback, &done);
        EXPECT_EQ(done.m_calls, 1);
        // The callback still comes once, with 0 for written, so the caller hears of a failure as
        // well as of a success.
        EXPECT_EQ(done.m_written, 0);
    }
    tqLumoFileSystemScope files;
    // A pipe would hold the write until something read it: it is refused by name, and left as it is.
    const std::string pipe = folder.file("pipe.bin");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case
    {
        std::string m_file;
        tqInt32 m_kind;
        tqFileRefusal::Reason m_refusal;
    };
    // Only the pipe has a refusal reason. A missing folder and output kinds outside the known
    // range, 3 and -1, fail with NONE.
    const Case cases[] = {
        {folder.file("missing-folder/x.bin"), tqLumoPerfStatsHandler::OUTPUT_BINARY_DUMP,
         tqFileRefusal::NONE},
        {folder.file("kind.out"), 3, tqFileRefusal::NONE},
        {folder.file("kind.out"), -1, tqFileRefusal::NONE},
        {pipe, tqLumoPerfStatsHandler::OUTPUT_TEXT_REPORT, tqFileRefusal::NOT_REGULAR},
    };
    for (const Case& c : cases)
    {
        Completion done;
        m_handler->startRecording(c.m_file.c_str(), c.m_kind, 0, completionCallback, &done);
        EXPECT_EQ(done.m_calls, 1);
        EXPECT_EQ(done.m_written, 0) << c.m_file << " " << c.m_kind;
        EXPECT_EQ(done.m_fileName, c.m_file);
        EXPECT_EQ(m_handler->getRecordingRefusal().getReason(), c.m_refusal) << c.m_file;
    }
    // A writer that replaced its target with a new file would have turned the pipe into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(PerfStatsLittle32Test, RecordingStartsAndEnds)
{
    tqLumoTestFolder folder;
    tqLumoFileSystemScope files;
    // Nothing to record: no file and no callback.
    Completion none;
    // Zero frames means the current frame, and no packet has been read yet, so there is none to
    // write.
    m_handler->startRecording(folder.file("none.bin").c_str(), tqLumoPerfStatsHandler::OUTPUT_BINARY_DUMP, 0,
                              completionCallback, &none);
    EXPECT_EQ(none.m_calls, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.file("none.bin")));

    // A recording that is running is written when the next one starts.
    Completion first;
    m_handler->startRecording(folder.file("first.bin").c_str(), tqLumoPerfStatsHandler::OUTPUT_BINARY_DUMP, 5,
                              completionCallback, &first);
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100)}));
    Completion second;
    // Five frames were asked for and one has arrived, so starting the second recording writes the
    // first with that single frame before the counters begin again.
    m_handler->startRecording(folder.file("second.bin").c_str(), tqLumoPerfStatsHandler::OUTPUT_BINARY_DUMP,
                              4, completionCallback, &second);
    EXPECT_EQ(first.m_calls, 1);
    EXPECT_EQ(first.m_written, 1);
    EXPECT_EQ(Dump(tqLumoTestFolder::readAll(folder.file("first.bin"))).m_frames, 1u);
    EXPECT_EQ(m_handler->getRecordedFrameCount(), 0);
    EXPECT_EQ(m_handler->getFramesLeftToRecord(), 4);

    // Frames recorded while paused count too, and the handler's end writes what it has.
    m_handler->pause();
    // The tree exists, so the pause is in force, yet both packets go into the recording.
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100)}));
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100), simulateOnly(m_names, 100)}));
    // The recording still waits for two more frames; destroying the handler writes the two it has
    // and calls the callback.
    delete m_handler;
    // Keeps the fixture's destructor from deleting the handler a second time, as deleting null
    // does nothing.
    m_handler = nullptr;
    EXPECT_EQ(second.m_calls, 1);
    const Dump dump(tqLumoTestFolder::readAll(folder.file("second.bin")));
    EXPECT_TRUE(dump.m_ok);
    ASSERT_EQ(dump.m_frames, 2u);
    EXPECT_EQ(dump.m_streams[1].size(), 2u);
}

TEST_F(PerfStatsLittle32Test, TheColumnTableHasAColumnPerThread)
{
    ASSERT_TRUE(feedStreams({simulateOnly(m_names, 100), simulateOnly(m_names, 50)}));
    tqArray<char> text;
    {
        // The stream's life ends with the block, before the text is read.
        tqOstream out(text);
        // The empty braces set the fields that are not named below to zero.
        tqMonitorStreamAnalyzer::ReportLayout layout = {};
        layout.m_columnWidth = 16;
        layout.m_indentPerLevel = 2;
        m_handler->toString(out, layout);
    }
    // Takes the text up to its first zero byte, so the array has to be terminated.
    const std::string s(text.begin());
    EXPECT_EQ(s.rfind("Timer Name", 0), 0u);
    EXPECT_NE(s.find("Thread 0"), std::string::npos);
    EXPECT_NE(s.find("Thread 1"), std::string::npos);
    EXPECT_NE(s.find("Average Cpu"), std::string::npos);
    EXPECT_NE(s.find("Simulate"), std::string::npos);
}

TEST_F(PerfStatsLittle32Test, PacketsCutShortOrMalformedTakeNoEffect)
{
    const std::string whole = payload({simulateOnly(m_names, 100), simulateOnly(m_names, 30, true)});
    // Tries each proper prefix, from the empty packet to the one lacking only its last byte.
    for (std::size_t n = 0; n < whole.size(); n++)
    {
        EXPECT_FALSE(feed(whole.substr(0, n))) << n;
    }
    EXPECT_EQ(m_received.m_calls, 0);
    EXPECT_EQ(m_handler->getRootNodes().getSize(), 0);
    EXPECT_EQ(m_handler->getFrameInfo(), nullptr);
    // Not even names may be learned from a packet that is cut short, although the string map comes
    // before the streams and is complete in the longer prefixes.
    EXPECT_EQ(m_handler->getNameTable().getNumNames(), 0);

    // Counts and sizes far beyond the packet.
    const std::string head =
        tqLumoPerfStatsPayload(m_frame.block(s_servers[0]), m_names.stringMapBlock(), {});
    // A payload without streams ends in its four-byte stream count. Cutting that off lets each
    // case below add a count of its own.
    const std::string prefix = head.substr(0, head.size() - 4);
    std::string manyStreams = prefix;
    // At four bytes for each size, 0x40000000 streams need 0x100000000 bytes, a product that wraps
    // to 0 in 32-bit arithmetic.
    tqLumoPutLittle(manyStreams, 0x40000000u, 4);
    tqLumoPutLittle(manyStreams, 4, 4);
    std::string hugeStream = prefix;
    tqLumoPutLittle(hugeStream, 1, 4);
    // Read as a signed 32-bit number this size is -16, so both a signed and an unsigned comparison
    // with the bytes left have to turn it down.
    tqLumoPutLittle(hugeStream, 0xFFFFFFF0u, 4);
    hugeStream += "abcd";
    // A frame description too small for its fields.
    tqLumoTestObjectBlock tiny = m_frame.block(s_servers[0], false);
    tiny.m_image.resize(20);
    // A string map whose entries run past its image.
    tqLumoTestObjectBlock map = m_names.stringMapBlock();
    map.m_image[4] = char(0x70);
    const std::string malformed[] = {
        manyStreams,
        hugeStream,
        tqLumoPerfStatsPayload(tiny, m_names.stringMapBlock(), {simulateOnly(m_names, 1)}),
        tqLumoPerfStatsPayload(m_frame.block(s_servers[0]), map, {simulateOnly(m_names, 1)}),
    };
    for (const std::string& bytes : malformed)
    {
        EXPECT_FALSE(feed(bytes));
    }
    EXPECT_EQ(m_received.m_calls, 0);
    EXPECT_EQ(m_handler->getRootNodes().getSize(), 0);

    // The same handler still takes a good packet.
    EXPECT_TRUE(feed(whole));
    EXPECT_EQ(m_received.m_calls, 1);

    // A heading that runs off the image is no heading; the rest of the packet is read.
    tqLumoTestObjectBlock unterminated = m_frame.block(s_servers[0]);
    // Cuts the image right after the six letters of Thread, so the terminating zero is gone.
    unterminated.m_image.resize(unterminated.m_image.find("Thread") + 6);
    EXPECT_TRUE(
        feed(tqLumoPerfStatsPayload(unterminated, m_names.stringMapBlock(), {simulateOnly(m_names, 1)})));
    EXPECT_EQ(m_handler->getFrameInfo()->m_heading, nullptr);
    EXPECT_EQ(m_received.m_calls, 2);
}

// The conversion of 64-bit streams on its own.
class ConvertMonitorStreamTest : public ::testing::Test
{
protected:
    tqUint32 learn(std::uint64_t id, const char* command)
    {
        // Ties a remote 64-bit id to a local handle, the way a string map does for a real packet;
        // the conversion then replaces the one with the other.
        const tqUint32 handle = m_names.addName(command);
        m_map.insert(id, handle);
        return handle;
    }
    // Converts bytes and returns the 32-bit words of the result.
    std::vector<tqUint32> convert(std::string bytes, bool bigEndian)
    {
        char* end = bytes.data() + bytes.size();
        // The stream is rewritten in place and end is moved back to the new end. bytes is passed
        // by value, so the caller's string is not touched.
        tqLumoConvertMonitorStream(bytes.data(), &end, m_map, m_names, bigEndian);
        std::vector<tqUint32> words((end - bytes.data()) / 4);
        std::memcpy(words.data(), bytes.data(), words.size() * 4);
        // The division above drops a remainder, so an output that is not made of whole words has
        // to be caught separately.
        EXPECT_EQ((end - bytes.data()) % 4, 0);
        return words;
    }

    tqTestMemory m_memory;
    tqMonitorStreamNameTable m_names;
    tqPtrHashMap m_map;
};

TEST_F(ConvertMonitorStreamTest, RecordsShrinkToFourByteNameWords)
{
    // The ids do not fit in 32 bits. Their first four bytes read as 0x1000 or more in
    // little-endian order and as 0x7F00 in big-endian order, both far from the small marker word
    // at the front.
    const std::uint64_t t = 0x00007F0000001000ull;
    const std::uint64_t l = 0x00007F0000001040ull;
    const std::uint64_t s = 0x00007F0000001080ull;
    const std::uint64_t m = 0x00007F00000010C0ull;
    const std::uint64_t p = 0x00007F0000001100ull;
    const tqUint32 ht = learn(t, "TtA");
    const tqUint32 hl = learn(l, "LtList");
    const tqUint32 hs = learn(s, "StFirst");
    const tqUint32 hm = learn(m, "MtValue");
    const tqUint32 hp = learn(p, "PtGroup");
    for (bool big : {false, true})
    {
        tqLumoRemoteBytes b(big);
        b.u32(5); // a marker: dropped
        b.u64(t).u32(0x11).u32(0x22);
        b.u64(l).u32(0x33).u32(0x44).u64(s);
        // In the 64-bit layout a value record is padded to 16 bytes; the zero word is that padding
        // and does not appear in the result.
        b.u64(m).f32(1.5f).u32(0);
        b.u64(p);
        float v = 1.5f;
        tqUint32 bits;
        std::memcpy(&bits, &v, 4);
        // The 68 input bytes, 4 + 16 + 24 + 16 + 8, become ten words or 40 bytes. The same words
        // are expected for both byte orders, because the result is in the host's order.
        EXPECT_EQ(convert(b.bytes(), big),
                  (std::vector<tqUint32>{ht, 0x11, 0x22, hl, 0x33, 0x44, hs, hm, bits, hp}))
            << big;
    }
}

TEST_F(ConvertMonitorStreamTest, ConversionStopsWhereItCannotGoOn)
{
    const std::uint64_t t = 0x00007F0000001000ull;
    const std::uint64_t l = 0x00007F0000001040ull;
    const tqUint32 ht = learn(t, "TtA");
    learn(l, "LtList");
    learn(0x00007F0000002000ull, "XtNoCommand");
    struct Case
    {
        const char* m_what;
        std::string m_tail;
        bool m_last; // nothing may follow it
    };
    tqLumoRemoteBytes unknown(false);
    unknown.u64(0x00007F0000009999ull).u32(1).u32(2);
    tqLumoRemoteBytes badLetter(false);
    badLetter.u64(0x00007F0000002000ull).u32(1).u32(2);
    tqLumoRemoteBytes unknownSplit(false);
    // The list's own id is known and only its first split is not, so the record must be dropped as
    // a whole and not left half converted.
    unknownSplit.u64(l).u32(1).u32(2).u64(0x00007F0000009999ull);
    tqLumoRemoteBytes cutRecord(false);
    // Holds 12 of the 16 bytes of a timer record. A record placed behind it would supply the
    // missing bytes, which is why this case has to come last.
    cutRecord.u64(t).u32(1);
    const Case cases[] = {
        {"unknown id", unknown.bytes(), false},
        {"no command letter", badLetter.bytes(), false},
        {"unknown first split", unknownSplit.bytes(), false},
        {"record past the end", cutRecord.bytes(), true},
        {"half a word", std::string("\x01\x02", 2), true},
    };
    for (const Case& c : cases)
    {
        tqLumoRemoteBytes b(false);
        b.u64(t).u32(7).u32(8);
        // A good record stands before the bad part and, where allowed, another one behind it. Only
        // the first may come out, so the conversion must stop and not skip ahead.
        EXPECT_EQ(convert(b.bytes() + c.m_tail + (c.m_last ? std::string() : b.bytes()), false),
                  (std::vector<tqUint32>{ht, 7, 8}))
            << c.m_what;
    }
}

TEST_F(ConvertMonitorStreamTest, MarkersTellCoprocessorStreams)
{
    const tqUint32 p = m_names.addName("PtGroup");
    const tqUint32 t = m_names.addName("TtTimer");
    const tqUint32 f = m_names.addName("FtFrame");
    struct Case
    {
        std::vector<tqUint32> m_words;
        bool m_marked;
    };
    const Case cases[] = {
        {{p, t, 1, 2, 3}, true}, {{t, 1, 2, t, 3, 4}, false}, {{}, false}, {{3}, true},
        {{f, 3}, false},        // a record of no known size ends the walk
        {{t, 1, 2, 99}, false}, // a word that names nothing
    };
    for (const Case& c : cases)
    {
        const char* start = reinterpret_cast<const char*>(c.m_words.data());
        EXPECT_EQ(tqLumoHasMonitorStreamMarker(start, start + 4 * c.m_words.size(), m_names), c.m_marked);
    }
    // Two words of a three-word timer record: the 1 is a reading and not a marker, and the walk
    // must end at the cut.
    const tqUint32 cut[] = {t, 1};
    EXPECT_FALSE(tqLumoHasMonitorStreamMarker(reinterpret_cast<const char*>(cut),
                                              reinterpret_cast<const char*>(cut) + 8, m_names));
}
} // namespace
