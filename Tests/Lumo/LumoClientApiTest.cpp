// The client API against a server on loopback that the test plays by hand, driven as the application
// drives it: connecting and the handshake, frames one per processing call with one acknowledgement
// each, messages to the server, refusals, recording and playing back movies, and the last-error texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Common/Base/System/Io/FileSystem/tqFileSystem.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Tests/Lumo/Support/tqLumoLoopbackPeer.h"
#include "Tests/Lumo/Support/tqLumoTestApp.h"
#include "Tests/Lumo/Support/tqLumoTestFiles.h"
#include "Tests/Lumo/Support/tqLumoWire.h"

namespace
{
typedef tqLumoWire Wire;
typedef tqLumoLoopbackPeer Peer;

// The server side of the handshake: protocol 4510, oldest compatible version 2300, and the
// platform name. It has to lead the stream, since a different packet sent before it makes the
// client refuse the connection.
const std::string HANDSHAKE = Wire::version(4510, 2300, "Linux x64");

// Recording a scene uses this to add up the acknowledgement bytes (0xF0) that the server reads,
// one read per frame.
int count(const std::string& bytes, char c)
{
    int n = 0;
    for (char b : bytes)
    {
        n += b == c ? 1 : 0;
    }
    return n;
}

// GoogleTest builds a new fixture for each test. Members are destroyed in reverse order of
// declaration, so the folder and the server go before the application object.
class LumoClientApi : public ::testing::Test
{
protected:
    // Connects the app to the server and has the server accept.
    void connect()
    {
        // A fatal assertion in a helper leaves the helper and not the test. If connecting fails,
        // the test is marked failed but still runs its remaining lines.
        ASSERT_TRUE(m_app.connect(m_server.port()));
        ASSERT_TRUE(m_server.accept());
    }

