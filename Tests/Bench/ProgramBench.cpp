// The desktop program's figures of drawing, loading, memory and start-up, each measured from outside
// the running program on an Xvfb of its own (llvmpipe) beside its anchor in the same iteration, so that
// the ratio holds on a busy machine. Frames are counted by the draw counter preloaded into both sides
// (what each presented frame drew), never by the program's dump, which costs more than a frame:
//
//   BM_ViewAllInView/N  the 3-D view at 1280 x 720 with its camera set (through its settings) to see
//                       the whole grid of the test server's N moving boxes, against bench_plain_boxes
//                       drawing the same boxes with the same matrices in a window of the same size, once
//                       with one glDrawElements per box and once with all boxes in one call. Both sides
//                       must draw all N boxes (the counter's box draws, and the plain program's own count
//                       of boxes wholly in its frustum), or the row fails.
//   BM_ViewFewInView/N  the view's default camera, which sees a few of the N boxes, against
//                       bench_plain_client reading the same stream from the same server, keeping the
//                       objects by id, culling them against the same frustum and acknowledging frames.
//                       The boxes a frame draws on each side must agree.
//   BM_LoadScene/N      from the server accepting the connection to the first frame that draws all N
//                       shapes (camera on the whole grid), against bench_plain_client doing the same.
//   BM_MovieOpen        File > Open of a recording of the demonstration to the first frame the movie
//                       draws, less the same steps for a movie of one frame, against the client
//                       library's own indexing of the file in this process.
//   BM_MovieMemory      resident memory the program gains while a recording of 1,000 moving shapes is
//                       open, against the file's size.
//   BM_MemoryPerShape   resident memory per shape with 100,000 shapes drawn, against bench_plain_boxes
//                       holding a vertex and an index buffer per box.
//   BM_DemoUnderLoad    the demonstration with every processor busy: frames drawn per second and frames
//                       behind the server, against the server's own pace.
//   BM_StartUp          exec to the first presented frame, against bench_startup_gl_frame, a toolkit
//                       frame with an OpenGL canvas, to its own first presented frame.
//
// Run with --benchmark_repetitions=3 for the minimum and the median of three.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "App/Ids/Resource.h"
#include "Bench/Support/tqProgramBench.h"
#include "Lumo/Client/tqLumoClient.h"

using namespace tqProgramBench;

namespace
{
typedef tqGlDrawCountsFile::Frame Frame;

bool drawsBoxes(const Frame& frame, int count)
{
    return frame.frames > 0 && frame.boxDraws == uint64_t(count);
}

// The program showing the server's count boxes with the camera given (the default one when null):
// started, its first frame holding the whole scene drawn, and a few more so that every buffer is made.
struct Shown
{
    std::unique_ptr<Server> server;
    std::unique_ptr<Program> program;
    std::string problem;
};

Shown showBoxes(const std::string& name, int count, const Camera* camera,
                const std::vector<std::string>& more)
{
    Shown shown;
    shown.server = std::make_unique<Server>(boxServer(count, more));
    Program::Options options;
    options.port = shown.server->port();
    options.camera = camera;
    shown.program = std::make_unique<Program>(name, options);
    if (shown.server->port() <= 0 || !shown.program->started())
    {
        shown.problem = "the server or the program did not start";
        return shown;
    }
    // The server sends frame 2 once frame 1 is acknowledged, so frame 0's objects are all taken in.
    if (!shown.server->waitFrame(2, 600.0))
    {
        shown.problem = "the program did not take in the scene";
        return shown;
    }
    if (camera != nullptr &&
        !drawsBoxes(shown.program->waitFrame([count](const Frame& f) { return drawsBoxes(f, count); }, 600.0),
                    count))
    {
        shown.problem = "the view did not draw all " + std::to_string(count) + " boxes: it drew " +
                        std::to_string(shown.program->frame().boxDraws);
        return shown;
    }
    shown.program->waitFrames(3, 600.0);
    return shown;
}

// The drawn rate of a shown program over seconds, with the fewest and the most boxes a frame drew
// among the frames read on the way.
struct Rate
{
    double fps = 0.0;
    uint64_t fewest = ~0ull;
    uint64_t most = 0;
};

Rate measureRate(Program& program, double seconds)
{
    Rate rate;
    const Frame first = program.frame();
    const Clock::time_point start = Clock::now();
    Frame last = first;
    while (secondsSince(start) < seconds)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last = program.frame();
        rate.fewest = std::min(rate.fewest, last.boxDraws);
        rate.most = std::max(rate.most, last.boxDraws);
    }
    rate.fps = framesPerSecond(first, last);
    return rate;
}

