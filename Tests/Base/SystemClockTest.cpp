// The system clock singleton.

#include <gtest/gtest.h>

#include <cstring>
#include <time.h>

#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Tests/Base/Support/tqTestMemory.h"

// Makes the monotonic clock through its create function and holds its ticks against direct
// clock_gettime readings, then looks for that same function in the singleton list.
TEST(SystemClockTest, MonotonicNanosecondTicks)
{
    // Declared first, so the pool is still there when the clock is released at the end.
    tqTestMemory memory;
    tqMonotonicSystemClock* clock = static_cast<tqMonotonicSystemClock*>(tqMonotonicSystemClock::create());
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getReferenceCount(), 1);
    EXPECT_EQ(clock->m_memSizeAndFlags, sizeof(tqMonotonicSystemClock));
    EXPECT_EQ(clock->getTicksPerSecond(), 1000000000u);

    // Against the monotonic clock read directly: the counter lies between two readings.
    timespec before;
    clock_gettime(CLOCK_MONOTONIC, &before);
    const tqUint64 ticks = clock->getTickCounter();
    timespec after;
    clock_gettime(CLOCK_MONOTONIC, &after);
    // Seconds and nanoseconds are joined in 64 bits: 2 s and 5 ns give 2000000005.
    EXPECT_GE(ticks, tqUint64(before.tv_sec) * 1000000000u + tqUint64(before.tv_nsec));
    EXPECT_LE(ticks, tqUint64(after.tv_sec) * 1000000000u + tqUint64(after.tv_nsec));
    EXPECT_LE(ticks, clock->getTickCounter());
    clock->removeReference();
}

TEST(SystemClockTest, RegisteredAsASingleton)
{
    const tqSingletonInitNode* found = nullptr;
    // The walk runs to the end of the list, so of several nodes with this name the last is
    // checked.
    for (const tqSingletonInitNode* n = tqSingletonInitList; n != nullptr; n = n->m_next)
    {
        if (std::strcmp(n->m_name, "tqSystemClock") == 0)
        {
            found = n;
        }
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_rank, TQ_SINGLETON_RANK_SYSTEM_CLOCK);
    EXPECT_EQ(found->m_createFunc, &tqMonotonicSystemClock::create);
}
