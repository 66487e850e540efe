// Pool memory: carving of pages into rows, big blocks, limits and statistics, refusals by the system,
// runtime blocks, page collection, and the pool shared by many threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Common/Base/Memory/Pool/tqPoolMemory.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"

// Reads the pool's rows, page lists and runtime table directly and takes no lock, so it may be
// used only while no other thread works on the pool. The free lists are threaded through the
// memory itself: the first word of a free block or page points to the next one. The vectors keep
// list order, so the front element is the block or page that would be taken first.
class tqPoolMemoryTestAccess
{
public:
    static std::vector<char*> freeBlocks(const tqPoolMemory& p, int row)
    {
        std::vector<char*> blocks;
        for (void* b = p.m_rows[row].m_freeList; b != nullptr; b = *static_cast<void**>(b))
        {
            blocks.push_back(static_cast<char*>(b));
        }
        return blocks;
    }
    static int freeCount(const tqPoolMemory& p, int row) { return int(freeBlocks(p, row).size()); }
    // Counts blocks that left the row, including those a thread memory merely holds in its cache.
    static int handedOut(const tqPoolMemory& p, int row) { return p.m_rows[row].m_numHandedOut; }
    static int pageCount(const tqPoolMemory& p) { return p.m_pageCount; }
    // Pages are linked through their first word too, which lies in the 64 bytes ahead of the first
    // block.
    static std::vector<char*> list(void* head)
    {
        std::vector<char*> pages;
        for (void* page = head; page != nullptr; page = *static_cast<void**>(page))
        {
            pages.push_back(static_cast<char*>(page));
        }
        return pages;
    }
    static std::vector<char*> pages(const tqPoolMemory& p) { return list(p.m_pageList); }
    static std::vector<char*> freePages(const tqPoolMemory& p) { return list(p.m_freePageList); }
    // The byte total of big blocks and runtime blocks together. It is 32 bits wide here and stops
    // at the maximum.
    static tqUint32 bigBlockBytes(const tqPoolMemory& p) { return p.m_bigBlockBytes; }
    static int numRuntimeBlocks(const tqPoolMemory& p) { return p.m_numRuntimeBlocks; }
    static tqInt32 runtimeSize(const tqPoolMemory& p, int i) { return p.m_runtimeBlocks[i].m_size; }
    static void* runtimeBlock(const tqPoolMemory& p, int i) { return p.m_runtimeBlocks[i].m_block; }
    static bool runtimeAvailable(const tqPoolMemory& p, int i)
    {
        return p.m_runtimeBlocks[i].m_available != 0;
    }
};

namespace
{
using Access = tqPoolMemoryTestAccess;

using RecordingError = tqRecordingError;

// 8192 bytes for blocks plus 64 bytes in front of them.
const tqInt32 SYSTEM_PAGE = 8256;
// Block size by row number. Row 0 is unused, so the loops over rows run from 1 to 16. A request
// takes the first row that is large enough: 336 goes to 512 and 545 to 1024.
const tqInt32 ROW_SIZES[17] = {0,   16,  32,  48,  64,   96,   128,  160, 192,
                               256, 320, 512, 544, 1024, 2048, 4096, 8192};

// Stands in for the system: counts requests and refuses them on demand.
struct FakeSystem
{
    // The state is static because the pool reaches these functions through plain function
    // pointers, with no object passed along. Refused requests count as well.
    static inline int mallocs = 0;
    static inline int frees = 0;
    static inline tqInt32 lastSize = 0;
    static inline tqInt32 lastAlignment = 0;
    static inline int grantsBeforeRefusing = -1; // -1: never refuse
    static inline int refusals = -1;             // once refusing: how many more (-1: all)
    // Huge blocks get a placeholder address: the pool never touches the memory of a big block.
    static inline bool placeholderForHuge = false;
    static inline char placeholder[16];

    // lastSize and lastAlignment keep their old values, so they mean something only after a new
    // request.
    static void reset()
    {
        mallocs = frees = 0;
        grantsBeforeRefusing = -1;
        refusals = -1;
        placeholderForHuge = false;
    }
    // Refusing starts with the very next request. With n = 1 that one fails and the following one
    // is served; with n = -1 refusing goes on until reset or a listener ends it.
    static void refuseNext(int n)
    {
        grantsBeforeRefusing = 0;
        refusals = n;
    }
    static void* allocate(tqInt32 size, tqInt32 alignment)
    {
        ++mallocs;
        lastSize = size;
        lastAlignment = alignment;
        // Refusing is on while the grants are used up and refusals is not 0.
        if (grantsBeforeRefusing == 0 && refusals != 0)
        {
            // The last counted refusal switches back to unlimited grants. A negative count skips
            // this and stays in force.
            if (refusals > 0 && --refusals == 0)
            {
                grantsBeforeRefusing = -1;
            }
            return nullptr;
        }
        // Counts the grants down to 0: starting from 2, two requests are served and the third is
        // refused.
        if (grantsBeforeRefusing > 0)
        {
            --grantsBeforeRefusing;
        }
        // Tests can so ask for sizes near 2 GB without the machine having them. All such requests
        // share one address, which is why nothing may be written there.
        if (placeholderForHuge && size > (1 << 30))
        {
            return placeholder;
        }
        return tqDefaultSystemMalloc(size, alignment);
    }
    static void release(void* block)
    {
        ++frees;
        // The placeholder did not come from the system, so it is counted as freed but not passed
        // on.
        if (block != placeholder)
        {
            tqDefaultSystemFree(block);
        }
    }
};

// Writes down the two stages of a refusal: cannotAllocate before the pool tries again,
// allocationFailed when the second try fails too. The strings hold the size asked of the system,
// so a 16-byte request shows up as 8256.
class RecordingListener : public tqMemoryListener
{
public:
    void cannotAllocate(tqMemory* memory, tqInt32 size) override
    {
        m_events.push_back("first " + std::to_string(size));
        m_memory = memory;
        // Ending the refusals inside the callback imitates a listener that frees memory, so the
        // retry that follows succeeds.
        if (m_grantOnRetry)
        {
            FakeSystem::grantsBeforeRefusing = -1;
        }
    }
    void allocationFailed(tqMemory* memory, tqInt32 size) override
    {
        m_events.push_back("second " + std::to_string(size));
        m_memory = memory;
    }
    std::vector<std::string> m_events;
    tqMemory* m_memory = nullptr;
    bool m_grantOnRetry = false;
};

class PoolMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake has to be in place before the pool is created, because the pool object itself
        // comes from the system functions. The second reset then clears that request, and the
        // tests start counting from 0.
        FakeSystem::reset();
        tqMemory::s_systemMalloc = FakeSystem::allocate;
        tqMemory::s_systemFree = FakeSystem::release;
        m_pool = new tqPoolMemory(16);
        FakeSystem::reset();
    }
    void TearDown() override
    {
        // A test that gives up the pool itself sets m_pool to null. The system functions are
        // restored last, so that the pool returns its memory through the same fake that handed it
        // out.
        if (m_pool != nullptr)
        {
            m_pool->removeReference();
        }
        tqMemory::s_systemMalloc = tqDefaultSystemMalloc;
        tqMemory::s_systemFree = tqDefaultSystemFree;
    }
    tqPoolMemory& pool() { return *m_pool; }
    // Front of the page list plus the 64 bytes ahead of the blocks. Needs at least one page.
    char* firstPageBlocks() { return Access::pages(pool()).front() + 64; }

    tqMemoryStatistics statistics()
    {
        tqMemoryStatistics s;
        pool().calculateStatistics(s);
        return s;
    }

    tqPoolMemory* m_pool = nullptr;
};

// A thread memory over the pool under test, installed for the calling thread while it lives.
struct ThreadMemoryOver
{
    explicit ThreadMemoryOver(tqPoolMemory& pool, tqInt32 stackSize = 0)
    {
        // The extra reference keeps the earlier thread memory alive while it is not installed; the
        // destructor gives it back.
        previous = tqThreadMemory::s_tlsIndex;
        if (previous != nullptr)
        {
            previous->addReference();
        }
        // The new object starts with the creator's reference. Installing it adds one for the
        // thread, so dropping the creator's leaves the thread as the sole owner.
        memory = new tqThreadMemory(&pool);
        tqThreadMemory::replaceInstance(memory);
        memory->removeReference();
        if (stackSize > 0)
        {
            stack.resize(size_t(stackSize));
            memory->setStackArea(stack.data(), stackSize);
        }
    }
    ~ThreadMemoryOver()
    {
        // Reinstalling the earlier memory drops the last reference to the one under test, whose
        // cached blocks then return to the pool. This object must therefore go before the pool
        // does.
        tqThreadMemory::replaceInstance(previous);
        if (previous != nullptr)
        {
            previous->removeReference();
        }
    }
    tqThreadMemory* memory;
    tqThreadMemory* previous;
    std::vector<char> stack;
};

