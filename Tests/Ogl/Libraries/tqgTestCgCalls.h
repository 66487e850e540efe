#pragma once
// What a module of the fake Cg runtime heard, read by the tests through its exported getter
// ("tqgTestCgGetCalls", "tqgTestCgGLGetCalls"). Each module fills the members of the entry points it
// exports. The fields marked "set by the test" choose the answers; everything else is a record.

enum
{
    TQG_TEST_CG_MAX_ARGS = 8,
    TQG_TEST_CG_TEXT = 64,
    TQG_TEST_CG_SOURCE = 256,
    TQG_TEST_CG_MAX_PARAMETERS = 8,
    TQG_TEST_CG_MAX_SET_1F = 16,
    TQG_TEST_CG_MAX_ARRAY_FLOATS = 100 * 12
};

// A parameter of the fake program: the handles cgGetNamedParameter gives out are these records.
struct tqgTestCgParameter
{
    char m_name[TQG_TEST_CG_TEXT];
    int m_referenced;
};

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
    int m_error; // set by the test: what cgGetError answers

    // Core module: programs. The program handle is the address of the module's one program.
    int m_noProgram;                  // set by the test: the creators answer null
    int m_programCompiled;            // set by the test: what cgIsProgramCompiled answers
    char m_listing[TQG_TEST_CG_TEXT]; // set by the test: cgGetLastListing's text, none when empty
    int m_createProgram;
    int m_createProgramFromFile;
    void* m_lastContext;
    int m_lastKind;
    int m_lastProfile;
    char m_lastSource[TQG_TEST_CG_SOURCE]; // the source, object code or file name, cut to fit
    int m_lastSourceIsNull;
    char m_lastEntry[TQG_TEST_CG_TEXT];
    int m_argCount; // -1 for no argument list
    char m_args[TQG_TEST_CG_MAX_ARGS][TQG_TEST_CG_TEXT];
    int m_compileProgram;
    int m_lastListingAsked;
    // Set by the test: the program's parameters.
    tqgTestCgParameter m_parameters[TQG_TEST_CG_MAX_PARAMETERS];
    int m_numParameters;
    int m_namedLookups;
    int m_set1fCount;
    void* m_set1fParameters[TQG_TEST_CG_MAX_SET_1F];
    float m_set1fValues[TQG_TEST_CG_MAX_SET_1F];

    // OpenGL module.
    int m_enableProfile;
    int m_enabledProfile;
    int m_bindProgram;
    void* m_boundProgram;
    int m_disableProfile;
    int m_disabledProfile;
    int m_loadProgram;
    void* m_loadedProgram;
    int m_setParameter[5]; // calls of cgGLSetParameter1fv .. 4fv by their float count; [0] unused
    int m_setMatrix;       // cgGLSetMatrixParameterfr
    void* m_lastParameter;
    float m_lastValues[16];
    int m_setMatrixArray;
    void* m_arrayParameter;
    long m_arrayOffset;
    long m_arrayCount;
    float m_arrayValues[TQG_TEST_CG_MAX_ARRAY_FLOATS];
};

typedef tqgTestCgCalls* (*tqgTestCgGetCallsFunction)();
