// The console past its limit, as a person watching a talkative server meets it: the server's text
// fills the "Remote" tab several times over; the tab keeps its newest text in sight and its oldest
// kept line whole, and its control shows exactly the text the console keeps. Under a flood of lines the
// view goes on drawing every frame, and a frame costs the program little more than one without text.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "App/Support/tqProcessorTime.h"
#include "Lumo/Support/tqLumoServerProgram.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
const int FRAMES = 260;
const int LINES_PER_FRAME = 100; // and the frame's own "frame <n>" line: about 10 KB a frame

// The bottom line of the control while the "Remote" tab is shown.
tqDumpConsoleBottom remoteBottom(const tqGuiDump& dump)
{
    return tqDumpConsoleBottom::find(dump, 1);
}

std::string withoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

class Console : public tqGuiTestFolder
{
protected:
    struct Flood
    {
        double msPerFrame = -1.0; // of the main thread, over WINDOW frames
        tqGuiDump dump;           // once every frame was processed
        std::string log;
    };

    // A server that sends FLOOD_FRAMES frames as fast as they are acknowledged, each with textLines
    // more lines of text, to a program showing its "Remote" tab.
    Flood flood(int textLines, const std::string& name)
    {
        Flood result;
        tqLumoServerProgram server(LUMO_TEST_SERVER,
                                   {"--port", "0", "--seconds", "170", "--frames",
                                    std::to_string(FLOOD_FRAMES), "--interval", "0", "--wait-ack", "--linger",
                                    "170000", "--text-lines", std::to_string(textLines)});
        const int port = server.started() ? server.readPort() : -1;
        EXPECT_GT(port, 0);
        if (port <= 0)
        {
            return result;
        }
        tqGuiSession session(m_folder + "/" + name);
        tqWriteFile(session.hivePath(), tqServerSettings(port));
        EXPECT_TRUE(session.start({}));
        tqGuiDump dump = session.waitDump([](const tqGuiDump& d)
                                          { return tqDumpConnection::find(d, "127.0.0.1").state() == "2"; });
        const std::string x = tqDumpConsoleTab::find(dump, "1").x(),
                          y = tqDumpConsoleTab::find(dump, "1").y();
        EXPECT_EQ(session.xdotool({"mousemove", "--sync", x, y, "click", "1"}), 0);
        dump = session.waitDump([](const tqGuiDump& d) { return tqDumpConsoleBottom::find(d).tab() == "1"; });
        EXPECT_EQ(tqDumpConsoleBottom::find(dump).tab(), "1");
        // The window starts a little after the tab was seen chosen, so that what choosing it drew is
        // behind, and holds no dump: each carries both consoles' megabyte.
        const size_t start = size_t(std::atoi(tqDumpFrames::find(dump).count().c_str())) + 10;
        EXPECT_LE(start + WINDOW, size_t(FLOOD_FRAMES));
        server.readUntilAcks(start, tqGuiHangMs);
        // The main thread's time: it takes the text in, lays out the console and draws the view.
        const double from = tqThreadProcessorSeconds(session.pid(), session.pid());
        const std::vector<std::string> read = server.readUntilAcks(start + WINDOW, tqGuiHangMs);
        const size_t acks = size_t(std::count(read.begin(), read.end(), std::string("ack")));
        result.msPerFrame =
            (tqThreadProcessorSeconds(session.pid(), session.pid()) - from) * 1000.0 / double(WINDOW);
        EXPECT_EQ(acks, WINDOW);
        server.readUntilAcks(FLOOD_FRAMES, tqGuiHangMs);
        result.dump = session.dump();
        EXPECT_EQ(session.quit(), 0);
        result.log = tqReadFile(session.folder() + "/program.log");
        return result;
    }

    static constexpr int FLOOD_FRAMES = 300;
    static constexpr size_t WINDOW = 100;
};
} // namespace

