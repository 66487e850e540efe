// The core Cg module of the fake runtime: it answers "cgGetError" with what the test set, hands out one
// program whose parameters the test chose, and records what the back end asks of it.

#include <cstring>

#include "Tests/Ogl/Libraries/tqgTestCgCalls.h"

namespace
{
// Keeps one zero-initialised record that the exported functions both write to and answer from. A
// test gets its address through tqgTestCgGetCalls, sets the answers it wants, lets the back end
// run, and then reads counters and copied arguments from the same memory. Both program creators go
// through createProgram, so they leave the same trace apart from their own counter. Nothing here
// resets the record, so counts keep growing while the module stays loaded.
tqgTestCgCalls s_calls = {};
// Only the addresses of these two integers are used, as distinct non-null handles; their values
// are not read here.
int s_context = 0;
int s_program = 0;

// A null text is stored as an empty one, which is why createProgram notes a null source
// separately. strncpy adds no terminator when the text fills the room, so the last byte is set by
// hand: with size 64, at most 63 characters survive.
void copyText(char* to, int size, const char* from)
{
    std::strncpy(to, from ? from : "", size_t(size - 1));
    to[size - 1] = 0;
}

void* createProgram(void* context, int kind, const char* source, int profile, const char* entry,
                    const char** args)
{
    s_calls.m_lastContext = context;
    s_calls.m_lastKind = kind;
    s_calls.m_lastProfile = profile;
    s_calls.m_lastSourceIsNull = source == nullptr;
    copyText(s_calls.m_lastSource, TQG_TEST_CG_SOURCE, source);
    copyText(s_calls.m_lastEntry, TQG_TEST_CG_TEXT, entry);
    s_calls.m_argCount = -1;
    if (args)
    {
        int n = 0;
        // The list must end with a null pointer. Counting goes on past the stored texts, so ten
        // arguments give a count of 10 with the first 8 kept, and an empty list gives 0 rather
        // than -1.
        for (; args[n]; ++n)
        {
            if (n < TQG_TEST_CG_MAX_ARGS)
            {
                copyText(s_calls.m_args[n], TQG_TEST_CG_TEXT, args[n]);
            }
        }
        s_calls.m_argCount = n;
    }
    return s_calls.m_noProgram ? nullptr : &s_program;
}
} // namespace

extern "C"
{
    __attribute__((visibility("default"))) tqgTestCgCalls* tqgTestCgGetCalls()
    {
        return &s_calls;
    }

#ifndef TQG_TEST_CG_NO_PROBE
    __attribute__((visibility("default"))) void* cgCreateBuffer()
    {
        return nullptr;
    }
#endif

    __attribute__((visibility("default"))) void* cgCreateContext()
    {
        ++s_calls.m_createContext;
        return &s_context;
    }
    __attribute__((visibility("default"))) void cgDestroyContext(void*)
    {
        ++s_calls.m_destroyContext;
    }
    __attribute__((visibility("default"))) int cgGetError()
    {
        // Reading does not clear the value; it stays until the test changes it.
        return s_calls.m_error;
    }
    __attribute__((visibility("default"))) const char* cgGetErrorString(int error)
    {
        return error == 1 ? "The compile returned an error." : nullptr;
    }
    __attribute__((visibility("default"))) void cgSetErrorCallback(void (*callback)())
    {
        ++s_calls.m_setErrorCallback;
        s_calls.m_errorCallback = callback;
    }
    __attribute__((visibility("default"))) void cgCompileProgram(void*)
    {
        ++s_calls.m_compileProgram;
    }
    __attribute__((visibility("default"))) void* cgGetNamedParameter(void* program, const char* name)
    {
        ++s_calls.m_namedLookups;
        if (program != &s_program || !name)
        {
            return nullptr;
        }
        // The count comes from the test, so the array size bounds the loop as well. The handle
        // returned points into the record, which lets cgIsParameterReferenced cast it back.
        for (int i = 0; i < s_calls.m_numParameters && i < TQG_TEST_CG_MAX_PARAMETERS; ++i)
        {
            if (std::strcmp(s_calls.m_parameters[i].m_name, name) == 0)
            {
                return &s_calls.m_parameters[i];
            }
        }
        return nullptr;
    }
    __attribute__((visibility("default"))) int cgIsParameterReferenced(void* parameter)
    {
        return parameter ? static_cast<tqgTestCgParameter*>(parameter)->m_referenced : 0;
    }
    __attribute__((visibility("default"))) const char* cgGetLastListing(void*)
    {
        ++s_calls.m_lastListingAsked;
        return s_calls.m_listing[0] ? s_calls.m_listing : nullptr;
    }
    __attribute__((visibility("default"))) void* cgCreateProgram(void* context, int kind, const char* source,
                                                                 int profile, const char* entry,
                                                                 const char** args)
    {
        ++s_calls.m_createProgram;
        return createProgram(context, kind, source, profile, entry, args);
    }
    __attribute__((visibility("default"))) void* cgCreateProgramFromFile(void* context, int kind,
                                                                         const char* fileName, int profile,
                                                                         const char* entry, const char** args)
    {
        ++s_calls.m_createProgramFromFile;
        // The file is not opened; its name lands in m_lastSource.
        return createProgram(context, kind, fileName, profile, entry, args);
    }
    __attribute__((visibility("default"))) int cgIsProgramCompiled(void*)
    {
        return s_calls.m_programCompiled;
    }
    __attribute__((visibility("default"))) void cgSetParameter1f(void* parameter, float value)
    {
        // Twenty calls would give a count of 20 with the first 16 pairs kept.
        if (s_calls.m_set1fCount < TQG_TEST_CG_MAX_SET_1F)
        {
            s_calls.m_set1fParameters[s_calls.m_set1fCount] = parameter;
            s_calls.m_set1fValues[s_calls.m_set1fCount] = value;
        }
        ++s_calls.m_set1fCount;
    }
}
