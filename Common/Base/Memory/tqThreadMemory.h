#pragma once
// The per-thread allocator through which the library gets its memory. Small blocks live on per-thread
// free lists in 16 size rows, so most allocations and releases take no lock and never call the shared
// memory manager; whole batches, and every block above 8192 bytes, go to the tqMemory behind it. It also
// owns a stack area for short-lived scratch memory released in reverse order of allocation.

#include <cstddef>
#include <cstdint>

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Memory/tqMemoryPoison.h"

class tqThreadMemory
{
public:
    enum
    {
        NUM_ROWS = 16,
        MAX_SMALL_BLOCK_SIZE = 8192,
        MAX_SMALL_TABLE_SIZE = 544, // sizes up to this are looked up in 16-byte steps
        BATCH_SIZE = 4,             // blocks per call into the shared manager
        MAX_FREE_LIST_LIMIT = 0x0fffffff,
        MIN_STACK_BLOCK_SIZE = 4096,
        STACK_BLOCK_EXTRA = 1024
    };

    static constexpr tqUint32 HEADED_MAGIC = 0x2345656;
    static constexpr tqUint32 RELEASED_MAGIC = 0xDEADBEEF; // stamped over the magic on release

    // Written directly in front of the pointer that allocate and alignedAllocate hand out.
    struct HeadedBlockHeader
    {
        tqUint32 m_magic;
        tqUint32 m_size; // requested size (plus the alignment for aligned blocks)
        tqUint32 m_memoryClass;
        tqUint32 m_offset; // aligned blocks: distance from the chunk to the pointer handed out
    };
    static_assert(sizeof(HeadedBlockHeader) == 16, "headed blocks keep user pointers 16-aligned");

    // The stack fields; a heap stack block starts with a copy of them as they were when it was opened.
    struct Stack
    {
        char* m_current;    // first free byte; null until a stack area is set
        void* m_prevBlock;  // header of the current heap stack block; null inside the stack area
        char* m_blockStart; // first usable byte of the current heap stack block, STACK_AREA_MARK inside the
                            // area
        char* m_end;        // one past the last usable byte of the current block
    };
    static_assert(sizeof(Stack) % 16 == 0, "heap stack blocks keep their memory 16-aligned");

    // Memory of thread memories comes from the system so that it outlives every allocator it serves.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    explicit tqThreadMemory(tqMemory* memory);

    static tqThreadMemory& getInstance() { return *s_tlsIndex; }
    // Installs m (may be null) for the calling thread; the previous one loses a reference.
    static void replaceInstance(tqThreadMemory* m);

    void addReference() { ++m_referenceCount; }
    // Deletes the thread memory when the last reference goes.
    void removeReference();

    // The caller names the same size at release; nothing is stored in the block.
    inline void* allocateChunk(tqInt32 size, tqInt32 memoryClass);
    inline void deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass);

    // Headed forms: the size is kept in a 16-byte header in front of the block.
    inline void* allocate(tqInt32 size, tqInt32 memoryClass);
    inline void deallocate(void* p);

    virtual void* alignedAllocate(tqInt32 alignment, tqInt32 size, tqInt32 memoryClass);
    virtual void alignedDeallocate(void* p);
    virtual void setStackArea(void* buffer, tqInt32 size);
    // Gives every cached block back to the memory manager.
    virtual void releaseCachedMemory();
    virtual ~tqThreadMemory();
    virtual void* allocateStackBlock(tqInt32 size);
    virtual void deallocateStackBlock(void* p);

    // Scratch memory; must be released strictly in reverse order of allocation.
    inline void* allocateStack(tqInt32 n);
    inline void deallocateStack(void* p);

    int getRow(tqInt32 size) const
    {
        return size <= MAX_SMALL_TABLE_SIZE ? m_smallSizeToRow[(size + 15) >> 4]
                                            : m_largeSizeToRow[(size - 1) >> 10];
    }
    tqInt32 getRowSize(int row) const { return m_rowToSize[row]; }

    // The calling thread's thread memory; the slot is per thread.
    static thread_local tqThreadMemory* s_tlsIndex;

    static char* const STACK_AREA_MARK;

