/*
 * Splits the process's threads between two processor masks: those the caller lists as its own go
 * to the highest allowed processor, the others get the whole allowed set. That set is read once,
 * on the first call of noteAllowedProcessors() or pinOwnThreadsToHighestProcessor(), and kept from
 * then on. noteAllowedProcessors() therefore has to run before anything narrows the calling
 * thread's mask, or the narrowed mask would be taken for the whole set.
 */
#include "App/Core/tqProcessorAffinity.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

tqBool tqProcessorAffinity::narrowToHighest(const cpu_set_t& allowed, cpu_set_t& out)
{
    // On false, out keeps what the caller put there; the pinning below relies on this.
    if (CPU_COUNT(&allowed) < 2)
    {
        return false;
    }
    int highest = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    {
        if (CPU_ISSET(cpu, &allowed))
        {
            highest = cpu;
        }
    }
    CPU_ZERO(&out);
    CPU_SET(highest, &out);
    return true;
}

namespace
{
cpu_set_t& allowedAtStart()
{
    static cpu_set_t allowed = []
    {
        cpu_set_t mask;
        if (::sched_getaffinity(0, sizeof(mask), &mask) != 0)
        {
            // The empty set marks a failed call; pinning then returns false without touching a
            // thread.
            CPU_ZERO(&mask);
        }
        return mask;
    }();
    return allowed;
}
} // namespace

void tqProcessorAffinity::noteAllowedProcessors()
{
    (void)allowedAtStart();
}

std::vector<pid_t> tqProcessorAffinity::listThreads()
{
    std::vector<pid_t> threads;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
    {
        return threads;
    }
    while (const dirent* entry = ::readdir(tasks))
    {
        // The entries "." and ".." parse to 0 and are skipped.
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        if (tid > 0)
        {
            threads.push_back(pid_t(tid));
        }
    }
    ::closedir(tasks);
    return threads;
}

tqBool tqProcessorAffinity::pinOwnThreadsToHighestProcessor(const std::vector<pid_t>& own)
{
    const cpu_set_t& allowed = allowedAtStart();
    if (CPU_COUNT(&allowed) == 0)
    {
        return false;
    }
    // With one processor allowed the program's threads keep it, and the driver's are still brought
    // back to it from the whole machine.
    cpu_set_t pinned = allowed;
    (void)narrowToHighest(allowed, pinned);
    tqBool ok = true;
    for (const pid_t thread : listThreads())
    {
        const tqBool ours = std::find(own.begin(), own.end(), thread) != own.end();
        const cpu_set_t& mask = ours ? pinned : allowed;
        // A thread that ended meanwhile is no failure.
        if (::sched_setaffinity(thread, sizeof(mask), &mask) != 0 && errno != ESRCH)
        {
            ok = false;
        }
    }
    return ok;
}
