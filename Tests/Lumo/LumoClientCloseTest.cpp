// A server that sends its last frames and ends its stream at once, played by the test on plain sockets:
// every frame it sent whole reaches the client's callbacks, and the recording, before the client reports
// the connection closed, and every step is acknowledged while the server still reads; what it cut off
// in the middle of a packet is dropped with a report.

#include <gtest/gtest.h>

#include <string>
#include <sys/socket.h>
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

    const auto closeReported = [&]()
    {
        for (const auto& result : app.m_notifyResults)
        {
            if (result.first == CLOSE_EVENT)
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(app.runUntil(closeReported, 30000));
    EXPECT_EQ(app.m_steps, c.m_frames);
    for (size_t i = 0; i < app.m_notifyResults.size(); ++i)
    {
        if (app.m_notifyResults[i].first == CLOSE_EVENT)
        {
            EXPECT_EQ(app.m_notifyResults[i].second, 4);
            EXPECT_EQ(app.m_stepsAtNotify[i], c.m_frames) << "frames dispatched when the close was reported";
        }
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
    EXPECT_EQ(reported, !c.m_cutOff.empty());
    if (c.m_recording)
    {
        EXPECT_TRUE(tqLumoCloseMovie());
        EXPECT_TRUE(tqLumoTestFolder::readAll(movie) == whole) << "the movie holds every whole packet";
    }
    EXPECT_TRUE(tqLumoCloseNetwork());
}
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
