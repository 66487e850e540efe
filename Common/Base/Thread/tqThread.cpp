/*
 * Runs a caller's routine on a POSIX thread and lets the starter poll whether it has ended. Both
 * sides communicate through a heap block with two owners: startThread fills it and waits for
 * trampoline to publish the thread id, and trampoline raises the finished flag once the routine
 * returns. Whichever side lets go last deletes the block.
 */
#include "Common/Base/Thread/tqThread.h"

#include <limits.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <new>

tqThread::tqThread() : m_handle(), m_hasHandle(false), m_threadId(0), m_shared(nullptr) {}

tqThread::~tqThread()
{
    closeHandle();
}

tqUint64 tqThread::getMyThreadId()
{
    return static_cast<tqUint64>(syscall(SYS_gettid));
}

void tqThread::release(Shared* shared)
{
    // fetch_sub returns the count before the subtraction, so 1 means the last owner.
    // Acquire-release ordering makes the other owner's writes complete before the delete.
    if (shared->m_owners.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete shared;
    }
}

void* tqThread::trampoline(void* argument)
{
    Shared* shared = static_cast<Shared*>(argument);
    // Relaxed is enough, because the release store to m_started publishes the id to the acquiring
    // wait in startThread.
    shared->m_threadId.store(getMyThreadId(), std::memory_order_relaxed);
    shared->m_started.store(true, std::memory_order_release);
    shared->m_started.notify_all();
    // The status comes from this flag, never from the routine's result: any value may be returned.
    void* result = shared->m_routine(shared->m_argument);
    // Must come before release, after which the block may no longer exist.
    shared->m_finished.store(true, std::memory_order_release);
    release(shared);
    return result;
}

tqInt32 tqThread::startThread(StartRoutine routine, void* argument, const char* name, tqInt32 stackSize)
{
    closeHandle();
    Shared* shared = new (std::nothrow) Shared;
    if (shared == nullptr || routine == nullptr)
    {
        delete shared;
        return 1;
    }
    shared->m_routine = routine;
    shared->m_argument = argument;
    shared->m_threadId.store(0);
    shared->m_started.store(false);
    shared->m_finished.store(false);
    // Both shares are counted before the thread exists, since it may finish and release its own
    // before pthread_create returns here.
    shared->m_owners.store(2);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize > 0)
    {
        size_t size = static_cast<size_t>(stackSize);
        if (size < static_cast<size_t>(PTHREAD_STACK_MIN))
        {
            size = PTHREAD_STACK_MIN;
        }
        pthread_attr_setstacksize(&attributes, size);
    }
    pthread_t handle;
    const int created = pthread_create(&handle, &attributes, &trampoline, shared);
    pthread_attr_destroy(&attributes);
    if (created != 0)
    {
        // No thread was created to hold the second share, so the block is deleted directly.
        delete shared;
        return 1;
    }

    // The id is the new thread's own; wait until it has published it, as callers read it right away.
    shared->m_started.wait(false, std::memory_order_acquire);
    m_handle = handle;
    m_hasHandle = true;
    m_shared = shared;
    m_threadId = shared->m_threadId.load(std::memory_order_relaxed);

    if (name != nullptr)
    {
        char shortName[MAX_NAME_LENGTH + 1];
        // pthread_setname_np rejects names that are too long instead of cutting them. strncpy
        // writes no NUL when the name has 15 or more characters, so the terminator is set
        // separately.
        std::strncpy(shortName, name, MAX_NAME_LENGTH);
        shortName[MAX_NAME_LENGTH] = '\0';
        pthread_setname_np(handle, shortName); // a thread that already ended keeps no name: not an error
    }
    return 0;
}

tqInt32 tqThread::getStatus() const
{
    if (m_shared == nullptr)
    {
        return THREAD_NOT_STARTED;
    }
    return m_shared->m_finished.load(std::memory_order_acquire) ? THREAD_TERMINATED : THREAD_RUNNING;
}

void tqThread::closeHandle()
{
    if (!m_hasHandle)
    {
        return;
    }
    // A finished routine leaves only the end of trampoline to run, so the join is short. If the
    // routine ends between this test and the detach, detaching still frees the thread's resources.
    if (m_shared->m_finished.load(std::memory_order_acquire))
    {
        pthread_join(m_handle, nullptr);
    }
    else
    {
        pthread_detach(m_handle);
    }
    release(m_shared);
    m_shared = nullptr;
    m_hasHandle = false;
}

void* tqThread::getHandle() const
{
    return m_hasHandle ? reinterpret_cast<void*>(m_handle) : nullptr;
}
