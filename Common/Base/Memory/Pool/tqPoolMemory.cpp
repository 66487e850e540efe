/*
 * Hands out memory blocks from per-size free lists, cut from pages taken from the system; larger
 * requests go straight to the system. A request finds its row by size and pops that row's list; if
 * it is empty, carveBlock or takeWholePage supplies a block and lists the spare ones. Blocks carry
 * no size, so each must be returned with a size of the same row. A separate table keeps large
 * runtime blocks for reuse, and garbageCollect retires pages whose blocks are all free. One lock
 * guards this state, and the Unlocked methods expect it to be held.
 */
#include "Common/Base/Memory/Pool/tqPoolMemory.h"

#include <algorithm>
#include <cstdint>

#include "Common/Base/Memory/tqMemoryPoison.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"

namespace
{
// The file and line that the system's own report gives for this site: logs and tools compare them.
const char* const POOL_REPORT_FILE = ".\\Memory\\Memory\\Pool\\tqPoolMemory";
const int NO_RUNTIME_BLOCK_LINE = 965;
const int UNMANAGED_BLOCK_LINE = 993;

// Must stay in ascending order: rowOfSize stops at the first entry that is large enough.
const tqInt32 s_rowSizes[tqPoolMemory::NUM_ROWS] = {16,  32,  48,  64,  96,   128,  160,  192,
                                                    256, 320, 512, 544, 1024, 2048, 4096, 8192};

const tqInt32 SYSTEM_PAGE_SIZE = tqPoolMemory::PAGE_SIZE + tqPoolMemory::PAGE_HEADER_SIZE;

// Rows count from 1. Size 33 passes 16 and 32 and stops at 48, row 3; size 0 gives row 1. A size
// above 8192, the last entry, would run past the table.
int rowOfSize(tqInt32 size)
{
    int row = 1;
    while (s_rowSizes[row - 1] < size)
    {
        ++row;
    }
    return row;
}

// The statistics record is 32-bit: values beyond its range saturate rather than wrap.
tqUint32 saturate(tqUint64 value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<tqUint32>(value);
}

tqUint32 saturatingSub(tqUint64 a, tqUint64 b)
{
    return a > b ? saturate(a - b) : 0u;
}

// Free blocks and pages are linked through their first word.
void*& nextOf(void* block)
{
    return *static_cast<void**>(block);
}

// Holds the section for a scope, early returns included. The section must let its owner enter
// again: optimize holds it while garbageCollect and releaseUnusedPages take it once more.
class Lock
{
public:
    explicit Lock(tqCriticalSection& section) : m_section(section) { m_section.enter(); }
    ~Lock() { m_section.leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    tqCriticalSection& m_section;
};
} // namespace

tqPoolMemory::tqPoolMemory(tqInt32 maxNumElemsOnFreeList)
    : tqMemory(maxNumElemsOnFreeList), m_numRuntimeBlocks(0), m_pageList(nullptr), m_freePageList(nullptr),
      m_currentPageStart(nullptr), m_currentPageEnd(nullptr), m_currentCarve(nullptr),
      m_criticalSection(LOCK_SPIN_COUNT), m_bigBlockBytes(0), m_pageCount(0), m_pageSize(PAGE_SIZE),
      m_pageHeaderSize(PAGE_HEADER_SIZE), m_listener(nullptr), m_hardLimit(0), m_softLimit(0)
{
    for (RuntimeBlock& entry : m_runtimeBlocks)
    {
        entry = RuntimeBlock{0, 0, nullptr, 0, 0};
    }
    m_rows[0] = Row{nullptr, 0, 0};
    for (int row = 1; row <= NUM_ROWS; ++row)
    {
        m_rows[row] = Row{nullptr, s_rowSizes[row - 1], 0};
    }
    for (int size = 0; size <= MAX_CARVED_BLOCK_SIZE; ++size)
    {
        m_smallSizeToRow[size] = static_cast<tqUint8>(rowOfSize(size));
    }
    // Larger sizes are looked up in steps of 1024 bytes: j = 2 stands for 3072, which lands in the
    // 4096 row.
    for (int j = 0; j < MAX_SMALL_BLOCK_SIZE / 1024; ++j)
    {
        m_largeSizeToRow[j] = rowOfSize(1024 * (j + 1));
    }
}

tqPoolMemory::~tqPoolMemory()
{
    // Runtime blocks go first: one of small size is pushed back on a row's list, which writes into
    // its page, so the pages must still exist.
    freeRuntimeBlocks();
    for (void* list : {m_pageList, m_freePageList})
    {
        while (list != nullptr)
        {
            void* next = nextOf(list);
            freePage(list);
            list = next;
        }
    }
    m_pageList = nullptr;
    m_freePageList = nullptr;
}

void* tqPoolMemory::systemAllocate(tqInt32 size, tqInt32 alignment)
{
    void* block = s_systemMalloc(size, alignment);
    return block != nullptr ? block : retryRefused(size, alignment);
}

// Gives the listener one chance to make room: cannotAllocate, a single second attempt, then
// allocationFailed if that is refused too. Without a listener there is no second attempt. Callers
// hold the lock, so the listener runs inside it.
void* tqPoolMemory::retryRefused(tqInt32 size, tqInt32 alignment)
{
    if (m_listener == nullptr)
    {
        return nullptr;
    }
    m_listener->cannotAllocate(this, size);
    void* block = s_systemMalloc(size, alignment);
    if (block == nullptr)
    {
        m_listener->allocationFailed(this, size);
    }
    return block;
}

// Prefers a page kept on m_freePageList to asking the system. The page comes back unlinked and
// uncounted; the caller puts it on m_pageList and raises m_pageCount. Null means the system
// refused.
char* tqPoolMemory::takePage()
{
    char* page;
    if (m_freePageList != nullptr)
    {
        page = static_cast<char*>(m_freePageList);
        m_freePageList = nextOf(page);
    }
    else
    {
        page = static_cast<char*>(systemAllocate(SYSTEM_PAGE_SIZE, PAGE_ALIGNMENT));
    }
    if (page != nullptr)
    {
        // Closed until carved: the header with the page link stays open.
        tqMemoryPoison::close(page + PAGE_HEADER_SIZE, PAGE_SIZE);
    }
    return page;
}

void tqPoolMemory::freePage(void* page)
{
    tqMemoryPoison::giveBack(page, SYSTEM_PAGE_SIZE);
    s_systemFree(page);
}

// Links whole blocks only: 100 bytes in the 48-byte row give two blocks and leave 4 bytes over.
// The chain goes before what the row already holds. Moving m_currentCarve is left to the caller.
void tqPoolMemory::pushBlocks(int row, char* from, char* end)
{
    // Linked in address order, so that the row hands them out front to back.
    const tqInt32 blockSize = m_rows[row].m_blockSize;
    if (end - from < blockSize)
    {
        return;
    }
    char* last = from;
    // Released before linking, because takePage closed the page and the link is written into the
    // block itself.
    tqMemoryPoison::release(from, std::size_t(blockSize));
    for (char* block = from + blockSize; end - block >= blockSize; block += blockSize)
    {
        tqMemoryPoison::release(block, std::size_t(blockSize));
        nextOf(last) = block;
        last = block;
    }
    nextOf(last) = m_rows[row].m_freeList;
    m_rows[row].m_freeList = from;
}

// Row blocks are counted per row, system blocks by requested bytes in m_bigBlockBytes; a refused
// request changes neither count.
void* tqPoolMemory::allocateChunkUnlocked(tqInt32 size)
{
    // Unsigned: a negative size is a big block the system refuses.
    if (static_cast<tqUint32>(size) > MAX_SMALL_BLOCK_SIZE)
    {
        void* block = systemAllocate(size, PAGE_ALIGNMENT);
        if (block != nullptr)
        {
            m_bigBlockBytes = saturate(tqUint64(m_bigBlockBytes) + tqUint64(size));
        }
        return block;
    }

    const int rowIndex = getRow(size);
    Row& row = m_rows[rowIndex];
    if (row.m_freeList != nullptr)
    {
        void* block = row.m_freeList;
        row.m_freeList = nextOf(block);
        row.m_numHandedOut++;
        tqMemoryPoison::handOut(block, std::size_t(size), std::size_t(row.m_blockSize));
        return block;
    }

    char* block = row.m_blockSize > MAX_CARVED_BLOCK_SIZE ? takeWholePage(rowIndex) : carveBlock(rowIndex);
    if (block == nullptr)
    {
        return nullptr;
    }
    row.m_numHandedOut++;
    tqMemoryPoison::handOut(block, std::size_t(size), std::size_t(row.m_blockSize));
    return block;
}

// Returns the first block and lists the others: a page of 8192 bytes with 2048-byte blocks would
// give one to return and three to list.
char* tqPoolMemory::takeWholePage(int rowIndex)
{
    // A whole page per visit; it goes behind the first page so that the carving page stays first.
    char* page = takePage();
    if (page == nullptr)
    {
        return nullptr;
    }
    if (m_pageList == nullptr)
    {
        nextOf(page) = nullptr;
        m_pageList = page;
    }
    else
    {
        nextOf(page) = nextOf(m_pageList);
        nextOf(m_pageList) = page;
    }
    m_pageCount++;
    char* start = page + PAGE_HEADER_SIZE;
    pushBlocks(rowIndex, start + m_rows[rowIndex].m_blockSize, start + PAGE_SIZE);
    return start;
}

char* tqPoolMemory::carveBlock(int rowIndex)
{
    const tqInt32 blockSize = m_rows[rowIndex].m_blockSize;
    // Compared as integers so that null pointers also mean no room: before the first page, and
    // after retireFreePages clears them, 0 + blockSize > 0 leads to a new page.
    if (reinterpret_cast<tqUlong>(m_currentCarve) + tqUlong(blockSize) >
        reinterpret_cast<tqUlong>(m_currentPageEnd))
    {
        char* page = takePage();
        if (page == nullptr)
        {
            return nullptr;
        }
        nextOf(page) = m_pageList;
        m_pageList = page;
        m_pageCount++;
        m_currentPageStart = page + PAGE_HEADER_SIZE;
        m_currentPageEnd = m_currentPageStart + PAGE_SIZE;
        m_currentCarve = m_currentPageStart;
    }
    char* block = m_currentCarve;
    m_currentCarve += blockSize;
    carveAhead(rowIndex);
    return block;
}

// The count starts with the block carveBlock is about to return. For 48-byte blocks and a 512-byte
// target, 528 is enough but not a multiple of 64, so carving goes on to 576: twelve blocks, eleven
// of them listed. A 512-byte block meets both conditions alone.
void tqPoolMemory::carveAhead(int rowIndex)
{
    // At least 512 bytes' worth, ending on a 64-byte boundary, so that the next requests of this size
    // find their blocks on the list.
    const tqInt32 blockSize = m_rows[rowIndex].m_blockSize;
    tqInt32 carved = blockSize;
    char* ahead = m_currentCarve;
    tqBool pageRanOut = false;
    while (carved < CARVE_AHEAD_BYTES || carved % 64 != 0)
    {
        if (m_currentPageEnd - ahead < blockSize)
        {
            pageRanOut = true;
            break;
        }
        ahead += blockSize;
        carved += blockSize;
    }
    pushBlocks(rowIndex, m_currentCarve, ahead);
    m_currentCarve = ahead;

    if (pageRanOut)
    {
        // The rest of the page would be lost to this row; smaller rows can use it.
        for (int smaller = rowIndex - 1; smaller >= 1; --smaller)
        {
            // Rows are tried from the next smaller one down: 80 bytes left by the 96-byte row
            // become one block of 64 and one of 16.
            const tqInt32 smallerSize = m_rows[smaller].m_blockSize;
            const tqInt32 n = static_cast<tqInt32>(m_currentPageEnd - m_currentCarve) / smallerSize;
            pushBlocks(smaller, m_currentCarve, m_currentCarve + n * smallerSize);
            m_currentCarve += n * smallerSize;
        }
    }
}

// The size picks the row, so a size from another row would mix block sizes on one list. The block
// goes to the front and is the next one handed out.
void tqPoolMemory::deallocateChunkUnlocked(void* block, tqInt32 size)
{
    if (block == nullptr)
    {
        return;
    }
    if (static_cast<tqUint32>(size) > MAX_SMALL_BLOCK_SIZE)
    {
        m_bigBlockBytes = saturatingSub(m_bigBlockBytes, tqUint64(size));
        s_systemFree(block);
        return;
    }
    Row& row = m_rows[getRow(size)];
    tqMemoryPoison::release(block, std::size_t(row.m_blockSize));
    nextOf(block) = row.m_freeList;
    row.m_freeList = block;
    row.m_numHandedOut--;
}

void* tqPoolMemory::allocateChunk(tqInt32 size, tqInt32 memoryClass)
{
    (void)memoryClass;
    if (static_cast<tqUint32>(size) > MAX_SMALL_BLOCK_SIZE)
    {
        // The system allocator locks for itself: asked outside our lock, a big block does not hold up
        // every other thread's batches. Only the count, and a refusal for the listener, need the lock.
        void* block = s_systemMalloc(size, PAGE_ALIGNMENT);
        Lock lock(m_criticalSection);
        if (block == nullptr)
        {
            // Needs the lock because it reads m_listener, which setMemoryListener may change from
            // another thread.
            block = retryRefused(size, PAGE_ALIGNMENT);
        }
        if (block != nullptr)
        {
            m_bigBlockBytes = saturate(tqUint64(m_bigBlockBytes) + tqUint64(size));
        }
        return block;
    }
    Lock lock(m_criticalSection);
    return allocateChunkUnlocked(size);
}

void tqPoolMemory::deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass)
{
    (void)memoryClass;
    // The null test keeps a null block from being counted out; it goes on to
    // deallocateChunkUnlocked, which ignores it.
    if (block != nullptr && static_cast<tqUint32>(size) > MAX_SMALL_BLOCK_SIZE)
    {
        // Counted out under the lock, given back to the system outside it, as on allocation.
        {
            Lock lock(m_criticalSection);
            m_bigBlockBytes = saturatingSub(m_bigBlockBytes, tqUint64(size));
        }
        s_systemFree(block);
        return;
    }
    Lock lock(m_criticalSection);
    deallocateChunkUnlocked(block, size);
}

