#pragma once
// The main thread's scheduling priority during playback, best effort: raising it may need
// privileges the user lacks. The level asked for is recorded whatever the system allows, and a
// refused change alters nothing else.

#include "Common/Base/tqBaseTypes.h"

namespace tqThreadPriority
{
enum Level
{
    LEVEL_NORMAL = 0,
    LEVEL_ABOVE_NORMAL = 1
};

// Asks for the level; true when the system applied it.
tqBool Set(Level level);
// The level asked for last.
Level Requested();
} // namespace tqThreadPriority
