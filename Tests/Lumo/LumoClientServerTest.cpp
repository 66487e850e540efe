// The client against the test debug server program on 127.0.0.1, driven as the application drives it:
// the handshake, the scripted scene one frame per processing call with one acknowledgement per step,
// messages reaching the server in order ahead of the next acknowledgement, and refused versions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Lumo/Client/tqLumoClient.h"
#include "Tests/Lumo/Support/tqLumoServerProgram.h"
#include "Tests/Lumo/Support/tqLumoLoopbackPeer.h"
#include "Tests/Lumo/Support/tqLumoTestApp.h"
#include "Tests/Lumo/Support/tqLumoTestFiles.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these tests run (the build defines it)"
#endif

namespace
{
class LumoClientServer : public ::testing::Test
{
protected:
    // Starts the server and connects to it; the extra arguments follow the common ones.
    void start(const std::vector<std::string>& extra)
    {
        std::vector<std::string> arguments = {"--port",     "0", "--seconds", "20",
                                              "--interval", "0", "--linger",  "300"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        m_server.reset(new tqLumoServerProgram(LUMO_TEST_SERVER, arguments));
        ASSERT_TRUE(m_server->started());
        // The connect's own passes may already end the first frame.
        m_stepsBefore = m_app.m_steps;
        m_framesAsked = 0;
        const int port = m_server->readPort();
        ASSERT_GT(port, 0);
        ASSERT_TRUE(m_app.connect(port));
        ASSERT_TRUE(m_server->waitFor("connected"));
    }

    // Runs the client until the given number of further frames of this server has ended, checking that
    // no processing call handles more than one.
    void runFrames(int frames)
    {
        m_framesAsked += frames;
        const int target = m_stepsBefore + m_framesAsked;
        for (int pass = 0; pass < 200000 && m_app.m_steps < target && tqLumoGetNetworkState() == 2; ++pass)
        {
            m_app.pumpMessages(2);
            const int before = m_app.m_steps;
            const int result = m_app.idle();
            ASSERT_LE(m_app.m_steps - before, 1);
            ASSERT_EQ(result == 2, m_app.m_steps - before == 1);
        }
        ASSERT_EQ(m_app.m_steps, target);
    }

    int countLines(const std::string& line) const
    {
        const std::vector<std::string>& lines = m_server->lines();
        return int(std::count(lines.begin(), lines.end(), line));
    }

    tqLumoTestApp m_app;
    std::unique_ptr<tqLumoServerProgram> m_server;
    int m_stepsBefore = 0;
    int m_framesAsked = 0;
};

TEST_F(LumoClientServer, SceneFramesArriveOnePerCallWithOneAcknowledgementEach)
{
    const int frames = 40;
    start({"--frames", std::to_string(frames), "--wait-ack", "--minimum", "2300"});
    runFrames(frames);
    EXPECT_EQ(tqLumoGetRemoteProtocalVersion(), 4510);
    EXPECT_EQ(tqLumoGetCurrentFrameCount(), frames);
    ASSERT_TRUE(m_server->waitFor("done " + std::to_string(frames) + " finished"));
    EXPECT_EQ(countLines("ack"), frames);
    // The scene's viewers, camera and persistent shapes reached the callbacks.
    const std::vector<std::string>& log = m_app.m_log;
    EXPECT_NE(std::find(log.begin(), log.end(), "viewer Shapes 1"), log.end());
    EXPECT_GT(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("obj show", 0) == 0; }),
              0);
    ASSERT_NE(tqLumoGetCameraList(), nullptr);
    EXPECT_GT(tqLumoGetCameraList()->getSize(), 0);
}

TEST_F(LumoClientServer, PicksAndViewerSwitchesReachTheServerInOrderAheadOfTheNextAcknowledgement)
{
    start({"--frames", "6", "--wait-ack", "--minimum", "2300"});
    runFrames(2);
    const tqReal start[3] = {1.0f, 2.0f, 3.0f};
    const tqReal drag[3] = {4.0f, 5.0f, 6.0f};
    ASSERT_TRUE(tqLumoMousePickStart(9, start));
    ASSERT_TRUE(tqLumoMousePickDrag(drag));
    ASSERT_TRUE(tqLumoMousePickEnd());
    ASSERT_TRUE(tqLumoNetworkCreateViewer(3));
    ASSERT_TRUE(tqLumoNetworkDeleteViewer(2));
    runFrames(4);
    ASSERT_TRUE(m_server->waitFor("done 6 finished"));

    // The client's messages as the server printed them, without its own frame lines.
    std::vector<std::string> lines;
    for (const std::string& line : m_server->lines())
    {
        if (line.rfind("frame ", 0) != 0)
        {
            lines.push_back(line);
        }
    }
    const std::vector<std::string> expected = {"ack",      "pick-start 1 2 3 id=9", "pick-drag 4 5 6",
                                               "pick-end", "create-viewer 3",       "delete-viewer 2",
                                               "ack"};
    const auto found = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
    std::string all;
    for (const std::string& line : lines)
    {
        all += line + "\n";
    }
    EXPECT_NE(found, lines.end()) << "the messages did not leave between two acknowledgements:\n" << all;
    EXPECT_EQ(countLines("ack"), 6);
}

