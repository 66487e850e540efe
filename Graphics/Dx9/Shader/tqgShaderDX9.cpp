/*
 * Turns HLSL source or ready bytecode into a Direct3D 9 vertex or pixel shader and sends constants
 * to its registers. Both compile calls pass what D3DX returns to finishCompile, which makes the
 * device shader and then registers the constants the library knows; setShaderConstants later finds
 * them by entry index. The base class runs this flow and reaches the device through virtual hooks
 * that the two derived classes fill in. m_bound remembers that bind has set the shader, so a
 * repeated bind skips the device.
 */
#include "Graphics/Dx9/Shader/tqgShaderDX9.h"

#include <cstring>
#include <string>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Common/Shader/tqgKnownShaderConstants.h"
#include "Graphics/Dx9/Device/tqgDX9References.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/Util/tqgDX9DebugOutput.h"
#include "Graphics/Dx9/Util/tqgDX9ReadStream.h"

namespace
{
// Each define becomes NAME = "1"; the list ends with two null pointers.
tqArray<D3DXMACRO> makeMacros(const char* const* defines)
{
    // The entries keep the caller's name pointers, so defines must outlive the compile. A list
    // holding only FOG gives {FOG, "1"} and the closing null pair; a list without names gives the
    // closing pair alone, while a null list gives an empty array.
    tqArray<D3DXMACRO> macros;
    if (defines == nullptr)
    {
        return macros;
    }
    for (const char* const* define = defines; *define != nullptr; ++define)
    {
        macros.pushBack(D3DXMACRO{*define, "1"});
    }
    macros.pushBack(D3DXMACRO{nullptr, nullptr});
    return macros;
}

const D3DXMACRO* macrosOrNull(const tqArray<D3DXMACRO>& macros)
{
    // An empty array has no element to point at, and D3DX takes null for no macros.
    return macros.isEmpty() ? nullptr : &macros[0];
}

void outputErrors(ID3DXBuffer* errors)
{
    tqgDX9OutputDebugString("HLSL COMPILE ERRORS:\n");
    if (errors != nullptr && errors->GetBufferPointer() != nullptr)
    {
        // The buffer need not end in a zero.
        const char* text = static_cast<const char*>(errors->GetBufferPointer());
        tqgDX9OutputDebugString(std::string(text, strnlen(text, errors->GetBufferSize())).c_str());
    }
}
} // namespace

tqgShaderDX9::tqgShaderDX9(tqgDisplayContext* context)
    : m_bound(false), m_d3dDevice(tqgDX9Context(context)->getDevice()), m_constantTable(nullptr)
{
}

// The derived part is already gone here, so the virtual hooks can no longer release the device
// shader; the derived destructors do that first.
tqgShaderDX9::~tqgShaderDX9()
{
    tqgDX9ReleaseAndClear(m_constantTable);
}

const char* tqgShaderDX9::getDefaultFileExtension()
{
    return ".hlsl";
}

const char* tqgShaderDX9::getProfile() const
{
    tqgD3DXGetShaderProfileFunction profile = getProfileFunction();
    return profile != nullptr ? profile(m_d3dDevice) : nullptr;
}

tqBool tqgShaderDX9::loadCompiled(tqIstream& stream, tqUint32 flags)
{
    // Without the compiler's library no shader is supported, compiled or not.
    if (tqgDX9D3DX.D3DXCompileShader == nullptr)
    {
        return false;
    }
    // An existing shader wins: the stream is left unread and m_featureFlags unchanged. To load
    // another, release() has to come first.
    if (hasDeviceShader())
    {
        return true;
    }
    m_featureFlags = flags;
    tqInt32 size = 0;
    tqUint8* code = tqgDX9ReadWholeStream(stream, size);
    if (code != nullptr)
    {
        // Direct3D copies the bytecode and finds its end by the end token, so no size is passed
        // and the block can be freed at once.
        createDeviceShader(reinterpret_cast<const tqUint32*>(code));
        tqgDX9FreeStreamBlock(code);
    }
    m_bound = false;
    return hasDeviceShader();
}

tqBool tqgShaderDX9::compileFromStream(tqIstream& stream, const char* entryPoint, const char*, const char*,
                                       const char* const* defines)
{
    if (tqgDX9D3DX.D3DXCompileShader == nullptr)
    {
        return false;
    }
    if (hasDeviceShader())
    {
        return true;
    }
    tqInt32 size = 0;
    tqUint8* source = tqgDX9ReadWholeStream(stream, size);
    if (source == nullptr)
    {
        m_bound = false;
        return false;
    }
    const tqArray<D3DXMACRO> macros = makeMacros(defines);
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    // With a null include handler D3DX refuses an #include in source from memory, whereas
    // compiling from a file follows it.
    const HRESULT result = tqgDX9D3DX.D3DXCompileShader(reinterpret_cast<const char*>(source), tqUint32(size),
                                                        macrosOrNull(macros), nullptr, entryPoint,
                                                        getProfile(), 0, &code, &errors, &m_constantTable);
    const tqBool made = finishCompile(result, code, errors, true);
    tqgDX9FreeStreamBlock(source);
    return made;
}

