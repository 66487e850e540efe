#pragma once
// The OpenGL shaders: Cg programs compiled at run time from source (a stream or a file, with
// preprocessor defines) or loaded as compiled Cg object code, bound through the Cg OpenGL runtime and
// fed the library's constants by parameter name. Every known constant that the program references is
// registered, in the order of the known-constant table, with the Cg parameter kept beside its entry.
//
// Cg is optional. Every entry point is tested before it is called: without the runtime a shader stays
// empty, every load and compile answers false, bind answers false and no constant is set.
//
// A load or compile answers whether the shader has a program afterwards; once it has one, further
// loads and compiles do nothing. The profile argument of the core's compile calls is not used: the
// profile is the display context's. The Cg program itself lives until its Cg context is destroyed
// with the display context.
//
// The vertex and pixel classes differ only in the profile they take from the display context.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Ogl/Loader/tqgCgTypes.h"

class tqgShaderOGL : public tqgShader
{
public:
    enum
    {
        CG_SOURCE = 4112,
        CG_OBJECT = 4113,
        // Larger streams are not taken for shader text or code.
        MAX_PROGRAM_BYTES = 16 * 1024 * 1024
    };

    tqgShaderOGL(tqgCgContext cgContext, tqgCgProfile profile);
    // Unbinds when bound.
    ~tqgShaderOGL() override;

    const char* getDefaultFileExtension() override;
    tqBool loadCompiled(tqIstream& stream, tqUint32 flags) override;
    tqBool compileFromStream(tqIstream& stream, const char* entryPoint, const char* profile,
                             const char* sourceName, const char* const* defines) override;
    tqBool compileFromFile(const char* fileName, const char* entryPoint, const char* profile,
                           const char* sourceName, const char* const* defines) override;
    tqBool bind() override;
    tqBool unbind() override;
    void release() override;
    // 1 to 4 floats by the vector setters; 16 floats (column-major) as the row-major transpose; 12
    // floats as three columns of four, sent as the row-major four rows of three. Other sizes: nothing.
    void setShaderConstants(tqInt32 entryIndex, const float* data) override;
    // Four floats to the named parameter; nothing without Cg or when the program lacks the name.
    void setConstantByName(const char* name, const float* value) override;

    tqgCgProgram m_program;
    tqgCgContext m_cgContext;
    tqgCgProfile m_profile;
    tqArray<tqgCgParameter> m_parameters; // one per constant entry, in the same order
    tqBool m_bound;

private:
    // The Cg compiler arguments for defines ("-D" and the define), null-terminated, in args.
    static void buildArguments(const char* const* defines, tqArray<char*>& storage,
                               tqArray<const char*>& args);
    static void freeArguments(tqArray<char*>& storage);
    // The program is loaded into the runtime and its known constants registered.
    void finishProgram();
    void registerKnownConstants();
};

class tqgVertexShaderOGL : public tqgShaderOGL
{
public:
    // A shader with no program, on the context's Cg context and vertex profile.
    static tqgShader* create(tqgDisplayContext* context);
    using tqgShaderOGL::tqgShaderOGL;
};

class tqgPixelShaderOGL : public tqgShaderOGL
{
public:
    // A shader with no program, on the context's Cg context and fragment profile.
    static tqgShader* create(tqgDisplayContext* context);
    using tqgShaderOGL::tqgShaderOGL;
};

// The Cg program of a shader made by this back end, or null (no shader, or one without a program).
tqgCgProgram tqgCgProgramOf(tqgShader* shader);
// Sets the named float parameter of program; nothing without Cg, without a program, or when the
// program lacks the name.
void tqgCgSetFloatParameter(tqgCgProgram program, const char* name, float value);
