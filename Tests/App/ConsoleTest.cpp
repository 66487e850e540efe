// The console past its limit, as a person watching a talkative server meets it: the server's text
// fills the "Remote" tab several times over; the tab keeps its newest text in sight and its oldest
// kept line whole, and its control shows exactly the text the console keeps.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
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