// ---------------------------------------------------------------------------------------------------
// Carving

struct CarveCase
{
    tqInt32 size;
    int row;
    int carved; // blocks carved by the first request, the returned one included
};

class PoolMemoryCarving : public PoolMemoryTest, public ::testing::WithParamInterface<CarveCase>
{
};

TEST_P(PoolMemoryCarving, FirstRequestTakesAPageAndCarvesAhead)
{
    const CarveCase c = GetParam();
    // A fresh pool has no page, so one system request has to cover this block and the ones carved
    // along with it.
    char* p = static_cast<char*>(pool().allocateChunk(c.size, 24));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, FakeSystem::mallocs);
    EXPECT_EQ(SYSTEM_PAGE, FakeSystem::lastSize);
    EXPECT_EQ(64, FakeSystem::lastAlignment);
    ASSERT_EQ(1, Access::pageCount(pool()));
    char* page = Access::pages(pool()).front();
    EXPECT_EQ(0u, reinterpret_cast<tqUlong>(page) % 64);
    // The first block lies directly behind the page's first 64 bytes, and so keeps their 64-byte
    // alignment.
    EXPECT_EQ(page + 64, p);

    EXPECT_EQ(1, Access::handedOut(pool(), c.row));
    // The carved blocks follow the returned one and are handed out front to back.
    const std::vector<char*> free = Access::freeBlocks(pool(), c.row);
    ASSERT_EQ(size_t(c.carved - 1), free.size());
    for (size_t i = 0; i < free.size(); ++i)
    {
        // With 48 bytes, for instance, twelve blocks are carved and the free ones lie at p + 48, p
        // + 96 and so on up to p + 528.
        EXPECT_EQ(p + (i + 1) * size_t(ROW_SIZES[c.row]), free[i]);
    }
    // Carving feeds one row alone; what is left of the page stays uncarved instead of being spread
    // over other rows.
    for (int row = 1; row <= 16; ++row)
    {
        if (row != c.row)
        {
            EXPECT_EQ(0, Access::freeCount(pool(), row)) << "row " << row;
        }
    }

    // The next requests of that row pop without going to the system.
    for (int i = 1; i < c.carved; ++i)
    {
        // Blocks leave from the front of the list, so they come out in rising address order.
        EXPECT_EQ(free[size_t(i - 1)], pool().allocateChunk(c.size, 24));
    }
    EXPECT_EQ(1, FakeSystem::mallocs);
    EXPECT_EQ(c.carved, Access::handedOut(pool(), c.row));
}

// One visit carves between 512 and 1088 bytes: 32 * 16 = 512 at one end and 2 * 544 = 1088 at the
// other. Sizes 0 and 1 share the 16-byte row, and 80 is rounded up to 96.
INSTANTIATE_TEST_SUITE_P(Table, PoolMemoryCarving,
                         ::testing::Values(CarveCase{16, 1, 32}, CarveCase{1, 1, 32}, CarveCase{0, 1, 32},
                                           CarveCase{32, 2, 16}, CarveCase{48, 3, 12}, CarveCase{64, 4, 8},
                                           CarveCase{96, 5, 6}, CarveCase{80, 5, 6}, CarveCase{128, 6, 4},
                                           CarveCase{160, 7, 4}, CarveCase{192, 8, 3}, CarveCase{256, 9, 2},
                                           CarveCase{320, 10, 2}, CarveCase{512, 11, 1},
                                           CarveCase{544, 12, 2}));

struct PageSplitCase
{
    tqInt32 size;
    int row;
    int blocksPerPage;
};

class PoolMemoryPageSplit : public PoolMemoryTest, public ::testing::WithParamInterface<PageSplitCase>
{
};

TEST_P(PoolMemoryPageSplit, LargeRowsTakeAWholePagePerVisit)
{
    // Rows from 1024 bytes up do not share a page with others. The first visit splits a whole
    // page, so 1024 gives 8192 / 1024 = 8 blocks, one returned and seven free.
    const PageSplitCase c = GetParam();
    char* p = static_cast<char*>(pool().allocateChunk(c.size, 8));
    ASSERT_EQ(1, Access::pageCount(pool()));
    EXPECT_EQ(Access::pages(pool()).front() + 64, p);
    EXPECT_EQ(c.blocksPerPage - 1, Access::freeCount(pool(), c.row));
    EXPECT_EQ(1, Access::handedOut(pool(), c.row));
    std::vector<void*> blocks{p};
    for (int i = 1; i < c.blocksPerPage; ++i)
    {
        blocks.push_back(pool().allocateChunk(c.size, 8));
    }
    EXPECT_EQ(1, FakeSystem::mallocs);
    // One request more than a page holds forces the second page.
    blocks.push_back(pool().allocateChunk(c.size, 8));
    EXPECT_EQ(2, FakeSystem::mallocs);
    EXPECT_EQ(2, Access::pageCount(pool()));
    for (void* b : blocks)
    {
        // The size given back has to lead to the same row as the size requested, because the pool
        // is told the size and the tests pass it unchanged.
        pool().deallocateChunk(b, c.size, 8);
    }
    EXPECT_EQ(0, Access::handedOut(pool(), c.row));
}

INSTANTIATE_TEST_SUITE_P(Table, PoolMemoryPageSplit,
                         ::testing::Values(PageSplitCase{1024, 13, 8}, PageSplitCase{545, 13, 8},
                                           PageSplitCase{2048, 14, 4}, PageSplitCase{4096, 15, 2},
                                           PageSplitCase{8192, 16, 1}));

TEST_F(PoolMemoryTest, WholePagesGoBehindTheCarvingPage)
{
    char* small = static_cast<char*>(pool().allocateChunk(16, 24));
    char* large = static_cast<char*>(pool().allocateChunk(8192, 24));
    char* large2 = static_cast<char*>(pool().allocateChunk(8192, 24));
    // The page being carved stays at the head, since the next carving continues there. A whole
    // page is put right behind it, so the later large2 comes before large.
    const std::vector<char*> pages = Access::pages(pool());
    ASSERT_EQ(3u, pages.size());
    EXPECT_EQ(small - 64, pages[0]);
    EXPECT_EQ(large2 - 64, pages[1]);
    EXPECT_EQ(large - 64, pages[2]);
    // Fifteen 512-byte blocks fill the carving page; the next one opens a new page at the head.
    for (int i = 0; i < 15; ++i)
    {
        // The 16-byte request carved 512 bytes, which leaves 7680, or exactly 15 * 512.
        pool().allocateChunk(512, 24);
    }
    EXPECT_EQ(3u, Access::pages(pool()).size());
    char* next = static_cast<char*>(pool().allocateChunk(512, 24));
    EXPECT_EQ(next - 64, Access::pages(pool()).front());
}

TEST_F(PoolMemoryTest, RestOfAPageGoesToSmallerRows)
{
    // 160 bytes carve 640; then every other 544-byte request carves 1088 more. The seventh visit leaves
    // 480 bytes after its block, too few for another 544: one 320 and one 160 take them.
    char* first = static_cast<char*>(pool().allocateChunk(160, 24));
    // Thirteen requests need seven visits, as a visit yields two blocks until the last. Six visits
    // end at 640 + 6 * 1088 = 7168, and the thirteenth block ends at 7712.
    std::vector<char*> blocks;
    for (int i = 0; i < 13; ++i)
    {
        blocks.push_back(static_cast<char*>(pool().allocateChunk(544, 24)));
    }
    ASSERT_EQ(1, Access::pageCount(pool()));
    char* base = firstPageBlocks();
    EXPECT_EQ(base, first);
    // The blocks lie next to each other without gaps, across visits too.
    for (int i = 0; i < 13; ++i)
    {
        EXPECT_EQ(base + 640 + 544 * i, blocks[size_t(i)]) << i;
    }
    EXPECT_EQ(0, Access::freeCount(pool(), 12));
    // The rest of 480 bytes starts at 7712: one 320-byte block there, then one of 160 bytes at
    // 8032, which ends at 8192.
    EXPECT_EQ(std::vector<char*>{base + 7712}, Access::freeBlocks(pool(), 10));
    // The leftover block goes to the front of its row, ahead of the three still free from the
    // first carving.
    EXPECT_EQ((std::vector<char*>{base + 8032, base + 160, base + 320, base + 480}),
              Access::freeBlocks(pool(), 7));
    for (int row : {1, 2, 3, 4, 5, 6, 8, 9, 11})
    {
        EXPECT_EQ(0, Access::freeCount(pool(), row)) << row;
    }
    // Nothing of this page is left for the next 544 bytes.
    pool().allocateChunk(544, 24);
    EXPECT_EQ(2, Access::pageCount(pool()));
}

