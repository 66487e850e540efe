/*
 * Plays a Direct3D 9 device for tests: it draws nothing, but checks arguments, keeps state it is
 * given and logs the calls with their results. The device methods pass their provisional result to
 * answer(), which may turn it into a forced failure, writes the log entry and returns the code the
 * caller sees. Methods that give out an object finish in handOut(), which writes null on failure.
 * Bound objects sit in slots changed through tqgDX9Rebind, which the destructor empties. The
 * device also owns a back buffer and an optional depth surface, built from the present parameters
 * at construction and again after a successful Reset.
 */
#include "Tests/Dx9/Recording/tqgDX9RecordingDevice.h"

#include "Tests/Dx9/Recording/tqgDX9RecordingDirect3D.h"

typedef tqgRecordingLog L;

namespace
{
// Takes an untyped pointer so that one helper serves surfaces, buffers, textures, shaders and
// declarations in the log text.
std::string nameOf(const void* object)
{
    return tqgRecordedNameOf(object);
}

// Ends a call that gives out an object. A null out pointer is left alone, and any result other
// than exactly D3D_OK writes null. No reference is taken here: a getter must call hold()
// beforehand, while a newly made object passes its first reference on to the caller.
template <typename Out, typename Made> HRESULT handOut(HRESULT result, Out** out, Made* made)
{
    if (out == nullptr)
    {
        return result;
    }
    *out = result == D3D_OK ? made : nullptr;
    return result;
}
} // namespace

tqgDX9RecordingDevice::tqgDX9RecordingDevice(tqgDX9RecordingDirect3D* direct3d, tqUint32 adapter,
                                             D3DDEVTYPE type, tqUint32 behaviour,
                                             const D3DPRESENT_PARAMETERS& parameters)
    : tqgDX9Recorded("device"), m_direct3d(direct3d), m_adapter(adapter), m_type(type),
      m_behaviour(behaviour), m_parameters(parameters), m_pool(std::make_shared<tqgDX9RecordingPoolCount>())
{
    // The device keeps its parent alive, because GetDeviceCaps and GetDirect3D go back to it
    // later. The matching drop() is the last step of the destructor.
    m_direct3d->hold();
    makeSwapChainSurfaces();
}

tqgDX9RecordingDevice::~tqgDX9RecordingDevice()
{
    // Textures and streams are kept by number in maps of the same type, so one loop can empty
    // both. Only numbers that were used at some time have an entry.
    for (auto* slots : {&m_textures, &m_streams})
    {
        for (auto& bound : *slots)
        {
            tqgDX9Rebind(bound.second, nullptr);
        }
    }
    for (IUnknown** slot :
         {&m_renderTarget, &m_depthTarget, &m_indices, &m_declaration, &m_vertexShader, &m_pixelShader})
    {
        tqgDX9Rebind(*slot, nullptr);
    }
    releaseSwapChainSurfaces();
    // A newer device may have taken this place already, so the pointer is cleared only if it still
    // names this one.
    if (tqgDX9RecordingDirect3D::lastDevice() == this)
    {
        tqgDX9RecordingDirect3D::lastDevice() = nullptr;
    }
    // Comes last because it may give up the final reference to the parent, which nothing may touch
    // afterwards.
    m_direct3d->drop();
}

