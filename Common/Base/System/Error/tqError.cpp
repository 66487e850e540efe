#include "Common/Base/System/Error/tqError.h"

namespace
{
// The file and line that the system's own report gives for this site: logs and tools compare them.
const int REFERENCE_COUNT_REPORT_LINE = 31;

const char* const ERROR_FILE = ".\\System\\Error\\tqError";
} // namespace

void tqError::reportReferenceCountError(const tqReferencedObject* object, const char* where)
{
    const int count = object != nullptr ? int(object->getReferenceCount()) : 0;
    TQ_ERROR(
        0x2C66F2D8, ERROR_FILE, REFERENCE_COUNT_REPORT_LINE,
        "Reference count error on object "
            << static_cast<const void*>(object) << " with ref count of " << count << " in " << where << ".\n"
            << " * Are you calling delete instead of removeReference?\n"
            << " * Have you called removeReference too many times?\n"
            << " * In a multithreaded environment, what is the tqReferencedObject lock mode you use (see "
               "setLockMode())?\n"
            << " * Is this a valid object?\n"
            << " * Do you have more than 32768 references? (unlikely)\n");
}

void tqError::reportMessage(const char* text)
{
    tqError* handler = tqSingleton<tqError>::s_instance;
    if (handler == nullptr)
    {
        return;
    }
    // Handed over as it is: the text is never composed or used as a format.
    if (handler->message(MESSAGE_ERROR, 0x2636FE25, text, ERROR_FILE, 38) != 0)
    {
        tqErrorStopInDebugger();
    }
}
