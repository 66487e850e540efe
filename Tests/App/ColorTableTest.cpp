// The timer colour table as a user of the program meets it: a table saved by an older release, or by the
// current one with or without its class descriptions, lies in the working folder; the statistics graph,
// opened by its key against the test debug server's timers, colours the bars from it, brought forward
// to the current release. The frame grabbed from the view shows the table's colours where the bars
// are, and none of the colours the defaults give the same timers.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "App/Support/tqGuiBitmap.h"
#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif
#ifndef LUMO_COLOR_TABLES
#error "LUMO_COLOR_TABLES must name the folder of colour tables that these tests read (the build defines it)"
#endif

namespace
{
// The three timers of the server that the tables name: the physics thread's "Simulate" with its
// "NarrowPhase", the worker's "BroadPhase". Timers below them that the tables leave out take the
// colour of the nearest named one above.
struct Colours
{
    uint32_t simulate;
    uint32_t narrowPhase;
    uint32_t broadPhase;
};

// What the defaults give the same timers and those below them: "Narrowphase" cornflower blue,
// "Integrate" green and "Solve" pale green. ("Simulate" is not listed and shows white like the overlay's
// texts, and "Broadphase" blue like the graph's time lines, so neither tells the defaults apart.)
const uint32_t DEFAULT_COLOURS[] = {0x6495ED, 0x008000, 0x98FB98};

enum
{
    COLOUR_TOLERANCE = 12,
    // A timer's bar is a row high and many pixels wide.
    MIN_PIXELS = 50
};

struct Table
{
    const char* name;
    const char* file;
    Colours colours;
};

void PrintTo(const Table& table, std::ostream* out)
{
    *out << table.file;
}

// Each file is written in its release's form: 3.0.0 with class descriptions of the first generation
// (strings as character pointers, enums sized by their flags), 5.0.0-r1 with descriptions in the form
// of class version 5, 6.0.0-b2 and the current release without descriptions (their class tables hold
// the colour table), the current release once more with them. Each file's colours are its own and none
// is a default one, so that a table read wrongly, or another file's table, cannot pass for it.
const Table TABLES[] = {
    {"Release300", "colortable-3.0.0.tqx", {0xFFA500, 0xFF00FF, 0x00FF7F}},
    {"Release500r1", "colortable-5.0.0-r1.tqx", {0xFFD700, 0xFF1493, 0x00FF00}},
    {"Release600b2", "colortable-6.0.0-b2.tqx", {0xFF69B4, 0x7FFF00, 0xFF4500}},
    {"CurrentUndescribed", "colortable-6.5.0-r1.tqx", {0x7FFFD4, 0xFF4500, 0xFF00FF}},
    {"CurrentDescribed", "colortable-6.5.0-r1-described.tqx", {0x9400D3, 0xFFD700, 0xFF69B4}},
};

// The plot reaches the screen through a texture that the OpenGL back end uploads compressed (S3TC) while
// the driver offers it, so a colour comes back only near its value: within a few steps per channel.
bool near(uint32_t a, uint32_t b)
{
    for (int shift : {16, 8, 0})
    {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > COLOUR_TOLERANCE || d < -COLOUR_TOLERANCE)
        {
            return false;
        }
    }
    return true;
}

// How many pixels of the plot area of a frame lie near each of the colours.
std::map<uint32_t, int> countColours(const tqGuiBitmap& frame, const std::vector<int>& plot,
                                     const std::vector<uint32_t>& colours)
{
    std::map<uint32_t, int> counts;
    for (uint32_t colour : colours)
    {
        counts[colour] = 0;
    }
    for (int y = std::max(plot[1], 0); y < std::min(plot[1] + plot[3], frame.height); ++y)
    {
        for (int x = std::max(plot[0], 0); x < std::min(plot[0] + plot[2], frame.width); ++x)
        {
            const uint32_t pixel = frame.rgb(x, y);
            for (uint32_t colour : colours)
            {
                counts[colour] += near(pixel, colour) ? 1 : 0;
            }
        }
    }
    return counts;
}

std::string hex(uint32_t rgb)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%06X", unsigned(rgb));
    return text;
}

