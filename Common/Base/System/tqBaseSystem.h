#pragma once
// Starts and stops the base library for a process: the memory manager and the calling thread's thread
// memory, the file system and error handler singletons, and every singleton on the start-up list
// (see tqSingleton.h for how singletons register and in which order they are created).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/System/Error/tqError.h"

class tqMemory;
class tqThreadMemory;

struct tqHardwareInfo
{
    tqInt32 m_numThreads;
};

class tqBaseSystem
{
public:
    // TQ_FAILURE without a memory manager or thread memory (reported through reportFunction, as no
    // error handler exists yet), or when a registered singleton cannot be created (reported through
    // the error handler; everything init set up is then taken down again). A second call does nothing.
    static tqResult init(tqMemory* memory, tqThreadMemory* threadMemory, tqErrorReportFunction reportFunction,
                         void* reportContext = nullptr);

    // Releases what init set up, singletons in reverse list order. Always TQ_SUCCESS.
    static tqResult quit();

    // Installs threadMemory for the calling thread and gives the thread its monitor stream.
    static tqResult initThread(tqThreadMemory* threadMemory);
    static tqResult quitThread();

    static tqBool isInitialized() { return s_isInitialized != 0; }

    // The number of processors, at most 4, in info and as the result.
    static tqInt32 getHardwareInfo(tqHardwareInfo& info);

    // Creates every registered singleton whose slot is empty, retrying those whose create function
    // returns null until all exist. A round of retries in which none succeeds ends start-up: the
    // remaining ones are reported by name and TQ_FAILURE is returned; they stay on the list.
    static tqResult initSingletons();
    // Releases the list's singletons from the last node to the first and clears their slots.
    static void quitSingletons();

    // Links the base library's own start-up records, whether or not the linker kept the files that
    // register them; init calls it.
    static void registerBaseSingletons();

    static tqUint8 s_isInitialized;
};
