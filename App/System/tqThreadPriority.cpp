#include "App/System/tqThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
tqThreadPriority::Level s_requested = tqThreadPriority::LEVEL_NORMAL;
}

tqBool tqThreadPriority::Set(Level level)
{
    s_requested = level;
    // On Linux the nice value of a thread id applies to that thread alone.
    const id_t thread = id_t(::syscall(SYS_gettid));
    const int nice = level == LEVEL_ABOVE_NORMAL ? -1 : 0;
    return ::setpriority(PRIO_PROCESS, thread, nice) == 0;
}

tqThreadPriority::Level tqThreadPriority::Requested()
{
    return s_requested;
}
