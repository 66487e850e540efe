// Analysis throughput of monitor streams: translating a received capture and building its timer
// trees, in stream bytes per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Common/Base/Monitor/tqMonitorStreamAnalyzer.h"
#include "Tests/Base/Support/tqMonitorStreamTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
// A capture like a busy simulation thread's: nested timers, lists with splits, groups and samples.
void buildCapture(tqTestMonitorStream& s, std::size_t bytes)
{
    static const char* const begins[] = {"TtCollide", "TtNarrowphase", "TtSolve", "TtIntegrate"};
    static const char* const ends[] = {"EtCollide", "EtNarrowphase", "EtSolve", "EtIntegrate"};
    // One round of the loop below adds 4 * (17 + 230) + 3 + 40 + 90 + 5 = 1126 ticks and the start
    // is 65536 below the wrap, so the counter wraps in the 59th round.
    tqUint32 t = 0xFFFF0000u; // the counter wraps during the capture
    auto at = [&t](tqUint32 step)
    {
        t += step;
        return t;
    };
    int i = 0;
    // The size is tested only between rounds, so the capture ends with every timer closed and may
    // run past the requested bytes by part of a round.
    while (s.size() < bytes)
    {
        s.timer("TtPhysics", at(0), t / 2);
        s.command("PtJobs");
        for (int k = 0; k < 4; k++)
        {
            // Begin and end use the same index, so the names pair up while their order shifts each
            // round: i = 1 starts with TtNarrowphase and finishes with TtCollide.
            s.timer(begins[(i + k) % 4], at(17), t / 2);
            s.value("MtBodies", float(k + i % 100));
            s.timer(ends[(i + k) % 4], at(230), t / 2);
        }
        s.list("LtSolver", at(3), t / 2, "StSetup");
        s.timer("StIterate", at(40), t / 2);
        s.timer("lt", at(90), t / 2);
        s.command("pt");
        s.timer("EtPhysics", at(5), t / 2);
        i++;
    }
}

struct Fixture
{
    Fixture(std::size_t bytes, bool bigEndian) : m_stream(bigEndian), m_bigEndian(bigEndian)
    {
        buildCapture(m_stream, bytes);
        m_stream.learnNames(m_names, m_map);
        // applyStringMap works in place, so it gets a copy and m_stream keeps the raw bytes. The
        // names and the map must have been learned before.
        m_translated = m_stream.bytes();
        m_end = tqMonitorStreamAnalyzer::applyStringMap(
            m_translated.data(), m_translated.data() + m_translated.size(), m_map, m_names, bigEndian);
    }

    tqTestMonitorStream m_stream;
    bool m_bigEndian;
    tqMonitorStreamNameTable m_names;
    tqPtrHashMap m_map;
    std::vector<char> m_translated;
    // Points into the buffer of m_translated, so that vector must not be resized, nor the fixture
    // copied, while this is in use.
    char* m_end;
};
} // namespace

static void BM_TranslateStream(benchmark::State& state)
{
    // Declared before the fixture so that it is destroyed after it.
    tqTestMemory memory;
    Fixture f(std::size_t(state.range(0)), state.range(1) != 0);
    std::vector<char> work(f.m_stream.size());
    for (auto _ : state)
    {
        // Each translation needs untranslated input, so the raw bytes are copied back first; the
        // copy is part of the measured time.
        std::memcpy(work.data(), f.m_stream.begin(), work.size());
        char* end = tqMonitorStreamAnalyzer::applyStringMap(work.data(), work.data() + work.size(), f.m_map,
                                                            f.m_names, f.m_bigEndian);
        benchmark::DoNotOptimize(end);
    }
    state.SetBytesProcessed(tqInt64(state.iterations()) * tqInt64(work.size()));
}
BENCHMARK(BM_TranslateStream)->Args({4 << 20, 0})->Args({4 << 20, 1})->Unit(benchmark::kMillisecond);

static void BM_BuildTree(benchmark::State& state)
{
    tqTestMemory memory;
    Fixture f(std::size_t(state.range(0)), false);
    tqMonitorStreamFrameInfo info;
    info.m_timerFactor0 = 0.001f;
    const bool merge = state.range(1) != 0;
    for (auto _ : state)
    {
        tqMonitorStreamAnalyzer::Node* root = tqMonitorStreamAnalyzer::makeTreeForFrame(
            f.m_translated.data(), f.m_end, info, "/", merge, f.m_names);
        benchmark::DoNotOptimize(root);
        // The caller owns the tree, so freeing its nodes is timed along with building them.
        delete root;
    }
    state.SetBytesProcessed(tqInt64(state.iterations()) * tqInt64(f.m_end - f.m_translated.data()));
}
// With merging (as the statistics handler builds its trees) and without (as recordings are built).
BENCHMARK(BM_BuildTree)->Args({4 << 20, 1})->Args({4 << 20, 0})->Unit(benchmark::kMillisecond);