void tqPoolMemory::allocateChunkBatch(void** blocksOut, tqInt32 count, tqInt32 size, tqInt32 memoryClass)
{
    (void)memoryClass;
    if (static_cast<tqUint32>(size) <= MAX_SMALL_BLOCK_SIZE && count > 0)
    {
        // The usual case, a row with blocks enough on its list: the same blocks in the same order as
        // one allocation at a time, with the row found once. The row tables never change, so the row
        // is found before the lock is taken.
        Row& row = m_rows[getRow(size)];
        Lock lock(m_criticalSection);
        // The walk leaves the row untouched until enough blocks are found, so a short list needs
        // no undoing: the general path overwrites blocksOut.
        void* block = row.m_freeList;
        tqInt32 n = 0;
        for (; n < count && block != nullptr; ++n)
        {
            blocksOut[n] = block;
            block = nextOf(block);
        }
        if (n == count)
        {
            row.m_freeList = block;
            row.m_numHandedOut += count;
            for (tqInt32 i = 0; i < count; ++i)
            {
                tqMemoryPoison::handOut(blocksOut[i], std::size_t(size), std::size_t(row.m_blockSize));
            }
            return;
        }
        // Too few on the list: the general path below, under this same taking of the lock.
        allocateChunkBatchUnlocked(blocksOut, count, size);
        return;
    }
    Lock lock(m_criticalSection);
    allocateChunkBatchUnlocked(blocksOut, count, size);
}

