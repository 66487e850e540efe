#pragma once
// The process-wide lock that makes reference counting safe across threads, according to a lock mode.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/Thread/tqCriticalSection.h"
#include "Common/Base/Thread/tqMultiThreadCheck.h"

class tqReferencedObjectLock : public tqReferencedObject, public tqSingleton<tqReferencedObjectLock>
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_BASE);

    // Stored in the calling thread's owner slot while it holds the lock.
    static constexpr tqUint32 OWNER_MARKER = 0x23DF4554;

    tqReferencedObjectLock();
    ~tqReferencedObjectLock() override {}

    // The singleton's create function for the start-up list.
    static tqReferencedObject* create();

    // Sets the mode, creating and installing the singleton first when there is none.
    static void setLockModeCreatingInstance(tqInt32 mode);

    // OWNER_MARKER while the calling thread holds the lock, 0 otherwise.
    static thread_local tqUint32 s_ownerTlsIndex;

    tqInt32 m_lockMode;
    tqInt32 m_lockCount;
    tqMultiThreadCheck m_multiThreadCheck;
    tqCriticalSection m_criticalSection;
};