std::string counts(const char* what, uint64_t a, uint64_t b)
{
    return std::string(what) + " " + std::to_string(a) + " and " + std::to_string(b);
}

void BM_ViewAllInView(benchmark::State& state)
{
    const int count = int(state.range(0));
    const double seconds = count >= 100000 ? 20.0 : 5.0;
    const Camera camera = gridCamera(count);
    for (auto _ : state)
    {
        Shown shown = showBoxes("view", count, &camera, {"--objects-only"});
        if (!shown.problem.empty())
        {
            state.SkipWithError(shown.problem.c_str());
            return;
        }
        const std::vector<std::string> matrices = viewMatrices(shown.program->session().dump(300000));
        shown.program->waitFrames(2, 600.0);
        const Rate program = measureRate(*shown.program, seconds);
        shown.program->quit();
        shown = Shown();
        const PlainBoxesRun each = runPlainBoxes(count, "each", seconds, matrices);
        const PlainBoxesRun batched = runPlainBoxes(count, "batched", seconds, matrices);
        state.counters["program_fps"] = program.fps;
        state.counters["plain_fps"] = each.fps;
        state.counters["batched_fps"] = batched.fps;
        state.counters["ratio"] = each.fps > 0.0 ? program.fps / each.fps : 0.0;
        state.counters["ratio_batched"] = batched.fps > 0.0 ? program.fps / batched.fps : 0.0;
        state.counters["program_drawn"] = double(program.fewest);
        state.counters["plain_drawn"] = double(each.counts.boxDraws);
        state.counters["batched_drawn"] = double(batched.counts.triangles / 12);
        state.counters["plain_in_view"] = each.inView;
        const uint64_t n = uint64_t(count);
        if (matrices.empty() || program.fewest != n || program.most != n || each.counts.boxDraws != n ||
            batched.counts.triangles != 12 * n || each.inView != count)
        {
            state.SkipWithError(
                ("not the same boxes drawn on both sides: " +
                 counts("program fewest and most", program.fewest, program.most) + ", " +
                 counts("plain drawn and in view", each.counts.boxDraws, uint64_t(each.inView)) +
                 ", batched triangles " + std::to_string(batched.counts.triangles))
                    .c_str());
            return;
        }
    }
}

void BM_ViewFewInView(benchmark::State& state)
{
    const int count = int(state.range(0));
    const double seconds = count >= 100000 ? 20.0 : 5.0;
    for (auto _ : state)
    {
        Shown shown = showBoxes("few", count, nullptr, {"--objects-only"});
        if (!shown.problem.empty())
        {
            state.SkipWithError(shown.problem.c_str());
            return;
        }
        const std::vector<std::string> matrices = viewMatrices(shown.program->session().dump(300000));
        shown.program->waitFrames(2, 600.0);
        const Rate program = measureRate(*shown.program, seconds);
        shown.program->quit();
        shown = Shown();
        Server server(boxServer(count, {"--objects-only"}));
        const PlainClientRun plain = runPlainClient(server.port(), seconds, matrices);
        state.counters["program_fps"] = program.fps;
        state.counters["plain_fps"] = plain.fps;
        state.counters["ratio"] = plain.fps > 0.0 ? program.fps / plain.fps : 0.0;
        state.counters["program_drawn_min"] = double(program.fewest);
        state.counters["program_drawn_max"] = double(program.most);
        state.counters["plain_drawn_min"] = plain.drawnMin;
        state.counters["plain_drawn_max"] = plain.drawnMax;
        // The boxes bob in and out of the view's edges: each side's range holds the other's frames.
        if (matrices.empty() || !plain.ok || plain.objects != count ||
            program.fewest < uint64_t(plain.drawnMin) || program.most > uint64_t(plain.drawnMax) ||
            program.fewest == 0)
        {
            state.SkipWithError(("not the same boxes drawn on both sides: " +
                                 counts("program fewest and most", program.fewest, program.most) + ", " +
                                 counts("plain", uint64_t(plain.drawnMin), uint64_t(plain.drawnMax)) +
                                 ", plain objects " + std::to_string(plain.objects))
                                    .c_str());
            return;
        }
    }
}

