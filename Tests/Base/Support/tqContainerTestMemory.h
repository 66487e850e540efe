#pragma once
// A memory manager for container tests that sees every block: its thread memory keeps no free lists,
// so each allocation and release reaches it. It records the size of every live block (a release with a
// different size is counted as a mismatch) and can refuse requests, from a size up or one request by
// its number, to drive the out-of-memory paths.
//
//   TEST(Foo, Bar) { tqContainerTestMemory memory; memory.refuseFrom(4096); ... }

#include <unordered_map>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Tests/Base/Support/tqHeapMemory.h"

class tqCountingMemory : public tqHeapMemory
{
public:
    void* allocateChunk(tqInt32 size, tqInt32 memoryClass) override
    {
        m_requests++;
        if (size < 0 || size >= m_refuseFrom || m_requests == m_refuseRequest)
        {
            m_refused++;
            return nullptr;
        }
        void* block = tqHeapMemory::allocateChunk(size, memoryClass);
        m_live[block] = size;
        m_allocations++;
        return block;
    }
    void deallocateChunk(void* block, tqInt32 size, tqInt32 memoryClass) override
    {
        if (block == nullptr)
        {
            return;
        }
        auto it = m_live.find(block);
        if (it == m_live.end() || it->second != size)
        {
            m_mismatches++;
        }
        if (it != m_live.end())
        {
            m_live.erase(it);
        }
        m_deallocations++;
        tqHeapMemory::deallocateChunk(block, size, memoryClass);
    }

    // Requests of at least size bytes get null from now on.
    void refuseFrom(tqInt32 size) { m_refuseFrom = size; }
    void refuseNothing()
    {
        m_refuseFrom = 0x7FFFFFFF;
        m_refuseRequest = -1;
    }
    // The n-th request from now (counting from 1) gets null; the others are served.
    void refuseRequest(tqInt32 n) { m_refuseRequest = m_requests + n; }

    tqInt32 m_refuseFrom = 0x7FFFFFFF;
    tqInt32 m_refuseRequest = -1;
    tqInt32 m_requests = 0;
    tqInt32 m_refused = 0;
    tqInt32 m_allocations = 0;
    tqInt32 m_deallocations = 0;
    tqInt32 m_mismatches = 0;
    std::unordered_map<void*, tqInt32> m_live;
};

// Installs a thread memory over a tqCountingMemory for the calling thread, with a stack area; whatever
// was installed before comes back at destruction.
class tqContainerTestMemory
{
public:
    enum
    {
        STACK_SIZE = 64 * 1024
    };

    tqContainerTestMemory()
    {
        m_memory = new tqCountingMemory();
        m_previousThreadMemory = tqThreadMemory::s_tlsIndex;
        if (m_previousThreadMemory != nullptr)
        {
            m_previousThreadMemory->addReference();
        }
        m_threadMemory = new tqThreadMemory(m_memory);
        tqThreadMemory::replaceInstance(m_threadMemory);
        m_threadMemory->removeReference(); // the thread-local slot holds it now
        m_stackArea = m_threadMemory->allocate(STACK_SIZE, TQ_MEMORY_CLASS_BASE);
        m_threadMemory->setStackArea(m_stackArea, STACK_SIZE);
        m_baseline = liveBlocks();
    }

    ~tqContainerTestMemory()
    {
        m_memory->refuseNothing();
        m_threadMemory->deallocate(m_stackArea);
        tqThreadMemory::replaceInstance(m_previousThreadMemory);
        if (m_previousThreadMemory != nullptr)
        {
            m_previousThreadMemory->removeReference();
        }
        m_memory->removeReference();
    }

    tqContainerTestMemory(const tqContainerTestMemory&) = delete;
    tqContainerTestMemory& operator=(const tqContainerTestMemory&) = delete;

    tqCountingMemory& memory() { return *m_memory; }
    void refuseFrom(tqInt32 size) { m_memory->refuseFrom(size); }
    void refuseNothing() { m_memory->refuseNothing(); }
    // Blocks allocated since construction and not yet released.
    tqInt32 liveBlocks() const { return tqInt32(m_memory->m_live.size()) - m_baseline; }

private:
    tqCountingMemory* m_memory;
    tqThreadMemory* m_threadMemory;
    tqThreadMemory* m_previousThreadMemory;
    void* m_stackArea;
    tqInt32 m_baseline = 0;
};

// Runs step once with each of its allocations refused in turn (the first, then the second, ...) and
// once more with none refused; the number of runs in which an allocation was refused. The step checks
// its own outcome: typically that it failed or gave the very result of a run with all its memory. A
// step calls memory.refuseNothing() after the operation under test when its checks allocate.
template <typename Step> int tqEachRefusedRequest(tqContainerTestMemory& memory, Step step)
{
    for (int n = 1;; ++n)
    {
        const tqInt32 refusedBefore = memory.memory().m_refused;
        memory.memory().refuseRequest(n);
        step();
        memory.refuseNothing();
        if (memory.memory().m_refused == refusedBefore)
        {
            return n - 1;
        }
    }
}
