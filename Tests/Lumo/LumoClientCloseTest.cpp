// A server that sends its last frames and ends its stream at once, played by the test on plain sockets:
// every frame it sent whole reaches the client's callbacks, and the recording, one frame per call of
// packet processing with that call's result, as any frame does; the close is reported once, after the
// last of them. Every step is acknowledged while the server still reads; what it cut off in the middle
// of a packet is dropped with a report. A length that breaks the rule on a stream that goes on is closed
// by the client, and reported as a close too.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "Lumo/Client/tqLumoClient.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Lumo/Support/tqLumoLoopbackPeer.h"
#include "Tests/Lumo/Support/tqLumoTestApp.h"
#include "Tests/Lumo/Support/tqLumoTestFiles.h"
#include "Tests/Lumo/Support/tqLumoWire.h"

namespace
{
typedef tqLumoWire Wire;
typedef tqLumoLoopbackPeer Peer;

const unsigned CLOSE_EVENT = 32;

// The handshake and n frames of about 150 bytes: n = 1,000 takes several receives.
std::string framesOf(int n)
{
    std::string bytes = Wire::version(4510, 2300, "Linux x64");
    for (int k = 0; k < n; ++k)
    {
        bytes += Wire::addGeometry(tqUint64(k + 1), 1, float(k)) + Wire::updateTransform(1, 1, float(k)) +
                 Wire::text("frame " + std::to_string(k), 0xFFFFFFFF, 1) + Wire::step(16.0f);
    }
    return bytes;
}

int count(const std::string& bytes, char c)
{
    int n = 0;
    for (char b : bytes)
    {
        n += b == c ? 1 : 0;
    }
    return n;
}

// What the application sees of the frames and the close: the step callbacks, the results of the calls
// that processed packets and the close notification's result, in order. Left out are the calls that
// found nothing whole (1), the other notifications, and a close that waits for the frames held (1).
std::vector<std::string> framesAndClose(const std::vector<std::string>& order)
{
    std::vector<std::string> kept;
    for (const std::string& entry : order)
    {
        const bool otherEvent = entry.rfind("notify ", 0) == 0 && entry.rfind("notify 32 ", 0) != 0;
        if (entry != "process 1" && entry != "notify 32 1" && !otherEvent)
        {
            kept.push_back(entry);
        }
    }
    return kept;
}

// Each frame's step callback and then the result 2 of its own call; the close after the last.
std::vector<std::string> eachFrameThenTheClose(int frames)
{
    std::vector<std::string> expected;
    for (int k = 0; k < frames; ++k)
    {
        expected.push_back("step");
        expected.push_back("process 2");
    }
    expected.push_back("notify 32 4");
    return expected;
}

// Once a close has waited for the frames held, every call until the close comes again hands one out.
long callsWithoutAFrameWhileTheCloseWaits(const std::vector<std::string>& order)
{
    const auto waited = std::find(order.begin(), order.end(), "notify 32 1");
    const auto closed = std::find(waited, order.end(), "notify 32 4");
    return long(std::count(waited, closed, std::string("process 1")));
}

bool closeReported(const tqLumoTestApp& app)
{
    return std::find(app.m_order.begin(), app.m_order.end(), "notify 32 4") != app.m_order.end();
}

// Whether the close was reported, noting on the way whether the connection, once connected, stopped
// being so before that: an application that reconnects whenever it finds none open would drop the
// frames that wait.
struct ConnectedUntilClosed
{
    explicit ConnectedUntilClosed(const tqLumoTestApp& app) : m_app(app) {}
    bool closed()
    {
        const bool reported = closeReported(m_app);
        const bool connected = tqLumoGetNetworkState() == 2;
        m_leftEarly = m_leftEarly || (m_wasConnected && !connected && !reported);
        m_wasConnected = m_wasConnected || connected;
        return reported;
    }
    const tqLumoTestApp& m_app;
    bool m_wasConnected = false;
    bool m_leftEarly = false;
};

enum Close
{
    HALF_CLOSE, // shuts its writing down and goes on reading
    FULL_CLOSE  // closes the socket
};

struct Case
{
    int m_frames;
    Close m_close;
    bool m_recording;
    // Bytes of a packet begun after the frames and never finished.
    std::string m_cutOff;
    // The bytes after the frames are a length field that breaks the rule: no packet to report as cut.
    bool m_badLength = false;
};

std::string describe(const Case& c)
{
    return std::to_string(c.m_frames) + (c.m_close == HALF_CLOSE ? " half close" : " full close") +
           (c.m_recording ? " recording" : " live") + (c.m_cutOff.empty() ? "" : " cut off");
}

// The server sends everything in one go and ends the stream; the client runs until it reports the close.
void runCase(const Case& c, const std::string& movie)
{
    SCOPED_TRACE(describe(c));
    tqLumoTestApp app;
    // After the app: its start-up installs the error handler that this one stands in for.
    tqRecordingError errors;
    Peer server;
    ASSERT_TRUE(app.connect(server.port()));
    ASSERT_TRUE(server.accept());
    if (c.m_recording)
    {
        ASSERT_TRUE(tqLumoStartMovieRecord(movie.c_str()));
        ASSERT_TRUE(server.accept()); // the recording's fresh stream
    }
    const std::string whole = framesOf(c.m_frames);
    ASSERT_TRUE(server.send(whole + c.m_cutOff));
    if (c.m_close == HALF_CLOSE)
    {
        ASSERT_EQ(::shutdown(server.clientHandle(), SHUT_WR), 0);
    }
    else
    {
        server.closeClient();
    }

    ConnectedUntilClosed watch(app);
    ASSERT_TRUE(app.runUntil([&] { return watch.closed(); }, 30000));
    EXPECT_FALSE(watch.m_leftEarly) << "no longer connected before the close was reported";
    EXPECT_EQ(app.m_steps, c.m_frames);
    EXPECT_EQ(framesAndClose(app.m_order), eachFrameThenTheClose(c.m_frames));
    if (!c.m_badLength)
    {
        // (A bad length held after the last frame takes a call of its own, which hands out nothing.)
        EXPECT_EQ(callsWithoutAFrameWhileTheCloseWaits(app.m_order), 0);
    }
    std::vector<std::string> texts;
    for (const std::string& line : app.m_log)
    {
        if (line.rfind("text ", 0) == 0)
        {
            texts.push_back(line);
        }
    }
    ASSERT_EQ(int(texts.size()), c.m_frames);
    EXPECT_EQ(texts.back(), "text frame " + std::to_string(c.m_frames - 1) + " FFFFFFFF");
    EXPECT_EQ(tqLumoGetNetworkState(), 0);

    if (c.m_close == HALF_CLOSE)
    {
        // Each frame acknowledged once, while the server still reads.
        EXPECT_EQ(count(server.receive(size_t(c.m_frames), 10000), '\xF0'), c.m_frames);
        EXPECT_EQ(server.receiveAvailable(50), "");
    }
    bool reported = false;
    for (const tqRecordingError::Report& r : errors.m_reports)
    {
        reported = reported || r.text.find("ended inside a packet") != std::string::npos;
    }
    EXPECT_EQ(reported, !c.m_cutOff.empty() && !c.m_badLength);
    if (c.m_badLength)
    {
        // The length is reported and given as the reason of the close, whichever came first.
        const std::string why =
            "The server 127.0.0.1:" + std::to_string(server.port()) +
            " sent a packet of an impossible length (0 bytes); the connection was closed.";
        EXPECT_TRUE(app.saw(why));
        const bool warned = std::any_of(errors.m_reports.begin(), errors.m_reports.end(),
                                        [&](const tqRecordingError::Report& r) { return r.text == why; });
        EXPECT_TRUE(warned);
    }
    if (c.m_recording)
    {
        EXPECT_TRUE(tqLumoCloseMovie());
        EXPECT_TRUE(tqLumoTestFolder::readAll(movie) == whole) << "the movie holds every whole packet";
    }
    EXPECT_TRUE(tqLumoCloseNetwork());
}
// A server on a thread of its own that sends its stream as fast as the client takes it, in pieces that
// end anywhere in a packet, then ends its stream and reads on until the client has closed, counting
// the acknowledgements. The destructor ends a thread whose client stopped taking the stream.
class StreamingServer
{
public:
    StreamingServer(Peer& peer, std::string bytes) : m_peer(peer), m_bytes(std::move(bytes))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~StreamingServer()
    {
        if (m_thread.joinable())
        {
            ::shutdown(m_peer.clientHandle(), SHUT_RDWR);
            m_thread.join();
        }
    }
    // Waits for the client's close; the acknowledgements that came, or -1 when the stream could not be
    // sent whole.
    int acknowledgements()
    {
        m_thread.join();
        return m_sentWhole ? m_acks.load() : -1;
    }

private:
    void run()
    {
        const size_t piece = 40000;
        for (size_t at = 0; at < m_bytes.size(); at += piece)
        {
            if (!m_peer.send(m_bytes.data() + at, std::min(piece, m_bytes.size() - at)))
            {
                return;
            }
        }
        m_sentWhole = true;
        ::shutdown(m_peer.clientHandle(), SHUT_WR);
        pollfd waiting{m_peer.clientHandle(), POLLIN, 0};
        char buffer[4096];
        while (::poll(&waiting, 1, 60000) > 0)
        {
            const ssize_t got = ::recv(m_peer.clientHandle(), buffer, sizeof(buffer), 0);
            if (got <= 0)
            {
                return;
            }
            m_acks += count(std::string(buffer, size_t(got)), '\xF0');
        }
    }

