#pragma once
// Whether a debugger is attached to the process, and a break that only happens when one is: a break
// without a debugger would kill the program.

#include "Common/Base/tqBaseTypes.h"

// True when another process traces this one.
tqBool tqIsDebuggerAttached();

// Stops in the attached debugger; does nothing when none is attached.
void tqDebugBreak();
