// Thread memory: row selection, batching against the memory manager, headed and aligned blocks, the stack
// area with its heap stack blocks, and the thread-local slot.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Error/tqError.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"

// Drives tqThreadMemory from above and watches what reaches the memory below it. Most tests build
// a Rig, which puts a thread memory over a RecordingMemory; they make requests, then compare the
// log that take() hands over and empties with the calls they expect. This accessor reads the
// private row counts, limit, stack fields and reference count that the log cannot show. When a Rig
// ends, its thread memory goes first and gives back its cached blocks, and only then must no block
// be outstanding. The tests at the end work on the thread-local slot, the global memory slot and
// the system allocation functions themselves, and put back what they replace.
class tqThreadMemoryTestAccess
{
public:
    static tqInt32 rowCount(const tqThreadMemory& m, int row) { return m.m_freeList[row].m_count; }
    static tqInt32 limit(const tqThreadMemory& m) { return m.m_maxNumElemsOnFreeList; }
    static const tqThreadMemory::Stack& stack(const tqThreadMemory& m) { return m.m_stack; }
    static tqInt32 refs(const tqThreadMemory& m) { return m.m_referenceCount; }
};

namespace
{
using Access = tqThreadMemoryTestAccess;

using RecordingError = tqRecordingError;

// Stands behind a thread memory and records every call it gets; blocks come from the runtime.
class RecordingMemory : public tqMemory
{
public:
    // PrintTo uses these values as indexes into its table of names, so the order here and there
    // must agree.
    enum Op
    {
        ALLOC_BATCH,
        FREE_BATCH,
        ALLOC,
        FREE
    };
    // One entry of the log. A batch is a single entry whatever its count, with a null block and a
    // zero probe.
    struct Call
    {
        Op op;
        tqInt32 count;
        tqInt32 size;
        tqInt32 memoryClass;
        void* block;    // the single block of ALLOC / FREE
        tqUint32 probe; // FREE: the 32 bits at m_probeOffset in the block when it came back
        // Leaves out block and probe, because expected calls are built before any address is
        // known; tests that care check these two by themselves.
        bool operator==(const Call& o) const
        {
            return op == o.op && count == o.count && size == o.size && memoryClass == o.memoryClass;
        }
    };

    explicit RecordingMemory(tqInt32 limit) : tqMemory(limit) {}
    // Frees what a failing test left behind. Rig checks m_live before it drops its reference, so
    // such blocks are still reported.
    ~RecordingMemory() override
    {
        for (void* p : m_live)
        {
            std::free(p);
        }
    }

    // The source of every block given out here. With m_refuseAfter at 2, two calls succeed and
    // count it down to 0, and from then on the result is null; a negative value is left alone and
    // refuses nothing.
    void* make(tqInt32 size)
    {
        if (m_refuseAfter == 0)
        {
            return nullptr;
        }
        if (m_refuseAfter > 0)
        {
            --m_refuseAfter;
        }
        // aligned_alloc wants a size that is a multiple of the alignment, so 8193 becomes 8208
        // here while the log keeps the 8193 that was asked for.
        void* p = std::aligned_alloc(16, (static_cast<size_t>(size) + 15) & ~size_t(15));
        m_live.insert(p);
        return p;
    }
    void drop(void* p)
    {
        // erase returns 0 for a block released twice or never given out, and for a null, so a
        // thread memory that caches the nulls of a refused batch fails here when it gives them
        // back.
        EXPECT_EQ(1u, m_live.erase(p)) << "block not handed out by this memory";
        std::free(p);
    }

    // A refusal in the middle of a batch does not end it: the remaining entries of out are filled
    // with null, and the caller has to sort them out.
    void allocateChunkBatch(void** out, tqInt32 count, tqInt32 size, tqInt32 memoryClass) override
    {
        m_calls.push_back({ALLOC_BATCH, count, size, memoryClass, nullptr, 0});
        for (tqInt32 i = 0; i < count; ++i)
        {
            out[i] = make(size);
        }
    }
    void deallocateChunkBatch(void** blocks, tqInt32 count, tqInt32 size, tqInt32 memoryClass) override
    {
        m_calls.push_back({FREE_BATCH, count, size, memoryClass, nullptr, 0});
        for (tqInt32 i = 0; i < count; ++i)
        {
            drop(blocks[i]);
        }
    }
    // The call is logged after the attempt so that the entry can carry the address; a refused
    // request is logged too, with a null block.
    void* allocateChunk(tqInt32 size, tqInt32 memoryClass) override
    {
        void* p = make(size);
        m_calls.push_back({ALLOC, 1, size, memoryClass, p, 0});
        return p;
    }
    void deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass) override
    {
        tqUint32 probe = 0;
        // The block has to be read before drop frees it. memcpy copes with any offset, but the
        // four bytes must lie inside the block.
        std::memcpy(&probe, static_cast<char*>(block) + m_probeOffset, sizeof(probe));
        m_calls.push_back({FREE, 1, size, memoryClass, block, probe});
        drop(block);
    }
    // The thread memory is served by the four chunk calls above alone, so the rest of the
    // interface is only filled in to make the class concrete.
    void* allocateRuntimeBlock(tqInt32, tqInt32) override { return nullptr; }
    void deallocateRuntimeBlock(void*, tqInt32, tqInt32) override {}
    void preAllocateRuntimeBlock(tqInt32, tqInt32) override {}
    void provideRuntimeBlock(void*, tqInt32, tqInt32) override {}
    void freeRuntimeBlocks() override {}
    void printStatistics(tqOstream&) override {}
    void calculateStatistics(tqMemoryStatistics& s) override { s = tqMemoryStatistics{}; }

    // Swapping leaves the log empty, so each check sees just the calls made since the last one.
    // Tests also call it for that effect alone, to drop the calls of their preparation.
    std::vector<Call> take()
    {
        std::vector<Call> c;
        c.swap(m_calls);
        return c;
    }

    std::vector<Call> m_calls;
    // Blocks given out and not yet returned, those cached in a thread memory's rows included.
    std::set<void*> m_live;
    int m_refuseAfter = -1; // number of blocks still given; -1 = never refuse
    // Zero reads the first word of the chunk; the aligned test moves it to where the header lies.
    tqUint32 m_probeOffset = 0;
};

using Op = RecordingMemory::Op;
using Call = RecordingMemory::Call;

