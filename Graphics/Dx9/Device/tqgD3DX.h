#pragma once
// The D3DX side of the device interface: the nine entry points the back end resolves by name from the
// optional D3DX library, and the buffer, constant-table and effect interfaces they hand out. Every
// caller tests an entry point for null before it calls it: the library may be absent.

#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

// Handles of constants, parameters, techniques and passes; null is "none".
typedef const char* D3DXHANDLE;

// D3DX_DEFAULT asks the reader to take a size or count from the file.
constexpr tqUint32 D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr tqUint32 D3DX_FILTER_NONE = 1;

struct D3DXMACRO
{
    const char* Name;
    const char* Definition;
};

enum D3DXRESOURCETYPE : tqUint32
{
    D3DXRT_TEXTURE = 3,
    D3DXRT_VOLUMETEXTURE = 4,
    D3DXRT_CUBETEXTURE = 5
};

struct D3DXIMAGE_INFO
{
    tqUint32 Width;
    tqUint32 Height;
    tqUint32 Depth;
    tqUint32 MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
};

class ID3DXBuffer : public IUnknown
{
public:
    virtual void* GetBufferPointer() = 0;
    virtual tqUint32 GetBufferSize() = 0;
};

enum D3DXREGISTER_SET : tqUint32
{
    D3DXRS_BOOL = 0,
    D3DXRS_INT4 = 1,
    D3DXRS_FLOAT4 = 2,
    D3DXRS_SAMPLER = 3
};

struct D3DXCONSTANT_DESC
{
    const char* Name;
    D3DXREGISTER_SET RegisterSet;
    tqUint32 RegisterIndex;
    tqUint32 RegisterCount;
    tqUint32 Rows;
    tqUint32 Columns;
    tqUint32 Elements;
    tqUint32 Bytes;
};

class ID3DXConstantTable : public IUnknown
{
public:
    // parent null looks among the top-level constants; null when there is none of that name.
    virtual D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) = 0;
    // count is in: room in desc; out: descriptions written.
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, tqUint32* count) = 0;
};

enum D3DXPARAMETER_TYPE : tqUint32
{
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_STRING = 4,
    D3DXPT_TEXTURE = 5,
    D3DXPT_TEXTURE2D = 7
};

struct D3DXPARAMETER_DESC
{
    const char* Name;
    const char* Semantic;
    D3DXPARAMETER_TYPE Type;
    tqUint32 Rows;
    tqUint32 Columns;
    tqUint32 Elements;
    tqUint32 Annotations;
};

struct D3DXTECHNIQUE_DESC
{
    const char* Name;
    tqUint32 Passes;
    tqUint32 Annotations;
};

class ID3DXEffect : public IUnknown
{
public:
    // parent null: the top-level parameters; null past the last.
    virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, tqUint32 index) = 0;
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) = 0;
    virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
    // Annotations of a parameter, technique or pass.
    virtual D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) = 0;
    virtual HRESULT GetString(D3DXHANDLE parameter, const char** text) = 0;
    virtual HRESULT GetInt(D3DXHANDLE parameter, tqInt32* value) = 0;
    virtual HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, tqUint32 count) = 0;
    virtual D3DXHANDLE GetTechniqueByName(const char* name) = 0;
    virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
    virtual D3DXHANDLE GetPass(D3DXHANDLE technique, tqUint32 index) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual HRESULT Begin(tqUint32* passes, tqUint32 flags) = 0;
    virtual HRESULT BeginPass(tqUint32 pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, tqUint32 count) = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

// The nine entry points, as the back end calls them. Include handlers, effect pools and palettes are
// never passed: those arguments are always null.
typedef HRESULT (*tqgD3DXCompileShaderFunction)(const char* source, tqUint32 size, const D3DXMACRO* defines,
                                                void* include, const char* entry, const char* profile,
                                                tqUint32 flags, ID3DXBuffer** code, ID3DXBuffer** errors,
                                                ID3DXConstantTable** constants);
typedef HRESULT (*tqgD3DXCompileShaderFromFileAFunction)(const char* fileName, const D3DXMACRO* defines,
                                                         void* include, const char* entry,
                                                         const char* profile, tqUint32 flags,
                                                         ID3DXBuffer** code, ID3DXBuffer** errors,
                                                         ID3DXConstantTable** constants);
typedef HRESULT (*tqgD3DXCreateEffectFunction)(IDirect3DDevice9* device, const void* data, tqUint32 size,
                                               const D3DXMACRO* defines, void* include, tqUint32 flags,
                                               void* pool, ID3DXEffect** effect, ID3DXBuffer** errors);
typedef HRESULT (*tqgD3DXCreateCubeTextureFromFileInMemoryFunction)(IDirect3DDevice9* device,
                                                                    const void* data, tqUint32 size,
                                                                    IDirect3DCubeTexture9** texture);
typedef HRESULT (*tqgD3DXCreateTextureFromFileInMemoryExFunction)(
    IDirect3DDevice9* device, const void* data, tqUint32 size, tqUint32 width, tqUint32 height,
    tqUint32 levels, tqUint32 usage, D3DFORMAT format, D3DPOOL pool, tqUint32 filter, tqUint32 mipFilter,
    tqUint32 colourKey, D3DXIMAGE_INFO* info, void* palette, IDirect3DTexture9** texture);
typedef HRESULT (*tqgD3DXCreateVolumeTextureFromFileInMemoryExFunction)(
    IDirect3DDevice9* device, const void* data, tqUint32 size, tqUint32 width, tqUint32 height,
    tqUint32 depth, tqUint32 levels, tqUint32 usage, D3DFORMAT format, D3DPOOL pool, tqUint32 filter,
    tqUint32 mipFilter, tqUint32 colourKey, D3DXIMAGE_INFO* info, void* palette,
    IDirect3DVolumeTexture9** texture);
typedef const char* (*tqgD3DXGetShaderProfileFunction)(IDirect3DDevice9* device);
typedef HRESULT (*tqgD3DXLoadSurfaceFromSurfaceFunction)(IDirect3DSurface9* destination,
                                                         const void* destPalette, const RECT* destRect,
                                                         IDirect3DSurface9* source, const void* sourcePalette,
                                                         const RECT* sourceRect, tqUint32 filter,
                                                         tqUint32 colourKey);