// Callers have to look at each entry: when the third of five is refused, the first two are real
// blocks and the last three null.
void tqPoolMemory::allocateChunkBatchUnlocked(void** blocksOut, tqInt32 count, tqInt32 size)
{
    tqInt32 i = 0;
    for (; i < count; ++i)
    {
        blocksOut[i] = allocateChunkUnlocked(size);
        if (blocksOut[i] == nullptr)
        {
            break;
        }
    }
    // Once the system refused, the rest of the batch would be refused too.
    for (; i < count; ++i)
    {
        blocksOut[i] = nullptr;
    }
}

void tqPoolMemory::deallocateChunkBatch(void** blocks, tqInt32 count, tqInt32 size, tqInt32 memoryClass)
{
    (void)memoryClass;
    if (count > 0 && static_cast<tqUint32>(size) <= MAX_SMALL_BLOCK_SIZE && blocks[0] != nullptr)
    {
        // Linked before the lock is taken, in the order that pushing them one by one leaves (the last
        // first), so that under the lock only the chain's ends are touched.
        tqBool linked = true;
        // Looks for nulls before anything is written; one null sends the whole batch to the loop
        // at the end, which skips nulls singly.
        for (tqInt32 i = 1; i < count && linked; ++i)
        {
            linked = blocks[i] != nullptr;
        }
        if (linked)
        {
            Row& row = m_rows[getRow(size)];
            // The row sizes never change, so they are read outside the lock.
            for (tqInt32 i = 0; i < count; ++i)
            {
                // Until the row's head leads to them, no other thread can get these blocks from
                // the pool, so they are written without the lock.
                tqMemoryPoison::release(blocks[i], std::size_t(row.m_blockSize));
            }
            for (tqInt32 i = 1; i < count; ++i)
            {
                // For blocks A, B, C and a list starting at X, B now leads to A and C to B; under
                // the lock A is joined to X and C becomes the head, giving C, B, A, X. The blocks
                // must be distinct, as each holds a single link.
                nextOf(blocks[i]) = blocks[i - 1];
            }
            Lock lock(m_criticalSection);
            nextOf(blocks[0]) = row.m_freeList;
            row.m_freeList = blocks[count - 1];
            row.m_numHandedOut -= count;
            return;
        }
    }
    Lock lock(m_criticalSection);
    for (tqInt32 i = 0; i < count; ++i)
    {
        deallocateChunkUnlocked(blocks[i], size);
    }
}

