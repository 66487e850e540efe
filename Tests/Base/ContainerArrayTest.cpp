/*
 * Checks how tqArray grows, shrinks, copies and gives back its storage, both when it owns the
 * storage and when it runs on a buffer supplied by someone else. Most checks read the capacity
 * word, which holds the capacity in its low bits and the ownership and kept flags in its top two.
 * Two tables drive the growth rules and the move out of a caller's buffer; the remaining tests
 * cover element operations, swapping, moving and refused allocations. The memory fixture counts
 * live blocks, so tests that check for leaks close an inner scope first to destroy their arrays
 * before reading the count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Tests/Base/Support/tqRecordingError.h"

namespace
{
const tqInt32 NOT_OWNED = tqArrayBase::DONT_DEALLOCATE_FLAG;
const tqInt32 KEPT = tqArrayBase::KEPT_FLAG;

// Copies the elements into a vector so that a whole array can be compared and printed at once. An
// empty array has a null begin and end, which yields an empty vector.
std::vector<int> contents(const tqArray<int>& a)
{
    return std::vector<int>(a.begin(), a.end());
}

// Appends from the current size up to n, giving each new element its own index as value, so later
// checks can expect a[i] == i. It can be called again to continue, and does nothing when the array
// already holds n elements.
void fillTo(tqArray<int>& a, int n)
{
    for (int i = a.getSize(); i < n; i++)
    {
        a.pushBack(i);
    }
}

// A new fixture is built for each test and outlives the arrays local to the test body, so they
// still free their storage while m_memory exists.
class ContainerArrayTest : public ::testing::Test
{
protected:
    tqContainerTestMemory m_memory;
};

// Each case: start from an owned array of `size` elements and capacity `capacity`, apply one operation,
// expect the capacity word afterwards.
struct GrowthCase
{
    const char* name;
    int size;
    int capacity;
    // The numbers select a case of the switch in the test below, so the two have to change
    // together.
    int operation; // 0 pushBack, 1 reserve(n), 2 reserveExactly(n), 3 setSize(n), 4 reserveMore, 5
                   // expandBy(n)
    int n;
    int expectedCapacity;
    int expectedSize;
};

// Growth takes the larger of the requested size and twice the old capacity: from 4, reserve(5)
// gives 8 but reserve(20) gives 20. An empty array has nothing to double, so the first append
// gives 1. Entries for pushBack and reserveMore leave n at 0 because those operations do not read
// it.
const GrowthCase s_growthCases[] = {
    {"pushBackOnEmpty", 0, 0, 0, 0, 1, 1},           {"pushBackOnFull1", 1, 1, 0, 0, 2, 2},
    {"pushBackOnFull2", 2, 2, 0, 0, 4, 3},           {"pushBackWithRoom", 3, 4, 0, 0, 4, 4},
    {"pushBackOnFull8", 8, 8, 0, 0, 16, 9},          {"reserveMoreOnEmpty", 0, 0, 4, 0, 1, 0},
    {"reserveMoreOnSize5", 5, 5, 4, 0, 10, 5},       {"reserveBelowCapacityKeeps", 2, 4, 1, 3, 4, 2},
    {"reserveTakesTwiceCapacity", 4, 4, 1, 5, 8, 4}, {"reserveTakesNWhenLarger", 4, 4, 1, 20, 20, 4},
    {"reserveOnEmptyTakesN", 0, 0, 1, 3, 3, 0},      {"reserveExactly", 4, 4, 2, 5, 5, 4},
    {"setSizeGrowsLikeReserve", 3, 3, 3, 4, 6, 4},   {"setSizeShrinksKeepsStorage", 6, 8, 3, 2, 8, 2},
    {"expandByGrowsLikeReserve", 4, 4, 5, 1, 8, 5},  {"expandByMany", 4, 4, 5, 10, 14, 14},
};

class ContainerArrayGrowthTest : public ::testing::TestWithParam<GrowthCase>
{
protected:
    tqContainerTestMemory m_memory;
};

TEST_P(ContainerArrayGrowthTest, CapacityAfterOperation)
{
    const GrowthCase& c = GetParam();
    tqArray<int> a;
    // A capacity of 0 skips the call, so those cases start from an array that has never allocated.
    if (c.capacity > 0)
    {
        ASSERT_EQ(a.reserveExactly(c.capacity), TQ_SUCCESS);
    }
    fillTo(a, c.size);
    // Confirms the starting state; if filling had already grown the array, the expected capacity
    // would describe a different operation.
    ASSERT_EQ(a.getCapacity(), c.capacity);

    switch (c.operation)
    {
    case 0:
        a.pushBack(1000);
        break;
    case 1:
        EXPECT_EQ(a.reserve(c.n), TQ_SUCCESS);
        break;
    case 2:
        EXPECT_EQ(a.reserveExactly(c.n), TQ_SUCCESS);
        break;
    case 3:
        EXPECT_EQ(a.setSize(c.n), TQ_SUCCESS);
        break;
    case 4:
        EXPECT_EQ(tqArrayUtil::reserveMore(a, sizeof(int)), TQ_SUCCESS);
        break;
    case 5:
        EXPECT_NE(a.expandBy(c.n), nullptr);
        break;
    }
    // The whole word is compared rather than the capacity alone, so this also proves that no flag
    // bit was set.
    EXPECT_EQ(a.getCapacityAndFlags(), c.expectedCapacity) << c.name;
    EXPECT_EQ(a.getSize(), c.expectedSize) << c.name;
    // Elements that were there survive the move.
    for (int i = 0; i < c.size && i < a.getSize(); i++)
    {
        // The loop stops at the smaller of the old and new size, so the shrinking case checks 2 of
        // its 6 elements.
        EXPECT_EQ(a[i], i) << c.name;
    }
}

// The generated names become part of the test names, so each entry's name has to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, ContainerArrayGrowthTest, ::testing::ValuesIn(s_growthCases),
                         [](const ::testing::TestParamInfo<GrowthCase>& testInfo)
                         { return testInfo.param.name; });

TEST_F(ContainerArrayTest, EmptyArrayIsNullZeroZeroAndSixteenBytes)
{
    tqArray<int> a;
    EXPECT_EQ(a.begin(), nullptr);
    EXPECT_EQ(a.getSize(), 0);
    EXPECT_EQ(a.getCapacityAndFlags(), 0);
    // A 64-bit pointer and two 32-bit integers make 8 + 4 + 4 = 16 bytes, whatever the element
    // type.
    EXPECT_EQ(sizeof(tqArray<int>), 16u);
    EXPECT_EQ(sizeof(tqArray<double>), 16u);
}

TEST_F(ContainerArrayTest, AppendingGrowsOneTwoFourEight)
{
    tqArray<int> a;
    std::vector<int> capacities;
    for (int i = 0; i < 9; i++)
    {
        a.pushBack(i);
        capacities.push_back(a.getCapacity());
    }
    // Capacity changes only at the appends that find the array full, the 1st, 2nd, 3rd, 5th and
    // 9th.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// Cases of arrays running on storage they do not own.
struct StorageCase
{
    const char* name;
    int bufferCapacity;
    int initialSize;
    int extraFlags; // added to the capacity word before growing
    int grow;       // elements to append
    bool expectOwnedAfter;
    int expectedFlagsAfter; // flag bits of the capacity word after growing
};

// Outgrowing the buffer drops the not-owned flag but keeps the kept flag, while an append that
// fits leaves both as they were.
const StorageCase s_storageCases[] = {
    {"fitsStaysInBuffer", 8, 3, 0, 5, false, NOT_OWNED},
    {"outgrowsMovesToOwned", 4, 4, 0, 1, true, 0},
    {"outgrowKeepsBit30", 4, 4, KEPT, 1, true, KEPT},
    {"fitKeepsBit30", 4, 1, KEPT, 1, false, NOT_OWNED | KEPT},
    {"emptyBufferOutgrown", 2, 0, 0, 3, true, 0},
};

class ContainerArrayStorageTest : public ::testing::TestWithParam<StorageCase>
{
protected:
    tqContainerTestMemory m_memory;
};

TEST_P(ContainerArrayStorageTest, CallerBuffer)
{
    const StorageCase& c = GetParam();
    // The filler -7 differs from every value the test stores, so slots that were never written can
    // be told apart.
    std::vector<int> buffer(size_t(c.bufferCapacity), -7);
    for (int i = 0; i < c.initialSize; i++)
    {
        buffer[size_t(i)] = i;
    }
    std::vector<int> beforeMove = buffer;
    // Taken after the buffer exists, so the later counts compare only against what the array
    // itself allocates.
    const tqInt32 blocksBefore = m_memory.liveBlocks();
    {
        tqArray<int> a(buffer.data(), c.initialSize, c.bufferCapacity);
        EXPECT_EQ(a.getCapacityAndFlags(), NOT_OWNED | c.bufferCapacity);
        a.m_capacityAndFlags |= c.extraFlags;
        for (int i = 0; i < c.grow; i++)
        {
            // A snapshot is taken before each append for as long as the array sits on the buffer,
            // so the last one shows the buffer just before the move. For emptyBufferOutgrown, the
            // third append finds the buffer at {0, 1}, and that content has to remain.
            if (!a.isOwned())
            {
                beforeMove = buffer;
            }
            a.pushBack(c.initialSize + i);
        }
        EXPECT_EQ(a.isOwned(), c.expectOwnedAfter) << c.name;
        EXPECT_EQ(a.getCapacityAndFlags() & tqArrayBase::FLAG_MASK, c.expectedFlagsAfter) << c.name;
        EXPECT_EQ(a.begin() == buffer.data(), !c.expectOwnedAfter) << c.name;
        for (int i = 0; i < a.getSize(); i++)
        {
            EXPECT_EQ(a[i], i) << c.name;
        }
        if (c.expectOwnedAfter)
        {
            // Moving out copies; the caller's buffer is left untouched.
            EXPECT_EQ(buffer, beforeMove) << c.name;
            // However many elements were appended, only one block may remain, so any smaller one
            // used on the way has been freed.
            EXPECT_EQ(m_memory.liveBlocks(), blocksBefore + 1);
        }
    }
    EXPECT_EQ(m_memory.liveBlocks(), blocksBefore) << c.name;
    EXPECT_EQ(m_memory.memory().m_mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ContainerArrayStorageTest, ::testing::ValuesIn(s_storageCases),
                         [](const ::testing::TestParamInfo<StorageCase>& testInfo)
                         { return testInfo.param.name; });

TEST_F(ContainerArrayTest, DestroyingNotOwnedStorageFreesNothing)
{
    int buffer[4] = {1, 2, 3, 4};
    const tqInt32 deallocationsBefore = m_memory.memory().m_deallocations;
    {
        tqArray<int> a(buffer, 4, 4);
        a.clear();
    }
    EXPECT_EQ(m_memory.memory().m_deallocations, deallocationsBefore);
}

TEST_F(ContainerArrayTest, OwnedStorageIsFreedWithItsSize)
{
    {
        // With one-byte elements the capacity equals the number of bytes requested.
        tqArray<char> a;
        ASSERT_EQ(a.reserveExactly(10000),
                  TQ_SUCCESS); // above the row sizes: the manager sees the exact size
        EXPECT_EQ(m_memory.liveBlocks(), 1);
        // Growing holds a second block only while the elements are copied, so the count is back at
        // 1 afterwards.
        ASSERT_EQ(a.reserveExactly(20000), TQ_SUCCESS);
        EXPECT_EQ(m_memory.liveBlocks(), 1);
    }
    EXPECT_EQ(m_memory.liveBlocks(), 0);
    EXPECT_EQ(m_memory.memory().m_mismatches, 0);
}

TEST_F(ContainerArrayTest, ReduceIntoLargerBufferTakesItAndSetsBit31)
{
    tqArray<int> a;
    fillTo(a, 3);
    int buffer[8];
    // The buffer has room for more than the 3 elements, so reduce copies them there and the array
    // stops owning its storage.
    ASSERT_EQ(tqArrayUtil::reduce(a, sizeof(int), buffer, 8), TQ_SUCCESS);
    EXPECT_EQ(a.begin(), buffer);
    EXPECT_EQ(a.getCapacityAndFlags(), NOT_OWNED | 8);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_memory.liveBlocks(), 0); // the old owned storage was freed
}

TEST_F(ContainerArrayTest, ReduceIntoBufferOfExactlySizeAllocatesInstead)
{
    tqArray<int> a;
    fillTo(a, 3);
    a.m_capacityAndFlags |= KEPT;
    int buffer[3];
    // Being as large as the size is not enough for the buffer to be used. The array instead moves
    // to a fresh block of exactly 3 elements, and the kept flag set above carries over.
    ASSERT_EQ(tqArrayUtil::reduce(a, sizeof(int), buffer, 3), TQ_SUCCESS);
    EXPECT_NE(a.begin(), buffer);
    EXPECT_EQ(a.getCapacityAndFlags(), KEPT | 3);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_memory.liveBlocks(), 1);
}

TEST_F(ContainerArrayTest, ReduceWithoutBufferShrinksToExactCapacity)
{
    tqArray<int> a;
    ASSERT_EQ(a.reserveExactly(64), TQ_SUCCESS);
    fillTo(a, 5);
    ASSERT_EQ(tqArrayUtil::reduce(a, sizeof(int), nullptr, 5), TQ_SUCCESS);
    EXPECT_EQ(a.getCapacityAndFlags(), 5);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ContainerArrayTest, InplaceArrayUsesInlineStorageUntilOutgrown)
{
    tqInplaceArray<int, 4> a;
    const int* inlineStorage = a.begin();
    EXPECT_EQ(a.getCapacityAndFlags(), NOT_OWNED | 4);
    // Together these two checks place the storage inside the object itself, between its address
    // and its end.
    EXPECT_GE(reinterpret_cast<const char*>(inlineStorage), reinterpret_cast<const char*>(&a));
    EXPECT_LT(reinterpret_cast<const char*>(inlineStorage), reinterpret_cast<const char*>(&a) + sizeof(a));
    fillTo(a, 4);
    EXPECT_EQ(a.begin(), inlineStorage);
    EXPECT_EQ(m_memory.liveBlocks(), 0);

    tqInplaceArray<int, 4> copy(a);
    // A copy has to point at its own inline storage; sharing the pointer would leave it dangling
    // once the source is gone.
    EXPECT_NE(copy.begin(), a.begin());
    EXPECT_EQ(copy.getCapacityAndFlags(), NOT_OWNED | 4);
    EXPECT_EQ(contents(copy), contents(a));

    a.pushBack(4);
    EXPECT_TRUE(a.isOwned());
    EXPECT_EQ(a.getCapacity(), 8);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ContainerArrayTest, ArrayOnTheStackArea)
{
    tqThreadMemory& threadMemory = tqThreadMemory::getInstance();
    // The scratch area has to outlive the array that uses it, so the array lives in an inner scope
    // and the area is handed back only after that scope has closed.
    void* scratch = threadMemory.allocateStack(16 * sizeof(int));
    {
        tqArray<int> a(static_cast<int*>(scratch), 0, 16);
        fillTo(a, 16);
        EXPECT_EQ(a.begin(), scratch);
        EXPECT_EQ(m_memory.liveBlocks(), 0);
        // The 17th element no longer fits, so the array moves to an owned block of twice 16.
        a.pushBack(16);
        EXPECT_TRUE(a.isOwned());
        EXPECT_EQ(a.getCapacity(), 32);
    }
    threadMemory.deallocateStack(scratch);
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_F(ContainerArrayTest, InsertAtFrontMiddleAndEnd)
{
    tqArray<tqUint16> a;
    // Inserting each value at the front reverses the order, giving 7, 6, 5 before the two inserts
    // that follow.
    for (tqUint16 v : {5, 6, 7})
    {
        ASSERT_EQ(a.insertAt(0, v), TQ_SUCCESS);
    }
    ASSERT_EQ(a.insertAt(1, tqUint16(9)), TQ_SUCCESS);
    // An index equal to the size is valid and appends; only a negative index or one beyond the
    // size is refused, and then the array is left alone.
    ASSERT_EQ(a.insertAt(a.getSize(), tqUint16(1)), TQ_SUCCESS);
    EXPECT_EQ(std::vector<tqUint16>(a.begin(), a.end()), (std::vector<tqUint16>{7, 9, 6, 5, 1}));
    EXPECT_EQ(a.insertAt(-1, tqUint16(0)), TQ_FAILURE);
    EXPECT_EQ(a.insertAt(a.getSize() + 1, tqUint16(0)), TQ_FAILURE);
    EXPECT_EQ(a.getSize(), 5);
}

TEST_F(ContainerArrayTest, InsertingOrAppendingOwnElementSurvivesGrowth)
{
    tqArray<int> a;
    fillTo(a, 4);
    ASSERT_EQ(a.getSize(), a.getCapacity());
    // The argument refers into the full storage that this call has to replace, so its value must
    // be read before the old block goes away.
    a.pushBack(a[0]);
    // There is room this time, but shifting overwrites slot 4 with the 3 from slot 3. The inserted
    // value has to be the 0 that was there before.
    ASSERT_EQ(a.insertAt(0, a[4]), TQ_SUCCESS); // an element that moves while it is inserted
    fillTo(a, 8);
    ASSERT_EQ(a.getSize(), a.getCapacity());
    ASSERT_EQ(a.insertAt(0, a[7]), TQ_SUCCESS);
    EXPECT_EQ(contents(a), (std::vector<int>{7, 0, 0, 1, 2, 3, 0, 6, 7}));
}

TEST_F(ContainerArrayTest, RemovalForms)
{
    tqArray<int> a;
    fillTo(a, 6);
    a.removeAt(1); // the last element moves into its place
    EXPECT_EQ(contents(a), (std::vector<int>{0, 5, 2, 3, 4}));
    a.removeAtAndCopy(1); // order kept
    EXPECT_EQ(contents(a), (std::vector<int>{0, 2, 3, 4}));
    // Index 3 is the last element here, so there is nothing to move into its place.
    a.removeAt(3);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 2, 3}));
    a.popBack();
    EXPECT_EQ(contents(a), (std::vector<int>{0, 2}));
    EXPECT_EQ(a.getCapacity(), 8); // storage kept
}

TEST_F(ContainerArrayTest, IndexOfWithinRange)
{
    tqArray<int> a;
    for (int v : {4, 1, 4, 2})
    {
        a.pushBack(v);
    }
    EXPECT_EQ(a.indexOf(4), 0);
    // The optional arguments are a start and an exclusive end. The value 4 sits at 0 and 2, so the
    // range from 1 to 2 finds nothing, and an end of 100 is cut to the size.
    EXPECT_EQ(a.indexOf(4, 1), 2);
    EXPECT_EQ(a.indexOf(4, 1, 2), -1);
    EXPECT_EQ(a.indexOf(2, 0, 100), 3);
    EXPECT_EQ(a.indexOf(9), -1);
}

TEST_F(ContainerArrayTest, SwapExchangesStorageSizeAndCapacityWord)
{
    int buffer[3] = {7, 8, 9};
    tqArray<int> a(buffer, 3, 3);
    tqArray<int> b;
    fillTo(b, 5);
    const int* bData = b.begin();
    a.swap(b);
    // The pointer itself changes hands and no element is copied. The not-owned flag travels with
    // its storage, so each block is still released, or left alone, correctly after the swap.
    EXPECT_EQ(a.begin(), bData);
    EXPECT_EQ(a.getCapacityAndFlags(), 8);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(b.begin(), buffer);
    EXPECT_EQ(b.getCapacityAndFlags(), NOT_OWNED | 3);
    EXPECT_EQ(contents(b), (std::vector<int>{7, 8, 9}));
}

TEST_F(ContainerArrayTest, ClearKeepsStorageAndClearAndDeallocateFreesIt)
{
    tqArray<int> a;
    fillTo(a, 3);
    a.clear();
    EXPECT_EQ(a.getSize(), 0);
    EXPECT_EQ(a.getCapacity(), 4);
    EXPECT_EQ(m_memory.liveBlocks(), 1);
    a.clearAndDeallocate();
    EXPECT_EQ(a.begin(), nullptr);
    EXPECT_EQ(a.getCapacityAndFlags(), 0);
    EXPECT_EQ(m_memory.liveBlocks(), 0);
}

TEST_F(ContainerArrayTest, ElementsWithOwnStorageAreConstructedAndDestroyed)
{
    {
        tqArray<tqCharString> strings;
        for (int i = 0; i < 20; i++)
        {
            tqCharString s;
            s.printf("string %d", i);
            // The local string is destroyed at the end of each round, so the array has to hold a
            // copy with storage of its own.
            strings.pushBack(s);
        }
        strings.removeAt(3);
        strings.removeAtAndCopy(0);
        // After the two removals the list runs 1, 2, 19, 4, 5 and so on, which puts "string 11" at
        // index 10. Inserting it at 2 pushes the original to index 11, hence the comparison of
        // copy[2] with copy[11] below.
        ASSERT_EQ(strings.insertAt(2, strings[10]), TQ_SUCCESS);
        tqArray<tqCharString> copy(strings);
        // Growing constructs empty strings in the new slots, and the later shrink destroys the
        // surplus ones. The copy was made before both and must not notice either.
        ASSERT_EQ(strings.setSize(25), TQ_SUCCESS);
        EXPECT_STREQ(strings[24].cString(), "");
        strings.setSize(4);
        EXPECT_STREQ(copy[0].cString(), "string 1");
        EXPECT_STREQ(copy[1].cString(), "string 2");
        EXPECT_STREQ(copy[2].cString(), copy[11].cString());
        EXPECT_STREQ(copy[3].cString(), "string 19");
        tqArray<tqCharString> moved(std::move(copy));
        EXPECT_EQ(copy.getSize(), 0);
        EXPECT_EQ(moved.getSize(), 19);
    }
    EXPECT_EQ(m_memory.liveBlocks(), 0);
    EXPECT_EQ(m_memory.memory().m_mismatches, 0);
}

TEST_F(ContainerArrayTest, CopyAndMoveOfNotOwnedStorageCopies)
{
    int buffer[4] = {1, 2, 3, 0};
    tqArray<int> a(buffer, 3, 4);
    // A move normally takes over the storage, but this buffer belongs to the caller, so the
    // elements are copied into an owned block instead.
    tqArray<int> moved(std::move(a));
    EXPECT_NE(moved.begin(), buffer);
    EXPECT_TRUE(moved.isOwned());
    EXPECT_EQ(contents(moved), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.begin(), buffer); // still usable on its own buffer

    tqArray<int> assigned;
    assigned = a;
    EXPECT_EQ(contents(assigned), contents(a));
    // This source owns its block, so the block is handed over and the source is left with a null
    // pointer.
    assigned = std::move(moved);
    EXPECT_EQ(contents(assigned), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(moved.begin(), nullptr);
}

// A refused allocation must never become the data pointer: the array stays as it was.
TEST_F(ContainerArrayTest, RefusedGrowthLeavesArrayAsItWas)
{
    tqRecordingError errors;
    tqArray<int> a;
    fillTo(a, 4);
    const int* data = a.begin();
    // From here on, allocations fail until refuseNothing is called.
    m_memory.refuseFrom(1);

    // pushBack has no result to signal failure with, so it reports an error instead; the calls
    // further down return TQ_FAILURE or null.
    a.pushBack(99);
    ASSERT_EQ(errors.m_reports.size(), 1u); // reported, not silently dropped
    EXPECT_EQ(errors.m_reports[0].kind, tqError::MESSAGE_ERROR);
    EXPECT_NE(errors.m_reports[0].text.find("Out of memory"), std::string::npos) << errors.m_reports[0].text;
    EXPECT_EQ(a.begin(), data);
    EXPECT_EQ(a.getSize(), 4);
    EXPECT_EQ(a.getCapacityAndFlags(), 4);
    EXPECT_EQ(a.reserve(100), TQ_FAILURE);
    EXPECT_EQ(a.setSize(10), TQ_FAILURE);
    EXPECT_EQ(a.insertAt(0, 5), TQ_FAILURE);
    EXPECT_EQ(a.expandBy(3), nullptr);
    EXPECT_EQ(tqArrayUtil::reduce(a, sizeof(int), nullptr, 4), TQ_FAILURE);
    EXPECT_EQ(a.begin(), data);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2, 3}));
    // Shows that the allocator really was asked and said no, so the failures above were not caused
    // by some earlier check.
    EXPECT_GT(m_memory.memory().m_refused, 0);

    m_memory.refuseNothing();
    a.pushBack(4);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ContainerArrayTest, RefusedGrowthOfCallerBufferKeepsBuffer)
{
    int buffer[2] = {1, 2};
    tqArray<int> a(buffer, 2, 2);
    m_memory.refuseFrom(1);
    a.pushBack(3);
    EXPECT_EQ(a.begin(), buffer);
    EXPECT_EQ(a.getCapacityAndFlags(), NOT_OWNED | 2);
    EXPECT_EQ(contents(a), (std::vector<int>{1, 2}));
}

TEST_F(ContainerArrayTest, CapacitiesThatCannotBeExpressedAreRefused)
{
    struct Big
    {
        char bytes[64];
    };
    tqArray<Big> big;
    // 2^26 x 64 bytes does not fit a 32-bit size; nothing may be asked of the allocator.
    const tqInt32 allocationsBefore = m_memory.memory().m_allocations + m_memory.memory().m_refused;
    EXPECT_EQ(big.reserve(1 << 26), TQ_FAILURE);
    EXPECT_EQ(m_memory.memory().m_allocations + m_memory.memory().m_refused, allocationsBefore);

    tqArray<char> a;
    // One more than the mask would spill into the flag bits of the capacity word.
    EXPECT_EQ(a.reserve(tqArrayBase::CAPACITY_MASK + 1), TQ_FAILURE);
    EXPECT_EQ(a.expandBy(-1), nullptr);
    EXPECT_EQ(a.setSize(-1), TQ_FAILURE);
    EXPECT_EQ(a.getCapacityAndFlags(), 0);
    EXPECT_EQ(tqArrayUtil::reserve(a, -1, 1), TQ_FAILURE);
}

TEST_F(ContainerArrayTest, CapacityBelowSizeIsRefused)
{
    tqArray<int> a;
    fillTo(a, 5);
    int buffer[2];
    // Both calls ask for less room than the 5 elements need; they have to fail rather than cut the
    // contents short.
    EXPECT_EQ(tqArrayUtil::reserve(a, 3, sizeof(int)), TQ_FAILURE);
    EXPECT_EQ(tqArrayUtil::reduce(a, sizeof(int), buffer, 2), TQ_FAILURE);
    EXPECT_EQ(contents(a), (std::vector<int>{0, 1, 2, 3, 4}));
}
} // namespace