// Builders for expected entries. The null block and zero probe are fillers that the comparison
// skips.
Call batchAlloc(tqInt32 count, tqInt32 size, tqInt32 memoryClass)
{
    return {RecordingMemory::ALLOC_BATCH, count, size, memoryClass, nullptr, 0};
}
Call batchFree(tqInt32 count, tqInt32 size, tqInt32 memoryClass)
{
    return {RecordingMemory::FREE_BATCH, count, size, memoryClass, nullptr, 0};
}
// For ALLOC and FREE only, as the count is fixed at 1.
Call single(Op op, tqInt32 size, tqInt32 memoryClass)
{
    return {op, 1, size, memoryClass, nullptr, 0};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Call;
// without it a failure would show raw bytes.
void PrintTo(const Call& c, std::ostream* os)
{
    static const char* names[] = {"allocBatch", "freeBatch", "alloc", "free"};
    *os << names[c.op] << "(count " << c.count << ", size " << c.size << ", class " << c.memoryClass << ")";
}

// A thread memory over a recording memory, installed for the calling thread (heap stack blocks are
// taken from the calling thread's thread memory).
struct Rig
{
    // With install false the thread-local slot is left alone, which is enough for tests that take
    // no heap stack blocks.
    explicit Rig(tqInt32 limit, bool install = true) : memory(new RecordingMemory(limit))
    {
        threadMemory = new tqThreadMemory(memory);
        previous = tqThreadMemory::s_tlsIndex;
        // replaceInstance drops the slot's reference to the old thread memory, so without one of
        // our own it could be deleted before the destructor puts it back.
        if (previous != nullptr)
        {
            previous->addReference();
        }
        if (install)
        {
            // The slot takes a reference besides the one from new, so threadMemory stays valid
            // until the destructor has dropped both.
            tqThreadMemory::replaceInstance(threadMemory);
            installed = true;
        }
    }
    ~Rig()
    {
        if (installed)
        {
            // Takes the slot's reference off threadMemory; previous may be null, which empties the
            // slot.
            tqThreadMemory::replaceInstance(previous);
        }
        if (previous != nullptr)
        {
            previous->removeReference();
        }
        // The last reference: the rows give their cached blocks back now, so the check for live
        // blocks is only meaningful after this line, and memory must still exist for both.
        threadMemory->removeReference();
        EXPECT_TRUE(memory->m_live.empty()) << memory->m_live.size() << " blocks never came back";
        memory->removeReference();
    }
    RecordingMemory* memory;
    tqThreadMemory* threadMemory;
    tqThreadMemory* previous;
    bool installed = false;
};

// ---------------------------------------------------------------------------------------------------
// Rows

struct RowCase
{
    // The size asked for, and the block size of the row that must serve it.
    tqInt32 size;
    tqInt32 rowSize;
};

class ThreadMemoryRows : public ::testing::TestWithParam<RowCase>
{
};

// Checks the row chosen for a size twice, once by asking for it and once by the size of the batch
// that the memory below is asked for.
TEST_P(ThreadMemoryRows, RequestTakesTheBlockSizeOfItsRow)
{
    const RowCase c = GetParam();
    Rig rig(16);
    tqThreadMemory& tm = *rig.threadMemory;
    EXPECT_EQ(c.rowSize, tm.getRowSize(tm.getRow(c.size)));

    void* p = tm.allocateChunk(c.size, TQ_MEMORY_CLASS_ARRAY);
    ASSERT_NE(nullptr, p);
    // The first request of a row refills it with one batch of that row's size.
    EXPECT_EQ(std::vector<Call>{batchAlloc(4, c.rowSize, TQ_MEMORY_CLASS_ARRAY)}, rig.memory->take());
    // Writes the whole request, so that a memory checker can catch a block that is too short.
    std::memset(p, 0xA5, static_cast<size_t>(c.size));
    // The release names the requested size, not the row size; both lead to the same row. Three
    // blocks were left there, this makes four, and the limit of 16 is far off, so no call follows.
    tm.deallocateChunk(p, c.size, TQ_MEMORY_CLASS_ARRAY);
    EXPECT_TRUE(rig.memory->take().empty());
}

// The values sit on both sides of the row borders: 16 still fits the 16 row, 17 moves on to 32,
// and 8192 is the last size that has a row. Zero gets a real block of 16.
INSTANTIATE_TEST_SUITE_P(Table, ThreadMemoryRows,
                         ::testing::Values(RowCase{0, 16}, RowCase{1, 16}, RowCase{16, 16}, RowCase{17, 32},
                                           RowCase{32, 32}, RowCase{33, 48}, RowCase{48, 48}, RowCase{49, 64},
                                           RowCase{64, 64}, RowCase{65, 96}, RowCase{80, 96}, RowCase{96, 96},
                                           RowCase{97, 128}, RowCase{112, 128}, RowCase{128, 128},
                                           RowCase{129, 160}, RowCase{160, 160}, RowCase{161, 192},
                                           RowCase{192, 192}, RowCase{193, 256}, RowCase{256, 256},
                                           RowCase{257, 320}, RowCase{320, 320}, RowCase{321, 512},
                                           RowCase{336, 512}, RowCase{512, 512}, RowCase{513, 544},
                                           RowCase{544, 544}, RowCase{545, 1024}, RowCase{1024, 1024},
                                           RowCase{1025, 2048}, RowCase{2048, 2048}, RowCase{2049, 4096},
                                           RowCase{4096, 4096}, RowCase{4097, 8192}, RowCase{8192, 8192}));

TEST(ThreadMemoryRows, EveryRequestSizeTakesTheSmallestRowThatHoldsIt)
{
    Rig rig(16, false);
    // Ascending, so the first size that fits is the smallest. Later tests use row indexes that
    // count this list from 1: 48 is row 3, 256 is row 9, 1024 is row 13.
    const tqInt32 sizes[] = {16, 32, 48, 64, 96, 128, 160, 192, 256, 320, 512, 544, 1024, 2048, 4096, 8192};
    for (tqInt32 s = 0; s <= 8192; ++s)
    {
        tqInt32 expected = 0;
        for (tqInt32 rowSize : sizes)
        {
            if (rowSize >= s)
            {
                expected = rowSize;
                break;
            }
        }
        // Stops at the first wrong size, as a shifted border would otherwise fail for a long run
        // of them.
        ASSERT_EQ(expected, rig.threadMemory->getRowSize(rig.threadMemory->getRow(s))) << "size " << s;
    }
}

TEST(ThreadMemoryRows, BlocksAboveTheLargestRowGoStraightToTheMemory)
{
    Rig rig(16);
    tqThreadMemory& tm = *rig.threadMemory;
    // One byte above the largest row: the size is passed on as it is, not rounded, and the release
    // is not cached although the limit is 16.
    void* p = tm.allocateChunk(8193, TQ_MEMORY_CLASS_GRAPHICS);
    ASSERT_NE(nullptr, p);
    tm.deallocateChunk(p, 8193, TQ_MEMORY_CLASS_GRAPHICS);
    EXPECT_EQ((std::vector<Call>{single(RecordingMemory::ALLOC, 8193, TQ_MEMORY_CLASS_GRAPHICS),
                                 single(RecordingMemory::FREE, 8193, TQ_MEMORY_CLASS_GRAPHICS)}),
              rig.memory->take());
}

TEST(ThreadMemoryRows, NullReleaseIsIgnored)
{
    Rig rig(16);
    // Size 16 has a row and 100000 has none, so both ways of releasing are tried. The two headed
    // forms must test for null before they look for a header in front of the pointer.
    rig.threadMemory->deallocateChunk(nullptr, 16, 24);
    rig.threadMemory->deallocateChunk(nullptr, 100000, 24);
    rig.threadMemory->deallocate(nullptr);
    rig.threadMemory->alignedDeallocate(nullptr);
    EXPECT_TRUE(rig.memory->take().empty());
}

// ---------------------------------------------------------------------------------------------------
// Batches

struct LimitCase
{
    // The limit of the memory below, the limit the thread memory derives from it, and the smaller
    // of that and 4 as the size of a refill.
    tqInt32 managerLimit;
    tqInt32 rowLimit;
    tqInt32 refillBatch;
};

class ThreadMemoryLimit : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(ThreadMemoryLimit, RefillTakesOneBatchOfAtMostFour)
{
    const LimitCase c = GetParam();
    Rig rig(c.managerLimit);
    tqThreadMemory& tm = *rig.threadMemory;
    EXPECT_EQ(c.rowLimit, Access::limit(tm));

    std::vector<void*> blocks;
    // 40 bytes need the 48 row, which is row 3. With a batch of 4, one block goes to the caller
    // and three stay.
    blocks.push_back(tm.allocateChunk(40, 5));
    EXPECT_EQ(std::vector<Call>{batchAlloc(c.refillBatch, 48, 5)}, rig.memory->take());
    EXPECT_EQ(c.refillBatch - 1, Access::rowCount(tm, 3));
    // The rest of the batch serves the next requests without a call.
    for (tqInt32 i = 1; i < c.refillBatch; ++i)
    {
        // With a limit of 1 the batch is a single block, so this loop does not run and the row is
        // already empty.
        blocks.push_back(tm.allocateChunk(48, 5));
    }
    EXPECT_TRUE(rig.memory->take().empty());
    // The row has run dry, so this request, also in the 48 row, must fetch a second batch.
    blocks.push_back(tm.allocateChunk(33, 5));
    EXPECT_EQ(std::vector<Call>{batchAlloc(c.refillBatch, 48, 5)}, rig.memory->take());
    // The set drops duplicates, so equal sizes mean that no block was handed out twice.
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* p : blocks)
    {
        tm.deallocateChunk(p, 48, 5);
    }
}