protected:
    friend class tqThreadMemoryTestAccess;

    struct FreeList
    {
        void* m_head; // the first word of a free block points to the next one
        tqInt32 m_count;
    };

    // Slow paths of the inline operations.
    void* onRowEmpty(int row, tqInt32 memoryClass);
    void onRowFull(int row, void* block, tqInt32 memoryClass);

    void pushBlock(int row, void* block)
    {
        tqMemoryPoison::release(block, std::size_t(m_rowToSize[row]));
        *static_cast<void**>(block) = m_freeList[row].m_head;
        m_freeList[row].m_head = block;
        m_freeList[row].m_count++;
    }

    tqMemory* m_memory; // no reference is held
    tqInt32 m_referenceCount;
    Stack m_stack;
    tqUint32 m_stackSize;
    tqInt32 m_maxNumElemsOnFreeList;
    FreeList m_freeList[NUM_ROWS + 1]; // rows numbered 1 to 16; entry 0 is unused
    tqInt32 m_rowToSize[NUM_ROWS + 1];
    tqUint8 m_smallSizeToRow[(MAX_SMALL_TABLE_SIZE >> 4) + 1];
    tqInt32 m_largeSizeToRow[MAX_SMALL_BLOCK_SIZE / 1024];
};

inline void* tqThreadMemory::allocateChunk(tqInt32 size, tqInt32 memoryClass)
{
    // Unsigned, so that a negative size goes to the manager (which refuses it) instead of indexing tables.
    if (static_cast<tqUint32>(size) > MAX_SMALL_BLOCK_SIZE)
    {
        return m_memory->allocateChunk(size, memoryClass);
    }
    const int row = getRow(size);
    void* block = m_freeList[row].m_head;
    if (block != nullptr)
    {
        m_freeList[row].m_head = *static_cast<void**>(block);
        m_freeList[row].m_count--;
        tqMemoryPoison::handOut(block, std::size_t(size), std::size_t(m_rowToSize[row]));
        return block;
    }
    block = onRowEmpty(row, memoryClass);
    tqMemoryPoison::handOut(block, std::size_t(size), std::size_t(m_rowToSize[row]));
    return block;
}

inline void tqThreadMemory::deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass)
{
    if (block == nullptr)
    {
        return;
    }
    if (static_cast<tqUint32>(size) > MAX_SMALL_BLOCK_SIZE)
    {
        m_memory->deallocateChunk(block, size, memoryClass);
        return;
    }
    const int row = getRow(size);
    if (m_freeList[row].m_count < m_maxNumElemsOnFreeList)
    {
        pushBlock(row, block);
        return;
    }
    onRowFull(row, block, memoryClass);
}

// Inline like the chunk forms: the header costs three stores, not a call as well.
inline void* tqThreadMemory::allocate(tqInt32 size, tqInt32 memoryClass)
{
    char* chunk = static_cast<char*>(allocateChunk(size + tqInt32(sizeof(HeadedBlockHeader)), memoryClass));
    if (chunk == nullptr)
    {
        return nullptr;
    }
    HeadedBlockHeader* header = reinterpret_cast<HeadedBlockHeader*>(chunk);
    header->m_magic = HEADED_MAGIC;
    header->m_size = static_cast<tqUint32>(size);
    header->m_memoryClass = static_cast<tqUint32>(memoryClass);
    return chunk + sizeof(HeadedBlockHeader);
}

inline void tqThreadMemory::deallocate(void* p)
{
    if (p == nullptr)
    {
        return;
    }
    HeadedBlockHeader* header =
        reinterpret_cast<HeadedBlockHeader*>(static_cast<char*>(p) - sizeof(HeadedBlockHeader));
    const tqInt32 size = static_cast<tqInt32>(header->m_size);
    const tqInt32 memoryClass = static_cast<tqInt32>(header->m_memoryClass);
    header->m_magic = RELEASED_MAGIC;
    deallocateChunk(header, size + tqInt32(sizeof(HeadedBlockHeader)), memoryClass);
}

inline void* tqThreadMemory::allocateStack(tqInt32 n)
{
    // Always more than n, and 16 bytes more when n is already a multiple of 16.
    const tqUlong reservation = (static_cast<tqUlong>(n) + 16) & ~tqUlong(15);
    const tqUlong current = reinterpret_cast<tqUlong>(m_stack.m_current);
    if (current + reservation <= reinterpret_cast<tqUlong>(m_stack.m_end))
    {
        m_stack.m_current += reservation;
        return reinterpret_cast<void*>(current);
    }
    return allocateStackBlock(static_cast<tqInt32>(reservation));
}

inline void tqThreadMemory::deallocateStack(void* p)
{
    m_stack.m_current = static_cast<char*>(p);
    if (p == m_stack.m_blockStart)
    {
        deallocateStackBlock(p);
    }
}
