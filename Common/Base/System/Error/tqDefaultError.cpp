/*
 * Formats each report into one line, hands it to the application's function and tells the
 * reporting site whether to stop. A report passes the id filter first; asserts and errors are then
 * followed by a stack trace. Sections form a stack whose innermost id stands in for reports that
 * have none, so each begin needs its own end.
 */
#include "Common/Base/System/Error/tqDefaultError.h"
#include "Common/Base/System/StackTracer/tqStackTracer.h"

#include <cstdio>

namespace
{
const int MAX_TRACE_FRAMES = 20;
// getStackTrace's own frame and the handler's.
const int HANDLER_FRAMES = 2;

const char* kindName(int kind)
{
    switch (kind)
    {
    case tqError::MESSAGE_REPORT:
        return "Report";
    case tqError::MESSAGE_WARNING:
        return "Warning";
    case tqError::MESSAGE_ASSERT:
        return "Assert";
    case tqError::MESSAGE_ERROR:
        return "Error";
    default:
        return "";
    }
}
} // namespace

tqDefaultError::tqDefaultError(tqErrorReportFunction reportFunction, void* reportContext)
    : m_reportFunction(reportFunction), m_reportContext(reportContext), m_noIdDisabled(false)
{
}

tqDefaultError::~tqDefaultError() {}

void tqDefaultError::showMessage(const char* text)
{
    if (m_reportFunction != nullptr)
    {
        m_reportFunction(text, m_reportContext);
    }
}

int tqDefaultError::message(int kind, tqUint32 id, const char* text, const char* file, int line)
{
    // Done before the filter, so silencing a section's id also silences the reports without an id
    // inside it. With sections 0x10 and then 0x20 open, such a report goes out as 0x20.
    if (id == NO_ID && m_sectionIds.getSize() > 0)
    {
        id = m_sectionIds.back();
    }
    if (!isEnabled(id))
    {
        // A silenced assert or error also answers 0, so its site does not stop in the debugger.
        return 0;
    }

    // The text is an argument, never the format; a longer line is cut to 511 characters.
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%s(%d): [0x%08X] %s : %s\n", file != nullptr ? file : "(null)",
                  line, unsigned(id), kindName(kind), text != nullptr ? text : "(null)");
    showMessage(buffer);

    const bool stops = kind == MESSAGE_ASSERT || kind == MESSAGE_ERROR;
    if (stops)
    {
        tqStackTracer tracer;
        tracer.m_memSizeAndFlags = 0; // on the stack
        tqUlong addresses[MAX_TRACE_FRAMES];
        const int n = tracer.getStackTrace(addresses, MAX_TRACE_FRAMES);
        // With 12 frames captured, the 10 from index 2 on are dumped; with 2 or fewer even the
        // heading is left out.
        if (n > HANDLER_FRAMES)
        {
            showMessage("Stack trace is:\n");
            tracer.dumpStackTrace(addresses + HANDLER_FRAMES, n - HANDLER_FRAMES, m_reportFunction,
                                  m_reportContext);
        }
    }
    return stops ? 1 : 0;
}

void tqDefaultError::setEnabled(tqUint32 id, tqBool enabled)
{
    if (id == NO_ID)
    {
        m_noIdDisabled = !enabled;
        return;
    }
    if (enabled)
    {
        m_disabledIds.remove(tqUlong(id));
    }
    else
    {
        // Only the key's presence matters: isEnabled looks at whether the lookup succeeds and
        // ignores the stored 1.
        m_disabledIds.insert(tqUlong(id), 1);
    }
}

tqBool tqDefaultError::isEnabled(tqUint32 id)
{
    if (id == NO_ID)
    {
        return !m_noIdDisabled;
    }
    tqPtrHashMap::ValueType value;
    return m_disabledIds.get(tqUlong(id), &value) != TQ_SUCCESS;
}

void tqDefaultError::enableAll()
{
    m_disabledIds.clear();
    m_noIdDisabled = false;
}

void tqDefaultError::sectionBegin(tqUint32 id, const char* description)
{
    (void)description;
    m_sectionIds.pushBack(id);
}

void tqDefaultError::sectionEnd()
{
    // An unmatched end is ignored rather than popping an empty stack.
    if (m_sectionIds.getSize() > 0)
    {
        m_sectionIds.popBack();
    }
}