void BM_LoadScene(benchmark::State& state)
{
    const int count = int(state.range(0));
    const Camera camera = gridCamera(count);
    for (auto _ : state)
    {
        // The camera matrices of the grid, for the plain client, from a program that shows the grid.
        std::vector<std::string> matrices;
        {
            Shown shown = showBoxes("camera", 0, &camera, {"--objects-only"});
            matrices = viewMatrices(shown.program->session().dump(60000));
            shown.program->quit();
        }
        Server plainServer(boxServer(count, {"--objects-only"}));
        const PlainClientRun plain = runPlainClient(plainServer.port(), 0.5, matrices);

        Server server(boxServer(count, {"--objects-only", "--clients", "1"}));
        Program::Options options;
        options.port = server.port();
        options.camera = &camera;
        Program program("load", options);
        Clock::time_point accepted;
        if (!program.started() || !server.waitLine("client", 60.0, &accepted))
        {
            state.SkipWithError("the server or the program did not start");
            return;
        }
        const double cpuBefore = cpuSecondsOf(program.pid());
        const Frame full = program.waitFrame([count](const Frame& f) { return drawsBoxes(f, count); }, 600.0);
        const double cpu = cpuSecondsOf(program.pid()) - cpuBefore;
        const double seconds =
            std::chrono::duration<double>(
                std::chrono::steady_clock::time_point(std::chrono::nanoseconds(full.lastFrameNs)) - accepted)
                .count();
        program.quit();
        state.counters["program_s"] = seconds;
        state.counters["program_cpu_s"] = cpu;
        state.counters["plain_s"] = plain.firstFrameSeconds;
        state.counters["ratio"] = plain.firstFrameSeconds > 0.0 ? seconds / plain.firstFrameSeconds : 0.0;
        state.counters["plain_drawn"] = plain.drawnMax;
        if (!drawsBoxes(full, count) || !plain.ok || plain.drawnMax != count)
        {
            state.SkipWithError(("the scene did not show whole: program drew " +
                                 std::to_string(full.boxDraws) + ", plain " + std::to_string(plain.drawnMax))
                                    .c_str());
            return;
        }
    }
}

double indexThroughTheLibrary(const std::string& path)
{
    tqLumoInitBaseSystem();
    tqLumoMovieFrameIndex index;
    const Clock::time_point start = Clock::now();
    tqLumoStartMoviePlayback(path.c_str(), &index);
    while (tqLumoIndexMovieFrame())
    {
    }
    // The end of the indexing, as the program's open has it: the count, the records fitted to size.
    tqLumoRestartMoviePlayback(path.c_str());
    const double elapsed = secondsSince(start);
    tqLumoCloseMovie();
    return index.m_frameCount > 0 ? elapsed : -1.0;
}

// The program without a server, its first frame drawn.
std::unique_ptr<Program> idleProgram(const std::string& name)
{
    std::unique_ptr<Program> program = std::make_unique<Program>(name, Program::Options());
    program->waitFrame([](const Frame& f) { return f.frames > 0; }, 60.0);
    return program;
}