tqInt32 tqPoolMemory::getAllocatedSize(tqInt32 n)
{
    if (static_cast<tqUint32>(n) <= MAX_SMALL_BLOCK_SIZE)
    {
        return m_rows[getRow(n)].m_blockSize;
    }
    return tqMemory::getAllocatedSize(n);
}

// Counts whole blocks, not the bytes asked for: three 40-byte requests in the 48-byte row add 144.
// The sum is signed so that a negative row lowers it instead of wrapping.
tqUint64 tqPoolMemory::sumHandedOutBytes() const
{
    tqInt64 sum = 0;
    for (int row = 1; row <= NUM_ROWS; ++row)
    {
        sum += tqInt64(m_rows[row].m_blockSize) * m_rows[row].m_numHandedOut;
    }
    // A row goes negative only when blocks it never handed out are given to it.
    return sum > 0 ? tqUint64(sum) : 0;
}

void tqPoolMemory::printStatistics(tqOstream& stream)
{
    Lock lock(m_criticalSection);
    stream << "Statistics are disabled, please enable them in tqbase/config/tqConfigMemoryStats\n";
}

// Reserved memory includes the page headers, free memory only the block space. Pages waiting on
// m_freePageList are not in m_pageCount and so appear in no figure. Without a hard limit,
// 0xFFFFFFFF means no bound.
void tqPoolMemory::calculateStatistics(tqMemoryStatistics& statistics)
{
    Lock lock(m_criticalSection);
    const tqUint64 s = sumHandedOutBytes();
    const tqUint64 pages = tqUint64(m_pageCount);
    statistics.m_reserved = saturate(pages * SYSTEM_PAGE_SIZE + m_bigBlockBytes);
    statistics.m_inUse = saturate(m_bigBlockBytes + s);
    statistics.m_freeInPages = saturatingSub(pages * PAGE_SIZE, s);
    if (m_hardLimit != 0)
    {
        statistics.m_available = saturatingSub(m_hardLimit, s);
        statistics.m_unreserved = saturatingSub(m_hardLimit, pages * PAGE_SIZE + m_bigBlockBytes);
    }
    else
    {
        statistics.m_available = 0xFFFFFFFFu;
        statistics.m_unreserved = 0xFFFFFFFFu;
    }
}

