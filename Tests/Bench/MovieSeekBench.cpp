// Seeking in a movie through the connection document against reading the same frame's bytes with
// fseek and fread, for movies of 100 to 10000 frames: the frame index gives every frame's offset, so
// both figures stay flat as the movie grows (a seek that replayed from the start would grow with it).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

#include "App/Document/CConnectionDoc.h"
#include "App/Settings/tqAppProfile.h"
#include "Lumo/Client/tqLumoClient.h"
#include "Tests/Lumo/Support/tqLumoWire.h"

namespace
{
typedef tqLumoWire Wire;

class QuietHost : public CConnectionDocHost
{
public:
    void AppendConsole(int, const std::string&) override {}
    void SetStatusIdle() override {}
    void SetStatusConnecting(const char*, int) override {}
    void SetStatusConnected(const char*, int) override {}
    tqBool IsBarVisible(int) const override { return true; }
    tqBool IsFrameVisible() const override { return true; }
    tqBool IsInMenuLoop() const override { return false; }
    void RefreshStatBars() override {}
    void ResetStatBars() override {}
    void InvalidateViews() override {}
    void UpdateViews() override {}
    tqSocketMessageSink* GetSocketSink() override { return nullptr; }
    void MessageBox(const std::string&, const std::string&, MessageIcon) override {}
    void WakeIdleAfter(double) override {}
};

std::string tempName(const std::string& stem)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr && folder[0] != 0 ? folder : "/tmp") + "/" + stem +
           std::to_string(long(::getpid()));
}

// A movie of the given number of frames (a few moving objects and a text each), written once.
const std::string& movieFile(int frames)
{
    static std::map<int, std::string> names;
    std::string& name = names[frames];
    if (name.empty())
    {
        name = tempName("tqMovieSeekBench_" + std::to_string(frames) + "_") + ".tqm";
        std::FILE* f = std::fopen(name.c_str(), "wb");
        std::string bytes = Wire::version(4510, 2300, "Linux x64");
        for (int i = 0; i < 8; ++i)
        {
            bytes += Wire::addGeometry(tqUint64(i + 1), 1, 0.0f);
        }
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        for (int frame = 0; frame < frames; ++frame)
        {
            bytes.clear();
            for (int i = 0; i < 8; ++i)
            {
                bytes += Wire::updateTransform(tqUint64(i + 1), 1, float(frame));
            }
            bytes += Wire::text("frame", 0xFFFFFFFF, 1) + Wire::step(16.0f);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        }
        std::fclose(f);
        std::atexit(
            []()
            {
                for (const auto& entry : names)
                {
                    std::remove(entry.second.c_str());
                }
            });
    }
    return name;
}

// Frames visited in a scattered order that covers the whole movie.
tqInt32 scattered(tqInt64 i, tqInt32 frames)
{
    return tqInt32((i * 7919) % frames) + 1;
}

void BM_DocumentSeek(benchmark::State& state)
{
    tqLumoInitBaseSystem();
    const tqInt32 frames = tqInt32(state.range(0));
    const std::string& file = movieFile(frames);
    QuietHost host;
    tqAppProfile profile(tempName("tqMovieSeekBenchRegistry_"));
    {
        CConnectionDoc document(host, profile);
        document.m_bAutoReconnect = false;
        if (document.OpenMovie(file) != CConnectionDoc::MOVIE_OPENED)
        {
            state.SkipWithError("movie did not open");
            return;
        }
        tqInt64 i = 0;
        for (auto _ : state)
        {
            document.GoToFrame(scattered(i++, frames), true);
        }
        document.CloseMovie();
    }
    std::remove(tempName("tqMovieSeekBenchRegistry_").c_str());
}
BENCHMARK(BM_DocumentSeek)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The anchor: one frame's bytes read at its offset, offsets taken from the client's index.
void BM_FreadFrame(benchmark::State& state)
{
    tqLumoInitBaseSystem();
    const tqInt32 frames = tqInt32(state.range(0));
    const std::string& file = movieFile(frames);
    tqLumoMovieFrameIndex index;
    tqLumoStartMoviePlayback(file.c_str(), &index);
    while (tqLumoIndexMovieFrame())
    {
    }
    tqLumoCloseMovie();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    char buffer[4096];
    tqInt64 i = 0;
    for (auto _ : state)
    {
        const tqInt32 frame = scattered(i++, frames);
        const long start = long(index.m_offsets[frame - 1]);
        const size_t size = size_t(index.m_offsets[frame]) - size_t(start);
        std::fseek(f, start, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(buffer, 1, size < sizeof(buffer) ? size : sizeof(buffer), f));
    }
    std::fclose(f);
}
BENCHMARK(BM_FreadFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
