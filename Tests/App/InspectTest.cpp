// The object tree and object data bars against the test debug server's inspection objects, as a
// person uses them: the tree bar shown from its menu, items opened and selected with the pointer and
// the keys, grid values typed in, and what reaches the server read from its log.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiIds.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
class Inspect : public tqGuiTestFolder
{
protected:
    void SetUp() override
    {
        tqGuiTestFolder::SetUp();
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER,
            std::vector<std::string>{"--port", "0", "--seconds", "170", "--inspect-commands", "--frames",
                                     "100000", "--interval", "20"},
            true);
        ASSERT_TRUE(m_server->started());
        m_port = m_server->readPort();
        ASSERT_GT(m_port, 0);
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(m_port));
        ASSERT_TRUE(m_session->start({}));
        m_session->send(tqGuiCommand(ID_VIEW_OBJECT_TREE));
    }

    tqGuiDump waitDump(const std::function<bool(const tqGuiDump&)>& ok, int timeoutMs = tqGuiHangMs)
    {
        return m_session->waitDump(ok, timeoutMs);
    }

    // The server's lines so far, read on until its acknowledgements number at least acks: that orders
    // what the server printed against what the program did.
    void readUntilAcks(size_t acks)
    {
        for (const std::string& line : m_server->readUntilAcks(acks, tqGuiHangMs))
        {
            m_lines.push_back(line);
        }
    }

    // Reads every message the program sent before it wrote the dump: those come before the
    // acknowledgement of the next frame it processes.
    void readSentBefore(const tqGuiDump& dump)
    {
        const tqDumpFrames frames = tqDumpFrames::find(dump);
        readUntilAcks(size_t(std::stoul(frames.found() ? frames.count() : "0")) + 1);
    }

    // Waits until the program has processed everything the server sent before its last line read:
    // the frame the server sends next comes after it on the stream.
    void waitProcessed()
    {
        const size_t from = m_server->lines().size();
        std::string line;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tqGuiHangMs);
        while (std::chrono::steady_clock::now() < end)
        {
            for (size_t i = from; i < m_server->lines().size(); i++)
            {
                const std::string& seen = m_server->lines()[i];
                if (seen.compare(0, 6, "frame ") == 0)
                {
                    readUntilAcks(size_t(std::stoul(seen.substr(6))) + 1);
                    return;
                }
            }
            if (!m_server->readLine(line, tqGuiHangMs))
            {
                return;
            }
            m_lines.push_back(line);
        }
    }

    // The server's lines that start with prefix, read for ms (the server prints every frame's
    // acknowledgement, so it is never quiet).
    std::vector<std::string> matching(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& seen : m_lines)
        {
            if (seen.compare(0, prefix.size(), prefix) == 0)
            {
                found.push_back(seen);
            }
        }
        return found;
    }

    std::vector<std::string> serverLines(const std::string& prefix, int ms = 1000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string line;
        while (std::chrono::steady_clock::now() < end && m_server->readLine(line, ms))
        {
            m_lines.push_back(line);
        }
        return matching(prefix);
    }

    // The server's lines until `count` of them start with prefix, or ms have passed: a program busy
    // drawing may take a while to send what the keys asked for.
    std::vector<std::string> serverLinesUntil(const std::string& prefix, size_t count, int ms = tqGuiHangMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string line;
        while (matching(prefix).size() < count && std::chrono::steady_clock::now() < end &&
               m_server->readLine(line, ms))
        {
            m_lines.push_back(line);
        }
        return matching(prefix);
    }

    // A click that the program has handled before the next command or dump.
    void click(int x, int y, const std::string& button = "1", int times = 1)
    {
        m_session->input({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                          std::to_string(times), button});
    }
    // The pointer away from the bars, so that the tip of an item it rested on no longer covers a row;
    // the program has seen it leave before the next command.
    void pointerAway() { m_session->input({"mousemove", "300", "300"}); }

    // The first tree line whose text starts with prefix, once it is on the screen.
    tqDumpTree treeRow(const std::string& prefix, tqGuiDump* last = nullptr)
    {
        tqDumpTree found;
        const tqGuiDump dump = waitDump(
            [&](const tqGuiDump& d)
            {
                for (const tqDumpTree& line : tqDumpTree::all(d))
                {
                    if (line.complete() && line.text().compare(0, prefix.size(), prefix) == 0 &&
                        line.rect().width != 0)
                    {
                        found = line;
                        return true;
                    }
                }
                return false;
            });
        if (last != nullptr)
        {
            *last = dump;
        }
        return found;
    }

    // Has the server run a command of its standard input, and waits until it says so.
    bool serverCommand(const std::string& line)
    {
        if (!m_server->writeLine(line))
        {
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tqGuiHangMs);
        while (std::chrono::steady_clock::now() < end)
        {
            for (const std::string& seen : serverLines("command", 200))
            {
                if (seen == "command " + line)
                {
                    return true;
                }
            }
        }
        return false;
    }

    // Clicks the expand button in front of a tree item's text.
    void expandTreeItem(const std::string& prefix)
    {
        const tqDumpTree row = treeRow(prefix);
        ASSERT_TRUE(row.found()) << prefix;
        pointerAway();
        click(row.rect().x - 18, row.rect().y + row.rect().height / 2);
    }

    // The grid row of that path, scrolled into the bar's view with the mouse wheel.
    tqDumpGrid gridRow(const std::string& path)
    {
        tqDumpGrid found;
        waitDump(
            [&](const tqGuiDump& dump)
            {
                const tqDumpPane pane = tqDumpPane::find(dump, ID_VIEW_OBJECT_DATA);
                const tqDumpGrid row = tqDumpGrid::find(dump, path);
                if (!pane.found() || !row.complete())
                {
                    return false;
                }
                const int top = pane.rect().y, bottom = top + pane.rect().height;
                const int y = row.rect().y, h = row.rect().height;
                if (h != 0 && y >= top && y + h <= bottom)
                {
                    found = row;
                    return true;
                }
                m_session->input({"mousemove", std::to_string(pane.rect().x + 40), std::to_string(top + 60),
                                  "click", y < top ? "4" : "5"});
                return false;
            });
        return found;
    }

    // Types text into the value cell of a grid row and presses Return.
    void editGridValue(const std::string& path, const std::string& text)
    {
        const tqDumpGrid row = gridRow(path);
        ASSERT_TRUE(row.found()) << path;
        click(row.rect().x + std::stoi(row.splitter()) + 20, row.rect().y + row.rect().height / 2);
        m_session->input({"key", "ctrl+a"});
        // A leading minus would be read as an option of xdotool's own.
        if (!text.empty() && text[0] == '-')
        {
            m_session->input({"key", "minus"});
        }
        m_session->input({"type", text[0] == '-' ? text.substr(1) : text});
        m_session->input({"key", "Return"});
    }

    // Double-clicks a grid row's caption (opening or closing its children).
    void toggleGridRow(const std::string& path)
    {
        const tqDumpGrid row = gridRow(path);
        ASSERT_TRUE(row.found()) << path;
        click(row.rect().x + 30, row.rect().y + row.rect().height / 2, "1", 2);
    }

    // Opens the body group and the crate, then selects the crate: the grid shows it.
    void showCrate()
    {
        expandTreeItem("0x");
        expandTreeItem("[unknown]");
        const tqDumpTree filled = treeRow("[Class tqLumoDemoBody]");
        ASSERT_TRUE(filled.found());
        click(filled.rect().x + 20, filled.rect().y + filled.rect().height / 2);
        const tqGuiDump dump =
            waitDump([](const tqGuiDump& d) { return d.find("grid", "Object Members/24") != nullptr; });
        ASSERT_NE(dump.find("grid", "Object Members/24"), nullptr);
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    std::vector<std::string> m_lines;
    int m_port = 0;
};
} // namespace

