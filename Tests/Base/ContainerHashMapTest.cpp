/*
 * Tests linear-probing hash maps keyed by pointer-wide integers and by C strings, largely by
 * running them beside a std::unordered_map that serves as the model. A seeded generator draws keys
 * from pools built to collide and applies the same insertions, removals and clears to both, with
 * resizes of the tested map in between; at intervals, helpers check the slot layout and compare
 * the contents. Smaller tests pin down exact hashes, slots and capacities, so a change to the
 * hash, the growth rule or the shift on removal shows up as a changed number. The fixtures hold
 * the memory object through which tests count allocations or have them refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Tests/Base/Support/tqRecordingError.h"

namespace
{
// All 64 bits set: the key that getKey gives for an unused slot, and so a value that callers
// cannot store.
const tqUint64 EMPTY = ~tqUint64(0);

// Every used slot is reachable from its home over used slots, findKey finds it there, the count
// matches, and one slot at least stays empty (or probing would never stop).
template <class MAP> void expectConsistent(const MAP& map)
{
    // Capacities are powers of two, so the last slot number doubles as the mask that wraps a probe
    // from the end of the table to slot 0.
    const tqInt32 hashMod = map.getCapacity() - 1;
    tqInt32 used = 0;
    // Slots are read one by one rather than through the iterator, so this check does not depend on
    // iteration working.
    for (tqInt32 i = 0; i <= hashMod; i++)
    {
        const tqUint64 key = map.getKey(i);
        if (key == EMPTY)
        {
            continue;
        }
        used++;
        // Walks as a lookup would, from the home to the entry; an empty slot on the way would end
        // a lookup early and hide the entry. Stepping by one with the wrap reaches i even in a
        // full table, so the loop itself ends.
        for (tqInt32 j = MAP::homeSlot(key, hashMod); j != i; j = (j + 1) & hashMod)
        {
            ASSERT_NE(map.getKey(j), EMPTY) << "slot " << i << " unreachable from its home";
        }
        // Catches a key stored twice as well: the lookup stops at the first copy, so the slot of
        // the second one differs.
        ASSERT_EQ(map.findKey(key), i);
    }
    ASSERT_EQ(used, map.getSize());
    ASSERT_LT(used, map.getCapacity());
}

// Compares in both directions. Iterating finds entries the model lacks, but a key present twice
// could make up for a missing one in the count, so the second loop also looks up each key of the
// model.
template <class MAP> void expectSameAs(const MAP& map, const std::unordered_map<tqUint64, tqUint64>& expected)
{
    ASSERT_EQ(map.getSize(), tqInt32(expected.size()));
    tqInt32 visited = 0;
    for (auto it = map.getIterator(); map.isValid(it); it = map.getNext(it))
    {
        auto e = expected.find(map.getKey(it));
        ASSERT_NE(e, expected.end()) << std::hex << map.getKey(it);
        ASSERT_EQ(map.getValue(it), e->second);
        visited++;
    }
    ASSERT_EQ(visited, tqInt32(expected.size()));
    for (const auto& [key, value] : expected)
    {
        tqUint64 got = 0;
        ASSERT_EQ(map.get(key, &got), TQ_SUCCESS);
        ASSERT_EQ(got, value);
    }
}

// Pools of pointer-wide keys chosen to collide.
enum KeyPool
{
    POOL_LOW_BITS,  // groups of 16 keys that differ only in the bits the hash ignores
    POOL_HIGH_BITS, // keys that differ only above bit 36 (one home slot for the pointer map)
    POOL_HIGH_WORD, // keys that differ only in the high 32-bit word (one home slot for the 64-bit map)
    POOL_POINTERS,  // heap-like addresses 16 bytes apart
    POOL_PAGES,     // addresses a page apart: their hashes share the low eight bits, so runs grow long
    POOL_WIDE       // arbitrary 64-bit numbers, top bit included
};

// Gives 402 keys: 400 from the pool and two edge values. Just POOL_WIDE draws from rng; the other
// pools are the same for any seed.
std::vector<tqUint64> makeKeys(KeyPool pool, std::mt19937_64& rng)
{
    std::vector<tqUint64> keys;
    for (tqUint64 i = 0; i < 400; i++)
    {
        switch (pool)
        {
        case POOL_LOW_BITS:
            // The base has its low four bits clear, so i = 0 to 15 share one hash and i = 16
            // starts the next group, 25 groups in all. Within a group, only comparing the full key
            // tells entries apart.
            keys.push_back(0x00007F3A12345000ull + i);
            break;
        case POOL_HIGH_BITS:
            keys.push_back((i << 37) | 0x1230);
            break;
        case POOL_HIGH_WORD:
            keys.push_back((i << 32) | 0x4560);
            break;
        case POOL_POINTERS:
            keys.push_back(0x000055D0C0DE0000ull + 16 * i);
            break;
        case POOL_PAGES:
            keys.push_back(0x00007F0000000000ull + 4096 * i);
            break;
        case POOL_WIDE:
        {
            tqUint64 k = rng();
            // The marker is replaced because insert refuses it while the model would accept it,
            // and the two would no longer agree.
            keys.push_back(k == EMPTY ? 0 : k);
            break;
        }
        }
    }
    keys.push_back(0); // zero is an ordinary key
    // The largest key that can be stored. It differs from the marker in the lowest bit alone,
    // which the hash ignores, so its home is where a search for the marker would begin.
    keys.push_back(EMPTY - 1);
    return keys;
}

// Applies random operations to MAP and to the model. Of 1000 values of r, 450 insert, 300 remove
// by key, 150 look up, 60 remove by slot, 20 reserve, 18 resize and 2 clear. In 30000 operations
// that makes about 60 clears, so the table fills up again many times. The seed fixes the whole
// sequence, so a failure can be repeated.
template <class MAP> void runDifferential(KeyPool pool, tqUint64 seed, int operations)
{
    std::mt19937_64 rng(seed);
    const std::vector<tqUint64> keys = makeKeys(pool, rng);
    MAP map;
    std::unordered_map<tqUint64, tqUint64> expected;
    for (int op = 0; op < operations; op++)
    {
        const tqUint64 key = keys[rng() % keys.size()];
        const unsigned r = unsigned(rng() % 1000);
        if (r < 450)
        {
            const tqUint64 value = rng();
            ASSERT_EQ(map.insert(key, value), TQ_SUCCESS);
            expected[key] = value;
        }
        else if (r < 750)
        {
            // The model is changed inside the assertion, which evaluates its arguments once. erase
            // returns the number of keys removed, 1 or 0, and that selects the result the map must
            // report.
            ASSERT_EQ(map.remove(key), expected.erase(key) ? TQ_SUCCESS : TQ_FAILURE);
        }
        else if (r < 900)
        {
            auto e = expected.find(key);
            ASSERT_EQ(map.getWithDefault(key, 0x5A5A), e == expected.end() ? 0x5A5A : e->second);
            // For an absent key findKey gives a number past the last slot, so comparing with
            // capacity - 1 tells found from not found.
            ASSERT_EQ(map.findKey(key) <= map.getCapacity() - 1, e != expected.end());
        }
        else if (r < 960)
        {
            // Removal by slot of whatever entry an iteration meets first past a random slot.
            auto it = map.getNext(tqInt32(rng() % tqUint64(map.getCapacity())) - 1);
            // getNext looks from the slot after its argument, hence the - 1 above: it lets the
            // random slot itself, slot 0 included, be chosen. The search does not wrap, so with no
            // entry from there to the end nothing is removed.
            if (map.isValid(it))
            {
                // The key has to be read before removeAt, since the removal may shift another
                // entry into this slot.
                expected.erase(map.getKey(it));
                map.removeAt(it);
            }
        }
        else if (r < 980)
        {
            // Asks for room for the present entries and up to 39 more, so the request is never
            // below what the map holds.
            ASSERT_EQ(map.reserve(tqInt32(expected.size() + rng() % 40)), TQ_SUCCESS);
        }
        else if (r < 998)
        {
            // Requests of 0 to 69 slots are often too few for the entries; the call must still
            // succeed and lose none, which the comparisons with the model confirm.
            ASSERT_EQ(map.resizeTable(tqInt32(rng() % 70)), TQ_SUCCESS);
        }
        else
        {
            map.clear();
            expected.clear();
        }
        // The full checks walk the whole table, so they run on operation 0 and every 101st after
        // it, and once more when the loop is done.
        if (op % 101 == 0)
        {
            expectConsistent(map);
            expectSameAs(map, expected);
        }
    }
    expectConsistent(map);
    expectSameAs(map, expected);
}

struct DifferentialCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // characters that gtest accepts there.
    const char* name;
    KeyPool pool;
    tqUint64 seed;
};

// Each row runs once per map type, so eight rows give sixteen tests. Rows that repeat a pool
// differ in the seed and so in the order of operations.
const DifferentialCase s_differentialCases[] = {
    {"lowBits", POOL_LOW_BITS, 1},   {"lowBits2", POOL_LOW_BITS, 77}, {"highBits", POOL_HIGH_BITS, 2},
    {"highWord", POOL_HIGH_WORD, 3}, {"pointers", POOL_POINTERS, 4},  {"wide", POOL_WIDE, 5},
    {"wide2", POOL_WIDE, 991},       {"pages", POOL_PAGES, 6},
};

class ContainerHashMapDifferentialTest : public ::testing::TestWithParam<DifferentialCase>
{
protected:
    // Being a fixture member, it is built before the test body and destroyed after it, so it
    // outlives the maps local to the body.
    tqContainerTestMemory m_memory;
};

TEST_P(ContainerHashMapDifferentialTest, PtrHashMapMatchesStdMap)
{
    runDifferential<tqPtrHashMap>(GetParam().pool, GetParam().seed, 30000);
}

TEST_P(ContainerHashMapDifferentialTest, Uint64HashMapMatchesStdMap)
{
    runDifferential<tqUint64HashMap>(GetParam().pool, GetParam().seed, 30000);
}

INSTANTIATE_TEST_SUITE_P(Pools, ContainerHashMapDifferentialTest, ::testing::ValuesIn(s_differentialCases),
                         [](const ::testing::TestParamInfo<DifferentialCase>& testInfo)
                         { return testInfo.param.name; });

class ContainerHashMapTest : public ::testing::Test
{
protected:
    tqContainerTestMemory m_memory;
};

// The expected numbers come from multiplying the key, shifted right by four and cut to 32 bits, by
// 0x9E3779B1. For 0x100000010 the pointer map multiplies 0x10000001, which adds 0x10000000 to the
// product; the 64-bit map drops the high word first and multiplies 1.
TEST_F(ContainerHashMapTest, HomeSlotsFollowTheHash)
{
    EXPECT_EQ(tqPtrHashMap::homeSlot(16, 15), 1);
    EXPECT_EQ(tqPtrHashMap::homeSlot(31, 15), 1); // the low four bits take no part
    EXPECT_EQ(tqPtrHashMap::homeSlot(32, 15), 2);
    EXPECT_EQ(tqPtrHashOps::hash(16), 0x9E3779B1u);
    // Pointer-wide keys: the pointer map hashes bits 4 to 35, the 64-bit map only the low word.
    EXPECT_EQ(tqPtrHashOps::hash(0x100000010ull), 0xAE3779B1u);
    EXPECT_EQ(tqUint64HashOps::hash(0x100000010ull), 0x9E3779B1u);
    EXPECT_EQ(tqPtrHashOps::hash(0x7F3A1234567ull), 0x13CCD576u);
    EXPECT_EQ(tqUint64HashOps::hash(0x7F3A1234567ull), 0xE3CCD576u);
}

TEST_F(ContainerHashMapTest, NinthInsertGrowsSixteenSlotsToThirtyTwo)
{
    tqPtrHashMap map;
    EXPECT_EQ(map.getCapacity(), 16);
    // The keys 16 to 128 have homes 1 to 8 of 16, so the growth below comes from the number of
    // entries and not from collisions.
    for (tqUlong k = 1; k <= 8; k++)
    {
        ASSERT_EQ(map.insert(k * 16, k), TQ_SUCCESS);
    }
    EXPECT_EQ(map.getCapacity(), 16);
    ASSERT_EQ(map.insert(9 * 16, 9), TQ_SUCCESS);
    EXPECT_EQ(map.getCapacity(), 32);
    for (tqUlong k = 1; k <= 9; k++)
    {
        EXPECT_EQ(map.getWithDefault(k * 16, 0), k);
    }
    // Overwriting an existing key is an insert as well.
    ASSERT_EQ(map.insert(16, 100), TQ_SUCCESS);
    EXPECT_EQ(map.getWithDefault(16, 0), 100u);
    // Still nine: the overwrite replaced the value in place and added no entry.
    EXPECT_EQ(map.getSize(), 9);
}

// 16 and 31 share home 1, so the second goes to slot 2. Were slot 1 merely emptied on removal, a
// lookup of 31 would stop there and miss it; the entry has to move back.
TEST_F(ContainerHashMapTest, CollidingKeyIsFoundAfterTheOneBeforeIsRemoved)
{
    tqPtrHashMap map;
    ASSERT_EQ(map.insert(16, 1), TQ_SUCCESS);
    ASSERT_EQ(map.insert(31, 2), TQ_SUCCESS);
    EXPECT_EQ(map.findKey(16), 1);
    EXPECT_EQ(map.findKey(31), 2);
    ASSERT_EQ(map.remove(16), TQ_SUCCESS);
    EXPECT_EQ(map.findKey(31), 1); // shifted back into the hole
    EXPECT_EQ(map.getWithDefault(31, 0), 2u);
    EXPECT_EQ(map.remove(16), TQ_FAILURE);
    // A failed get must leave the caller's variable as it was, so 7 has to survive.
    tqUlong value = 7;
    EXPECT_EQ(map.get(16, &value), TQ_FAILURE);
    EXPECT_EQ(value, 7u);
}

TEST_F(ContainerHashMapTest, BackShiftAcrossTheEndOfTheTable)
{
    // 240, 496 and 752 have home slot 15 of 16; 256 has home 0.
    tqPtrHashMap map;
    for (tqUlong k : {240, 496, 752, 256})
    {
        ASSERT_EQ(map.insert(k, k), TQ_SUCCESS);
    }
    // 240 takes slot 15 and the next two wrap to 0 and 1; 256 finds its home 0 taken and ends in
    // slot 2. On removal all three move back by one, 496 from slot 0 to 15. Deciding whether an
    // entry may move must therefore count distance around the table, as plain comparison of slot
    // numbers fails at the wrap.
    EXPECT_EQ(map.findKey(240), 15);
    EXPECT_EQ(map.findKey(496), 0);
    EXPECT_EQ(map.findKey(752), 1);
    EXPECT_EQ(map.findKey(256), 2);
    ASSERT_EQ(map.remove(240), TQ_SUCCESS);
    EXPECT_EQ(map.findKey(496), 15);
    EXPECT_EQ(map.findKey(752), 0);
    EXPECT_EQ(map.findKey(256), 1);
    EXPECT_EQ(map.getKey(2), EMPTY);
    expectConsistent(map);
}

TEST_F(ContainerHashMapTest, BackShiftLeavesEntriesReachableFromTheirHome)
{
    // 16 and 17 share home 1; 48 has home 3 and must stay there.
    tqPtrHashMap map;
    for (tqUlong k : {16, 17, 48})
    {
        ASSERT_EQ(map.insert(k, k), TQ_SUCCESS);
    }
    ASSERT_EQ(map.findKey(48), 3);
    // The hole at slot 1 is filled by 17, which opens one at slot 2. Moving 48 there would put it
    // before its home, and a lookup starting at slot 3 would find nothing.
    ASSERT_EQ(map.remove(16), TQ_SUCCESS);
    EXPECT_EQ(map.findKey(17), 1);
    EXPECT_EQ(map.findKey(48), 3);
    EXPECT_EQ(map.getKey(2), EMPTY);
}

TEST_F(ContainerHashMapTest, ReserveSizes)
{
    struct Case
    {
        tqInt32 n;
        tqInt32 capacity;
    };
    // The listed capacities equal the smallest power of two, 4 or more, that is at least three
    // times n: 5 needs 15 and gets 16, 6 needs 18 and gets 32. A new map has 16 slots, so the
    // first three cases also show that reserve can shrink a table.
    for (const Case& c : {Case{0, 4}, Case{1, 4}, Case{2, 8}, Case{5, 16}, Case{6, 32}, Case{100, 512}})
    {
        tqPtrHashMap map;
        ASSERT_EQ(map.reserve(c.n), TQ_SUCCESS);
        EXPECT_EQ(map.getCapacity(), c.capacity) << c.n;
    }
}

TEST_F(ContainerHashMapTest, ResizeNeverDropsBelowTheEntries)
{
    tqPtrHashMap map;
    for (tqUlong k = 0; k < 7; k++)
    {
        ASSERT_EQ(map.insert(k * 16, k), TQ_SUCCESS);
    }
    // Two slots cannot hold seven entries, so the request succeeds with a larger table. It needs
    // more than seven slots, because one must stay empty.
    ASSERT_EQ(map.resizeTable(2), TQ_SUCCESS);
    EXPECT_GT(map.getCapacity(), 7);
    ASSERT_EQ(map.resizeTable(20), TQ_SUCCESS); // rounded up to a power of two
    EXPECT_EQ(map.getCapacity(), 32);
    expectConsistent(map);
    EXPECT_EQ(map.getWithDefault(96, 0), 6u);
}

TEST_F(ContainerHashMapTest, NotOwnedEntriesKeepTheirBitAndAreNeverFreed)
{
    alignas(16) tqHashMapPair buffer[16];
    // The counters are compared with these starting values, so the test does not depend on what
    // was counted before the maps are built.
    const tqInt32 allocationsBefore = m_memory.memory().m_allocations;
    const tqInt32 deallocationsBefore = m_memory.memory().m_deallocations;
    {
        tqPtrHashMap map(buffer, sizeof(buffer));
        EXPECT_EQ(m_memory.memory().m_allocations, allocationsBefore);
        EXPECT_FALSE(map.isOwned());
        EXPECT_EQ(map.getCapacity(), 16);
        ASSERT_EQ(map.insert(16, 1), TQ_SUCCESS);
        ASSERT_EQ(map.insert(32, 2), TQ_SUCCESS);
        EXPECT_EQ(map.getSize(), 2);
        map.clear();
        EXPECT_FALSE(map.isOwned());
        EXPECT_EQ(map.getSize(), 0);
        // The result 16 is the capacity, meaning not found; that it equals the key is a
        // coincidence.
        EXPECT_EQ(map.findKey(16), 16);
    }
    // The map's destructor has run by now and must have left the caller's buffer alone.
    EXPECT_EQ(m_memory.memory().m_deallocations, deallocationsBefore);
    {
        tqPtrHashMap map(buffer, sizeof(buffer));
        // The ninth insert outgrows the buffer, so the entries move to an allocated table. That
        // one does belong to the map, and the live block count below checks that it is released.
        for (tqUlong k = 1; k <= 9; k++)
        {
            ASSERT_EQ(map.insert(k * 16, k), TQ_SUCCESS);
        }
        EXPECT_TRUE(map.isOwned()); // the resize gave it a table of its own
        EXPECT_EQ(map.getCapacity(), 32);
        EXPECT_EQ(map.getSize(), 9);
    }
    EXPECT_EQ(m_memory.liveBlocks(), 0);
    EXPECT_EQ(m_memory.memory().m_mismatches, 0);
}

// A table of one slot could not take an entry and still keep an empty slot to end a probe, so the
// map falls back to a table of its own with the usual 16 slots.
TEST_F(ContainerHashMapTest, TooSmallBufferIsNotUsed)
{
    tqHashMapPair one[1];
    tqPtrHashMap map(one, sizeof(one));
    EXPECT_TRUE(map.isOwned());
    EXPECT_EQ(map.getCapacity(), 16);
}

// The empty marker can neither be stored nor found, in either map.
template <class MAP> void expectEmptyKeyRefused()
{
    MAP map;
    EXPECT_EQ(map.insert(EMPTY, 5), TQ_FAILURE);
    EXPECT_EQ(map.getSize(), 0);
    // Unused slots carry this very key, so a plain comparison while probing would report an empty
    // slot as a match. The lookup has to give the capacity instead, as for any absent key.
    EXPECT_EQ(map.findKey(EMPTY), map.getCapacity());
    tqUint64 value = 3;
    EXPECT_EQ(map.get(EMPTY, &value), TQ_FAILURE);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(map.getWithDefault(EMPTY, 9), 9u);
    EXPECT_EQ(map.remove(EMPTY), TQ_FAILURE);
    // Also with entries around, including ones whose home is where the marker's would be.
    for (tqUint64 k = 0; k < 6; k++)
    {
        ASSERT_EQ(map.insert(EMPTY - 16 * k - 1, k), TQ_SUCCESS);
    }
    EXPECT_EQ(map.findKey(EMPTY), map.getCapacity());
    EXPECT_EQ(map.getWithDefault(EMPTY, 9), 9u);
    EXPECT_EQ(map.insert(EMPTY, 5), TQ_FAILURE);
    EXPECT_EQ(map.getSize(), 6);
    expectConsistent(map);
}

TEST_F(ContainerHashMapTest, EmptyMarkerKeyIsRefusedAndNeverFound)
{
    expectEmptyKeyRefused<tqPtrHashMap>();
    expectEmptyKeyRefused<tqUint64HashMap>();
}

TEST_F(ContainerHashMapTest, RefusedTablesLeaveTheMapWorking)
{
    tqPtrHashMap map;
    for (tqUlong k = 1; k <= 8; k++)
    {
        ASSERT_EQ(map.insert(k * 16, k), TQ_SUCCESS);
    }
    m_memory.refuseFrom(1);
    tqRecordingError errors;
    // Growth is refused: the map keeps its table and goes on taking keys while a slot stays free.
    tqUlong k = 9;
    // Keys 9 to 15 still fit into the old table. The sixteenth is refused because it would take
    // the last empty slot, so the loop ends with k = 16 and 15 entries stored.
    while (map.insert(k * 16, k) == TQ_SUCCESS)
    {
        k++;
    }
    EXPECT_EQ(map.getCapacity(), 16);
    EXPECT_EQ(map.getSize(), 15);
    ASSERT_FALSE(errors.m_reports.empty());
    EXPECT_EQ(errors.m_reports.back().kind, tqError::MESSAGE_ERROR);
    // The home of this key is slot 7. With keys 1 * 16 to 15 * 16 in slots 1 to 15, the probe runs
    // to the end, wraps and stops at slot 0, the one left empty.
    EXPECT_EQ(map.findKey(0x12345670), 16); // absent keys still end at the empty slot
    EXPECT_EQ(map.resizeTable(64), TQ_FAILURE);
    EXPECT_EQ(map.insert(16, 77), TQ_SUCCESS); // overwriting needs no slot
    expectConsistent(map);
    // Starts at 2 because key 16 now holds 77, and stops before k, the key that was refused.
    for (tqUlong j = 2; j < k; j++)
    {
        EXPECT_EQ(map.getWithDefault(j * 16, 0), j);
    }

    // A map whose very first table is refused is empty and safe.
    tqUint64HashMap starved;
    EXPECT_EQ(starved.getSize(), 0);
    EXPECT_EQ(starved.findKey(16), starved.getCapacity());
    EXPECT_EQ(starved.insert(16, 1), TQ_FAILURE);
    starved.clear();
    m_memory.refuseNothing();
    // The missing table is made on this insert, so a map that failed to get memory when built
    // recovers without being rebuilt.
    EXPECT_EQ(starved.insert(16, 1), TQ_SUCCESS);
    EXPECT_TRUE(starved.isOwned());
    EXPECT_EQ(starved.getWithDefault(16, 0), 1u);
}

// String map

std::string collidingKey(unsigned bits, int blocks)
{
    // "Aa" and "BB" have the same hash, so every sequence of them collides with every other.
    std::string s;
    for (int i = 0; i < blocks; i++)
    {
        s += (bits >> i) & 1 ? "BB" : "Aa";
    }
    return s;
}

void expectStringMapConsistent(const tqStringMap& map)
{
    const tqInt32 hashMod = map.getCapacity() - 1;
    // A slot is in use when the iteration resumed just before it lands on it. For slot 0 that
    // means starting from -1.
    auto used = [&map](tqInt32 slot) { return map.getNext(slot - 1) == slot; };
    tqInt32 count = 0;
    for (auto it = map.getIterator(); map.isValid(it); it = map.getNext(it))
    {
        count++;
        ASSERT_EQ(map.findKey(map.getKey(it)), it);
        for (tqInt32 j = tqInt32(tqStringMap::hash(map.getKey(it)) & tqUint32(hashMod)); j != it;
             j = (j + 1) & hashMod)
        {
            ASSERT_TRUE(used(j)) << "slot " << it << " unreachable from its home";
        }
    }
    ASSERT_EQ(count, map.getSize());
    ASSERT_LT(count, map.getCapacity());
}

TEST_F(ContainerHashMapTest, StringMapMatchesStdMapWithCollidingKeys)
{
    // The string map stores the pointers it is given, so this vector is filled completely before
    // the first map exists and outlives each of them. Adding strings later could move the texts
    // and leave the map with dangling keys.
    std::vector<std::string> keys;
    for (unsigned bits = 0; bits < 64; bits++)
    {
        keys.push_back(collidingKey(bits, 6)); // 64 keys with one hash
    }
    for (int i = 0; i < 100; i++)
    {
        keys.push_back("key" + std::to_string(i));
        keys.push_back("KEY" + std::to_string(i));
    }
    keys.push_back("");
    keys.push_back("\xff\x80");

    for (tqUint64 seed : {11u, 12u})
    {
        std::mt19937_64 rng(seed);
        tqStringMap map;
        std::unordered_map<std::string, tqUlong> expected;
        for (int op = 0; op < 8000; op++)
        {
            const std::string& key = keys[rng() % keys.size()];
            const unsigned r = unsigned(rng() % 100);
            if (r < 45)
            {
                const tqUlong value = rng();
                ASSERT_EQ(map.insert(key.c_str(), value), value);
                expected[key] = value;
            }
            else if (r < 75)
            {
                const tqInt32 slot = map.findKey(key.c_str());
                ASSERT_EQ(map.isValid(slot), expected.count(key) == 1);
                // Removal takes a slot, not a key. For an absent key the slot is not valid and the
                // call must change nothing, matching the model's erase.
                map.remove(slot);
                expected.erase(key);
            }
            else if (r < 98)
            {
                tqUlong value = 0;
                auto e = expected.find(key);
                ASSERT_EQ(map.get(key.c_str(), &value), e == expected.end() ? TQ_FAILURE : TQ_SUCCESS);
                ASSERT_EQ(map.getWithDefault(key.c_str(), 0xABC), e == expected.end() ? 0xABC : e->second);
            }
            else if (r < 99)
            {
                // Up to 299 slots may be requested while as many as 266 keys are stored, so both
                // growing and too small requests occur.
                ASSERT_EQ(map.resizeTable(tqInt32(rng() % 300)), TQ_SUCCESS);
            }
            else
            {
                map.clear();
                expected.clear();
            }
            if (op % 97 == 0)
            {
                expectStringMapConsistent(map);
                ASSERT_EQ(map.getSize(), tqInt32(expected.size()));
            }
        }
        expectStringMapConsistent(map);
        for (const auto& [key, value] : expected)
        {
            EXPECT_EQ(map.getWithDefault(key.c_str(), 0), value);
        }
    }
}

TEST_F(ContainerHashMapTest, StringMapHashAndCase)
{
    // From the left, each step multiplies by 31 and adds the next byte: 97 * 31 + 98 = 3105, then
    // 3105 * 31 + 99 = 96354.
    EXPECT_EQ(tqStringMap::hash("abc"), 96354u);
    EXPECT_EQ(tqStringMap::hash("ABC"), 64578u);
    EXPECT_EQ(tqStringMap::hash(""), 0u);
    EXPECT_EQ(tqStringMap::hash("\xff"), 0x7FFFFFFFu); // bytes are signed; the top bit is dropped
    EXPECT_EQ(tqStringMap::hash("Aa"), tqStringMap::hash("BB"));
    // Longer keys, whole steps of four bytes and a rest, high bytes among them (worked out one byte at a
    // time outside the program).
    EXPECT_EQ(tqStringMap::hash("abcd"), 2987074u);
    EXPECT_EQ(tqStringMap::hash("abcde"), 92599395u);
    EXPECT_EQ(tqStringMap::hash("tqClassName7919"), 1232307120u);
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the \x01 escape.
    EXPECT_EQ(tqStringMap::hash("\x80\xff\x7f\x01"
                                "abc"),
              304946337u);
    EXPECT_EQ(tqStringMap::hash("\xe9t\xe9 \xe0 la plage"), 1319460122u);
    // Every length from 0 to 72 (short texts, whole blocks, rests) with bytes of all values, each text at
    // every start within a word, against the sum taken one signed byte at a time.
    std::mt19937 rng(5);
    for (size_t length = 0; length <= 72; length++)
    {
        for (size_t start = 0; start < 8; start++)
        {
            std::string text(start, 'x');
            tqUint32 expected = 0;
            for (size_t i = 0; i < length; i++)
            {
                // Values run from 1 to 255; a zero byte would end the C string early.
                const char c = char(1 + rng() % 255);
                text += c;
                // The cast to signed char gives the same sum where plain char is unsigned: byte
                // 0xFF adds -1. The sum wraps modulo 2^32, and dropping the top bit once at the
                // end is enough, since carries only move upward.
                expected = expected * 31 + tqUint32(tqInt32(static_cast<signed char>(c)));
            }
            ASSERT_EQ(tqStringMap::hash(text.c_str() + start), expected & 0x7FFFFFFFu)
                << "length " << length << ", start " << start;
        }
    }

    tqStringMap map;
    map.insert("abc", 1);
    map.insert("ABC", 2);
    EXPECT_EQ(map.getSize(), 2);
    EXPECT_EQ(map.getWithDefault("abc", 0), 1u);
    EXPECT_EQ(map.getWithDefault("ABC", 0), 2u);
    EXPECT_EQ(map.getWithDefault("Abc", 0), 0u);
}

TEST_F(ContainerHashMapTest, StringMapKeepsTheCallersKeysAndIterates)
{
    const char* names[] = {"alpha", "beta", "gamma", "delta", "epsilon",
                           "zeta",  "eta",  "theta", "iota",  "kappa"};
    tqStringMap map;
    EXPECT_EQ(map.getCapacity(), 16);
    EXPECT_FALSE(map.isValid(map.getIterator()));
    for (tqUlong i = 0; i < 10; i++)
    {
        EXPECT_EQ(map.insert(names[i], i), i);
    }
    EXPECT_EQ(map.getCapacity(), 32); // the ninth insert grew it
    std::vector<bool> seen(10, false);
    for (auto it = map.getIterator(); map.isValid(it); it = map.getNext(it))
    {
        const tqUlong i = map.getValue(it);
        ASSERT_LT(i, 10u);
        EXPECT_EQ(map.getKey(it), names[i]); // the same pointer: keys are not copied
        seen[i] = true;
        // Changing a value leaves the entry in its slot, so the iteration can go on.
        map.setValue(it, i + 100);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 10);
    EXPECT_EQ(map.getWithDefault("kappa", 0), 109u);

    // A key in another buffer with the same text finds the entry.
    char copy[] = "gamma";
    EXPECT_EQ(map.getWithDefault(copy, 0), 102u);
    // The slot found through the other buffer is the one of the original entry, so this removes
    // "gamma" itself.
    map.remove(map.findKey(copy));
    EXPECT_EQ(map.getWithDefault("gamma", 0), 0u);
    map.remove(map.getCapacity()); // not a used slot: nothing happens
    map.remove(-1);
    EXPECT_EQ(map.getSize(), 9);
    map.clear();
    EXPECT_EQ(map.getSize(), 0);
    EXPECT_EQ(map.getWithDefault("alpha", 5), 5u);
}

TEST_F(ContainerHashMapTest, StringMapRefusesNullKeys)
{
    tqStringMap map;
    // insert returns the value it was given even when nothing is stored, so the size has to show
    // that the key was refused.
    EXPECT_EQ(map.insert(nullptr, 4), 4u);
    EXPECT_EQ(map.getSize(), 0);
    EXPECT_EQ(map.findKey(nullptr), map.getCapacity());
    EXPECT_EQ(map.getWithDefault(nullptr, 8), 8u);
}

TEST_F(ContainerHashMapTest, StringMapWithRefusedMemory)
{
    // Must come before the map is built, so that its first table is already refused.
    m_memory.refuseFrom(1);
    tqStringMap starved;
    EXPECT_EQ(starved.getSize(), 0);
    starved.insert("a", 1);
    EXPECT_EQ(starved.getSize(), 0);
    EXPECT_EQ(starved.getWithDefault("a", 0), 0u);
    EXPECT_FALSE(starved.isValid(starved.getIterator()));
    m_memory.refuseNothing();
    // The same call that had no effect above now gets memory, creates the table and stores the
    // entry.
    starved.insert("a", 1);
    EXPECT_EQ(starved.getWithDefault("a", 0), 1u);
}
} // namespace
