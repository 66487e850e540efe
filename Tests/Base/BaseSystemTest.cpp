/*
 * Checks how tqBaseSystem brings its global services up and down: the memory managers, the monitor
 * stream, and the singletons for files, errors, locking and the clock. All of these sit in static
 * or per-thread slots, so the tests read the slots directly before and after init and quit.
 * Because the slots outlive a test, the fixture empties them after each one, and a test that fills
 * a slot by hand or swaps a static function pointer puts it back. Reports are gathered through a
 * callback and a context pointer given to init.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>

#include "Common/Base/Memory/tqMemory.h"
#include "Common/Base/Monitor/tqMonitorStream.h"
#include "Common/Base/Object/tqDummySingleton.h"
#include "Common/Base/Object/tqReferencedObjectLock.h"
#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Common/Base/System/Error/tqDefaultError.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/Socket/tqSocket.h"
#include "Common/Base/System/tqBaseSystem.h"
#include "Tests/Base/Support/tqBaseSystemTestUtil.h"

namespace
{
// Compared as a whole with the reported text, so the runs of tabs and the spaces are part of what
// is expected.
const std::string NO_MEMORY =
    "No memory manager system specified. \t\t\t\t\t\t\t\t You must specify a memory manager when "
    "initializing "
    "tqBaseSystem. \t\t\t\t\t\t\t\t Use tqPoolMemory if no memory manager is present or no custom memory "
    "\t\t\t\t\t\t\t\t manager is available.";
const std::string NO_THREAD_MEMORY =
    "No thread memory manager specified. \t\t\t\t\t\t\t\t\t  You must specify a "
    "thread memory manager when initializing tqBaseSystem.";

// Brings the global state back to uninitialized after each test, including those that leave init
// in force or stop early at a fatal check.
class BaseSystem : public ::testing::Test
{
protected:
    void TearDown() override
    {
        tqBaseSystem::quit();
        // Needed besides quit, because quit does nothing when init has not succeeded, and a failed
        // init can leave the memory manager installed.
        tqMemory::replaceInstance(nullptr);
        EXPECT_FALSE(tqBaseSystem::isInitialized());
    }
    // Its address is handed to init as the report context. As a fixture member it is still alive
    // when TearDown calls quit, which a local of the test body would not be.
    tqCollectedReports m_reports;
};

// Counter at namespace scope, because the quit hook is a plain function pointer without arguments
// and cannot carry a context. A test has to zero it before use.
int g_quitCalls = 0;
void countQuit()
{
    g_quitCalls++;
}
} // namespace

// Walks one full cycle: each slot is filled after init, a warning reaches the callback, and each
// slot is null again after quit. No report may arrive during init itself, which the later count of
// exactly one relies on.
TEST_F(BaseSystem, InitInstallsEverythingAndQuitTakesItAllDown)
{
    tqBaseSystemTestMemory memory;
    ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory,
                                             &tqCollectedReports::collect, &m_reports));
    EXPECT_TRUE(tqBaseSystem::isInitialized());
    EXPECT_EQ(memory.m_pool, tqMemory::s_instance);
    EXPECT_EQ(memory.m_threadMemory, tqThreadMemory::s_tlsIndex);
    EXPECT_NE(nullptr, tqMonitorStream::getInstance());
    ASSERT_NE(nullptr, tqSingleton<tqFileSystem>::s_instance);
    EXPECT_NE(nullptr, dynamic_cast<tqNativeFileSystem*>(tqSingleton<tqFileSystem>::s_instance));
    // A count of 1 means the singleton slot holds the sole reference, so nothing else keeps the
    // file system alive once quit drops it.
    EXPECT_EQ(1, tqSingleton<tqFileSystem>::s_instance->getReferenceCount());
    ASSERT_NE(nullptr, tqSingleton<tqError>::s_instance);
    EXPECT_NE(nullptr, dynamic_cast<tqDefaultError*>(tqSingleton<tqError>::s_instance));
    ASSERT_NE(nullptr, tqSingleton<tqReferencedObjectLock>::s_instance);
    // Mode 1 is what init sets up when no lock singleton exists beforehand; a later test covers
    // one that does.
    EXPECT_EQ(1, tqReferencedObject::getLockMode());
    EXPECT_NE(nullptr, tqSingleton<tqSystemClock>::s_instance);
    EXPECT_NE(nullptr, tqSingleton<tqDummySingleton>::s_instance);
    EXPECT_TRUE(m_reports.m_texts.empty());

    // The error handler reports through the function and context given to init.
    TQ_WARN(0x1234, "file", 1, "through the handler");
    ASSERT_EQ(1u, m_reports.m_texts.size());
    EXPECT_NE(std::string::npos, m_reports.m_texts[0].find("through the handler"));
    EXPECT_EQ(&m_reports, m_reports.m_contexts[0]);

    EXPECT_EQ(TQ_SUCCESS, tqBaseSystem::quit());
    EXPECT_FALSE(tqBaseSystem::isInitialized());
    EXPECT_EQ(nullptr, tqMemory::s_instance);
    EXPECT_EQ(nullptr, tqThreadMemory::s_tlsIndex);
    EXPECT_EQ(nullptr, tqMonitorStream::getInstance());
    EXPECT_EQ(nullptr, tqSingleton<tqFileSystem>::s_instance);
    EXPECT_EQ(nullptr, tqSingleton<tqError>::s_instance);
    EXPECT_EQ(nullptr, tqSingleton<tqReferencedObjectLock>::s_instance);
    EXPECT_EQ(nullptr, tqSingleton<tqSystemClock>::s_instance);
    EXPECT_EQ(nullptr, tqSingleton<tqDummySingleton>::s_instance);
    // The caller's own references are all that is left.
    EXPECT_EQ(1, memory.m_pool->m_referenceCount);
}

// A repeated init still returns success but ignores its arguments: the first managers stay and the
// singletons are the same objects, not equal replacements. A caller therefore cannot tell from the
// result whether its own managers were taken.
TEST_F(BaseSystem, SecondInitChangesNothing)
{
    tqBaseSystemTestMemory memory;
    tqBaseSystemTestMemory other;
    ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr));
    tqFileSystem* fileSystem = tqSingleton<tqFileSystem>::s_instance;
    tqError* error = tqSingleton<tqError>::s_instance;
    EXPECT_EQ(TQ_SUCCESS, tqBaseSystem::init(other.m_pool, other.m_threadMemory, &tqCollectedReports::collect,
                                             &m_reports));
    EXPECT_EQ(memory.m_pool, tqMemory::s_instance);
    EXPECT_EQ(memory.m_threadMemory, tqThreadMemory::s_tlsIndex);
    EXPECT_EQ(fileSystem, tqSingleton<tqFileSystem>::s_instance);
    EXPECT_EQ(error, tqSingleton<tqError>::s_instance);
    EXPECT_TRUE(m_reports.m_texts.empty());
}

// The memory manager is installed directly, without init, so quit has something it could wrongly
// remove. It must report success and leave the slot alone.
TEST_F(BaseSystem, QuitWithoutInitChangesNothing)
{
    tqBaseSystemTestMemory memory;
    tqMemory::replaceInstance(memory.m_pool);
    EXPECT_EQ(TQ_SUCCESS, tqBaseSystem::quit());
    EXPECT_EQ(memory.m_pool, tqMemory::s_instance);
    // Emptied by hand, since quit leaves a manager in place that init did not install.
    tqMemory::replaceInstance(nullptr);
}

// The missing manager is reported through the callback given in the same call, although no error
// singleton is in place afterwards. The valid thread memory must not be installed either, so this
// failure leaves every checked slot null.
TEST_F(BaseSystem, MissingMemoryManagerIsReportedAndNothingInstalled)
{
    tqBaseSystemTestMemory memory;
    EXPECT_EQ(TQ_FAILURE,
              tqBaseSystem::init(nullptr, memory.m_threadMemory, &tqCollectedReports::collect, &m_reports));
    ASSERT_EQ(1u, m_reports.m_texts.size());
    EXPECT_EQ(NO_MEMORY, m_reports.m_texts[0]);
    EXPECT_EQ(&m_reports, m_reports.m_contexts[0]);
    EXPECT_FALSE(tqBaseSystem::isInitialized());
    EXPECT_EQ(nullptr, tqMemory::s_instance);
    EXPECT_EQ(nullptr, tqThreadMemory::s_tlsIndex);
    EXPECT_EQ(nullptr, tqSingleton<tqError>::s_instance);
}

// Unlike the case without a memory manager, this failure is not rolled back: the memory manager
// stays installed while the system counts as uninitialized. Quit will not remove it then, so the
// caller has to clear it, as TearDown does here.
TEST_F(BaseSystem, MissingThreadMemoryIsReportedAndMemoryManagerStays)
{
    tqBaseSystemTestMemory memory;
    EXPECT_EQ(TQ_FAILURE,
              tqBaseSystem::init(memory.m_pool, nullptr, &tqCollectedReports::collect, &m_reports));
    ASSERT_EQ(1u, m_reports.m_texts.size());
    EXPECT_EQ(NO_THREAD_MEMORY, m_reports.m_texts[0]);
    EXPECT_FALSE(tqBaseSystem::isInitialized());
    EXPECT_EQ(memory.m_pool, tqMemory::s_instance);
    EXPECT_EQ(nullptr, tqThreadMemory::s_tlsIndex);
    EXPECT_EQ(nullptr, tqSingleton<tqFileSystem>::s_instance);
    EXPECT_EQ(nullptr, tqSingleton<tqError>::s_instance);
    EXPECT_EQ(nullptr, tqSingleton<tqDummySingleton>::s_instance);
}

// With no callback there is nowhere to report to, so the missing managers show only in the return
// value and the null function must not be called.
TEST_F(BaseSystem, FailuresWithoutReportFunctionStayQuiet)
{
    EXPECT_EQ(TQ_FAILURE, tqBaseSystem::init(nullptr, nullptr, nullptr, nullptr));
}

// Init drops whatever file system is already in the slot and puts in its own. The old object has
// one reference for the slot and one taken by the test, so 2 - 1 = 1 is left, which shows that
// init released it exactly once.
TEST_F(BaseSystem, ExistingFileSystemAndErrorSingletonsAreReplaced)
{
    tqBaseSystemTestMemory memory;
    tqThreadMemory::replaceInstance(memory.m_threadMemory);
    tqMemory::replaceInstance(memory.m_pool);
    tqNativeFileSystem* oldFileSystem = new tqNativeFileSystem();
    oldFileSystem->addReference(); // ours, so that we can look at it afterwards
    tqSingleton<tqFileSystem>::s_instance = oldFileSystem;

    ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr));
    EXPECT_NE(oldFileSystem, tqSingleton<tqFileSystem>::s_instance);
    EXPECT_EQ(1, oldFileSystem->getReferenceCount()); // the slot's reference is gone
    // Gives up the last reference before quit, while the memory managers the object was created
    // under are still installed.
    oldFileSystem->removeReference();
    tqBaseSystem::quit();
}

// The lock singleton is the exception to replacement: init keeps the same object and its mode 2
// instead of setting 1. Quit still removes it, so an early lock does not outlast the system.
TEST_F(BaseSystem, LockSingletonMadeEarlyIsKept)
{
    tqBaseSystemTestMemory memory;
    tqThreadMemory::replaceInstance(memory.m_threadMemory);
    tqReferencedObjectLock::setLockModeCreatingInstance(2);
    tqReferencedObjectLock* early = tqSingleton<tqReferencedObjectLock>::s_instance;
    ASSERT_NE(nullptr, early);
    ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr));
    EXPECT_EQ(early, tqSingleton<tqReferencedObjectLock>::s_instance);
    EXPECT_EQ(2, tqReferencedObject::getLockMode());
    tqBaseSystem::quit();
    EXPECT_EQ(nullptr, tqSingleton<tqReferencedObjectLock>::s_instance);
}

TEST_F(BaseSystem, QuitEndsAStartedSocketLayer)
{
    tqBaseSystemTestMemory memory;
    ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr));
    // The hook is a static that outlives this test, so the old value is kept and put back at the
    // end.
    void (*previousQuit)() = tqSocket::s_platformQuitFunction;
    tqSocket::s_platformQuitFunction = &countQuit;
    // Marks the socket layer as started without opening any network, which is enough for quit to
    // call the hook. Quit must also reset the flag to 0, or the second cycle below would end the
    // layer again.
    tqSocket::s_platformNetInitialized = 1;
    g_quitCalls = 0;
    tqBaseSystem::quit();
    EXPECT_EQ(1, g_quitCalls);
    EXPECT_EQ(0, tqSocket::s_platformNetInitialized);

    // Not started: not ended.
    ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr));
    tqBaseSystem::quit();
    // Still 1 from the first cycle: the flag stayed 0 through the second init, so quit skipped the
    // hook.
    EXPECT_EQ(1, g_quitCalls);
    tqSocket::s_platformQuitFunction = previousQuit;
}

// The same two managers serve all three rounds, so quit may release only the references init took
// and must leave no slot in a state that blocks the next init.
TEST_F(BaseSystem, InitAgainAfterQuitWorks)
{
    tqBaseSystemTestMemory memory;
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_EQ(TQ_SUCCESS, tqBaseSystem::init(memory.m_pool, memory.m_threadMemory, nullptr, nullptr));
        EXPECT_NE(nullptr, tqSingleton<tqDummySingleton>::s_instance);
        tqBaseSystem::quit();
    }
}

// Covers the per-thread part alone, without init. Thread memory and the monitor stream belong to
// the calling thread, while the memory manager is shared and is therefore installed and removed by
// hand.
TEST_F(BaseSystem, InitThreadAndQuitThreadActOnTheCallingThread)
{
    tqBaseSystemTestMemory memory;
    tqMemory::replaceInstance(memory.m_pool);
    tqBaseSystem::initThread(memory.m_threadMemory);
    EXPECT_EQ(memory.m_threadMemory, tqThreadMemory::s_tlsIndex);
    ASSERT_NE(nullptr, tqMonitorStream::getInstance());
    // Starts as true, so the check passes only if the other thread really ran and saw a null slot.
    // The join comes before the read, which keeps the two threads from touching the flag at once.
    bool otherHasThreadMemory = true;
    std::thread([&] { otherHasThreadMemory = tqThreadMemory::s_tlsIndex != nullptr; }).join();
    EXPECT_FALSE(otherHasThreadMemory);
    tqBaseSystem::quitThread();
    EXPECT_EQ(nullptr, tqThreadMemory::s_tlsIndex);
    EXPECT_EQ(nullptr, tqMonitorStream::getInstance());
    EXPECT_EQ(TQ_SUCCESS, tqBaseSystem::quitThread()); // nothing left to end
    tqMemory::replaceInstance(nullptr);
}

TEST_F(BaseSystem, HardwareInfoCountsAtMostFourProcessors)
{
    // The -1 can never be a valid count, so equality with the returned value shows that the
    // structure was filled in.
    tqHardwareInfo info = {-1};
    const tqInt32 n = tqBaseSystem::getHardwareInfo(info);
    EXPECT_EQ(n, info.m_numThreads);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 4);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    // The result is the number of online processors capped at four: 2 online gives 2, and 16
    // online gives 4.
    EXPECT_EQ(online >= 4 ? 4 : online, n);
}
