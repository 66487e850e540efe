#pragma once
// A fake D3DX beside the recording device: the nine entry points answer from a script and log their
// calls. Compiling hands out a code buffer and a constant table of the script's constants (or an error
// buffer); the image readers hand out the script's image information and a recording texture of that
// size; effects are built from the script's parameters, annotations, techniques and passes.

#include <string>
#include <vector>

#include "Graphics/Dx9/Device/tqgD3DX.h"
#include "Tests/Dx9/Recording/tqgDX9RecordingObject.h"

struct tqgDX9RecordingConstant
{
    std::string name;
    D3DXREGISTER_SET registerSet;
    tqUint32 registerIndex;
    tqUint32 registerCount;
};

// A parameter, or an annotation of a parameter, technique or pass.
struct tqgDX9RecordingEffectValue
{
    std::string name;
    std::string semantic;
    D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
    std::string text;
    tqInt32 integer = 0;
    std::vector<float> floats;
    std::vector<tqgDX9RecordingEffectValue> annotations;
};

struct tqgDX9RecordingPass
{
    std::vector<tqgDX9RecordingEffectValue> annotations;
};

struct tqgDX9RecordingTechnique
{
    std::string name;
    std::vector<tqgDX9RecordingEffectValue> annotations;
    std::vector<tqgDX9RecordingPass> passes;
};

struct tqgDX9RecordingD3DXScript
{
    HRESULT compileResult = D3D_OK;
    std::vector<tqgDX9RecordingConstant> constants;
    std::string compileErrors;
    // What the last compile was given as defines: "NAME=DEFINITION" each, up to the ending pair of null
    // pointers, then "end"; nothing for a null list.
    std::vector<std::string> seenDefines;
    const char* vertexProfile = "vs_3_0";
    const char* pixelProfile = "ps_3_0";
    HRESULT imageResult = D3D_OK;
    // Width, height, depth and levels of the texture the readers make; its format.
    D3DXIMAGE_INFO imageInfo = {4, 4, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE};
    HRESULT effectResult = D3D_OK;
    std::vector<tqgDX9RecordingEffectValue> effectParameters;
    std::vector<tqgDX9RecordingTechnique> effectTechniques;
};

class tqgDX9RecordingD3DX
{
public:
    // The script the entry points answer from; a test sets it, the fixture puts the default back.
    static tqgDX9RecordingD3DXScript& script();
    // The entry point of a D3DX name; null for other names.
    static void* findEntryPoint(const char* name);
};

class tqgDX9RecordingBuffer9 : public tqgDX9Recorded<ID3DXBuffer>
{
public:
    tqgDX9RecordingBuffer9(const char* kind, const void* data, tqUint32 size);
    void* GetBufferPointer() override;
    tqUint32 GetBufferSize() override;

    std::vector<tqUint8> m_bytes;
};

class tqgDX9RecordingConstantTable : public tqgDX9Recorded<ID3DXConstantTable>
{
public:
    explicit tqgDX9RecordingConstantTable(const std::vector<tqgDX9RecordingConstant>& constants);
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, const char* name) override;
    HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, tqUint32* count) override;

    std::vector<tqgDX9RecordingConstant> m_constants;
};
