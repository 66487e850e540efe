/*
 * Declares the abstract classes through which the back end drives a device. Control starts at the
 * entry point typed at the end, whose IDirect3D9 answers questions about adapters and formats and
 * then creates the device. The device makes the buffers, textures, shaders and declarations, and
 * takes them back through its Set calls before a draw. The order and signatures of the virtual
 * functions are the contract with a separately built library, so any change to them must raise
 * TQG_DX9_INTERFACE_VERSION. Most calls report failure through their HRESULT, to be tested before
 * an out pointer is used.
 */
#pragma once
// The object interfaces of the Direct3D-9-shaped device: the Direct3D object, the device and its
// resources. Objects count references; whoever creates or receives one through an out pointer holds a
// reference and gives it back with Release.
//
// Nothing in this interface is bound to a platform library: the loader hands out the Direct3D object of
// whatever library exports our interface tag (tqgDX9InterfaceTag.h), and tests hand out a recording
// one.

#include "Graphics/Dx9/Device/tqgDX9Types.h"

// Unlike the platform's COM interface of this name, it has no QueryInterface. The function tables
// therefore do not line up, and a platform object must never be called through these classes.
class IUnknown
{
public:
    // For a further holder of the same pointer; each call needs its own Release.
    virtual tqUint32 AddRef() = 0;
    // The last Release destroys the object; the result is the count left.
    virtual tqUint32 Release() = 0;

protected:
    // Protected, so that delete through an interface pointer does not compile and Release stays
    // the only way to let go.
    virtual ~IUnknown() {}
};

// Declared ahead because resources name the device and the device names the resources.
class IDirect3DDevice9;

class IDirect3DResource9 : public IUnknown
{
public:
    // The device comes through an out pointer, so the caller must release it; a forgotten one
    // keeps the device alive.
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
};

class IDirect3DSurface9 : public IDirect3DResource9
{
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // rect null locks the whole surface; a rectangle outside the surface fails.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, tqUint32 flags) = 0;
    // Ends the access begun by LockRect; the pointer obtained there must not be used afterwards.
    // Rows are stepped by the returned pitch, which may exceed the width: 100 pixels of 4 bytes
    // fill 400 bytes, yet rows may lie 512 apart.
    virtual HRESULT UnlockRect() = 0;
};