// Limits up to 0x0fffffff pass unchanged in these cases, while 0x7fffffff is cut down to it; the
// batch stays at 4 however high the limit.
INSTANTIATE_TEST_SUITE_P(Table, ThreadMemoryLimit,
                         ::testing::Values(LimitCase{16, 16, 4}, LimitCase{4, 4, 4}, LimitCase{3, 3, 3},
                                           LimitCase{1, 1, 1}, LimitCase{0x7fffffff, 0x0fffffff, 4}));

struct FlushCase
{
    // A printer is needed for this type, and its fields must all be shown there.
    tqInt32 limit;
    std::vector<tqInt32> batches; // sizes of the batches given back by the release that overflows the row
    tqInt32 left;                 // blocks on the row afterwards
};

// The printer of the test names reads the fields, never the padding between them.
void PrintTo(const FlushCase& c, std::ostream* os)
{
    *os << "limit " << c.limit << ", batches";
    for (tqInt32 b : c.batches)
    {
        *os << " " << b;
    }
    *os << ", left " << c.left;
}

class ThreadMemoryFlush : public ::testing::TestWithParam<FlushCase>
{
};

// Fills a row exactly to its limit, then releases one block more and looks at what goes back and
// what stays.
TEST_P(ThreadMemoryFlush, FullRowIsCutToHalfItsLimit)
{
    const FlushCase c = GetParam();
    Rig rig(c.limit);
    tqThreadMemory& tm = *rig.threadMemory;
    std::vector<void*> blocks;
    // One more than the limit: the first ones fill the row and the last one overflows it.
    for (tqInt32 i = 0; i <= c.limit; ++i)
    {
        blocks.push_back(tm.allocateChunk(1024, 8));
    }
    // At limit 16 the 17 blocks came in five batches of four, so three spare ones are cached; left
    // there, they would bring the overflow too early.
    tm.releaseCachedMemory(); // start from an empty row
    rig.memory->take();
    for (tqInt32 i = 0; i < c.limit; ++i)
    {
        tm.deallocateChunk(blocks[i], 1024, 8);
    }
    EXPECT_TRUE(rig.memory->take().empty());
    // A row may hold exactly its limit without anything being given back. 1024 bytes are row 13.
    EXPECT_EQ(c.limit, Access::rowCount(tm, 13));

    // This release finds the row full and sets off the cut.
    tm.deallocateChunk(blocks.back(), 1024, 8);
    std::vector<Call> expected;
    for (tqInt32 k : c.batches)
    {
        expected.push_back(batchFree(k, 1024, 8));
    }
    EXPECT_EQ(expected, rig.memory->take());
    EXPECT_EQ(c.left, Access::rowCount(tm, 13));
}

// Half the limit, rounded up, goes back in batches of at most four. Limit 10: 5 go as 4 and 1, and
// 11 less 5 leaves 6. Limit 5: 3 go in one batch, and 6 less 3 leaves 3. Limit 1: one goes and one
// stays, so the row is still of use.
INSTANTIATE_TEST_SUITE_P(Table, ThreadMemoryFlush,
                         ::testing::Values(FlushCase{16, {4, 4}, 9}, FlushCase{10, {4, 1}, 6},
                                           FlushCase{5, {3}, 3}, FlushCase{2, {1}, 2}, FlushCase{1, {1}, 1}));

