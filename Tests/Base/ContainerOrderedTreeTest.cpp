/*
 * Tests the ordered tree from two sides: reading its nodes directly verifies the shape, and
 * iterator walks verify order and contents. Fixed cases cover balancing, removal, the callbacks
 * and refused memory; a parameterised test then runs random operations on the tree and on a
 * std::multiset and compares the two. Values are 64-bit words, either plain numbers or pointers
 * cast to Value, and 0 is also the answer for a missing key or the end of a walk. The destroy
 * counters are shared between tests, so a test that reads them resets them first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "Common/Base/Container/Tree/tqOrderedTree.h"
#include "Tests/Base/Support/tqContainerTestMemory.h"

// Looks at the nodes themselves, since a walk over a badly balanced tree would still give the
// right order.
struct tqOrderedTreeTestAccess
{
    typedef tqOrderedTree::Node Node;

    static const Node* root(const tqOrderedTree& t) { return t.m_root; }
    static const Node* nil(const tqOrderedTree& t) { return t.m_nil; }

    // Checks the level rules of every node and returns the height (nil counts 0).
    static int check(const tqOrderedTree& t, const Node* n, int& nodes)
    {
        const Node* nil = t.m_nil;
        if (n == nil)
        {
            return 0;
        }
        nodes++;
        // These are EXPECT and not ASSERT because a gtest ASSERT returns without a value, which a
        // function returning int does not allow.
        EXPECT_GE(n->m_level, 1);
        EXPECT_EQ(n->m_left->m_level, n->m_level - 1) << "left child one level down";
        EXPECT_TRUE(n->m_right->m_level == n->m_level || n->m_right->m_level == n->m_level - 1);
        // The nil node links to itself, so m_right->m_right can be read even when m_right is nil:
        // its level 0 is below the level of n, which is at least 1.
        EXPECT_LT(n->m_right->m_right->m_level, n->m_level) << "no two right links on one level";
        if (n->m_left == nil && n->m_right == nil)
        {
            EXPECT_EQ(n->m_level, 1) << "leaves are on level 1";
        }
        if (n->m_level > 1)
        {
            EXPECT_TRUE(n->m_left != nil && n->m_right != nil);
        }
        const int l = check(t, n->m_left, nodes);
        const int r = check(t, n->m_right, nodes);
        return 1 + std::max(l, r);
    }

    // The nil node is checked first because check() relies on its level 0 and its links to itself.
    // A node count that differs from getSize() shows a lost node or a wrong counter.
    static int checkTree(const tqOrderedTree& t)
    {
        EXPECT_EQ(t.m_nil->m_level, 0);
        EXPECT_EQ(t.m_nil->m_value, 0u);
        EXPECT_EQ(t.m_nil->m_left, t.m_nil);
        EXPECT_EQ(t.m_nil->m_right, t.m_nil);
        int nodes = 0;
        const int height = check(t, t.m_root, nodes);
        EXPECT_EQ(nodes, t.getSize());
        return height;
    }
};

namespace
{
typedef tqOrderedTree::Value Value;

std::vector<Value> walk(const tqOrderedTree& tree, int direction)
{
    std::vector<Value> out;
    tqOrderedTree::Iterator it;
    // The loop ends on isValid() and not on a returned 0, because 0 can be a stored value.
    for (Value v = it.begin(tree, direction); it.isValid(); v = it.next(direction))
    {
        out.push_back(v);
    }
    EXPECT_EQ(it.next(direction), 0u); // stays at the end
    return out;
}

class ContainerOrderedTreeTest : public ::testing::Test
{
protected:
    // Built before the test body runs and destroyed after it, so it outlives the trees the tests
    // create.
    tqContainerTestMemory m_memory;
};

TEST_F(ContainerOrderedTreeTest, AscendingInsertsStayBalanced)
{
    tqOrderedTree tree;
    for (Value v = 1; v <= 7; v++)
    {
        ASSERT_TRUE(tree.insert(v));
    }
    EXPECT_EQ(tree.getSize(), 7);
    // Seven nodes fill three levels exactly (1 + 2 + 4); without rebalancing, ascending inserts
    // would form a chain of height 7.
    EXPECT_EQ(tqOrderedTreeTestAccess::checkTree(tree), 3);
    EXPECT_EQ(walk(tree, tqOrderedTree::Iterator::FORWARD), (std::vector<Value>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(walk(tree, tqOrderedTree::Iterator::BACKWARD), (std::vector<Value>{7, 6, 5, 4, 3, 2, 1}));
    tqOrderedTree::Iterator it;
    EXPECT_EQ(it.begin(tree, 0), 1u);
    EXPECT_EQ(it.next(0), 2u);
    EXPECT_EQ(it.begin(tree, 1), 7u);
    EXPECT_EQ(it.next(1), 6u);
}

TEST_F(ContainerOrderedTreeTest, EmptyTreeAndMissingKeys)
{
    tqOrderedTree tree;
    tqOrderedTree::Iterator it;
    EXPECT_EQ(it.begin(tree, 0), 0u);
    EXPECT_FALSE(it.isValid());
    EXPECT_EQ(it.next(0), 0u);
    EXPECT_EQ(tree.find(5), 0u);
    EXPECT_FALSE(tree.remove(5));
    tree.insert(4);
    EXPECT_EQ(tree.find(4), 4u);
    EXPECT_EQ(tree.find(5), 0u);
    tree.clear();
    EXPECT_EQ(tree.getSize(), 0);
    EXPECT_EQ(it.begin(tree, 1), 0u);
    // The tree object still exists here, so an empty tree must hold no counted block.
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

int s_destroyed;
std::vector<Value> s_destroyedValues;

// The callback gets nothing but the value, so it has to leave its results in file-wide variables.
void countDestroy(Value v)
{
    s_destroyed++;
    s_destroyedValues.push_back(v);
}

TEST_F(ContainerOrderedTreeTest, RemovingANodeWithTwoChildrenDestroysOnce)
{
    s_destroyed = 0;
    s_destroyedValues.clear();
    {
        tqOrderedTree tree(nullptr, nullptr, countDestroy);
        for (Value v : {40, 20, 60, 10, 30, 50, 70})
        {
            tree.insert(v);
        }
        // The root is looked up instead of assumed to be 40, so the test holds whichever value
        // balancing puts on top.
        const tqOrderedTreeTestAccess::Node* root = tqOrderedTreeTestAccess::root(tree);
        ASSERT_NE(root->m_left, tqOrderedTreeTestAccess::nil(tree));
        ASSERT_NE(root->m_right, tqOrderedTreeTestAccess::nil(tree));
        const Value rootValue = root->m_value;
        ASSERT_TRUE(tree.remove(rootValue));
        // If the gap is filled with a value from another node, the callback must still get the
        // removed value, once, and not the moved one.
        EXPECT_EQ(s_destroyed, 1);
        EXPECT_EQ(s_destroyedValues, (std::vector<Value>{rootValue}));
        std::vector<Value> expected = {10, 20, 30, 40, 50, 60, 70};
        expected.erase(std::find(expected.begin(), expected.end(), rootValue));
        EXPECT_EQ(walk(tree, 0), expected);
        tqOrderedTreeTestAccess::checkTree(tree);
        EXPECT_EQ(tree.getSize(), 6);
    }
    EXPECT_EQ(s_destroyed, 7); // the destructor clears the rest
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

// Values far apart: a compare that subtracts and keeps 32 bits would order these wrongly.
TEST_F(ContainerOrderedTreeTest, DefaultCompareOrdersPointerWideValues)
{
    // For example, 0x100000000 minus 0x80000000 is 0x80000000, which is negative as a signed
    // 32-bit number, so the larger value would sort first. The values from 0x8000000000000000 up
    // would also land before 1 under a signed 64-bit compare.
    const std::vector<Value> values = {
        0x7FFF00001000ull, 1, 0x80000000ull, 0xFFFFFFFFFFFFFFF0ull, 0x100000000ull, 0x8000000000000000ull,
        0x55D0C0DE0010ull, 2};
    tqOrderedTree tree;
    for (Value v : values)
    {
        tree.insert(v);
    }
    std::vector<Value> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walk(tree, 0), sorted);
    for (Value v : values)
    {
        EXPECT_EQ(tree.find(v), v);
    }
    // The difference is 0x8000000000000000, whose low 32 bits are zero: a truncated result would
    // call these two equal.
    EXPECT_EQ(tqOrderedTree::defaultCompare(1, 0x8000000000000001ull), -1);
    EXPECT_EQ(tqOrderedTree::defaultCompare(0x8000000000000001ull, 1), 1);
    EXPECT_EQ(tqOrderedTree::defaultCompare(7, 7), 0);
}

// Records keyed by their first word; the tree stores pointers to them.
struct Record
{
    tqUint32 key;
    tqUint32 id;
};

// Looks at the key alone, so two records with the same key are duplicates to the tree whatever
// their ids.
int compareRecords(Value a, Value b)
{
    const tqUint32 ka = reinterpret_cast<const Record*>(a)->key;
    const tqUint32 kb = reinterpret_cast<const Record*>(b)->key;
    return ka < kb ? -1 : (ka > kb ? 1 : 0);
}

// The tree keeps the returned pointer and later hands it to destroyRecord, so the copy has to come
// from new.
Value copyRecord(Value v)
{
    return reinterpret_cast<Value>(new Record(*reinterpret_cast<const Record*>(v)));
}

void destroyRecord(Value v)
{
    delete reinterpret_cast<Record*>(v);
}

TEST_F(ContainerOrderedTreeTest, CallbacksCopyCompareAndDestroy)
{
    tqOrderedTree tree(compareRecords, copyRecord, destroyRecord);
    Record records[] = {{5, 0}, {1, 1}, {9, 2}, {5, 3}, {3, 4}};
    for (const Record& r : records)
    {
        ASSERT_TRUE(tree.insert(reinterpret_cast<Value>(&r)));
    }
    // The id 99 plays no part in the search; getting id 2 back shows that the stored record is
    // returned and not the probe.
    Record probe = {9, 99};
    const Record* found = reinterpret_cast<const Record*>(tree.find(reinterpret_cast<Value>(&probe)));
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, &records[2]); // a copy is stored
    EXPECT_EQ(found->id, 2u);

    std::vector<tqUint32> keys;
    tqOrderedTree::Iterator it;
    for (Value v = it.begin(tree, 0); it.isValid(); v = it.next(0))
    {
        keys.push_back(reinterpret_cast<const Record*>(v)->key);
    }
    EXPECT_EQ(keys, (std::vector<tqUint32>{1, 3, 5, 5, 9}));
    probe.key = 5;
    // Each call takes out one of the two records with key 5, so the third finds none and 5 - 2 = 3
    // records stay.
    EXPECT_TRUE(tree.remove(reinterpret_cast<Value>(&probe)));
    EXPECT_TRUE(tree.remove(reinterpret_cast<Value>(&probe)));
    EXPECT_FALSE(tree.remove(reinterpret_cast<Value>(&probe)));
    EXPECT_EQ(tree.getSize(), 3);
    // The remaining copies are deleted with the tree; the sanitizer build would report any left over.
}

TEST_F(ContainerOrderedTreeTest, InsertFailsWhenNoNodeCanBeAllocated)
{
    tqOrderedTree tree;
    tree.insert(1);
    m_memory.refuseFrom(1);
    // A refused insert must leave size, order and links as they were, so that the same insert
    // succeeds once memory is back.
    EXPECT_FALSE(tree.insert(2));
    EXPECT_EQ(tree.getSize(), 1);
    EXPECT_EQ(walk(tree, 0), (std::vector<Value>{1}));
    m_memory.refuseNothing();
    EXPECT_TRUE(tree.insert(2));
    EXPECT_EQ(walk(tree, 0), (std::vector<Value>{1, 2}));
}

struct DifferentialCase
{
    const char* name;
    tqUint64 seed;
    Value valueRange; // values drawn from [0, range) scaled by stride, plus an offset
    Value stride;
    Value offset;
};

// With highHalf every value has the same low 32 bits, 7, so a compare of the low half alone would
// see them all as equal. No case overflows: its largest value is 999 * 2^50 + 7, below 2^60.
const DifferentialCase s_differentialCases[] = {
    {"manyDuplicates", 1, 16, 1, 0},
    {"smallRange", 2, 200, 1, 0},
    {"pointers", 3, 5000, 16, 0x000055D0C0DE0000ull},
    {"wide", 4, 3000, 0x0123456789ABCull, 0},
    {"highHalf", 5, 1000, 1ull << 50, 7},
};

class ContainerOrderedTreeDifferentialTest : public ::testing::TestWithParam<DifferentialCase>
{
protected:
    tqContainerTestMemory m_memory;
};

TEST_P(ContainerOrderedTreeDifferentialTest, MatchesStdMultiset)
{
    const DifferentialCase& c = GetParam();
    // The fixed seed repeats the same operations on each run, so a failure can be reproduced.
    std::mt19937_64 rng(c.seed);
    auto draw = [&]() { return c.offset + (rng() % c.valueRange) * c.stride; };
    tqOrderedTree tree;
    std::multiset<Value> expected;
    for (int op = 0; op < 20000; op++)
    {
        const Value v = draw();
        // Out of 100 draws, 50 insert, 35 remove and 14 search. The last one clears in one of
        // eight cases, about 25 times in 20000 operations, so the tree has time to grow in
        // between.
        const unsigned r = unsigned(rng() % 100);
        if (r < 50)
        {
            ASSERT_TRUE(tree.insert(v));
            expected.insert(v);
        }
        else if (r < 85)
        {
            auto e = expected.find(v);
            ASSERT_EQ(tree.remove(v), e != expected.end());
            if (e != expected.end())
            {
                // Erasing by iterator drops one copy, as the tree does; erasing by value would
                // drop all duplicates.
                expected.erase(e);
            }
        }
        else if (r < 99)
        {
            // For v = 0 a hit and a miss both give 0, so this line cannot tell them apart; the
            // walks below do.
            ASSERT_EQ(tree.find(v), expected.count(v) ? v : 0);
        }
        else if (rng() % 8 == 0)
        {
            tree.clear();
            expected.clear();
        }
        // The full comparison visits every node, so it runs on one operation in 211 only.
        if (op % 211 == 0)
        {
            ASSERT_EQ(tree.getSize(), tqInt32(expected.size()));
            tqOrderedTreeTestAccess::checkTree(tree);
            ASSERT_EQ(walk(tree, 0), std::vector<Value>(expected.begin(), expected.end()));
        }
    }
    const int height = tqOrderedTreeTestAccess::checkTree(tree);
    // A level-balanced tree is at most about twice as high as a perfect one.
    int perfect = 0;
    // Finds the smallest height whose perfect tree can hold all values: for 7 values it stops at
    // 3, as 8 > 7, and for none at 0.
    while ((Value(1) << perfect) <= expected.size())
    {
        perfect++;
    }
    EXPECT_LE(height, 2 * perfect + 1);
    EXPECT_EQ(walk(tree, 0), std::vector<Value>(expected.begin(), expected.end()));
    EXPECT_EQ(walk(tree, 1), std::vector<Value>(expected.rbegin(), expected.rend()));
}

// gtest puts the returned name into the test name, so the case names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Values, ContainerOrderedTreeDifferentialTest,
                         ::testing::ValuesIn(s_differentialCases),
                         [](const ::testing::TestParamInfo<DifferentialCase>& testInfo)
                         { return testInfo.param.name; });

TEST_F(ContainerOrderedTreeTest, ClearFreesEveryNodeWithoutRecursion)
{
    s_destroyed = 0;
    s_destroyedValues.clear();
    tqOrderedTree tree(nullptr, nullptr, countDestroy);
    for (Value v = 0; v < 50000; v++)
    {
        // 7919 shares no factor with 50000, so the products modulo 50000 hit each value from 0 to
        // 49999 once, in scattered order: 0, 7919, 15838 and so on. That is why exactly 50000
        // blocks are expected.
        tree.insert(v * 7919 % 50000);
    }
    EXPECT_EQ(m_memory.liveBlocks(), 50000);
    tree.clear();
    EXPECT_EQ(s_destroyed, 50000);
    EXPECT_EQ(m_memory.liveBlocks(), 0);
    EXPECT_EQ(tree.getSize(), 0);
    tree.insert(3); // usable again
    EXPECT_EQ(walk(tree, 0), (std::vector<Value>{3}));
}
} // namespace