// A limit below the memory in use or below the soft limit is silently ignored; 0 removes the
// limit. The limits shape the answers of hasMemoryAvailable and calculateStatistics; the
// allocation methods here do not test them.
void tqPoolMemory::setMemoryHardLimit(tqUint32 bytes)
{
    Lock lock(m_criticalSection);
    if (bytes == 0)
    {
        m_hardLimit = 0;
        return;
    }
    if (tqUint64(bytes) >= sumHandedOutBytes() + m_bigBlockBytes && bytes >= m_softLimit)
    {
        m_hardLimit = bytes;
    }
}

// Together with setMemoryHardLimit this keeps the soft limit at or below the hard one while both
// are set. To raise both, set the hard limit first; to lower both, the soft one.
void tqPoolMemory::setMemorySoftLimit(tqUint32 bytes)
{
    Lock lock(m_criticalSection);
    if (bytes == 0)
    {
        m_softLimit = 0;
        return;
    }
    if (m_hardLimit == 0 || m_hardLimit >= bytes)
    {
        m_softLimit = bytes;
    }
}

// The pool does not own the listener, which must stay valid while it is set. Null switches the
// notices off.
void tqPoolMemory::setMemoryListener(tqMemoryListener* listener)
{
    Lock lock(m_criticalSection);
    m_listener = listener;
}

