#include "Common/Base/Object/tqReferencedObject.h"

#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Object/tqReferencedObjectLock.h"

namespace
{
// Blocks handed out by the class allocator whose object has not been constructed yet. The constructor
// of tqReferencedObject claims its block's size from here: writing the size into the raw block before
// construction would be undone by the compiler, which treats the storage as dead until then. A stack,
// because the arguments of one new-expression may make other objects in between.
struct PendingAllocations
{
    enum
    {
        CAPACITY = 16
    };
    tqUlong m_start[CAPACITY];
    tqUlong m_size[CAPACITY];
    int m_count;
};
thread_local PendingAllocations t_pending;

void pushPending(void* p, std::size_t size)
{
    PendingAllocations& pending = t_pending;
    if (pending.m_count == PendingAllocations::CAPACITY)
    {
        // Far deeper than any new-expression nests; forget the oldest rather than fail.
        for (int i = 1; i < PendingAllocations::CAPACITY; ++i)
        {
            pending.m_start[i - 1] = pending.m_start[i];
            pending.m_size[i - 1] = pending.m_size[i];
        }
        pending.m_count--;
    }
    pending.m_start[pending.m_count] = reinterpret_cast<tqUlong>(p);
    pending.m_size[pending.m_count] = size;
    pending.m_count++;
}

// The size of the pending block that holds address, removing it; 0 when none does.
tqUlong claimPending(const void* address)
{
    PendingAllocations& pending = t_pending;
    const tqUlong a = reinterpret_cast<tqUlong>(address);
    for (int i = pending.m_count - 1; i >= 0; --i)
    {
        // A range test, because the tqReferencedObject part need not start the object.
        if (a >= pending.m_start[i] && a - pending.m_start[i] < pending.m_size[i])
        {
            const tqUlong size = pending.m_size[i];
            for (int j = i + 1; j < pending.m_count; ++j)
            {
                pending.m_start[j - 1] = pending.m_start[j];
                pending.m_size[j - 1] = pending.m_size[j];
            }
            pending.m_count--;
            return size;
        }
    }
    return 0;
}

tqUint16 recordedSize(tqUlong size)
{
    // The field has 16 bits; a bigger object records the largest value, which still marks it as heap
    // owned. Its memory is given back with the true size, which delete passes along.
    return static_cast<tqUint16>(size > 0xFFFF ? 0xFFFF : size);
}

tqReferencedObjectLock* lockInstance()
{
    return tqSingleton<tqReferencedObjectLock>::s_instance;
}

tqBool holdsLock()
{
    return tqReferencedObjectLock::s_ownerTlsIndex == tqReferencedObjectLock::OWNER_MARKER;
}
} // namespace

void* tqReferencedObject::allocateForNew(std::size_t size, tqInt32 memoryClass) noexcept
{
    // A thread that was never given a thread memory gets null from new instead of crashing.
    tqThreadMemory* threadMemory = tqThreadMemory::s_tlsIndex;
    if (threadMemory == nullptr)
    {
        return nullptr;
    }
    void* p = threadMemory->allocateChunk(static_cast<tqInt32>(size), memoryClass);
    if (p != nullptr)
    {
        pushPending(p, size);
    }
    return p;
}

void tqReferencedObject::deallocateForDelete(void* p, std::size_t size, tqInt32 memoryClass) noexcept
{
    if (p == nullptr)
    {
        return;
    }
    // A constructor that threw leaves its block unclaimed.
    claimPending(p);
    tqThreadMemory::getInstance().deallocateChunk(p, static_cast<tqInt32>(size), memoryClass);
}

tqReferencedObject::tqReferencedObject()
    : m_memSizeAndFlags(recordedSize(claimPending(this))), m_referenceCount(1)
{
}

tqReferencedObject::tqReferencedObject(const tqReferencedObject&)
    : tqBaseObject(), m_memSizeAndFlags(recordedSize(claimPending(this))), m_referenceCount(1)
{
}

const tqClass* tqReferencedObject::getClassType() const
{
    return nullptr;
}

