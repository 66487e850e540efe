/*
 * Serves small requests from lists of free blocks, one list per size row, and turns to the shared
 * manager when a row runs empty or full. The constructor builds the tables through which the
 * inline allocation and release find a row. Chunks store no size, so a release must name one that
 * leads to the same row. Scratch memory comes from a caller's buffer and spills into heap blocks,
 * each of which saves the stack state it replaced.
 */
#include "Common/Base/Memory/tqThreadMemory.h"

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/System/Error/tqError.h"

thread_local tqThreadMemory* tqThreadMemory::s_tlsIndex = nullptr;

// No pointer into the stack area can equal it, so releasing inside the area never looks like leaving a
// heap stack block.
char* const tqThreadMemory::STACK_AREA_MARK = reinterpret_cast<char*>(UINTPTR_MAX);

namespace
{
// The file and line that the system's own report gives for this site: logs and tools compare them.
const char* const NO_STACK_REPORT_FILE = ".\\Memory\\tqThreadMemory";
const int NO_STACK_REPORT_LINE = 303;

// Upper bounds of the size rows; 80, 112 and 336 bytes take the next row up.
const tqInt32 s_rowSizes[tqThreadMemory::NUM_ROWS] = {16,  32,  48,  64,  96,   128,  160,  192,
                                                      256, 320, 512, 544, 1024, 2048, 4096, 8192};

// Linear search, used only to fill the lookup tables; 80 passes 16, 32, 48 and 64 and stops at row
// 5 (96 bytes). The size must not exceed 8192, or the loop runs off the table.
int rowOfSize(tqInt32 size)
{
    int row = 1;
    while (s_rowSizes[row - 1] < size)
    {
        ++row;
    }
    return row;
}
} // namespace

void* tqThreadMemory::operator new(std::size_t size) noexcept
{
    return tqMemory::s_systemMalloc(static_cast<tqInt32>(size), 16);
}

void tqThreadMemory::operator delete(void* p) noexcept
{
    if (p != nullptr)
    {
        tqMemory::s_systemFree(p);
    }
}

tqThreadMemory::tqThreadMemory(tqMemory* memory) : m_memory(memory), m_referenceCount(1)
{
    m_stack.m_current = nullptr;
    m_stack.m_prevBlock = nullptr;
    m_stack.m_blockStart = STACK_AREA_MARK;
    m_stack.m_end = nullptr;
    m_stackSize = 0;

    tqInt32 limit = memory->m_maxNumElemsOnFreeList;
    if (limit > MAX_FREE_LIST_LIMIT)
    {
        limit = MAX_FREE_LIST_LIMIT;
    }
    // A negative limit would make the flush pop from an empty row.
    m_maxNumElemsOnFreeList = limit > 0 ? limit : 0;

    m_freeList[0].m_head = nullptr;
    m_freeList[0].m_count = 0;
    m_rowToSize[0] = 0;
    for (int row = 1; row <= NUM_ROWS; ++row)
    {
        m_freeList[row].m_head = nullptr;
        m_freeList[row].m_count = 0;
        m_rowToSize[row] = s_rowSizes[row - 1];
    }
    // Entry i answers for sizes 16 * i - 15 to 16 * i: a request of 70 looks up (70 + 15) >> 4 =
    // 5, which was filled for 80 bytes and so gives the 96-byte row.
    for (int i = 0; i < int(sizeof(m_smallSizeToRow)); ++i)
    {
        m_smallSizeToRow[i] = static_cast<tqUint8>(rowOfSize(16 * i));
    }
    // Entry j answers for sizes up to 1024 * (j + 1); 545 looks up 544 >> 10 = 0 and gets the
    // 1024-byte row.
    for (int j = 0; j < int(sizeof(m_largeSizeToRow) / sizeof(m_largeSizeToRow[0])); ++j)
    {
        m_largeSizeToRow[j] = rowOfSize(1024 * (j + 1));
    }
}

tqThreadMemory::~tqThreadMemory()
{
    // The manager must still be alive here, since the cached blocks go back to it.
    releaseCachedMemory();
}

void tqThreadMemory::removeReference()
{
    if (--m_referenceCount == 0)
    {
        delete this;
    }
}