// Every byte of every page belongs to at most one block, handed out or free, whatever the sequence.
TEST_F(PoolMemoryTest, BlocksNeverOverlapAndStatisticsFollowTheLiveBlocks)
{
    // The seed fixes the random numbers, but not the whole run: live is ordered by address, so
    // which block a number picks for release also depends on where the system placed the pages.
    std::mt19937 random(12345);
    std::map<char*, tqInt32> live; // block -> requested size
    tqUint64 liveRowBytes = 0;
    tqUint64 liveBigBytes = 0;
    // Checks the block's pattern, then books it out and frees it. The ASSERT leaves just this
    // lambda, so a broken block is reported and the test goes on.
    auto release = [&](std::map<char*, tqInt32>::iterator it)
    {
        const tqInt32 size = it->second;
        for (tqInt32 i = 0; i < std::min(size, 16); ++i)
        {
            // The pattern is made from the block's own address. If two blocks overlapped, the
            // later write would leave bytes that do not fit the earlier address.
            ASSERT_EQ(char(reinterpret_cast<tqUlong>(it->first) + tqUlong(i)), it->first[i]);
        }
        // Above 8192 the pool counts the requested size; below, it counts the full row size. The
        // test keeps both sums the same way.
        if (size > 8192)
        {
            liveBigBytes -= tqUint64(size);
        }
        else
        {
            liveRowBytes -= tqUint64(pool().getAllocatedSize(size));
        }
        pool().deallocateChunk(it->first, size, 24);
        live.erase(it);
    };
    for (int step = 0; step < 6000; ++step)
    {
        // Two steps in three allocate, so the number of live blocks grows and the rows go through
        // many refills.
        if (live.empty() || random() % 3 != 0)
        {
            // One request in fifty is a big block of 8193 to 12192 bytes. Of the others, a quarter
            // spread up to 8192 and the rest stay below 600, where several rows share a page. Size
            // 0 can occur and is valid.
            const tqInt32 size = random() % 50 == 0 ? tqInt32(8193 + random() % 4000)
                                                    : tqInt32(random() % (random() % 4 == 0 ? 8193 : 600));
            char* p = static_cast<char*>(pool().allocateChunk(size, 24));
            ASSERT_NE(nullptr, p);
            ASSERT_EQ(0u, reinterpret_cast<tqUlong>(p) % 16);
            // emplace reports false for a key already present, which would mean that a live block
            // was handed out twice.
            ASSERT_TRUE(live.emplace(p, size).second);
            for (tqInt32 i = 0; i < std::min(size, 16); ++i)
            {
                p[i] = char(reinterpret_cast<tqUlong>(p) + tqUlong(i));
            }
            if (size > 8192)
            {
                liveBigBytes += tqUint64(size);
            }
            else
            {
                liveRowBytes += tqUint64(pool().getAllocatedSize(size));
            }
        }
        else
        {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            release(it);
        }
    }

    // Intervals of live row blocks and free blocks, checked against each other and the pages.
    std::vector<std::pair<char*, char*>> spans;
    // Big blocks are left out because they lie outside the pages. A row block counts with its full
    // row size, since the bytes past the request belong to it as well.
    for (const auto& [p, size] : live)
    {
        if (size <= 8192)
        {
            spans.emplace_back(p, p + pool().getAllocatedSize(size));
        }
    }
    for (int row = 1; row <= 16; ++row)
    {
        for (char* b : Access::freeBlocks(pool(), row))
        {
            spans.emplace_back(b, b + ROW_SIZES[row]);
        }
    }
    std::sort(spans.begin(), spans.end());
    // After sorting by start address it is enough to compare neighbours. Equal end and start are
    // fine: the blocks touch.
    for (size_t i = 1; i < spans.size(); ++i)
    {
        ASSERT_LE(spans[i - 1].second, spans[i].first) << "overlapping blocks";
    }
    std::vector<char*> pages = Access::pages(pool());
    std::sort(pages.begin(), pages.end());
    for (const auto& span : spans)
    {
        // upper_bound finds the first page that starts behind the block, so the page before it is
        // the one that must hold it. If there is none, the block lies below all pages.
        auto it = std::upper_bound(pages.begin(), pages.end(), span.first);
        ASSERT_NE(pages.begin(), it);
        --it;
        // A block may not reach into the first 64 bytes of its page or past the page's end.
        EXPECT_GE(span.first, *it + 64);
        EXPECT_LE(span.second, *it + SYSTEM_PAGE);
    }

    tqMemoryStatistics s = statistics();
    EXPECT_EQ(liveRowBytes + liveBigBytes, s.m_inUse);
    EXPECT_EQ(liveBigBytes, Access::bigBlockBytes(pool()));
    // After the last release the counts must come back to 0, which shows that allocation and
    // release book the same amounts.
    while (!live.empty())
    {
        release(live.begin());
    }
    for (int row = 1; row <= 16; ++row)
    {
        EXPECT_EQ(0, Access::handedOut(pool(), row));
    }
    EXPECT_EQ(0u, statistics().m_inUse);
}

TEST_F(PoolMemoryTest, BatchesHandOutAndTakeBackCountedBlocks)
{
    void* blocks[4] = {};
    // 100 bytes fall into row 6, the 128-byte blocks.
    pool().allocateChunkBatch(blocks, 4, 100, 24);
    EXPECT_EQ(4, Access::handedOut(pool(), 6));
    EXPECT_EQ(4u, std::set<void*>(blocks, blocks + 4).size());
    blocks[2] = nullptr; // null entries are skipped
    // A fifth block is out now. The batch below returns three, because one entry is null, and
    // leaves two: kept and the block whose pointer was overwritten.
    void* kept = pool().allocateChunk(100, 24);
    pool().deallocateChunkBatch(blocks, 4, 100, 24);
    EXPECT_EQ(2, Access::handedOut(pool(), 6));
    pool().deallocateChunk(kept, 100, 24);
    // Freeing null changes no count, so with kept returned one block remains out.
    pool().deallocateChunk(nullptr, 100, 24);
    EXPECT_EQ(1, Access::handedOut(pool(), 6));
}

struct AllocatedSizeCase
{
    tqInt32 n;
    tqInt32 size;
};

TEST_F(PoolMemoryTest, AllocatedSizeIsTheRowSizeOrTheBaseRule)
{
    // Up to 8192 the answer is the row size. Beyond it the request is rounded up to a multiple of
    // 32: 9000 becomes 282 * 32 = 9024, and 8193 becomes 8224.
    const AllocatedSizeCase cases[] = {{0, 16},      {16, 16},     {17, 32},      {80, 96},
                                       {336, 512},   {544, 544},   {545, 1024},   {8192, 8192},
                                       {8193, 8224}, {9000, 9024}, {10000, 10016}};
    for (const AllocatedSizeCase& c : cases)
    {
        EXPECT_EQ(c.size, pool().getAllocatedSize(c.n)) << c.n;
    }
}

// ---------------------------------------------------------------------------------------------------
// Big blocks, statistics, limits

TEST_F(PoolMemoryTest, BigBlocksComeFromTheSystemAndAreCounted)
{
    // Anything above 8192 goes straight to the system with its size unchanged, and no page is
    // taken for it.
    void* p = pool().allocateChunk(9000, 24);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0u, reinterpret_cast<tqUlong>(p) % 64);
    EXPECT_EQ(9000, FakeSystem::lastSize);
    EXPECT_EQ(64, FakeSystem::lastAlignment);
    EXPECT_EQ(9000u, Access::bigBlockBytes(pool()));
    EXPECT_EQ(0, Access::pageCount(pool()));
    void* q = pool().allocateChunk(20000, 24);
    EXPECT_EQ(29000u, Access::bigBlockBytes(pool()));
    // The size passed here is what the total loses, 29000 - 9000 = 20000, so it has to match the
    // request.
    pool().deallocateChunk(p, 9000, 24);
    EXPECT_EQ(20000u, Access::bigBlockBytes(pool()));
    EXPECT_EQ(1, FakeSystem::frees);
    pool().deallocateChunk(q, 20000, 24);
    EXPECT_EQ(0u, Access::bigBlockBytes(pool()));
}

