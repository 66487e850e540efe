#pragma once
// The map from desktop window handles to the Direct3D 9 windows that own them, through which the window
// procedure finds its window. One per process; its lock is the named process lock both back ends' maps
// share. Every operation waits a bounded time for the lock and fails when it does not get it: a lookup
// then finds nothing (the message gets the default handling), an addition is lost. A window's removal
// at its destruction is the exception: it waits as long as it takes, so that no message finds a window
// that is gone.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Platform/Window/tqNamedTimedMutex.h"

class tqgWindowDX9PC;

class tqgWindowManagerDX9PC : public tqReferencedObject, public tqSingleton<tqgWindowManagerDX9PC>
{
public:
    enum
    {
        LOCK_TIMEOUT_MS = 5000
    };

    static const char* const s_mutexName; // "TQGraphicsMutexForGlobalWindowMap"

    tqgWindowManagerDX9PC();

    // Null, false and false when the lock cannot be taken in time.
    tqgWindowDX9PC* findWindow(tqUlong handle);
    // No check for duplicates.
    tqBool addWindow(tqUlong handle, tqgWindowDX9PC* window);
    // True also when the handle is not in the map.
    tqBool removeWindow(tqUlong handle);
    // Removes the handle once the lock frees, however long that takes.
    void removeWindowUntilDone(tqUlong handle);

    // Through the instance, when there is one.
    static tqgWindowDX9PC* find(tqUlong handle);
    static void removeWindowWaiting(tqUlong handle);

    // The wait of every bounded operation; tests shorten it.
    tqUint32 m_lockTimeout;
    tqNamedTimedMutex m_mutex;

private:
    struct Entry
    {
        tqUlong handle;
        tqgWindowDX9PC* window; // not referenced
    };
    void removeLocked(tqUlong handle);

    tqArray<Entry> m_windows;
};

// Puts the manager's start-up record on the singleton list, whether or not the linker kept this file for
// another reason; the program's start-up calls it before the base system starts.
void tqgRegisterWindowManagerDX9PC();
