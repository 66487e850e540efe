/*
 * Keeps the list of constants a shader reads and gives neutral defaults for the device work:
 * loading, compiling from a stream, binding and unbinding all report false. Both typed
 * registration calls build an entry and pass it to registerConstantEntry, which settles the
 * register, appends the entry and widens the semantic masks. Compiling from a file only opens a
 * stream and hands it to the virtual stream version, so a back end that overrides that one gets
 * both.
 */
#include "Graphics/Common/Shader/tqgShader.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"

tqgShader* (*tqgShader::s_createVertexShader)(tqgDisplayContext* context) = nullptr;
tqgShader* (*tqgShader::s_createPixelShader)(tqgDisplayContext* context) = nullptr;

constinit const tqClass tqgShaderClass("tqgShader", nullptr, sizeof(tqgShader), nullptr, 0, nullptr, 0,
                                       nullptr, 0, nullptr, nullptr, 0, 0);

tqgShader::tqgShader()
    : m_preBindCallback(nullptr), m_stateSemanticMask(0), m_matrixSemanticMask(0), m_featureFlags(0)
{
}

tqgShader::~tqgShader() {}

const char* tqgShader::getDefaultFileExtension()
{
    return nullptr;
}

tqBool tqgShader::loadCompiled(tqIstream&, tqUint32)
{
    return false;
}

tqBool tqgShader::compileFromStream(tqIstream&, const char*, const char*, const char*, const char* const*)
{
    return false;
}

tqBool tqgShader::compileFromFile(const char* fileName, const char* entryPoint, const char* profile,
                                  const char* sourceName, const char* const* defines)
{
    tqIstream stream(fileName);
    stream.m_memSizeAndFlags = 0; // on the stack
    if (!stream.isOk())
    {
        return false;
    }
    return compileFromStream(stream, entryPoint, profile, sourceName != nullptr ? sourceName : fileName,
                             defines);
}

tqBool tqgShader::bind()
{
    // The callback has run by the time false is returned, so an override that calls the base first
    // cannot take that result as a failed callback.
    if (m_preBindCallback != nullptr)
    {
        m_preBindCallback(this);
    }
    return false;
}

void tqgShader::constantsSet() {}

tqBool tqgShader::unbind()
{
    return false;
}

void tqgShader::release() {}

tqInt32 tqgShader::nextRegister() const
{
    if (m_constants.isEmpty())
    {
        return 0;
    }
    // Only the last entry counts, so an explicit register also moves the automatic ones after it.
    // An entry of size 16 at register 3 puts the next at 3 + 16 / 4 = 7.
    const tqgShaderConstant& previous = m_constants.back();
    return previous.m_register + tqInt32(previous.m_sizeInBytes / 4);
}

tqInt32 tqgShader::registerConstant(tqUint32 stateSemantic, tqUint32 sizeInBytes, tqInt32 reg)
{
    // The values are positional: matrix semantic, state semantic, size, register.
    const tqgShaderConstant entry = {0, stateSemantic, sizeInBytes, reg};
    return registerConstantEntry(entry);
}

tqInt32 tqgShader::registerExtendedConstant(tqUint32 matrixSemantic, tqUint32 sizeInBytes, tqInt32 reg)
{
    const tqgShaderConstant entry = {matrixSemantic, 0, sizeInBytes, reg};
    return registerConstantEntry(entry);
}

tqInt32 tqgShader::registerConstantEntry(const tqgShaderConstant& entry)
{
    tqgShaderConstant copy = entry;
    if (copy.m_register < 0)
    {
        // This must come before the append, or the new entry would be taken for its own
        // predecessor.
        copy.m_register = nextRegister();
    }
    m_constants.pushBack(copy);
    m_stateSemanticMask |= copy.m_stateSemantic;
    m_matrixSemanticMask |= copy.m_matrixSemantic;
    return copy.m_register;
}

void tqgShader::setConstantByName(const char*, const float*) {}

const tqClass* tqgShader::getClassType() const
{
    return &tqgShaderClass;
}
