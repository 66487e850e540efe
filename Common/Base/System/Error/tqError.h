#pragma once
// The one handler that every error, warning, assert and report of the library goes to, and the macros
// with which reporting sites raise them.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/System/Debug/tqDebugger.h"
#include "Common/Base/System/Error/tqErrStream.h"

// Receives each finished report line. It must write the text unchanged: the text is never a format.
typedef void (*tqErrorReportFunction)(const char* text, void* context);

class tqError : public tqReferencedObject, public tqSingleton<tqError>
{
public:
    enum Message
    {
        MESSAGE_REPORT = 0,
        MESSAGE_WARNING = 1,
        MESSAGE_ASSERT = 2,
        MESSAGE_ERROR = 3
    };

    // A site without an id of its own; the handler substitutes the innermost open section's id.
    static const tqUint32 NO_ID = 0xFFFFFFFFu;

    virtual ~tqError() {}

    // Non-zero when the reporting site should stop in the debugger.
    virtual int message(int kind, tqUint32 id, const char* text, const char* file, int line) = 0;
    virtual void setEnabled(tqUint32 id, tqBool enabled) = 0;
    virtual tqBool isEnabled(tqUint32 id) = 0;
    virtual void enableAll() = 0;
    virtual void sectionBegin(tqUint32 id, const char* description) = 0;
    virtual void sectionEnd() = 0;

    // Reports for library code that has no context of its own.
    static void reportReferenceCountError(const tqReferencedObject* object, const char* where);
    static void reportMessage(const char* text);
};

// Stops only when a debugger is attached; otherwise the site goes on with its own failure path.
inline void tqErrorStopInDebugger()
{
    if (tqIsDebuggerAttached())
    {
        tqDebugBreak();
    }
}

// Where a report comes from: a site whose file text and line the system fixes (they show in logs that
// people and tools compare) passes them as named constants next to a one-line reason. Every other site
// passes its file's own text constant, the source path from the repository root for new files, and
// __LINE__.
//
// TEXT is a stream expression, e.g. "size " << size << " too big". The text is composed in a 512-byte
// buffer on the caller's stack; nothing happens when no handler is installed.
#define TQ_REPORT_KIND_(KIND, ID, FILE, LINE, TEXT)                                                          \
    do                                                                                                       \
    {                                                                                                        \
        tqError* tqReportHandler_ = tqSingleton<tqError>::s_instance;                                        \
        if (tqReportHandler_ != nullptr)                                                                     \
        {                                                                                                    \
            char tqReportBuffer_[512];                                                                       \
            {                                                                                                \
                tqErrStream tqReportStream_(tqReportBuffer_, int(sizeof(tqReportBuffer_)));                  \
                tqReportStream_ << TEXT;                                                                     \
            }                                                                                                \
            if (tqReportHandler_->message((KIND), tqUint32(ID), tqReportBuffer_, (FILE), int(LINE)) != 0)    \
            {                                                                                                \
                tqErrorStopInDebugger();                                                                     \
            }                                                                                                \
        }                                                                                                    \
    } while (false)

#define TQ_REPORT(ID, FILE, LINE, TEXT) TQ_REPORT_KIND_(tqError::MESSAGE_REPORT, ID, FILE, LINE, TEXT)
#define TQ_WARN(ID, FILE, LINE, TEXT) TQ_REPORT_KIND_(tqError::MESSAGE_WARNING, ID, FILE, LINE, TEXT)
#define TQ_ASSERT_MSG(ID, FILE, LINE, TEXT) TQ_REPORT_KIND_(tqError::MESSAGE_ASSERT, ID, FILE, LINE, TEXT)
#define TQ_ERROR(ID, FILE, LINE, TEXT) TQ_REPORT_KIND_(tqError::MESSAGE_ERROR, ID, FILE, LINE, TEXT)
