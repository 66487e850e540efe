// Movie indexing against plain sequential fread of the same file, and frames end to end from a server
// over loopback: the server thread writes each frame and waits for its acknowledgement, the client is
// driven the way the application's idle loop drives it, against a plain socket client that reads the
// same frames. Only frames that arrived count; bytes per second are reported with them.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Lumo/Movie/tqLumoMovie.h"
#include "Lumo/Protocol/tqLumoCommand.h"
#include "Lumo/Protocol/tqLumoPacketFramer.h"
#include "Tests/Lumo/Support/tqLumoLoopbackPeer.h"
#include "Tests/Lumo/Support/tqLumoServerProgram.h"
#include "Tests/Lumo/Support/tqLumoTestApp.h"
#include "Tests/Lumo/Support/tqLumoWire.h"

#ifndef LUMO_TEST_SERVER
#error "LUMO_TEST_SERVER must name the test debug server that these benchmarks run (the build defines it)"
#endif

namespace
{
typedef tqLumoWire Wire;

volatile float g_benchSink;

const int OBJECTS = 300;
const int LINES = 40;

// A typical frame: every object moves, some immediate lines, a text line, the step.
std::string typicalFrame(int frame)
{
    std::string bytes;
    for (int i = 0; i < OBJECTS; ++i)
    {
        bytes += Wire::updateTransform(tqUint64(i + 1), 1, float(frame) + float(i) * 0.01f);
    }
    for (int i = 0; i < LINES; ++i)
    {
        bytes += Wire().vec3(0, 0, 0).vec3(float(i), 1, 0).u32(0xFFFF0000u).u32(1).packet(0x08);
    }
    bytes += Wire::text("frame", 0xFFFFFFFF, 1);
    bytes += Wire::step(16.0f);
    return bytes;
}

std::string sceneStart()
{
    std::string bytes = Wire::version(4510, 2300, "Linux x64");
    for (int i = 0; i < OBJECTS; ++i)
    {
        bytes += Wire::addGeometry(tqUint64(i + 1), 1, 0.0f);
    }
    return bytes;
}

// A movie file of the given number of frames, written once per process.
const std::string& movieFile(int frames)
{
    static std::string name;
    if (name.empty())
    {
        const char* folder = std::getenv("TMPDIR");
        name = std::string(folder != nullptr && folder[0] != 0 ? folder : "/tmp") + "/tqLumoClientBench_" +
               std::to_string(long(::getpid())) + ".tqm";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        std::string first = sceneStart();
        std::fwrite(first.data(), 1, first.size(), f);
        for (int i = 0; i < frames; ++i)
        {
            const std::string frame = typicalFrame(i);
            std::fwrite(frame.data(), 1, frame.size(), f);
        }
        std::fclose(f);
        std::atexit([]() { std::remove(name.c_str()); });
    }
    return name;
}

const int MOVIE_FRAMES = 400;

// The anchor of the movie figures: the same file read with plain sequential fread calls into one
// buffer, nothing else done with the bytes.
void BM_MovieFread(benchmark::State& state)
{
    const std::string& file = movieFile(MOVIE_FRAMES);
    std::vector<char> buffer(256 * 1024);
    tqInt64 bytes = 0;
    for (auto _ : state)
    {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0)
        {
            bytes += tqInt64(n);
        }
        std::fclose(f);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_MovieFread)->Unit(benchmark::kMillisecond);

// The movie's packet reader alone, packet by packet.
void BM_MovieReadPackets(benchmark::State& state)
{
    tqLumoInitBaseSystem();
    const std::string& file = movieFile(MOVIE_FRAMES);
    tqInt64 bytes = 0;
    for (auto _ : state)
    {
        tqLumoMovie movie;
        movie.openForRead(file.c_str());
        while (const tqUint8* packet = movie.readPacket())
        {
            bytes += tqInt64(tqLumoGetPacketLength(packet)) + 4;
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_MovieReadPackets)->Unit(benchmark::kMillisecond);

void BM_MovieIndexing(benchmark::State& state)
{
    tqLumoInitBaseSystem();
    const std::string& file = movieFile(MOVIE_FRAMES);
    tqInt64 bytes = 0;
    tqInt64 frames = 0;
    for (auto _ : state)
    {
        tqLumoMovieFrameIndex index;
        tqLumoStartMoviePlayback(file.c_str(), &index);
        while (tqLumoIndexMovieFrame())
        {
            ++frames;
        }
        bytes += tqInt64(index.m_offsets.isEmpty() ? 0 : index.m_offsets.back());
        tqLumoCloseMovie();
    }
    state.SetBytesProcessed(bytes);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovieIndexing)->Unit(benchmark::kMillisecond);

void BM_LoopbackFrames(benchmark::State& state)
{
    tqLumoTestApp app;
    app.m_logging = false;
    tqLumoLoopbackPeer server;
    if (!app.connect(server.port()) || !server.accept())
    {
        state.SkipWithError("no loopback connection");
        return;
    }
    const std::string start = sceneStart();
    const std::string frame = typicalFrame(1);
    server.send(start);
    // The scene's objects are made off the clock: the figure is the frames'.
    if (!app.runUntil([&]() { return app.m_objects.size() == size_t(OBJECTS); }))
    {
        state.SkipWithError("the scene did not arrive");
        return;
    }
    // With argument 0 every move is a cheap callback, so that the figure is the client's; with 1 the test
    // application's own bookkeeping (a map lookup and an angle per move, 300 per frame) is part of it.
    if (state.range(0) == 0)
    {
        tqLumoSetUpdateTransformCallback([](const tqTransform* t, tqUint64, tqUint32, void*)
                                         { g_benchSink = g_benchSink + t->getTranslation().m_quad[0]; },
                                         nullptr);
    }
    std::atomic<bool> stop{false};
    std::atomic<long> sent{0};
    // The server sends the next frame once the previous one is acknowledged.
    std::thread writer(
        [&]()
        {
            while (!stop)
            {
                if (!server.send(frame))
                {
                    break;
                }
                ++sent;
                while (!stop && server.receive(1, 100).empty())
                {
                }
            }
        });
    tqInt64 frames = 0;
    for (auto _ : state)
    {
        const int target = app.m_steps + 1;
        while (app.m_steps < target && tqLumoGetNetworkState() == TQ_LUMO_NETWORK_CONNECTED)
        {
            app.pumpMessages(1);
            app.idle();
        }
        if (app.m_steps < target)
        {
            state.SkipWithError("the connection ended");
            break;
        }
        ++frames;
        // The test application keeps every result it saw; emptied now and then (the storage stays), so
        // that a growing list is not part of the figure.
        if ((frames & 1023) == 0)
        {
            app.m_processResults.clear();
            app.m_texts.clear();
        }
    }
    stop = true;
    writer.join();
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(frames * tqInt64(frame.size()));
}
BENCHMARK(BM_LoopbackFrames)
    ->ArgName("app_callbacks")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The anchor of the loopback figure: the same server and frames, read by a plain blocking socket that
// knows each frame's size and acknowledges it with one byte, nothing parsed.
void BM_LoopbackPlainClient(benchmark::State& state)
{
    tqLumoLoopbackPeer server;
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(server.port()));
    if (client < 0 || ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        !server.accept())
    {
        state.SkipWithError("no loopback connection");
        if (client >= 0)
        {
            ::close(client);
        }
        return;
    }
    const std::string frame = typicalFrame(1);
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]()
        {
            while (!stop)
            {
                if (!server.send(frame))
                {
                    break;
                }
                while (!stop && server.receive(1, 100).empty())
                {
                }
            }
        });
    std::vector<char> buffer(1 << 20);
    tqInt64 frames = 0;
    for (auto _ : state)
    {
        size_t got = 0;
        while (got < frame.size())
        {
            const ssize_t n = ::recv(client, buffer.data(), std::min(buffer.size(), frame.size() - got), 0);
            if (n <= 0)
            {
                break;
            }
            got += size_t(n);
        }
        if (got < frame.size())
        {
            state.SkipWithError("the server stopped");
            break;
        }
        const char ack = char(TQ_LUMO_STEP_ACK);
        ::send(client, &ack, 1, MSG_NOSIGNAL);
        ++frames;
    }
    stop = true;
    writer.join();
    ::close(client);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(frames * tqInt64(frame.size()));
}
BENCHMARK(BM_LoopbackPlainClient)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The test debug server's scene (nine shapes, immediates, texts, wireframes), each frame sent once the
// previous one was acknowledged; with the argument's number of further boxes, every one moved every
// frame (0 is the plain scene, the anchor of the loaded figure).
void BM_TestServerFrames(benchmark::State& state)
{
    tqLumoTestApp app;
    app.m_logging = false;
    tqLumoServerProgram server(LUMO_TEST_SERVER,
                               {"--port", "0", "--frames", "1000000", "--wait-ack", "--interval", "0",
                                "--linger", "0", "--seconds", "120", "--minimum", "2300", "--objects",
                                std::to_string(state.range(0))});
    const int port = server.readPort();
    if (port <= 0 || !app.connect(port))
    {
        state.SkipWithError("the test server did not start");
        return;
    }
    tqInt64 frames = 0;
    for (auto _ : state)
    {
        const int target = app.m_steps + 1;
        while (app.m_steps < target && tqLumoGetNetworkState() == 2)
        {
            app.pumpMessages(1);
            app.idle();
        }
        ++frames;
        if ((frames & 63) == 0)
        {
            server.discardOutput();
        }
    }
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TestServerFrames)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
