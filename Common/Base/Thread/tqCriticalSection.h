#pragma once
// A recursive lock with an optional spin phase. Sections created "listed" are kept on one process-wide,
// doubly linked list so that tools can find every lock of the program; the list has a lock of its own.

#include <pthread.h>

#include "Common/Base/tqBaseTypes.h"

class tqCriticalSection
{
public:
    // spinCount: how many times enter() tries to take a busy section before it blocks.
    explicit tqCriticalSection(tqUint32 spinCount = 0, tqBool addToList = true);
    ~tqCriticalSection();

    tqCriticalSection(const tqCriticalSection&) = delete;
    tqCriticalSection& operator=(const tqCriticalSection&) = delete;

    // Re-entering a section the calling thread already holds succeeds at once; every enter needs a leave.
    void enter();
    void leave();

    tqUint32 getSpinCount() const { return m_spinCount; }

    // List links: previous is the list lock itself for the head, null for a section that is not listed.
    tqCriticalSection* getPrevious() const { return m_previous; }
    tqCriticalSection* getNext() const { return m_next; }
    tqBool isListed() const { return m_previous != nullptr; }

    // Guards the list; its next field is the head of the list of listed sections. It lives from before
    // the first dynamic initializer to after the last exit handler, so sections with static storage
    // can be listed and unlisted in any order.
    static tqCriticalSection& s_listLock;

private:
    struct ListLockTag
    {
    };
    friend struct tqCriticalSectionListLockHolder;
    constexpr explicit tqCriticalSection(ListLockTag)
        : m_section PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP, m_spinCount(0), m_previous(nullptr),
          m_next(nullptr)
    {
    }

    pthread_mutex_t m_section;
    tqUint32 m_spinCount;
    tqCriticalSection* m_previous;
    tqCriticalSection* m_next;
};