TEST_F(PoolMemoryTest, BigBlockBytesSaturateInsteadOfWrapping)
{
    FakeSystem::placeholderForHuge = true;
    for (int i = 0; i < 3; ++i)
    {
        // Three times 0x7FFFFFFF is 0x17FFFFFFD and does not fit into 32 bits; a wrapped total
        // would read 0x7FFFFFFD.
        ASSERT_NE(nullptr, pool().allocateChunk(0x7FFFFFFF, 24));
    }
    EXPECT_EQ(0xFFFFFFFFu, Access::bigBlockBytes(pool()));
    tqMemoryStatistics s = statistics();
    EXPECT_EQ(0xFFFFFFFFu, s.m_reserved);
    EXPECT_EQ(0xFFFFFFFFu, s.m_inUse);
    for (int i = 0; i < 3; ++i)
    {
        // Taken from the clamped total, two frees leave 0xFFFFFFFF - 0xFFFFFFFE = 1. The third has
        // to stop at 0 instead of wrapping round.
        pool().deallocateChunk(FakeSystem::placeholder, 0x7FFFFFFF, 24);
    }
    EXPECT_EQ(0u, Access::bigBlockBytes(pool()));
}

TEST_F(PoolMemoryTest, StatisticsRecord)
{
    tqMemoryStatistics s = statistics();
    EXPECT_EQ(0u, s.m_reserved);
    EXPECT_EQ(0u, s.m_inUse);
    EXPECT_EQ(0u, s.m_freeInPages);
    // Without a hard limit the two remaining-memory figures hold the largest 32-bit number.
    EXPECT_EQ(0xFFFFFFFFu, s.m_available);
    EXPECT_EQ(0xFFFFFFFFu, s.m_unreserved);

    void* a = pool().allocateChunk(16, 24);
    void* b = pool().allocateChunk(1000, 24); // a second page, 1024 bytes handed out
    void* big = pool().allocateChunk(9000, 24);
    s = statistics();
    // Reserved memory counts pages with their 64 extra bytes: 2 * 8256 + 9000 = 25512.
    EXPECT_EQ(2u * 8256u + 9000u, s.m_reserved);
    EXPECT_EQ(9000u + 16u + 1024u, s.m_inUse);
    // Free bytes in pages leave those 64 out: 16384 less 16 + 1024 gives 15344, uncarved space
    // included.
    EXPECT_EQ(2u * 8192u - 1040u, s.m_freeInPages);
    EXPECT_EQ(0xFFFFFFFFu, s.m_available);
    EXPECT_EQ(0xFFFFFFFFu, s.m_unreserved);

    pool().setMemoryHardLimit(100000);
    ASSERT_EQ(100000u, pool().getMemoryHardLimit());
    s = statistics();
    // Available memory is the limit less the row blocks in use, 98960; the big block is not
    // subtracted. Unreserved memory is the limit less pages, counted as 8192, and big blocks:
    // 74616.
    EXPECT_EQ(100000u - 1040u, s.m_available);
    EXPECT_EQ(100000u - 2u * 8192u - 9000u, s.m_unreserved);

    // Removing the limit brings back the no-limit values.
    pool().setMemoryHardLimit(0);
    s = statistics();
    EXPECT_EQ(0xFFFFFFFFu, s.m_available);
    EXPECT_EQ(0xFFFFFFFFu, s.m_unreserved);

    pool().deallocateChunk(a, 16, 24);
    pool().deallocateChunk(b, 1000, 24);
    pool().deallocateChunk(big, 9000, 24);
    s = statistics();
    // Freed blocks go back to their rows, so both pages stay reserved while the big block has left
    // the total.
    EXPECT_EQ(2u * 8256u, s.m_reserved);
    EXPECT_EQ(0u, s.m_inUse);
    EXPECT_EQ(2u * 8192u, s.m_freeInPages);
}

TEST_F(PoolMemoryTest, StatisticsBeyondTheHardLimitStopAtZero)
{
    // The limit does not stop the requests below; it enters the statistics. Each 8192-byte block
    // takes a page of its own.
    pool().setMemoryHardLimit(20000);
    void* big = pool().allocateChunk(30000, 24);
    std::vector<void*> blocks;
    for (int i = 0; i < 2; ++i)
    {
        blocks.push_back(pool().allocateChunk(8192, 24));
    }
    tqMemoryStatistics s = statistics();
    // 2 * 8192 + 30000 is more than 20000, so the difference is held at 0 instead of wrapping to a
    // huge number. Available memory still has 20000 - 16384 = 3616.
    EXPECT_EQ(0u, s.m_unreserved);
    EXPECT_EQ(20000u - 2u * 8192u, s.m_available);
    for (int i = 0; i < 3; ++i)
    {
        blocks.push_back(pool().allocateChunk(8192, 24));
    }
    // Five blocks make 40960 bytes in use, so now this figure stops at 0 as well.
    EXPECT_EQ(0u, statistics().m_available);
    for (void* p : blocks)
    {
        pool().deallocateChunk(p, 8192, 24);
    }
    pool().deallocateChunk(big, 30000, 24);
}

struct LimitStep
{
    char which; // 'H' hard, 'S' soft
    tqUint32 bytes;
    tqUint32 hard; // limits afterwards
    tqUint32 soft;
};

struct LimitCase
{
    const char* name;
    std::vector<LimitStep> steps;
};

class PoolMemoryLimits : public PoolMemoryTest, public ::testing::WithParamInterface<LimitCase>
{
};

TEST_P(PoolMemoryLimits, LimitsAreTakenOnlyWhenConsistent)
{
    // 16 bytes on a page and a 9000-byte big block: 9016 bytes in use.
    void* a = pool().allocateChunk(16, 24);
    void* big = pool().allocateChunk(9000, 24);
    // Both limits are checked after each step, as a refused change has to leave the two of them as
    // they were.
    for (const LimitStep& step : GetParam().steps)
    {
        if (step.which == 'H')
        {
            pool().setMemoryHardLimit(step.bytes);
        }
        else
        {
            pool().setMemorySoftLimit(step.bytes);
        }
        EXPECT_EQ(step.hard, pool().getMemoryHardLimit()) << step.which << " " << step.bytes;
        EXPECT_EQ(step.soft, pool().getMemorySoftLimit()) << step.which << " " << step.bytes;
    }
    pool().deallocateChunk(a, 16, 24);
    pool().deallocateChunk(big, 9000, 24);
}