    tqLumoTestApp m_app;
    Peer m_server;
    tqLumoTestFolder m_folder;
};

// ----------------------------------------------------------------------------------------------------
// Misuse and the last-error text.

TEST_F(LumoClientApi, MisuseIsReportedWithTheOperationsText)
{
    // No network or movie is open in this test. The 7 in the flag below is a marker: the refused
    // viewer query must overwrite it, which is checked after the loop.
    const tqReal point[3] = {1, 2, 3};
    tqUint8 active = 7;
    // Each lambda turns the operation's own refusal value into false, so one loop can check them
    // all. The time query refuses with -1, for example, so its lambda compares against -1; pointer
    // queries compare against nullptr and counters against 0.
    const struct
    {
        // std::function lets lambdas with and without captures sit in the same table. Those that
        // need the point or the flag capture them by reference.
        std::function<bool()> call;
        const char* text;
    } cases[] = {
        {[]() { return tqLumoCloseNetwork(); }, "tqLumoCloseNetwork: No network open."},
        {[]() { return tqLumoCloseMovie(); }, "tqLumoCloseMovie: No movie to close."},
        {[]() { return tqLumoStartMovieRecord("x.tqm"); },
         "tqLumoStartMovieRecord: No Network stream open to record."},
        {[&]() { return tqLumoMousePickStart(5, point); }, "tqLumoMousePickStart: No network connected."},
        {[&]() { return tqLumoMousePickDrag(point); }, "tqLumoMousePickDrag: No network connected."},
        {[]() { return tqLumoMousePickEnd(); }, "tqLumoMousePickEnd: No network connected."},
        {[]() { return tqLumoNetworkCreateViewer(3); }, "tqLumoNetworkCreateViewer: No network connected."},
        {[]() { return tqLumoNetworkDeleteViewer(3); }, "tqLumoNetworkDeleteViewer: No network connected."},
        {[]() { return tqLumoNetworkToggleStateViewer(3); },
         "tqLumoNetworkToggleStateViewer: No network connected."},
        {[&]() { return tqLumoNetworkGetStateViewer(3, &active); },
         "tqLumoNetworkGetStateViewer: No network connected."},
        {[]() { return tqLumoMovieViewerFilter(1, true); }, "tqLumoMovieViewerFilter: No movie playing."},
        {[]() { return tqLumoMovieViewerIsFiltered(1); }, "tqLumoMovieViewerFilter: No movie playing."},
        {[]() { return tqLumoResetCurrentTime(); },
         "tqLumoResetCurrentTime: No deserializer present. Did you connect to a movie or network yet?"},
        {[]() { return tqLumoResetCurrentCounters(); },
         "tqLumoResetCurrentCounters: No deserializer present. Did you connect to a movie or network yet?"},
        {[]() { return tqLumoGetCurrentContinousTime() != -1.0f; },
         "tqLumoGetCurrentContinousTime: No deserializer present. Did you connect to a movie or network "
         "yet?"},
        {[]() { return tqLumoGetCurrentFrameCount() != 0; },
         "tqLumoGetCurrentFrameCount: No deserializer present. Did you connect to a movie or network yet?"},
        {[]() { return tqLumoGetCurrentFrameSize() != 0; },
         "tqLumoGetCurrentFrameSize: No deserializer present. Did you connect to a movie or network yet?"},
        {[]() { return tqLumoGetRemoteProtocalVersion() != 0; },
         "tqLumoGetRemoteProtocalVersion: No deserializer present. Did you connect to a movie or network "
         "yet?"},
        {[]() { return tqLumoGetRemoteProtocalMinimumCompatible() != 0; },
         "tqLumoGetRemoteProtocalMinimumCompatible: No deserializer present. Did you connect to a movie or "
         "network "
         "yet?"},
        {[]() { return tqLumoGetRemotePlatformString() != nullptr; },
         "tqLumoGetRemotePlatformString: No deserializer present. Did you connect to a movie or network "
         "yet?"},
        {[]() { return tqLumoImmGetCurrentPoints() != nullptr; },
         "tqLumoImmGetCurrentPoints: No handlers. Did you connect to a network or movie yet?."},
        {[]() { return tqLumoImmGetCurrentLines() != nullptr; },
         "tqLumoImmGetCurrentLines: No handlers. Did you connect to a network or movie yet?."},
        {[]() { return tqLumoGetCameraList() != nullptr; },
         "tqLumoGetCameraList: No cameras present. Did you connect to a movie or network yet?"},
        {[]() { return tqLumoInspectMakeLive(1); },
         "tqLumoInspectMakeLive: No inspection handler present. Did you connect to a movie or network yet?"},
        {[]() { return tqLumoInspectGetDataPtr(1) != nullptr; },
         "tqLumoInspectGetDataPtr: No inspection handler present. Did you connect to a movie or network "
         "yet?"},
        {[]() { return tqLumoInspectGetDataClassID(1) != 0; },
         "tqLumoInspectGetDataClassID: No inspection handler present. Did you connect to a movie or network "
         "yet?"},
        {[]() { return tqLumoIsPerfStatRecording(); }, "tqLumoIsPerfStatRecording: No handlers or stats. Did "
                                                       "you connect to a network or movie yet and does it "
                                                       "have a monitor stream enabled?"},
        {[]() { return tqLumoIsPerfStatPaused() != 0; },
         "tqLumoStartPerfStatRecording: No handlers or stats. Did you connect to a network or movie yet and "
         "does "
         "it have a monitor stream enabled?"},
        {[]() { return tqLumoGetLastPerfStatRootNode() != nullptr; },
         "tqLumoGetLastPerfStatRootNode: No handlers for stats. Did you connect to a network or movie yet "
         "and does "
         "it have a monitor stream enabled?"},
        {[]() { return tqLumoBuildPerfStatTree(nullptr, nullptr, nullptr) != nullptr; },
         "tqLumoGetLastPerfStatRootNode: No handlers for stats. Did you connect to a network or movie yet "
         "and does "
         "it have a monitor stream enabled?"},
        {[]() { return tqLumoGetPerfStatEnabledGroup(0) != nullptr; },
         "tqLumoGetPerfStatEnabledGroup: No handlers. Did you connect to a network or movie yet?"},
        {[]()
         {
             tqLumoCameraInfo camera = {};
             return tqLumoMovieRecordCamera(&camera);
         },
         "tqLumoMovieRecordCamera: No movie or not recording."},
        {[]() { return tqLumoGetMemStatEnabledGroup(0) != nullptr; },
         "tqLumoGetMemStatEnabledGroup: No handlers. Did you connect to a network or movie yet?"},
        {[]() { return tqLumoGetLastMemStatRootNode() != nullptr; },
         "tqLumoGetLastMemStatRootNode: No handlers or stats. Did you connect to a network or movie yet and "
         "does it "
         "have a monitor stream enabled?"},
    };
    for (const auto& c : cases)
    {
        // Prints the expected text with a failure, which is how the failing row is found, since
        // all rows share the same expectations.
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(c.call());
        // Must be read before the version query below, because that query empties the text.
        // Emptying it between rows also keeps one row from passing on the text left by the row
        // before.
        EXPECT_STREQ(tqLumoGetLastError(), c.text);
        // The next operation that clears on entry and succeeds leaves no text.
        EXPECT_EQ(tqLumoGetProtocalVersion(), 4510);
        EXPECT_STREQ(tqLumoGetLastError(), "");
    }
    // The refused viewer query still wrote its output: the 7 from the start has become 0.
    EXPECT_EQ(active, 0);

    // These two calls are checked by their text alone, outside the table.
    tqLumoSetCurrentFrameCount(9);
    EXPECT_STREQ(
        tqLumoGetLastError(),
        "tqLumoGetCurrentFrameCount: No deserializer present. Did you connect to a movie or network yet?");
    tqLumoImmForceClear();
    EXPECT_STREQ(tqLumoGetLastError(),
                 "tqLumoImmForceClear: No handlers. Did you connect to a network or movie yet?.");
}

TEST_F(LumoClientApi, OperationsThatDoNotClearKeepTheText)
{
    // Closing a movie when none is open leaves a text behind. The calls that follow must return
    // their values for the unconnected state without clearing or replacing it.
    tqLumoCloseMovie();
    // Kept as a copy, so the last line compares with the text as it was here and not with whatever
    // the pointer shows by then.
    const std::string text = tqLumoGetLastError();
    ASSERT_FALSE(text.empty());
    EXPECT_STREQ(tqLumoGetBuildDate(), "Feb 16 2009");
    EXPECT_FALSE(tqLumoResetDisplay());
    tqLumoClearDisplay();
    EXPECT_EQ(tqLumoMovieGetLength(), -1);
    tqLumoMovieSeek(10);
    tqLumoMovieReplayFrames(0, 3);
    EXPECT_EQ(tqLumoIsRemotePS2(), 0u);
    EXPECT_EQ(tqLumoGetRemoteFlag(), 0u);
    EXPECT_EQ(tqLumoGetTimeScale(), 1.0f);
    EXPECT_EQ(tqLumoSetSuppressVersionCallback(0), 0);
    // The setter answers with the value passed in, but nothing is kept without a movie: the getter
    // on the next line still gives -1.
    EXPECT_EQ(tqLumoSetMovieUserValue(12), 12);
    EXPECT_EQ(tqLumoGetMovieUserValue(), -1);
    EXPECT_FALSE(tqLumoIsMovieCaching());
    EXPECT_TRUE(tqLumoRestartMoviePlayback("none.tqm"));
    EXPECT_EQ(tqLumoGetLastError(), text);
}

TEST_F(LumoClientApi, LastErrorHoldsAtMostTheBufferLessTheTerminator)
{
    // 3000 characters go in and 1023 come back, which with the terminator makes 1024 bytes. The
    // text is cut at the end, so its beginning survives.
    const std::string longText(3000, 'e');
    tqLumoSetLastError(longText.c_str());
    EXPECT_EQ(std::strlen(tqLumoGetLastError()), 1023u);
    EXPECT_EQ(std::string(tqLumoGetLastError()), longText.substr(0, 1023));
}

// ----------------------------------------------------------------------------------------------------
// Connecting.

TEST_F(LumoClientApi, ConnectHandshakeAndOneFramePerProcessingCall)
{
    // The state is 0 with no connection and 2 once connected. The tests below also see 3 after a
    // failed connect.
    EXPECT_EQ(tqLumoGetNetworkState(), 0);
    connect();
    EXPECT_EQ(tqLumoGetNetworkState(), 2);
    EXPECT_FALSE(m_app.m_notifyResults.empty());
    // Notifications are kept as pairs of event and result. Event 16 comes with connecting, giving
    // 5 here and 0 when the connect fails; event 32 with result 4 comes when the server closes.
    EXPECT_EQ(m_app.m_notifyResults.front(), std::make_pair(16u, 5));

    // Three frames go out in one send, and a step packet ends each. The text belongs to the first
    // frame, the point to the second, and the third is empty. The second step carries 0, which the
    // client reports as 16.6666.
    ASSERT_TRUE(m_server.send(HANDSHAKE + Wire::text("hello", 0xFF00FF00, 1) + Wire::step(20.0f) +
                              Wire::point(1, 2, 3, 0xFFFFFFFF, 4) + Wire::step(0.0f) + Wire::step(10.0f)));
    // However the bytes arrive, no processing call handles more than one frame, and a call that
    // returns 2 has handled exactly one.
    for (int pass = 0; pass < 2000 && m_app.m_steps < 3; ++pass)
    {
        // Messages are pumped before the idle call so that the client has heard of arrived bytes
        // before it processes them. The step count is taken in between, so the difference belongs
        // to the idle call alone.
        m_app.pumpMessages();
        const int before = m_app.m_steps;
        const int result = m_app.idle();
        EXPECT_LE(m_app.m_steps - before, 1);
        EXPECT_EQ(result == 2, m_app.m_steps - before == 1);
    }
    // The loop gives up after 2000 passes, so a lost frame ends here as a failure and not as a
    // hang.
    ASSERT_EQ(m_app.m_steps, 3);
    EXPECT_EQ(std::vector<std::string>(m_app.m_log.begin(), m_app.m_log.end()),
              (std::vector<std::string>{"version 4510 2300 Linux x64", "text hello FF00FF00", "step 20",
                                        "point 1 2 3 FFFFFFFF 4", "step 16.6666", "step 10"}));
    EXPECT_EQ(tqLumoGetRemoteProtocalVersion(), 4510);
    EXPECT_EQ(tqLumoGetRemoteProtocalMinimumCompatible(), 2300);
    EXPECT_STREQ(tqLumoGetRemotePlatformString(), "Linux x64");
    // The sum of the steps as delivered: 20 + 16.6666 + 10. The zero step counts with its replaced
    // length, not as 0.
    EXPECT_NEAR(tqLumoGetCurrentContinousTime(), 46.6666f, 0.001f);
    // Exactly one acknowledgement per step packet, and nothing else.
    EXPECT_EQ(m_server.receive(3), "\xF0\xF0\xF0");
    EXPECT_EQ(m_server.receiveAvailable(30), "");
}

TEST_F(LumoClientApi, ConnectToAClosedPortEndsFailed)
{
    // Gets a port with nobody listening: the peer takes one, and leaving the inner block destroys
    // the peer before the client tries to connect.
    int port;
    {
        Peer closed;
        port = closed.port();
    }
    // A failed connect stays visible as state 3 until the network is closed, and that call brings
    // the state back to 0.
    EXPECT_FALSE(m_app.connect(port));
    EXPECT_EQ(tqLumoGetNetworkState(), 3);
    EXPECT_TRUE(m_app.saw("tqLumoHandleNotifications: Last connect failed."));
    ASSERT_FALSE(m_app.m_notifyResults.empty());
    EXPECT_EQ(m_app.m_notifyResults.back(), std::make_pair(16u, 0));
    EXPECT_TRUE(tqLumoCloseNetwork());
    EXPECT_EQ(tqLumoGetNetworkState(), 0);
}

TEST_F(LumoClientApi, ConnectThatFailsAtOnceIsAFailedConnectNotAHang)
{
    // Starting the network returns true even though the connect fails at once. The failure shows
    // in the state, so a caller has to look there and not at the return value.
    EXPECT_TRUE(tqLumoInitNetwork("", 25001, m_app.window()));
    EXPECT_EQ(tqLumoGetNetworkState(), 3);
    // Handling pending messages must not move the state away from failed.
    m_app.pumpMessages(0);
    EXPECT_EQ(tqLumoGetNetworkState(), 3);
    // The failed attempt has to be closed before the next start, because a start is refused while
    // an earlier one still holds its data.
    EXPECT_TRUE(tqLumoCloseNetwork());
    // 70000 does not fit a 16-bit port, whose largest value is 65535. Cut to 16 bits it would
    // become 4464, a usable port number, so the expected failure also shows that the client does
    // not try that one.
    EXPECT_TRUE(tqLumoInitNetwork("127.0.0.1", 70000, m_app.window()));
    EXPECT_EQ(tqLumoGetNetworkState(), 3);
}

TEST_F(LumoClientApi, SecondInitWhileTheFirstLivesIsRefused)
{
    connect();
    // The refusal must leave the first connection as it was, which the state of 2 at the end
    // confirms.
    EXPECT_FALSE(tqLumoInitNetwork("127.0.0.1", m_server.port(), m_app.window()));
    EXPECT_STREQ(
        tqLumoGetLastError(),
        "tqLumoInitNetwork: Could not init as vars already have data. Was quit called after last init?");
    EXPECT_EQ(tqLumoGetNetworkState(), 2);
}

TEST_F(LumoClientApi, ServerCloseLeavesNoConnectedState)
{
    connect();
    m_server.closeClient();
    // The close reaches the client as a message, some time after the server's call, so the test
    // keeps the application running until event 32 has been recorded.
    ASSERT_TRUE(m_app.runUntil(
        [&]()
        {
            for (const auto& result : m_app.m_notifyResults)
            {
                if (result.first == 32u)
                {
                    return true;
                }
            }
            return false;
        }));
    EXPECT_EQ(m_app.m_notifyResults.back(), std::make_pair(32u, 4));
    EXPECT_EQ(tqLumoGetNetworkState(), 0);
    // State 0 does not mean that the network has been closed here: after a close by the server
    // there is still something to close, so this returns true. After a refused handshake the
    // client has already taken the connection down, and the same call returns false.
    EXPECT_TRUE(tqLumoCloseNetwork());
}

// Frames that one receive brought whole are played one per call without the socket saying more, and a
// server that closes right after them is still heard closing once the last one is played.
TEST_F(LumoClientApi, FramesHeldWholeArePlayedAndTheCloseAfterThemIsHeard)
{
    connect();
    ASSERT_TRUE(m_server.send(HANDSHAKE + Wire::step(20.0f) + Wire::point(1, 2, 3, 0xFFFFFFFF, 4) +
                              Wire::step(10.0f) + Wire::step(10.0f)));
    // All three frames are played before the server closes, so the step count of 3 at the end also
    // shows that hearing the close plays no further frame.
    ASSERT_TRUE(m_app.runFrames(3));
    m_server.closeClient();
    ASSERT_TRUE(m_app.runUntil(
        [&]()
        {
            for (const auto& result : m_app.m_notifyResults)
            {
                if (result.first == 32u)
                {
                    return true;
                }
            }
            return false;
        }));
    EXPECT_EQ(m_app.m_steps, 3);
    EXPECT_EQ(tqLumoGetNetworkState(), 0);
}

// ----------------------------------------------------------------------------------------------------
// Messages to the server.

TEST_F(LumoClientApi, PicksAndViewerSwitchesLeaveInOrderAheadOfTheNextAcknowledgement)
{
    connect();
    // The coordinates differ in sign and fraction, and the bytes of the picked id below are all
    // different, so a swapped component or a wrong byte order would show in the comparison.
    const tqReal start[3] = {1.0f, 2.0f, 3.0f};
    const tqReal drag[3] = {-1.0f, 0.5f, 8.0f};
    EXPECT_TRUE(tqLumoMousePickStart(0x0102030405060708ull, start));
    EXPECT_TRUE(tqLumoMousePickDrag(drag));
    EXPECT_TRUE(tqLumoMousePickDrag(start));
    EXPECT_TRUE(tqLumoMousePickEnd());
    // Creating viewer 3 switches it on, so the toggle that follows switches it off and the query
    // gives 0. Viewer 4 was not created, so its first toggle switches it on and the query gives 1.
    EXPECT_TRUE(tqLumoNetworkCreateViewer(3));
    EXPECT_TRUE(tqLumoNetworkToggleStateViewer(3));
    tqUint8 active = 9;
    EXPECT_TRUE(tqLumoNetworkGetStateViewer(3, &active));
    EXPECT_EQ(active, 0);
    EXPECT_TRUE(tqLumoNetworkToggleStateViewer(4));
    EXPECT_TRUE(tqLumoNetworkGetStateViewer(4, &active));
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(tqLumoNetworkDeleteViewer(4));
    // Nothing leaves before the next flush.
    EXPECT_EQ(m_server.receiveAvailable(30), "");

    // The frame makes the client send: its acknowledgement goes out behind everything that was
    // waiting.
    ASSERT_TRUE(m_server.send(HANDSHAKE + Wire::step(16.0f)));
    ASSERT_TRUE(m_app.runFrames(1));
    // A pick start is written with the point before the id, the reverse of the call's arguments. A
    // toggle has no code of its own: it leaves as 0xC2 when it switches on and as 0xC3 when it
    // switches off. Viewer 3 therefore gives C2 then C3, and so does viewer 4 through its toggle
    // and its delete.
    const std::string expected = Wire()
                                     .u8(0xB0)
                                     .vec3(1, 2, 3)
                                     .u64(0x0102030405060708ull)
                                     .u8(0xB1)
                                     .vec3(-1, 0.5f, 8)
                                     .u8(0xB1)
                                     .vec3(1, 2, 3)
                                     .u8(0xB2)
                                     .u8(0xC2)
                                     .u32(3)
                                     .u8(0xC3)
                                     .u32(3)
                                     .u8(0xC2)
                                     .u32(4)
                                     .u8(0xC3)
                                     .u32(4)
                                     .u8(0xF0)
                                     .bytes();
    EXPECT_EQ(m_server.receive(expected.size()), expected);
}

TEST_F(LumoClientApi, CommandsE0AndE1LeaveAtOnce)
{
    connect();
    // No frame is sent in this test, so these commands cannot be riding on an acknowledgement;
    // they must leave by themselves.
    EXPECT_TRUE(tqLumoNetworkSendCommandE0());
    EXPECT_FALSE(tqLumoNetworkSendCommandE1(nullptr, 1));
    EXPECT_TRUE(tqLumoNetworkSendCommandE1("", 1));
    EXPECT_TRUE(tqLumoNetworkSendCommandE1("go", -2));
    // One 0xE1 is expected although three such calls were made. The null text is refused, and the
    // empty text returns true but sends nothing. The number -2 travels as a 64-bit two's
    // complement value, 0xFFFFFFFFFFFFFFFE.
    const std::string expected =
        Wire().u8(0xE0).u8(0).u8(0xE1).u64(0xFFFFFFFFFFFFFFFEull).str16("go").bytes();
    EXPECT_EQ(m_server.receive(expected.size()), expected);

    // The length field has 16 bits, so a text of 70000 characters is cut to 65535 and the call
    // still succeeds. The packet is one command byte, eight for the number, two for the length and
    // then the text, which puts the length at offset 9. The other 4465 characters must not follow,
    // hence the empty read at the end.
    std::string longText(70000, 'L');
    EXPECT_TRUE(tqLumoNetworkSendCommandE1(longText.c_str(), 5));
    const std::string got = m_server.receive(1 + 8 + 2 + 65535);
    ASSERT_EQ(got.size(), 1u + 8 + 2 + 65535);
    EXPECT_EQ(got.substr(9, 2), "\xFF\xFF");
    EXPECT_EQ(m_server.receiveAvailable(30), "");
}

TEST_F(LumoClientApi, StatisticsOperationsReachTheHandlersOfTheConnection)
{
    connect();
    // The server has sent nothing yet, not even its version: the handlers for statistics are there
    // as soon as the connection is.
    EXPECT_TRUE(tqLumoHasPerfStats());
    EXPECT_TRUE(tqLumoHasMemStats());
    const char* paths[] = {"/Simulate", "/Simulate/Solve"};
    tqLumoSetPerfStatEnabledGroup(2, paths, 2);
    const tqArray<tqArray<char>>* group = tqLumoGetPerfStatEnabledGroup(2);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getSize(), 2);
    EXPECT_STREQ((*group)[1].begin(), "/Simulate/Solve");
    tqLumoSetMemStatEnabledGroup(1, paths, 1);
    ASSERT_NE(tqLumoGetMemStatEnabledGroup(1), nullptr);
    EXPECT_EQ(tqLumoGetMemStatEnabledGroup(1)->getSize(), 1);
    // Channels beyond the eight are refused, not indexed.
    EXPECT_EQ(tqLumoGetPerfStatEnabledGroup(8), nullptr);

