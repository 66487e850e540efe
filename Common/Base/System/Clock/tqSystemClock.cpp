/*
 * Turns the POSIX monotonic clock into one nanosecond count and registers that clock as the
 * tqSystemClock singleton's implementation.
 */
#include "Common/Base/System/Clock/tqSystemClock.h"

#include <time.h>

tqUint64 tqMonotonicSystemClock::getTickCounter()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened before multiplying: 3 s and 5 ns give 3000000005, beyond 32 bits.
    return tqUint64(now.tv_sec) * TICKS_PER_SECOND + tqUint64(now.tv_nsec);
}

tqUint64 tqMonotonicSystemClock::getTicksPerSecond()
{
    return TICKS_PER_SECOND;
}

tqReferencedObject* tqMonotonicSystemClock::create()
{
    return new tqMonotonicSystemClock();
}

TQ_SINGLETON_REGISTER(tqSystemClock, TQ_SINGLETON_RANK_SYSTEM_CLOCK, &tqMonotonicSystemClock::create);
