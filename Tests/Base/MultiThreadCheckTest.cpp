/*
 * Drives a tqMultiThreadCheck through sequences of read, write, unmark, enable and disable calls
 * and compares its raw fields with a table of expected states. The same table runs once while
 * s_globalLock is null and once after createGlobalLock, and that second test destroys the lock
 * again so the pointer returns to null. Further tests ask from a second thread who owns a write
 * mark and confirm that accessCheck leaves the fields alone.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Common/Base/Thread/tqCriticalSection.h"
#include "Common/Base/Thread/tqMultiThreadCheck.h"
#include "Common/Base/Thread/tqThread.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
enum Op
{
    READ_RECURSIVE,
    READ_SELF_ONLY,
    WRITE,
    UNREAD,
    UNWRITE,
    DISABLE,
    ENABLE
};

void apply(tqMultiThreadCheck& check, Op op)
{
    switch (op)
    {
    case READ_RECURSIVE:
        check.markForRead(tqMultiThreadCheck::RECURSIVE);
        break;
    case READ_SELF_ONLY:
        check.markForRead(tqMultiThreadCheck::THIS_OBJECT_ONLY);
        break;
    case WRITE:
        check.markForWrite();
        break;
    case UNREAD:
        check.unmarkForRead();
        break;
    case UNWRITE:
        check.unmarkForWrite();
        break;
    case DISABLE:
        check.disableChecks();
        break;
    case ENABLE:
        check.enableChecks();
        break;
    }
}

// 0 is a placeholder, since the real id is known at run time only; runCases replaces it before
// comparing.
const tqUint32 ME = 0; // stands for the calling thread's id in the table

struct Case
{
    const char* name;
    std::vector<Op> ops;
    tqUint32 threadId;
    tqInt16 markCount;
    // The newest mark is in bit 0, 1 for write and 0 for read. Two writes give binary 11, or 3; a
    // write followed by a read gives binary 10, or 2.
    tqUint16 bitStack;
    bool markedForWrite;
};

// Ids of the form 0xFFFFFFx1 are states, not threads: F1 free, E1 and C1 the two read kinds, D1
// disabled. A disabled check answers true to isMarkedForWrite although its count is 0.
const Case CASES[] = {
    {"fresh enabled check is free", {}, 0xFFFFFFF1, 0, 0, false},
    {"read recursive", {READ_RECURSIVE}, 0xFFFFFFE1, 1, 0, false},
    {"read this object only", {READ_SELF_ONLY}, 0xFFFFFFC1, 1, 0, false},
    {"second read switches the read kind", {READ_RECURSIVE, READ_SELF_ONLY}, 0xFFFFFFC1, 2, 0, false},
    {"write owns", {WRITE}, ME, 1, 1, true},
    {"write twice", {WRITE, WRITE}, ME, 2, 3, true},
    {"write twice, unwrite twice is free", {WRITE, WRITE, UNWRITE, UNWRITE}, 0xFFFFFFF1, 0, 0, false},
    {"read on a write keeps the owner, pushes 0", {WRITE, READ_RECURSIVE}, ME, 2, 2, true},
    {"read then write: write does not take a read-marked check",
     {READ_RECURSIVE, WRITE},
     0xFFFFFFE1,
     2,
     1,
     false},
    {"unread drops the newest bit", {WRITE, READ_SELF_ONLY, UNREAD}, ME, 1, 1, true},
    {"read, unread is free", {READ_RECURSIVE, UNREAD}, 0xFFFFFFF1, 0, 0, false},
    {"disabled ignores marks", {DISABLE, WRITE, READ_RECURSIVE, UNWRITE}, 0xFFFFFFD1, 0, 0, true},
    {"disable keeps the count, enable resets it", {WRITE, DISABLE, ENABLE}, 0xFFFFFFF1, 0, 1, false},
    {"enable on an enabled check changes nothing", {WRITE, ENABLE}, ME, 1, 1, true},
};

void runCases()
{
    for (const Case& c : CASES)
    {
        // A new object per row, so no marks carry over.
        tqMultiThreadCheck check;
        EXPECT_FALSE(check.isCheckingEnabled()) << "a new check starts disabled";
        check.enableChecks();
        for (Op op : c.ops)
        {
            apply(check, op);
        }
        const tqUint32 expectedId = c.threadId == ME ? tqMultiThreadCheck::getCurrentThreadId() : c.threadId;
        EXPECT_EQ(expectedId, check.m_threadId) << c.name;
        EXPECT_EQ(c.markCount, check.m_markCount) << c.name;
        EXPECT_EQ(c.bitStack, check.m_markBitStack) << c.name;
        EXPECT_EQ(c.markedForWrite, check.isMarkedForWrite()) << c.name;
        EXPECT_EQ(c.threadId != 0xFFFFFFD1, check.isCheckingEnabled()) << c.name;
    }
}
} // namespace

TEST(MultiThreadCheck, MarksWithoutTheGlobalLock)
{
    ASSERT_EQ(nullptr, tqMultiThreadCheck::s_globalLock);
    runCases();
}

TEST(MultiThreadCheck, MarksUnderTheGlobalLock)
{
    tqTestMemory memory;
    tqMultiThreadCheck::createGlobalLock();
    ASSERT_NE(nullptr, tqMultiThreadCheck::s_globalLock);
    EXPECT_EQ(1000u, tqMultiThreadCheck::s_globalLock->getSpinCount());
    EXPECT_TRUE(tqMultiThreadCheck::s_globalLock->isListed());
    // A new lock is linked in directly behind the list's head.
    EXPECT_EQ(tqMultiThreadCheck::s_globalLock, tqCriticalSection::s_listLock.getNext());
    runCases();
    tqMultiThreadCheck::destroyGlobalLock();
    EXPECT_EQ(nullptr, tqMultiThreadCheck::s_globalLock);
}

TEST(MultiThreadCheck, WriteMarkBelongsToTheMarkingThreadOnly)
{
    tqMultiThreadCheck check;
    check.enableChecks();
    check.markForWrite();
    EXPECT_EQ(static_cast<tqUint32>(tqThread::getMyThreadId()), check.m_threadId);
    bool otherSeesOwned = true;
    // The answer depends on the asking thread: the second one gets false while the mark still
    // stands. It is joined before the result is read.
    std::thread other([&] { otherSeesOwned = check.isMarkedForWrite(); });
    other.join();
    EXPECT_FALSE(otherSeesOwned);
    EXPECT_TRUE(check.isMarkedForWrite());
}

TEST(MultiThreadCheck, AccessCheckHasNoEffect)
{
    tqMultiThreadCheck check;
    check.enableChecks();
    check.markForRead(tqMultiThreadCheck::RECURSIVE);
    // A copy of the fields taken after a real mark, so a change in any of the three would show.
    const tqMultiThreadCheck before = check;
    tqMultiThreadCheck::accessCheck(tqMultiThreadCheck::TQ_ACCESS_RW, check);
    tqMultiThreadCheck::accessCheck(tqMultiThreadCheck::TQ_ACCESS_RO, check);
    tqMultiThreadCheck::accessCheck(tqMultiThreadCheck::TQ_ACCESS_IGNORE, check);
    EXPECT_EQ(before.m_threadId, check.m_threadId);
    EXPECT_EQ(before.m_markCount, check.m_markCount);
    EXPECT_EQ(before.m_markBitStack, check.m_markBitStack);
}
