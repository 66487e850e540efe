#pragma once
// The process's tick counter: a 64-bit count that only grows, and how many ticks make a second.
// Stopwatches and timers read it through the singleton.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Object/tqSingleton.h"

class tqSystemClock : public tqReferencedObject, public tqSingleton<tqSystemClock>
{
public:
    virtual tqUint64 getTickCounter() = 0;
    virtual tqUint64 getTicksPerSecond() = 0;
};

// Ticks are nanoseconds of the monotonic clock, so the rate is exact and needs no calibration.
class tqMonotonicSystemClock : public tqSystemClock
{
public:
    tqUint64 getTickCounter() override;
    tqUint64 getTicksPerSecond() override;

    // The singleton's create function on the base library's singleton list.
    static tqReferencedObject* create();

    static const tqUint64 TICKS_PER_SECOND = 1000000000ull;
};