// The common type lets SetTexture take flat, volume and cube textures through one call.
class IDirect3DBaseTexture9 : public IDirect3DResource9
{
public:
    // A full chain for 256 by 256 has 9 levels, from 256 down to 1.
    virtual tqUint32 GetLevelCount() = 0;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9
{
public:
    virtual HRESULT GetLevelDesc(tqUint32 level, D3DSURFACE_DESC* desc) = 0;
    // Hands out a reference of its own, to be released apart from the texture's.
    virtual HRESULT GetSurfaceLevel(tqUint32 level, IDirect3DSurface9** surface) = 0;
    virtual HRESULT LockRect(tqUint32 level, D3DLOCKED_RECT* locked, const RECT* rect, tqUint32 flags) = 0;
    // Levels are locked one by one, so the level here must match the one given to LockRect.
    virtual HRESULT UnlockRect(tqUint32 level) = 0;
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9
{
public:
    // A box has two strides, one from row to row and one from slice to slice; neither may be
    // worked out from the size alone.
    virtual HRESULT LockBox(tqUint32 level, D3DLOCKED_BOX* locked, const D3DBOX* box, tqUint32 flags) = 0;
    virtual HRESULT UnlockBox(tqUint32 level) = 0;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9
{
public:
    virtual HRESULT GetLevelDesc(tqUint32 level, D3DSURFACE_DESC* desc) = 0;
    // A face and a level together name one image, and the unlock must name the same pair.
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, tqUint32 level, D3DLOCKED_RECT* locked, const RECT* rect,
                             tqUint32 flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, tqUint32 level) = 0;
};

class IDirect3DVertexBuffer9 : public IDirect3DResource9
{
public:
    // size 0 with offset 0 locks the whole buffer; a range past the end fails.
    virtual HRESULT Lock(tqUint32 offset, tqUint32 size, void** data, tqUint32 flags) = 0;
    // Must come before a draw that reads the buffer.
    virtual HRESULT Unlock() = 0;
    // Size says how many bytes a lock or a stream may reach.
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

class IDirect3DIndexBuffer9 : public IDirect3DResource9
{
public:
    // Offset and size are in bytes, not indices: with 16-bit indices, index 30 starts at byte 60.
    virtual HRESULT Lock(tqUint32 offset, tqUint32 size, void** data, tqUint32 flags) = 0;
    virtual HRESULT Unlock() = 0;
};

// Adds no methods: it is only created, set and released. Being a type of its own, like the two
// shader classes below, it cannot be passed where another kind of object is expected.
class IDirect3DVertexDeclaration9 : public IUnknown
{
};

class IDirect3DVertexShader9 : public IUnknown
{
};

class IDirect3DPixelShader9 : public IUnknown
{
};

class IDirect3D9;

// Holds state between calls: what a Set call establishes stays in force for later draws until it
// is replaced, so a draw depends on everything set before it.
class IDirect3DDevice9 : public IUnknown
{
public:
    // Lifetime and presentation.
    virtual HRESULT TestCooperativeLevel() = 0;
    // Resources in the default pool must be released first, or the reset fails. Afterwards the
    // device's states are back at their defaults and have to be set again.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
    virtual HRESULT Present(const RECT* source, const RECT* destination, HWND window, const void* dirty) = 0;
    // Draw calls belong between this and EndScene, and Present comes after EndScene.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    virtual HRESULT Clear(tqUint32 count, const void* rects, tqUint32 flags, tqUint32 colour, float z,
                          tqUint32 stencil) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
    virtual HRESULT GetDirect3D(IDirect3D9** direct3d) = 0;
    virtual HRESULT GetBackBuffer(tqUint32 swapChain, tqUint32 index, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface) = 0;

    // Render targets.
    virtual HRESULT GetRenderTarget(tqUint32 index, IDirect3DSurface9** surface) = 0;
    // Setting target 0 also resets the viewport to the whole surface, so a smaller one must be set
    // after this call.
    virtual HRESULT SetRenderTarget(tqUint32 index, IDirect3DSurface9* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
    // Copies from video memory to a system-memory surface of the same size and format, such as
    // CreateOffscreenPlainSurface can make.
    virtual HRESULT GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* destination) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(tqUint32 width, tqUint32 height, D3DFORMAT format,
                                                D3DPOOL pool, IDirect3DSurface9** surface, void* shared) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;

    // States.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, tqUint32 value) = 0;
    virtual HRESULT SetTextureStageState(tqUint32 stage, D3DTEXTURESTAGESTATETYPE type, tqUint32 value) = 0;
    // Values that are fractional by nature travel as the bits of a float: 1.0 is passed as
    // 0x3F800000, not as 1.
    virtual HRESULT SetSamplerState(tqUint32 sampler, D3DSAMPLERSTATETYPE type, tqUint32 value) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
    virtual HRESULT SetLight(tqUint32 index, const D3DLIGHT9* light) = 0;
    // Separate from SetLight: describing a light does not switch it on.
    virtual HRESULT LightEnable(tqUint32 index, tqInt32 enable) = 0;
    virtual HRESULT SetSoftwareVertexProcessing(tqInt32 software) = 0;

    // Vertex input.
    virtual HRESULT SetFVF(tqUint32 fvf) = 0;
    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration) = 0;
    // This and SetFVF replace each other; the later call decides how vertices are read.
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
    // Offset and stride are in bytes.
    virtual HRESULT SetStreamSource(tqUint32 stream, IDirect3DVertexBuffer9* buffer, tqUint32 offset,
                                    tqUint32 stride) = 0;
    virtual HRESULT SetStreamSourceFreq(tqUint32 stream, tqUint32 setting) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
    virtual HRESULT CreateVertexBuffer(tqUint32 length, tqUint32 usage, tqUint32 fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void* shared) = 0;
    virtual HRESULT CreateIndexBuffer(tqUint32 length, tqUint32 usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, void* shared) = 0;

    // Textures. Stages 0 to 7 and the vertex samplers.
    virtual HRESULT CreateTexture(tqUint32 width, tqUint32 height, tqUint32 levels, tqUint32 usage,
                                  D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                  void* shared) = 0;
    virtual HRESULT CreateVolumeTexture(tqUint32 width, tqUint32 height, tqUint32 depth, tqUint32 levels,
                                        tqUint32 usage, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DVolumeTexture9** texture, void* shared) = 0;
    // Null empties the stage. A texture left set is still referenced by the device.
    virtual HRESULT SetTexture(tqUint32 stage, IDirect3DBaseTexture9* texture) = 0;

    // Drawing.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, tqUint32 startVertex, tqUint32 primitiveCount) = 0;
    // Reads the vertices from the caller's memory and leaves stream 0 unset, so a buffer draw
    // after it must set its stream again.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, tqUint32 primitiveCount, const void* vertices,
                                    tqUint32 stride) = 0;
    // The base is added to every index: index 5 with base 100 reads vertex 105. The count is in
    // primitives, so 12 triangles of a list use 36 indices.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, tqInt32 baseVertex, tqUint32 minIndex,
                                         tqUint32 numVertices, tqUint32 startIndex,
                                         tqUint32 primitiveCount) = 0;

    // Shaders. Code is the compiled form a D3DX compiler hands out.
    virtual HRESULT CreateVertexShader(const tqUint32* code, IDirect3DVertexShader9** shader) = 0;
    virtual HRESULT CreatePixelShader(const tqUint32* code, IDirect3DPixelShader9** shader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
    // The count is in registers of four floats: a 4 by 4 matrix takes 4 and reads 16 floats.
    virtual HRESULT SetVertexShaderConstantF(tqUint32 firstRegister, const float* data, tqUint32 count) = 0;
    virtual HRESULT SetPixelShaderConstantF(tqUint32 firstRegister, const float* data, tqUint32 count) = 0;
};

