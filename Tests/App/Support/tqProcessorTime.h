#pragma once
// Processor time of a running program, read from /proc, for the tests that hold the program to what
// an idle or a flooded window may cost.

#include <sys/types.h>

// The process's processor time so far (user and system, all its threads), in seconds.
double tqProcessorSeconds(pid_t pid);
// The same for one thread of the process.
double tqThreadProcessorSeconds(pid_t pid, pid_t thread);
