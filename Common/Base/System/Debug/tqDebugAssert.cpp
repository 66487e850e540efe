#include "Common/Base/System/Debug/tqDebugAssert.h"

#include "Common/Base/System/Error/tqError.h"

namespace
{
// One id for every debug check, so that they can be turned off together.
const tqUint32 DEBUG_ASSERT_ID = 0x5E1A0D01;
} // namespace

void tqDebugAssertFailed(const char* condition, const char* file, int line)
{
    TQ_ASSERT_MSG(DEBUG_ASSERT_ID, file, line, "Debug check failed: " << condition);
}