static std::string hex8(unsigned long long id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%.8llx", id & 0xFFFFFFFFull);
    return text;
}

// The decimal id of the first server line that starts with prefix and names "id=".
static unsigned long long idIn(const std::string& line)
{
    const size_t at = line.find("id=");
    return at == std::string::npos ? 0 : std::stoull(line.substr(at + 3));
}

TEST_F(Inspect, ObjectsGroupByClassAndExpandToTheirPointers)
{
    tqGuiDump dump = waitDump([](const tqGuiDump& d) { return d.all("tree").size() >= 5; });
    std::vector<tqDumpTree> rows = tqDumpTree::all(dump);
    ASSERT_EQ(rows.size(), 5u);
    // Until the classes arrive the groups show their ids; the objects their announced text.
    EXPECT_EQ(rows[0].text().substr(0, 2), "0x");
    EXPECT_EQ(rows[0].text().substr(10), " Objects");
    EXPECT_EQ(rows[1].text().substr(0, 12), "[unknown] 0x");
    EXPECT_EQ(rows[1].text().size(), 21u); // "[unknown] 0x%.8x " with its trailing blank
    EXPECT_EQ(rows[1].depth(), "1");
    EXPECT_EQ(rows[3].depth(), "0");

    expandTreeItem("0x");
    expandTreeItem("[unknown]");
    const tqDumpTree crate = treeRow("[Class tqLumoDemoBody]", &dump);
    ASSERT_TRUE(crate.found()) << tqReadFile(m_session->folder() + "/program.log");
    readSentBefore(dump);
    const std::vector<std::string> requests = matching("inspect-request");
    ASSERT_GE(requests.size(), 1u);
    const unsigned long long crateId = idIn(requests[0]);
    EXPECT_EQ(crate.text(), "[Class tqLumoDemoBody] " + hex8(crateId));
    EXPECT_EQ(crate.colour(), "0x191919");
    rows = tqDumpTree::all(dump);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].text(), "tqLumoDemoBody Objects");
    // One child per pointer: the next body and the variant's material, each still to be expanded.
    EXPECT_EQ(rows[2].text().substr(0, 30), "next [Class tqLumoDemoBody*] 0");
    EXPECT_EQ(rows[2].hasChildren(), "1");
    EXPECT_EQ(rows[3].text().substr(0, 11), "attachment ");
    EXPECT_EQ(rows[4].text().substr(0, 10), "[unknown] ");
    EXPECT_EQ(rows[5].text(), "tqLumoDemoMaterial Objects");
    // Only the crate was asked for (the client's own class requests aside).
    int crateRequests = 0;
    for (const std::string& line : requests)
    {
        crateRequests += idIn(line) == crateId ? 1 : 0;
    }
    EXPECT_EQ(crateRequests, 1);

    // The material that the crate's variant holds has no pointer: its expand button goes once its
    // data came.
    expandTreeItem("attachment ");
    const tqDumpTree material = treeRow("attachment [Class tqLumoDemoMaterial]", &dump);
    ASSERT_TRUE(material.found());
    EXPECT_EQ(material.hasChildren(), "0");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/tree.png"));
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Inspect, TheGridShowsEveryMemberKindAndEditsSendTheirBytes)
{
    showCrate();
    const tqGuiDump dump = m_session->dump();
    const struct
    {
        const char* path;
        const char* caption;
        const char* value;
    } rows[] = {
        {"Options/0", "Auto Update", "False"},
        {"Object Members/0", "m_active [tqBool]", "True"},
        {"Object Members/1", "m_letter [tqChar]", "C"},
        {"Object Members/2", "m_int8 [tqInt8]", "-100"},
        {"Object Members/3", "m_uint8 [tqUint8]", "200"},
        {"Object Members/5", "m_uint16 [tqUint16]", "60000"},
        {"Object Members/7", "m_uint32 [tqUint32]", "-294967296"},
        {"Object Members/8", "m_int64 [tqInt64]", "-20015998343868"},      // -0x123456789ABC
        {"Object Members/9", "m_uint64 [tqUint64]", "-81985529216486896"}, // 0xFEDCBA9876543210
        {"Object Members/11", "m_mass [tqReal]", "12.500000"},
        {"Object Members/12", "m_position [tqVector4]", "1.000000; -2.000000; 3.500000; 0.000000"},
        {"Object Members/12/1", "Y", "-2.000000"},
        {"Object Members/13", "m_orientation [tqQuaternion]", "0.000000; 0.000000; 0.600000; 0.800000"},
        {"Object Members/14", "m_inertia [tqMatrix3]", ""},
        {"Object Members/14/2", "m_col2 [tqVector4]", "8.500000; 9.500000; 10.500000; 11.500000"},
        {"Object Members/16/2", "m_scale [tqVector4]", "2.000000; 2.000000; 2.000000; 0.000000"},
        {"Object Members/17/3", "m_col3 [tqVector4]", "112.000000; 113.000000; 114.000000; 115.000000"},
        {"Object Members/19", "m_name [cstring]", "Crate"},
        {"Object Members/21", "m_history [array]", ""},
        {"Object Members/21/2", "m_2 [tqReal]", "-4.000000"},
        {"Object Members/22", "m_shape [tqEnum]", "7:SHAPE_CAPSULE"},
        {"Object Members/23", "m_material [tqLumoDemoMaterial]", ""},
        {"Object Members/23/1", "m_friction [tqReal]", "0.750000"},
        {"Object Members/24", "m_attachment [tqVariant]", ""},
        {"Object Class/0", "m_name [cstring]", "tqLumoDemoBody"},
    };
    for (const auto& row : rows)
    {
        const tqDumpGrid line = tqDumpGrid::find(dump, row.path);
        ASSERT_TRUE(line.found()) << row.path;
        EXPECT_EQ(line.caption(), row.caption) << row.path;
        EXPECT_EQ(line.value(), row.value) << row.path;
    }
    const auto grid = [&dump](const char* path) { return tqDumpGrid::find(dump, path); };
    EXPECT_EQ(grid("Object Members/20").caption(), "m_next [tqLumoDemoBody]");
    EXPECT_EQ(grid("Object Members/20").value().substr(0, 2), "0x");
    EXPECT_EQ(grid("Object Members/11").help().substr(0, 6), "LOCAL:");
    EXPECT_NE(grid("Object Members").help().find("[Class tqLumoDemoBody]"), std::string::npos);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/grid.png"));

    readSentBefore(dump); // what came before the edits
    m_lines.clear();
    editGridValue("Object Members/7", "5");
    editGridValue("Object Members/8", "-2");
    // A component edit is reported as an edit of its vector: (1, -2, 3.5, 0) with Y = 5.
    toggleGridRow("Object Members/12");
    editGridValue("Object Members/12/1", "5");
    editGridValue("Object Members/13", "0;0;0;1");
    toggleGridRow("Object Members/17");
    editGridValue("Object Members/17/2", "1;2;3;4");
    editGridValue("Object Members/22", "2:SHAPE_SPHERE");
    std::vector<std::string> updates = serverLinesUntil("inspect-update", 6);
    std::vector<std::string> tails;
    for (const std::string& line : updates)
    {
        tails.push_back(line.substr(line.find(" path=") + 1));
    }
    EXPECT_EQ(tails, (std::vector<std::string>{
                         "path=7 size=4 value=05000000",
                         "path=8 size=8 value=feffffffffffffff",
                         "path=12 size=16 value=0000803f0000a0400000604000000000",
                         "path=13 size=16 value=0000000000000000000000000000803f",
                         "path=17.2 size=16 value=0000803f000000400000404000008040",
                         "path=22 size=1 value=02",
                     }));
    const tqGuiDump edited = m_session->dump();
    const auto value = [&edited](const char* path) { return tqDumpGrid::find(edited, path).value(); };
    EXPECT_EQ(value("Object Members/7"), "5");
    EXPECT_EQ(value("Object Members/8"), "-2");
    EXPECT_EQ(value("Object Members/12"), "1.000000; 5.000000; 3.500000; 0.000000");
    EXPECT_EQ(value("Object Members/12/1"), "5.000000");
    EXPECT_EQ(value("Object Members/22"), "2:SHAPE_SPHERE");

    // An edit under "Object Class" sends nothing: nothing before what the program sent after it.
    m_lines.clear();
    toggleGridRow("Object Class");
    editGridValue("Object Class/9", "7");
    readSentBefore(m_session->dump());
    const std::vector<std::string> late = matching("inspect-update");
    EXPECT_TRUE(late.empty()) << late[0];
    EXPECT_TRUE(m_session->screenshot(m_folder + "/edited.png"));
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Inspect, AutoUpdateAsksWithTheSecondFlag)
{
    showCrate();
    readSentBefore(m_session->dump());
    m_lines.clear();
    // Each click waits for the request it makes and for the server's answer to reach the program: a
    // request for an object whose answer is still to come is only counted (the client's repeat rule),
    // so a second click before the answer would send nothing. The clicks also stay further apart than
    // a double click (the desktop's is 400 ms).
    auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    for (size_t i = 0; i < 2; i++)
    {
        const tqDumpGrid row = gridRow("Options/0");
        ASSERT_TRUE(row.found());
        // Away first: a tip of the row the pointer rested on (where the last test left it) would
        // take the click.
        pointerAway();
        std::this_thread::sleep_until(lastClick + std::chrono::milliseconds(600));
        lastClick = std::chrono::steady_clock::now();
        click(row.rect().x + std::stoi(row.splitter()) + 8, row.rect().y + row.rect().height / 2);
        ASSERT_EQ(serverLinesUntil("inspect-request", i + 1).size(), i + 1);
        waitProcessed();
    }
    readSentBefore(m_session->dump());
    std::vector<std::string> flags;
    for (const std::string& line : matching("inspect-request"))
    {
        flags.push_back(line.substr(line.find(" flags=") + 1));
    }
    EXPECT_EQ(flags, (std::vector<std::string>{"flags=1", "flags=0"}));
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Inspect, FindTheVisualSelectionSelectsTheObjectOrSaysItIsNotFound)
{
    expandTreeItem("0x");
    const tqDumpTree second = treeRow("[unknown]");
    ASSERT_TRUE(second.found());
    waitDump([](const tqGuiDump& d) { return d.all("tree").size() >= 5; });
    const tqGuiDump before = m_session->dump();
    const std::string ball = tqDumpTree::all(before)[2].text(); // "[unknown] 0x%.8x "
    const unsigned long long low = std::stoull(ball.substr(12, 8), nullptr, 16);
    // The display id of an object is its id plus 20.
    m_session->send("visual-select\t" + std::to_string(low + 20));
    m_session->send(tqGuiCommand(ID_INSPECT_FIND_VISUAL_SELECTION));
    const tqGuiDump found =
        waitDump([](const tqGuiDump& d)
                 { return d.all("tree").size() >= 5 && tqDumpTree::all(d)[2].selected() == "1"; });
    EXPECT_EQ(tqDumpTree::all(found)[2].selected(), "1");
    EXPECT_EQ(tqDumpTree::all(found)[1].selected(), "0");

    m_session->send("visual-select\t" + std::to_string(0x12345678ull));
    m_session->send(tqGuiCommand(ID_INSPECT_FIND_VISUAL_SELECTION));
    const tqGuiDump missed = waitDump([](const tqGuiDump& d) { return d.find("dialog") != nullptr; });
    const tqDumpDialog box = tqDumpDialog::find(missed);
    ASSERT_TRUE(box.found());
    EXPECT_EQ(box.title(), "Item not found");
    EXPECT_EQ(box.message(), "Could not find requested item. Call RequestAll to get all top level items "
                             "loaded first perhaps.");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/notfound.png"));
    m_session->send(tqGuiAnswer(tqWxIdOk));
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Inspect, RequestAllTopLevelsAsksForEveryAnnouncedObjectOnce)
{
    const tqGuiDump dump = waitDump([](const tqGuiDump& d) { return d.all("tree").size() >= 5; });
    ASSERT_EQ(dump.all("tree").size(), 5u);
    m_session->send(tqGuiCommand(ID_INSPECT_REQUEST_ALL_TOP_LEVELS));
    m_session->send("wait-idle");
    readSentBefore(m_session->dump());
    std::vector<unsigned long long> ids;
    for (const std::string& line : matching("inspect-request"))
    {
        ids.push_back(idIn(line));
    }
    // Each announced object once, in the order of the groups; the client's own requests for the
    // classes that their data names may follow.
    const std::vector<tqDumpTree> rows = tqDumpTree::all(dump);
    for (size_t row : {size_t(1), size_t(2), size_t(4)})
    {
        int asked = 0;
        for (unsigned long long id : ids)
        {
            asked += hex8(id) + " " == rows[row].text().substr(10) ? 1 : 0;
        }
        EXPECT_EQ(asked, 1) << rows[row].text();
    }
    EXPECT_EQ(m_session->quit(), 0);
}