TEST(ThreadMemoryBatches, LimitZeroPassesEveryRequestAndReleaseThrough)
{
    Rig rig(0);
    tqThreadMemory& tm = *rig.threadMemory;
    EXPECT_EQ(0, Access::limit(tm));
    // 20 bytes belong to the 32 row, row 2. Nothing is cached at limit 0, so two requests make two
    // single calls and not a batch.
    void* a = tm.allocateChunk(20, 23);
    void* b = tm.allocateChunk(20, 23);
    tm.deallocateChunk(a, 20, 23);
    tm.deallocateChunk(b, 20, 23);
    // Sizes reach the memory as the row's block size.
    EXPECT_EQ(
        (std::vector<Call>{single(RecordingMemory::ALLOC, 32, 23), single(RecordingMemory::ALLOC, 32, 23),
                           single(RecordingMemory::FREE, 32, 23), single(RecordingMemory::FREE, 32, 23)}),
        rig.memory->take());
    EXPECT_EQ(0, Access::rowCount(tm, 2));
}

TEST(ThreadMemoryBatches, NegativeManagerLimitActsAsZero)
{
    Rig rig(-5);
    EXPECT_EQ(0, Access::limit(*rig.threadMemory));
    void* a = rig.threadMemory->allocateChunk(20, 23);
    rig.threadMemory->deallocateChunk(a, 20, 23);
    // One call for the request and one for the release, so nothing was cached.
    EXPECT_EQ(2u, rig.memory->take().size());
}

TEST(ThreadMemoryBatches, RefusedBatchKeepsOnlyRealBlocks)
{
    Rig rig(16);
    tqThreadMemory& tm = *rig.threadMemory;
    rig.memory->m_refuseAfter = 2; // the batch gets two blocks, then nulls
    // Of the batch of four, two blocks are real: one goes to the caller and only the other may be
    // counted on the row.
    void* a = tm.allocateChunk(64, 24);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(1, Access::rowCount(tm, 4));
    // Comes from the row; the memory below would refuse by now.
    void* b = tm.allocateChunk(64, 24);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, Access::rowCount(tm, 4));
    // Everything refused: the null reaches the caller and the row stays empty.
    EXPECT_EQ(nullptr, tm.allocateChunk(64, 24));
    EXPECT_EQ(0, Access::rowCount(tm, 4));
    // These two write a header in front of the result, so they must pass the null on before they
    // touch it or add their offset.
    EXPECT_EQ(nullptr, tm.allocate(10, 24));
    EXPECT_EQ(nullptr, tm.alignedAllocate(64, 10, 24));
    rig.memory->m_refuseAfter = -1;
    tm.deallocateChunk(a, 64, 24);
    tm.deallocateChunk(b, 64, 24);
}

TEST(ThreadMemoryBatches, ReleaseCachedMemoryEmptiesRowsFromTheLargestInBatchesOfFour)
{
    Rig rig(16);
    tqThreadMemory& tm = *rig.threadMemory;
    std::vector<void*> small, large;
    // The two groups differ in size and in memory class, so that the order of the rows and the
    // class of the batches can both be told from the log.
    for (int i = 0; i < 6; ++i)
    {
        small.push_back(tm.allocateChunk(16, 24));
    }
    for (int i = 0; i < 9; ++i)
    {
        large.push_back(tm.allocateChunk(2048, 8));
    }
    for (void* p : small)
    {
        tm.deallocateChunk(p, 16, 24);
    }
    for (void* p : large)
    {
        tm.deallocateChunk(p, 2048, 8);
    }
    // Drops the refills and keeps the test to what releaseCachedMemory does. Both rows are below
    // the limit of 16, so no release has flushed them.
    rig.memory->take();
    // 6 + 2 cached in row 1 (two batches of four taken), 9 + 3 in row 14.
    EXPECT_EQ(8, Access::rowCount(tm, 1));
    EXPECT_EQ(12, Access::rowCount(tm, 14));
    tm.releaseCachedMemory();
    // The blocks were asked for with classes 8 and 24 but leave the rows with class 0, so the
    // class of a cached block is not kept for the memory below.
    EXPECT_EQ((std::vector<Call>{batchFree(4, 2048, 0), batchFree(4, 2048, 0), batchFree(4, 2048, 0),
                                 batchFree(4, 16, 0), batchFree(4, 16, 0)}),
              rig.memory->take());
    EXPECT_EQ(0, Access::rowCount(tm, 1));
    EXPECT_EQ(0, Access::rowCount(tm, 14));
    // With the rows empty a second call must not send batches of zero blocks.
    tm.releaseCachedMemory();
    EXPECT_TRUE(rig.memory->take().empty());
}

TEST(ThreadMemoryBatches, LastReferenceGivesCachedBlocksBack)
{
    RecordingMemory* memory = new RecordingMemory(16);
    tqThreadMemory* tm = new tqThreadMemory(memory);
    // 100 bytes take a batch of four from the 128 row; after the release all four are cached.
    void* p = tm->allocateChunk(100, 24);
    tm->deallocateChunk(p, 100, 24);
    memory->take();
    // A reference taken and dropped again must leave the cache alone; only the last one empties
    // it.
    tm->addReference();
    tm->removeReference();
    EXPECT_TRUE(memory->take().empty());
    tm->removeReference();
    EXPECT_EQ(std::vector<Call>{batchFree(4, 128, 0)}, memory->take());
    // The test's own reference keeps memory alive past the thread memory, so it can still be
    // asked.
    EXPECT_TRUE(memory->m_live.empty());
    memory->removeReference();
}

// ---------------------------------------------------------------------------------------------------
// Headed and aligned blocks

const tqUint32* headerOf(void* p)
{
    // The header takes the 16 bytes before the pointer: word 0 is the magic, word 1 a size, word 2
    // the memory class, and word 3, for aligned blocks, the distance back to the start of the
    // chunk.
    return reinterpret_cast<const tqUint32*>(static_cast<char*>(p) - 16);
}