tqBool tqgShaderDX9::compileFromFile(const char* fileName, const char* entryPoint, const char*, const char*,
                                     const char* const* defines)
{
    if (tqgDX9D3DX.D3DXCompileShaderFromFileA == nullptr)
    {
        return false;
    }
    if (hasDeviceShader())
    {
        return true;
    }
    const tqArray<D3DXMACRO> macros = makeMacros(defines);
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result =
        tqgDX9D3DX.D3DXCompileShaderFromFileA(fileName, macrosOrNull(macros), nullptr, entryPoint,
                                              getProfile(), 0, &code, &errors, &m_constantTable);
    tqBool reportErrors = true;
    // The file is opened again to tell a missing file from one that does not compile. A missing
    // file prints its name in place of the error heading; an existing one without error text
    // prints nothing.
    if (tqgDX9Failed(result))
    {
        tqIstream file(fileName);
        file.m_memSizeAndFlags = 0; // on the stack
        if (!file.isOk())
        {
            tqgDX9OutputDebugString("HLSL COMPILE: Could not find file: \n");
            tqgDX9OutputDebugString(fileName);
            reportErrors = false;
        }
        else if (errors == nullptr)
        {
            reportErrors = false;
        }
    }
    return finishCompile(result, code, errors, reportErrors);
}

// Takes over both buffers and releases them on every path, so callers must not use them
// afterwards. The answer depends on the device shader's existence, so a refused creation gives
// false even after a successful compile.
tqBool tqgShaderDX9::finishCompile(HRESULT result, ID3DXBuffer* code, ID3DXBuffer* errors,
                                   tqBool reportErrors)
{
    if (tqgDX9Failed(result))
    {
        if (reportErrors)
        {
            outputErrors(errors);
        }
        tqgDX9ReleaseAndClear(errors);
        tqgDX9ReleaseAndClear(code);
        tqgDX9ReleaseAndClear(m_constantTable);
        m_bound = false;
        return false;
    }
    // A successful compile can still hand back warnings; they are dropped unread.
    tqgDX9ReleaseAndClear(errors);
    if (code != nullptr && code->GetBufferPointer() != nullptr)
    {
        createDeviceShader(static_cast<const tqUint32*>(code->GetBufferPointer()));
    }
    tqgDX9ReleaseAndClear(code);
    registerKnownConstants();
    m_bound = false;
    return hasDeviceShader();
}

void tqgShaderDX9::registerKnownConstants()
{
    if (m_constantTable == nullptr)
    {
        return;
    }
    for (const tqgKnownShaderConstant* row = tqgKnownShaderConstants;
         row->m_matrixSemantic != 0 || row->m_stateSemantic != 0; ++row)
    {
        D3DXHANDLE handle = m_constantTable->GetConstantByName(nullptr, row->m_name);
        // The compiler drops constants the shader does not use, so a missing name is normal.
        if (handle == nullptr)
        {
            continue;
        }
        D3DXCONSTANT_DESC desc = {};
        tqUint32 count = 1;
        if (tqgDX9Failed(m_constantTable->GetConstantDesc(handle, &desc, &count)) || count < 1)
        {
            continue;
        }
        // Sizes in floats, from the compiled shader.
        const tqUint32 floats = desc.RegisterCount * 4;
        // A matrix that fills 4 registers gives 16 floats and one that fills 3 gives 12; a lone
        // float3 still takes a whole register and gives 4.
        if (row->m_matrixSemantic != 0)
        {
            registerExtendedConstant(row->m_matrixSemantic, floats, tqInt32(desc.RegisterIndex));
        }
        else
        {
            registerConstant(row->m_stateSemantic, floats, tqInt32(desc.RegisterIndex));
        }
    }
}

tqBool tqgShaderDX9::bind()
{
    tqgShader::bind();
    if (m_bound)
    {
        return true;
    }
    if (!hasDeviceShader())
    {
        return false;
    }
    setOnDevice(true);
    m_bound = true;
    return true;
}

tqBool tqgShaderDX9::unbind()
{
    setOnDevice(false);
    m_bound = false;
    return true;
}

void tqgShaderDX9::release()
{
    // The shader leaves the device before its reference goes, and the table is dropped with it, so
    // a later compile starts from null pointers.
    if (m_bound)
    {
        unbind();
    }
    releaseDeviceShader();
    tqgDX9ReleaseAndClear(m_constantTable);
}

