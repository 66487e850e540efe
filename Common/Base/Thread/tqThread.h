#pragma once
// A thread started for a caller, with its status and a name that debuggers show.

#include <pthread.h>

#include <atomic>

#include "Common/Base/tqBaseTypes.h"

class tqThread
{
public:
    typedef void* (*StartRoutine)(void* argument);

    enum Status
    {
        THREAD_TERMINATED = 0,
        THREAD_RUNNING = 1,
        THREAD_NOT_STARTED = 2
    };

    // Longest name Linux keeps for a thread (16 bytes with the NUL); longer names are cut.
    static constexpr int MAX_NAME_LENGTH = 15;

    tqThread();
    // Detaches a thread that is still running; its routine goes on to its end.
    ~tqThread();

    tqThread(const tqThread&) = delete;
    tqThread& operator=(const tqThread&) = delete;

    // 0 on success, 1 when the thread could not be created. stackSize 0 takes the system default;
    // smaller sizes than the system minimum are raised to it. name may be null.
    tqInt32 startThread(StartRoutine routine, void* argument, const char* name, tqInt32 stackSize);

    // THREAD_NOT_STARTED without a thread, THREAD_RUNNING until the routine has returned, then
    // THREAD_TERMINATED, whatever the routine returned.
    tqInt32 getStatus() const;

    // Gives up the handle: waits for a finished thread, detaches a running one.
    void closeHandle();

    tqUint64 getThreadId() const { return m_threadId; }
    // Non-null while a thread is held.
    void* getHandle() const;

    // The calling thread's system id.
    static tqUint64 getMyThreadId();

private:
    // Shared with the thread itself, which may outlive this object when detached.
    struct Shared
    {
        StartRoutine m_routine;
        void* m_argument;
        std::atomic<tqUint64> m_threadId;
        std::atomic<bool> m_started;
        std::atomic<bool> m_finished;
        std::atomic<int> m_owners; // this object and the running thread
    };
    static void* trampoline(void* shared);
    static void release(Shared* shared);

    pthread_t m_handle;
    bool m_hasHandle;
    tqUint64 m_threadId;
    Shared* m_shared;
};
