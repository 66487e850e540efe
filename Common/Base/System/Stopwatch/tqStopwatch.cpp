/*
 * Sums clock ticks over start/stop phases: start stamps the current tick, stop adds the distance
 * from that stamp to the total, and a read in between counts the open phase without closing it.
 * Conversion to seconds happens only when a caller reads them.
 */
#include "Common/Base/System/Stopwatch/tqStopwatch.h"

#include "Common/Base/System/Clock/tqSystemClock.h"

tqStopwatch::tqStopwatch(const char* name) : m_name(name)
{
    reset();
}

void tqStopwatch::reset()
{
    m_ticksAtStart = 0;
    m_ticksTotal = 0;
    m_ticksAtSplit = 0;
    m_splitTotal = 0;
    m_runningFlag = 0;
    m_numSplits = 0;
}

void tqStopwatch::start()
{
    const tqInt64 now = static_cast<tqInt64>(getTickCounter());
    m_ticksAtStart = now;
    m_ticksAtSplit = now;
    m_runningFlag = 1;
}

void tqStopwatch::stop()
{
    // The stamp outlives the phase, so a second stop must not add again: start at 100 and stop at
    // 130 give 30, and a stop at 150 would otherwise add another 50.
    if (m_runningFlag == 0)
    {
        return;
    }
    const tqInt64 now = static_cast<tqInt64>(getTickCounter());
    m_ticksTotal += now - m_ticksAtStart;
    m_runningFlag = 0;
}

tqInt64 tqStopwatch::getElapsedTicks() const
{
    tqInt64 ticks = m_ticksTotal;
    if (m_runningFlag != 0)
    {
        ticks += static_cast<tqInt64>(getTickCounter()) - m_ticksAtStart;
    }
    return ticks;
}

tqDouble64 tqStopwatch::getElapsedSeconds() const
{
    return divideTicks(getElapsedTicks(), static_cast<tqInt64>(getTicksPerSecond()));
}

tqUint64 tqStopwatch::getTickCounter()
{
    return tqSystemClock::getInstance().getTickCounter();
}

tqUint64 tqStopwatch::getTicksPerSecond()
{
    return tqSystemClock::getInstance().getTicksPerSecond();
}

tqDouble64 tqStopwatch::divideTicks(tqInt64 a, tqInt64 b)
{
    return static_cast<tqDouble64>(a) / static_cast<tqDouble64>(b);
}
