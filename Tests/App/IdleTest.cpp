// The program at rest, as a person leaves it: a movie paused, a movie played to its end, a live
// scene whose server sends nothing more, a view whose server cannot be reached. Nothing changes on
// the screen, so nothing is drawn and next to no processor time is spent.
//
// A program that redraws its unchanged frame in a loop fails on both counts: it draws hundreds of
// frames a second where it has a processor to itself, and even where every processor is busy and it
// gets a small share, each share it gets goes into drawing, so its frame count climbs all the same.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "App/Support/tqGuiDumpLines.h"
#include "App/Support/tqGuiSession.h"
#include "App/Support/tqGuiTestFolder.h"
#include "App/Support/tqProcessorTime.h"
#include "Lumo/Support/tqLumoServerProgram.h"
#include "Lumo/Support/tqLumoWire.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
typedef tqLumoWire Wire;

long long framesDrawn(const tqGuiDump& dump)
{
    const tqDumpView view = tqDumpView::find(dump);
    return view.found() ? std::stoll(view.framesDrawn()) : -1;
}

struct Rest
{
    long long draws;
    double share; // of one processor
};

// What the program does over a window of its own: the window is the measurement, so it is a fixed
// span of time rather than a wait for a state.
Rest measureRest(tqGuiSession& session)
{
    const long long before = framesDrawn(session.dump());
    const double start = tqProcessorSeconds(session.pid());
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double spent = tqProcessorSeconds(session.pid()) - start;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    return Rest{framesDrawn(session.dump()) - before, spent / seconds};
}

// A quiet program draws nothing (a reconnect attempt may draw its emptied view once or twice) and
// spends a hundredth of a processor or so: reading the harness's command file is all it does.
void expectAtRest(const Rest& rest, const std::string& state)
{
    EXPECT_LE(rest.draws, 2) << state;
    EXPECT_LT(rest.share, 0.1) << state;
    std::cout << state << ": " << rest.draws << " frames drawn, " << rest.share * 100.0 << " % of a processor"
              << std::endl;
}

class Idle : public tqGuiTestFolder
{
protected:
    // A movie of frames 20 ms apart.
    std::string writeMovie(int frames)
    {
        std::string bytes = Wire::version(4510, 2300, "Linux x64");
        for (int i = 0; i < frames; ++i)
        {
            bytes += Wire::text("frame " + std::to_string(i + 1), 0xFFFFFFFF, 2) + Wire::step(20.0f);
        }
        const std::string path = m_folder + "/movie.tqm";
        tqWriteFile(path, bytes);
        return path;
    }
};
} // namespace

TEST_F(Idle, APausedMovieAndAMovieAtItsEndDrawNothing)
{
    const int frames = 500; // ten seconds: the pause comes well before the end
    const std::string path = writeMovie(frames);
    tqGuiSession session(m_folder + "/run");
    ASSERT_TRUE(session.start({}));
    session.send("wait-idle");
    session.send("command\t32773"); // Movie > Open
    session.send("answer\t5100\t1000=" + path);
    tqGuiDump dump = session.waitDump([](const tqGuiDump& d) { return tqDumpMovie::find(d).state() == "1"; });
    ASSERT_EQ(tqDumpMovie::find(dump).state(), "1") << tqReadFile(session.folder() + "/program.log");
    session.send("command\t226"); // Pause
    dump = session.waitDump([](const tqGuiDump& d) { return tqDumpMovie::find(d).paused() == "1"; });
    ASSERT_EQ(tqDumpMovie::find(dump).paused(), "1");
    session.send("wait-idle");
    expectAtRest(measureRest(session), "paused");

    // Go to end, then Play: the movie plays on at its last frame.
    session.send("command\t33901");
    session.send("command\t33900");
    const std::string last = std::to_string(frames);
    dump = session.waitDump(
        [&](const tqGuiDump& d)
        { return tqDumpFrames::find(d).count() == last && tqDumpMovie::find(d).paused() == "0"; });
    ASSERT_EQ(tqDumpFrames::find(dump).count(), last);
    ASSERT_EQ(tqDumpMovie::find(dump).paused(), "0");
    session.send("wait-idle");
    expectAtRest(measureRest(session), "at the end");
    EXPECT_TRUE(session.screenshot(m_folder + "/movie-end.png"));
    EXPECT_EQ(session.quit(), 0);
}

TEST_F(Idle, AStillLiveSceneAndAViewWithoutAServerDrawNothing)
{
    tqLumoServerProgram server(LUMO_TEST_SERVER,
                               {"--port", "0", "--seconds", "120", "--frames", "30", "--linger", "100000"});
    ASSERT_TRUE(server.started());
    const int port = server.readPort();
    ASSERT_GT(port, 0);
    {
        tqGuiSession session(m_folder + "/live");
        tqWriteFile(session.hivePath(), tqServerSettings(port));
        ASSERT_TRUE(session.start({}));
        const tqGuiDump dump =
            session.waitDump([](const tqGuiDump& d) { return tqDumpFrames::find(d).count() == "30"; });
        ASSERT_EQ(tqDumpFrames::find(dump).count(), "30") << tqReadFile(session.folder() + "/program.log");
        session.send("wait-idle");
        expectAtRest(measureRest(session), "still scene");
        EXPECT_EQ(session.quit(), 0);
    }

    // Auto-reconnect on against a port that refuses: the attempts wait out their back-off at rest.
    tqRefusedPort refused;
    ASSERT_GT(refused.port(), 0);
    tqGuiSession session(m_folder + "/refused");
    tqWriteFile(session.hivePath(), tqServerSettings(refused.port()));
    ASSERT_TRUE(session.start({}));
    const std::string attempt = "Attempting to connect to 127.0.0.1:" + std::to_string(refused.port());
    const tqGuiDump dump =
        session.waitDump([&](const tqGuiDump& d)
                         { return tqCountOf(tqUndumpText(tqDumpConsole::find(d).text()), attempt) >= 2; });
    ASSERT_FALSE(dump.lines.empty());
    session.send("wait-idle");
    expectAtRest(measureRest(session), "disconnected");
    EXPECT_EQ(session.quit(), 0);
}