// Opens the movie through File > Open; the seconds from the command to the first presented frame that
// draws anything, which the program draws once the movie is indexed and its first frame read (an
// empty view draws no triangles), and the processor seconds meanwhile. -1 when the movie did not open.
double openToFirstFrame(Program& program, const std::string& path, double& cpuSeconds)
{
    const uint64_t before = program.frame().frames;
    const double cpuBefore = cpuSecondsOf(program.pid());
    const Clock::time_point start = Clock::now();
    program.session().send("command\t" + std::to_string(ID_MOVIE_OPEN));
    program.session().send("answer\t5100\t1000=" + path);
    const Frame shown =
        program.waitFrame([before](const Frame& f) { return f.frames > before && f.triangles > 0; }, 300.0);
    cpuSeconds = cpuSecondsOf(program.pid()) - cpuBefore;
    if (shown.triangles == 0 || fieldOf(program.session().dump(60000), "movie", 2) != 1)
    {
        return -1.0;
    }
    return std::chrono::duration<double>(Clock::time_point(std::chrono::nanoseconds(shown.lastFrameNs)) -
                                         start)
        .count();
}

void BM_MovieOpen(benchmark::State& state)
{
    const std::string movie = recordServer("demo", {"--demo", "--frames", "19065"});
    const std::string tiny = recordServer("tiny", {"--frames", "1", "--keep-scene"});
    for (auto _ : state)
    {
        const double library = indexThroughTheLibrary(movie);
        // What the dialog and the first frame cost alone: the same steps for a movie of one frame.
        std::unique_ptr<Program> program = idleProgram("open");
        double overheadCpu = 0.0;
        const double overhead = openToFirstFrame(*program, tiny, overheadCpu);
        program->quit();
        program = idleProgram("open");
        double wholeCpu = 0.0;
        const double whole = openToFirstFrame(*program, movie, wholeCpu);
        program->quit();
        if (whole < 0.0 || overhead < 0.0 || library < 0.0)
        {
            state.SkipWithError(library < 0.0 ? "the library did not index the movie"
                                              : "the movie did not open");
            return;
        }
        const double opened = std::max(whole - overhead, 1e-6);
        state.counters["program_s"] = opened;
        state.counters["program_cpu_s"] = wholeCpu - overheadCpu;
        state.counters["library_s"] = library;
        state.counters["ratio"] = library / opened;
        state.counters["file_MB"] = double(std::filesystem::file_size(movie)) / 1e6;
    }
}

void BM_MovieMemory(benchmark::State& state)
{
    const std::string movie = recordServer("boxes", {"--objects", "1000", "--frames", "4000"});
    for (auto _ : state)
    {
        std::unique_ptr<Program> program = idleProgram("memory");
        const long before = residentKbOf(program->pid());
        if (openMovie(program->session(), movie, 100) < 0.0)
        {
            state.SkipWithError("the movie did not open");
            return;
        }
        const long after = residentKbOf(program->pid());
        program->quit();
        state.counters["bytes_per_byte"] =
            double(after - before) * 1024.0 / double(std::filesystem::file_size(movie));
        state.counters["resident_MB"] = double(after) * 1024.0 / 1e6;
        state.counters["file_MB"] = double(std::filesystem::file_size(movie)) / 1e6;
    }
}

// The program's resident kilobytes with the server's count still boxes drawn, every one in view.
long programResidentWith(int count, std::string& problem)
{
    const Camera camera = gridCamera(std::max(count, 1));
    Shown shown = showBoxes("shapes", count, &camera, {"--objects-only", "--still-objects"});
    problem = shown.problem;
    if (!problem.empty())
    {
        return -1;
    }
    shown.program->waitFrames(3, 600.0);
    const long kb = residentKbOf(shown.program->pid());
    shown.program->quit();
    return kb;
}

void BM_MemoryPerShape(benchmark::State& state)
{
    const int count = 100000;
    for (auto _ : state)
    {
        std::string problem;
        const long none = programResidentWith(0, problem);
        const long all = problem.empty() ? programResidentWith(count, problem) : -1;
        if (!problem.empty())
        {
            state.SkipWithError(problem.c_str());
            return;
        }
        const PlainBoxesRun plainNone = runPlainBoxes(0, "each", 1.0, {});
        const PlainBoxesRun plainAll = runPlainBoxes(count, "each", 1.0, {});
        const double program = double(all - none) * 1024.0 / count;
        const double plain = double(plainAll.rssEndKb - plainNone.rssEndKb) * 1024.0 / count;
        state.counters["program_B"] = program;
        state.counters["plain_B"] = plain;
        state.counters["ratio"] = plain > 0.0 ? program / plain : 0.0;
    }
}

