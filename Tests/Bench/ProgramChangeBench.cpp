// What changes to many objects cost the desktop program, timed by the test server from each frame's
// first byte to its acknowledgement (--frame-times), which the program sends once it has taken in the
// frame and drawn the one before, beside bench_plain_client reading the same stream:
//
//   BM_BulkChanges      200,000 objects added in one frame, all recoloured in a later one and all
//                       removed in a third (--bulk-objects), each change costed as its frame and the four
//                       after it (where the first drawing of the change falls) less five still frames
//                       after them. The ratios compare recolour and removal with the addition.
//   BM_RecoloursPerFrame  1,000 of 100,000 still boxes recoloured every frame, against the frames of the
//                       same scene with nothing changed: the median frame of each.
//   BM_DumpCost         one state dump of the program (the automation's "dump") with 1,000, 10,000 and
//                       100,000 boxes shown: the time each object adds, from 1,000 to 10,000 and from
//                       10,000 to 100,000, by the program's own time for the dump (its "dumpseconds"),
//                       since the automation's tick of 50 ms would hide the first slope. Equal slopes
//                       (a ratio of 1) make a dump linear in the objects.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/Support/tqGuiDumpLines.h"
#include "Bench/Support/tqProgramBench.h"

using namespace tqProgramBench;

namespace
{
typedef tqGlDrawCountsFile::Frame Frame;

double median(std::vector<double> values)
{
    if (values.empty())
    {
        return -1.0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The frame times of frames first to first + count - 1; empty when one is missing.
std::vector<double> frameTimes(const Server& server, int first, int count)
{
    std::vector<double> times;
    for (int f = first; f < first + count; ++f)
    {
        const double ms = server.frameMs(f);
        if (ms < 0.0)
        {
            return {};
        }
        times.push_back(ms);
    }
    return times;
}

// The seconds a change in frame f cost: frames f to f + 4, less five of the still frames after them.
double changeSeconds(const Server& server, int f)
{
    const std::vector<double> change = frameTimes(server, f, 5);
    const std::vector<double> still = frameTimes(server, f + 5, 5);
    if (change.empty() || still.empty())
    {
        return -1.0;
    }
    double sum = 0.0;
    for (double ms : change)
    {
        sum += ms;
    }
    return (sum - 5.0 * median(still)) * 1e-3;
}

// Runs a reader against a server with these arguments until the server is done: the program or, when
// plain is set, bench_plain_client, both with the view's default camera. Whether the server finished.
bool play(const std::vector<std::string>& arguments, bool plain, Server*& out, std::unique_ptr<Server>& keep)
{
    keep = std::make_unique<Server>(arguments);
    out = keep.get();
    if (plain)
    {
        return runPlainClient(keep->port(), 0.0, defaultViewMatrices()).ok && keep->waitLine("done", 60.0);
    }
    Program::Options options;
    options.port = keep->port();
    Program program("changes", options);
    const bool finished = program.started() && keep->waitLine("done", 3600.0);
    program.quit();
    return finished;
}

void BM_BulkChanges(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<std::string> arguments = boxServer(
        0, {"--objects-only", "--bulk-objects", std::to_string(count), "--frames", "40", "--frame-times"},
        3600);
    for (auto _ : state)
    {
        double seconds[2][3] = {};
        for (int side = 0; side < 2; ++side)
        {
            Server* server = nullptr;
            std::unique_ptr<Server> keep;
            if (!play(arguments, side == 1, server, keep))
            {
                state.SkipWithError(side == 0 ? "the program did not finish the changes"
                                              : "the plain client did not finish the changes");
                return;
            }
            seconds[side][0] = changeSeconds(*server, 10);
            seconds[side][1] = changeSeconds(*server, 20);
            seconds[side][2] = changeSeconds(*server, 30);
        }
        state.counters["add_s"] = seconds[0][0];
        state.counters["recolour_s"] = seconds[0][1];
        state.counters["remove_s"] = seconds[0][2];
        state.counters["plain_add_s"] = seconds[1][0];
        state.counters["plain_recolour_s"] = seconds[1][1];
        state.counters["plain_remove_s"] = seconds[1][2];
        state.counters["recolour_over_add"] = seconds[0][1] / seconds[0][0];
        state.counters["remove_over_add"] = seconds[0][2] / seconds[0][0];
    }
}

void BM_RecoloursPerFrame(benchmark::State& state)
{
    const int count = 100000;
    const int perFrame = int(state.range(0));
    // Frames 10 to 209 still, 210 to 409 with the recolours; the medians of the last 150 of each.
    const std::vector<std::string> arguments =
        boxServer(count,
                  {"--objects-only", "--still-objects", "--recolour-per-frame", std::to_string(perFrame),
                   "--recolour-from", "210", "--frames", "410", "--frame-times"},
                  3600);
    for (auto _ : state)
    {
        double still[2] = {};
        double recoloured[2] = {};
        for (int side = 0; side < 2; ++side)
        {
            Server* server = nullptr;
            std::unique_ptr<Server> keep;
            if (!play(arguments, side == 1, server, keep))
            {
                state.SkipWithError(side == 0 ? "the program did not finish the frames"
                                              : "the plain client did not finish the frames");
                return;
            }
            still[side] = median(frameTimes(*server, 60, 150));
            recoloured[side] = median(frameTimes(*server, 260, 150));
        }
        state.counters["still_ms"] = still[0];
        state.counters["recolour_ms"] = recoloured[0];
        state.counters["ratio"] = recoloured[0] / still[0];
        state.counters["plain_still_ms"] = still[1];
        state.counters["plain_recolour_ms"] = recoloured[1];
        state.counters["plain_ratio"] = recoloured[1] / still[1];
    }
}

// The fastest of three dumps of the program with count still boxes, in seconds; -1 when it failed.
// The fastest of three dumps with count boxes shown: the seconds the program took to write it, and
// the seconds from the request to the file read back here, which the automation's 50 ms tick adds to.
struct DumpTime
{
    double program = -1.0;
    double wall = -1.0;
};

DumpTime dumpSeconds(int count)
{
    DumpTime fastest;
    Server server(boxServer(count, {"--objects-only", "--still-objects"}));
    Program::Options options;
    options.port = server.port();
    Program program("dump", options);
    if (!program.started() || !server.waitFrame(5, 600.0))
    {
        return fastest;
    }
    for (int i = 0; i < 3; ++i)
    {
        const Clock::time_point start = Clock::now();
        const tqGuiDump dump = program.session().dump(600000);
        const double seconds = secondsSince(start);
        const tqDumpDumpSeconds written = tqDumpDumpSeconds::find(dump);
        const double own = written.found() ? std::atof(written.seconds().c_str()) : -1.0;
        if (fieldOf(dump, "viewworld", 1) < count || own < 0.0)
        {
            return DumpTime();
        }
        fastest.program = fastest.program < 0.0 ? own : std::min(fastest.program, own);
        fastest.wall = fastest.wall < 0.0 ? seconds : std::min(fastest.wall, seconds);
    }
    program.quit();
    return fastest;
}

void BM_DumpCost(benchmark::State& state)
{
    for (auto _ : state)
    {
        const DumpTime small = dumpSeconds(1000);
        const DumpTime middle = dumpSeconds(10000);
        const DumpTime large = dumpSeconds(100000);
        if (small.program < 0.0 || middle.program < 0.0 || large.program < 0.0)
        {
            state.SkipWithError("a dump did not come or did not hold the boxes");
            return;
        }
        const double low = (middle.program - small.program) / 9000.0;
        const double high = (large.program - middle.program) / 90000.0;
        state.counters["dump_1k_s"] = small.program;
        state.counters["dump_10k_s"] = middle.program;
        state.counters["dump_100k_s"] = large.program;
        state.counters["wall_1k_s"] = small.wall;
        state.counters["wall_10k_s"] = middle.wall;
        state.counters["wall_100k_s"] = large.wall;
        state.counters["us_per_object_10k"] = low * 1e6;
        state.counters["us_per_object_100k"] = high * 1e6;
        state.counters["ratio"] = low > 0.0 ? high / low : 0.0;
    }
}
} // namespace

BENCHMARK(BM_BulkChanges)->Arg(200000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_RecoloursPerFrame)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_DumpCost)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
