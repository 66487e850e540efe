/*
 * Declares by hand what the back end needs of the Cg runtime, so that it builds without the Cg
 * headers. The loader fills one tqgCgFunctions table with addresses by position, and callers go
 * through that table, testing an entry for null before they use it.
 */
#pragma once
// The Cg runtime's types and entry points as this back end calls them. The runtime is optional and
// loaded by name; its objects stay opaque handles here, and its enumerations plain integers.

typedef void* tqgCgContext;
typedef void* tqgCgProgram;
typedef void* tqgCgParameter;
typedef int tqgCgProfile;
typedef int tqgCgError;
typedef int tqgCgBool;
typedef int tqgCgEnum;

// These numbers are passed straight to the runtime, so they must equal the values it uses itself.
enum
{
    TQG_CG_PROFILE_UNKNOWN = 6145,
    TQG_CG_PROFILE_FP40 = 6151,
    TQG_CG_PROFILE_VP40 = 7001,
    TQG_CG_PROFILE_GP4FP = 7010,
    TQG_CG_PROFILE_GP4VP = 7011,
    TQG_CG_GL_VERTEX = 8,
    TQG_CG_GL_FRAGMENT = 9
};

// The callback gets no arguments, so the handler has to ask cgGetError what happened.
typedef void (*tqgCgErrorCallbackFunction)();

// Member order is part of the contract: the loader writes this struct as an array of pointers, and
// slot i receives the address of name i in tqgCgFunctionNames. Add or move a member only together
// with its name and the counts below.
struct tqgCgFunctions
{
    // "cg.dll"
    tqgCgContext (*cgCreateContext)();
    void (*cgDestroyContext)(tqgCgContext context);
    tqgCgError (*cgGetError)();
    const char* (*cgGetErrorString)(tqgCgError error);
    void (*cgSetErrorCallback)(tqgCgErrorCallbackFunction callback);
    void (*cgCompileProgram)(tqgCgProgram program);
    tqgCgParameter (*cgGetNamedParameter)(tqgCgProgram program, const char* name);
    tqgCgBool (*cgIsParameterReferenced)(tqgCgParameter parameter);
    const char* (*cgGetLastListing)(tqgCgContext context);
    tqgCgProgram (*cgCreateProgram)(tqgCgContext context, tqgCgEnum kind, const char* source,
                                    tqgCgProfile profile, const char* entry, const char** args);
    tqgCgProgram (*cgCreateProgramFromFile)(tqgCgContext context, tqgCgEnum kind, const char* fileName,
                                            tqgCgProfile profile, const char* entry, const char** args);
    tqgCgBool (*cgIsProgramCompiled)(tqgCgProgram program);
    void (*cgSetParameter1f)(tqgCgParameter parameter, float value);
    // "cggl.dll"
    void (*cgGLSetParameter1fv)(tqgCgParameter parameter, const float* values);
    void (*cgGLSetParameter2fv)(tqgCgParameter parameter, const float* values);
    void (*cgGLSetParameter3fv)(tqgCgParameter parameter, const float* values);
    void (*cgGLSetParameter4fv)(tqgCgParameter parameter, const float* values);
    void (*cgGLSetMatrixParameterfr)(tqgCgParameter parameter, const float* matrix);
    void (*cgGLSetMatrixParameterArrayfr)(tqgCgParameter parameter, long offset, long count,
                                          const float* matrices);
    void (*cgGLEnableProfile)(tqgCgProfile profile);
    void (*cgGLBindProgram)(tqgCgProgram program);
    void (*cgGLDisableProfile)(tqgCgProfile profile);
    void (*cgGLLoadProgram)(tqgCgProgram program);
    tqgCgProfile (*cgGLGetLatestProfile)(tqgCgEnum selector);
    void (*cgGLSetOptimalOptions)(tqgCgProfile profile);
};

enum
{
    // Slots 0 to 12 are looked up in cg.dll, the other 12, slots 13 to 24, in cggl.dll.
    TQG_CG_NUM_CORE_FUNCTIONS = 13,
    TQG_CG_NUM_FUNCTIONS = 25
};
