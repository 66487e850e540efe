/*
 * Records nested read and write marks on an object. m_threadId holds either a state constant or
 * the id of the writing thread, m_markCount the nesting depth, and m_markBitStack the kind of each
 * mark. A check has to be enabled before marks count, and each mark needs one unmark, newest
 * first; the last one makes the object free again.
 */
#include "Common/Base/Thread/tqMultiThreadCheck.h"

#include <new>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Thread/tqCriticalSection.h"
#include "Common/Base/Thread/tqThread.h"

tqCriticalSection* tqMultiThreadCheck::s_globalLock = nullptr;

namespace
{
// Marks are only consistent when every change goes through the one global lock. Objects change their
// checks before anyone created that lock (the reference lock enables its check at construction), so
// without a lock the change is made unguarded instead of dereferencing null.
class tqMarkLock
{
public:
    // The pointer is copied so that the destructor leaves the same lock this constructor entered,
    // even if the global lock was created or removed in between.
    tqMarkLock() : m_lock(tqMultiThreadCheck::s_globalLock)
    {
        if (m_lock != nullptr)
        {
            m_lock->enter();
        }
    }
    ~tqMarkLock()
    {
        if (m_lock != nullptr)
        {
            m_lock->leave();
        }
    }

private:
    tqCriticalSection* m_lock;
};
} // namespace

tqUint32 tqMultiThreadCheck::getCurrentThreadId()
{
    return static_cast<tqUint32>(tqThread::getMyThreadId());
}

void tqMultiThreadCheck::markForRead(ReadMode readMode)
{
    tqMarkLock lock;
    if (m_threadId == CHECKS_DISABLED)
    {
        return;
    }
    // A thread id is not replaced here: an object marked for writing stays so while its writer
    // adds read marks.
    if (m_threadId == UNMARKED || m_threadId == MARKED_RO || m_threadId == MARKED_RO_SELF_ONLY)
    {
        m_threadId = readMode == RECURSIVE ? MARKED_RO : MARKED_RO_SELF_ONLY;
    }
    m_markBitStack = static_cast<tqUint16>(m_markBitStack << 1);
    m_markCount++;
}

void tqMultiThreadCheck::markForWrite()
{
    tqMarkLock lock;
    if (m_threadId == CHECKS_DISABLED)
    {
        return;
    }
    // Earlier marks move up one bit and the new one enters at bit 0: read, write, read gives 0,
    // then 1, then binary 10. Sixteen levels fit; deeper nesting pushes out the oldest bits.
    m_markBitStack = static_cast<tqUint16>((m_markBitStack << 1) | 1);
    m_markCount++;
    if (m_threadId == UNMARKED)
    {
        m_threadId = getCurrentThreadId();
    }
}

namespace
{
void unmark(tqMultiThreadCheck& check)
{
    if (check.m_threadId == tqMultiThreadCheck::CHECKS_DISABLED)
    {
        return;
    }
    check.m_markCount--;
    check.m_markBitStack = static_cast<tqUint16>(check.m_markBitStack >> 1);
    // The state survives until the outermost mark is gone. After a write and a nested read the
    // count is 2, so the first unmark keeps the writer's id and the second one frees the object.
    if (check.m_markCount == 0)
    {
        check.m_threadId = tqMultiThreadCheck::UNMARKED;
    }
}
} // namespace

void tqMultiThreadCheck::unmarkForRead()
{
    tqMarkLock lock;
    unmark(*this);
}

void tqMultiThreadCheck::unmarkForWrite()
{
    tqMarkLock lock;
    unmark(*this);
}

tqBool tqMultiThreadCheck::isMarkedForWrite() const
{
    return m_threadId == CHECKS_DISABLED || m_threadId == getCurrentThreadId();
}

void tqMultiThreadCheck::disableChecks()
{
    tqMarkLock lock;
    m_threadId = CHECKS_DISABLED;
}

void tqMultiThreadCheck::enableChecks()
{
    tqMarkLock lock;
    // Enabling a check that is already enabled must not disturb its marks, so the reset applies
    // only when coming from the disabled state.
    if (m_threadId == CHECKS_DISABLED)
    {
        m_threadId = UNMARKED;
        m_markCount = 0;
    }
}

void tqMultiThreadCheck::accessCheck(AccessType, const tqMultiThreadCheck&)
{
    // This library installs no hook for access mismatches.
}

void tqMultiThreadCheck::createGlobalLock()
{
    void* memory =
        tqThreadMemory::getInstance().allocateChunk(sizeof(tqCriticalSection), TQ_MEMORY_CLASS_SYSTEM);
    // If the allocation fails, the pointer stays null and tqMarkLock lets changes through
    // unguarded.
    if (memory != nullptr)
    {
        s_globalLock = new (memory) tqCriticalSection(1000, true);
    }
}

void tqMultiThreadCheck::destroyGlobalLock()
{
    if (s_globalLock != nullptr)
    {
        // The lock was built by placement new, so its destructor is called by hand; it also
        // unlinks the section from the process-wide list before the memory is returned.
        s_globalLock->~tqCriticalSection();
        tqThreadMemory::getInstance().deallocateChunk(s_globalLock, sizeof(tqCriticalSection),
                                                      TQ_MEMORY_CLASS_SYSTEM);
        s_globalLock = nullptr;
    }
}