// Builds the surfaces from m_parameters and binds them as the current targets. It overwrites the
// owning pointers without looking at them, so a caller that already has surfaces must run
// releaseSwapChainSurfaces() first, as Reset does.
void tqgDX9RecordingDevice::makeSwapChainSurfaces()
{
    // Zero sizes and an unknown format are legal in windowed present parameters, where Direct3D
    // takes them from the window. Here fixed values stand in: 0 x 0 with D3DFMT_UNKNOWN gives a 1
    // x 1 surface of D3DFMT_X8R8G8B8.
    const tqUint32 width = m_parameters.BackBufferWidth != 0 ? m_parameters.BackBufferWidth : 1;
    const tqUint32 height = m_parameters.BackBufferHeight != 0 ? m_parameters.BackBufferHeight : 1;
    const D3DFORMAT format =
        m_parameters.BackBufferFormat != D3DFMT_UNKNOWN ? m_parameters.BackBufferFormat : D3DFMT_X8R8G8B8;
    m_backBuffer =
        new tqgDX9RecordingSurface(this, std::make_shared<tqgDX9RecordingImage>(width, height, 1, format),
                                   D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false);
    m_backBuffer->m_name.set(m_name.get() + ".backBuffer");
    tqgDX9Rebind(m_renderTarget, m_backBuffer);
    // Without an automatic depth buffer both m_depthStencil and the depth slot stay as they are,
    // and GetDepthStencilSurface answers D3DERR_NOTAVAILABLE until a test sets a surface.
    if (m_parameters.EnableAutoDepthStencil)
    {
        m_depthStencil = new tqgDX9RecordingSurface(
            this,
            std::make_shared<tqgDX9RecordingImage>(width, height, 1, m_parameters.AutoDepthStencilFormat),
            D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
        m_depthStencil->m_name.set(m_name.get() + ".depthStencil");
        tqgDX9Rebind(m_depthTarget, m_depthStencil);
    }
}

// Gives up the device's own references only; the target slots are separate and are emptied by the
// caller. Pointers are nulled, so a second run does nothing, and a missing depth surface is
// skipped.
void tqgDX9RecordingDevice::releaseSwapChainSurfaces()
{
    for (tqgDX9RecordingSurface** surface : {&m_backBuffer, &m_depthStencil})
    {
        if (*surface != nullptr)
        {
            (*surface)->drop();
            *surface = nullptr;
        }
    }
}

// Settles the result of a call and logs it. A name in m_failing turns the result into E_FAIL, but
// nothing here turns a failure into success, so a returned D3D_OK proves that the caller's own
// argument checks passed. Setting state 7 to 1 logs "7,1->" and then the text of the result.
HRESULT tqgDX9RecordingDevice::answer(const char* call, const std::string& arguments, HRESULT result)
{
    if (m_failing.count(call) != 0)
    {
        result = E_FAIL;
    }
    record(call, arguments + "->" + tqgDX9ResultText(result));
    return result;
}

// Gives -1 for a state that was never set. The 64-bit return type has room for every 32-bit value
// beside that marker, so a state set to 0xFFFFFFFF can be told from an unset one.
tqInt64 tqgDX9RecordingDevice::renderState(tqUint32 state) const
{
    auto it = m_renderStates.find(state);
    return it != m_renderStates.end() ? tqInt64(it->second) : -1;
}

// Looks up by the pair of sampler and type, with -1 again meaning never set.
tqInt64 tqgDX9RecordingDevice::samplerState(tqUint32 sampler, tqUint32 type) const
{
    auto it = m_samplerStates.find({sampler, type});
    return it != m_samplerStates.end() ? tqInt64(it->second) : -1;
}

tqInt64 tqgDX9RecordingDevice::textureStageState(tqUint32 stage, tqUint32 type) const
{
    auto it = m_stageStates.find({stage, type});
    return it != m_stageStates.end() ? tqInt64(it->second) : -1;
}

// Plays back a queue, one level for each call, and reports D3D_OK once it is empty. With
// D3DERR_DEVICELOST and D3DERR_DEVICENOTRESET queued, three calls give lost, not reset, then OK. A
// forced failure still uses up an entry.
HRESULT tqgDX9RecordingDevice::TestCooperativeLevel()
{
    HRESULT result = D3D_OK;
    if (!m_cooperativeLevels.empty())
    {
        result = m_cooperativeLevels.front();
        m_cooperativeLevels.pop_front();
    }
    return answer("TestCooperativeLevel", "", result);
}

// Swaps the present parameters and rebuilds the swap chain surfaces. The device's own surfaces are
// alive while the count is checked, so the count has to leave them out for a reset to succeed.
// States, textures, streams and shaders recorded earlier are not touched.
HRESULT tqgDX9RecordingDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    // Direct3D 9 refuses while anything of the default pool is alive: the caller must free it first.
    HRESULT result = parameters != nullptr && m_pool->defaultPoolResources == 0 ? D3D_OK : D3DERR_INVALIDCALL;
    result = answer("Reset",
                    parameters != nullptr ? L::number(parameters->BackBufferWidth) + "x" +
                                                L::number(parameters->BackBufferHeight)
                                          : "null",
                    result);
    // All changes wait for the final answer, so a refused or forced failure leaves the old
    // parameters, surfaces and targets in place. D3D_OK also implies that parameters is not null.
    if (result == D3D_OK)
    {
        // Must precede makeSwapChainSurfaces(), which reads the new size and formats from
        // m_parameters.
        m_parameters = *parameters;
        // The slots may hold surfaces set by the test, so they are emptied separately from the
        // device's own pair. Emptying the depth slot matters when the new parameters ask for no
        // depth surface, since nothing would rebind it then.
        tqgDX9Rebind(m_renderTarget, nullptr);
        tqgDX9Rebind(m_depthTarget, nullptr);
        releaseSwapChainSurfaces();
        makeSwapChainSurfaces();
    }
    return result;
}