TEST_F(Console, PastItsLimitTheRemoteTabShowsItsNewestLineAndKeepsWholeLines)
{
    tqLumoServerProgram server(LUMO_TEST_SERVER,
                               {"--port", "0", "--seconds", "170", "--frames", std::to_string(FRAMES),
                                "--interval", "0", "--wait-ack", "--linger", "170000", "--text-lines",
                                std::to_string(LINES_PER_FRAME)});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    tqGuiSession session(m_folder + "/run");
    tqWriteFile(session.hivePath(), tqServerSettings(port));
    ASSERT_TRUE(session.start({}));

    // Once the window is up and connected, the person chooses the "Remote" tab by its title.
    tqGuiDump dump = session.waitDump([](const tqGuiDump& d)
                                      { return tqDumpConnection::find(d, "127.0.0.1").state() == "2"; });
    const tqDumpConsoleTab remote = tqDumpConsoleTab::find(dump, 1);
    ASSERT_TRUE(remote.found()) << tqReadFile(session.folder() + "/program.log");
    const std::string x = remote.x(), y = remote.y();
    ASSERT_EQ(session.xdotool({"mousemove", "--sync", x, y, "click", "1"}), 0);

    // Every frame's text has come once the program has counted the last frame (the server then waits
    // for the program to leave: it lingers), and the control has scrolled to it once its bottom line is the
    // newest or the empty one after it. Each dump carries both consoles' megabyte, so the wait asks once a
    // second.
    const std::string newest =
        "frame " + std::to_string(FRAMES - 1) + " line " + std::to_string(LINES_PER_FRAME - 1);
    const auto showsNewest = [&newest](const tqGuiDump& d)
    {
        const tqDumpConsoleBottom bottom = remoteBottom(d);
        const std::string shown = bottom.complete() ? tqUndumpText(bottom.text()) : std::string();
        return shown.rfind(newest, 0) == 0 ||
               (shown.empty() && std::atoi(bottom.line().c_str()) == std::atoi(bottom.lines().c_str()) - 1);
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    for (dump = session.dump(); std::chrono::steady_clock::now() < end; dump = session.dump())
    {
        if (std::atoi(tqDumpFrames::find(dump).count().c_str()) >= FRAMES && showsNewest(dump))
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const tqDumpConsole console = tqDumpConsole::find(dump, 1);
    const std::string text = console.complete() ? tqUndumpText(console.text()) : std::string();
    ASSERT_FALSE(text.empty());

    // Two and a half megabytes went through a console of one: it holds its limit less at most one line,
    // from the start of a line to the newest line.
    EXPECT_LE(text.size(), 1048576u);
    EXPECT_GT(text.size(), 1048576u - 103u);
    // The callback ends each text with a line break of its own: every line ends "\r\r\n".
    EXPECT_TRUE(std::regex_match(text.substr(0, text.find('\n') + 1),
                                 std::regex("frame [0-9]+( line [0-9]+ \\.+)?\r\r\n")))
        << text.substr(0, 120);
    EXPECT_EQ(text.rfind(newest), text.size() - 103) << text.substr(text.size() - 120);
    const tqDumpConsoleView view = tqDumpConsoleView::find(dump, 1);
    EXPECT_EQ(view.complete() ? tqUndumpText(view.text()) : std::string(), withoutCarriageReturns(text));

    // The bottom of the control shows the newest line, or the empty line after it.
    const tqDumpConsoleBottom bottom = remoteBottom(dump);
    EXPECT_TRUE(showsNewest(dump)) << "line " << bottom.line() << " of " << bottom.lines() << ": "
                                   << tqUndumpText(bottom.text());
    EXPECT_TRUE(session.screenshot(m_folder + "/full-console.png"));
    EXPECT_EQ(session.quit(), 0);
}

// A thousand lines a frame, 30 MB through a console of 1 MB: each frame is drawn, the console keeps
// its limit and its newest lines, and the main thread spends on such a frame at most eight times what
// it spends on a frame without text (the least of two runs of each, side by side, so that a burst of
// other work on the machine does not decide). So many lines let the console's own cost stand out of
// the frame's: a control that lays out what it holds, or a kept text that moves its megabyte for each
// line it drops, spends twenty times as much or more.
TEST_F(Console, UnderAFloodOfLinesEveryFrameIsDrawnAndCostsLittleMore)
{
    const int lines = 1000;
    double plain = -1.0, flooded = -1.0;
    Flood last;
    for (int run = 0; run < 2; ++run)
    {
        const Flood quiet = flood(0, "plain" + std::to_string(run));
        last = flood(lines, "flood" + std::to_string(run));
        ASSERT_GT(quiet.msPerFrame, 0.0);
        ASSERT_GT(last.msPerFrame, 0.0);
        plain = plain < 0.0 ? quiet.msPerFrame : std::min(plain, quiet.msPerFrame);
        flooded = flooded < 0.0 ? last.msPerFrame : std::min(flooded, last.msPerFrame);
        for (const std::string& log : {quiet.log, last.log})
        {
            EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
            EXPECT_EQ(log.find("CRITICAL"), std::string::npos) << log;
        }
    }
    std::cout << "main thread per frame: " << plain << " ms without text, " << flooded << " ms with " << lines
              << " lines" << std::endl;
    EXPECT_LT(flooded, 8.0 * plain);

    // The last flood: every frame processed was drawn, and the console holds its limit less at most a
    // line, ending with the newest line, all of it in its control.
    const tqGuiDump& dump = last.dump;
    EXPECT_GE(std::atoll(tqDumpView::find(dump).framesDrawn().c_str()), FLOOD_FRAMES);
    EXPECT_EQ(tqDumpFrames::find(dump).count(), std::to_string(FLOOD_FRAMES));
    const std::string text = tqUndumpText(tqDumpConsole::find(dump, "1").text());
    EXPECT_LE(text.size(), 1048576u);
    EXPECT_GT(text.size(), 1048576u - 103u);
    const std::string newest =
        "frame " + std::to_string(FLOOD_FRAMES - 1) + " line " + std::to_string(lines - 1);
    EXPECT_EQ(text.rfind(newest), text.size() - 103) << text.substr(text.size() - 120);
    EXPECT_EQ(tqUndumpText(tqDumpConsoleView::find(dump, "1").text()), withoutCarriageReturns(text));
    const std::string bottom = tqUndumpText(tqDumpConsoleBottom::find(dump, "1").text());
    EXPECT_TRUE(bottom.rfind(newest, 0) == 0 || bottom.empty()) << bottom;
}