// Works without a device, so that formats and modes can be checked before one is created.
class IDirect3D9 : public IUnknown
{
public:
    virtual tqUint32 GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(tqUint32 adapter, tqUint32 flags,
                                         D3DADAPTER_IDENTIFIER9* identifier) = 0;
    virtual HRESULT GetAdapterDisplayMode(tqUint32 adapter, D3DDISPLAYMODE* mode) = 0;
    virtual tqUint32 GetAdapterModeCount(tqUint32 adapter, D3DFORMAT format) = 0;
    // The index must lie below GetAdapterModeCount for the same adapter and format.
    virtual HRESULT EnumAdapterModes(tqUint32 adapter, D3DFORMAT format, tqUint32 index,
                                     D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetDeviceCaps(tqUint32 adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
    virtual HRESULT CheckDeviceType(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, tqInt32 windowed) = 0;
    virtual HRESULT CheckDeviceFormat(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      tqUint32 usage, D3DRESOURCETYPE resourceType,
                                      D3DFORMAT checkFormat) = 0;
    // Complements CheckDeviceFormat: two formats may each be supported and still not work
    // together.
    virtual HRESULT CheckDepthStencilMatch(tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    virtual HMONITOR GetAdapterMonitor(tqUint32 adapter) = 0;
    // The parameters are not const because the device may write back what it chose, such as the
    // back buffer's size.
    virtual HRESULT CreateDevice(tqUint32 adapter, D3DDEVTYPE type, HWND focusWindow, tqUint32 behaviourFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;
};

// The library's entry point.
typedef IDirect3D9* (*tqgDirect3DCreate9Function)(tqUint32 sdkVersion);