HRESULT tqgDX9RecordingDevice::Present(const RECT*, const RECT*, HWND, const void*)
{
    return answer("Present", "");
}

HRESULT tqgDX9RecordingDevice::BeginScene()
{
    return answer("BeginScene", "");
}

HRESULT tqgDX9RecordingDevice::EndScene()
{
    return answer("EndScene", "");
}

HRESULT tqgDX9RecordingDevice::Clear(tqUint32 count, const void*, tqUint32 flags, tqUint32 colour, float z,
                                     tqUint32 stencil)
{
    return answer("Clear", L::number(count) + "," + L::hex(flags) + "," + L::hex(colour) + "," + L::real(z) +
                               "," + L::number(stencil));
}

// The caps come from the parent for the adapter and type this device was created with. If the
// parent has none for that pair, the call is refused and the caller's structure stays unwritten.
HRESULT tqgDX9RecordingDevice::GetDeviceCaps(D3DCAPS9* caps)
{
    const D3DCAPS9* found = m_direct3d->caps(m_adapter, m_type);
    const HRESULT result =
        answer("GetDeviceCaps", "", found != nullptr && caps != nullptr ? D3D_OK : D3DERR_INVALIDCALL);
    if (result == D3D_OK)
    {
        *caps = *found;
    }
    return result;
}

HRESULT tqgDX9RecordingDevice::GetDirect3D(IDirect3D9** direct3d)
{
    const HRESULT result = answer("GetDirect3D", "", direct3d != nullptr ? D3D_OK : D3DERR_INVALIDCALL);
    if (result == D3D_OK)
    {
        // The pointer given out carries its own reference, which the caller has to release.
        m_direct3d->hold();
    }
    return handOut(result, direct3d, m_direct3d);
}

HRESULT tqgDX9RecordingDevice::GetBackBuffer(tqUint32 swapChain, tqUint32 index, D3DBACKBUFFER_TYPE type,
                                             IDirect3DSurface9** surface)
{
    // There is a single swap chain with a single back buffer, so only chain 0, index 0 and the
    // mono type are accepted.
    HRESULT result = swapChain == 0 && index == 0 && type == D3DBACKBUFFER_TYPE_MONO && surface != nullptr
                         ? D3D_OK
                         : D3DERR_INVALIDCALL;
    result = answer("GetBackBuffer", L::number(swapChain) + "," + L::number(index), result);
    if (result == D3D_OK)
    {
        m_backBuffer->hold();
    }
    return handOut(result, surface, m_backBuffer);
}

