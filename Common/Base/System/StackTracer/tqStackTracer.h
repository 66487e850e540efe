#pragma once
// Stack traces for asserts and errors. Symbols come from the debug-information library (elfutils'
// libdw), loaded by name at run time when present; without it the tracer records and prints nothing.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqStackTracer : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    // Called with each finished text line, which it must write unchanged.
    typedef void (*printFunc)(const char* text, void* context);

    // Symbol handling for the process is opened when a live tracer first needs it, and closed again
    // when the last live tracer goes.
    tqStackTracer();
    ~tqStackTracer();

    // Records no frames on this platform and returns 0, so the default handler prints no trace.
    int getStackTrace(tqUlong* addresses, int maxCount);

    // One line "file(line):'name'" per address; stops before a frame of the program's entry function.
    void dumpStackTrace(const tqUlong* addresses, int count, printFunc print, void* context);

    // Whether the library and every entry point were found; false while no tracer is alive (test and
    // diagnostic use).
    static tqBool isSymbolLookupAvailable();
};
