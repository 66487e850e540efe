#pragma once
// The process-wide map from an own window's X window id to its tqgWindowPC, through which the window
// procedure finds the window of an event. It holds no references: a window enters when it is made and
// leaves in its destructor.
//
// The map is guarded by a lock of this process alone, recursive for its holder and waited for at most
// 5000 ms: a system-wide lock would let any other process that takes it stall every window event. A
// wait that runs out fails the call (find gives null, add and remove false) and leaves the map as it
// was. The manager exists from the base system's start-up until its shut-down.

#include <mutex>

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Object/tqSingleton.h"

class tqgWindowPC;

class tqgWindowManagerPC : public tqReferencedObject, public tqSingleton<tqgWindowManagerPC>
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    static constexpr tqInt32 LOCK_TIMEOUT_MILLISECONDS = 5000;

    // The singleton's create function: never null.
    static tqReferencedObject* create();

    // Inserts or overwrites the entry.
    tqBool addWindow(tqUlong handle, tqgWindowPC* window);
    tqgWindowPC* findWindow(tqUlong handle);
    // Absent handles are not an error.
    tqBool removeWindow(tqUlong handle);

    // For tests: the lock, to hold it from another thread.
    std::recursive_timed_mutex& getLock() { return m_lock; }

private:
    tqBool lock();

    tqPtrHashMap m_windows;
    std::recursive_timed_mutex m_lock;
};

// Puts the manager's start-up record on the singleton list; the loader calls it, so that every program
// that links the back end also links the record.
void tqgRegisterWindowManagerPC();
