// Insert and find of the library's hash maps against std::unordered_map, at 1e3, 1e5 and 1e6 entries.
// Keys are what the maps hold in this program: addresses of heap objects, 64-bit ids, and names; the
// finds also with misses, in a random order, by copies of the names, and with page-aligned addresses.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
// Addresses 48 bytes apart (as objects of a heap row would be), in a shuffled order.
std::vector<tqUint64> pointerKeys(tqInt64 n)
{
    std::vector<tqUint64> keys(static_cast<size_t>(n));
    for (tqInt64 i = 0; i < n; i++)
    {
        // Distinct by construction: key 0 is the base address, key 1 lies 48 bytes above it and
        // key 2 lies 96 above. The addresses are only numbers here and are never dereferenced.
        keys[size_t(i)] = 0x000055D0C0DE0000ull + tqUint64(i) * 48;
    }
    // The fixed seed gives the library's map and the standard one the same order, so their rows
    // differ by the map alone. Without the shuffle the keys would arrive in ascending order.
    std::shuffle(keys.begin(), keys.end(), std::mt19937_64(1));
    return keys;
}

// Ids spread over the whole 64-bit range.
std::vector<tqUint64> idKeys(tqInt64 n)
{
    std::mt19937_64 rng(2);
    std::vector<tqUint64> keys(static_cast<size_t>(n));
    for (auto& k : keys)
    {
        // Draws again when the value is all ones, so that value is never a key. Duplicates are not
        // checked for: among a million 64-bit draws the chance of one is about 3 in 100 million.
        do
        {
            k = rng();
        } while (k == ~tqUint64(0));
    }
    return keys;
}

// The names share an eleven-character prefix and differ only in the number behind it:
// tqClassName0, tqClassName7919, tqClassName15838. A comparison from the front must therefore pass
// the whole prefix before it can tell two of them apart.
std::vector<std::string> nameKeys(tqInt64 n)
{
    std::vector<std::string> keys;
    keys.reserve(size_t(n));
    for (tqInt64 i = 0; i < n; i++)
    {
        keys.push_back("tqClassName" + std::to_string(i * 7919));
    }
    return keys;
}

// Times a whole life of the map: it is built empty, filled and destroyed inside the loop, so any
// growth and the freeing count too. The keys come in ready made, which keeps their generation off
// the clock.
template <class MAP> void insertBench(benchmark::State& state, const std::vector<tqUint64>& keys)
{
    for (auto _ : state)
    {
        MAP map;
        for (tqUint64 k : keys)
        {
            map.insert(k, k);
        }
        benchmark::DoNotOptimize(map.getSize());
    }
    // Counts one item per key, so the reported rate is inserts per second and can be compared
    // across sizes.
    state.SetItemsProcessed(state.iterations() * tqInt64(keys.size()));
}