// A hard limit may equal the 9016 bytes in use but not be 9015, and it may not be below the soft
// limit: 40000 is ignored while the soft limit is 50000. A soft limit may not exceed a hard one,
// yet it may lie below the use, as 10 does. 0 removes a limit. A refused value is dropped without
// any change.
INSTANTIATE_TEST_SUITE_P(
    Table, PoolMemoryLimits,
    ::testing::Values(
        LimitCase{"hardBelowUse", {{'H', 9015, 0, 0}, {'H', 9016, 9016, 0}, {'H', 0, 0, 0}}},
        LimitCase{
            "hardBelowSoft",
            {{'S', 50000, 0, 50000}, {'H', 40000, 0, 50000}, {'H', 50000, 50000, 50000}, {'S', 0, 50000, 0}}},
        LimitCase{"softAboveHard",
                  {{'H', 30000, 30000, 0},
                   {'S', 30001, 30000, 0},
                   {'S', 30000, 30000, 30000},
                   {'S', 100, 30000, 100}}},
        LimitCase{"softBelowUse", {{'S', 10, 0, 10}, {'H', 0, 0, 10}}}),
    [](const ::testing::TestParamInfo<LimitCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PoolMemoryTest, HasMemoryAvailableAgainstTheSoftOrElseTheHardLimit)
{
    void* a = pool().allocateChunk(16, 24); // one page, 16 bytes in use
    // With neither limit set, even the largest request counts as available.
    EXPECT_TRUE(pool().hasMemoryAvailable(0x7FFFFFFF));
    pool().setMemorySoftLimit(20000);
    EXPECT_TRUE(pool().hasMemoryAvailable(0));      // 8192 + 4096 below the limit
    EXPECT_TRUE(pool().hasMemoryAvailable(12000));  // the page is too much, the recount 12016 is not
    EXPECT_TRUE(pool().hasMemoryAvailable(19983));  // 19999
    EXPECT_FALSE(pool().hasMemoryAvailable(19984)); // 20000 is not below
    pool().setMemoryHardLimit(30000);
    EXPECT_FALSE(pool().hasMemoryAvailable(19984)); // the soft limit still decides
    pool().setMemorySoftLimit(0);
    // Now the hard limit of 30000 decides: 16 + 19984 = 20000 is below it, while 16 + 29984 =
    // 30000 is not.
    EXPECT_TRUE(pool().hasMemoryAvailable(19984));
    EXPECT_FALSE(pool().hasMemoryAvailable(29984));
    void* big = pool().allocateChunk(10000, 24);
    // Big blocks count as use here: 16 + 10000 + 19984 reaches 30000, and one byte less fits.
    EXPECT_FALSE(pool().hasMemoryAvailable(19984));
    EXPECT_TRUE(pool().hasMemoryAvailable(19983));
    pool().deallocateChunk(a, 16, 24);
    pool().deallocateChunk(big, 10000, 24);
}

// ---------------------------------------------------------------------------------------------------
// Refusals

struct RefusalCase
{
    const char* name;
    tqInt32 size;
    // A big block asks for its own size, a row request for a whole page of 8256 bytes.
    tqInt32 systemSize; // what the pool asks of the system
    int refusals;
    bool listener;
    bool granted;
    std::vector<std::string> events;
    // Two with a listener, whose first callback is followed by one retry, and one without, as
    // there is no retry then.
    int systemCalls;
};

// The printer of the test names reads the fields, never the padding between them.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PoolMemoryRefusal : public PoolMemoryTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(PoolMemoryRefusal, ListenerIsToldAndCountersStayTrue)
{
    const RefusalCase c = GetParam();
    RecordingListener listener;
    if (c.listener)
    {
        pool().setMemoryListener(&listener);
        EXPECT_EQ(&listener, pool().getMemoryListener());
    }
    // Armed after the listener is set and right before the request, so the counts below belong to
    // this one allocation.
    FakeSystem::refuseNext(c.refusals);
    void* p = pool().allocateChunk(c.size, 24);
    EXPECT_EQ(c.granted, p != nullptr);
    EXPECT_EQ(c.systemCalls, FakeSystem::mallocs);
    EXPECT_EQ(c.systemSize, FakeSystem::lastSize);
    EXPECT_EQ(c.events, listener.m_events);
    if (!c.events.empty())
    {
        EXPECT_EQ(&pool(), listener.m_memory);
    }

    // Despite its name this is the row's block size in bytes, the amount m_inUse must show; a big
    // block counts with its request instead.
    const int row = c.size <= 8192 ? pool().getAllocatedSize(c.size) : 0;
    tqMemoryStatistics s = statistics();
    if (c.granted)
    {
        EXPECT_EQ(tqUint32(c.size > 8192 ? c.size : row), s.m_inUse);
        pool().deallocateChunk(p, c.size, 24);
    }
    else
    {
        // Nothing was handed out, so nothing may be counted.
        EXPECT_EQ(0u, s.m_inUse);
        EXPECT_EQ(0u, s.m_reserved);
        EXPECT_EQ(0u, Access::bigBlockBytes(pool()));
        EXPECT_EQ(0, Access::pageCount(pool()));
        for (int r = 1; r <= 16; ++r)
        {
            EXPECT_EQ(0, Access::handedOut(pool(), r));
        }
        // A hard limit below the use is ignored, so accepting 1 is a second proof that the pool
        // believes nothing is in use.
        pool().setMemoryHardLimit(1);
        EXPECT_EQ(1u, pool().getMemoryHardLimit());
    }
    // The listener is local to the test while the pool lives until TearDown, so it has to be
    // detached.
    pool().setMemoryListener(nullptr);
}

// One refusal is overcome by the retry, two are final. wholePageRefused offers five but the pool
// still asks just twice. The case names become test names and so consist of letters alone.
INSTANTIATE_TEST_SUITE_P(
    Table, PoolMemoryRefusal,
    ::testing::Values(
        RefusalCase{"bigRetried", 9000, 9000, 1, true, true, {"first 9000"}, 2},
        RefusalCase{"bigRefusedTwice", 9000, 9000, 2, true, false, {"first 9000", "second 9000"}, 2},
        RefusalCase{"bigWithoutListener", 9000, 9000, 1, false, false, {}, 1},
        RefusalCase{"pageRetried", 16, 8256, 1, true, true, {"first 8256"}, 2},
        RefusalCase{"pageRefusedTwice", 100, 8256, 2, true, false, {"first 8256", "second 8256"}, 2},
        RefusalCase{"wholePageRefused", 2048, 8256, 5, true, false, {"first 8256", "second 8256"}, 2},
        RefusalCase{"pageWithoutListener", 544, 8256, 1, false, false, {}, 1}),
    [](const ::testing::TestParamInfo<RefusalCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PoolMemoryTest, ListenerMayFreeMemoryBeforeTheRetry)
{
    RecordingListener listener;
    listener.m_grantOnRetry = true;
    pool().setMemoryListener(&listener);
    // Refuses without end, so it is the listener's first callback that makes the retry succeed.
    // allocationFailed is then not called.
    FakeSystem::refuseNext(-1);
    void* p = pool().allocateChunk(8192, 24);
    EXPECT_NE(nullptr, p);
    EXPECT_EQ(std::vector<std::string>{"first 8256"}, listener.m_events);
    pool().deallocateChunk(p, 8192, 24);
    pool().setMemoryListener(nullptr);
}

TEST_F(PoolMemoryTest, RefusedBatchEndsInNulls)
{
    FakeSystem::grantsBeforeRefusing = 2;
    // Filled with non-null pointers first, so that the nulls checked below must have been written
    // by the pool.
    void* blocks[4] = {&blocks, &blocks, &blocks, &blocks};
    // An 8192-byte block takes a page of its own, so two grants give two blocks. The third request
    // fails, and the rest of the array is set to null instead of being left alone.
    pool().allocateChunkBatch(blocks, 4, 8192, 24);
    EXPECT_NE(nullptr, blocks[0]);
    EXPECT_NE(nullptr, blocks[1]);
    EXPECT_EQ(nullptr, blocks[2]);
    EXPECT_EQ(nullptr, blocks[3]);
    EXPECT_EQ(2, Access::handedOut(pool(), 16));
    EXPECT_EQ(2, Access::pageCount(pool()));
    EXPECT_EQ(2u * 8192u, statistics().m_inUse);
    FakeSystem::reset();
    // The array can go back as it is, because null entries are skipped.
    pool().deallocateChunkBatch(blocks, 4, 8192, 24);
    EXPECT_EQ(0, Access::handedOut(pool(), 16));
}

TEST_F(PoolMemoryTest, ThreadMemoryOverARefusingPoolGetsNull)
{
    ThreadMemoryOver tm(pool());
    FakeSystem::refuseNext(-1);
    // The small request goes through the thread memory's refill from the pool, the one of 9000
    // bytes is a big block; a refusal must reach the caller as null on both ways, with nothing
    // counted.
    EXPECT_EQ(nullptr, tm.memory->allocateChunk(64, 24));
    EXPECT_EQ(nullptr, tm.memory->allocate(9000, 24));
    EXPECT_EQ(0u, statistics().m_inUse);
    FakeSystem::reset();
}

// ---------------------------------------------------------------------------------------------------
// Runtime blocks

struct RuntimeSizeCase
{
    tqInt32 size;
    tqInt32 blockSize;
};

TEST_F(PoolMemoryTest, RuntimeBlockSizesArePowersOfTwoLessTheSystemsShare)
{
    // The system gets a power of two less 64 bytes: 16384 - 64 = 16320, 32768 - 64 = 32704, 131072
    // - 64 = 131008. 16400 no longer fits into 16320 and takes the next step.
    const RuntimeSizeCase cases[] = {
        {8192, 16320}, {10000, 16320}, {16256, 16320}, {16400, 32704}, {100000, 131008}};
    for (const RuntimeSizeCase& c : cases)
    {
        void* p = pool().allocateRuntimeBlock(c.size, 24);
        // No block is given back during the loop, so a request cannot reuse one and its new entry
        // is the last.
        const int last = Access::numRuntimeBlocks(pool()) - 1;
        EXPECT_EQ(p, Access::runtimeBlock(pool(), last));
        EXPECT_EQ(c.blockSize, Access::runtimeSize(pool(), last)) << c.size;
        EXPECT_EQ(c.blockSize, FakeSystem::lastSize);
        EXPECT_FALSE(Access::runtimeAvailable(pool(), last));
        std::memset(p, 0, size_t(c.size));
    }
    // Blocks still handed out are freed too, so no pointer to a runtime block may be used after
    // this.
    pool().freeRuntimeBlocks();
    EXPECT_EQ(0u, Access::bigBlockBytes(pool()));
}

TEST_F(PoolMemoryTest, RuntimeBlocksAreReusedByBestFit)
{
    void* first = pool().allocateRuntimeBlock(10000, 24);
    void* second = pool().allocateRuntimeBlock(10000, 24);
    ASSERT_NE(first, second);
    EXPECT_EQ(2, Access::numRuntimeBlocks(pool()));
    EXPECT_EQ(2u * 16320u, Access::bigBlockBytes(pool()));
    pool().deallocateRuntimeBlock(first, 10000, 24);
    EXPECT_TRUE(Access::runtimeAvailable(pool(), 0));
    const int calls = FakeSystem::mallocs;
    // 9000 fits into the 16320 bytes that became free, so the entry is taken again and the system
    // is not asked.
    EXPECT_EQ(first, pool().allocateRuntimeBlock(9000, 24));
    EXPECT_EQ(calls, FakeSystem::mallocs);
    // Both taken: a third block.
    void* third = pool().allocateRuntimeBlock(9000, 24);
    EXPECT_NE(first, third);
    EXPECT_NE(second, third);
    EXPECT_EQ(3, Access::numRuntimeBlocks(pool()));

    // Among available blocks the smallest that fits wins, the first of equal sizes.
    pool().preAllocateRuntimeBlock(40000, 24);
    pool().preAllocateRuntimeBlock(20000, 24);
    pool().preAllocateRuntimeBlock(20000, 24);
    pool().deallocateRuntimeBlock(second, 10000, 24);
    // second has 16320 bytes, too few for 17000, so the smallest fitting block is entry 4 and
    // after it entry 5. The 12000 then take second, and the last 17000 are left with the 65472
    // bytes of entry 3.
    EXPECT_EQ(Access::runtimeBlock(pool(), 4), pool().allocateRuntimeBlock(17000, 24));
    EXPECT_EQ(Access::runtimeBlock(pool(), 5), pool().allocateRuntimeBlock(17000, 24));
    EXPECT_EQ(second, pool().allocateRuntimeBlock(12000, 24));
    EXPECT_EQ(Access::runtimeBlock(pool(), 3), pool().allocateRuntimeBlock(17000, 24));
    EXPECT_EQ(6, Access::numRuntimeBlocks(pool()));

    pool().freeRuntimeBlocks();
    EXPECT_EQ(0, Access::numRuntimeBlocks(pool()));
    EXPECT_EQ(0u, Access::bigBlockBytes(pool()));
}

TEST_F(PoolMemoryTest, ProvidedRuntimeBlocksStayTheCallers)
{
    std::vector<char> buffer(50000);
    pool().provideRuntimeBlock(buffer.data(), 50000, 24);
    // The request is served from the caller's buffer, with no system call.
    EXPECT_EQ(buffer.data(), pool().allocateRuntimeBlock(30000, 24));
    EXPECT_EQ(0, FakeSystem::mallocs);
    pool().deallocateRuntimeBlock(buffer.data(), 30000, 24);
    // The entry disappears from the table, but the memory belongs to the vector, so it must not go
    // to the system's free.
    pool().freeRuntimeBlocks();
    EXPECT_EQ(0, FakeSystem::frees);
    EXPECT_EQ(0, Access::numRuntimeBlocks(pool()));
}

TEST_F(PoolMemoryTest, SmallRuntimeBlocksComeFromTheCallingThreadsThreadMemory)
{
    ThreadMemoryOver tm(pool());
    // Below 8192 bytes a runtime request takes no table entry. It needs a thread memory installed
    // for this thread, which is what tm provides.
    void* p = pool().allocateRuntimeBlock(8191, 24);
    EXPECT_EQ(0, Access::numRuntimeBlocks(pool()));
    EXPECT_EQ(4, Access::handedOut(pool(), 16)); // one refill batch of the thread memory
    pool().deallocateRuntimeBlock(p, 8191, 24);
    EXPECT_EQ(4, Access::handedOut(pool(), 16)); // cached by the thread memory
    // 8192 is the first size that uses the table.
    void* q = pool().allocateRuntimeBlock(8192, 24);
    EXPECT_EQ(1, Access::numRuntimeBlocks(pool()));
    pool().deallocateRuntimeBlock(q, 8192, 24);
    // Sends the four cached blocks back, so the row's count drops to 0.
    tm.memory->releaseCachedMemory();
    EXPECT_EQ(0, Access::handedOut(pool(), 16));
    pool().freeRuntimeBlocks();
}

TEST_F(PoolMemoryTest, RefusedRuntimeBlockTakesNoEntry)
{
    FakeSystem::refuseNext(-1);
    EXPECT_EQ(nullptr, pool().allocateRuntimeBlock(10000, 24));
    // Preallocating fails quietly. An entry with a null block would later be offered as available
    // memory.
    pool().preAllocateRuntimeBlock(10000, 24);
    EXPECT_EQ(0, Access::numRuntimeBlocks(pool()));
    EXPECT_EQ(0u, Access::bigBlockBytes(pool()));
    FakeSystem::reset();
}

TEST_F(PoolMemoryTest, FullRuntimeTableFallsBackToUnmanagedBlocksWithWarnings)
{
    RecordingError errors;
    std::vector<void*> managed;
    // The table holds 128 entries. None is returned in between, so each request needs a new one,
    // and filling the table raises no warning.
    for (int i = 0; i < 128; ++i)
    {
        managed.push_back(pool().allocateRuntimeBlock(10000, 24));
    }
    EXPECT_EQ(128, Access::numRuntimeBlocks(pool()));
    EXPECT_TRUE(errors.m_reports.empty());
    const tqUint32 managedBytes = Access::bigBlockBytes(pool());
    EXPECT_EQ(128u * 16320u, managedBytes);

    void* extra = pool().allocateRuntimeBlock(10000, 24);
    ASSERT_NE(nullptr, extra);
    EXPECT_EQ(128, Access::numRuntimeBlocks(pool()));
    // An unmanaged block is requested with its plain size, 10000 instead of 16320, but is still
    // part of the byte total.
    EXPECT_EQ(managedBytes + 10000u, Access::bigBlockBytes(pool()));
    ASSERT_EQ(1u, errors.m_reports.size());
    EXPECT_EQ(tqError::MESSAGE_WARNING, errors.m_reports[0].kind);
    EXPECT_EQ(0xAF55ADDEu, errors.m_reports[0].id);
    EXPECT_EQ(".\\Memory\\Memory\\Pool\\tqPoolMemory", errors.m_reports[0].file);
    EXPECT_EQ(965, errors.m_reports[0].line);
    EXPECT_EQ("No runtime block of size 10000 currently available and out of big block memory slots. "
              "Allocating unmanaged system memory.",
              errors.m_reports[0].text);

    // An available entry still serves before the table is considered full.
    pool().deallocateRuntimeBlock(managed[7], 10000, 24);
    // 12000 fits into the 16320 bytes of entry 7, so there is no second warning.
    EXPECT_EQ(managed[7], pool().allocateRuntimeBlock(12000, 24));
    EXPECT_EQ(1u, errors.m_reports.size());

    // The pointer is in no entry, so the pool frees it as a big block, warns again and subtracts
    // the 10000 passed here. A wrong size would leave the total off.
    pool().deallocateRuntimeBlock(extra, 10000, 24);
    ASSERT_EQ(2u, errors.m_reports.size());
    EXPECT_EQ(tqError::MESSAGE_WARNING, errors.m_reports[1].kind);
    EXPECT_EQ(0xAF55ADDFu, errors.m_reports[1].id);
    EXPECT_EQ(".\\Memory\\Memory\\Pool\\tqPoolMemory", errors.m_reports[1].file);
    EXPECT_EQ(993, errors.m_reports[1].line);
    EXPECT_EQ("Deallocating unmanaged big block.", errors.m_reports[1].text);
    EXPECT_EQ(managedBytes, Access::bigBlockBytes(pool()));

    pool().freeRuntimeBlocks();
    EXPECT_EQ(0u, Access::bigBlockBytes(pool()));
}

TEST_F(PoolMemoryTest, PrintStatisticsSaysTheyAreDisabled)
{
    tqTestMemory memory;
    // Zero-filled, so the text is terminated even if the stream writes nothing.
    char text[200] = {};
    {
        // The inner block ends the stream's life before the buffer is compared.
        tqOstream stream(text, int(sizeof(text)), true);
        pool().printStatistics(stream);
        stream.flush();
    }
    EXPECT_STREQ("Statistics are disabled, please enable them in tqbase/config/tqConfigMemoryStats\n", text);
}

// ---------------------------------------------------------------------------------------------------
// Pages: reservation, collection, release

TEST_F(PoolMemoryTest, ReservedPagesServeLaterRequests)
{
    // One byte short of four pages: only whole pages are taken, so the pool asks three times.
    pool().reservePagesFromSystemMemory(3 * SYSTEM_PAGE + SYSTEM_PAGE - 1);
    EXPECT_EQ(3, FakeSystem::mallocs);
    EXPECT_EQ(SYSTEM_PAGE, FakeSystem::lastSize);
    EXPECT_EQ(64, FakeSystem::lastAlignment);
    EXPECT_EQ(3u, Access::freePages(pool()).size());
    // Reserved pages wait in the free page list and do not count as pages in use until a row needs
    // them.
    EXPECT_EQ(0, Access::pageCount(pool()));
    std::vector<void*> blocks;
    for (int i = 0; i < 3; ++i)
    {
        blocks.push_back(pool().allocateChunk(8192, 24));
    }
    EXPECT_EQ(3, FakeSystem::mallocs);
    EXPECT_EQ(3, Access::pageCount(pool()));
    // The reserve is used up after three blocks, so the fourth goes to the system again.
    blocks.push_back(pool().allocateChunk(8192, 24));
    EXPECT_EQ(4, FakeSystem::mallocs);
    for (void* p : blocks)
    {
        pool().deallocateChunk(p, 8192, 24);
    }
}

TEST_F(PoolMemoryTest, ReservationStopsAtTheFirstRefusal)
{
    FakeSystem::grantsBeforeRefusing = 1;
    pool().reservePagesFromSystemMemory(5 * SYSTEM_PAGE);
    // The first request is served, the second is refused, and the remaining three are not tried.
    EXPECT_EQ(2, FakeSystem::mallocs);
    EXPECT_EQ(1u, Access::freePages(pool()).size());
    // Less than one page, or a negative amount, asks for nothing.
    pool().reservePagesFromSystemMemory(SYSTEM_PAGE - 1);
    pool().reservePagesFromSystemMemory(-5);
    EXPECT_EQ(2, FakeSystem::mallocs);
}

class PoolMemoryCollect : public PoolMemoryTest
{
protected:
    // The collection takes its scratch arrays from the calling thread's stack area.
    tqTestMemory m_scratch;
};

TEST_F(PoolMemoryCollect, CompletelyFreePageMovesToTheFreePageList)
{
    std::vector<void*> blocks;
    // Eight blocks of 1024 bytes fill one page exactly.
    for (int i = 0; i < 8; ++i)
    {
        blocks.push_back(pool().allocateChunk(1024, 24));
    }
    char* page = Access::pages(pool()).front();
    for (void* p : blocks)
    {
        pool().deallocateChunk(p, 1024, 24);
    }
    // Collection takes the page's blocks out of their row before the page changes lists; otherwise
    // the row could still hand out memory of a page that is about to be reused. The system gets
    // nothing back yet.
    pool().garbageCollect();
    EXPECT_EQ(0, Access::pageCount(pool()));
    EXPECT_TRUE(Access::pages(pool()).empty());
    EXPECT_EQ(std::vector<char*>{page}, Access::freePages(pool()));
    EXPECT_EQ(0, Access::freeCount(pool(), 13));
    EXPECT_EQ(0, FakeSystem::frees);

    // This second step is the one that returns the collected pages to the system.
    pool().releaseUnusedPages();
    EXPECT_TRUE(Access::freePages(pool()).empty());
    EXPECT_EQ(1, FakeSystem::frees);
    EXPECT_EQ(0u, statistics().m_reserved);
}

TEST_F(PoolMemoryCollect, PagesInUseStayWithTheirFreeBlocksInOrder)
{
    std::vector<char*> blocks;
    for (int i = 0; i < 16; ++i)
    {
        blocks.push_back(static_cast<char*>(pool().allocateChunk(1024, 24)));
    }
    ASSERT_EQ(2, Access::pageCount(pool()));
    char* firstPage = blocks[0] - 64;
    char* secondPage = blocks[8] - 64;
    // Blocks 0 to 14 are freed. Block 15 stays in use and holds the second page.
    for (int i = 0; i < 15; ++i)
    {
        pool().deallocateChunk(blocks[size_t(i)], 1024, 24);
    }
    std::vector<char*> expected;
    // Notes the order in which the row lists the second page's free blocks, leaving out those of
    // the first page. The collection must drop the latter and keep this order.
    for (char* b : Access::freeBlocks(pool(), 13))
    {
        if (b >= secondPage && b < secondPage + SYSTEM_PAGE)
        {
            expected.push_back(b);
        }
    }
    ASSERT_EQ(7u, expected.size());

    pool().garbageCollect();
    EXPECT_EQ(1, Access::pageCount(pool()));
    EXPECT_EQ(std::vector<char*>{secondPage}, Access::pages(pool()));
    EXPECT_EQ(std::vector<char*>{firstPage}, Access::freePages(pool()));
    EXPECT_EQ(expected, Access::freeBlocks(pool(), 13));
    EXPECT_EQ(1, Access::handedOut(pool(), 13));

    // The kept page's blocks and then the reused free page serve the next requests.
    const int calls = FakeSystem::mallocs;
    // Seven requests use up the kept page's free blocks, and the other eight split the collected
    // page anew.
    for (int i = 0; i < 15; ++i)
    {
        blocks[size_t(i)] = static_cast<char*>(pool().allocateChunk(1024, 24));
    }
    EXPECT_EQ(calls, FakeSystem::mallocs);
    EXPECT_EQ(2, Access::pageCount(pool()));
    for (char* b : blocks)
    {
        pool().deallocateChunk(b, 1024, 24);
    }
}

TEST_F(PoolMemoryCollect, PageListIsRebuiltInAddressOrder)
{
    std::vector<char*> blocks;
    for (int i = 0; i < 6; ++i)
    {
        blocks.push_back(static_cast<char*>(pool().allocateChunk(8192, 24)));
    }
    std::vector<char*> pages;
    for (char* b : blocks)
    {
        pages.push_back(b - 64);
    }
    // The system may place the pages in any order, so the test sorts them before it chooses two.
    std::sort(pages.begin(), pages.end());
    // Free the pages at the second and fifth address.
    for (char* b : blocks)
    {
        if (b - 64 == pages[1] || b - 64 == pages[4])
        {
            pool().deallocateChunk(b, 8192, 24);
        }
    }
    // The list is written anew with rising addresses, whatever order the pages were taken in. For
    // the free pages the order is not checked, hence the sort below.
    pool().garbageCollect();
    EXPECT_EQ((std::vector<char*>{pages[0], pages[2], pages[3], pages[5]}), Access::pages(pool()));
    std::vector<char*> freePages = Access::freePages(pool());
    std::sort(freePages.begin(), freePages.end());
    EXPECT_EQ((std::vector<char*>{pages[1], pages[4]}), freePages);
    EXPECT_EQ(4, Access::pageCount(pool()));
    for (char* b : blocks)
    {
        if (b - 64 != pages[1] && b - 64 != pages[4])
        {
            pool().deallocateChunk(b, 8192, 24);
        }
    }
    // Collects and returns pages in one call. The two pages freed earlier and the four freed now
    // make six.
    pool().optimize();
    EXPECT_EQ(0, Access::pageCount(pool()));
    EXPECT_TRUE(Access::freePages(pool()).empty());
    EXPECT_EQ(6, FakeSystem::frees);
}

TEST_F(PoolMemoryCollect, CarvingPageMovesOnlyOnceFullyCarvedAndFree)
{
    void* small = pool().allocateChunk(16, 24);
    pool().deallocateChunk(small, 16, 24);
    // The block is free, but most of the page has not been carved yet. The page therefore stays,
    // together with its 32 free blocks.
    pool().garbageCollect();
    EXPECT_EQ(1, Access::pageCount(pool()));
    EXPECT_EQ(32, Access::freeCount(pool(), 1));

    // Fifteen 512-byte visits use the rest of the page to its last byte; once all is free, blocks of both
    // rows leave their lists and the page moves.
    std::vector<void*> blocks;
    for (int i = 0; i < 15; ++i)
    {
        blocks.push_back(pool().allocateChunk(512, 24));
    }
    EXPECT_EQ(1, Access::pageCount(pool()));
    for (void* p : blocks)
    {
        pool().deallocateChunk(p, 512, 24);
    }
    // Now the free blocks add up to the page: 32 * 16 + 15 * 512 = 8192.
    pool().garbageCollect();
    EXPECT_EQ(0, Access::pageCount(pool()));
    EXPECT_EQ(1u, Access::freePages(pool()).size());
    EXPECT_EQ(0, Access::freeCount(pool(), 11));
    EXPECT_EQ(0, Access::freeCount(pool(), 1));

    // The next carving takes the free page instead of asking the system.
    const int calls = FakeSystem::mallocs;
    void* again = pool().allocateChunk(320, 24);
    EXPECT_EQ(calls, FakeSystem::mallocs);
    EXPECT_EQ(1, Access::pageCount(pool()));
    // 320 bytes carve two blocks, one returned and one left free.
    EXPECT_EQ(1, Access::freeCount(pool(), 10));
    EXPECT_TRUE(Access::freePages(pool()).empty());
    pool().deallocateChunk(again, 320, 24);
}

TEST_F(PoolMemoryCollect, EmptyPoolCollectsNothing)
{
    // Both calls must cope with no pages and no blocks at all, without asking the system for
    // anything.
    pool().garbageCollect();
    pool().optimize();
    EXPECT_EQ(0, Access::pageCount(pool()));
    EXPECT_EQ(0, FakeSystem::mallocs);
}

TEST_F(PoolMemoryTest, DestructorGivesEveryPageAndRuntimeBlockBack)
{
    // Two pages for the rows, two in reserve and one runtime block make five system requests.
    // Nothing is given back first, so the pool has to free pages that still have blocks out.
    pool().allocateChunk(16, 24);
    pool().allocateChunk(4096, 24);
    pool().reservePagesFromSystemMemory(2 * SYSTEM_PAGE);
    pool().allocateRuntimeBlock(20000, 24);
    const int mallocs = FakeSystem::mallocs;
    m_pool->removeReference();
    // Tells TearDown that the reference is already gone; a second removal would hit a destroyed
    // object.
    m_pool = nullptr;
    // Every system block, the pool object itself included.
    EXPECT_EQ(mallocs + 1, FakeSystem::frees);
}

// ---------------------------------------------------------------------------------------------------
// Many threads

TEST(PoolMemoryThreads, ThreadMemoriesAndBatchesShareOnePool)
{
    tqPoolMemory* pool = new tqPoolMemory(16);
    const int numThreads = 8;
    const int iterations = 4000;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                std::vector<char> stack(64 * 1024);
                tqThreadMemory* tm = new tqThreadMemory(pool);
                tqThreadMemory::replaceInstance(tm);
                // The thread slot now holds the one reference, so replaceInstance(nullptr) at the
                // end destroys the thread memory.
                tm->removeReference();
                tm->setStackArea(stack.data(), int(stack.size()));

                // Each thread gets its own seed and thus its own mix of sizes and releases.
                std::mt19937 random(unsigned(t) * 7919u + 1u);
                struct Block
                {
                    unsigned char* p;
                    tqInt32 size;
                    bool direct; // batch taken from the pool itself
                };
                std::vector<Block> live;
                for (int i = 0; i < iterations; ++i)
                {
                    const unsigned choice = random() % 8;
                    if (choice < 4 || live.empty())
                    {
                        const tqInt32 size = tqInt32(random() % (choice == 0 ? 9000 : 700)) + 1;
                        unsigned char* p = static_cast<unsigned char*>(tm->allocateChunk(size, 24));
                        // Each thread fills its blocks with its own number, starting at 1. A block
                        // given to two threads at once shows a foreign value when it is checked.
                        std::memset(p, t + 1, size_t(size));
                        live.push_back({p, size, false});
                    }
                    else if (choice == 4)
                    {
                        void* batch[4];
                        const tqInt32 size = tqInt32(random() % 8192) + 1;
                        // Goes past the thread memory, so that direct pool calls and cached
                        // refills compete for the same rows.
                        pool->allocateChunkBatch(batch, 4, size, 24);
                        for (void* p : batch)
                        {
                            std::memset(p, t + 1, size_t(size));
                            live.push_back({static_cast<unsigned char*>(p), size, true});
                        }
                    }
                    else if (choice == 5 && t == 0 && i % 200 == 0)
                    {
                        // Thread 0 now and then collects and returns pages while the others
                        // allocate and free. A page with a block in use must survive this with its
                        // content.
                        pool->optimize();
                    }
                    else
                    {
                        const size_t k = random() % live.size();
                        Block b = live[k];
                        // Fills the gap with the last element, which avoids moving the rest; order
                        // does not matter here.
                        live[k] = live.back();
                        live.pop_back();
                        // Looks at every 61st byte, enough to notice a foreign fill without
                        // reading whole blocks.
                        for (tqInt32 j = 0; j < b.size; j += 61)
                        {
                            if (b.p[j] != (unsigned char)(t + 1))
                            {
                                // An atomic counter collects errors from the threads, and the main
                                // thread checks it after the join.
                                failures++;
                                break;
                            }
                        }
                        if (b.direct)
                        {
                            pool->deallocateChunkBatch(reinterpret_cast<void**>(&b.p), 1, b.size, 24);
                        }
                        else
                        {
                            tm->deallocateChunk(b.p, b.size, 24);
                        }
                    }
                }
                for (const Block& b : live)
                {
                    // Direct blocks go back through the thread memory as well, which works because
                    // blocks of a row are interchangeable whichever way they were taken.
                    tm->deallocateChunk(b.p, b.size, 24);
                }
                // Destroys the thread memory and returns its cached blocks to the pool. Without
                // this the counts checked below would not be 0. It also has to happen while the
                // local stack vector still exists.
                tqThreadMemory::replaceInstance(nullptr);
            });
    }
    for (std::thread& th : threads)
    {
        th.join();
    }
    EXPECT_EQ(0, failures.load());
    tqMemoryStatistics s;
    pool->calculateStatistics(s);
    EXPECT_EQ(0u, s.m_inUse);
    for (int row = 1; row <= 16; ++row)
    {
        EXPECT_EQ(0, Access::handedOut(*pool, row)) << row;
    }
    pool->removeReference();
}