HRESULT tqgDX9RecordingDevice::GetRenderTarget(tqUint32 index, IDirect3DSurface9** surface)
{
    // The slot is kept as IUnknown, so the surface interface has to be recovered by a cast. An
    // empty slot casts to null and ends as D3DERR_NOTAVAILABLE, the same as an index other than 0.
    IDirect3DSurface9* target = index == 0 ? dynamic_cast<IDirect3DSurface9*>(m_renderTarget) : nullptr;
    HRESULT result = target != nullptr && surface != nullptr ? D3D_OK : D3DERR_NOTAVAILABLE;
    result = answer("GetRenderTarget", L::number(index), result);
    if (result == D3D_OK)
    {
        // hold() belongs to the recording base, not to the Direct3D interface, hence the cast
        // across. It works only for surfaces that derive from that base, so foreign surfaces must
        // not be bound.
        dynamic_cast<tqgDX9RecordedBase*>(target)->hold();
    }
    return handOut(result, surface, target);
}

HRESULT tqgDX9RecordingDevice::SetRenderTarget(tqUint32 index, IDirect3DSurface9* surface)
{
    // Target 0 always has a surface.
    const HRESULT result = answer("SetRenderTarget", L::number(index) + "," + nameOf(surface),
                                  index == 0 && surface != nullptr ? D3D_OK : D3DERR_INVALIDCALL);
    if (result == D3D_OK)
    {
        tqgDX9Rebind(m_renderTarget, surface);
    }
    return result;
}

HRESULT tqgDX9RecordingDevice::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    IDirect3DSurface9* target = dynamic_cast<IDirect3DSurface9*>(m_depthTarget);
    const HRESULT result = answer("GetDepthStencilSurface", "",
                                  target != nullptr && surface != nullptr ? D3D_OK : D3DERR_NOTAVAILABLE);
    if (result == D3D_OK)
    {
        dynamic_cast<tqgDX9RecordedBase*>(target)->hold();
    }
    return handOut(result, surface, target);
}

// Unlike the render target, the depth surface may be null: that unbinds it, and
// GetDepthStencilSurface then finds nothing.
HRESULT tqgDX9RecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    const HRESULT result = answer("SetDepthStencilSurface", nameOf(surface));
    if (result == D3D_OK)
    {
        tqgDX9Rebind(m_depthTarget, surface);
    }
    return result;
}

HRESULT tqgDX9RecordingDevice::GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* destination)
{
    auto* from = dynamic_cast<tqgDX9RecordingSurface*>(target);
    auto* to = dynamic_cast<tqgDX9RecordingSurface*>(destination);
    // The casts give null for a null pointer or a foreign surface, which fails the test before any
    // field is read. The destination must be in system memory and match exactly in width, height
    // and format: D3DFMT_X8R8G8B8 into D3DFMT_A8R8G8B8 is refused although both take 32 bits.
    const bool fits = from != nullptr && to != nullptr && to->m_state.pool == D3DPOOL_SYSTEMMEM &&
                      from->m_image->width == to->m_image->width &&
                      from->m_image->height == to->m_image->height &&
                      from->m_image->format == to->m_image->format;
    const HRESULT result = answer("GetRenderTargetData", nameOf(target) + "," + nameOf(destination),
                                  fits ? D3D_OK : D3DERR_INVALIDCALL);
    if (result == D3D_OK)
    {
        // Copies the bytes rather than sharing the image, so later changes to the target do not
        // show in the copy the test reads.
        to->m_image->bytes = from->m_image->bytes;
    }
    return result;
}

HRESULT tqgDX9RecordingDevice::CreateOffscreenPlainSurface(tqUint32 width, tqUint32 height, D3DFORMAT format,
                                                           D3DPOOL pool, IDirect3DSurface9** surface, void*)
{
    const HRESULT result =
        answer("CreateOffscreenPlainSurface",
               L::number(width) + "," + L::number(height) + "," + L::number(format) + "," + L::number(pool),
               width != 0 && height != 0 && surface != nullptr ? D3D_OK : D3DERR_INVALIDCALL);
    tqgDX9RecordingSurface* made = nullptr;
    // The log entry carries no object name, so the surface can be made after the answer is known,
    // and a forced failure needs no check of its own.
    if (result == D3D_OK)
    {
        made = new tqgDX9RecordingSurface(
            this, std::make_shared<tqgDX9RecordingImage>(width, height, 1, format), 0, pool);
    }
    return handOut(result, surface, made);
}

