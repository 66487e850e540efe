/*
 * Gives tests a Direct3D 9 device they can steer and question, with no graphics hardware behind
 * it. Tests script failures and cooperative levels beforehand, let the code under test make its
 * calls, then read the result from the state getters and the public members. The device also owns
 * the counter of default-pool resources: each counted resource takes m_pool from it when built and
 * lowers the count when destroyed, wherever its last reference is dropped.
 */
#pragma once
// The recording device: every call is logged as "<device>.<call>(<arguments>)" and the states set are
// kept for tests to read. TestCooperativeLevel answers from a script (D3D_OK once it is used up); any
// call can be made to fail by name. Reset refuses with D3DERR_INVALIDCALL while a default-pool resource
// lives, as Direct3D 9 does. The device holds a reference on what is bound to it (textures, streams,
// indices, render targets, declaration, shaders) and lets go of it when unbound or destroyed.

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Tests/Dx9/Recording/tqgDX9RecordingResources.h"

// A forward declaration is enough because only a pointer is kept here; the Direct3D header
// declares the device in the same way, so neither header has to include the other.
class tqgDX9RecordingDirect3D;

// The counting base starts each object with one reference, so whoever creates a device owns it
// from the start and has to release it.
class tqgDX9RecordingDevice : public tqgDX9Recorded<IDirect3DDevice9>
{
public:
    tqgDX9RecordingDevice(tqgDX9RecordingDirect3D* direct3d, tqUint32 adapter, D3DDEVTYPE type,
                          tqUint32 behaviour, const D3DPRESENT_PARAMETERS& parameters);
    // Runs when drop() takes the count to zero and deletes the object through the virtual
    // destructor of the counting base.
    ~tqgDX9RecordingDevice() override;

    // Script.
    void failCall(const std::string& call) { m_failing.insert(call); }
    // The names form a set, so one succeedCall undoes any number of failCall calls with the same
    // name, and erasing a name that was not set does nothing.
    void succeedCall(const std::string& call) { m_failing.erase(call); }
    // Answers are appended, so a sequence is scripted in order, for example D3DERR_DEVICELOST
    // twice and then D3DERR_DEVICENOTRESET.
    void queueCooperativeLevel(HRESULT answer) { m_cooperativeLevels.push_back(answer); }
    // Counts resources, not levels: a default-pool texture with four levels adds one, and the
    // surfaces got from its levels add none.
    int liveDefaultPoolResources() const { return m_pool->defaultPoolResources; }

