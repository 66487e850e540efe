#pragma once
// A small record an object can carry to mark itself as being read or written by a thread. Every mark
// and unmark is serialised by one global lock, which must be created with createGlobalLock first.

#include "Common/Base/tqBaseTypes.h"

class tqCriticalSection;

class tqMultiThreadCheck
{
public:
    enum ReadMode
    {
        THIS_OBJECT_ONLY = 0,
        RECURSIVE = 1
    };

    enum AccessType
    {
        TQ_ACCESS_IGNORE = 0,
        TQ_ACCESS_RO = 1,
        TQ_ACCESS_RW = 2
    };

    static constexpr tqUint32 UNMARKED = 0xFFFFFFF1u;
    static constexpr tqUint32 MARKED_RO = 0xFFFFFFE1u;           // read, RECURSIVE
    static constexpr tqUint32 MARKED_RO_SELF_ONLY = 0xFFFFFFC1u; // read, THIS_OBJECT_ONLY
    static constexpr tqUint32 CHECKS_DISABLED = 0xFFFFFFD1u;

    // A new check is disabled until enableChecks makes it free.
    tqMultiThreadCheck() : m_threadId(CHECKS_DISABLED), m_markCount(0), m_markBitStack(0) {}

    void markForRead(ReadMode readMode = RECURSIVE);
    void markForWrite();
    void unmarkForRead();
    void unmarkForWrite();

    // True when checks are off or the calling thread holds the write mark.
    tqBool isMarkedForWrite() const;

    void disableChecks();
    void enableChecks();
    tqBool isCheckingEnabled() const { return m_threadId != CHECKS_DISABLED; }

    // Compares a requested access with the check's state. Mismatches go to a hook that this library
    // leaves empty, so the call has no effect.
    static void accessCheck(AccessType type, const tqMultiThreadCheck& check);

    static void createGlobalLock();
    static void destroyGlobalLock();

    // The calling thread's id as stored in the check.
    static tqUint32 getCurrentThreadId();

    tqUint32 m_threadId;
    tqInt16 m_markCount;
    tqUint16 m_markBitStack; // one bit per nested mark, newest in bit 0, 1 for a write mark

    static tqCriticalSection* s_globalLock;
};