TEST(ThreadMemoryHeaded, HeaderHoldsMagicSizeAndClassAndIsStampedOnRelease)
{
    // Limit 0, so the released chunk reaches the memory before a free list overwrites its first word.
    Rig rig(0);
    tqThreadMemory& tm = *rig.threadMemory;
    void* p = tm.allocate(100, TQ_MEMORY_CLASS_STRING);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<tqUlong>(p) % 16);
    const tqUint32* h = headerOf(p);
    EXPECT_EQ(0x2345656u, h[0]);
    // The size without the header. deallocate is given no size, so it has to work out the row from
    // this word: 100 + 16 = 116, which is the 128 row.
    EXPECT_EQ(100u, h[1]);
    EXPECT_EQ(tqUint32(TQ_MEMORY_CLASS_STRING), h[2]);
    std::vector<Call> calls = rig.memory->take();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(single(RecordingMemory::ALLOC, 128, TQ_MEMORY_CLASS_STRING), calls[0]); // 116 bytes in row 6
    EXPECT_EQ(static_cast<char*>(calls[0].block) + 16, p);

    tm.deallocate(p);
    calls = rig.memory->take();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(single(RecordingMemory::FREE, 128, TQ_MEMORY_CLASS_STRING), calls[0]);
    EXPECT_EQ(static_cast<char*>(p) - 16, calls[0].block);
    // The probe offset is 0 here, the start of the chunk, so this is the word that held the magic.
    EXPECT_EQ(0xDEADBEEFu, calls[0].probe);
}

TEST(ThreadMemoryHeaded, LargeHeadedBlocksGoToTheMemoryWithTheirHeader)
{
    Rig rig(16);
    tqThreadMemory& tm = *rig.threadMemory;
    // The header alone pushes this request past the largest row. No free list is involved in the
    // release, so the stamp can be seen even at limit 16.
    void* p = tm.allocate(8177, 6); // 8193 with its header
    tm.deallocate(p);
    std::vector<Call> calls = rig.memory->take();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(single(RecordingMemory::ALLOC, 8193, 6), calls[0]);
    EXPECT_EQ(single(RecordingMemory::FREE, 8193, 6), calls[1]);
    EXPECT_EQ(0xDEADBEEFu, calls[1].probe);
}

struct AlignCase
{
    tqInt32 alignment;
    tqInt32 size;
    tqInt32 chunkRowSize; // size + alignment + 16 rounded to its row
};

class ThreadMemoryAligned : public ::testing::TestWithParam<AlignCase>
{
};

// Limit 0 lets each request and release through, so the log shows the real chunk and its address.
TEST_P(ThreadMemoryAligned, PointerIsAlignedWithItsHeaderInFront)
{
    const AlignCase c = GetParam();
    Rig rig(0);
    tqThreadMemory& tm = *rig.threadMemory;
    void* p = tm.alignedAllocate(c.alignment, c.size, TQ_MEMORY_CLASS_GRAPHICS);
    ASSERT_NE(nullptr, p);
    std::vector<Call> calls = rig.memory->take();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(single(RecordingMemory::ALLOC, c.chunkRowSize, TQ_MEMORY_CLASS_GRAPHICS), calls[0]);
    char* chunk = static_cast<char*>(calls[0].block);

    EXPECT_EQ(0u, reinterpret_cast<tqUlong>(p) % tqUlong(c.alignment));
    const tqUint32* h = headerOf(p);
    EXPECT_EQ(0x2345656u, h[0]);
    // The size word includes the alignment here, so that release finds the size of the chunk by
    // adding just the 16 of the header, as for a plain block.
    EXPECT_EQ(tqUint32(c.size + c.alignment), h[1]);
    EXPECT_EQ(tqUint32(TQ_MEMORY_CLASS_GRAPHICS), h[2]);
    // The way back to the chunk: the pointer was moved up by an amount that depends on where the
    // chunk happened to lie.
    EXPECT_EQ(static_cast<char*>(p) - chunk, tqInt64(h[3]));
    // At least 16, or the header would start before the chunk. At most alignment + 15, so the end
    // of the request still falls inside size + alignment + 16; for an alignment of 64 that is 16
    // to 79.
    EXPECT_GE(h[3], 16u);
    EXPECT_LE(h[3], tqUint32(c.alignment + 15));
    // The whole request lies inside the chunk.
    EXPECT_LE(static_cast<char*>(p) + c.size, chunk + c.size + c.alignment + 16);
    std::memset(p, 0x5A, static_cast<size_t>(c.size));

    // The stamp sits where the magic was, in front of the pointer handed out.
    rig.memory->m_probeOffset = h[3] - 16;
    tm.alignedDeallocate(p);
    calls = rig.memory->take();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(single(RecordingMemory::FREE, c.chunkRowSize, TQ_MEMORY_CLASS_GRAPHICS), calls[0]);
    // The memory below must get the address it gave out, not the aligned one.
    EXPECT_EQ(chunk, calls[0].block);
    EXPECT_EQ(0xDEADBEEFu, calls[0].probe);
}

// 1 + 16 + 16 = 33 goes to the 48 row, and 100 + 64 + 16 = 180 to the 192 row. The last case needs
// 5000 + 4096 + 16 = 9112, above the largest row, so it is passed on unrounded.
INSTANTIATE_TEST_SUITE_P(Table, ThreadMemoryAligned,
                         ::testing::Values(AlignCase{16, 1, 48}, AlignCase{16, 100, 160},
                                           AlignCase{32, 100, 160}, AlignCase{64, 100, 192},
                                           AlignCase{128, 1000, 2048}, AlignCase{4096, 64, 8192},
                                           AlignCase{4096, 5000, 9112}));

TEST(ThreadMemoryAligned, OffsetStaysWithinTheChunkWhereverThePoolPlacesIt)
{
    // Chunks of the pool's rows start at many different 16-byte steps modulo 64.
    tqTestMemory memory;
    tqThreadMemory& tm = memory.getThreadMemory();
    std::vector<void*> blocks;
    // With 80 bytes added, these sizes run from 81 to 676 and spread over several rows. The blocks
    // are all held until the end, so each one has a chunk of its own.
    for (tqInt32 size = 1; size <= 600; size += 7)
    {
        char* p = static_cast<char*>(tm.alignedAllocate(64, size, 8));
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(0u, reinterpret_cast<tqUlong>(p) % 64);
        EXPECT_GE(headerOf(p)[3], 16u);
        // 64 + 15, the highest offset for this alignment.
        EXPECT_LE(headerOf(p)[3], 79u);
        std::memset(p, 0x33, static_cast<size_t>(size));
        // Kept for later release, which reads each header again after all the neighbouring blocks
        // have been written.
        blocks.push_back(p);
    }
    for (void* p : blocks)
    {
        tm.alignedDeallocate(p);
    }
}

// ---------------------------------------------------------------------------------------------------
// Stack area

struct ReservationCase
{
    // Bytes asked for, and the distance to the next block that results.
    tqInt32 n;
    tqInt32 reservation;
};

class ThreadMemoryStackReservation : public ::testing::TestWithParam<ReservationCase>
{
};

