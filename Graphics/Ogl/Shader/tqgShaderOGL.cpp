/*
 * Turns Cg source or object code into a program, binds it and feeds it constants. Both compile
 * calls and loadCompiled end in finishProgram, which compiles if needed, loads the program into
 * OpenGL and records its parameters. setShaderConstants later uses an entry index to reach both
 * m_constants and m_parameters, so the two arrays must grow in step. The Cg functions come from
 * the tqgCg table and may be null.
 */
#include "Graphics/Ogl/Shader/tqgShaderOGL.h"

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Common/Shader/tqgKnownShaderConstants.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Util/tqgOGLDebugOutput.h"
#include "Graphics/Ogl/Util/tqgOGLReadStream.h"

namespace
{
// The floats of a known constant as its Cg parameter declares it: matrices float4x4, the material
// colours float4, the light vectors and colours float3, every other value a single float.
tqUint32 cgConstantSize(const tqgKnownShaderConstant& constant)
{
    // The matrix semantic is tested first, as in registerKnownConstants, so both agree on which
    // kind of entry a constant becomes.
    if (constant.m_matrixSemantic != 0)
    {
        return 16;
    }
    switch (constant.m_stateSemantic)
    {
    case tqgShaderContext::SEMANTIC_AMBIENT:
    case tqgShaderContext::SEMANTIC_DIFFUSE:
    case tqgShaderContext::SEMANTIC_SPECULAR:
        return 4;
    case tqgShaderContext::SEMANTIC_LIGHT_POSITION:
    case tqgShaderContext::SEMANTIC_LIGHT_DIRECTION:
    case tqgShaderContext::SEMANTIC_LIGHT_DIFFUSE:
    case tqgShaderContext::SEMANTIC_SHADOW_VIEW_POSITION:
        return 3;
    default:
        return 1;
    }
}
} // namespace

tqgShader* tqgVertexShaderOGL::create(tqgDisplayContext* context)
{
    // The cast is unchecked, so the context must be this back end's own. Its Cg context and
    // profile are copied into the shader, which means they have to be set up before shaders are
    // created.
    const tqgDisplayContextOGL* ogl = static_cast<const tqgDisplayContextOGL*>(context);
    return new tqgVertexShaderOGL(ogl->m_cgContext, ogl->m_vertexProfile);
}

tqgShader* tqgPixelShaderOGL::create(tqgDisplayContext* context)
{
    const tqgDisplayContextOGL* ogl = static_cast<const tqgDisplayContextOGL*>(context);
    return new tqgPixelShaderOGL(ogl->m_cgContext, ogl->m_fragmentProfile);
}

tqgCgProgram tqgCgProgramOf(tqgShader* shader)
{
    // The dynamic cast also turns a null shader, or one of another class, into null.
    const tqgShaderOGL* ogl = dynamic_cast<const tqgShaderOGL*>(shader);
    return ogl ? ogl->m_program : nullptr;
}

// Looks the parameter up by name on each call, and works on any program handle without needing its
// shader object.
void tqgCgSetFloatParameter(tqgCgProgram program, const char* name, float value)
{
    if (!program || !tqgCg.cgGetNamedParameter || !tqgCg.cgSetParameter1f)
    {
        return;
    }
    tqgCgParameter parameter = tqgCg.cgGetNamedParameter(program, name);
    if (parameter)
    {
        tqgCg.cgSetParameter1f(parameter, value);
    }
}

tqgShaderOGL::tqgShaderOGL(tqgCgContext cgContext, tqgCgProfile profile)
    : m_program(nullptr), m_cgContext(cgContext), m_profile(profile), m_bound(false)
{
}

tqgShaderOGL::~tqgShaderOGL()
{
    // Within a destructor the call resolves to this class's own release, which unbinds but does
    // not destroy the Cg program.
    release();
    m_parameters.clearAndDeallocate();
}

const char* tqgShaderOGL::getDefaultFileExtension()
{
    return ".cg";
}

tqBool tqgShaderOGL::loadCompiled(tqIstream& stream, tqUint32 flags)
{
    if (!tqgCg.cgCreateProgram)
    {
        return false;
    }
    if (m_program)
    {
        return true;
    }
    // The flags are taken only by a shader that has no program yet; a repeated load returns above
    // and leaves them unchanged.
    m_featureFlags = flags;
    tqInt32 size = 0;
    char* code = tqgOGLReadWholeStream(stream, MAX_PROGRAM_BYTES, size);
    if (!code)
    {
        return false;
    }
    m_program = tqgCg.cgCreateProgram(m_cgContext, CG_OBJECT, code, m_profile, nullptr, nullptr);
    finishProgram();
    // The block is released whether or not the program was created, and only after finishProgram
    // is done.
    tqgOGLFreeStreamBlock(code);
    return m_program != nullptr;
}