    Peer& m_peer;
    const std::string m_bytes;
    std::atomic<int> m_acks{0};
    std::atomic<bool> m_sentWhole{false};
    std::thread m_thread;
};
} // namespace

TEST(LumoClientClose, FramesSentJustBeforeTheEndOfTheStreamAreAllDispatchedAndRecorded)
{
    tqLumoTestFolder folder;
    int run = 0;
    for (int frames : {1, 2, 10, 1000})
    {
        for (Close close : {HALF_CLOSE, FULL_CLOSE})
        {
            for (bool recording : {false, true})
            {
                runCase({frames, close, recording, ""},
                        folder.file("movie" + std::to_string(++run) + ".tqm"));
            }
        }
    }
}

TEST(LumoClientClose, APacketCutOffByTheEndOfTheStreamIsDroppedWithAReport)
{
    tqLumoTestFolder folder;
    // A length field alone, and a packet announced as 100 bytes of which 10 came.
    const std::string cuts[] = {Wire().u32(20).bytes().substr(0, 3),
                                Wire().u32(100).raw(std::string(10, 'x')).bytes()};
    int run = 0;
    for (const std::string& cut : cuts)
    {
        for (Close close : {HALF_CLOSE, FULL_CLOSE})
        {
            runCase({10, close, true, cut}, folder.file("cut" + std::to_string(++run) + ".tqm"));
        }
    }
}