HRESULT tqgDX9RecordingDevice::SetViewport(const D3DVIEWPORT9* viewport)
{
    // The log text reads the fields, so null has to be answered before the text is built.
    if (viewport == nullptr)
    {
        return answer("SetViewport", "null", D3DERR_INVALIDCALL);
    }
    return answer("SetViewport", L::number(viewport->X) + "," + L::number(viewport->Y) + "," +
                                     L::number(viewport->Width) + "," + L::number(viewport->Height) + "," +
                                     L::real(viewport->MinZ) + "," + L::real(viewport->MaxZ));
}

HRESULT tqgDX9RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, tqUint32 value)
{
    // Stored before the answer, so renderState() shows the last value asked for even when the call
    // is made to fail. The stage and sampler states work the same way.
    m_renderStates[state] = value;
    return answer("SetRenderState", L::number(state) + "," + L::number(value));
}

HRESULT tqgDX9RecordingDevice::SetTextureStageState(tqUint32 stage, D3DTEXTURESTAGESTATETYPE type,
                                                    tqUint32 value)
{
    m_stageStates[{stage, type}] = value;
    return answer("SetTextureStageState", L::number(stage) + "," + L::number(type) + "," + L::number(value));
}

HRESULT tqgDX9RecordingDevice::SetSamplerState(tqUint32 sampler, D3DSAMPLERSTATETYPE type, tqUint32 value)
{
    m_samplerStates[{sampler, type}] = value;
    return answer("SetSamplerState", L::number(sampler) + "," + L::number(type) + "," + L::number(value));
}

HRESULT tqgDX9RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (matrix == nullptr)
    {
        return answer("SetTransform", L::number(state) + ",null", D3DERR_INVALIDCALL);
    }
    // A full copy, because the caller's matrix may change after the call; a null matrix leaves the
    // earlier one in place.
    m_transforms[state] = *matrix;
    return answer("SetTransform", L::number(state) + "," + L::reals(matrix->m, 16));
}

HRESULT tqgDX9RecordingDevice::SetMaterial(const D3DMATERIAL9* material)
{
    if (material == nullptr)
    {
        return answer("SetMaterial", "null", D3DERR_INVALIDCALL);
    }
    // Each group of four is read from the address of r onwards, which relies on r, g, b and a
    // lying next to each other as floats.
    return answer("SetMaterial", L::reals(&material->Diffuse.r, 4) + "," + L::reals(&material->Ambient.r, 4) +
                                     "," + L::reals(&material->Specular.r, 4) + "," +
                                     L::reals(&material->Emissive.r, 4) + "," + L::real(material->Power));
}

HRESULT tqgDX9RecordingDevice::SetLight(tqUint32 index, const D3DLIGHT9* light)
{
    if (light == nullptr)
    {
        return answer("SetLight", L::number(index) + ",null", D3DERR_INVALIDCALL);
    }
    // The whole light is kept here, while the log shows only type, diffuse colour, position and
    // direction. A test that cares about range or attenuation has to read m_lights.
    m_lights[index] = *light;
    return answer("SetLight", L::number(index) + "," + L::number(light->Type) + "," +
                                  L::reals(&light->Diffuse.r, 4) + "," + L::reals(&light->Position.x, 3) +
                                  "," + L::reals(&light->Direction.x, 3));
}

HRESULT tqgDX9RecordingDevice::LightEnable(tqUint32 index, tqInt32 enable)
{
    return answer("LightEnable", L::number(index) + "," + L::number(enable));
}

HRESULT tqgDX9RecordingDevice::SetSoftwareVertexProcessing(tqInt32 software)
{
    return answer("SetSoftwareVertexProcessing", L::number(software));
}

HRESULT tqgDX9RecordingDevice::SetFVF(tqUint32 fvf)
{
    return answer("SetFVF", L::hex(fvf));
}

