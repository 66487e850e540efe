#pragma once
// Pins the program's own threads to the highest-numbered processor the process was allowed at start,
// so that the stopwatches and the drawing read one processor's counters. The pinning waits until the
// graphics driver has started its worker threads, which keep every processor the process was allowed:
// a software renderer squeezed onto the program's one processor draws at a fraction of its speed,
// and every viewer on a machine would share that same processor. Threads the program starts later
// inherit the pinned mask. With one processor allowed nothing changes.

#include <sched.h>
#include <sys/types.h>

#include <vector>

#include "Common/Base/tqBaseTypes.h"

namespace tqProcessorAffinity
{
// The set holding only the highest processor of allowed; false when allowed has fewer than two.
tqBool narrowToHighest(const cpu_set_t& allowed, cpu_set_t& out);

// Reads the processors the process is allowed, once: the main frame calls it before anything pins.
void noteAllowedProcessors();
// The threads of the process as they are now.
std::vector<pid_t> listThreads();
// Pins the threads of own to the highest processor noted at start and gives every other thread of the
// process all the noted processors again (a driver's thread may have asked for every processor of the
// machine). False when the processors were not known or a call failed.
tqBool pinOwnThreadsToHighestProcessor(const std::vector<pid_t>& own);
} // namespace tqProcessorAffinity