// The soft limit applies if set, else the hard one, and reaching it exactly is already too much.
// Size 0 asks about 4096 bytes.
tqBool tqPoolMemory::hasMemoryAvailable(tqInt32 size)
{
    Lock lock(m_criticalSection);
    const tqUint64 request = size == 0 ? 4096u : tqUint64(tqUint32(size));
    const tqUint64 limit = m_softLimit != 0 ? m_softLimit : m_hardLimit;
    if (limit == 0)
    {
        return true;
    }
    // Quick test with pages counted in full; if it fails, only handed-out blocks count, since free
    // ones can serve again. With a limit of 100000, 60000 in big blocks and 50000 in pages, 10000
    // of it handed out, a request for 20000 fails at 130000 but passes at 90000.
    if (tqUint64(m_pageCount) * PAGE_SIZE + m_bigBlockBytes + request < limit)
    {
        return true;
    }
    return m_bigBlockBytes + sumHandedOutBytes() + request < limit;
}

int tqPoolMemory::findRuntimeBlock(void* block) const
{
    for (int i = 0; i < m_numRuntimeBlocks; ++i)
    {
        if (m_runtimeBlocks[i].m_block == block)
        {
            return i;
        }
    }
    return -1;
}

// Small sizes go to the thread memory; others take the tightest available entry, or else a new
// block that joins the table. deallocateRuntimeBlock repeats the size test, so a block must come
// back with the size it was requested with.
void* tqPoolMemory::allocateRuntimeBlock(tqInt32 size, tqInt32 memoryClass)
{
    Lock lock(m_criticalSection);
    if (size < MAX_SMALL_BLOCK_SIZE)
    {
        return tqThreadMemory::getInstance().allocateChunk(size, memoryClass);
    }

    int best = -1;
    for (int i = 0; i < m_numRuntimeBlocks; ++i)
    {
        const RuntimeBlock& entry = m_runtimeBlocks[i];
        if (entry.m_available && entry.m_size >= size &&
            (best < 0 || entry.m_size < m_runtimeBlocks[best].m_size))
        {
            best = i;
        }
    }
    if (best >= 0)
    {
        m_runtimeBlocks[best].m_available = 0;
        tqMemoryPoison::handOut(m_runtimeBlocks[best].m_block, std::size_t(size),
                                std::size_t(m_runtimeBlocks[best].m_size));
        return m_runtimeBlocks[best].m_block;
    }

    if (m_numRuntimeBlocks < MAX_RUNTIME_BLOCKS)
    {
        // Power-of-two classes (less the system's bookkeeping) make the blocks fit many later requests.
        tqInt64 rounded = 1;
        // Size 10000 needs a power of two above 10064, so 16384 less 64 gives 16320. Equality
        // moves on: 16320 plus 64 is exactly 16384 and ends at 32704.
        while (rounded <= tqInt64(size) + 64)
        {
            rounded <<= 1;
        }
        rounded -= 64;
        const tqInt32 blockSize = rounded <= 0x7FFFFFFF ? static_cast<tqInt32>(rounded) : size;
        void* block = allocateChunkUnlocked(blockSize);
        if (block == nullptr)
        {
            // A refused block takes no entry: the table must only hold real blocks.
            return nullptr;
        }
        // The entry records the rounded size, so that freeRuntimeBlocks takes off m_bigBlockBytes
        // what was added.
        m_runtimeBlocks[m_numRuntimeBlocks++] = RuntimeBlock{0, blockSize, block, memoryClass, 0};
        tqMemoryPoison::handOut(block, std::size_t(size), std::size_t(blockSize));
        return block;
    }

    TQ_WARN(0xAF55ADDE, POOL_REPORT_FILE, NO_RUNTIME_BLOCK_LINE,
            "No runtime block of size "
                << size
                << " currently available and out of big block memory slots. Allocating "
                   "unmanaged system memory.");
    // Not rounded, because this block gets no entry: deallocateRuntimeBlock will not find it and
    // frees it by the caller's size.
    return allocateChunkUnlocked(size);
}

void tqPoolMemory::deallocateRuntimeBlock(void* block, tqInt32 size, tqInt32 memoryClass)
{
    Lock lock(m_criticalSection);
    if (size < MAX_SMALL_BLOCK_SIZE)
    {
        tqThreadMemory::getInstance().deallocateChunk(block, size, memoryClass);
        return;
    }
    const int index = findRuntimeBlock(block);
    if (index >= 0)
    {
        // The memory is kept for a later request and goes back only through freeRuntimeBlocks.
        m_runtimeBlocks[index].m_available = 1;
        tqMemoryPoison::close(block, std::size_t(m_runtimeBlocks[index].m_size));
        return;
    }
    TQ_WARN(0xAF55ADDF, POOL_REPORT_FILE, UNMANAGED_BLOCK_LINE, "Deallocating unmanaged big block.");
    deallocateChunkUnlocked(block, size);
}

