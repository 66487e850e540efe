/*
 * Narrows the processor masks of the process's threads to one processor and later widens those of
 * chosen threads. Pinning saves the earlier mask, which spreadThreadsStartedSince() hands to every
 * thread missing from the caller's list. That list has to come from threadIds() before the threads
 * to be spread are started.
 */
#include "App/System/tqProcessorAffinity.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>

namespace
{
// What the process was allowed before it was pinned, once it was.
cpu_set_t s_allowedBeforePin;
tqBool s_pinned = false;

tqBool applyToEveryThread(const cpu_set_t& mask)
{
    tqBool ok = true;
    for (pid_t tid : tqProcessorAffinity::threadIds())
    {
        // A thread may end after it was listed, which makes this call fail; the remaining threads
        // are still handled.
        if (::sched_setaffinity(tid, sizeof(mask), &mask) != 0)
        {
            ok = false;
        }
    }
    return ok;
}
} // namespace

tqBool tqProcessorAffinity::narrowToHighest(const cpu_set_t& allowed, cpu_set_t& out)
{
    if (CPU_COUNT(&allowed) < 2)
    {
        return false;
    }
    // The last hit of the ascending scan wins: from processors 0, 2 and 5 only 5 is kept.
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

std::vector<pid_t> tqProcessorAffinity::threadIds()
{
    std::vector<pid_t> ids;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
    {
        return ids;
    }
    while (const dirent* entry = ::readdir(tasks))
    {
        // The entries "." and ".." convert to 0 and are skipped.
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        if (tid > 0)
        {
            ids.push_back(pid_t(tid));
        }
    }
    ::closedir(tasks);
    return ids;
}

tqBool tqProcessorAffinity::pinProcessToHighestProcessor()
{
    cpu_set_t allowed;
    cpu_set_t pinned;
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || !narrowToHighest(allowed, pinned))
    {
        return false;
    }
    // Only the first pin saves the mask, so a later one cannot replace it with a narrower set.
    if (!s_pinned)
    {
        s_allowedBeforePin = allowed;
        s_pinned = true;
    }
    // Id 0 means the calling thread, which is thus moved even when the thread list cannot be read.
    const tqBool ok = ::sched_setaffinity(0, sizeof(pinned), &pinned) == 0;
    return applyToEveryThread(pinned) && ok;
}

tqBool tqProcessorAffinity::spreadThreadsStartedSince(const std::vector<pid_t>& before)
{
    cpu_set_t given = s_allowedBeforePin;
    if (!s_pinned && ::sched_getaffinity(0, sizeof(given), &given) != 0)
    {
        return false;
    }
    tqBool ok = true;
    for (pid_t tid : threadIds())
    {
        if (std::find(before.begin(), before.end(), tid) == before.end() &&
            ::sched_setaffinity(tid, sizeof(given), &given) != 0)
        {
            ok = false;
        }
    }
    return ok;
}
