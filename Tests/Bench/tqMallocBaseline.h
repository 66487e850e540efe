#pragma once
// The runtime's allocator as the baseline of the memory benchmarks: each round allocates one block of
// every size in the table and releases them in reverse order, as the rounds it is compared with do.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Common/Base/tqBaseTypes.h"

template <int N> void tqMallocRounds(benchmark::State& state, const tqInt32 (&sizes)[N])
{
    void* blocks[N];
    for (auto _ : state)
    {
        for (int i = 0; i < N; ++i)
        {
            blocks[i] = std::malloc(size_t(sizes[i]));
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = N - 1; i >= 0; --i)
        {
            std::free(blocks[i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * N);
}