// Takes the exact size, without rounding. An entry under MAX_SMALL_BLOCK_SIZE would stay unused,
// since allocateRuntimeBlock sends such requests elsewhere. A full table or a refusal leaves the
// table as it was.
void tqPoolMemory::preAllocateRuntimeBlock(tqInt32 size, tqInt32 memoryClass)
{
    Lock lock(m_criticalSection);
    if (m_numRuntimeBlocks >= MAX_RUNTIME_BLOCKS)
    {
        return;
    }
    void* block = allocateChunkUnlocked(size);
    if (block != nullptr)
    {
        m_runtimeBlocks[m_numRuntimeBlocks++] = RuntimeBlock{1, size, block, memoryClass, 0};
        tqMemoryPoison::close(block, std::size_t(size));
    }
}

// The last field marks the block as the caller's: the pool lends it out but does not free it. The
// memory must stay valid until freeRuntimeBlocks or the destructor has run.
void tqPoolMemory::provideRuntimeBlock(void* block, tqInt32 size, tqInt32 memoryClass)
{
    Lock lock(m_criticalSection);
    if (block == nullptr || m_numRuntimeBlocks >= MAX_RUNTIME_BLOCKS)
    {
        return;
    }
    m_runtimeBlocks[m_numRuntimeBlocks++] = RuntimeBlock{1, size, block, memoryClass, 1};
    if (size > 0)
    {
        tqMemoryPoison::close(block, std::size_t(size));
    }
}

// Empties the table without asking whether an entry is in use, so blocks handed out from it must
// be finished with and not returned later.
void tqPoolMemory::freeRuntimeBlocks()
{
    Lock lock(m_criticalSection);
    for (int i = 0; i < m_numRuntimeBlocks; ++i)
    {
        RuntimeBlock& entry = m_runtimeBlocks[i];
        if (entry.m_block != nullptr && entry.m_size > 0)
        {
            tqMemoryPoison::giveBack(entry.m_block, std::size_t(entry.m_size));
        }
        if (!entry.m_providedByCaller)
        {
            deallocateChunkUnlocked(entry.m_block, entry.m_size);
        }
        entry = RuntimeBlock{0, 0, nullptr, 0, 0};
    }
    m_numRuntimeBlocks = 0;
}

// Rounds down: less than one SYSTEM_PAGE_SIZE reserves nothing. The pages wait on m_freePageList
// for takePage. A refusal keeps the pages gained so far, and the listener is not told.
void tqPoolMemory::reservePagesFromSystemMemory(tqInt32 bytes)
{
    Lock lock(m_criticalSection);
    const tqInt32 pages = bytes > 0 ? bytes / SYSTEM_PAGE_SIZE : 0;
    for (tqInt32 i = 0; i < pages; ++i)
    {
        void* page = s_systemMalloc(SYSTEM_PAGE_SIZE, PAGE_ALIGNMENT);
        if (page == nullptr)
        {
            break;
        }
        nextOf(page) = m_freePageList;
        m_freePageList = page;
    }
}

// The order matters: garbageCollect moves free pages to m_freePageList, and releaseUnusedPages
// returns them to the system along with reserved ones. The outer lock keeps other threads from
// taking them in between.
void tqPoolMemory::optimize()
{
    Lock lock(m_criticalSection);
    garbageCollect();
    releaseUnusedPages();
}

void tqPoolMemory::releaseUnusedPages()
{
    Lock lock(m_criticalSection);
    while (m_freePageList != nullptr)
    {
        void* next = nextOf(m_freePageList);
        freePage(m_freePageList);
        m_freePageList = next;
    }
}

// The pages on the page list in address order, each with the bytes of its blocks on the rows' free
// lists.
struct tqPoolMemory::PageTable
{
    // Parallel arrays owned by garbageCollect: m_freeBytes[i] belongs to m_pages[i]. pageOf does a
    // binary search, so m_pages must be sorted first.
    char** m_pages;
    tqUlong* m_freeBytes;
    tqInt32 m_count;