    // The paused query answers 0 or 1 and must follow both calls. The same 0 without a connection
    // is a refusal, which can be told apart by the error text.
    EXPECT_EQ(tqLumoIsPerfStatPaused(), 0);
    tqLumoPerfStatPause();
    EXPECT_EQ(tqLumoIsPerfStatPaused(), 1);
    tqLumoPerfStatContinue();
    EXPECT_EQ(tqLumoIsPerfStatPaused(), 0);
    // Here false is an answer and not a refusal, so the error text must stay empty.
    EXPECT_FALSE(tqLumoIsPerfStatRecording());
    EXPECT_STREQ(tqLumoGetLastError(), "");
    // No timer data has come yet.
    EXPECT_EQ(tqLumoBuildPerfStatTree(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(tqLumoGetLastMemStatRootNode(), nullptr);

    // The groups belong to the handlers: a new connection starts with the handlers' own.
    EXPECT_TRUE(tqLumoCloseNetwork());
    EXPECT_FALSE(tqLumoHasPerfStats());
    // The server does not accept this connection. TCP completes it from the listen queue, which is
    // enough for the client to count as connected and to have new handlers.
    ASSERT_TRUE(m_app.connect(m_server.port()));
    ASSERT_NE(tqLumoGetPerfStatEnabledGroup(2), nullptr);
    EXPECT_STRNE((*tqLumoGetPerfStatEnabledGroup(2))[1].begin(), "/Simulate/Solve");
}

// Collects the object callbacks as lines such as "5 77 added", which are the object id, the class
// id and whether it came or went.
struct InspectLog
{
    std::vector<std::string> m_lines;
    static void onObject(tqUint64 id, tqUint64 classId, tqBool added, void* user)
    {
        static_cast<InspectLog*>(user)->m_lines.push_back(std::to_string(id) + " " + std::to_string(classId) +
                                                          (added ? " added" : " removed"));
    }
};

TEST_F(LumoClientApi, InspectionGoesThroughTheHandlerOfTheConnection)
{
    InspectLog log;
    // The callback is stored before a connection exists and handed to the connection's handler
    // later. The log is passed as the user pointer and must outlive the registration.
    tqLumoSetInspectObjectCallback(&InspectLog::onObject, &log);
    connect();
    // An unknown object gives 0 or nullptr with no error text. Without a connection the same
    // values come with a text.
    EXPECT_EQ(tqLumoInspectGetDataClassID(5), 0u);
    EXPECT_STREQ(tqLumoGetLastError(), "");
    EXPECT_EQ(tqLumoInspectGetDataPtr(5), nullptr);
    EXPECT_STREQ(tqLumoGetLastError(), "");

    // Packet 0x21 announces object 5 with class 77. From then on the client can answer for the
    // class without asking the server.
    ASSERT_TRUE(m_server.send(HANDSHAKE + Wire().u64(5).u64(77).packet(0x21) + Wire::step(16.0f)));
    ASSERT_TRUE(m_app.runFrames(1));
    EXPECT_EQ(log.m_lines, std::vector<std::string>{"5 77 added"});
    EXPECT_EQ(tqLumoInspectGetDataClassID(5), 77u);
    EXPECT_EQ(m_server.receive(1), "\xF0");

    // A request waits in the send buffer and leaves ahead of the next acknowledgement.
    tqLumoInspectRequestData(5, true, false, false);
    EXPECT_STREQ(tqLumoGetLastError(), "");
    EXPECT_EQ(m_server.receiveAvailable(30), "");
    ASSERT_TRUE(m_server.send(Wire::step(16.0f)));
    ASSERT_TRUE(m_app.runFrames(1));
    // The request carries class 77 although the caller passed only the object id: the client adds
    // it from the earlier announcement. The byte 2 stands for the three flags as given, and the
    // acknowledgement 0xF0 comes last.
    const std::string expected = Wire().u8(0x23).u64(5).u64(77).u8(2).u8(0xF0).bytes();
    EXPECT_EQ(m_server.receive(expected.size()), expected);
    // The log is a local variable, so the stored callback has to be removed before the test ends
    // and leaves a dangling pointer.
    tqLumoSetInspectObjectCallback(nullptr, nullptr);
}

// ----------------------------------------------------------------------------------------------------
// Refusals.

TEST_F(LumoClientApi, IncompatibleServerIsRefusedWithTheText)
{
    connect();
    // Compatibility is checked in both directions. The client accepts servers from 2300 on, so
    // 4511 would do, but this server wants clients of at least 4600 and the client is 4510.
    ASSERT_TRUE(m_server.send(Wire::version(4511, 4600, "Linux") + Wire::step(16.0f)));
    // A processing result of 0 tells the application that the connection was given up, where 2
    // means that a frame was handled.
    ASSERT_TRUE(m_app.runUntil(
        [&]() { return !m_app.m_processResults.empty() && m_app.m_processResults.back() == 0; }));
    EXPECT_STREQ(
        tqLumoGetLastError(),
        "A connection has been established but the protocal on the remote server is not compatible with "
        "this client.\n"
        "This client application has protocal version [4510].\n"
        "It can work with servers of version [2300] or greater.\n"
        "The remote server/game has protocal version [4511],\n"
        "and it can work with clients of version [4600] or greater.\n"
        "Please use the client that shipped with your Tarqo SDK.\n\n"
        "Disconnecting...\n\n");
    EXPECT_EQ(tqLumoGetNetworkState(), 0);
    // The step packet sent along with the version must not be played, even though it arrived in
    // the same send.
    EXPECT_EQ(m_app.m_steps, 0);
    EXPECT_TRUE(m_server.waitClientClosed());
    // The handler set went with the connection: the next connect works.
    EXPECT_FALSE(tqLumoCloseNetwork());
    EXPECT_TRUE(tqLumoInitNetwork("127.0.0.1", m_server.port(), m_app.window()));
}

TEST_F(LumoClientApi, ServerWithoutVersionIsRefusedWithTheText)
{
    connect();
    // A packet other than the version comes first, and that alone is the reason for the refusal.
    // The next test sends the same 0x0B after the version, and there it does no harm.
    ASSERT_TRUE(m_server.send(Wire().packet(0x0B) + Wire::step(16.0f)));
    ASSERT_TRUE(m_app.runUntil(
        [&]() { return !m_app.m_processResults.empty() && m_app.m_processResults.back() == 0; }));
    EXPECT_STREQ(
        tqLumoGetLastError(),
        "A connection has been established but the remote server has not supplied any version "
        "information.\n"
        "This probably means that your game/server was built with Tarqo libs without any versioning and "
        "are old.\n"
        "This client application has protocal version [4510].\n"
        "It can work with servers of version [2300] or greater.\n"
        "Please use the client that shipped with your Tarqo SDK.\n\n"
        "Disconnecting...\n\n");
    EXPECT_EQ(tqLumoGetNetworkState(), 0);
    EXPECT_TRUE(m_server.waitClientClosed());
}

TEST_F(LumoClientApi, UnrecognisedCommandAfterTheVersionIsIgnored)
{
    connect();
    ASSERT_TRUE(m_server.send(HANDSHAKE + Wire().packet(0x0B) + Wire::step(16.0f)));
    ASSERT_TRUE(m_app.runFrames(1));
    EXPECT_EQ(tqLumoGetNetworkState(), 2);
    EXPECT_STREQ(tqLumoGetLastError(), "");
}

// ----------------------------------------------------------------------------------------------------
// Quit.

TEST_F(LumoClientApi, QuitWithAnOpenConnectionRefusesButEmptiesTheStoredCallbacks)
{
    connect();
    // The call refuses and yet has an effect: the connection stays open, but the callbacks stored
    // for later connections are gone.
    EXPECT_FALSE(tqLumoQuit());
    EXPECT_STREQ(tqLumoGetLastError(), "tqLumoQuit: Movie or Network still open when quit called, aborting.");
    EXPECT_TRUE(tqLumoCloseNetwork());
    // A new connection gets no callbacks: the stored pairs were emptied.
    ASSERT_TRUE(m_app.connect(m_server.port()));
    ASSERT_TRUE(m_server.accept());
    ASSERT_TRUE(m_server.send(HANDSHAKE + Wire::text("unheard", 0, 0) + Wire::step(16.0f)));
    // The wait looks at processing results because no callbacks are left to report the frame. It
    // searches the whole list, since later calls may already have added other results behind the
    // 2.
    ASSERT_TRUE(m_app.runUntil(
        [&]()
        {
            return std::find(m_app.m_processResults.begin(), m_app.m_processResults.end(), 2) !=
                   m_app.m_processResults.end();
        }));
    // The frame is acknowledged even with nobody listening, so the server is not left waiting.
    EXPECT_EQ(m_server.receive(1), "\xF0");
    EXPECT_TRUE(m_app.m_log.empty());
}

// ----------------------------------------------------------------------------------------------------
// Movies.

class LumoClientMovie : public LumoClientApi
{
protected:
    // Frames of a scene: objects added, moved, recoloured and removed, with text, points and a camera.
    std::vector<std::string> sceneFrames() const
    {
        // The frames are chosen so that moving backwards is not trivial: object 8 is added in
        // frame 1, removed in frame 3 and added again elsewhere in frame 4, while object 7 moves
        // from 1 to 9 and then to 3. The steps of 16, 20, 16, 12 and 16 add up to 80.
        return {
            HANDSHAKE + Wire::viewerRegistered(2, "Shapes") + Wire::addGeometry(7, 2, 1.0f) +
                Wire::addGeometry(8, 2, 2.0f) + Wire::text("frame one", 0xFFFFFFFF, 2) + Wire::step(16.0f),
            Wire::updateTransform(7, 2, 9.0f) + Wire::point(1, 1, 1, 0xFF0000FF, 2) +
                Wire::camera("Main", 4.0f) + Wire::step(20.0f),
            Wire::removeGeometry(8, 2) + Wire::updateColor(7, 2, 0xFF00FF00) + Wire::step(16.0f),
            Wire::addGeometry(8, 2, 5.0f) + Wire::updateTransform(7, 2, 3.0f) + Wire::step(12.0f),
            Wire::text("last", 0xFF123456, 2) + Wire::updateTransform(8, 2, 6.0f) + Wire::step(16.0f),
        };
    }

    // Records the scene from a live run; the visible state after each frame and the stream log.
    void recordScene(const std::string& file, std::vector<std::string>& states, std::vector<std::string>& log)
    {
        connect();
        ASSERT_TRUE(tqLumoStartMovieRecord(file.c_str()));
        EXPECT_EQ(tqLumoGetMovieState(), 2);
        // The recording reconnects, so that the movie starts with a fresh stream.
        ASSERT_TRUE(m_server.accept());
        // Drops what was recorded before the reconnect, so that the log and the objects describe
        // the same stream as the movie does.
        m_app.m_log.clear();
        m_app.m_objects.clear();
        int acks = 0;
        for (const std::string& frame : sceneFrames())
        {
            // One frame is sent and played at a time, because the visible state has to be read
            // between frames. If they were sent together, the states would depend on how far
            // processing had come.
            ASSERT_TRUE(m_server.send(frame));
            ASSERT_TRUE(m_app.runFrames(1));
            states.push_back(m_app.visibleState());
            acks += count(m_server.receive(1), '\xF0');
        }
        EXPECT_EQ(acks, int(sceneFrames().size()));
        log = m_app.streamLog();
        // The movie is closed before the network. Closing it ends the recording and leaves the
        // connection, which is then closed separately.
        EXPECT_TRUE(tqLumoCloseMovie());
        EXPECT_EQ(tqLumoGetMovieState(), 0);
        EXPECT_TRUE(tqLumoCloseNetwork());
    }

    // Opens the movie, runs the indexing pass and restarts playback.
    void openMovie(const std::string& file)
    {
        // The index belongs to the fixture because it is filled after this call returns, by the
        // indexing pass, and is read again for each later seek.
        tqLumoStartMoviePlayback(file.c_str(), &m_index);
        EXPECT_EQ(tqLumoGetMovieState(), 1);
        EXPECT_TRUE(tqLumoIsMovieCaching());
        m_indexed = 0;
        // Each successful call takes in one frame, and false ends the pass. The restart afterwards
        // ends the caching state and puts playback at the beginning, which is why the current
        // frame becomes 0.
        while (tqLumoIndexMovieFrame())
        {
            ++m_indexed;
        }
        EXPECT_TRUE(tqLumoRestartMoviePlayback(file.c_str()));
        EXPECT_FALSE(tqLumoIsMovieCaching());
        m_current = 0;
        m_file = file;
    }

    // What the application does to show frame t.
    void goToFrame(int t)
    {
        // With the last frame showing, the movie is reopened before a further move. Going from
        // frame 5 to frame 1 takes this path; going from 4 to 1 does not.
        if (m_current == m_index.m_frameCount)
        {
            ASSERT_TRUE(tqLumoReopenMovie(m_file.c_str()));
        }
        // Replaying brings the scene from the current frame towards t, and the frame itself is
        // then read from the file. Entry t - 1 is where frame t starts: for t = 3 the seek goes to
        // entry 2, and one processing call plays frame 3. Frame 0 is the state before the first
        // frame, so nothing is played for it.
        tqLumoMovieReplayFrames(m_current, t);
        if (t > 0)
        {
            tqLumoMovieSeek(m_index.m_offsets[t - 1]);
            EXPECT_EQ(tqLumoProcessPackets(), 2);
        }
        else
        {
            tqLumoMovieSeek(m_index.m_offsets[0]);
        }
        // After a jump the count and the time are set from the index and not from what happened to
        // be played. For t = 3 the time is 16 + 20 + 16 = 52.
        tqLumoSetCurrentFrameCount(t);
        tqLumoSetCurrentContinousTime(m_index.m_times[t]);
        m_current = t;
    }

    static std::vector<std::string> withoutAnnouncements(const std::vector<std::string>& log)
    {
        std::vector<std::string> kept;
        for (const std::string& line : log)
        {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // tests for a prefix.
            if (line.rfind("viewer ", 0) != 0 && line.rfind("camera ", 0) != 0)
            {
                kept.push_back(line);
            }
        }
        return kept;
    }

    tqLumoMovieFrameIndex m_index;
    int m_indexed = 0;
    int m_current = 0;
    std::string m_file;
};

TEST_F(LumoClientMovie, PlaybackDeliversWhatTheLiveRunDelivered)
{
    const std::string file = m_folder.file("scene.tqm");
    std::vector<std::string> liveStates;
    std::vector<std::string> liveLog;
    recordScene(file, liveStates, liveLog);
    ASSERT_EQ(liveStates.size(), 5u);
    // Each entry is an object and its position. Frame 2 moves object 7 to 9, frame 3 removes
    // object 8, and frame 4 brings object 8 back at 5 and moves object 7 to 3.
    EXPECT_EQ(liveStates[0], "7:1 8:2 ");
    EXPECT_EQ(liveStates[1], "7:9 8:2 ");
    EXPECT_EQ(liveStates[2], "7:9 ");
    EXPECT_EQ(liveStates[3], "7:3 8:5 ");
    EXPECT_EQ(liveStates[4], "7:3 8:6 ");

    m_app.m_log.clear();
    openMovie(file);
    // Announcements of viewers and cameras are taken up once, by the indexing pass.
    const std::vector<std::string> indexLog = m_app.streamLog();
    EXPECT_NE(std::find(indexLog.begin(), indexLog.end(), "viewer Shapes 2"), indexLog.end());
    EXPECT_NE(std::find(indexLog.begin(), indexLog.end(), "camera Main"), indexLog.end());
    // One entry per frame plus the first.
    EXPECT_EQ(m_indexed, 5);
    EXPECT_EQ(m_index.m_frameCount, 5);
    // Entry k holds the file position and the time after k frames. Entry 0 is the start of the
    // movie, entry 2 has the time 16 + 20 = 36, and the last entry is the end of the file.
    ASSERT_EQ(m_index.m_offsets.getSize(), 6);
    ASSERT_EQ(m_index.m_times.getSize(), 6);
    EXPECT_EQ(m_index.m_offsets[0], 0u);
    EXPECT_EQ(m_index.m_times[0], 0.0f);
    EXPECT_EQ(m_index.m_times[2], 36.0f);
    EXPECT_EQ(m_index.m_offsets[5], tqUint32(tqLumoMovieGetLength()));
    for (int k = 1; k < 6; ++k)
    {
        EXPECT_GT(m_index.m_offsets[k], m_index.m_offsets[k - 1]);
    }

    // The indexing pass has logged the stream once already, so the log is emptied to leave only
    // what playback delivers.
    m_app.m_log.clear();
    std::vector<std::string> playStates;
    for (int t = 1; t <= 5; ++t)
    {
        goToFrame(t);
        playStates.push_back(m_app.visibleState());
    }
    EXPECT_EQ(playStates, liveStates);
    EXPECT_EQ(withoutAnnouncements(m_app.streamLog()), withoutAnnouncements(liveLog));
    // The live log has exactly two announcements, the viewer Shapes and the camera Main, so the
    // filter above cannot be hiding other differences.
    EXPECT_EQ(liveLog.size(), withoutAnnouncements(liveLog).size() + 2);
    EXPECT_EQ(tqLumoGetCurrentFrameCount(), 5);
    EXPECT_EQ(tqLumoGetCurrentContinousTime(), 80.0f);
}

TEST_F(LumoClientMovie, SeekingReverseAndSingleStepsGiveTheStateOfPlayingUpToTheFrame)
{
    const std::string file = m_folder.file("seek.tqm");
    std::vector<std::string> liveStates;
    std::vector<std::string> liveLog;
    recordScene(file, liveStates, liveLog);
    openMovie(file);

    // Any order of frames, backwards and forwards, lands on the live state of that frame.
    const int order[] = {5, 1, 3, 2, 4, 4, 0, 2, 5, 3, 1};
    // The order includes leaving the last frame twice, staying on frame 4, and going back to frame
    // 0, where no object may be left.
    for (int t : order)
    {
        SCOPED_TRACE(t);
        goToFrame(t);
        EXPECT_EQ(m_app.visibleState(), t == 0 ? std::string() : liveStates[size_t(t - 1)]);
        EXPECT_EQ(tqLumoGetCurrentFrameCount(), t);
    }
    // Reverse play from the end, one frame at a time.
    goToFrame(5);
    for (int t = 4; t >= 1; --t)
    {
        goToFrame(t);
        EXPECT_EQ(m_app.visibleState(), liveStates[size_t(t - 1)]);
    }
}

TEST_F(LumoClientMovie, RecordingHoldsTheReconnectedStreamAsItCame)
{
    const std::string file = m_folder.file("raw.tqm");
    std::vector<std::string> states;
    std::vector<std::string> log;
    recordScene(file, states, log);
    std::string expected;
    for (const std::string& frame : sceneFrames())
    {
        // The file is the received bytes and nothing else: no header, no index and no marks
        // between frames. The index is built anew when the movie is opened.
        expected += frame;
    }
    EXPECT_EQ(tqLumoTestFolder::readAll(file), expected);
}

TEST_F(LumoClientMovie, RecordedCamerasAreInTheMovieBetweenTheReceivedPackets)
{
    const std::string file = m_folder.file("camera.tqm");
    connect();
    ASSERT_TRUE(tqLumoStartMovieRecord(file.c_str()));
    ASSERT_TRUE(m_server.accept());
    ASSERT_TRUE(m_server.send(HANDSHAKE + Wire::step(16.0f)));
    ASSERT_TRUE(m_app.runFrames(1));
    tqLumoCameraInfo camera = {};
    std::strcpy(camera.m_name, "Viewport0 Recorded");
    camera.m_from[0] = 5.0f;
    camera.m_up[2] = 1.0f;
    camera.m_near = 0.5f;
    camera.m_far = 900.0f;
    camera.m_fov = 1.2f;
    // Called between two frames, so the camera packet must land in the file between their step
    // packets.
    EXPECT_TRUE(tqLumoMovieRecordCamera(&camera));
    ASSERT_TRUE(m_server.send(Wire::step(16.0f)));
    ASSERT_TRUE(m_app.runFrames(1));
    ASSERT_TRUE(tqLumoCloseMovie());
    // The recording is over although the connection is still open, so the call is refused: it
    // needs a movie being recorded, not just a network.
    EXPECT_FALSE(tqLumoMovieRecordCamera(&camera));
    EXPECT_STREQ(tqLumoGetLastError(), "tqLumoMovieRecordCamera: No movie or not recording.");

    // from, to, up, near, far, field of view, name: the camera command as a server writes it.
    const std::string cameraPacket = Wire()
                                         .vec3(5, 0, 0)
                                         .vec3(0, 0, 0)
                                         .vec3(0, 0, 1)
                                         .f32(0.5f)
                                         .f32(900.0f)
                                         .f32(1.2f)
                                         .str16("Viewport0 Recorded")
                                         .packet(0x0D);
    EXPECT_EQ(tqLumoTestFolder::readAll(file),
              HANDSHAKE + Wire::step(16.0f) + cameraPacket + Wire::step(16.0f));

    m_app.m_log.clear();
    openMovie(file);
    const std::vector<std::string> log = m_app.streamLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "camera Viewport0 Recorded"), log.end());
    ASSERT_NE(tqLumoGetCameraList(), nullptr);
    // The list was filled by the indexing pass alone, since no frame has been played since the
    // restart.
    ASSERT_EQ(tqLumoGetCameraList()->getSize(), 1);
    const tqLumoCameraInfo* played = (*tqLumoGetCameraList())[0];
    EXPECT_EQ(played->m_near, 0.5f);
    EXPECT_EQ(played->m_far, 900.0f);
    EXPECT_EQ(played->m_from[0], 5.0f);
}

