// Small-block allocation and release straight on the shared pool, against the runtime's malloc/free,
// on one thread and on eight threads sharing the pool.

#include <benchmark/benchmark.h>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "tqMallocBaseline.h"

namespace
{
// Each round fills an array local to the thread with 64 blocks, then frees them in reverse order.
// The pool is one process-wide object, so the threaded runs contend for it, while the size table
// is also handed to the malloc baseline.
const int BLOCKS_PER_ROUND = 64;

// Request sizes spread over the carved rows.
const tqInt32 s_sizes[BLOCKS_PER_ROUND] = {
    16, 24,  32,  40,  48,  64,  80,  96,  112, 128, 160, 192, 256, 320, 400, 512, 16, 32, 48, 64, 16, 32,
    64, 128, 24,  40,  56,  72,  88,  104, 120, 136, 16,  16,  16,  16,  32,  32,  32, 32, 64, 64, 64, 64,
    96, 96,  128, 128, 200, 240, 300, 350, 450, 500, 544, 20,  28,  36,  44,  52,  60, 68, 76, 84};

tqPoolMemory& sharedPool()
{
    // The static local is initialised once even if eight threads arrive together, and it is never
    // deleted.
    static tqPoolMemory* pool = new tqPoolMemory(16);
    return *pool;
}

void BM_PoolChunk(benchmark::State& state)
{
    tqPoolMemory& pool = sharedPool();
    void* blocks[BLOCKS_PER_ROUND];
    for (auto _ : state)
    {
        for (int i = 0; i < BLOCKS_PER_ROUND; ++i)
        {
            blocks[i] = pool.allocateChunk(s_sizes[i], 24);
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = BLOCKS_PER_ROUND - 1; i >= 0; --i)
        {
            // The release passes the size used at allocation, since the pool is given it again.
            pool.deallocateChunk(blocks[i], s_sizes[i], 24);
        }
    }
    state.SetItemsProcessed(state.iterations() * BLOCKS_PER_ROUND);
}

void BM_PoolBatch(benchmark::State& state)
{
    tqPoolMemory& pool = sharedPool();
    void* blocks[BLOCKS_PER_ROUND];
    for (auto _ : state)
    {
        for (int i = 0; i < BLOCKS_PER_ROUND; i += 4)
        {
            // Four blocks share the size of the group's first entry: i = 4 requests four of 48
            // bytes, ignoring 64, 80 and 96.
            pool.allocateChunkBatch(blocks + i, 4, s_sizes[i], 24);
        }
        benchmark::DoNotOptimize(blocks);
        // Starting at 60 revisits the same group starts, so sizes match.
        for (int i = BLOCKS_PER_ROUND - 4; i >= 0; i -= 4)
        {
            pool.deallocateChunkBatch(blocks + i, 4, s_sizes[i], 24);
        }
    }
    state.SetItemsProcessed(state.iterations() * BLOCKS_PER_ROUND);
}

void BM_Malloc(benchmark::State& state)
{
    tqMallocRounds(state, s_sizes);
}
} // namespace

BENCHMARK(BM_PoolChunk);
BENCHMARK(BM_PoolBatch);
BENCHMARK(BM_Malloc);
// Wall time makes waiting between threads count.
BENCHMARK(BM_PoolChunk)->Threads(8)->UseRealTime();
BENCHMARK(BM_PoolBatch)->Threads(8)->UseRealTime();
BENCHMARK(BM_Malloc)->Threads(8)->UseRealTime();
