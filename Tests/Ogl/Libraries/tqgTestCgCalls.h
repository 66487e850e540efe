#pragma once
// What a module of the fake Cg runtime heard, read by the tests through its exported getter
// ("tqgTestCgGetCalls", "tqgTestCgGLGetCalls").

struct tqgTestCgCalls
{
    int m_createContext;
    int m_destroyContext;
    int m_setErrorCallback;
    void (*m_errorCallback)();
    int m_latestProfileSelectors[2]; // in the order asked
    int m_latestProfileCount;
    int m_optimalOptionsProfile;
    int m_optimalOptionsCount;
    int m_error; // what cgGetError answers
};

typedef tqgTestCgCalls* (*tqgTestCgGetCallsFunction)();
