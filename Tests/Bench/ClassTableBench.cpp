// Start-up with the release class tables, against the same program without them (the anchor): each
// iteration starts the program and waits for it to end after its first registry lookup. The goal is
// under 100 ms and within a few milliseconds of the anchor. A third row adds the preparation of every
// table on the path from "Tarqo-3.0.0".

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace
{
bool runOnce(const char* program, const char* argument)
{
    std::vector<char*> argv = {const_cast<char*>(program)};
    if (argument != nullptr)
    {
        argv.push_back(const_cast<char*>(argument));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, argv.data(), environ) != 0)
    {
        return false;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void run(benchmark::State& state, const char* program, const char* argument)
{
    for (auto _ : state)
    {
        if (!runOnce(program, argument))
        {
            state.SkipWithError("the start-up program failed");
            return;
        }
    }
}

void BM_StartWithoutTables(benchmark::State& state)
{
    run(state, LUMO_PLAIN_STARTUP, nullptr);
}
void BM_StartWithTables(benchmark::State& state)
{
    run(state, LUMO_TABLES_STARTUP, nullptr);
}
void BM_StartWithTablesAndPrepareThePathFromTheOldest(benchmark::State& state)
{
    run(state, LUMO_TABLES_STARTUP, "prepare");
}
} // namespace

BENCHMARK(BM_StartWithoutTables)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_StartWithTables)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_StartWithTablesAndPrepareThePathFromTheOldest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);