    // The page holding a block: the last page that starts at or below it, when the block lies inside it.
    tqInt32 pageOf(void* block) const
    {
        char* address = static_cast<char*>(block);
        // With pages at 0x10000 and 0x20000, address 0x20050 finds the end of the array and so
        // index 1; an address below 0x10000 finds the start and gives -1.
        char** after = std::upper_bound(m_pages, m_pages + m_count, address);
        if (after == m_pages)
        {
            return -1;
        }
        const tqInt32 index = static_cast<tqInt32>(after - m_pages) - 1;
        return address < m_pages[index] + SYSTEM_PAGE_SIZE ? index : -1;
    }

    // The listed blocks must add up to the full page, so a page with an uncarved rest does not
    // qualify. Index -1 is not free, which leaves blocks outside the pages on their lists.
    tqBool isFree(tqInt32 index) const { return index >= 0 && m_freeBytes[index] == tqUlong(PAGE_SIZE); }
};

// The steps need this order: sort the pages, count their free bytes, take the blocks of free pages
// off the rows, then move the pages. A page moved earlier would leave rows pointing into memory
// that may be reused or returned. Without scratch memory nothing is changed.
void tqPoolMemory::garbageCollect()
{
    Lock lock(m_criticalSection);
    const tqInt32 numPages = m_pageCount;
    if (numPages <= 0)
    {
        return;
    }

    tqThreadMemory& threadMemory = tqThreadMemory::getInstance();
    char** pages = static_cast<char**>(threadMemory.allocateStack(numPages * tqInt32(sizeof(char*))));
    tqUlong* freeBytes =
        static_cast<tqUlong*>(threadMemory.allocateStack(numPages * tqInt32(sizeof(tqUlong))));
    if (pages == nullptr || freeBytes == nullptr)
    {
        if (freeBytes != nullptr)
        {
            threadMemory.deallocateStack(freeBytes);
        }
        if (pages != nullptr)
        {
            threadMemory.deallocateStack(pages);
        }
        return;
    }

    PageTable table{pages, freeBytes, 0};
    for (void* page = m_pageList; page != nullptr && table.m_count < numPages; page = nextOf(page))
    {
        pages[table.m_count++] = static_cast<char*>(page);
    }
    std::sort(pages, pages + table.m_count);
    countFreeBytes(table);
    unlinkBlocksOfFreePages(table);
    retireFreePages(table);

    // Given back in the reverse order of allocation, as a stack requires.
    threadMemory.deallocateStack(freeBytes);
    threadMemory.deallocateStack(pages);
}

void tqPoolMemory::countFreeBytes(PageTable& table) const
{
    for (tqInt32 i = 0; i < table.m_count; ++i)
    {
        table.m_freeBytes[i] = 0;
    }
    for (int row = 1; row <= NUM_ROWS; ++row)
    {
        for (void* block = m_rows[row].m_freeList; block != nullptr; block = nextOf(block))
        {
            const tqInt32 index = table.pageOf(block);
            if (index >= 0)
            {
                table.m_freeBytes[index] += tqUlong(m_rows[row].m_blockSize);
            }
        }
    }
}

void tqPoolMemory::unlinkBlocksOfFreePages(const PageTable& table)
{
    for (int row = 1; row <= NUM_ROWS; ++row)
    {
        // Points at the place holding the current pointer, so the head needs no special case: A,
        // B, C with A and C in free pages becomes B alone. m_numHandedOut stays, as these blocks
        // were not handed out.
        void** link = &m_rows[row].m_freeList;
        while (*link != nullptr)
        {
            void* block = *link;
            if (table.isFree(table.pageOf(block)))
            {
                *link = nextOf(block);
            }
            else
            {
                link = &nextOf(block);
            }
        }
    }
}

// Rebuilds m_pageList from the table instead of following links, because moving a page overwrites
// its link. Pages P0, P1, P2 with P1 free leave P0, P2 in address order.
void tqPoolMemory::retireFreePages(const PageTable& table)
{
    void* kept = nullptr;
    void** tail = &kept;
    for (tqInt32 i = 0; i < table.m_count; ++i)
    {
        char* page = table.m_pages[i];
        if (table.isFree(i))
        {
            // The carving page is known by its start address, not by its place on the list.
            // Clearing the pointers makes carveBlock take a new page.
            if (page + PAGE_HEADER_SIZE == m_currentPageStart)
            {
                m_currentPageStart = nullptr;
                m_currentPageEnd = nullptr;
                m_currentCarve = nullptr;
            }
            nextOf(page) = m_freePageList;
            m_freePageList = page;
            m_pageCount--;
        }
        else
        {
            *tail = page;
            tail = &nextOf(page);
        }
    }
    *tail = nullptr;
    m_pageList = kept;
}