TEST_P(ThreadMemoryStackReservation, RequestReservesMoreThanItAsks)
{
    const ReservationCase c = GetParam();
    Rig rig(16);
    // Static, because the thread memory keeps pointing into it until the rig goes.
    alignas(16) static thread_local char buffer[1024];
    rig.threadMemory->setStackArea(buffer, sizeof(buffer));
    char* a = static_cast<char*>(rig.threadMemory->allocateStack(c.n));
    // A second request shows where the first one ended; its own size does not matter.
    char* b = static_cast<char*>(rig.threadMemory->allocateStack(1));
    EXPECT_EQ(buffer, a);
    EXPECT_EQ(c.reservation, b - a);
    // Stack blocks go back in the reverse of the order they were taken in.
    rig.threadMemory->deallocateStack(b);
    rig.threadMemory->deallocateStack(a);
    EXPECT_EQ(buffer, Access::stack(*rig.threadMemory).m_current);
    EXPECT_TRUE(rig.memory->take().empty());
}

// The reservation is n + 16 rounded down to a multiple of 16, and so always more than n: 15 gives
// 31 and then 16, 16 gives 32, 100 gives 116 and then 112. Even a request of 0 moves the stack on,
// so two blocks never share an address.
INSTANTIATE_TEST_SUITE_P(Table, ThreadMemoryStackReservation,
                         ::testing::Values(ReservationCase{0, 16}, ReservationCase{1, 16},
                                           ReservationCase{15, 16}, ReservationCase{16, 32},
                                           ReservationCase{17, 32}, ReservationCase{31, 32},
                                           ReservationCase{32, 48}, ReservationCase{100, 112},
                                           ReservationCase{1000, 1008}));

TEST(ThreadMemoryStack, SetStackAreaRoundsTheStartButNotTheEnd)
{
    Rig rig(16);
    alignas(16) static char buffer[256];
    rig.threadMemory->setStackArea(buffer + 3, 200);
    // A reference to the live fields, not a copy, so the later check of m_current sees the effect
    // of allocateStack.
    const tqThreadMemory::Stack& s = Access::stack(*rig.threadMemory);
    // The start at 3 moves up to 16, while the end stays at 3 + 200 = 203. Rounding gives up bytes
    // at the front and does not move the area's end.
    EXPECT_EQ(buffer + 16, s.m_current);
    EXPECT_EQ(buffer + 203, s.m_end);
    EXPECT_EQ(nullptr, s.m_prevBlock);
    // The highest address stands for no heap block in use; within a heap block this field holds
    // the first pointer handed out from it.
    EXPECT_EQ(reinterpret_cast<char*>(UINTPTR_MAX), s.m_blockStart);
    // 170 + 16 = 186 rounds down to 176, and 16 + 176 = 192 is still below 203.
    void* a = rig.threadMemory->allocateStack(170); // 176
    EXPECT_EQ(buffer + 16, a);
    EXPECT_EQ(buffer + 192, s.m_current);
    rig.threadMemory->deallocateStack(a);
}

TEST(ThreadMemoryStack, RequestThatDoesNotFitOpensAHeapBlockAndReleaseRestoresTheArea)
{
    Rig rig(0); // pass-through, so the memory sees the stack blocks themselves
    tqThreadMemory& tm = *rig.threadMemory;
    alignas(16) static char buffer[128];
    tm.setStackArea(buffer, sizeof(buffer));
    // A copy this time, taken to compare with once everything is released.
    const tqThreadMemory::Stack before = Access::stack(tm);

    void* inArea = tm.allocateStack(60); // 64 of 128
    // The state with one block in the area, which the heap block has to save and bring back.
    const tqThreadMemory::Stack areaState = Access::stack(tm);
    EXPECT_EQ(buffer, inArea);

    char* block = static_cast<char*>(tm.allocateStack(100)); // 112 does not fit the 64 left
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<tqUlong>(block) % 16);
    std::vector<Call> calls = rig.memory->take();
    // max(112 + 1024, 4096) usable bytes behind the saved stack fields, in the 8192 row.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(single(RecordingMemory::ALLOC, 8192, TQ_MEMORY_CLASS_ARRAY), calls[0]);
    char* chunk = static_cast<char*>(calls[0].block);
    const tqThreadMemory::Stack& s = Access::stack(tm);
    // The chunk starts with the saved stack fields, and the first block follows them directly.
    EXPECT_EQ(chunk + sizeof(tqThreadMemory::Stack), block);
    EXPECT_EQ(block, s.m_blockStart);
    EXPECT_EQ(block + 112, s.m_current);
    // The end follows the 4096 usable bytes, not the 8192 of the row, so what the row adds goes
    // unused.
    EXPECT_EQ(block + 4096, s.m_end);
    EXPECT_EQ(chunk, s.m_prevBlock);
    // Fills the usable part to its end; if it reached into the saved fields, the restore checked
    // below would fail.
    std::memset(block, 0x11, 4096);

    // Further requests go on inside the heap block.
    char* next = static_cast<char*>(tm.allocateStack(200));
    EXPECT_EQ(block + 112, next);
    EXPECT_TRUE(rig.memory->take().empty());
    // This pointer is not the first of the heap block, so the block stays open.
    tm.deallocateStack(next);
    EXPECT_TRUE(rig.memory->take().empty());

    // Releasing the pointer equal to m_blockStart closes the heap block: the saved fields come
    // back from the chunk before the chunk itself is given up.
    tm.deallocateStack(block);
    calls = rig.memory->take();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(single(RecordingMemory::FREE, 8192, TQ_MEMORY_CLASS_ARRAY), calls[0]);
    EXPECT_EQ(chunk, calls[0].block);
    const tqThreadMemory::Stack& restored = Access::stack(tm);
    // All four fields must match, as a stale end or block start would mislead the next request or
    // release.
    EXPECT_EQ(areaState.m_current, restored.m_current);
    EXPECT_EQ(areaState.m_prevBlock, restored.m_prevBlock);
    EXPECT_EQ(areaState.m_blockStart, restored.m_blockStart);
    EXPECT_EQ(areaState.m_end, restored.m_end);

    tm.deallocateStack(inArea);
    EXPECT_EQ(before.m_current, Access::stack(tm).m_current);
}