// Builds one "-D" string per define. storage holds the blocks to free, while args holds the same
// pointers in the form Cg reads, so freeArguments must not run before the program has been
// created. Null defines leave both arrays empty.
void tqgShaderOGL::buildArguments(const char* const* defines, tqArray<char*>& storage,
                                  tqArray<const char*>& args)
{
    if (!defines)
    {
        return;
    }
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    for (const char* const* define = defines; *define; ++define)
    {
        const size_t length = std::strlen(*define);
        // Three extra bytes hold the "-D" and the terminator: "FOG=1" has length 5 and takes 8
        // bytes as "-DFOG=1".
        char* argument = static_cast<char*>(memory.allocate(tqInt32(length + 3), TQ_MEMORY_CLASS_GRAPHICS));
        argument[0] = '-';
        argument[1] = 'D';
        std::memcpy(argument + 2, *define, length + 1);
        storage.pushBack(argument);
        args.pushBack(argument);
    }
    // Cg finds the end of the list by this null, so it is added even when defines names nothing.
    args.pushBack(nullptr);
}

void tqgShaderOGL::freeArguments(tqArray<char*>& storage)
{
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    for (char* argument : storage)
    {
        memory.deallocate(argument);
    }
    storage.clearAndDeallocate();
}

tqBool tqgShaderOGL::compileFromStream(tqIstream& stream, const char* entryPoint, const char*, const char*,
                                       const char* const* defines)
{
    if (!tqgCg.cgCreateProgram)
    {
        return false;
    }
    if (m_program)
    {
        return true;
    }
    tqInt32 size = 0;
    char* source = tqgOGLReadWholeStream(stream, MAX_PROGRAM_BYTES, size);
    if (!source)
    {
        return false;
    }
    tqArray<char*> storage;
    tqArray<const char*> args;
    buildArguments(defines, storage, args);
    m_program = tqgCg.cgCreateProgram(m_cgContext, CG_SOURCE, source, m_profile, entryPoint,
                                      defines ? args.begin() : nullptr);
    finishProgram();
    freeArguments(storage);
    args.clearAndDeallocate();
    tqgOGLFreeStreamBlock(source);
    return m_program != nullptr;
}

tqBool tqgShaderOGL::compileFromFile(const char* fileName, const char* entryPoint, const char*, const char*,
                                     const char* const* defines)
{
    if (!tqgCg.cgCreateProgramFromFile)
    {
        return false;
    }
    if (m_program)
    {
        return true;
    }
    // Tested after m_program, so a shader that already has a program answers true even for a null
    // name.
    if (!fileName)
    {
        return false;
    }
    tqArray<char*> storage;
    tqArray<const char*> args;
    buildArguments(defines, storage, args);
    m_program = tqgCg.cgCreateProgramFromFile(m_cgContext, CG_SOURCE, fileName, m_profile, entryPoint,
                                              defines ? args.begin() : nullptr);
    finishProgram();
    freeArguments(storage);
    args.clearAndDeallocate();
    return m_program != nullptr;
}

// Also called when creation failed: each step then skips itself and only m_bound is reset. The
// order matters, since the program must be compiled before it is loaded.
void tqgShaderOGL::finishProgram()
{
    // A program that Cg already compiled on creation is not compiled again; the compiler's listing
    // goes to the debug output only after a compile made here.
    if (m_program && tqgCg.cgIsProgramCompiled && tqgCg.cgCompileProgram &&
        !tqgCg.cgIsProgramCompiled(m_program))
    {
        tqgCg.cgCompileProgram(m_program);
        const char* listing = tqgCg.cgGetLastListing ? tqgCg.cgGetLastListing(m_cgContext) : nullptr;
        if (listing)
        {
            tqgOGLOutputDebugString(listing);
            tqgOGLOutputDebugString("\n");
        }
    }
    if (m_program && tqgCg.cgGLLoadProgram)
    {
        tqgCg.cgGLLoadProgram(m_program);
    }
    registerKnownConstants();
    // Makes the next bind send the new program.
    m_bound = false;
}

