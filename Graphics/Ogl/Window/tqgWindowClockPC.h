#pragma once
// The clock of the pad timer: milliseconds of the monotonic clock, which no change of the wall clock
// moves.

#include "Common/Base/tqBaseTypes.h"

tqUint64 tqgWindowClockMilliseconds();
