#include "App/System/tqProcessorAffinity.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

tqBool tqProcessorAffinity::narrowToHighest(const cpu_set_t& allowed, cpu_set_t& out)
{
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
tqBool applyToEveryThread(const cpu_set_t& mask)
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
    {
        return false;
    }
    tqBool ok = true;
    while (const dirent* entry = ::readdir(tasks))
    {
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        if (tid > 0 && ::sched_setaffinity(pid_t(tid), sizeof(mask), &mask) != 0)
        {
            ok = false;
        }
    }
    ::closedir(tasks);
    return ok;
}
} // namespace

tqBool tqProcessorAffinity::pinProcessToHighestProcessor()
{
    cpu_set_t allowed;
    cpu_set_t pinned;
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || !narrowToHighest(allowed, pinned))
    {
        return false;
    }
    const tqBool ok = ::sched_setaffinity(0, sizeof(pinned), &pinned) == 0;
    return applyToEveryThread(pinned) && ok;
}

tqBool tqProcessorAffinity::repinThreadsLikeThisOne()
{
    cpu_set_t mask;
    if (::sched_getaffinity(0, sizeof(mask), &mask) != 0)
    {
        return false;
    }
    return applyToEveryThread(mask);
}