void tqReferencedObject::collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass* cls) const
{
    if (collector != nullptr)
    {
        collector->collectReferencedObjectMembers(this, cls);
    }
}

void tqReferencedObject::addReferenceLocked() const
{
    if (m_memSizeAndFlags == 0)
    {
        return;
    }
    tqReferencedObjectLock* lock = lockInstance();
    if (lock != nullptr && lock->m_lockMode == 1 && !holdsLock())
    {
        lockAll();
        countUp();
        unlockAll();
    }
    else
    {
        countUp();
    }
}

void tqReferencedObject::removeReferenceLocked() const
{
    if (m_memSizeAndFlags == 0)
    {
        return;
    }
    tqReferencedObjectLock* lock = lockInstance();
    if (lock != nullptr && lock->m_lockMode == 1)
    {
        // Other threads may hold references: a count read before the lock may be stale by the time the
        // decrement runs, so that two last owners both see 2 and neither deletes. Decide under the lock.
        lockAll();
        const tqBool last = countDown();
        unlockAll();
        if (last)
        {
            delete this;
        }
        return;
    }
    // The other modes promise a single thread per object: the final remove needs no lock.
    if (m_referenceCount == 1)
    {
        m_referenceCount = 0;
        delete this;
        return;
    }
    countDown();
}

namespace
{
template <class Op>
void forEachStrided(const tqReferencedObject* const* objects, tqInt32 numObjects, tqInt32 stride, Op op)
{
    tqReferencedObjectLock* lock = lockInstance();
    const tqBool takeLock = lock != nullptr && lock->m_lockMode != 0 && !holdsLock();
    if (takeLock)
    {
        tqReferencedObject::lockAll();
    }
    const char* current = reinterpret_cast<const char*>(objects);
    for (tqInt32 i = 0; i < numObjects; ++i)
    {
        op(*reinterpret_cast<const tqReferencedObject* const*>(current));
        current += stride;
    }
    if (takeLock)
    {
        tqReferencedObject::unlockAll();
    }
}
} // namespace

void tqReferencedObject::addReferences(const tqReferencedObject* const* objects, tqInt32 numObjects,
                                       tqInt32 stride)
{
    forEachStrided(objects, numObjects, stride, [](const tqReferencedObject* o) { o->addReference(); });
}

void tqReferencedObject::removeReferences(const tqReferencedObject* const* objects, tqInt32 numObjects,
                                          tqInt32 stride)
{
    forEachStrided(objects, numObjects, stride, [](const tqReferencedObject* o) { o->removeReference(); });
}

void tqReferencedObject::lockAll()
{
    tqReferencedObjectLock* lock = lockInstance();
    if (lock == nullptr)
    {
        return;
    }
    if (!holdsLock())
    {
        lock->m_criticalSection.enter();
        lock->m_lockCount = 1;
        tqReferencedObjectLock::s_ownerTlsIndex = tqReferencedObjectLock::OWNER_MARKER;
    }
    else
    {
        lock->m_lockCount++;
    }
}

void tqReferencedObject::unlockAll()
{
    tqReferencedObjectLock* lock = lockInstance();
    if (lock == nullptr || !holdsLock())
    {
        return;
    }
    lock->m_lockCount--;
    if (lock->m_lockCount < 1)
    {
        tqReferencedObjectLock::s_ownerTlsIndex = 0;
        lock->m_criticalSection.leave();
    }
}

void tqReferencedObject::setLockMode(tqInt32 mode)
{
    tqReferencedObjectLock* lock = lockInstance();
    if (lock != nullptr)
    {
        lock->m_lockMode = mode;
    }
}

tqInt32 tqReferencedObject::getLockMode()
{
    tqReferencedObjectLock* lock = lockInstance();
    return lock != nullptr ? lock->m_lockMode : 0;
}

tqCriticalSection* tqReferencedObject::getLockCriticalSection()
{
    tqReferencedObjectLock* lock = lockInstance();
    return lock != nullptr ? &lock->m_criticalSection : nullptr;
}