class ColorTable : public tqGuiTestFolder
{
protected:
    // The program with the file in its working folder (none for an empty name), connected to the server.
    void startViewer(const std::string& file)
    {
        std::string table;
        if (!file.empty())
        {
            table = tqReadFile(std::string(LUMO_COLOR_TABLES) + "/" + file);
            ASSERT_FALSE(table.empty()) << file;
        }
        startViewerWith(table, !file.empty());
    }

    // The same with these bytes as the file when given.
    void startViewerWith(const std::string& table, bool withFile)
    {
        m_server = std::make_unique<tqLumoServerProgram>(
            LUMO_TEST_SERVER, std::vector<std::string>{"--port", "0", "--seconds", "120", "--stats",
                                                       "--frames", "100000", "--interval", "20"});
        ASSERT_TRUE(m_server->started());
        const int port = m_server->readPort();
        ASSERT_GT(port, 0);
        m_session = std::make_unique<tqGuiSession>(m_folder + "/run");
        tqWriteFile(m_session->hivePath(), tqServerSettings(port));
        if (withFile)
        {
            m_table = table;
            tqWriteFile(m_session->folder() + "/tqColorTable.tqx", m_table);
        }
        ASSERT_TRUE(m_session->start({}));
        const tqGuiDump connected =
            m_session->waitDump([](const tqGuiDump& d) { return !d.all("object").empty(); });
        ASSERT_FALSE(connected.all("object").empty()) << tqReadFile(m_session->folder() + "/program.log");
    }

    // "Stat Graph Overlay" by its key, Ctrl+Alt+B, as a person opens it; the graph's plot rectangle in the
    // view's own coordinates (from its lower-left corner) once it exists.
    std::vector<int> openGraph()
    {
        EXPECT_EQ(m_session->xdotool({"search", "--sync", "--onlyvisible", "--name", "^TarqoLumoscope",
                                      "windowfocus", "--sync"}),
                  0);
        EXPECT_EQ(m_session->xdotool({"key", "ctrl+alt+b"}), 0);
        m_session->waitDump([](const tqGuiDump& d) { return d.find("statgraph") != nullptr; });
        // The graph takes its place when it is first drawn.
        m_session->send("wait-frame");
        const tqGuiDump dump = m_session->dump();
        const tqDumpStatGraph graph = tqDumpStatGraph::find(dump);
        if (!graph.complete())
        {
            ADD_FAILURE() << "no statistics graph after Ctrl+Alt+B";
            return {};
        }
        const tqScreenRect place = graph.rect();
        const tqScreenRect plot = graph.plot();
        return {place.x + plot.x, place.y + plot.y, plot.width, plot.height};
    }

    // Grabs frames until the plot shows every colour of want, or the time is up; the last frame's counts
    // of the wanted colours and the defaults.
    std::map<uint32_t, int> grabUntil(const std::vector<int>& plot, const std::vector<uint32_t>& want)
    {
        std::vector<uint32_t> colours = want;
        colours.insert(colours.end(), std::begin(DEFAULT_COLOURS), std::end(DEFAULT_COLOURS));
        std::map<uint32_t, int> counts;
        int n = 0;
        tqWaitUntil(
            [&]
            {
                // Only the last frame stays for a look at it.
                std::filesystem::remove(m_session->folder() + "/frame" + std::to_string(n - 1) + ".bmp");
                const std::string path = m_session->folder() + "/frame" + std::to_string(n++) + ".bmp";
                m_server->discardOutput(); // its frame lines must never fill the pipe and stall it
                tqGuiBitmap frame;
                if (!m_session->grab(path) || !frame.read(path))
                {
                    return false;
                }
                counts = countColours(frame, plot, colours);
                bool all = true;
                for (uint32_t colour : want)
                {
                    all = all && counts[colour] >= MIN_PIXELS;
                }
                return all;
            },
            tqGuiHangMs, 200);
        return counts;
    }

    std::unique_ptr<tqLumoServerProgram> m_server;
    std::unique_ptr<tqGuiSession> m_session;
    std::string m_table;
};
} // namespace

class ColorTableOfARelease : public ColorTable, public ::testing::WithParamInterface<Table>
{
};