TEST(LumoClientClose, ALengthThatBreaksTheRuleAfterTheLastFrameStillLetsTheCloseFollowTheFrames)
{
    tqLumoTestFolder folder;
    int run = 0;
    for (Close close : {HALF_CLOSE, FULL_CLOSE})
    {
        runCase({10, close, true, Wire().u32(0).raw("xxxx").bytes(), true},
                folder.file("bad" + std::to_string(++run) + ".tqm"));
    }
}

// A server that goes on after a length that breaks the rule, its end of the connection open: the client
// closes the connection itself, after every frame that came before the length was dispatched (and
// recorded), and reports the close as a server's close is reported, once, with a text that says why.
// Nothing behind the length is taken, and nothing the frames built is discarded by the client.
TEST(LumoClientClose, ALengthThatBreaksTheRuleOnAnOpenStreamIsReportedAsACloseThatSaysWhy)
{
    tqLumoTestFolder folder;
    const struct
    {
        tqUint32 length;
        const char* shown;
    } lengths[] = {{0u, "0"}, {0x8000001u, "134217729"}, {0xFFFFFFFFu, "4294967295"}};
    const int frames = 3;
    int run = 0;
    for (const auto& bad : lengths)
    {
        for (bool recording : {false, true})
        {
            SCOPED_TRACE(std::string(bad.shown) + (recording ? " recording" : " live"));
            tqLumoTestApp app;
            tqRecordingError errors;
            Peer server;
            ASSERT_TRUE(app.connect(server.port()));
            ASSERT_TRUE(server.accept());
            const std::string movie = folder.file("open" + std::to_string(++run) + ".tqm");
            if (recording)
            {
                ASSERT_TRUE(tqLumoStartMovieRecord(movie.c_str()));
                ASSERT_TRUE(server.accept());
            }
            const std::string whole = framesOf(frames);
            const std::string after = Wire::text("after", 0xFFFFFFFF, 1) + Wire::step(16.0f);
            ASSERT_TRUE(server.send(whole + Wire().u32(bad.length).bytes() + after));

            ASSERT_TRUE(app.runUntil([&] { return closeReported(app); }, 10000));
            EXPECT_EQ(framesAndClose(app.m_order), eachFrameThenTheClose(frames));
            EXPECT_EQ(app.m_steps, frames);
            std::vector<std::string> texts;
            for (const std::string& line : app.m_log)
            {
                if (line.rfind("text ", 0) == 0)
                {
                    texts.push_back(line);
                }
            }
            ASSERT_EQ(int(texts.size()), frames);
            EXPECT_EQ(texts.back(), "text frame " + std::to_string(frames - 1) + " FFFFFFFF");
            EXPECT_EQ(app.m_objects.size(), size_t(frames));
            EXPECT_EQ(app.m_resets, 0);
            EXPECT_EQ(tqLumoGetNetworkState(), 0);

            const std::string why = "The server 127.0.0.1:" + std::to_string(server.port()) +
                                    " sent a packet of an impossible length (" + bad.shown +
                                    " bytes); the connection was closed.";
            // The text is the last error of the close notification's answer.
            const auto closed = std::find(app.m_notifyResults.begin(), app.m_notifyResults.end(),
                                          std::make_pair(CLOSE_EVENT, int(TQ_LUMO_NOTIFY_CLOSED)));
            ASSERT_NE(closed, app.m_notifyResults.end());
            EXPECT_TRUE(app.saw(why));
            ASSERT_EQ(errors.m_reports.size(), 1u);
            EXPECT_EQ(errors.m_reports[0].kind, tqError::MESSAGE_WARNING);
            EXPECT_EQ(errors.m_reports[0].text, why);

            // Each frame acknowledged once, then the client's end closed.
            EXPECT_EQ(count(server.receive(size_t(frames), 10000), '\xF0'), frames);
            EXPECT_TRUE(server.waitClientClosed(10000));
            if (recording)
            {
                EXPECT_TRUE(tqLumoCloseMovie());
                EXPECT_TRUE(tqLumoTestFolder::readAll(movie) == whole)
                    << "the movie holds every whole packet";
            }
            EXPECT_TRUE(tqLumoCloseNetwork());
        }
    }
}