// The tree row whose text starts with prefix in a dump; not found when there is none.
static tqDumpTree rowOf(const tqGuiDump& dump, const std::string& prefix)
{
    for (const tqDumpTree& line : tqDumpTree::all(dump))
    {
        if (line.complete() && line.text().compare(0, prefix.size(), prefix) == 0)
        {
            return line;
        }
    }
    return tqDumpTree();
}

static int requestsFor(const std::vector<std::string>& requests, unsigned long long id)
{
    int n = 0;
    for (const std::string& line : requests)
    {
        n += idIn(line) == id ? 1 : 0;
    }
    return n;
}

TEST_F(Inspect, DataPendingIsPinkAndAskedForOnceUntilItComes)
{
    ASSERT_TRUE(serverCommand("hold"));
    expandTreeItem("0x");
    expandTreeItem("[unknown]");
    tqGuiDump dump;
    const tqDumpTree pending = treeRow("[Data Pending..]", &dump);
    ASSERT_TRUE(pending.found());
    EXPECT_EQ(pending.text(), "[Data Pending..]");
    EXPECT_EQ(pending.colour(), "0x9B64FF");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/pending.png"));
    readSentBefore(dump);
    std::vector<std::string> requests = matching("inspect-request");
    ASSERT_EQ(requests.size(), 1u);
    const unsigned long long crateId = idIn(requests[0]);

    // Closed and opened again before the data came: no second request.
    const int x = pending.rect().x - 18, y = pending.rect().y + pending.rect().height / 2;
    click(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // two clicks, not a double click
    click(x, y);
    readSentBefore(m_session->dump());
    requests = matching("inspect-request");
    EXPECT_EQ(requestsFor(requests, crateId), 1);

    ASSERT_TRUE(serverCommand("release"));
    const tqDumpTree filled = treeRow("[Class tqLumoDemoBody]", &dump);
    ASSERT_TRUE(filled.found());
    EXPECT_EQ(filled.text(), "[Class tqLumoDemoBody] " + hex8(crateId));
    EXPECT_EQ(filled.colour(), "0x191919");
    EXPECT_TRUE(rowOf(dump, "next [Class tqLumoDemoBody*] 0").found());
    readSentBefore(dump);
    EXPECT_EQ(requestsFor(matching("inspect-request"), crateId), 1);
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Inspect, ANullPointerGivesAChildWithoutAnExpandButton)
{
    ASSERT_TRUE(serverCommand("unlink 1")); // the ball's next
    expandTreeItem("0x");
    waitDump([](const tqGuiDump& d) { return d.all("tree").size() >= 5; });
    // The ball is the group's second object.
    const tqDumpTree ball = tqDumpTree::all(m_session->dump())[2];
    ASSERT_EQ(ball.text().substr(0, 10), "[unknown] ");
    pointerAway();
    click(ball.rect().x - 18, ball.rect().y + ball.rect().height / 2);
    tqGuiDump dump;
    ASSERT_TRUE(treeRow("[Class tqLumoDemoBody]", &dump).found());
    const tqDumpTree next = rowOf(dump, "next ");
    ASSERT_TRUE(next.found());
    EXPECT_EQ(next.text(), "next [Class tqLumoDemoBody*] 0x00000000");
    EXPECT_EQ(next.hasChildren(), "0");
    // The ball's variant holds no object either.
    const tqDumpTree attachment = rowOf(dump, "attachment ");
    ASSERT_TRUE(attachment.found());
    EXPECT_EQ(attachment.text().substr(attachment.text().size() - 10), "0x00000000");
    EXPECT_EQ(attachment.hasChildren(), "0");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/null.png"));
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Inspect, AnArrayThatShrinksKeepsItsRowsAndOneThatGrowsAppends)
{
    showCrate();
    toggleGridRow("Object Members/21");
    // A selected row keeps what it shows while data arrives: the selection goes elsewhere.
    const tqDumpGrid mass = gridRow("Object Members/11");
    ASSERT_TRUE(mass.found());
    click(mass.rect().x + 30, mass.rect().y + mass.rect().height / 2);
    ASSERT_TRUE(serverCommand("history 2"));
    tqGuiDump dump = waitDump([](const tqGuiDump& d)
                              { return tqDumpGrid::find(d, "Object Members/21/2").value() == "<old data>"; });
    const struct
    {
        const char* path;
        const char* shrunk;
        const char* grown;
    } rows[] = {
        {"Object Members/21/0", "1.500000", "1.500000"},
        {"Object Members/21/1", "2.500000", "2.500000"},
        {"Object Members/21/2", "<old data>", "-4.000000"},
        {"Object Members/21/3", nullptr, "8.000000"},
    };
    for (const auto& row : rows)
    {
        const tqDumpGrid line = tqDumpGrid::find(dump, row.path);
        if (row.shrunk == nullptr)
        {
            EXPECT_FALSE(line.found()) << row.path;
            continue;
        }
        ASSERT_TRUE(line.found()) << row.path;
        EXPECT_EQ(line.value(), row.shrunk) << row.path;
    }
    EXPECT_TRUE(m_session->screenshot(m_folder + "/shrunk.png"));

    ASSERT_TRUE(serverCommand("history 4"));
    dump = waitDump([](const tqGuiDump& d) { return d.find("grid", "Object Members/21/3") != nullptr; });
    for (const auto& row : rows)
    {
        const tqDumpGrid line = tqDumpGrid::find(dump, row.path);
        ASSERT_TRUE(line.found()) << row.path;
        EXPECT_EQ(line.value(), row.grown) << row.path;
    }
    EXPECT_EQ(tqDumpGrid::find(dump, "Object Members/21/3").caption(), "m_3 [tqReal]");
    EXPECT_EQ(m_session->quit(), 0);
}

TEST_F(Inspect, ARemovedObjectLeavesTheTreeAndEmptiesTheGridThatShowedIt)
{
    showCrate();
    const size_t before = m_session->dump().all("tree").size();
    ASSERT_TRUE(serverCommand("remove 0"));
    const tqGuiDump dump =
        waitDump([](const tqGuiDump& d) { return !rowOf(d, "[Class tqLumoDemoBody]").found(); });
    EXPECT_FALSE(rowOf(dump, "[Class tqLumoDemoBody]").found());
    // The crate goes with the children its pointers gave it: the next body and the variant's material.
    EXPECT_EQ(dump.all("tree").size(), before - 3);
    EXPECT_EQ(dump.find("grid"), nullptr);
    const tqDumpGridShown shown = tqDumpGridShown::find(dump);
    ASSERT_TRUE(shown.found());
    EXPECT_EQ(shown.id(), "0");
    EXPECT_TRUE(m_session->screenshot(m_folder + "/removed.png"));
    EXPECT_EQ(m_session->quit(), 0);
}
