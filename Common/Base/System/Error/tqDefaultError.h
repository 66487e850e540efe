#pragma once
// The handler installed at start-up: one line per report to the application's report function, single
// ids can be silenced, and asserts and errors ask for a stack trace.

#include "Common/Base/System/Error/tqError.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"

class tqDefaultError : public tqError
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    // No id disabled, no section open. A null report function silences every report.
    tqDefaultError(tqErrorReportFunction reportFunction, void* reportContext);
    ~tqDefaultError();

    // Prints "file(line): [0xID] Kind : text" and answers 1 for asserts and errors, 0 otherwise.
    int message(int kind, tqUint32 id, const char* text, const char* file, int line) override;
    void setEnabled(tqUint32 id, tqBool enabled) override;
    tqBool isEnabled(tqUint32 id) override;
    void enableAll() override;
    // The description is not kept.
    void sectionBegin(tqUint32 id, const char* description) override;
    void sectionEnd() override;

protected:
    void showMessage(const char* text);

    tqPtrHashMap m_disabledIds; // id -> 1
    tqArray<tqUint32> m_sectionIds;
    tqErrorReportFunction m_reportFunction;
    void* m_reportContext;
    // The id 0xFFFFFFFF is kept here rather than in the map, whose keys are not all storable.
    tqBool m_noIdDisabled;
};
