/*
 * Checks the stopwatch against clocks placed in the tqSingleton<tqSystemClock> slot, from which it
 * takes its ticks and its tick rate. The fixture installs a monotonic clock before a test and
 * releases whatever clock is in the slot afterwards. One test swaps in a clock it moves by hand,
 * so that elapsed times can be compared exactly. A test that replaces the clock must release the
 * old one itself, because the teardown sees only the replacement.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Common/Base/System/Clock/tqSystemClock.h"
#include "Common/Base/System/Stopwatch/tqStopwatch.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
class Stopwatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqSingleton<tqSystemClock>::s_instance =
            static_cast<tqSystemClock*>(tqMonotonicSystemClock::create());
    }
    void TearDown() override
    {
        tqSingleton<tqSystemClock>::s_instance->removeReference();
        tqSingleton<tqSystemClock>::s_instance = nullptr;
    }
    // As a member it is built before SetUp creates the clock and destroyed after TearDown has
    // released it.
    tqTestMemory m_memory;
};

// A clock that moves only when told to.
class ManualClock : public tqSystemClock
{
public:
    tqUint64 getTickCounter() override { return m_now; }
    tqUint64 getTicksPerSecond() override { return 1000; }
    // The nonzero start would expose a stopwatch that reports the raw counter instead of a
    // difference.
    tqUint64 m_now = 5000;
};
} // namespace

TEST_F(Stopwatch, MeasuresASleepWithinALooseBound)
{
    tqStopwatch watch("sleep");
    EXPECT_STREQ("sleep", watch.getName());
    watch.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    watch.stop();
    const double seconds = watch.getElapsedSeconds();
    // The lower bound leaves 5 ms of slack under the 50 ms sleep; the upper one is wide because a
    // busy machine may oversleep.
    EXPECT_GE(seconds, 0.045);
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(seconds, watch.getElapsedSeconds()) << "a stopped watch must not move";
}

TEST_F(Stopwatch, AccumulatesPhasesAndReadsWhileRunning)
{
    ManualClock* clock = new ManualClock();
    tqSingleton<tqSystemClock>::s_instance->removeReference();
    tqSingleton<tqSystemClock>::s_instance = clock;

    tqStopwatch watch;
    EXPECT_EQ(0, watch.getElapsedTicks());
    EXPECT_FALSE(watch.isRunning());
    watch.start();
    EXPECT_EQ(5000, watch.m_ticksAtStart);
    EXPECT_EQ(5000, watch.m_ticksAtSplit);
    clock->m_now += 250;
    EXPECT_EQ(250, watch.getElapsedTicks());
    EXPECT_DOUBLE_EQ(0.25, watch.getElapsedSeconds());
    watch.stop();
    clock->m_now += 1000; // not counted while stopped
    EXPECT_EQ(250, watch.getElapsedTicks());
    watch.stop(); // stopping twice adds nothing
    EXPECT_EQ(250, watch.getElapsedTicks());
    watch.start();
    clock->m_now += 500;
    // Running phases add up: 250 + 500 = 750, without the 1000 ticks that passed while stopped.
    EXPECT_EQ(750, watch.getElapsedTicks());
    EXPECT_DOUBLE_EQ(0.75, watch.getElapsedSeconds());

    watch.reset();
    EXPECT_EQ(0, watch.getElapsedTicks());
    EXPECT_FALSE(watch.isRunning());
    EXPECT_EQ(0, watch.m_ticksAtStart);
    EXPECT_EQ(0, watch.m_ticksAtSplit);
    EXPECT_EQ(0, watch.m_splitTotal);
    EXPECT_EQ(0u, watch.m_numSplits);
}

TEST_F(Stopwatch, ReadsTheClockSingleton)
{
    const tqUint64 rate = tqMonotonicSystemClock::TICKS_PER_SECOND;
    EXPECT_EQ(rate, tqStopwatch::getTicksPerSecond());
    const tqUint64 a = tqStopwatch::getTickCounter();
    const tqUint64 b = tqStopwatch::getTickCounter();
    // Two reads may fall within the same tick, so equality is allowed.
    EXPECT_LE(a, b);
}

TEST_F(Stopwatch, DivideTicksInDoublePrecision)
{
    struct Case
    {
        tqInt64 a, b;
        double expected;
    };
    const Case cases[] = {
        {1, 2, 0.5},        {3000000000LL, 1000000000LL, 3.0},
        {-500, 1000, -0.5}, {(1LL << 53) + 0, 1, 9007199254740992.0},
        {1, 3, 1.0 / 3.0},
    };
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(c.expected, tqStopwatch::divideTicks(c.a, c.b)) << c.a << "/" << c.b;
    }
}
