/*
 * Allocates and frees single vertex descriptions as sized chunks; the free must pass the same size
 * and memory class as the allocation did.
 */
#include "Common/Serialize/SceneData/tqxVertexDescription.h"

#include "Common/Base/Memory/tqThreadMemory.h"

void* tqxVertexDescription::operator new(std::size_t size) noexcept
{
    return tqThreadMemory::getInstance().allocateChunk(tqInt32(size), TQ_MEMORY_CLASS_EXPORT_TEMP);
}

void tqxVertexDescription::operator delete(void* p, std::size_t size) noexcept
{
    if (p != nullptr)
    {
        tqThreadMemory::getInstance().deallocateChunk(p, tqInt32(size), TQ_MEMORY_CLASS_EXPORT_TEMP);
    }
}
