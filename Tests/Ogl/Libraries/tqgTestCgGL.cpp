// The OpenGL module of the fake runtime: its latest profiles are those of the newest generation, gp4fp
// and gp4vp, which the back end takes down to fp40 and vp40. Its calls go into a record of its own,
// exported as "tqgTestCgGLGetCalls".

#include "Tests/Ogl/Libraries/tqgTestCgCalls.h"

namespace
{
tqgTestCgCalls s_calls = {};

tqgTestCgCalls* calls()
{
    return &s_calls;
}
} // namespace

extern "C"
{
    __attribute__((visibility("default"))) tqgTestCgCalls* tqgTestCgGLGetCalls()
    {
        return &s_calls;
    }
    __attribute__((visibility("default"))) void* cgGLCreateBuffer()
    {
        return nullptr;
    }
    __attribute__((visibility("default"))) void cgGLSetParameter1fv(void*, const float*) {}
    __attribute__((visibility("default"))) void cgGLSetParameter2fv(void*, const float*) {}
    __attribute__((visibility("default"))) void cgGLSetParameter3fv(void*, const float*) {}
    __attribute__((visibility("default"))) void cgGLSetParameter4fv(void*, const float*) {}
    __attribute__((visibility("default"))) void cgGLSetMatrixParameterfr(void*, const float*) {}
    __attribute__((visibility("default"))) void cgGLSetMatrixParameterArrayfr(void*, long, long, const float*)
    {
    }
    __attribute__((visibility("default"))) void cgGLEnableProfile(int) {}
    __attribute__((visibility("default"))) void cgGLBindProgram(void*) {}
    __attribute__((visibility("default"))) void cgGLDisableProfile(int) {}
    __attribute__((visibility("default"))) void cgGLLoadProgram(void*) {}
    __attribute__((visibility("default"))) int cgGLGetLatestProfile(int selector)
    {
        tqgTestCgCalls* c = calls();
        if (c->m_latestProfileCount < 2)
        {
            c->m_latestProfileSelectors[c->m_latestProfileCount] = selector;
        }
        ++c->m_latestProfileCount;
        return selector == 9 ? 7010 : 7011;
    }
    __attribute__((visibility("default"))) void cgGLSetOptimalOptions(int profile)
    {
        tqgTestCgCalls* c = calls();
        c->m_optimalOptionsProfile = profile;
        ++c->m_optimalOptionsCount;
    }
}
