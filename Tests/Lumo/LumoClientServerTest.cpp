// The client against the test debug server program on 127.0.0.1, driven as the application drives it:
// the handshake, the scripted scene one frame per processing call with one acknowledgement per step,
// messages reaching the server in order ahead of the next acknowledgement, and refused versions.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Support/tqLumoServerProgram.h"
#include "Lumo/Support/tqLumoTestApp.h"

#ifdef LUMO_TEST_SERVER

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
        const int port = m_server->readPort();
        ASSERT_GT(port, 0);
        ASSERT_TRUE(m_app.connect(port));
        ASSERT_TRUE(m_server->waitFor("connected"));
    }

    // Runs the client until the given number of frames has ended, checking that no processing call
    // handles more than one.
    void runFrames(int frames)
    {
        const int target = m_app.m_steps + frames;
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
} // namespace

#else
TEST(LumoClientServer, NeedsTheTestServerProgram)
{
    GTEST_SKIP() << "built without the test debug server";
}
#endif