// The stream comes while the client works through it, many times what one receive takes (64 KB), and
// ends: every frame is still a call of its own, the close comes after the last, and every frame is
// acknowledged and recorded.
TEST(LumoClientClose, AStreamThatEndsWhileTheClientIsBusyWithItKeepsOneFramePerCall)
{
    tqLumoTestFolder folder;
    const int frames = 5000;
    const std::string whole = framesOf(frames);
    for (bool recording : {false, true})
    {
        SCOPED_TRACE(recording ? "recording" : "live");
        tqLumoTestApp app;
        Peer server;
        ASSERT_TRUE(app.connect(server.port()));
        ASSERT_TRUE(server.accept());
        const std::string movie = folder.file(recording ? "loaded.tqm" : "unused.tqm");
        if (recording)
        {
            ASSERT_TRUE(tqLumoStartMovieRecord(movie.c_str()));
            ASSERT_TRUE(server.accept());
        }
        StreamingServer sender(server, whole);
        ConnectedUntilClosed watch(app);
        ASSERT_TRUE(app.runUntil([&] { return watch.closed(); }, 60000));
        EXPECT_FALSE(watch.m_leftEarly);
        EXPECT_EQ(sender.acknowledgements(), frames);
        EXPECT_EQ(app.m_steps, frames);
        EXPECT_EQ(framesAndClose(app.m_order), eachFrameThenTheClose(frames));
        EXPECT_EQ(callsWithoutAFrameWhileTheCloseWaits(app.m_order), 0);
        if (recording)
        {
            EXPECT_TRUE(tqLumoCloseMovie());
            EXPECT_TRUE(tqLumoTestFolder::readAll(movie) == whole) << "the movie holds every whole packet";
        }
        EXPECT_TRUE(tqLumoCloseNetwork());
    }
}