TEST_F(LumoClientMovie, MovieThatFailsToOpenLeavesNothingBehind)
{
    tqLumoStartMoviePlayback(m_folder.file("missing.tqm").c_str(), &m_index);
    EXPECT_STREQ(tqLumoGetLastError(), "tqLumoStartMoviePlayback: File open for read failed.");
    EXPECT_EQ(tqLumoGetMovieState(), 0);
    EXPECT_FALSE(tqLumoIsMovieCaching());
    // With no movie open this returns false at once, so an application that loops on it stops
    // immediately.
    EXPECT_FALSE(tqLumoIndexMovieFrame());
    // Connecting afterwards works.
    connect();
    EXPECT_EQ(tqLumoGetNetworkState(), 2);
}

TEST_F(LumoClientMovie, ReopenThatFailsAfterPlaybackLeavesNothingBehind)
{
    const std::string file = m_folder.file("gone.tqm");
    std::vector<std::string> states;
    std::vector<std::string> log;
    recordScene(file, states, log);
    openMovie(file);
    std::remove(file.c_str());
    // The file has been deleted, so the reopen fails. It must also drop the movie that was
    // playing, or the connect below would find it still open.
    EXPECT_FALSE(tqLumoReopenMovie(file.c_str()));
    EXPECT_EQ(tqLumoGetMovieState(), 0);
    connect();
    EXPECT_EQ(tqLumoGetNetworkState(), 2);
}

