#include "Common/Base/Thread/tqCriticalSection.h"

// The list lock is never destroyed: sections with static storage in other files may unlink themselves
// after every exit handler of this file has run.
struct tqCriticalSectionListLockHolder
{
    union
    {
        tqCriticalSection m_lock;
    };
    constexpr tqCriticalSectionListLockHolder() : m_lock(tqCriticalSection::ListLockTag{}) {}
    ~tqCriticalSectionListLockHolder() {}
};

namespace
{
constinit tqCriticalSectionListLockHolder g_listLockHolder;
}

tqCriticalSection& tqCriticalSection::s_listLock = g_listLockHolder.m_lock;

tqCriticalSection::tqCriticalSection(tqUint32 spinCount, tqBool addToList)
    : m_spinCount(spinCount), m_previous(nullptr), m_next(nullptr)
{
    if (addToList)
    {
        s_listLock.enter();
        m_next = s_listLock.m_next;
        m_previous = &s_listLock;
        if (m_next != nullptr)
        {
            m_next->m_previous = this;
        }
        s_listLock.m_next = this;
        s_listLock.leave();
    }
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_section, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

tqCriticalSection::~tqCriticalSection()
{
    pthread_mutex_destroy(&m_section);
    // The links are read under the list lock too: a neighbour's constructor or destructor on another
    // thread may be rewriting them at this moment.
    s_listLock.enter();
    if (m_previous != nullptr)
    {
        m_previous->m_next = m_next;
        if (m_next != nullptr)
        {
            m_next->m_previous = m_previous;
        }
        m_previous = nullptr;
        m_next = nullptr;
    }
    s_listLock.leave();
}

void tqCriticalSection::enter()
{
    // Try first: an uncontended or re-entered section never blocks. A busy one is retried spinCount
    // times, because most holders let go within a few hundred cycles, and then waited for.
    if (pthread_mutex_trylock(&m_section) == 0)
    {
        return;
    }
    for (tqUint32 i = 0; i < m_spinCount; ++i)
    {
        __builtin_ia32_pause();
        if (pthread_mutex_trylock(&m_section) == 0)
        {
            return;
        }
    }
    pthread_mutex_lock(&m_section);
}

void tqCriticalSection::leave()
{
    pthread_mutex_unlock(&m_section);
}
