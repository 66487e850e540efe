#pragma once
// Pins the whole process to its highest-numbered allowed processor, so that the stopwatches and the
// thread that draws read one processor's counters. Every thread that exists already (GTK and GLib start some
// of their own) is moved; threads started later inherit the mask. With one processor allowed nothing
// changes.
//
// The software renderer's worker threads are let go again: they rasterise each frame in parallel, and
// held on the one processor that every copy of the program picks they made two copies side by side
// draw at a third of the rate each would draw on its own.

#include <sched.h>
#include <sys/types.h>

#include <vector>

#include "Common/Base/tqBaseTypes.h"

namespace tqProcessorAffinity
{
// The set holding only the highest processor of allowed; false when allowed has fewer than two.
tqBool narrowToHighest(const cpu_set_t& allowed, cpu_set_t& out);

// Applies narrowToHighest to the process; false when nothing needed changing or a call failed.
tqBool pinProcessToHighestProcessor();

// The ids of the process's threads now.
std::vector<pid_t> threadIds();
// Every thread of the process that is not in before gets the processors the program was started
// with: those the process was allowed before pinProcessToHighestProcessor narrowed them, or, when it
// did not, those it is allowed now. For the threads a library started meanwhile: the software
// renderer's workers inherit the pin, and its file cache's thread asks for every processor of the
// machine, whatever the program was given. False when a call failed.
tqBool spreadThreadsStartedSince(const std::vector<pid_t>& before);
} // namespace tqProcessorAffinity