// The demonstration with every processor busy: the frames the view draws per second and how many
// frames the program is behind the server, against the server's own pace. Busy loops, one a
// processor, run beside it for the measured seconds only.
void BM_DemoUnderLoad(benchmark::State& state)
{
    const double seconds = 20.0;
    for (auto _ : state)
    {
        Server server({"--port", "0", "--demo", "--seconds", "120", "--linger", "0"});
        Program::Options options;
        options.port = server.port();
        Program program("demo", options);
        if (server.port() <= 0 || !program.started() || !server.waitFrame(100, 60.0))
        {
            state.SkipWithError("the demonstration did not start");
            return;
        }
        std::atomic<bool> stop(false);
        std::vector<std::thread> burners;
        for (unsigned i = 0; i < std::thread::hardware_concurrency(); ++i)
        {
            burners.emplace_back(
                [&stop]
                {
                    volatile unsigned long spin = 0;
                    while (!stop)
                    {
                        spin = spin + 1;
                    }
                });
        }
        const Frame first = program.frame();
        const int firstSent = server.lastFrame();
        const Clock::time_point start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const Frame last = program.frame();
        const int lastSent = server.lastFrame();
        const double elapsed = secondsSince(start);
        stop = true;
        for (std::thread& burner : burners)
        {
            burner.join();
        }
        const tqGuiDump dump = program.session().dump(60000);
        state.counters["drawn_fps"] = framesPerSecond(first, last);
        state.counters["server_fps"] = double(lastSent - firstSent) / elapsed;
        state.counters["frames_behind"] = double(server.lastFrame() - fieldOf(dump, "frames", 1));
        program.quit();
    }
}

// Start-up of a program to its first presented frame: wall and processor seconds, the mean of runs.
struct StartUp
{
    double seconds = 0.0;
    double cpuSeconds = 0.0;
};

bool addStartUp(const std::vector<std::string>& words, const std::vector<std::string>& environment, int runs,
                StartUp& sum)
{
    const Captured run = runCounted(words, environment);
    if (run.status != 0 || run.counts.frames == 0)
    {
        return false;
    }
    const Clock::time_point first{std::chrono::nanoseconds(run.counts.firstFrameNs)};
    sum.seconds += std::chrono::duration<double>(first - run.spawned).count() / runs;
    sum.cpuSeconds += double(run.counts.firstFrameCpuNs) * 1e-9 / runs;
    return true;
}

void BM_StartUp(benchmark::State& state)
{
    const std::string startFolder = folder() + "/startup";
    std::filesystem::create_directories(startFolder + "/Tarqo");
    const std::string automation = startFolder + "/automation";
    tqWriteFile(automation, "wait-frame\nquit\n");
    tqWriteFile(startFolder + "/Tarqo/Registry", programSettings(0));
    std::vector<std::string> environment = softwareGl();
    environment.push_back("LUMO_CONFIG_HOME=" + startFolder);
    environment.push_back("LUMO_AUTOMATION=" + automation);
    const int runs = 5;
    for (auto _ : state)
    {
        StartUp program;
        StartUp plain;
        for (int i = 0; i < runs; ++i)
        {
            if (!addStartUp({LUMO_MINIMAL_GL_FRAME}, softwareGl(), runs, plain) ||
                !addStartUp({LUMO_APP, "-ogl"}, environment, runs, program))
            {
                state.SkipWithError("a program failed or drew no frame");
                return;
            }
        }
        state.counters["program_ms"] = program.seconds * 1e3;
        state.counters["plain_ms"] = plain.seconds * 1e3;
        state.counters["program_cpu_ms"] = program.cpuSeconds * 1e3;
        state.counters["plain_cpu_ms"] = plain.cpuSeconds * 1e3;
        state.counters["ratio"] = plain.seconds > 0.0 ? program.seconds / plain.seconds : 0.0;
    }
}
} // namespace

BENCHMARK(BM_ViewAllInView)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_ViewFewInView)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LoadScene)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MovieOpen)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MovieMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_MemoryPerShape)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_DemoUnderLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