// While the system serves or takes back a big block, another thread's small allocation from the same
// pool must go through: the pool's lock is not held across the system call.
struct SystemCallWatch
{
    // Static, because the system functions are called without an object.
    static inline tqPoolMemory* pool = nullptr;
    static inline std::atomic<bool> armed{false};
    static inline std::atomic<int> servedMeanwhile{0};
    // Joined by the test once the pool call returned: a thread held up by the lock finishes only then.
    static inline std::vector<std::thread> others;
    static inline std::atomic<int> done{0};

    static void smallAllocationMeanwhile()
    {
        // Remembers the count so that the wait can tell whether the thread started here has
        // finished.
        const int before = done;
        others.emplace_back(
            []
            {
                // Served from the row filled before arming. If this needed a page, the allocate
                // below would start yet another thread from inside this one.
                void* p = pool->allocateChunk(16, 24);
                pool->deallocateChunk(p, 16, 24);
                done++;
            });
        // Long enough for any machine; a held lock would keep the other thread waiting all of it.
        for (int i = 0; i < 2000 && done == before; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (done != before)
        {
            servedMeanwhile++;
        }
    }
    static void* allocate(tqInt32 size, tqInt32 alignment)
    {
        // Unarmed calls, such as those for the pool object and the first page, pass straight
        // through.
        if (armed)
        {
            smallAllocationMeanwhile();
        }
        return tqDefaultSystemMalloc(size, alignment);
    }
    static void release(void* block)
    {
        if (armed)
        {
            smallAllocationMeanwhile();
        }
        tqDefaultSystemFree(block);
    }
};

TEST(PoolMemoryThreads, OtherThreadsUseThePoolWhileTheSystemServesABigBlock)
{
    SystemCallWatch::servedMeanwhile = 0;
    // Installed before the pool is created and restored after it is gone, so its memory passes
    // through the same pair of functions both ways.
    tqMemory::s_systemMalloc = SystemCallWatch::allocate;
    tqMemory::s_systemFree = SystemCallWatch::release;
    tqPoolMemory* pool = new tqPoolMemory(16);
    SystemCallWatch::pool = pool;
    // The row of 16 bytes gets its page now, so that the other thread needs no system memory.
    void* small = pool->allocateChunk(16, 24);

    // Armed just around the two big-block calls: one system allocation and one system free, hence
    // the 2 expected below.
    SystemCallWatch::armed = true;
    void* big = pool->allocateChunk(9000, 24);
    pool->deallocateChunk(big, 9000, 24);
    SystemCallWatch::armed = false;
    for (std::thread& other : SystemCallWatch::others)
    {
        // The threads use the pool, so they must have ended before its last reference is dropped.
        other.join();
    }
    SystemCallWatch::others.clear();

    EXPECT_EQ(2, SystemCallWatch::servedMeanwhile.load());
    EXPECT_EQ(0u, tqPoolMemoryTestAccess::bigBlockBytes(*pool));
    pool->deallocateChunk(small, 16, 24);
    pool->removeReference();
    tqMemory::s_systemMalloc = tqDefaultSystemMalloc;
    tqMemory::s_systemFree = tqDefaultSystemFree;
}

} // namespace