void tqgShaderOGL::registerKnownConstants()
{
    if (!m_program || !tqgCg.cgGetNamedParameter || !tqgCg.cgIsParameterReferenced)
    {
        return;
    }
    m_parameters.setSize(0);
    for (tqInt32 i = 0; i < TQG_NUM_KNOWN_SHADER_CONSTANTS; ++i)
    {
        const tqgKnownShaderConstant& known = tqgKnownShaderConstants[i];
        tqgCgParameter parameter = tqgCg.cgGetNamedParameter(m_program, known.m_name);
        // Parameters the program declares but does not use are skipped, so entry indices follow
        // the table's order without matching its positions: if only rows 2 and 5 are referenced,
        // they become entries 0 and 1.
        if (!parameter || !tqgCg.cgIsParameterReferenced(parameter))
        {
            continue;
        }
        if (known.m_matrixSemantic != 0)
        {
            registerExtendedConstant(known.m_matrixSemantic, cgConstantSize(known), 0);
        }
        else
        {
            registerConstant(known.m_stateSemantic, cgConstantSize(known), 0);
        }
        // Pushed once for each constant registered above. Skipping either half would make later
        // entries set the wrong parameter.
        m_parameters.pushBack(parameter);
    }
}

tqBool tqgShaderOGL::bind()
{
    // The common part runs on each call, even if the program is already bound or missing.
    tqgShader::bind();
    // m_bound records only this shader's own calls. If another program has taken the profile
    // since, unbind must be called first, or the bind is skipped.
    if (m_bound)
    {
        return true;
    }
    if (!m_program || !tqgCg.cgGLEnableProfile || !tqgCg.cgGLBindProgram)
    {
        return false;
    }
    tqgCg.cgGLEnableProfile(m_profile);
    tqgCg.cgGLBindProgram(m_program);
    m_bound = true;
    return true;
}

tqBool tqgShaderOGL::unbind()
{
    // Cleared before the runtime is tested, so the shader counts as unbound even when the answer
    // is false.
    m_bound = false;
    if (!tqgCg.cgGLDisableProfile)
    {
        return false;
    }
    // This switches off the whole profile, not just this program.
    tqgCg.cgGLDisableProfile(m_profile);
    return true;
}

void tqgShaderOGL::release()
{
    if (m_bound)
    {
        unbind();
    }
}

void tqgShaderOGL::setShaderConstants(tqInt32 entryIndex, const float* data)
{
    // An index must be valid in both arrays, because the parameter comes from one and the size
    // from the other.
    if (entryIndex < 0 || entryIndex >= m_parameters.getSize() || entryIndex >= m_constants.getSize() ||
        !data)
    {
        return;
    }
    tqgCgParameter parameter = m_parameters[entryIndex];
    void (*const vectorSetters[4])(tqgCgParameter,
                                   const float*) = {tqgCg.cgGLSetParameter1fv, tqgCg.cgGLSetParameter2fv,
                                                    tqgCg.cgGLSetParameter3fv, tqgCg.cgGLSetParameter4fv};
    // The value is used here as a number of floats, the unit cgConstantSize returns: 4 for a
    // colour, 16 for a matrix.
    const tqUint32 floats = m_constants[entryIndex].m_sizeInBytes;
    if (floats >= 1 && floats <= 4)
    {
        if (vectorSetters[floats - 1])
        {
            // The setter's index is one less than the size, so 3 floats go to cgGLSetParameter3fv.
            vectorSetters[floats - 1](parameter, data);
        }
        return;
    }
    if ((floats != 16 && floats != 12) || !tqgCg.cgGLSetMatrixParameterfr)
    {
        return;
    }
    // Column-major values of floats / 4 columns, each of four rows, as the row-major matrix the
    // parameter declares: rows of floats / 4 floats. Only the entry's floats are read.
    const tqUint32 columns = floats / 4;
    float rowMajor[16] = {};
    for (tqUint32 row = 0; row < 4; ++row)
    {
        for (tqUint32 column = 0; column < columns; ++column)
        {
            // With 12 floats there are 3 columns, and row 1, column 2 copies data[9] to
            // rowMajor[5]; with 16 floats the same element goes to rowMajor[6].
            rowMajor[row * columns + column] = data[4 * column + row];
        }
    }
    tqgCg.cgGLSetMatrixParameterfr(parameter, rowMajor);
}

// Bypasses the registered entries and asks Cg for the name each time, so it also reaches
// parameters outside the known table. value must point to four floats.
void tqgShaderOGL::setConstantByName(const char* name, const float* value)
{
    if (!m_program || !name || !value || !tqgCg.cgGetNamedParameter || !tqgCg.cgGLSetParameter4fv)
    {
        return;
    }
    tqgCgParameter parameter = tqgCg.cgGetNamedParameter(m_program, name);
    if (parameter)
    {
        tqgCg.cgGLSetParameter4fv(parameter, value);
    }
}
