#include "Common/Base/Object/tqReferencedObjectLock.h"

thread_local tqUint32 tqReferencedObjectLock::s_ownerTlsIndex = 0;

tqReferencedObjectLock::tqReferencedObjectLock()
    : m_lockMode(1), m_lockCount(0), m_criticalSection(4000, true)
{
    // Leaves the check enabled and free; nothing in this program marks it.
    m_multiThreadCheck.disableChecks();
    m_multiThreadCheck.enableChecks();
}

tqReferencedObject* tqReferencedObjectLock::create()
{
    return new tqReferencedObjectLock();
}

void tqReferencedObjectLock::setLockModeCreatingInstance(tqInt32 mode)
{
    if (s_instance == nullptr)
    {
        // The slot takes over the creator's reference.
        s_instance = new tqReferencedObjectLock();
    }
    if (s_instance != nullptr)
    {
        s_instance->m_lockMode = mode;
    }
}

TQ_SINGLETON_REGISTER(tqReferencedObjectLock, TQ_SINGLETON_RANK_REFERENCE_LOCK,
                      &tqReferencedObjectLock::create);