HRESULT tqgDX9RecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                       IDirect3DVertexDeclaration9** declaration)
{
    HRESULT result = elements != nullptr && declaration != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    tqgDX9RecordingDeclaration* made = nullptr;
    // The declaration's name goes into the log entry, so the object must exist before answer()
    // runs. The forced failure is therefore checked here first; otherwise handOut() would write
    // null and the new object would be lost with nobody to release it.
    if (result == D3D_OK && m_failing.count("CreateVertexDeclaration") == 0)
    {
        made = new tqgDX9RecordingDeclaration(elements);
    }
    result = answer("CreateVertexDeclaration", made != nullptr ? made->m_name.get() : "", result);
    return handOut(result, declaration, made);
}

HRESULT tqgDX9RecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    const HRESULT result = answer("SetVertexDeclaration", nameOf(declaration));
    // The slot follows the call even when the answer is a forced E_FAIL, unlike the render target
    // slot, which changes only on D3D_OK. Null empties it.
    tqgDX9Rebind(m_declaration, declaration);
    return result;
}

HRESULT tqgDX9RecordingDevice::SetStreamSource(tqUint32 stream, IDirect3DVertexBuffer9* buffer,
                                               tqUint32 offset, tqUint32 stride)
{
    const HRESULT result = answer("SetStreamSource", L::number(stream) + "," + nameOf(buffer) + "," +
                                                         L::number(offset) + "," + L::number(stride));
    // The first use of a stream number creates a null entry in the map, which is then rebound. The
    // offset and stride are only logged.
    tqgDX9Rebind(m_streams[stream], buffer);
    return result;
}

HRESULT tqgDX9RecordingDevice::SetStreamSourceFreq(tqUint32 stream, tqUint32 setting)
{
    // Logged in hex because the setting packs flag bits above a count: 0x40000064 is
    // D3DSTREAMSOURCE_INDEXEDDATA with 100 instances, which would be hard to read in decimal.
    return answer("SetStreamSourceFreq", L::number(stream) + "," + L::hex(setting));
}

HRESULT tqgDX9RecordingDevice::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    const HRESULT result = answer("SetIndices", nameOf(buffer));
    tqgDX9Rebind(m_indices, buffer);
    return result;
}

HRESULT tqgDX9RecordingDevice::CreateVertexBuffer(tqUint32 length, tqUint32 usage, tqUint32 fvf, D3DPOOL pool,
                                                  IDirect3DVertexBuffer9** buffer, void*)
{
    HRESULT result = length != 0 && buffer != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    tqgDX9RecordingVertexBuffer* made = nullptr;
    // Made ahead of the answer so that its name can close the log entry, and only if no failure is
    // forced, as for declarations. The vertex format code is logged but not given to the buffer.
    if (result == D3D_OK && m_failing.count("CreateVertexBuffer") == 0)
    {
        made = new tqgDX9RecordingVertexBuffer("vertexBuffer", this, length, usage, pool);
    }
    result = answer("CreateVertexBuffer",
                    L::number(length) + "," + L::hex(usage) + "," + L::hex(fvf) + "," + L::number(pool) +
                        (made != nullptr ? "," + made->m_name.get() : ""),
                    result);
    return handOut(result, buffer, made);
}

HRESULT tqgDX9RecordingDevice::CreateIndexBuffer(tqUint32 length, tqUint32 usage, D3DFORMAT format,
                                                 D3DPOOL pool, IDirect3DIndexBuffer9** buffer, void*)
{
    HRESULT result = length != 0 && buffer != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    tqgDX9RecordingIndexBuffer* made = nullptr;
    if (result == D3D_OK && m_failing.count("CreateIndexBuffer") == 0)
    {
        made = new tqgDX9RecordingIndexBuffer("indexBuffer", this, length, usage, pool);
    }
    result = answer("CreateIndexBuffer",
                    L::number(length) + "," + L::hex(usage) + "," + L::number(format) + "," +
                        L::number(pool) + (made != nullptr ? "," + made->m_name.get() : ""),
                    result);
    return handOut(result, buffer, made);
}

