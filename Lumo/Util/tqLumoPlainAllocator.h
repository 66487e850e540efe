#pragma once
// Gives a class that is not reference-counted operator new and delete on the calling thread's thread
// memory under one memory class, so that the client's objects come from the same allocator as the rest
// of the library. new returns null when the thread has no thread memory or it refuses.

#include <cstddef>

#include "Common/Base/Memory/tqThreadMemory.h"

#define TQ_LUMO_DECLARE_PLAIN_ALLOCATOR(MEMORY_CLASS)                                                        \
    static void* operator new(std::size_t size) noexcept                                                     \
    {                                                                                                        \
        tqThreadMemory* threadMemory_ = tqThreadMemory::s_tlsIndex;                                          \
        return threadMemory_ != nullptr ? threadMemory_->allocateChunk(tqInt32(size), (MEMORY_CLASS))        \
                                        : nullptr;                                                           \
    }                                                                                                        \
    static void operator delete(void* p, std::size_t size) noexcept                                          \
    {                                                                                                        \
        if (p != nullptr)                                                                                    \
        {                                                                                                    \
            tqThreadMemory::getInstance().deallocateChunk(p, tqInt32(size), (MEMORY_CLASS));                 \
        }                                                                                                    \
    }                                                                                                        \
    static_assert(true, "")
