// The core Cg module of the fake runtime: it answers "cgGetError" with what the test set and keeps a
// count of the calls the back end makes.

#include "Tests/Ogl/Libraries/tqgTestCgCalls.h"

namespace
{
tqgTestCgCalls s_calls = {};
int s_context = 0;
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
    __attribute__((visibility("default"))) void cgCompileProgram(void*) {}
    __attribute__((visibility("default"))) void* cgGetNamedParameter(void*, const char*)
    {
        return nullptr;
    }
    __attribute__((visibility("default"))) int cgIsParameterReferenced(void*)
    {
        return 0;
    }
    __attribute__((visibility("default"))) const char* cgGetLastListing(void*)
    {
        return nullptr;
    }
    __attribute__((visibility("default"))) void* cgCreateProgram(void*, int, const char*, int, const char*,
                                                                 const char**)
    {
        return nullptr;
    }
    __attribute__((visibility("default"))) void* cgCreateProgramFromFile(void*, int, const char*, int,
                                                                         const char*, const char**)
    {
        return nullptr;
    }
    __attribute__((visibility("default"))) int cgIsProgramCompiled(void*)
    {
        return 0;
    }
    __attribute__((visibility("default"))) void cgSetParameter1f(void*, float) {}
}