TEST(ThreadMemoryStack, NestedHeapBlocksUnwindInOrder)
{
    Rig rig(0);
    tqThreadMemory& tm = *rig.threadMemory;
    alignas(16) static char buffer[64];
    tm.setStackArea(buffer, sizeof(buffer));

    // 3008 + 1024 = 4032 is below the minimum of 4096, so the minimum applies.
    char* first = static_cast<char*>(tm.allocateStack(3000)); // 3008 -> block of 4096
    const tqThreadMemory::Stack inFirst = Access::stack(tm);
    // Only 4096 - 3008 = 1088 bytes are left in the first heap block, so a second one is opened on
    // top of it.
    char* second = static_cast<char*>(tm.allocateStack(10000)); // 10016 -> block of 11040, above the rows
    std::vector<Call> calls = rig.memory->take();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(single(RecordingMemory::ALLOC, 8192, 24), calls[0]);
    // Above the largest row the chunk is not rounded, so its exact size shows up: the reservation,
    // 1024 spare bytes and the saved fields.
    const tqInt32 bigChunk = 10016 + 1024 + tqInt32(sizeof(tqThreadMemory::Stack));
    EXPECT_EQ(single(RecordingMemory::ALLOC, bigChunk, 24), calls[1]);
    std::memset(second, 0x22, 10016);
    EXPECT_EQ(second + 11040, Access::stack(tm).m_end);

    // The inner block goes first. Its release must lead back into the first heap block and not
    // straight to the area, since each chunk saves the state just before it.
    tm.deallocateStack(second);
    calls = rig.memory->take();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(single(RecordingMemory::FREE, bigChunk, 24), calls[0]);
    EXPECT_EQ(inFirst.m_current, Access::stack(tm).m_current);
    EXPECT_EQ(inFirst.m_blockStart, Access::stack(tm).m_blockStart);
    EXPECT_EQ(inFirst.m_end, Access::stack(tm).m_end);
    EXPECT_EQ(inFirst.m_prevBlock, Access::stack(tm).m_prevBlock);

    // Now the fields saved in the first chunk bring back the area, with no heap block marked as in
    // use.
    tm.deallocateStack(first);
    EXPECT_EQ(1u, rig.memory->take().size());
    EXPECT_EQ(buffer, Access::stack(tm).m_current);
    EXPECT_EQ(reinterpret_cast<char*>(UINTPTR_MAX), Access::stack(tm).m_blockStart);
}

TEST(ThreadMemoryStack, RefusedHeapBlockLeavesTheStackAsItWas)
{
    Rig rig(0);
    tqThreadMemory& tm = *rig.threadMemory;
    alignas(16) static char buffer[64];
    tm.setStackArea(buffer, sizeof(buffer));
    const tqThreadMemory::Stack before = Access::stack(tm);
    // Refuses from the next block on, so the heap block for the stack cannot be had.
    rig.memory->m_refuseAfter = 0;
    EXPECT_EQ(nullptr, tm.allocateStack(1000));
    // The fields may change only once the new block has arrived; otherwise the area would be lost
    // with nothing to restore it from.
    EXPECT_EQ(before.m_current, Access::stack(tm).m_current);
    EXPECT_EQ(before.m_end, Access::stack(tm).m_end);
    EXPECT_EQ(before.m_blockStart, Access::stack(tm).m_blockStart);
    rig.memory->m_refuseAfter = -1;
}

TEST(ThreadMemoryStack, WithoutAStackAreaEachHeapBlockIsReportedAndStillServes)
{
    RecordingError errors;
    Rig rig(16);
    tqThreadMemory& tm = *rig.threadMemory;
    // No area was set, so even the first request has to open a heap block, and that is what gets
    // reported.
    char* a = static_cast<char*>(tm.allocateStack(100));
    ASSERT_NE(nullptr, a);
    std::memset(a, 1, 100);
    ASSERT_EQ(1u, errors.m_reports.size());
    const RecordingError::Report& r = errors.m_reports[0];
    EXPECT_EQ(tqError::MESSAGE_ERROR, r.kind);
    EXPECT_EQ(0x2BEBBA62u, r.id);
    EXPECT_EQ(".\\Memory\\tqThreadMemory", r.file);
    EXPECT_EQ(303, r.line);
    EXPECT_EQ(
        "The system needs to use a local stack for simulation.\nYou need to call "
        "tqThreadMemory::setStackArea() to set up a buffer for this stack. Failure to do this results in "
        "lots of heap allocations which can lead to large slowdowns.",
        r.text);

    // Later requests fit the block just opened: no further report until it is released.
    char* b = static_cast<char*>(tm.allocateStack(100));
    EXPECT_EQ(a + 112, b);
    EXPECT_EQ(1u, errors.m_reports.size());
    tm.deallocateStack(b);
    tm.deallocateStack(a);
    // The release restores the state from before the block, which is no area at all, so the next
    // request opens a block and reports again.
    EXPECT_EQ(nullptr, Access::stack(tm).m_current);
    void* c = tm.allocateStack(10);
    EXPECT_EQ(2u, errors.m_reports.size());
    tm.deallocateStack(c);

    // With an area set, overflowing it is not reported.
    alignas(16) static char buffer[64];
    tm.setStackArea(buffer, sizeof(buffer));
    // 1008 bytes do not fit the 64 of the area. The heap block is opened as before, but the count
    // of reports must stay at 2.
    void* d = tm.allocateStack(1000);
    EXPECT_EQ(2u, errors.m_reports.size());
    tm.deallocateStack(d);
}

// ---------------------------------------------------------------------------------------------------
// The thread-local slot

TEST(ThreadMemoryInstance, ReplaceInstanceMovesReferencesAndIsPerThread)
{
    RecordingMemory* memory = new RecordingMemory(16);
    tqThreadMemory* previous = tqThreadMemory::s_tlsIndex;
    // Held across the test, because the first replaceInstance drops the slot's reference.
    if (previous != nullptr)
    {
        previous->addReference();
    }
    tqThreadMemory* a = new tqThreadMemory(memory);
    tqThreadMemory* b = new tqThreadMemory(memory);

    tqThreadMemory::replaceInstance(a);
    EXPECT_EQ(a, &tqThreadMemory::getInstance());
    // One reference from new and one from the slot.
    EXPECT_EQ(2, Access::refs(*a));
    tqThreadMemory::replaceInstance(b);
    EXPECT_EQ(b, &tqThreadMemory::getInstance());
    // Only the reference from new is left, so a is out of the slot but still alive.
    EXPECT_EQ(1, Access::refs(*a));
    EXPECT_EQ(2, Access::refs(*b));
    // Putting in the instance that is already there must leave its count as it was.
    tqThreadMemory::replaceInstance(b);
    EXPECT_EQ(2, Access::refs(*b));

    // Starts as a, so that the null found afterwards must come from the new thread, whose slot is
    // empty.
    tqThreadMemory* seenByOtherThread = a;
    std::thread([&] { seenByOtherThread = tqThreadMemory::s_tlsIndex; }).join();
    EXPECT_EQ(nullptr, seenByOtherThread);

    // Null is allowed: it empties the slot and drops its reference.
    tqThreadMemory::replaceInstance(nullptr);
    EXPECT_EQ(nullptr, tqThreadMemory::s_tlsIndex);
    EXPECT_EQ(1, Access::refs(*b));
    a->removeReference();
    b->removeReference();

    // The slot takes its own reference to previous again, so the one held by the test can go after
    // this and not before.
    tqThreadMemory::replaceInstance(previous);
    if (previous != nullptr)
    {
        previous->removeReference();
    }
    memory->removeReference();
}

