/*
 * Holds what managers share whatever way they keep blocks: the default system allocation behind
 * two replaceable function pointers, the reference count and the installation of the current
 * manager. Manager objects themselves are made and freed through those pointers, so a replacement
 * pair must be able to free what was allocated before it.
 */
#include "Common/Base/Memory/tqMemory.h"

#include <cstdlib>

void* tqDefaultSystemMalloc(tqInt32 size, tqInt32 alignment)
{
    if (size < 0)
    {
        return nullptr;
    }
    // The runtime wants a power of two that is at least a pointer wide.
    std::size_t align = sizeof(void*);
    while (align < static_cast<std::size_t>(alignment > 0 ? alignment : 1))
    {
        align <<= 1;
    }
    void* block = nullptr;
    if (posix_memalign(&block, align, size > 0 ? static_cast<std::size_t>(size) : 1) != 0)
    {
        return nullptr;
    }
    return block;
}

void tqDefaultSystemFree(void* block)
{
    std::free(block);
}

tqMemory* tqMemory::s_instance = nullptr;
tqSystemMallocFunction tqMemory::s_systemMalloc = tqDefaultSystemMalloc;
tqSystemFreeFunction tqMemory::s_systemFree = tqDefaultSystemFree;

void* tqMemory::operator new(std::size_t size) noexcept
{
    return s_systemMalloc(static_cast<tqInt32>(size), 16);
}

void tqMemory::operator delete(void* p) noexcept
{
    if (p != nullptr)
    {
        s_systemFree(p);
    }
}

tqMemory::tqMemory(tqInt32 maxNumElemsOnFreeList)
    : m_referenceCount(1), m_maxNumElemsOnFreeList(maxNumElemsOnFreeList)
{
}

tqMemory::~tqMemory() {}

void tqMemory::removeReference()
{
    if (--m_referenceCount == 0)
    {
        delete this;
    }
}

tqInt32 tqMemory::getAllocatedSize(tqInt32 n)
{
    if (n < 17)
    {
        return n + 8;
    }
    // 17 gives 32 + 16 = 48; the sum is 64-bit so that n + 15 cannot overflow.
    return static_cast<tqInt32>(((static_cast<tqInt64>(n) + 15) & ~tqInt64(15)) + 16);
}

void tqMemory::replaceInstance(tqMemory* m)
{
    // The new reference is taken first, so installing the current manager again cannot delete it.
    if (m != nullptr)
    {
        m->addReference();
    }
    if (s_instance != nullptr)
    {
        s_instance->removeReference();
    }
    s_instance = m;
}