TEST_F(LumoClientServer, IncompatibleServersAreRefusedWithTheText)
{
    const struct
    {
        const char* version;
        const char* minimum;
    } cases[] = {{"4511", "4600"}, {"2299", "2000"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        start({"--frames", "3", "--version", c.version, "--minimum", c.minimum});
        ASSERT_TRUE(m_app.runUntil([&]() { return tqLumoGetNetworkState() != 2; }));
        const std::string text =
            std::string("A connection has been established but the protocal on the remote "
                        "server is not compatible with this client.\n"
                        "This client application has protocal version [4510].\n"
                        "It can work with servers of version [2300] or greater.\n"
                        "The remote server/game has protocal version [") +
            c.version + "],\nand it can work with clients of version [" + c.minimum +
            "] or greater.\nPlease use the client that shipped with your Tarqo SDK.\n\n"
            "Disconnecting...\n\n";
        EXPECT_TRUE(m_app.saw(text));
        EXPECT_EQ(m_app.m_steps, 0);
        EXPECT_TRUE(m_server->waitFor("done ", true));
        // The refusal took the handler set with it: the next connection starts clean.
        EXPECT_FALSE(tqLumoCloseNetwork());
    }
}

TEST_F(LumoClientServer, NewerCompatibleAndOlderServersAreServed)
{
    const struct
    {
        const char* version;
        const char* minimum;
    } cases[] = {{"4600", "4500"}, {"2300", "2300"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        start({"--frames", "3", "--wait-ack", "--version", c.version, "--minimum", c.minimum});
        runFrames(3);
        EXPECT_EQ(tqLumoGetRemoteProtocalVersion(), std::atoi(c.version));
        ASSERT_TRUE(m_server->waitFor("done 3 finished"));
        EXPECT_TRUE(tqLumoCloseNetwork());
    }
}

// Stands between the client and the server program: every connection the client makes gets a fresh
// server process of its own, so that the reconnect that starts a recording meets a server that plays
// its scene from the start (the program serves one client).
class ServerRelay
{
public:
    explicit ServerRelay(const std::vector<std::string>& arguments) : m_arguments(arguments)
    {
        m_thread = std::thread([this]() { run(); });
    }
    ~ServerRelay()
    {
        m_stop = true;
        m_thread.join();
        dropPair();
    }

    int port() const { return m_front.port(); }

    // The output of the server of the n-th connection (0 first), once it has ended; empty before.
    std::vector<std::string> linesOf(size_t n)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return n < m_finished.size() ? m_finished[n] : std::vector<std::string>();
    }
    size_t finishedCount()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_finished.size();
    }

private:
    void dropPair()
    {
        if (m_back >= 0)
        {
            ::close(m_back);
            m_back = -1;
        }
        m_front.closeClient();
        if (m_program)
        {
            // The program ends by itself once its client is gone; what it printed is kept.
            std::string line;
            while (m_program->readLine(line, 2000) && line.rfind("done ", 0) != 0)
            {
            }
            std::lock_guard<std::mutex> hold(m_lock);
            m_finished.push_back(m_program->lines());
            m_program.reset();
        }
    }

    bool connectBack(int port)
    {
        m_back = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        return m_back >= 0 && ::connect(m_back, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }

    // Moves what one side has to the other; false when that side is gone.
    static bool forward(int from, int to)
    {
        char buffer[65536];
        const ssize_t n = ::recv(from, buffer, sizeof(buffer), 0);
        if (n <= 0)
        {
            return false;
        }
        for (ssize_t sent = 0; sent < n;)
        {
            const ssize_t put = ::send(to, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
            if (put <= 0)
            {
                return false;
            }
            sent += put;
        }
        return true;
    }

    void run()
    {
        while (!m_stop)
        {
            if (m_front.hasPendingConnection(0))
            {
                dropPair();
                m_front.accept(1000);
                m_program.reset(new tqLumoServerProgram(LUMO_TEST_SERVER, m_arguments));
                const int port = m_program->readPort();
                if (port <= 0 || !connectBack(port))
                {
                    dropPair();
                    continue;
                }
            }
            if (m_back < 0)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            pollfd both[2] = {{m_front.clientHandle(), POLLIN, 0}, {m_back, POLLIN, 0}};
            if (::poll(both, 2, 5) <= 0)
            {
                continue;
            }
            if (((both[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !forward(both[0].fd, m_back)) ||
                ((both[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !forward(m_back, both[0].fd)))
            {
                dropPair();
            }
        }
    }

    std::vector<std::string> m_arguments;
    tqLumoLoopbackPeer m_front;
    std::unique_ptr<tqLumoServerProgram> m_program;
    int m_back = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::vector<std::string>> m_finished;
};

class LumoClientServerMovie : public ::testing::Test
{
protected:
    // What the application does to show frame t of the indexed movie.
    void goToFrame(int t)
    {
        if (m_current == m_index.m_frameCount)
        {
            ASSERT_TRUE(tqLumoReopenMovie(m_file.c_str()));
        }
        tqLumoMovieReplayFrames(m_current, t);
        tqLumoMovieSeek(m_index.m_offsets[t > 0 ? t - 1 : 0]);
        if (t > 0)
        {
            ASSERT_EQ(tqLumoProcessPackets(), 2);
        }
        tqLumoSetCurrentFrameCount(t);
        tqLumoSetCurrentContinousTime(m_index.m_times[t]);
        m_current = t;
    }

    static std::vector<std::string> withoutAnnouncements(const std::vector<std::string>& log)
    {
        std::vector<std::string> kept;
        for (const std::string& line : log)
        {
            if (line.rfind("viewer ", 0) != 0 && line.rfind("camera ", 0) != 0)
            {
                kept.push_back(line);
            }
        }
        return kept;
    }

    tqLumoTestApp m_app;
    tqLumoTestFolder m_folder;
    tqLumoMovieFrameIndex m_index;
    int m_current = 0;
    std::string m_file;
};

TEST_F(LumoClientServerMovie, RecordedSceneIndexesPlaysAndSeeksLikeTheLiveRun)
{
    // 24 frames: the capsule comes back in a frame in which the scene does not also turn it.
    const int frames = 24;
    ServerRelay relay({"--port", "0", "--seconds", "20", "--interval", "0", "--linger", "200", "--wait-ack",
                       "--minimum", "2300", "--frames", std::to_string(frames)});
    ASSERT_TRUE(m_app.connect(relay.port()));
    ASSERT_TRUE(m_app.runFrames(1));

    m_file = m_folder.file("scene.tqm");
    ASSERT_TRUE(tqLumoStartMovieRecord(m_file.c_str()));
    m_app.m_log.clear();
    m_app.m_objects.clear();
    const int stepsBefore = m_app.m_steps;
    std::vector<std::string> liveStates;
    while (int(liveStates.size()) < frames)
    {
        ASSERT_TRUE(m_app.runFrames(1));
        liveStates.push_back(m_app.visibleState());
    }
    EXPECT_EQ(m_app.m_steps - stepsBefore, frames);
    // The nine shapes, turning as the frames go by, the capsule (id 8) away for one frame, none at the end.
    EXPECT_EQ(std::count(liveStates[0].begin(), liveStates[0].end(), ':'), 9);
    EXPECT_NE(liveStates[5].find('@'), std::string::npos);
    EXPECT_EQ(liveStates[frames / 2].find(" 8:"), std::string::npos) << liveStates[frames / 2];
    EXPECT_NE(liveStates[frames / 2 + 1].find(" 8:"), std::string::npos);
    EXPECT_EQ(liveStates[frames - 1], "");
    const std::vector<std::string> liveLog = m_app.streamLog();
    ASSERT_TRUE(tqLumoCloseMovie());
    ASSERT_TRUE(tqLumoCloseNetwork());
    // The server of the recorded connection saw exactly one acknowledgement per frame.
    for (int i = 0; i < 500 && relay.finishedCount() < 2; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<std::string> recorded = relay.linesOf(1);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "ack"), frames);

    m_app.m_log.clear();
    tqLumoStartMoviePlayback(m_file.c_str(), &m_index);
    int indexed = 0;
    while (tqLumoIndexMovieFrame())
    {
        ++indexed;
    }
    ASSERT_TRUE(tqLumoRestartMoviePlayback(m_file.c_str()));
    // One index entry per frame plus the first.
    EXPECT_EQ(indexed, frames);
    EXPECT_EQ(m_index.m_frameCount, frames);
    ASSERT_EQ(m_index.m_offsets.getSize(), frames + 1);
    EXPECT_EQ(m_index.m_offsets[frames], tqUint32(tqLumoMovieGetLength()));

    m_app.m_log.clear();
    std::vector<std::string> playStates;
    for (int t = 1; t <= frames; ++t)
    {
        goToFrame(t);
        playStates.push_back(m_app.visibleState());
    }
    EXPECT_EQ(playStates, liveStates);
    EXPECT_EQ(withoutAnnouncements(m_app.streamLog()), withoutAnnouncements(liveLog));

    // Seeking anywhere, backwards and forwards, gives the state of playing up to that frame.
    const int order[] = {frames, 3, 13, 12, 1, frames - 1, 7, 0, 20, 2};
    for (int t : order)
    {
        SCOPED_TRACE(t);
        goToFrame(t);
        EXPECT_EQ(m_app.visibleState(), t == 0 ? std::string() : playStates[size_t(t - 1)]);
    }
    // Reverse play and single steps.
    goToFrame(frames);
    for (int t = frames - 1; t >= 1; --t)
    {
        goToFrame(t);
        EXPECT_EQ(m_app.visibleState(), playStates[size_t(t - 1)]) << t;
    }
    for (int t = 2; t <= 5; ++t)
    {
        goToFrame(t);
        EXPECT_EQ(m_app.visibleState(), playStates[size_t(t - 1)]) << t;
    }
}
} // namespace
