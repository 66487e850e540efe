#pragma once
// The process-wide memory manager behind every thread's thread memory, and the two replaceable entry
// points through which all memory ultimately comes from the system.

#include <cstddef>

#include "Common/Base/tqBaseTypes.h"

class tqOstream;
class tqMemory;

// Values of the process-wide memory; a value format, so it stays five u32 even on a 64-bit host
// (values saturate instead of wrapping).
struct tqMemoryStatistics
{
    tqUint32 m_reserved;
    tqUint32 m_inUse;
    tqUint32 m_freeInPages;
    tqUint32 m_available;  // below the hard limit, 0xFFFFFFFF without one
    tqUint32 m_unreserved; // below the hard limit, 0xFFFFFFFF without one
};

// Told when the system refuses memory: once before the single retry, once more when the retry failed.
class tqMemoryListener
{
public:
    virtual ~tqMemoryListener() {}
    virtual void cannotAllocate(tqMemory* memory, tqInt32 size) = 0;
    virtual void allocationFailed(tqMemory* memory, tqInt32 size) = 0;
};

typedef void* (*tqSystemMallocFunction)(tqInt32 size, tqInt32 alignment);
typedef void (*tqSystemFreeFunction)(void* block);

// The runtime's aligned allocation; null when refused (including negative sizes).
void* tqDefaultSystemMalloc(tqInt32 size, tqInt32 alignment);
void tqDefaultSystemFree(void* block);

class tqMemory
{
public:
    // Memory managers live outside every allocator they could serve, so they come from the system.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    explicit tqMemory(tqInt32 maxNumElemsOnFreeList);
    virtual ~tqMemory();

    void addReference() { ++m_referenceCount; }
    // Deletes the manager when the last reference goes.
    void removeReference();

    virtual void allocateChunkBatch(void** blocksOut, tqInt32 count, tqInt32 size, tqInt32 memoryClass) = 0;
    virtual void deallocateChunkBatch(void** blocks, tqInt32 count, tqInt32 size, tqInt32 memoryClass) = 0;
    virtual void* allocateChunk(tqInt32 size, tqInt32 memoryClass) = 0;
    virtual void deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass) = 0;

    // Large temporary buffers that are handed out again and again.
    virtual void* allocateRuntimeBlock(tqInt32 size, tqInt32 memoryClass) = 0;
    virtual void deallocateRuntimeBlock(void* block, tqInt32 size, tqInt32 memoryClass) = 0;
    virtual void preAllocateRuntimeBlock(tqInt32 size, tqInt32 memoryClass) = 0;
    virtual void provideRuntimeBlock(void* block, tqInt32 size, tqInt32 memoryClass) = 0;
    virtual void freeRuntimeBlocks() = 0;

    virtual void reservePagesFromSystemMemory(tqInt32 bytes) { (void)bytes; }
    virtual void optimize() {}
    virtual void garbageCollect() {}
    virtual void releaseUnusedPages() {}

    virtual void printStatistics(tqOstream& stream) = 0;
    // The bytes a request of n really takes.
    virtual tqInt32 getAllocatedSize(tqInt32 n);
    // Asked at shutdown; none of the managers here keeps a record of leaks.
    virtual tqBool hasMemoryLeaks() { return false; }
    virtual void calculateStatistics(tqMemoryStatistics& statistics) = 0;

    virtual void setMemoryHardLimit(tqUint32 bytes) { (void)bytes; }
    virtual tqUint32 getMemoryHardLimit() { return 0; }
    virtual void setMemorySoftLimit(tqUint32 bytes) { (void)bytes; }
    virtual tqUint32 getMemorySoftLimit() { return 0; }
    virtual void setMemoryListener(tqMemoryListener* listener) { (void)listener; }
    virtual tqMemoryListener* getMemoryListener() { return nullptr; }
    // size 0 asks for a page's worth.
    virtual tqBool hasMemoryAvailable(tqInt32 size)
    {
        (void)size;
        return true;
    }

    static tqMemory& getInstance() { return *s_instance; }
    // Installs m (may be null) as the process-wide manager; the old one loses a reference.
    static void replaceInstance(tqMemory* m);

    static tqMemory* s_instance;
    static tqSystemMallocFunction s_systemMalloc;
    static tqSystemFreeFunction s_systemFree;

    tqInt32 m_referenceCount;
    // How many blocks a thread memory keeps per size row before it gives some back.
    tqInt32 m_maxNumElemsOnFreeList;
};
