#pragma once
// Checks of the library's own invariants (indices against sizes, iterators, hash-map internals,
// reference counts) that debug builds make and release builds compile away. A failed check is
// reported through the error handler as an assert; the site then goes on as it would have.
//
// Never for bytes from a server or a file: those are refused with a message in every build.
//
// This header includes nothing heavy, so that the containers under the error handler can use it.

#include "Common/Base/tqBaseTypes.h"

// Reports the failed condition; the code behind TQ_DEBUG_ASSERT, not for direct use.
void tqDebugAssertFailed(const char* condition, const char* file, int line);

// The check behind TQ_DEBUG_ASSERT, made in every build; for the tests of the check itself.
#define TQ_DEBUG_ASSERT_CHECK(CONDITION)                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        if (!(CONDITION))                                                                                    \
        {                                                                                                    \
            tqDebugAssertFailed(#CONDITION, __FILE__, __LINE__);                                             \
        }                                                                                                    \
    } while (false)

#ifdef NDEBUG
// The condition is not evaluated, but stays compiled so that it cannot rot.
#define TQ_DEBUG_ASSERT(CONDITION)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        (void)sizeof(!(CONDITION));                                                                          \
    } while (false)
#else
#define TQ_DEBUG_ASSERT(CONDITION) TQ_DEBUG_ASSERT_CHECK(CONDITION)
#endif
