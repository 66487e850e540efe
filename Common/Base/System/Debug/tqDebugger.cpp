/*
 * Finds a tracer by scanning the process's status text in /proc, and raises a trap signal only
 * when there is one.
 */
#include "Common/Base/System/Debug/tqDebugger.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

tqBool tqIsDebuggerAttached()
{
    // The kernel names the tracing process in TracerPid; 0 means nobody traces us.
    FILE* status = std::fopen("/proc/self/status", "r");
    // An unreadable status counts as untraced, so tqDebugBreak stays silent.
    if (status == nullptr)
    {
        return false;
    }
    char line[256];
    long tracer = 0;
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            // strtol skips the blank after the 10-character label.
            tracer = std::strtol(line + 10, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return tracer != 0;
}

void tqDebugBreak()
{
    if (tqIsDebuggerAttached())
    {
        std::raise(SIGTRAP);
    }
}
