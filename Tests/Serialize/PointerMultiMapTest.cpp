/*
 * Checks a map that gives each key a chain of pointer-wide values. The entries of all chains share
 * one array and are linked by index, with -1 as the end, so an index means something just in
 * relation to that array. Inserting puts a value at the head. Removing may move another value into
 * the entry that is given up, so indices taken earlier can hold a different value afterwards, and
 * freed entries are used again before the array grows. Small cases pin down these rules, and a
 * random run compares the map with a simple model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Serialize/Util/tqPointerMultiMap.h"

namespace
{
class PointerMultiMapTest : public ::testing::Test
{
protected:
    // The values of the key's chain, first to last.
    std::vector<tqUlong> chain(tqUlong key) const
    {
        std::vector<tqUlong> values;
        for (tqInt32 i = m_map.getFirstIndex(key); i != -1; i = m_map.getNext(i))
        {
            values.push_back(m_map.getValue(i));
            // A chain cannot hold more values than there are entries, so a longer one must loop.
            // Without this stop a broken link would hang the test instead of failing it.
            if (values.size() > size_t(m_map.getNumEntries()))
            {
                ADD_FAILURE() << "chain longer than the entry array";
                break;
            }
        }
        return values;
    }

    // Gives the match nearest the head, so of two equal values the newer one is found, and -1 if
    // there is none. Use the index before the next removal, which may put another value there.
    tqInt32 indexOfValue(tqUlong key, tqUlong value) const
    {
        for (tqInt32 i = m_map.getFirstIndex(key); i != -1; i = m_map.getNext(i))
        {
            if (m_map.getValue(i) == value)
            {
                return i;
            }
        }
        return -1;
    }

    // Declared before the map, so the map is destroyed while this still exists.
    tqTestMemory m_memory;
    tqPointerMultiMap m_map;
};

const tqUlong KEY = 0x1000;
const tqUlong OTHER = 0x2000;
} // namespace

// Values come out newest first within a key, and an insert under another key in between does not
// disturb the chain. The entry count covers both keys: three plus one.
TEST_F(PointerMultiMapTest, NewestValueComesFirstAndAbsentKeysHaveNoChain)
{
    EXPECT_EQ(m_map.getFirstIndex(KEY), -1);
    m_map.insert(KEY, 1);
    m_map.insert(KEY, 2);
    m_map.insert(OTHER, 3);
    m_map.insert(KEY, 4);
    EXPECT_EQ(chain(KEY), (std::vector<tqUlong>{4, 2, 1}));
    EXPECT_EQ(chain(OTHER), (std::vector<tqUlong>{3}));
    EXPECT_EQ(m_map.getFirstIndex(0x3000), -1);
    EXPECT_EQ(m_map.getNumEntries(), 4);
}

TEST_F(PointerMultiMapTest, KeysAndValuesArePointerWide)
{
    const tqUlong wideKey = tqUlong(0x123456789ABCDEF0ull);
    const tqUlong wideValue = tqUlong(0xFEDCBA9876543210ull);
    m_map.insert(wideKey, wideValue);
    // Masking keeps 0x9ABCDEF0. If keys were cut to 32 bits, both values would end up in one
    // chain.
    m_map.insert(wideKey & 0xFFFFFFFFu, 7); // same low word, different key
    EXPECT_EQ(chain(wideKey), (std::vector<tqUlong>{wideValue}));
    EXPECT_EQ(chain(wideKey & 0xFFFFFFFFu), (std::vector<tqUlong>{7}));
}

// Emptying a chain with removeAt leaves the key in the key map with nothing behind it, unlike
// removeKey. The single entry is free again, and the next insert, under another key, gets the same
// index.
TEST_F(PointerMultiMapTest, RemovingTheOnlyEntryLeavesAnEmptyChainAndItsEntryIsReused)
{
    m_map.insert(KEY, 1);
    const tqInt32 index = m_map.getFirstIndex(KEY);
    EXPECT_EQ(m_map.removeAt(KEY, index), -1);
    EXPECT_EQ(m_map.getFirstIndex(KEY), -1);
    EXPECT_LT(m_map.getKeyMap().findKey(KEY), m_map.getKeyMap().getCapacity()) << "the key stays";
    m_map.insert(OTHER, 9);
    EXPECT_EQ(m_map.getFirstIndex(OTHER), index);
    EXPECT_EQ(m_map.getNumEntries(), 1);
}

// Chain p, q, r (p first): the three cases of removal.
TEST_F(PointerMultiMapTest, RemovalCasesOfAThreeEntryChain)
{
    struct Case
    {
        // The value to take out, whether removeAt should return the index it was given or -1, and
        // the values expected afterwards from the head on.
        tqUlong m_removed;
        bool m_returnsIndex;
        std::vector<tqUlong> m_after;
    };
    const tqUlong p = 10, q = 20, r = 30;
    const Case cases[] = {
        {r, false, {q, p}}, // last entry: p moves into r's entry, the key leads to q
        {q, true, {p, r}},  // r moves into q's entry, whose index comes back
        {p, true, {q, r}},  // q moves into the head entry
    };
    for (const Case& c : cases)
    {
        // Each case starts from a new map, because a removal rearranges the entries.
        tqPointerMultiMap map;
        map.insert(KEY, r);
        map.insert(KEY, q);
        map.insert(KEY, p);
        tqInt32 index = -1;
        for (tqInt32 i = map.getFirstIndex(KEY); i != -1; i = map.getNext(i))
        {
            if (map.getValue(i) == c.m_removed)
            {
                index = i;
            }
        }
        // Both indices must be read before the removal, which changes the links they are found
        // through.
        const tqInt32 rIndex = map.getNext(map.getNext(map.getFirstIndex(KEY)));
        const tqInt32 qIndex = map.getNext(map.getFirstIndex(KEY));
        const tqInt32 result = map.removeAt(KEY, index);
        // The index comes back when the following value has moved into that entry. It is -1 when
        // nothing followed.
        EXPECT_EQ(result, c.m_returnsIndex ? index : -1) << c.m_removed;
        std::vector<tqUlong> after;
        for (tqInt32 i = map.getFirstIndex(KEY); i != -1; i = map.getNext(i))
        {
            after.push_back(map.getValue(i));
        }
        EXPECT_EQ(after, c.m_after) << c.m_removed;
        // The link from q still leads to the last entry, so that entry stays in use and takes over
        // p from the head. The old head entry is the one that is freed, and the key now leads to
        // q.
        if (c.m_removed == r)
        {
            EXPECT_EQ(map.getFirstIndex(KEY), qIndex);
            EXPECT_EQ(map.getValue(rIndex), p);
        }
        if (c.m_removed == q)
        {
            EXPECT_EQ(map.getValue(qIndex), r);
        }
    }
}

// The smallest chain in which the last entry is not also the head. The value 2 moves from the head
// into the last entry, which becomes the whole chain.
TEST_F(PointerMultiMapTest, TwoEntryChainLastRemovedLeavesTheHead)
{
    m_map.insert(KEY, 1);
    m_map.insert(KEY, 2);
    const tqInt32 last = m_map.getNext(m_map.getFirstIndex(KEY));
    EXPECT_EQ(m_map.removeAt(KEY, last), -1);
    EXPECT_EQ(chain(KEY), (std::vector<tqUlong>{2}));
}

TEST_F(PointerMultiMapTest, RemovingWhileWalkingContinuesAtTheReturnedIndex)
{
    for (tqUlong v = 1; v <= 8; ++v)
    {
        m_map.insert(KEY, v);
    }
    // Remove the even values in one walk.
    tqInt32 i = m_map.getFirstIndex(KEY);
    while (i != -1)
    {
        if (m_map.getValue(i) % 2 == 0)
        {
            // A returned index holds the next value, which has not been looked at, so the loop
            // tests it again without moving on: removing 8 puts 7 into the same entry. At -1 the
            // removed value was the last one, and the others had been visited already.
            const tqInt32 next = m_map.removeAt(KEY, i);
            if (next != -1)
            {
                i = next;
                continue;
            }
            break;
        }
        i = m_map.getNext(i);
    }
    std::vector<tqUlong> left = chain(KEY);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<tqUlong>{1, 3, 5, 7}));
}

TEST_F(PointerMultiMapTest, UnkeyedChainsCanBeHandedToAKey)
{
    // Adds an entry that belongs to no key yet. The second argument is the entry that follows it,
    // so the chain is built from its end: 5 first, then 6 in front of it.
    const tqInt32 first = m_map.addUnkeyed(5, -1);
    const tqInt32 second = m_map.addUnkeyed(6, first);
    EXPECT_EQ(m_map.getFirstIndex(KEY), -1);
    m_map.setFirstIndex(KEY, second);
    EXPECT_EQ(chain(KEY), (std::vector<tqUlong>{6, 5}));
    // A key can also take over another key's chain.
    m_map.setFirstIndex(OTHER, m_map.getFirstIndex(KEY));
    // Both keys lead to the same entries until this line. It just unlinks KEY and frees nothing,
    // so the chain stays whole under OTHER.
    m_map.setFirstIndex(KEY, -1);
    EXPECT_EQ(chain(OTHER), (std::vector<tqUlong>{6, 5}));
    EXPECT_TRUE(chain(KEY).empty());
}

TEST_F(PointerMultiMapTest, FreedEntriesAreReusedBeforeTheArrayGrows)
{
    for (tqUlong v = 0; v < 16; ++v)
    {
        m_map.insert(KEY + 16 * v, v);
    }
    for (tqUlong v = 0; v < 16; ++v)
    {
        // Takes out the key as well as its chain, which is why the key map is empty afterwards.
        m_map.removeKey(KEY + 16 * v);
    }
    EXPECT_EQ(m_map.getKeyMap().getSize(), 0);
    for (tqUlong v = 0; v < 16; ++v)
    {
        m_map.insert(OTHER, v);
    }
    // The sixteen new values fit into the sixteen freed entries, though they now form one chain
    // instead of sixteen.
    EXPECT_EQ(m_map.getNumEntries(), 16);
    EXPECT_EQ(chain(OTHER).size(), 16u);
}

TEST_F(PointerMultiMapTest, BadIndexesAndAbsentKeysChangeNothing)
{
    m_map.insert(KEY, 1);
    // Three bad calls: a negative index, an index past the single entry, and a valid index with a
    // key that has no chain. They return -1, as does removing the last value of a chain, so the
    // result alone does not tell the cases apart.
    EXPECT_EQ(m_map.removeAt(KEY, -1), -1);
    EXPECT_EQ(m_map.removeAt(KEY, 5), -1);
    EXPECT_EQ(m_map.removeAt(OTHER, m_map.getFirstIndex(KEY)), -1);
    EXPECT_EQ(chain(KEY), (std::vector<tqUlong>{1}));
    m_map.removeKey(OTHER);
    EXPECT_EQ(chain(KEY), (std::vector<tqUlong>{1}));
}

// Random inserts and removals against a model of one multiset per key.
TEST_F(PointerMultiMapTest, MatchesAModelUnderRandomOperations)
{
    // The fixed seed gives the same sequence of steps on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    std::map<tqUlong, std::vector<tqUlong>> model;
    size_t live = 0;
    size_t peak = 0;
    for (int step = 0; step < 4000; ++step)
    {
        // Just eight keys, 0x100 to 0x800, so that chains grow long and removals hit heads,
        // middles and ends.
        const tqUlong key = 0x100 * (1 + random() % 8);
        std::vector<tqUlong>& values = model[key];
        // An empty key must take an insert. Otherwise two steps in three insert, so the chains
        // grow over the run.
        if (values.empty() || random() % 3 != 0)
        {
            const tqUlong value = random();
            m_map.insert(key, value);
            values.push_back(value);
            peak = std::max(peak, ++live);
        }
        else
        {
            const tqUlong value = values[random() % values.size()];
            const tqInt32 index = indexOfValue(key, value);
            ASSERT_NE(index, -1);
            m_map.removeAt(key, index);
            // Erases one occurrence, as removeAt does, so equal values stay in step on both sides.
            values.erase(std::find(values.begin(), values.end(), value));
            live--;
        }
        if (step % 97 == 0)
        {
            for (auto& entry : model)
            {
                std::vector<tqUlong> got = chain(entry.first);
                std::vector<tqUlong> want = entry.second;
                // Removal can reorder a chain, so both sides are sorted and just the contents are
                // compared.
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                ASSERT_EQ(got, want) << "key " << entry.first << " step " << step;
            }
        }
    }
    // Freed entries are taken before the array grows, so it holds as many as were ever alive at once.
    EXPECT_EQ(size_t(m_map.getNumEntries()), peak);
}