    // What was set, for tests to read; -1 when never set.
    tqInt64 renderState(tqUint32 state) const;
    // The 64-bit result leaves room for -1 beside the full 32-bit range: a stored 0xFFFFFFFF is
    // 4294967295 and cannot be taken for a state never set.
    tqInt64 samplerState(tqUint32 sampler, tqUint32 type) const;
    tqInt64 textureStageState(tqUint32 stage, tqUint32 type) const;

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirty) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(tqUint32 count, const void* rects, tqUint32 flags, tqUint32 colour, float z,
                  tqUint32 stencil) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDirect3D(IDirect3D9** direct3d) override;
    HRESULT GetBackBuffer(tqUint32 swapChain, tqUint32 index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;

    HRESULT GetRenderTarget(tqUint32 index, IDirect3DSurface9** surface) override;
    HRESULT SetRenderTarget(tqUint32 index, IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* destination) override;
    HRESULT CreateOffscreenPlainSurface(tqUint32 width, tqUint32 height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, void* shared) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, tqUint32 value) override;
    HRESULT SetTextureStageState(tqUint32 stage, D3DTEXTURESTAGESTATETYPE type, tqUint32 value) override;
    HRESULT SetSamplerState(tqUint32 sampler, D3DSAMPLERSTATETYPE type, tqUint32 value) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT SetLight(tqUint32 index, const D3DLIGHT9* light) override;
    HRESULT LightEnable(tqUint32 index, tqInt32 enable) override;
    HRESULT SetSoftwareVertexProcessing(tqInt32 software) override;

    HRESULT SetFVF(tqUint32 fvf) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT SetStreamSource(tqUint32 stream, IDirect3DVertexBuffer9* buffer, tqUint32 offset,
                            tqUint32 stride) override;
    HRESULT SetStreamSourceFreq(tqUint32 stream, tqUint32 setting) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT CreateVertexBuffer(tqUint32 length, tqUint32 usage, tqUint32 fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, void* shared) override;
    HRESULT CreateIndexBuffer(tqUint32 length, tqUint32 usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void* shared) override;

    HRESULT CreateTexture(tqUint32 width, tqUint32 height, tqUint32 levels, tqUint32 usage, D3DFORMAT format,
                          D3DPOOL pool, IDirect3DTexture9** texture, void* shared) override;
    HRESULT CreateVolumeTexture(tqUint32 width, tqUint32 height, tqUint32 depth, tqUint32 levels,
                                tqUint32 usage, D3DFORMAT format, D3DPOOL pool,
                                IDirect3DVolumeTexture9** texture, void* shared) override;
    HRESULT SetTexture(tqUint32 stage, IDirect3DBaseTexture9* texture) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, tqUint32 startVertex, tqUint32 primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, tqUint32 primitiveCount, const void* vertices,
                            tqUint32 stride) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, tqInt32 baseVertex, tqUint32 minIndex,
                                 tqUint32 numVertices, tqUint32 startIndex, tqUint32 primitiveCount) override;

    HRESULT CreateVertexShader(const tqUint32* code, IDirect3DVertexShader9** shader) override;
    HRESULT CreatePixelShader(const tqUint32* code, IDirect3DPixelShader9** shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    // count is in registers of four floats, so a count of 2 takes eight floats from data.
    HRESULT SetVertexShaderConstantF(tqUint32 firstRegister, const float* data, tqUint32 count) override;
    HRESULT SetPixelShaderConstantF(tqUint32 firstRegister, const float* data, tqUint32 count) override;

    tqgDX9RecordingDirect3D* m_direct3d;
    tqUint32 m_adapter;
    D3DDEVTYPE m_type;
    tqUint32 m_behaviour;
    // Held by value, so changes the caller makes to its own structure after the call do not reach
    // this copy.
    D3DPRESENT_PARAMETERS m_parameters;
    // Shared with the counted resources, which keep only a plain pointer to the device; through
    // their own share they can still lower the count after the device is gone. It must be set
    // before the first counted default-pool resource is built, because that constructor
    // dereferences it.
    std::shared_ptr<tqgDX9RecordingPoolCount> m_pool;
    std::map<tqUint32, D3DMATRIX> m_transforms;
    std::map<tqUint32, D3DLIGHT9> m_lights;
    // One float per entry, so a full register takes four entries. Read it with find or count:
    // operator[] would insert a zero and hide that the float was never set.
    std::map<tqUint32, float> m_vertexConstants;
    std::map<tqUint32, float> m_pixelConstants;
    // The vertex bytes of each DrawPrimitiveUP, as many vertices as its primitives take.
    std::vector<std::vector<tqUint8>> m_drawnVertices;

private:
    // Logs the call with its result; a call named in m_failing answers E_FAIL.
    HRESULT answer(const char* call, const std::string& arguments, HRESULT result = D3D_OK);
    void makeSwapChainSurfaces();
    void releaseSwapChainSurfaces();

    // Names have to match exactly, including upper and lower case, since the set compares whole
    // strings.
    std::set<std::string> m_failing;
    std::deque<HRESULT> m_cooperativeLevels;
    std::map<tqUint32, tqUint32> m_renderStates;
    // The key joins the sampler number and the state type, so the same type on two samplers keeps
    // two separate values.
    std::map<std::pair<tqUint32, tqUint32>, tqUint32> m_samplerStates;
    std::map<std::pair<tqUint32, tqUint32>, tqUint32> m_stageStates;
    // The device's own surfaces, kept apart from m_renderTarget and m_depthTarget, which are slots
    // for whatever is bound at the moment.
    tqgDX9RecordingSurface* m_backBuffer = nullptr;
    tqgDX9RecordingSurface* m_depthStencil = nullptr;
    // Bound objects, one reference each.
    std::map<tqUint32, IUnknown*> m_textures;
    // The values are IUnknown pointers, the slot type tqgDX9Rebind takes. An entry that operator[]
    // has just created is null, which that function treats as an empty slot.
    std::map<tqUint32, IUnknown*> m_streams;
    IUnknown* m_renderTarget = nullptr;
    IUnknown* m_depthTarget = nullptr;
    IUnknown* m_indices = nullptr;
    IUnknown* m_declaration = nullptr;
    IUnknown* m_vertexShader = nullptr;
    IUnknown* m_pixelShader = nullptr;
};
