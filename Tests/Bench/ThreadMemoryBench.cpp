// Thread-memory allocation and release against the runtime's malloc/free, on one thread and on eight
// threads, each with its own thread memory over one shared pool.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "tqMallocBaseline.h"

namespace
{
// Each benchmark times rounds that fill a table of 64 pointers and then release all of them, and
// reports its rate per block rather than per round. The thread-memory rows first install an
// instance for the calling thread through ThreadMemoryScope, which draws on the one pool from
// sharedPool(). The chunk and headed rows walk s_sizes and release in reverse; the churn rows use
// one size and release in allocation order.
const int BLOCKS_PER_ROUND = 64;
const int CHURN_SIZE = 32;

// Exactly 64 entries: with fewer, the rest would silently be zero and the loops would ask for
// empty blocks.
const tqInt32 s_sizes[BLOCKS_PER_ROUND] = {
    16, 24,  32,   40,   48,  64,  80,  96,  112, 128, 160, 192, 256, 320, 400, 512,  16, 32, 48, 64, 16, 32,
    64, 128, 24,   40,   56,  72,  88,  104, 120, 136, 16,  16,  16,  16,  32,  32,   32, 32, 64, 64, 64, 64,
    96, 96,  1024, 2048, 200, 240, 300, 350, 450, 500, 544, 20,  28,  36,  44,  4000, 60, 68, 76, 84};

tqPoolMemory& sharedPool()
{
    // Initialised once even when eight threads arrive together, and not deleted, so no destructor
    // can run while a thread memory still refers to the pool.
    static tqPoolMemory* pool = new tqPoolMemory(16);
    return *pool;
}

// Gives the benchmark thread a thread memory of its own for the run.
class ThreadMemoryScope
{
public:
    ThreadMemoryScope() : m_stack(256 * 1024)
    {
        tqThreadMemory* m = new tqThreadMemory(&sharedPool());
        tqThreadMemory::replaceInstance(m);
        // Drops the creator's reference; m is used on the next line, so this relies on
        // replaceInstance holding one of its own.
        m->removeReference();
        m->setStackArea(m_stack.data(), int(m_stack.size()));
    }
    // The body runs before m_stack is destroyed, so the instance is replaced while its stack area
    // still exists.
    ~ThreadMemoryScope() { tqThreadMemory::replaceInstance(nullptr); }

private:
    std::vector<char> m_stack;
};

void BM_ThreadMemoryChunk(benchmark::State& state)
{
    // Must come before getInstance(), or tm would refer to the instance that the scope replaces.
    ThreadMemoryScope scope;
    tqThreadMemory& tm = tqThreadMemory::getInstance();
    void* blocks[BLOCKS_PER_ROUND];
    for (auto _ : state)
    {
        for (int i = 0; i < BLOCKS_PER_ROUND; ++i)
        {
            blocks[i] = tm.allocateChunk(s_sizes[i], 24);
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = BLOCKS_PER_ROUND - 1; i >= 0; --i)
        {
            // A chunk is released with the size it was allocated with, so both loops index s_sizes
            // alike.
            tm.deallocateChunk(blocks[i], s_sizes[i], 24);
        }
    }
    state.SetItemsProcessed(state.iterations() * BLOCKS_PER_ROUND);
}

void BM_ThreadMemoryHeaded(benchmark::State& state)
{
    ThreadMemoryScope scope;
    tqThreadMemory& tm = tqThreadMemory::getInstance();
    void* blocks[BLOCKS_PER_ROUND];
    for (auto _ : state)
    {
        for (int i = 0; i < BLOCKS_PER_ROUND; ++i)
        {
            blocks[i] = tm.allocate(s_sizes[i], 24);
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = BLOCKS_PER_ROUND - 1; i >= 0; --i)
        {
            // Only the pointer is passed here, unlike the chunk row.
            tm.deallocate(blocks[i]);
        }
    }
    // One item is an allocation with its release: 1,000 rounds count as 64,000.
    state.SetItemsProcessed(state.iterations() * BLOCKS_PER_ROUND);
}

// Allocation in one order, release in another, so that rows fill and drain across the batch limits.
// Headed blocks, since free is not told the size either.
void BM_ThreadMemoryChurn(benchmark::State& state)
{
    ThreadMemoryScope scope;
    tqThreadMemory& tm = tqThreadMemory::getInstance();
    void* blocks[BLOCKS_PER_ROUND];
    for (auto _ : state)
    {
        for (int i = 0; i < BLOCKS_PER_ROUND; ++i)
        {
            blocks[i] = tm.allocate(CHURN_SIZE, 24);
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = 0; i < BLOCKS_PER_ROUND; ++i)
        {
            // The oldest block goes first; at the peak 64 blocks of 32 bytes, 2,048 bytes, are
            // live.
            tm.deallocate(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * BLOCKS_PER_ROUND);
}

void BM_Malloc(benchmark::State& state)
{
    tqMallocRounds(state, s_sizes);
}

void BM_MallocChurn(benchmark::State& state)
{
    void* blocks[BLOCKS_PER_ROUND];
    for (auto _ : state)
    {
        for (int i = 0; i < BLOCKS_PER_ROUND; ++i)
        {
            blocks[i] = std::malloc(CHURN_SIZE);
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = 0; i < BLOCKS_PER_ROUND; ++i)
        {
            // Same order as in BM_ThreadMemoryChurn, so the two rows differ only in the allocator.
            std::free(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * BLOCKS_PER_ROUND);
}
} // namespace

BENCHMARK(BM_ThreadMemoryChunk);
BENCHMARK(BM_ThreadMemoryHeaded);
BENCHMARK(BM_ThreadMemoryChurn);
BENCHMARK(BM_Malloc);
BENCHMARK(BM_MallocChurn);
// Rates use wall-clock time here, so waiting between threads counts too.
BENCHMARK(BM_ThreadMemoryChunk)->Threads(8)->UseRealTime();
BENCHMARK(BM_ThreadMemoryHeaded)->Threads(8)->UseRealTime();
BENCHMARK(BM_ThreadMemoryChurn)->Threads(8)->UseRealTime();
BENCHMARK(BM_Malloc)->Threads(8)->UseRealTime();
BENCHMARK(BM_MallocChurn)->Threads(8)->UseRealTime();