void tqThreadMemory::replaceInstance(tqThreadMemory* m)
{
    // Counting the new one first keeps it alive when it is already the installed one.
    if (m != nullptr)
    {
        m->addReference();
    }
    if (s_tlsIndex != nullptr)
    {
        s_tlsIndex->removeReference();
    }
    s_tlsIndex = m;
}

// Fetches up to four blocks in one call, returns the first and caches the others. With a limit of
// 0 nothing may be cached, so a single block is fetched.
void* tqThreadMemory::onRowEmpty(int row, tqInt32 memoryClass)
{
    const tqInt32 rowSize = m_rowToSize[row];
    if (m_maxNumElemsOnFreeList == 0)
    {
        return m_memory->allocateChunk(rowSize, memoryClass);
    }
    const tqInt32 n = m_maxNumElemsOnFreeList < BATCH_SIZE ? m_maxNumElemsOnFreeList : tqInt32(BATCH_SIZE);
    void* blocks[BATCH_SIZE];
    for (tqInt32 i = 0; i < n; ++i)
    {
        blocks[i] = nullptr;
    }
    m_memory->allocateChunkBatch(blocks, n, rowSize, memoryClass);
    // A refused batch ends in nulls; only real blocks join the row.
    for (tqInt32 i = n - 1; i >= 1; --i)
    {
        if (blocks[i] != nullptr)
        {
            pushBlock(row, blocks[i]);
        }
    }
    return blocks[0];
}

// With a limit of 100, a full row is cut to 50 by twelve batches of four and one of two; the
// released block then makes it 51.
void tqThreadMemory::onRowFull(int row, void* block, tqInt32 memoryClass)
{
    const tqInt32 rowSize = m_rowToSize[row];
    if (m_maxNumElemsOnFreeList == 0)
    {
        m_memory->deallocateChunk(block, rowSize, memoryClass);
        return;
    }
    // Cut the row to half its limit so that alternating allocate and release does not bounce blocks.
    const tqInt32 keep = m_maxNumElemsOnFreeList / 2;
    FreeList& list = m_freeList[row];
    while (list.m_count > keep)
    {
        tqInt32 k = list.m_count - keep;
        if (k > BATCH_SIZE)
        {
            k = BATCH_SIZE;
        }
        void* blocks[BATCH_SIZE];
        for (tqInt32 i = 0; i < k; ++i)
        {
            blocks[i] = list.m_head;
            // The link lies inside the block, so it is read before the block goes back to the
            // manager.
            list.m_head = *static_cast<void**>(list.m_head);
        }
        list.m_count -= k;
        m_memory->deallocateChunkBatch(blocks, k, rowSize, memoryClass);
    }
    pushBlock(row, block);
}

void tqThreadMemory::releaseCachedMemory()
{
    for (int row = NUM_ROWS; row >= 1; --row)
    {
        FreeList& list = m_freeList[row];
        while (list.m_count != 0)
        {
            tqInt32 k = list.m_count < BATCH_SIZE ? list.m_count : tqInt32(BATCH_SIZE);
            void* blocks[BATCH_SIZE];
            for (tqInt32 i = 0; i < k; ++i)
            {
                blocks[i] = list.m_head;
                list.m_head = *static_cast<void**>(list.m_head);
            }
            list.m_count -= k;
            m_memory->deallocateChunkBatch(blocks, k, m_rowToSize[row], TQ_MEMORY_CLASS_RELEASED_BATCH);
        }
    }
}

// The alignment must be a power of two for the mask to work. With alignment 64 and a chunk at
// 0x1010, the sum 0x105F rounds down to 0x1040, an offset of 48. The offset is at most alignment +
// 15, so the requested bytes still fit in the chunk.
void* tqThreadMemory::alignedAllocate(tqInt32 alignment, tqInt32 size, tqInt32 memoryClass)
{
    char* chunk =
        static_cast<char*>(allocateChunk(size + alignment + tqInt32(sizeof(HeadedBlockHeader)), memoryClass));
    if (chunk == nullptr)
    {
        return nullptr;
    }
    // Rounding down from chunk + alignment + 15 leaves at least a header's room in front.
    const tqUlong start = reinterpret_cast<tqUlong>(chunk);
    const tqUlong aligned = (start + tqUlong(alignment) + 15) & ~(tqUlong(alignment) - 1);
    char* p = chunk + (aligned - start);
    HeadedBlockHeader* header = reinterpret_cast<HeadedBlockHeader*>(p - sizeof(HeadedBlockHeader));
    header->m_magic = HEADED_MAGIC;
    // Includes the alignment, so that release only adds the header size to get the chunk size
    // requested here.
    header->m_size = static_cast<tqUint32>(size + alignment);
    header->m_memoryClass = static_cast<tqUint32>(memoryClass);
    header->m_offset = static_cast<tqUint32>(aligned - start);
    return p;
}

