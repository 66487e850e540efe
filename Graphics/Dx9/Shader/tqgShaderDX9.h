#pragma once
// The Direct3D 9 HLSL shaders. A shader is compiled by D3DX from a file or a stream (or loaded
// compiled), made on the device, and registers every constant whose name the library knows, with the
// register and size (in floats, 4 per register) that the compiled shader gives. Without D3DX no shader
// is ever made: every load fails and nothing reaches the device, and drawing uses the fixed-function
// pipeline.
//
// A load or compile answers whether the shader exists afterwards; once it exists, further loads and
// compiles do nothing. The profile argument of the core's compile calls is not used: the profile is the
// highest the device supports. Messages of failed compiles go to the debug output.
//
// The vertex and pixel classes differ only in their device and D3DX calls.

#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Dx9/Device/tqgD3DX.h"

class tqgShaderDX9 : public tqgShader
{
public:
    explicit tqgShaderDX9(tqgDisplayContext* context);
    // Releases the device shader and the constant table.
    ~tqgShaderDX9() override;

    const char* getDefaultFileExtension() override;
    tqBool loadCompiled(tqIstream& stream, tqUint32 flags) override;
    tqBool compileFromStream(tqIstream& stream, const char* entryPoint, const char* profile,
                             const char* sourceName, const char* const* defines) override;
    tqBool compileFromFile(const char* fileName, const char* entryPoint, const char* profile,
                           const char* sourceName, const char* const* defines) override;
    tqBool bind() override;
    tqBool unbind() override;
    void release() override;
    // Matrices (16 or 12 floats) go transposed, 12 as three rows; anything else as given.
    void setShaderConstants(tqInt32 entryIndex, const float* data) override;
    // Any constant of the compiled shader, at its register, untransposed.
    void setConstantByName(const char* name, const float* value) override;

    tqBool hasDeviceShader() const { return getDeviceShader() != nullptr; }

    tqBool m_bound;
    IDirect3DDevice9* m_d3dDevice;
    ID3DXConstantTable* m_constantTable;

protected:
    virtual IUnknown* getDeviceShader() const = 0;
    virtual void createDeviceShader(const tqUint32* code) = 0;
    virtual void setOnDevice(tqBool on) = 0;
    virtual void uploadConstants(tqUint32 firstRegister, const float* data, tqUint32 count) = 0;
    virtual tqgD3DXGetShaderProfileFunction getProfileFunction() const = 0;
    virtual void releaseDeviceShader() = 0;

private:
    const char* getProfile() const;
    // Code and errors of a compile: the device shader from the code, the known constants registered.
    tqBool finishCompile(HRESULT result, ID3DXBuffer* code, ID3DXBuffer* errors, tqBool reportErrors);
    void registerKnownConstants();
};

class tqgVertexShaderDX9 : public tqgShaderDX9
{
public:
    explicit tqgVertexShaderDX9(tqgDisplayContext* context) : tqgShaderDX9(context), m_shader(nullptr) {}
    ~tqgVertexShaderDX9() override;
    static tqgShader* create(tqgDisplayContext* context);

    IDirect3DVertexShader9* m_shader;

protected:
    IUnknown* getDeviceShader() const override { return m_shader; }
    void createDeviceShader(const tqUint32* code) override;
    void setOnDevice(tqBool on) override;
    void uploadConstants(tqUint32 firstRegister, const float* data, tqUint32 count) override;
    tqgD3DXGetShaderProfileFunction getProfileFunction() const override;
    void releaseDeviceShader() override;
};

class tqgPixelShaderDX9 : public tqgShaderDX9
{
public:
    explicit tqgPixelShaderDX9(tqgDisplayContext* context) : tqgShaderDX9(context), m_shader(nullptr) {}
    ~tqgPixelShaderDX9() override;
    static tqgShader* create(tqgDisplayContext* context);

    IDirect3DPixelShader9* m_shader;

protected:
    IUnknown* getDeviceShader() const override { return m_shader; }
    void createDeviceShader(const tqUint32* code) override;
    void setOnDevice(tqBool on) override;
    void uploadConstants(tqUint32 firstRegister, const float* data, tqUint32 count) override;
    tqgD3DXGetShaderProfileFunction getProfileFunction() const override;
    void releaseDeviceShader() override;
};
