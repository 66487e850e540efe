// What the desktop program costs while it has nothing new to show: its processor time (user and system,
// all threads, from /proc) over ten seconds as a share of one processor, and the frames it presents a
// second meanwhile (by the draw counter), in four states:
//
//   BM_IdlePausedMovie    a recording of 1,000 boxes opened through File > Open, then paused;
//   BM_IdleEndedMovie     the same recording played to its last frame;
//   BM_IdleStillScene     connected to a server that played 100 frames of 1,000 boxes and sends
//                         nothing more, the connection open;
//   BM_IdleDisconnected   the same scene after the server has gone, Auto Reconnect on.
//
// Beside each, the anchor: bench_startup_gl_frame --stay, a toolkit frame with an OpenGL canvas at rest,
// over the same seconds.

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "App/Ids/Resource.h"
#include "Bench/Support/tqProgramBench.h"

using namespace tqProgramBench;

namespace
{
typedef tqGlDrawCountsFile::Frame Frame;

const double SECONDS = 10.0;

struct Idle
{
    double processor = 0.0;
    double fps = 0.0;
};

// The process's processor share and presented frames over SECONDS, after a second to settle.
Idle measureIdle(Program& program)
{
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const Frame first = program.frame();
    const double cpu = cpuSecondsOf(program.pid());
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(SECONDS));
    Idle idle;
    idle.processor = (cpuSecondsOf(program.pid()) - cpu) / secondsSince(start);
    const Frame last = program.frame();
    idle.fps = double(last.frames - first.frames) / secondsSince(start);
    return idle;
}

Idle anchor()
{
    Program::Options options;
    options.program = LUMO_MINIMAL_GL_FRAME;
    options.arguments = {"--stay"};
    Program frame("anchor", options);
    frame.waitFrame([](const Frame& f) { return f.frames > 0; }, 60.0);
    return measureIdle(frame);
}

void report(benchmark::State& state, const Idle& program, const Idle& plain)
{
    state.counters["cpu_percent"] = 100.0 * program.processor;
    state.counters["drawn_fps"] = program.fps;
    state.counters["anchor_cpu_percent"] = 100.0 * plain.processor;
}

std::string movie()
{
    return recordServer("idle", {"--objects", "1000", "--frames", "300"});
}

std::unique_ptr<Program> withMovie()
{
    std::unique_ptr<Program> program = std::make_unique<Program>("movie", Program::Options());
    program->waitFrame([](const Frame& f) { return f.frames > 0; }, 60.0);
    if (openMovie(program->session(), movie(), 100) < 0.0)
    {
        return nullptr;
    }
    return program;
}

// Dumps every half second (the dumps stop before the measured seconds) until ok holds.
bool waitDump(Program& program, const std::function<bool(const tqGuiDump&)>& ok)
{
    const Clock::time_point start = Clock::now();
    while (secondsSince(start) < 300.0)
    {
        if (ok(program.session().dump(60000)))
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return false;
}

void BM_IdlePausedMovie(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<Program> program = withMovie();
        if (program == nullptr)
        {
            state.SkipWithError("the movie did not open");
            return;
        }
        program->session().send("command\t" + std::to_string(ID_MOVIE_PAUSE));
        // The "movie" line: state, open, frames, paused, ...
        if (!waitDump(*program, [](const tqGuiDump& d) { return fieldOf(d, "movie", 4) == 1; }))
        {
            state.SkipWithError("the movie did not pause");
            return;
        }
        const Idle idle = measureIdle(*program);
        program->quit();
        report(state, idle, anchor());
    }
}

void BM_IdleEndedMovie(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::unique_ptr<Program> program = withMovie();
        if (program == nullptr || !waitDump(*program,
                                            [](const tqGuiDump& d) {
                                                return fieldOf(d, "movie", 3) > 0 &&
                                                       fieldOf(d, "frames", 1) == fieldOf(d, "movie", 3);
                                            }))
        {
            state.SkipWithError("the movie did not play to its end");
            return;
        }
        const Idle idle = measureIdle(*program);
        program->quit();
        report(state, idle, anchor());
    }
}

// The program connected to a server that plays 100 frames of 1,000 boxes and keeps them; the server
// lingers on with the connection open when linger is set, else it goes away.
void runScene(benchmark::State& state, bool linger)
{
    for (auto _ : state)
    {
        Server server(
            boxServer(1000, {"--frames", "100", "--keep-scene", "--linger", linger ? "600000" : "0"}));
        Program::Options options;
        options.port = server.port();
        Program program("scene", options);
        if (!program.started() || !server.waitFrame(99, 300.0))
        {
            state.SkipWithError("the program did not take in the scene");
            return;
        }
        if (!linger &&
            !waitDump(program, [](const tqGuiDump& d)
                      { return d.find("connection") != nullptr && fieldOf(d, "connection", 3) != 2; }))
        {
            state.SkipWithError("the program did not see the server go");
            return;
        }
        const Idle idle = measureIdle(program);
        program.quit();
        report(state, idle, anchor());
    }
}

void BM_IdleStillScene(benchmark::State& state)
{
    runScene(state, true);
}

void BM_IdleDisconnected(benchmark::State& state)
{
    runScene(state, false);
}
} // namespace

BENCHMARK(BM_IdlePausedMovie)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleEndedMovie)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleStillScene)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdleDisconnected)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