HRESULT tqgDX9RecordingDevice::CreateTexture(tqUint32 width, tqUint32 height, tqUint32 levels, tqUint32 usage,
                                             D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                             void*)
{
    HRESULT result = width != 0 && height != 0 && texture != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    tqgDX9RecordingTexture* made = nullptr;
    if (result == D3D_OK && m_failing.count("CreateTexture") == 0)
    {
        // The level count is passed on unchecked, since 0 is a legal request in Direct3D 9 for the
        // full mip chain.
        made = new tqgDX9RecordingTexture(this, width, height, levels, usage, format, pool);
    }
    result = answer("CreateTexture",
                    L::number(width) + "," + L::number(height) + "," + L::number(levels) + "," +
                        L::hex(usage) + "," + L::number(format) + "," + L::number(pool) +
                        (made != nullptr ? "," + made->m_name.get() : ""),
                    result);
    return handOut(result, texture, made);
}

HRESULT tqgDX9RecordingDevice::CreateVolumeTexture(tqUint32 width, tqUint32 height, tqUint32 depth,
                                                   tqUint32 levels, tqUint32 usage, D3DFORMAT format,
                                                   D3DPOOL pool, IDirect3DVolumeTexture9** texture, void*)
{
    // Any zero dimension is refused, depth included.
    HRESULT result =
        width != 0 && height != 0 && depth != 0 && texture != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    tqgDX9RecordingVolumeTexture* made = nullptr;
    if (result == D3D_OK && m_failing.count("CreateVolumeTexture") == 0)
    {
        made = new tqgDX9RecordingVolumeTexture(this, width, height, depth, levels, usage, format, pool);
    }
    result = answer("CreateVolumeTexture",
                    L::number(width) + "," + L::number(height) + "," + L::number(depth) + "," +
                        L::number(levels) + "," + L::hex(usage) + "," + L::number(format) + "," +
                        L::number(pool) + (made != nullptr ? "," + made->m_name.get() : ""),
                    result);
    return handOut(result, texture, made);
}

HRESULT tqgDX9RecordingDevice::SetTexture(tqUint32 stage, IDirect3DBaseTexture9* texture)
{
    // Accepts stages 0 to 7 and the four vertex texture samplers, which Direct3D numbers from 257
    // to 260. Stage 8 is refused and its entry in m_textures is never made.
    const bool valid = stage < 8 || (stage >= D3DVERTEXTEXTURESAMPLER0 && stage <= D3DVERTEXTEXTURESAMPLER3);
    const HRESULT result =
        answer("SetTexture", L::number(stage) + "," + nameOf(texture), valid ? D3D_OK : D3DERR_INVALIDCALL);
    if (result == D3D_OK)
    {
        tqgDX9Rebind(m_textures[stage], texture);
    }
    return result;
}

HRESULT tqgDX9RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, tqUint32 startVertex,
                                             tqUint32 primitiveCount)
{
    return answer("DrawPrimitive",
                  L::number(type) + "," + L::number(startVertex) + "," + L::number(primitiveCount));
}

HRESULT tqgDX9RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, tqUint32 primitiveCount,
                                               const void* vertices, tqUint32 stride)
{
    if (vertices != nullptr)
    {
        // The vertex count follows from the primitive type: 2 lines of a list take 4 vertices, 2
        // triangles of a list take 6, and a strip of 2 triangles takes 4. The sums are done in 64
        // bits so that a large primitive count does not wrap.
        const tqUint64 count = type == D3DPT_LINELIST        ? 2ull * primitiveCount
                               : type == D3DPT_TRIANGLELIST  ? 3ull * primitiveCount
                               : type == D3DPT_TRIANGLESTRIP ? primitiveCount + 2ull
                                                             : tqUint64(primitiveCount);
        const tqUint8* bytes = static_cast<const tqUint8*>(vertices);
        // The vertices belong to the caller and need to last only for the call, so the bytes are
        // copied for the test to inspect. A strip of 2 triangles with a stride of 20 stores 4 * 20
        // = 80 bytes as one entry.
        m_drawnVertices.emplace_back(bytes, bytes + count * stride);
    }
    return answer("DrawPrimitiveUP",
                  L::number(type) + "," + L::number(primitiveCount) + "," + L::number(stride),
                  vertices != nullptr ? D3D_OK : D3DERR_INVALIDCALL);
}

