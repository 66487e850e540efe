// The OpenGL module of the fake runtime: its latest profiles are those of the newest generation, gp4fp
// and gp4vp, which the back end takes down to fp40 and vp40. Its calls go into a record of its own,
// exported as "tqgTestCgGLGetCalls": the profiles enabled and disabled, the programs loaded and bound,
// and the values each parameter setter was handed.

#include <cstring>

#include "Tests/Ogl/Libraries/tqgTestCgCalls.h"

namespace
{
// Records what the back end sends to the OpenGL side of the runtime, in a zero-initialised
// structure separate from the core module's. Each entry point bumps its counter and overwrites the
// last arguments it saw, so a test sees how often a call came but only the latest values. The
// vector and single-matrix setters share setParameter and therefore one value buffer, while matrix
// arrays have their own. Only the latest-profile query returns an answer that steers the back end.
tqgTestCgCalls s_calls = {};

tqgTestCgCalls* calls()
{
    return &s_calls;
}

// The count may be at most 16, the size of m_lastValues, since the copy itself is not bounded.
void setParameter(void* parameter, const float* values, int count)
{
    s_calls.m_lastParameter = parameter;
    // Clearing first keeps a wider earlier call from showing through: after four floats and then
    // two, the last two of the four read 0.
    std::memset(s_calls.m_lastValues, 0, sizeof(s_calls.m_lastValues));
    std::memcpy(s_calls.m_lastValues, values, sizeof(float) * size_t(count));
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
    __attribute__((visibility("default"))) void cgGLSetParameter1fv(void* parameter, const float* values)
    {
        ++s_calls.m_setParameter[1];
        setParameter(parameter, values, 1);
    }
    __attribute__((visibility("default"))) void cgGLSetParameter2fv(void* parameter, const float* values)
    {
        ++s_calls.m_setParameter[2];
        setParameter(parameter, values, 2);
    }
    __attribute__((visibility("default"))) void cgGLSetParameter3fv(void* parameter, const float* values)
    {
        ++s_calls.m_setParameter[3];
        setParameter(parameter, values, 3);
    }
    __attribute__((visibility("default"))) void cgGLSetParameter4fv(void* parameter, const float* values)
    {
        ++s_calls.m_setParameter[4];
        setParameter(parameter, values, 4);
    }
    __attribute__((visibility("default"))) void cgGLSetMatrixParameterfr(void* parameter, const float* matrix)
    {
        ++s_calls.m_setMatrix;
        // Sixteen floats fill the whole value buffer.
        setParameter(parameter, matrix, 16);
    }
    __attribute__((visibility("default"))) void
    cgGLSetMatrixParameterArrayfr(void* parameter, long offset, long count, const float* matrices)
    {
        ++s_calls.m_setMatrixArray;
        s_calls.m_arrayParameter = parameter;
        s_calls.m_arrayOffset = offset;
        s_calls.m_arrayCount = count;
        // Rows of three vectors of four floats per matrix.
        long floats = count * 12;
        // A count of 100 gives 1200 floats, exactly the room there is. With 101 the copy is cut
        // from 1212 to 1200, while m_arrayCount still reports 101.
        if (floats > TQG_TEST_CG_MAX_ARRAY_FLOATS)
        {
            floats = TQG_TEST_CG_MAX_ARRAY_FLOATS;
        }
        // A negative count would turn into a huge size_t in the copy. When nothing is copied, the
        // values of the previous call stay in place.
        if (floats > 0)
        {
            std::memcpy(s_calls.m_arrayValues, matrices, sizeof(float) * size_t(floats));
        }
    }
    __attribute__((visibility("default"))) void cgGLEnableProfile(int profile)
    {
        ++s_calls.m_enableProfile;
        s_calls.m_enabledProfile = profile;
    }
    __attribute__((visibility("default"))) void cgGLBindProgram(void* program)
    {
        ++s_calls.m_bindProgram;
        s_calls.m_boundProgram = program;
    }
    __attribute__((visibility("default"))) void cgGLDisableProfile(int profile)
    {
        ++s_calls.m_disableProfile;
        s_calls.m_disabledProfile = profile;
    }
    __attribute__((visibility("default"))) void cgGLLoadProgram(void* program)
    {
        ++s_calls.m_loadProgram;
        s_calls.m_loadedProgram = program;
    }
    __attribute__((visibility("default"))) int cgGLGetLatestProfile(int selector)
    {
        tqgTestCgCalls* c = calls();
        // Only the first two selectors are stored, but the count goes on, so a test can tell that
        // more were asked.
        if (c->m_latestProfileCount < 2)
        {
            c->m_latestProfileSelectors[c->m_latestProfileCount] = selector;
        }
        ++c->m_latestProfileCount;
        // Selector 9 is answered with 7010 and any other value with 7011; the loader test expects
        // the back end to turn these into 6151 and 7001.
        return selector == 9 ? 7010 : 7011;
    }
    __attribute__((visibility("default"))) void cgGLSetOptimalOptions(int profile)
    {
        tqgTestCgCalls* c = calls();
        c->m_optimalOptionsProfile = profile;
        ++c->m_optimalOptionsCount;
    }
}
