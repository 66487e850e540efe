#pragma once
// Pins the whole process to its highest-numbered allowed processor, so that the stopwatches and the
// renderer read one processor's counters. Every thread that exists already (GTK and GLib start some
// of their own) is moved; threads started later inherit the mask. With one processor allowed nothing
// changes.

#include <sched.h>

#include "Common/Base/tqBaseTypes.h"

namespace tqProcessorAffinity
{
// The set holding only the highest processor of allowed; false when allowed has fewer than two.
tqBool narrowToHighest(const cpu_set_t& allowed, cpu_set_t& out);

// Applies narrowToHighest to the process; false when nothing needed changing or a call failed.
tqBool pinProcessToHighestProcessor();
// Gives every thread of the process the calling thread's mask again: for threads that a library
// started with a mask of its own (the software renderer's workers ask for every processor). False
// when a call failed.
tqBool repinThreadsLikeThisOne();
} // namespace tqProcessorAffinity
