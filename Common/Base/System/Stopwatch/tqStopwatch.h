#pragma once
// Measures elapsed time with the ticks of the system clock singleton, which must exist while a
// stopwatch is started, stopped or read.

#include "Common/Base/tqBaseTypes.h"

class tqStopwatch
{
public:
    explicit tqStopwatch(const char* name = nullptr);

    // Zero ticks, not running.
    void reset();
    // Starts (or restarts) the running phase at the current tick.
    void start();
    // Adds the running phase to the accumulated ticks.
    void stop();
    tqBool isRunning() const { return m_runningFlag != 0; }

    // Accumulated ticks plus those of the current running phase.
    tqInt64 getElapsedTicks() const;
    tqDouble64 getElapsedSeconds() const;

    const char* getName() const { return m_name; }

    static tqUint64 getTickCounter();
    static tqUint64 getTicksPerSecond();
    // a / b in double precision: seconds from a tick difference and the tick rate.
    static tqDouble64 divideTicks(tqInt64 a, tqInt64 b);

    tqInt64 m_ticksAtStart;
    tqInt64 m_ticksTotal;
    tqInt64 m_ticksAtSplit; // split fields: set by reset and start, kept for callers that time splits
    tqInt64 m_splitTotal;
    tqUint8 m_runningFlag;
    tqUint32 m_numSplits;
    const char* m_name;
};
