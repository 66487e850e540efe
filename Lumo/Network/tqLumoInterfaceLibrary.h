#pragma once
// The optional interface library of one console target: when it is installed, the client runs its
// entry point on a thread of its own before connecting. It is loaded once per process, by its fixed
// file name and entry point, from the program's own folder or the system's library folders only, and
// never freed. Without it the client works as usual.

#include "Common/Base/tqBaseTypes.h"

typedef void (*tqLumoInterfaceFunction)();

// The library's fixed names.
extern const char* const g_lumoInterfaceLibraryName; // "LumoWiiInterface.dll"
extern const char* const g_lumoInterfaceEntryName;   // "interfaceFunc"

// Loads the library when it is not loaded yet; whether it is loaded now.
tqBool tqLumoLoadInterfaceLibrary();

// Starts the entry point's thread when the library is (or can now be) loaded and the thread is not
// already running.
void tqLumoStartInterfaceThread();

// The thread's routine: calls the entry point, then clears the running flag.
void* tqLumoInterfaceThreadProc(void* unused);

// Whether the entry point's thread is running.
tqBool tqLumoIsInterfaceThreadRunning();

// Spins on the high-resolution clock until the time has passed.
void tqLumoBusyWait(tqReal seconds);

// For tests: uses entry as if a library had been loaded with it (null forgets it), so that the thread
// can be exercised without installing a library.
void tqLumoSetInterfaceEntryForTest(tqLumoInterfaceFunction entry);