void tqThreadMemory::alignedDeallocate(void* p)
{
    if (p == nullptr)
    {
        return;
    }
    HeadedBlockHeader* header =
        reinterpret_cast<HeadedBlockHeader*>(static_cast<char*>(p) - sizeof(HeadedBlockHeader));
    // All fields are read before the release, because the free-list link may overwrite the header.
    // Only alignedAllocate fills in m_offset, so blocks from allocate must not come here.
    char* chunk = static_cast<char*>(p) - header->m_offset;
    const tqInt32 size = static_cast<tqInt32>(header->m_size);
    const tqInt32 memoryClass = static_cast<tqInt32>(header->m_memoryClass);
    header->m_magic = RELEASED_MAGIC;
    deallocateChunk(chunk, size + tqInt32(sizeof(HeadedBlockHeader)), memoryClass);
}

void tqThreadMemory::setStackArea(void* buffer, tqInt32 size)
{
    char* start = static_cast<char*>(buffer);
    m_stack.m_blockStart = STACK_AREA_MARK;
    m_stackSize = static_cast<tqUint32>(size);
    // A start address ending in 8 moves up by 8, and one ending in 0 stays put.
    m_stack.m_current = start + ((16 - (reinterpret_cast<tqUlong>(start) & 15)) & 15);
    m_stack.m_end = start + size; // the rounding of the start does not move the end
}

// Reached when a reservation does not fit in the current block, or when no area is set and both
// pointers are null. The size is already rounded by allocateStack: a reservation of 112 plus 1024
// is below the minimum, so the block gets 4096 bytes and 3984 remain for later requests.
void* tqThreadMemory::allocateStackBlock(tqInt32 size)
{
    if (m_stack.m_current == nullptr)
    {
        TQ_ERROR(0x2BEBBA62, NO_STACK_REPORT_FILE, NO_STACK_REPORT_LINE,
                 "The system needs to use a local stack for simulation.\nYou need to call "
                 "tqThreadMemory::setStackArea() to set up a buffer for this stack. Failure to do this "
                 "results in lots of heap allocations which can lead to large slowdowns.");
    }
    tqInt32 blockSize = size + STACK_BLOCK_EXTRA;
    if (blockSize < MIN_STACK_BLOCK_SIZE)
    {
        blockSize = MIN_STACK_BLOCK_SIZE;
    }
    char* chunk = static_cast<char*>(
        getInstance().allocateChunk(blockSize + tqInt32(sizeof(Stack)), TQ_MEMORY_CLASS_ARRAY));
    if (chunk == nullptr)
    {
        // Refused: the stack stays as it was and the caller sees the null.
        return nullptr;
    }
    *reinterpret_cast<Stack*>(chunk) = m_stack;
    char* blockStart = chunk + sizeof(Stack);
    m_stack.m_blockStart = blockStart;
    m_stack.m_current = blockStart + size;
    m_stack.m_end = blockStart + blockSize;
    m_stack.m_prevBlock = chunk;
    return blockStart;
}

void tqThreadMemory::deallocateStackBlock(void* p)
{
    (void)p;
    // Called once the first allocation of the block is released, which reverse order makes the
    // last one. The size is worked out from the block's bounds and must match the one allocated.
    char* chunk = m_stack.m_blockStart - sizeof(Stack);
    const tqInt32 chunkSize =
        static_cast<tqInt32>(m_stack.m_end - m_stack.m_blockStart) + tqInt32(sizeof(Stack));
    // Restored before the chunk is released, since caching the chunk overwrites its first word,
    // where the saved m_current lies.
    m_stack = *reinterpret_cast<Stack*>(chunk);
    getInstance().deallocateChunk(chunk, chunkSize, TQ_MEMORY_CLASS_ARRAY);
}