TEST_P(ColorTableOfARelease, ColoursTheTimerBars)
{
    const Table& table = GetParam();
    startViewer(table.file);
    if (HasFatalFailure())
    {
        return;
    }
    const std::vector<int> plot = openGraph();
    ASSERT_EQ(plot.size(), 4u);
    const Colours& c = table.colours;
    std::map<uint32_t, int> counts = grabUntil(plot, {c.simulate, c.narrowPhase, c.broadPhase});
    EXPECT_TRUE(m_session->screenshot(m_folder + "/graph.png"));
    for (uint32_t colour : {c.simulate, c.narrowPhase, c.broadPhase})
    {
        EXPECT_GE(counts[colour], MIN_PIXELS) << hex(colour);
    }
    for (uint32_t colour : DEFAULT_COLOURS)
    {
        EXPECT_EQ(counts[colour], 0) << hex(colour);
    }
    EXPECT_EQ(m_session->quit(), 0);
    const std::string log = tqReadFile(m_session->folder() + "/program.log");
    EXPECT_EQ(log.find("timer colour table"), std::string::npos) << log;
    // Read, never rewritten.
    EXPECT_EQ(tqReadFile(m_session->folder() + "/tqColorTable.tqx"), m_table);
}

INSTANTIATE_TEST_SUITE_P(Releases, ColorTableOfARelease, ::testing::ValuesIn(TABLES),
                         [](const ::testing::TestParamInfo<Table>& row)
                         { return std::string(row.param.name); });

// Without a file the defaults colour the bars, and the graph writes them for the user to edit: the
// check above sees the difference.
TEST_F(ColorTable, WithoutAFileTheDefaultsColourTheBars)
{
    startViewer("");
    const std::vector<int> plot = openGraph();
    ASSERT_EQ(plot.size(), 4u);
    const std::vector<uint32_t> defaults(std::begin(DEFAULT_COLOURS), std::end(DEFAULT_COLOURS));
    std::map<uint32_t, int> counts = grabUntil(plot, defaults);
    EXPECT_TRUE(m_session->screenshot(m_folder + "/defaults.png"));
    for (uint32_t colour : defaults)
    {
        EXPECT_GE(counts[colour], MIN_PIXELS) << hex(colour);
    }
    EXPECT_EQ(m_session->quit(), 0);
    EXPECT_NE(tqReadFile(m_session->folder() + "/tqColorTable.tqx").find("tqMonitorStreamColorTable"),
              std::string::npos);
}

// A table that a program killed in the middle of writing its defaults in place left: the graph says so on the
// local console and writes the defaults again, whole.
TEST_F(ColorTable, TheDefaultTableCutShortIsReportedOnTheConsoleAndWrittenAgain)
{
    startViewer("");
    openGraph();
    EXPECT_EQ(m_session->quit(), 0);
    const std::string defaults = tqReadFile(m_session->folder() + "/tqColorTable.tqx");
    ASSERT_NE(defaults.find("tqMonitorStreamColorTable"), std::string::npos);
    m_session.reset();
    m_server.reset();

    startViewerWith(defaults.substr(0, defaults.size() / 2), true);
    const std::vector<int> plot = openGraph();
    ASSERT_EQ(plot.size(), 4u);
    const std::string report =
        "The timer colour table \"tqColorTable.tqx\" is the default table cut short; the "
        "default colours are used and written to it again.\\r\\r\\n";
    const auto local = [](const tqGuiDump& d) { return tqDumpConsole::find(d, 0).text(); };
    const tqGuiDump dump =
        m_session->waitDump([&](const tqGuiDump& d) { return local(d).find(report) != std::string::npos; });
    EXPECT_NE(local(dump).find(report), std::string::npos) << local(dump);
    const std::vector<uint32_t> colours(std::begin(DEFAULT_COLOURS), std::end(DEFAULT_COLOURS));
    std::map<uint32_t, int> counts = grabUntil(plot, colours);
    for (uint32_t colour : colours)
    {
        EXPECT_GE(counts[colour], MIN_PIXELS) << hex(colour);
    }
    EXPECT_EQ(m_session->quit(), 0);
    EXPECT_EQ(tqReadFile(m_session->folder() + "/tqColorTable.tqx"), defaults);
}