TEST(ThreadMemoryInstance, BlocksFreedOnAnotherThreadJoinThatThreadsRows)
{
    tqTestMemory memory;
    tqPoolMemory& pool = memory.getPool();
    tqMemoryStatistics before;
    // The pool already counts the stack area of tqTestMemory, so only the difference from here on
    // is checked.
    pool.calculateStatistics(before);
    // Takes a batch of four from the 256 row, row 9, and leaves three of them cached on this
    // thread.
    void* p = tqThreadMemory::getInstance().allocateChunk(256, 24);
    std::thread(
        [&]
        {
            tqThreadMemory* other = new tqThreadMemory(&pool);
            tqThreadMemory::replaceInstance(other);
            // Leaves the slot as the only holder, so that emptying it below deletes this thread
            // memory.
            other->removeReference();
            tqThreadMemory::getInstance().deallocateChunk(p, 256, 24);
            // The block joins the row of the thread that frees it, not the one it came from.
            EXPECT_EQ(1, Access::rowCount(tqThreadMemory::getInstance(), 9));
            // The last reference goes, and the cached block returns to the pool before the thread
            // ends.
            tqThreadMemory::replaceInstance(nullptr);
        })
        .join();
    tqMemoryStatistics s;
    pool.calculateStatistics(s);
    // Our own row still caches the other three of the first batch.
    EXPECT_EQ(3u * 256u, s.m_inUse - before.m_inUse);
}

// ---------------------------------------------------------------------------------------------------
// Memory base

TEST(MemoryBase, AllocatedSizeOfTheBaseRule)
{
    RecordingMemory* memory = new RecordingMemory(16);
    // Up to 16 the rule adds 8, so 16 gives 24. Above that it rounds up to a multiple of 16 and
    // adds 16: 17 gives 32 + 16 = 48, and 100 gives 112 + 16 = 128.
    const std::pair<tqInt32, tqInt32> cases[] = {{0, 8},   {1, 9},   {16, 24},  {17, 48},
                                                 {32, 48}, {33, 64}, {100, 128}};
    for (const auto& c : cases)
    {
        // The qualified name calls the base version even if a derived class overrides it.
        EXPECT_EQ(c.second, memory->tqMemory::getAllocatedSize(c.first)) << c.first;
    }
    memory->removeReference();
}

TEST(MemoryBase, ReplaceInstanceKeepsOneReferenceAndDeletesTheOld)
{
    tqMemory* previous = tqMemory::s_instance;
    if (previous != nullptr)
    {
        // Keeps the installed memory alive while the slot holds others.
        previous->addReference();
    }
    RecordingMemory* a = new RecordingMemory(16);
    RecordingMemory* b = new RecordingMemory(16);
    tqMemory::replaceInstance(a);
    EXPECT_EQ(a, &tqMemory::getInstance());
    EXPECT_EQ(2, a->m_referenceCount);
    a->removeReference(); // the slot's reference is the last one now
    // Deletes a, whose only reference was the slot's; it must not be touched from here on.
    tqMemory::replaceInstance(b);
    EXPECT_EQ(b, tqMemory::s_instance);
    EXPECT_EQ(2, b->m_referenceCount);
    tqMemory::replaceInstance(nullptr);
    EXPECT_EQ(nullptr, tqMemory::s_instance);
    // The test still has its reference from new, so b outlives its time in the slot.
    EXPECT_EQ(1, b->m_referenceCount);
    b->removeReference();
    tqMemory::replaceInstance(previous);
    if (previous != nullptr)
    {
        previous->removeReference();
    }
}

TEST(MemoryBase, DefaultSystemAllocationHonoursTheAlignment)
{
    for (tqInt32 alignment : {1, 4, 16, 64, 4096})
    {
        void* p = tqDefaultSystemMalloc(100, alignment);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<tqUlong>(p) % tqUlong(alignment));
        tqDefaultSystemFree(p);
    }
    // A negative size must be refused, as it would turn into a huge one when converted to an
    // unsigned size.
    EXPECT_EQ(nullptr, tqDefaultSystemMalloc(-1, 16));
    // Holds only while each test that swaps these pointers puts the defaults back.
    EXPECT_EQ(tqMemory::s_systemMalloc, &tqDefaultSystemMalloc);
    EXPECT_EQ(tqMemory::s_systemFree, &tqDefaultSystemFree);
}

TEST(MemoryBase, ThreadMemoryObjectsComeFromTheSystemFunctions)
{
    // Static, since lambdas without captures, which are all that convert to a plain function
    // pointer, cannot reach ordinary locals.
    static int mallocs = 0;
    static int frees = 0;
    // Statics keep their values when the test is repeated in one process, so they are reset at
    // every run.
    mallocs = frees = 0;
    tqMemory::s_systemMalloc = [](tqInt32 size, tqInt32 alignment) -> void*
    {
        ++mallocs;
        EXPECT_EQ(16, alignment);
        return tqDefaultSystemMalloc(size, alignment);
    };
    tqMemory::s_systemFree = [](void* p)
    {
        ++frees;
        tqDefaultSystemFree(p);
    };
    // Two objects, the recording memory and the thread memory, give the two calls expected each
    // way; the containers inside them use the ordinary allocator.
    RecordingMemory* memory = new RecordingMemory(16);
    tqThreadMemory* tm = new tqThreadMemory(memory);
    tm->removeReference();
    memory->removeReference();
    // Put back only after both objects are gone, so that their frees are counted, and before the
    // test ends, so that later ones get the defaults.
    tqMemory::s_systemMalloc = tqDefaultSystemMalloc;
    tqMemory::s_systemFree = tqDefaultSystemFree;
    EXPECT_EQ(2, mallocs);
    EXPECT_EQ(2, frees);
}

} // namespace
