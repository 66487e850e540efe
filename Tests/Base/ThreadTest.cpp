/*
 * Runs real threads through tqThread and checks its status, handle, id and name at points where
 * the outcome cannot depend on timing. A test that needs a live thread starts waitAtGate, which
 * spins on a shared Gate until the test opens it; the others use returnArgument, which ends at
 * once. The Gate lives on the test's stack, so each test that uses one opens it and then waits for
 * the routine's end before leaving the scope. The expected status numbers are 0 for finished, 1
 * for running and 2 for no thread.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "Common/Base/Thread/tqThread.h"

namespace
{
struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<tqUint64> seenId{0};
    std::atomic<bool> done{false};
};

void* waitAtGate(void* argument)
{
    Gate* gate = static_cast<Gate*>(argument);
    // Stored before the wait, but the starting thread may still run ahead of it, so a test reads
    // seenId only after the routine has ended.
    gate->seenId = static_cast<tqUint64>(syscall(SYS_gettid));
    while (!gate->open.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The last touch of the gate: once done reads true, its owner may destroy it.
    gate->done = true;
    return nullptr;
}

void* returnArgument(void* argument)
{
    return argument;
}

// Polls the status until the thread has finished; the routines here all end quickly.
tqInt32 statusAfterFinish(const tqThread& thread)
{
    // Gives up after 10000 sleeps of at least 1 ms, some ten seconds, and then returns
    // THREAD_RUNNING, so a stuck thread fails the caller's check and does not hang the run.
    for (int i = 0; i < 10000 && thread.getStatus() == tqThread::THREAD_RUNNING; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return thread.getStatus();
}

std::string nameOf(const tqThread& thread)
{
    char name[64] = {};
    pthread_getname_np(reinterpret_cast<pthread_t>(thread.getHandle()), name, sizeof(name));
    return name;
}
} // namespace

TEST(Thread, NeverStartedThreadHasNoStatusNorHandle)
{
    tqThread thread;
    EXPECT_EQ(2, thread.getStatus());
    EXPECT_EQ(nullptr, thread.getHandle());
}

// The status is a finished flag, not the routine's result: 259 once meant "still active".
TEST(Thread, FinishedThreadReadsAsFinishedWhateverItReturned)
{
    // 0 and 1 are also status numbers: a routine that returns 1 must still read as 0, finished.
    const tqUlong results[] = {0, 1, 259, 0xFFFFFFFFu, static_cast<tqUlong>(-1)};
    for (tqUlong result : results)
    {
        tqThread thread;
        ASSERT_EQ(0, thread.startThread(&returnArgument, reinterpret_cast<void*>(result), "ret", 0));
        EXPECT_EQ(0, statusAfterFinish(thread)) << "routine returned " << result;
    }
}

TEST(Thread, RunningThreadReadsAsRunningUntilItReturns)
{
    Gate gate;
    tqThread thread;
    ASSERT_EQ(0, thread.startThread(&waitAtGate, &gate, "gate", 64 * 1024));
    // Cannot race with the routine's end, since the gate is still shut.
    EXPECT_EQ(1, thread.getStatus());
    EXPECT_NE(nullptr, thread.getHandle());
    gate.open = true;
    EXPECT_EQ(0, statusAfterFinish(thread));
}

TEST(Thread, IdIsTheNewThreadsOwnAndKnownRightAfterStart)
{
    Gate gate;
    tqThread thread;
    ASSERT_EQ(0, thread.startThread(&waitAtGate, &gate, nullptr, 0));
    const tqUint64 id = thread.getThreadId();
    EXPECT_NE(0u, id);
    EXPECT_NE(tqThread::getMyThreadId(), id);
    gate.open = true;
    statusAfterFinish(thread);
    EXPECT_EQ(gate.seenId.load(), id);
    EXPECT_EQ(static_cast<tqUint64>(syscall(SYS_gettid)), tqThread::getMyThreadId());
}

TEST(Thread, NamesAreGivenAndCutToWhatTheSystemKeeps)
{
    struct Case
    {
        const char* given;
        const char* kept;
    };
    // Linux keeps 16 bytes of a thread name with the terminator, so 15 characters pass whole and
    // the third name is cut after the space behind "is".
    const Case cases[] = {
        {"net", "net"},
        {"exactly15chars!", "exactly15chars!"},
        {"a name that is far too long", "a name that is "},
    };
    for (const Case& c : cases)
    {
        Gate gate;
        tqThread thread;
        ASSERT_EQ(0, thread.startThread(&waitAtGate, &gate, c.given, 0));
        // Read while the routine waits at the gate, so the handle still refers to a live thread.
        EXPECT_EQ(c.kept, nameOf(thread)) << c.given;
        gate.open = true;
        statusAfterFinish(thread);
    }
}

TEST(Thread, TinyStackSizeIsRaisedToTheMinimum)
{
    tqThread thread;
    ASSERT_EQ(0, thread.startThread(&returnArgument, nullptr, "tiny", 1));
    EXPECT_EQ(0, statusAfterFinish(thread));
}

TEST(Thread, NullRoutineFails)
{
    tqThread thread;
    EXPECT_EQ(1, thread.startThread(nullptr, nullptr, "none", 0));
    EXPECT_EQ(2, thread.getStatus());
}

TEST(Thread, ClosingTheHandleLeavesNoThreadAndARunningThreadGoesOn)
{
    // Declared outside the block because the routine goes on using it after the tqThread is
    // destroyed.
    Gate gate;
    {
        tqThread thread;
        ASSERT_EQ(0, thread.startThread(&waitAtGate, &gate, "detached", 0));
        thread.closeHandle();
        EXPECT_EQ(2, thread.getStatus());
        EXPECT_EQ(nullptr, thread.getHandle());
    }
    // The routine still runs after its tqThread is gone and ends normally.
    gate.open = true;
    // With the handle closed there is no status left to poll, so the routine's own flag tells when
    // the gate may go out of scope.
    while (!gate.done.load())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(Thread, StartingAgainReplacesTheFinishedThread)
{
    tqThread thread;
    ASSERT_EQ(0, thread.startThread(&returnArgument, nullptr, "one", 0));
    statusAfterFinish(thread);
    Gate gate;
    ASSERT_EQ(0, thread.startThread(&waitAtGate, &gate, "two", 0));
    EXPECT_EQ(1, thread.getStatus());
    EXPECT_NE(0u, thread.getThreadId());
    gate.open = true;
    EXPECT_EQ(0, statusAfterFinish(thread));
}