void tqgShaderDX9::setShaderConstants(tqInt32 entryIndex, const float* data)
{
    if (entryIndex < 0 || entryIndex >= m_constants.getSize() || data == nullptr)
    {
        return;
    }
    const tqgShaderConstant& constant = m_constants[entryIndex];
    // Despite its name the field is used as a count of floats: 16 means 4 registers.
    const tqUint32 floats = constant.m_sizeInBytes;
    const tqUint32 registers = floats / 4;
    if (floats == 16 || floats == 12)
    {
        // The first floats / 4 rows of the transpose, that is as many columns of the matrix.
        float transposed[16];
        // data must hold all 16 floats even when 12 are sent. Row 0 becomes data[0], data[4],
        // data[8], data[12], so a translation at data[12] to data[14] lands in the fourth
        // component of the first three rows. With 12 floats the last row, data[3], data[7],
        // data[11] and data[15], is not sent.
        for (tqInt32 row = 0; row < 4; ++row)
        {
            for (tqInt32 column = 0; column < 4; ++column)
            {
                transposed[4 * row + column] = data[4 * column + row];
            }
        }
        uploadConstants(tqUint32(constant.m_register), transposed, registers);
        return;
    }
    if (registers > 0)
    {
        uploadConstants(tqUint32(constant.m_register), data, registers);
    }
}

// Asks the constant table on every call, so it also works for names the library does not know.
// value must hold 4 floats per register: a constant in 3 registers reads 12.
void tqgShaderDX9::setConstantByName(const char* name, const float* value)
{
    if (m_constantTable == nullptr || name == nullptr || value == nullptr)
    {
        return;
    }
    D3DXHANDLE handle = m_constantTable->GetConstantByName(nullptr, name);
    if (handle == nullptr)
    {
        return;
    }
    D3DXCONSTANT_DESC desc = {};
    tqUint32 count = 1;
    if (!tqgDX9Failed(m_constantTable->GetConstantDesc(handle, &desc, &count)) && count >= 1)
    {
        uploadConstants(desc.RegisterIndex, value, desc.RegisterCount);
    }
}

tqgVertexShaderDX9::~tqgVertexShaderDX9()
{
    // This must run here, while the virtual hooks still reach this class.
    release();
}

tqgShader* tqgVertexShaderDX9::create(tqgDisplayContext* context)
{
    return new tqgVertexShaderDX9(context);
}

void tqgVertexShaderDX9::createDeviceShader(const tqUint32* code)
{
    m_d3dDevice->CreateVertexShader(code, &m_shader);
}

void tqgVertexShaderDX9::setOnDevice(tqBool on)
{
    m_d3dDevice->SetVertexShader(on ? m_shader : nullptr);
}

void tqgVertexShaderDX9::uploadConstants(tqUint32 firstRegister, const float* data, tqUint32 count)
{
    // count is in registers of 4 floats, so 16 floats are a count of 4.
    m_d3dDevice->SetVertexShaderConstantF(firstRegister, data, count);
}

tqgD3DXGetShaderProfileFunction tqgVertexShaderDX9::getProfileFunction() const
{
    return tqgDX9D3DX.D3DXGetVertexShaderProfile;
}

void tqgVertexShaderDX9::releaseDeviceShader()
{
    tqgDX9ReleaseAndClear(m_shader);
}

tqgPixelShaderDX9::~tqgPixelShaderDX9()
{
    release();
}

tqgShader* tqgPixelShaderDX9::create(tqgDisplayContext* context)
{
    return new tqgPixelShaderDX9(context);
}

void tqgPixelShaderDX9::createDeviceShader(const tqUint32* code)
{
    m_d3dDevice->CreatePixelShader(code, &m_shader);
}

void tqgPixelShaderDX9::setOnDevice(tqBool on)
{
    // Null hands pixel work back to the fixed-function texture stages.
    m_d3dDevice->SetPixelShader(on ? m_shader : nullptr);
}

void tqgPixelShaderDX9::uploadConstants(tqUint32 firstRegister, const float* data, tqUint32 count)
{
    // Pixel constants have their own registers, so the same index means a different register than
    // in the vertex shader.
    m_d3dDevice->SetPixelShaderConstantF(firstRegister, data, count);
}

tqgD3DXGetShaderProfileFunction tqgPixelShaderDX9::getProfileFunction() const
{
    return tqgDX9D3DX.D3DXGetPixelShaderProfile;
}

void tqgPixelShaderDX9::releaseDeviceShader()
{
    tqgDX9ReleaseAndClear(m_shader);
}