HRESULT tqgDX9RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, tqInt32 baseVertex,
                                                    tqUint32 minIndex, tqUint32 numVertices,
                                                    tqUint32 startIndex, tqUint32 primitiveCount)
{
    return answer("DrawIndexedPrimitive", L::number(type) + "," + L::number(baseVertex) + "," +
                                              L::number(minIndex) + "," + L::number(numVertices) + "," +
                                              L::number(startIndex) + "," + L::number(primitiveCount));
}

// The code only has to be non-null; it is neither parsed nor kept, so a test can pass any words.
// The log entry shows the new shader's name.
HRESULT tqgDX9RecordingDevice::CreateVertexShader(const tqUint32* code, IDirect3DVertexShader9** shader)
{
    HRESULT result = code != nullptr && shader != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    tqgDX9RecordingVertexShader* made = nullptr;
    if (result == D3D_OK && m_failing.count("CreateVertexShader") == 0)
    {
        made = new tqgDX9RecordingVertexShader();
    }
    result = answer("CreateVertexShader", made != nullptr ? made->m_name.get() : "", result);
    return handOut(result, shader, made);
}

HRESULT tqgDX9RecordingDevice::CreatePixelShader(const tqUint32* code, IDirect3DPixelShader9** shader)
{
    HRESULT result = code != nullptr && shader != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    tqgDX9RecordingPixelShader* made = nullptr;
    if (result == D3D_OK && m_failing.count("CreatePixelShader") == 0)
    {
        made = new tqgDX9RecordingPixelShader();
    }
    result = answer("CreatePixelShader", made != nullptr ? made->m_name.get() : "", result);
    return handOut(result, shader, made);
}

HRESULT tqgDX9RecordingDevice::SetVertexShader(IDirect3DVertexShader9* shader)
{
    const HRESULT result = answer("SetVertexShader", nameOf(shader));
    tqgDX9Rebind(m_vertexShader, shader);
    return result;
}

HRESULT tqgDX9RecordingDevice::SetPixelShader(IDirect3DPixelShader9* shader)
{
    const HRESULT result = answer("SetPixelShader", nameOf(shader));
    tqgDX9Rebind(m_pixelShader, shader);
    return result;
}

HRESULT tqgDX9RecordingDevice::SetVertexShaderConstantF(tqUint32 firstRegister, const float* data,
                                                        tqUint32 count)
{
    if (data == nullptr)
    {
        return answer("SetVertexShaderConstantF", L::number(firstRegister) + ",null", D3DERR_INVALIDCALL);
    }
    // A register is four floats, and the store is indexed by float, not by register. Setting 2
    // registers from register 4 fills entries 16 to 23, and a count of 0 changes nothing.
    for (tqUint32 i = 0; i < count * 4; ++i)
    {
        m_vertexConstants[firstRegister * 4 + i] = data[i];
    }
    return answer("SetVertexShaderConstantF",
                  L::number(firstRegister) + "," + L::number(count) + "," + L::reals(data, int(count * 4)));
}

HRESULT tqgDX9RecordingDevice::SetPixelShaderConstantF(tqUint32 firstRegister, const float* data,
                                                       tqUint32 count)
{
    if (data == nullptr)
    {
        return answer("SetPixelShaderConstantF", L::number(firstRegister) + ",null", D3DERR_INVALIDCALL);
    }
    // Uses the same layout as the vertex constants but a separate store, so the same register
    // number in both shaders does not clash.
    for (tqUint32 i = 0; i < count * 4; ++i)
    {
        m_pixelConstants[firstRegister * 4 + i] = data[i];
    }
    return answer("SetPixelShaderConstantF",
                  L::number(firstRegister) + "," + L::number(count) + "," + L::reals(data, int(count * 4)));
}
