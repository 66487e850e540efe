#pragma once
// The memory manager of this program: 8192-byte pages carved into blocks of 16 sizes with one free list
// per size, big blocks straight from the system, a table of reusable runtime blocks, and optional
// limits. One critical section guards every call, since all threads' thread memories share it.

#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Thread/tqCriticalSection.h"

class tqPoolMemory : public tqMemory
{
public:
    enum
    {
        NUM_ROWS = 16,
        MAX_SMALL_BLOCK_SIZE = 8192, // above this, blocks come from the system one by one
        MAX_CARVED_BLOCK_SIZE = 544, // up to this, blocks are carved from the current page
        PAGE_SIZE = 8192,
        PAGE_HEADER_SIZE = 64,
        PAGE_ALIGNMENT = 64,
        CARVE_AHEAD_BYTES = 512,
        MAX_RUNTIME_BLOCKS = 128,
        LOCK_SPIN_COUNT = 4000
    };

    explicit tqPoolMemory(tqInt32 maxNumElemsOnFreeList);
    ~tqPoolMemory() override;

    void allocateChunkBatch(void** blocksOut, tqInt32 count, tqInt32 size, tqInt32 memoryClass) override;
    void deallocateChunkBatch(void** blocks, tqInt32 count, tqInt32 size, tqInt32 memoryClass) override;
    void* allocateChunk(tqInt32 size, tqInt32 memoryClass) override;
    void deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass) override;

    void* allocateRuntimeBlock(tqInt32 size, tqInt32 memoryClass) override;
    void deallocateRuntimeBlock(void* block, tqInt32 size, tqInt32 memoryClass) override;
    void preAllocateRuntimeBlock(tqInt32 size, tqInt32 memoryClass) override;
    void provideRuntimeBlock(void* block, tqInt32 size, tqInt32 memoryClass) override;
    void freeRuntimeBlocks() override;

    void reservePagesFromSystemMemory(tqInt32 bytes) override;
    void optimize() override;
    void garbageCollect() override;
    void releaseUnusedPages() override;

    void printStatistics(tqOstream& stream) override;
    tqInt32 getAllocatedSize(tqInt32 n) override;
    void calculateStatistics(tqMemoryStatistics& statistics) override;

    void setMemoryHardLimit(tqUint32 bytes) override;
    tqUint32 getMemoryHardLimit() override { return m_hardLimit; }
    void setMemorySoftLimit(tqUint32 bytes) override;
    tqUint32 getMemorySoftLimit() override { return m_softLimit; }
    void setMemoryListener(tqMemoryListener* listener) override;
    tqMemoryListener* getMemoryListener() override { return m_listener; }
    tqBool hasMemoryAvailable(tqInt32 size) override;

protected:
    friend class tqPoolMemoryTestAccess;

    struct RuntimeBlock
    {
        tqUint8 m_available;
        tqInt32 m_size;
        void* m_block;
        tqInt32 m_memoryClass;
        tqUint8 m_providedByCaller;
    };

    struct Row
    {
        void* m_freeList; // singly linked through the first word of each free block
        tqInt32 m_blockSize;
        tqInt32 m_numHandedOut; // handed out and not yet given back
    };

    int getRow(tqInt32 size) const
    {
        return size <= MAX_CARVED_BLOCK_SIZE ? m_smallSizeToRow[size] : m_largeSizeToRow[(size - 1) >> 10];
    }

    // Unlocked bodies of the public operations; the callers hold the lock.
    void* allocateChunkUnlocked(tqInt32 size);
    void deallocateChunkUnlocked(void* block, tqInt32 size);
    void allocateChunkBatchUnlocked(void** blocksOut, tqInt32 count, tqInt32 size);
    // System memory with the listener told before the one retry and after it failed.
    void* systemAllocate(tqInt32 size, tqInt32 alignment);
    // After the system refused once: the listener is told, the system asked once more, and the
    // listener told again when it refused again. Null without a listener.
    void* retryRefused(tqInt32 size, tqInt32 alignment);
    // A free page if one is kept, else a new one from the system; null when refused.
    char* takePage();
    // Gives a page back to the system.
    void freePage(void* page);
    void pushBlocks(int row, char* from, char* end);
    // A new block of the row when its free list is empty: the first block of a page of its own for
    // rows of blocks larger than MAX_CARVED_BLOCK_SIZE, the rest of the page going on the list; else
    // carved from the current page (a new one when it is used up), more carved ahead onto the list.
    // Null when the system refuses a page.
    char* takeWholePage(int rowIndex);
    char* carveBlock(int rowIndex);
    void carveAhead(int rowIndex);
    // The steps of garbageCollect: pages whose every block is on a free list leave the page list for
    // the free page list, their blocks leave the free lists.
    struct PageTable;
    void countFreeBytes(PageTable& table) const;
    void unlinkBlocksOfFreePages(const PageTable& table);
    void retireFreePages(const PageTable& table);
    tqUint64 sumHandedOutBytes() const;
    int findRuntimeBlock(void* block) const;

    RuntimeBlock m_runtimeBlocks[MAX_RUNTIME_BLOCKS];
    tqInt32 m_numRuntimeBlocks;

    void* m_pageList;     // every page holding small blocks, linked through its first word
    void* m_freePageList; // completely free pages kept for reuse

    char* m_currentPageStart;
    char* m_currentPageEnd;
    char* m_currentCarve;

    tqCriticalSection m_criticalSection;

    Row m_rows[NUM_ROWS + 1]; // numbered 1 to 16; entry 0 is unused
    tqUint8 m_smallSizeToRow[MAX_CARVED_BLOCK_SIZE + 1];
    tqInt32 m_largeSizeToRow[MAX_SMALL_BLOCK_SIZE / 1024];

    tqUint32 m_bigBlockBytes;
    tqInt32 m_pageCount; // pages on the page list
    tqInt32 m_pageSize;
    tqInt32 m_pageHeaderSize;

    tqMemoryListener* m_listener;
    tqUint32 m_hardLimit; // 0 = none
    tqUint32 m_softLimit; // 0 = none
};