// Fills the map once off the clock, then looks up the same keys in the order they were inserted,
// so this row measures hits only. Misses have benchmarks of their own further down.
template <class MAP> void findBench(benchmark::State& state, const std::vector<tqUint64>& keys)
{
    MAP map;
    for (tqUint64 k : keys)
    {
        map.insert(k, k);
    }
    for (auto _ : state)
    {
        tqUint64 sum = 0;
        for (tqUint64 k : keys)
        {
            sum += map.getWithDefault(k, 0);
        }
        // The sum depends on each lookup's result, and handing it over here keeps the compiler
        // from dropping the lookups as unused.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(keys.size()));
}

// The counterpart of insertBench and kept in step with it: the map is also made and destroyed
// inside the timed loop, with no reserve call. A change to one loop belongs in the other as well,
// or the two rows stop being comparable.
void stdInsertBench(benchmark::State& state, const std::vector<tqUint64>& keys)
{
    for (auto _ : state)
    {
        std::unordered_map<tqUint64, tqUint64> map;
        for (tqUint64 k : keys)
        {
            map[k] = k;
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(keys.size()));
}

void stdFindBench(benchmark::State& state, const std::vector<tqUint64>& keys)
{
    std::unordered_map<tqUint64, tqUint64> map;
    for (tqUint64 k : keys)
    {
        map[k] = k;
    }
    for (auto _ : state)
    {
        tqUint64 sum = 0;
        for (tqUint64 k : keys)
        {
            auto it = map.find(k);
            // Does the work of getWithDefault(k, 0): a miss adds 0. Using operator[] here would
            // insert the missing key and change the map being measured.
            sum += it != map.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(keys.size()));
}

void BM_PtrHashMapInsert(benchmark::State& state)
{
    // Declared ahead of the library's map, which lives inside insertBench and so is gone before
    // this object is destroyed. The benchmarks of the standard map do without it.
    tqTestMemory memory;
    insertBench<tqPtrHashMap>(state, pointerKeys(state.range(0)));
}

void BM_StdMapInsertPointers(benchmark::State& state)
{
    stdInsertBench(state, pointerKeys(state.range(0)));
}

void BM_PtrHashMapFind(benchmark::State& state)
{
    tqTestMemory memory;
    findBench<tqPtrHashMap>(state, pointerKeys(state.range(0)));
}

void BM_StdMapFindPointers(benchmark::State& state)
{
    stdFindBench(state, pointerKeys(state.range(0)));
}

void BM_Uint64HashMapInsert(benchmark::State& state)
{
    tqTestMemory memory;
    insertBench<tqUint64HashMap>(state, idKeys(state.range(0)));
}

void BM_StdMapInsertIds(benchmark::State& state)
{
    stdInsertBench(state, idKeys(state.range(0)));
}

void BM_Uint64HashMapFind(benchmark::State& state)
{
    tqTestMemory memory;
    findBench<tqUint64HashMap>(state, idKeys(state.range(0)));
}

void BM_StdMapFindIds(benchmark::State& state)
{
    stdFindBench(state, idKeys(state.range(0)));
}

void BM_StringMapInsert(benchmark::State& state)
{
    tqTestMemory memory;
    const std::vector<std::string> keys = nameKeys(state.range(0));
    for (auto _ : state)
    {
        tqStringMap map;
        for (size_t i = 0; i < keys.size(); i++)
        {
            // The map keeps the pointer, so the strings must neither move nor die while it is in
            // use. The vector is const and outlives the map; growing it could move short names,
            // whose characters may sit inside the string object itself.
            map.insert(keys[i].c_str(), i);
        }
        benchmark::DoNotOptimize(map.getSize());
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(keys.size()));
}

// Keyed by views, like the string map, which does not copy its keys either.
void BM_StdMapInsertNames(benchmark::State& state)
{
    const std::vector<std::string> keys = nameKeys(state.range(0));
    for (auto _ : state)
    {
        std::unordered_map<std::string_view, tqUlong> map;
        for (size_t i = 0; i < keys.size(); i++)
        {
            map[keys[i]] = i;
        }
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(keys.size()));
}

// Looks names up by the very pointers they were inserted with, in the same order. That is the
// easiest case for a map that can recognise a key by its address; BM_StringMapFindCopiesAndMisses
// takes that help away.
void BM_StringMapFind(benchmark::State& state)
{
    tqTestMemory memory;
    const std::vector<std::string> keys = nameKeys(state.range(0));
    tqStringMap map;
    for (size_t i = 0; i < keys.size(); i++)
    {
        map.insert(keys[i].c_str(), i);
    }
    for (auto _ : state)
    {
        tqUlong sum = 0;
        for (const std::string& k : keys)
        {
            sum += map.getWithDefault(k.c_str(), 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(keys.size()));
}

void BM_StdMapFindNames(benchmark::State& state)
{
    const std::vector<std::string> keys = nameKeys(state.range(0));
    std::unordered_map<std::string_view, tqUlong> map;
    for (size_t i = 0; i < keys.size(); i++)
    {
        map[keys[i]] = i;
    }
    for (auto _ : state)
    {
        tqUlong sum = 0;
        for (const std::string& k : keys)
        {
            // The string turns into a view that carries its length, whereas the string map's
            // lookup is handed only a pointer to the characters.
            auto it = map.find(k);
            sum += it != map.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(keys.size()));
}

// Lookups as a reader of names makes them: texts equal to the stored ones but elsewhere in memory (so
// no lookup finds its key by its address), in a random order, every second one a name that is absent.
struct NameProbes
{
    // Makes 2n probes from n keys, one hit and one miss for each.
    explicit NameProbes(tqInt64 n) : m_keys(nameKeys(n))
    {
        for (tqInt64 i = 0; i < n; i++)
        {
            // The copy has its own characters, so its address differs from that of the stored key.
            m_probes.push_back(m_keys[size_t(i)]);
            // One more than a multiple of 7919 is never such a multiple, so the name is surely
            // absent: for i = 1 the key ends in 7919 and the miss in 7920.
            m_probes.push_back("tqClassName" + std::to_string(i * 7919 + 1));
        }
        std::shuffle(m_probes.begin(), m_probes.end(), std::mt19937_64(3));
    }
    std::vector<std::string> m_keys;
    std::vector<std::string> m_probes;
};

void BM_StringMapFindCopiesAndMisses(benchmark::State& state)
{
    tqTestMemory memory;
    const NameProbes names(state.range(0));
    tqStringMap map;
    for (size_t i = 0; i < names.m_keys.size(); i++)
    {
        // Values start at 1, so a hit always adds something and a miss adds 0. With 1000 names
        // each pass sums to 500500.
        map.insert(names.m_keys[i].c_str(), i + 1);
    }
    for (auto _ : state)
    {
        tqUlong sum = 0;
        for (const std::string& k : names.m_probes)
        {
            sum += map.getWithDefault(k.c_str(), 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts probes, not keys: 2000 items a pass for 1000 names, half of them misses.
    state.SetItemsProcessed(state.iterations() * tqInt64(names.m_probes.size()));
}

void BM_StdMapFindCopiesAndMisses(benchmark::State& state)
{
    const NameProbes names(state.range(0));
    // Keyed by strings and not by views as in BM_StdMapFindNames, so this map owns copies of its
    // keys and a hit compares the probe with the map's copy.
    std::unordered_map<std::string, tqUlong> map;
    for (size_t i = 0; i < names.m_keys.size(); i++)
    {
        map[names.m_keys[i]] = i + 1;
    }
    for (auto _ : state)
    {
        tqUlong sum = 0;
        for (const std::string& k : names.m_probes)
        {
            auto it = map.find(k);
            sum += it != map.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(names.m_probes.size()));
}

// Page-aligned addresses (as whole-page blocks would be), looked up in a random order, every second one
// absent. The pointer map's hash is fixed: it drops the low four bits and masks the product's low bits,
// so keys 4096 apart share their low eight hash bits and crowd into a 256th of the slots; the figure
// shows what that costs.
std::vector<tqUint64> pageKeys(tqInt64 n)
{
    std::vector<tqUint64> keys(static_cast<size_t>(n));
    for (tqInt64 i = 0; i < n; i++)
    {
        // Keys take every second page, which leaves a free page behind each one for the misses.
        // They stay in ascending order; only the probes are shuffled.
        keys[size_t(i)] = 0x00007F0000000000ull + tqUint64(i) * 8192;
    }
    return keys;
}

std::vector<tqUint64> pageProbes(const std::vector<tqUint64>& keys)
{
    std::vector<tqUint64> probes;
    for (tqUint64 k : keys)
    {
        probes.push_back(k);
        // Falls halfway between two keys: with keys at offsets 0 and 8192 the misses are at 4096
        // and 12288. It is page-aligned like the keys, so a miss cannot be told from a hit by its
        // low bits.
        probes.push_back(k + 4096);
    }
    std::shuffle(probes.begin(), probes.end(), std::mt19937_64(4));
    return probes;
}

void BM_PtrHashMapFindPagesAndMisses(benchmark::State& state)
{
    tqTestMemory memory;
    const std::vector<tqUint64> keys = pageKeys(state.range(0));
    // Built from the map's own keys and with a fixed seed, so BM_StdMapFindPagesAndMisses gets the
    // same probes in the same order.
    const std::vector<tqUint64> probes = pageProbes(keys);
    tqPtrHashMap map;
    for (tqUint64 k : keys)
    {
        map.insert(k, k);
    }
    for (auto _ : state)
    {
        tqUint64 sum = 0;
        for (tqUint64 k : probes)
        {
            sum += map.getWithDefault(k, 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(probes.size()));
}

void BM_StdMapFindPagesAndMisses(benchmark::State& state)
{
    const std::vector<tqUint64> keys = pageKeys(state.range(0));
    const std::vector<tqUint64> probes = pageProbes(keys);
    std::unordered_map<tqUint64, tqUint64> map;
    for (tqUint64 k : keys)
    {
        map[k] = k;
    }
    for (auto _ : state)
    {
        tqUint64 sum = 0;
        for (tqUint64 k : probes)
        {
            auto it = map.find(k);
            sum += it != map.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * tqInt64(probes.size()));
}

// Starts with an arrow because it continues the expression that BENCHMARK(...) opens; the
// semicolon comes from the line that uses it. The time shown is for a whole pass over the keys or
// probes, not for one operation; the item rate gives the latter.
#define TQ_HASH_MAP_SIZES ->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)

// Each row of the library's map is followed by the standard map's row on the same keys, so
// neighbours in the output can be compared directly.
BENCHMARK(BM_PtrHashMapInsert) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StdMapInsertPointers) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_PtrHashMapFind) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StdMapFindPointers) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_Uint64HashMapInsert) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StdMapInsertIds) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_Uint64HashMapFind) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StdMapFindIds) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StringMapInsert) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StdMapInsertNames) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StringMapFind) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StdMapFindNames) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StringMapFindCopiesAndMisses) TQ_HASH_MAP_SIZES;
BENCHMARK(BM_StdMapFindCopiesAndMisses) TQ_HASH_MAP_SIZES;
// The page rows name their own sizes and stop at 10000 entries, which is 20000 probes a pass. Both
// must keep the same sizes to remain a pair.
BENCHMARK(BM_PtrHashMapFindPagesAndMisses)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdMapFindPagesAndMisses)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
