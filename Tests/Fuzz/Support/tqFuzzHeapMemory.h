/*
 * Serves the tqMemory interface with std::aligned_alloc and std::free. The batch and runtime-block
 * calls all end in allocateChunk and deallocateChunk, so blocks from either route are released the
 * same way. The object has no fields of its own, and the size and memory class passed on release
 * have no effect.
 */
#pragma once
// Memory for the fuzz targets: every block straight from the runtime heap, so that the leak checker sees
// each block a run leaves behind. Nothing is kept and nothing is counted.

#include <cstddef>
#include <cstdlib>

#include "Common/Base/Memory/tqMemory.h"

class tqFuzzHeapMemory : public tqMemory
{
public:
    tqFuzzHeapMemory() : tqMemory(0) {}

    void allocateChunkBatch(void** blocksOut, tqInt32 count, tqInt32 size, tqInt32 memoryClass) override
    {
        for (tqInt32 i = 0; i < count; i++)
        {
            // A failed allocation leaves null in its slot and the batch goes on, so callers see
            // failure only in the array.
            blocksOut[i] = allocateChunk(size, memoryClass);
        }
    }
    void deallocateChunkBatch(void** blocks, tqInt32 count, tqInt32 size, tqInt32 memoryClass) override
    {
        for (tqInt32 i = 0; i < count; i++)
        {
            deallocateChunk(blocks[i], size, memoryClass);
        }
    }
    void* allocateChunk(tqInt32 size, tqInt32) override
    {
        // Cast to size_t, a negative size would become a huge request.
        if (size < 0)
        {
            return nullptr;
        }
        // Rounding up gives aligned_alloc a multiple of its alignment: 20 becomes 32, 32 stays.
        // Zero stays zero and is raised to 16 below, so an empty request still gets a real block.
        const std::size_t rounded = (std::size_t(size) + 15) & ~std::size_t(15);
        return std::aligned_alloc(16, rounded > 0 ? rounded : 16);
    }
    void deallocateChunk(void* block, tqInt32, tqInt32) override { std::free(block); }
    void* allocateRuntimeBlock(tqInt32 size, tqInt32 memoryClass) override
    {
        return allocateChunk(size, memoryClass);
    }
    void deallocateRuntimeBlock(void* block, tqInt32 size, tqInt32 memoryClass) override
    {
        deallocateChunk(block, size, memoryClass);
    }
    void preAllocateRuntimeBlock(tqInt32, tqInt32) override {}
    void provideRuntimeBlock(void*, tqInt32, tqInt32) override {}
    void freeRuntimeBlocks() override {}
    void printStatistics(tqOstream&) override {}
    void calculateStatistics(tqMemoryStatistics& statistics) override { statistics = tqMemoryStatistics(); }
};
