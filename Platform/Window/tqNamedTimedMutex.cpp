/*
 * Shares one timed mutex among all handles opened with the same name, through a process-wide table
 * that holds only weak references.
 */
#include "Platform/Window/tqNamedTimedMutex.h"

#include <map>

namespace
{
std::mutex& tableLock()
{
    static std::mutex lock;
    return lock;
}

// Weak: the name is free again once its last handle is gone.
std::map<std::string, std::weak_ptr<std::timed_mutex>>& table()
{
    static std::map<std::string, std::weak_ptr<std::timed_mutex>> byName;
    return byName;
}
} // namespace

tqNamedTimedMutex::tqNamedTimedMutex(const std::string& name) : m_name(name)
{
    // Held over both lookup and creation, so two threads opening a new name cannot each make a
    // mutex.
    std::lock_guard<std::mutex> guard(tableLock());
    std::weak_ptr<std::timed_mutex>& slot = table()[name];
    // Null for a slot just inserted and for one whose last handle is gone; both get a fresh mutex.
    m_mutex = slot.lock();
    if (!m_mutex)
    {
        m_mutex = std::make_shared<std::timed_mutex>();
        slot = m_mutex;
    }
}

tqBool tqNamedTimedMutex::wait(tqUint32 milliseconds)
{
    return m_mutex->try_lock_for(std::chrono::milliseconds(milliseconds));
}

void tqNamedTimedMutex::release()
{
    m_mutex->unlock();
}