TEST_F(LumoClientMovie, InitNetworkWhilePlayingClosesTheMovieFirst)
{
    const std::string file = m_folder.file("then.tqm");
    std::vector<std::string> states;
    std::vector<std::string> log;
    recordScene(file, states, log);
    openMovie(file);
    goToFrame(2);
    // An open movie does not block a connection as an open network does: the call closes the movie
    // by itself and succeeds.
    EXPECT_TRUE(tqLumoInitNetwork("127.0.0.1", m_server.port(), m_app.window()));
    EXPECT_EQ(tqLumoGetMovieState(), 0);
    // This starts the network directly and without the helper, so the test has to wait until the
    // state has left 1 before it can judge the result.
    ASSERT_TRUE(m_app.runUntil([]() { return tqLumoGetNetworkState() != 1; }));
    EXPECT_EQ(tqLumoGetNetworkState(), 2);
}

TEST_F(LumoClientMovie, MovieViewerFilterHidesATagsOutputWhilePlaying)
{
    const std::string file = m_folder.file("filter.tqm");
    std::vector<std::string> states;
    std::vector<std::string> log;
    recordScene(file, states, log);
    openMovie(file);
    EXPECT_TRUE(tqLumoMovieViewerFilter(2, true));
    EXPECT_TRUE(tqLumoMovieViewerIsFiltered(2));
    EXPECT_FALSE(tqLumoMovieViewerIsFiltered(3));
    // Text and points were logged while indexing, before the filter was set, and would fail the
    // checks below.
    m_app.m_log.clear();
    // Frame 1 carries the scene's first text and frame 2 its only point, both with tag 2, so these
    // two frames would show either kind getting through.
    goToFrame(1);
    goToFrame(2);
    for (const std::string& line : m_app.streamLog())
    {
        EXPECT_EQ(line.rfind("text", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("point", 0), std::string::npos) << line;
    }
    EXPECT_TRUE(tqLumoMovieViewerFilter(2, false));
    EXPECT_FALSE(tqLumoMovieViewerIsFiltered(2));
}

TEST_F(LumoClientMovie, FailedWriteStopsTheRecordingAndSaysSo)
{
    const std::string file = m_folder.file("full.tqm");
    const std::vector<std::string> frames = sceneFrames();
    {
        // The disk fills up inside the second frame.
        tqLumoFileSystemScope fullDisk(new tqLumoFullDiskFileSystem(long(frames[0].size() + 10)));
        // The limit is the first frame plus ten bytes, so frame 1 is written whole and the write
        // of frame 2 fails. The replaced file system lasts until the end of this block.
        connect();
        ASSERT_TRUE(tqLumoStartMovieRecord(file.c_str()));
        ASSERT_TRUE(m_server.accept());
        ASSERT_TRUE(m_server.send(frames[0]));
        ASSERT_TRUE(m_app.runFrames(1));
        EXPECT_EQ(tqLumoGetMovieState(), 2);
        ASSERT_TRUE(m_server.send(frames[1]));
        // The frame whose write failed is still played. Only the recording ends, and the state
        // returns to 0 without a call from the application.
        ASSERT_TRUE(m_app.runFrames(1));
        EXPECT_EQ(tqLumoGetMovieState(), 0);
        EXPECT_TRUE(m_app.saw("tqLumoProcessPackets: Movie write failed, recording stopped."));
        // The connection goes on.
        ASSERT_TRUE(m_server.send(frames[2]));
        ASSERT_TRUE(m_app.runFrames(1));
        EXPECT_EQ(tqLumoGetNetworkState(), 2);
        // Nothing is left to close, because the failed write has already ended the movie.
        EXPECT_FALSE(tqLumoCloseMovie());
        EXPECT_TRUE(tqLumoCloseNetwork());
    }
    // What was written plays: the first frame whole.
    openMovie(file);
    // Whatever part of the second frame reached the file has no complete step packet, so it does
    // not count as a frame.
    EXPECT_EQ(m_indexed, 1);
}
} // namespace
