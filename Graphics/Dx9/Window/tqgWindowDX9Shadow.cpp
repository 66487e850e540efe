/*
 * Owns the shadow map and the device state around its use. A frame calls beginShadowMapPass, draws
 * the casters, calls endShadowMapPass to put the old targets back and bind the depth texture to a
 * stage, draws the shadowed scene, and then calls unbindShadowMap. The passes share the saved
 * surfaces, depth biases and state bits, and the stage number kept in m_shadowStage. The matrices
 * come from m_shadowUtils, which beginShadowMapPass feeds with camera, light and world.
 */
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Dx9/Camera/tqgCameraDX9.h"
#include "Graphics/Dx9/Device/tqgDX9References.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

namespace
{
const float s_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// How far the shadow utilities look along the viewing camera for casters.
const float s_shadowViewDistance = 10.0f;
const float s_shadowDepthBias = 32.0f;
const float s_shadowSlopeScaledDepthBias = 1.5f;
// One bit each for red, green, blue and alpha.
const tqUint32 s_allColourChannels = 0xF;

// Doubles from 1 until the value is reached: 1000 gives 1024, 1024 stays, and 0 gives 1. The value
// must not exceed 0x80000000, as the next doubling would wrap to 0 and the loop would not end.
tqUint32 roundUpToPowerOfTwo(tqUint32 value)
{
    tqUint32 power = 1;
    while (power < value)
    {
        power <<= 1;
    }
    return power;
}

void setViewport(IDirect3DDevice9* device, tqUint32 origin, tqUint32 size)
{
    const D3DVIEWPORT9 viewport = {origin, origin, size, size, 0.0f, 1.0f};
    device->SetViewport(&viewport);
}
} // namespace

// A partly built map counts as well, so createShadowMap leaves it alone until releaseShadowMap has
// cleared what was made.
tqBool tqgWindowDX9::anyShadowObject() const
{
    return m_shadowColourTexture != nullptr || m_shadowDepthTexture != nullptr ||
           m_shadowColourSurface != nullptr || m_shadowDepthSurface != nullptr;
}

// Asks the device once and caches the answer until releaseShadowMap sets the mode back to unknown.
// A failed query is cached as no shadow support; a missing device is not cached, so the question
// is asked again later. As a side effect a size of 0 becomes the default.
tqUint16 tqgWindowDX9::getShadowMapMode()
{
    if (m_shadowMapSize == 0)
    {
        m_shadowMapSize = DEFAULT_SHADOW_MAP_SIZE;
    }
    if (m_shadowMapMode != SHADOW_MODE_UNKNOWN)
    {
        return m_shadowMapMode;
    }
    if (m_d3dDevice == nullptr)
    {
        // Nothing to ask yet; found once the device exists.
        return SHADOW_MODE_NONE;
    }
    IDirect3D9* direct3d = nullptr;
    D3DCAPS9 caps = {};
    D3DDISPLAYMODE mode = {};
    tqBool hardware = false;
    if (!tqgDX9Failed(m_d3dDevice->GetDirect3D(&direct3d)) && direct3d != nullptr)
    {
        if (!tqgDX9Failed(m_d3dDevice->GetDeviceCaps(&caps)) &&
            !tqgDX9Failed(direct3d->GetAdapterDisplayMode(caps.AdapterOrdinal, &mode)))
        {
            // The test is whether a depth-stencil format can also be used as a texture on this
            // adapter in its present display mode.
            hardware = !tqgDX9Failed(direct3d->CheckDeviceFormat(caps.AdapterOrdinal, caps.DeviceType,
                                                                 mode.Format, D3DUSAGE_DEPTHSTENCIL,
                                                                 D3DRTYPE_TEXTURE, D3DFMT_D24S8));
        }
        // GetDirect3D added a reference, which has to be given back whether or not the queries
        // succeeded.
        direct3d->Release();
    }
    m_shadowMapMode = hardware ? SHADOW_MODE_HARDWARE : SHADOW_MODE_NONE;
    return m_shadowMapMode;
}

// Takes 0 as the default and ignores a size above the maximum, then rounds up to a power of two no
// smaller than the minimum. With a current size of 2048, asking for 1000 gives 1024, provided the
// limits allow it.
void tqgWindowDX9::setShadowMapSize(tqUint32 size)
{
    if (size == 0)
    {
        size = DEFAULT_SHADOW_MAP_SIZE;
    }
    if (m_shadowMapSize == 0)
    {
        // A fresh window's map is 1024 until set: a refused size keeps that, not 0.
        m_shadowMapSize = DEFAULT_SHADOW_MAP_SIZE;
    }
    if (size == m_shadowMapSize)
    {
        return;
    }
    if (size <= MAX_SHADOW_MAP_SIZE)
    {
        m_shadowMapSize = size;
    }
    m_shadowMapSize = roundUpToPowerOfTwo(m_shadowMapSize);
    if (m_shadowMapSize < MIN_SHADOW_MAP_SIZE)
    {
        m_shadowMapSize = MIN_SHADOW_MAP_SIZE;
    }
    // The textures have the old size fixed in them, so an existing map is rebuilt. Without one,
    // the new size waits for the next createShadowMap.
    if (anyShadowObject())
    {
        releaseShadowMap();
        createShadowMap();
    }
}

tqUint32 tqgWindowDX9::getShadowMapSize()
{
    return m_shadowMapSize != 0 ? m_shadowMapSize : tqUint32(DEFAULT_SHADOW_MAP_SIZE);
}

// Builds the colour texture, the depth texture and then their surfaces, stopping at the first
// failure. The depth surface comes last, so when it is not null the other three exist too;
// beginShadowMapPass relies on that and tests it alone.
void tqgWindowDX9::createShadowMap()
{
    if (anyShadowObject() || m_d3dDevice == nullptr)
    {
        return;
    }
    const tqUint32 size = getShadowMapSize();
    // Default-pool textures do not survive a device reset: they must be released before it and
    // created again afterwards.
    if (tqgDX9Failed(m_d3dDevice->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                D3DPOOL_DEFAULT, &m_shadowColourTexture, nullptr)))
    {
        m_shadowColourTexture = nullptr;
        return;
    }
    if (tqgDX9Failed(m_d3dDevice->CreateTexture(size, size, 1, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24X8,
                                                D3DPOOL_DEFAULT, &m_shadowDepthTexture, nullptr)))
    {
        m_shadowDepthTexture = nullptr;
        return;
    }
    if (tqgDX9Failed(m_shadowColourTexture->GetSurfaceLevel(0, &m_shadowColourSurface)))
    {
        m_shadowColourSurface = nullptr;
        return;
    }
    if (tqgDX9Failed(m_shadowDepthTexture->GetSurfaceLevel(0, &m_shadowDepthSurface)))
    {
        m_shadowDepthSurface = nullptr;
    }
}

void tqgWindowDX9::releaseShadowMap()
{
    tqgDX9ReleaseAndClear(m_shadowColourSurface);
    tqgDX9ReleaseAndClear(m_shadowDepthSurface);
    tqgDX9ReleaseAndClear(m_shadowColourTexture);
    tqgDX9ReleaseAndClear(m_shadowDepthTexture);
    if (m_displayContext != nullptr)
    {
        m_displayContext->setSoleTexture(nullptr, 1);
    }
    // The mode is forgotten with the map, so the next query asks the device again, which may by
    // then be a different one.
    m_shadowMapMode = SHADOW_MODE_UNKNOWN;
    if (m_debugVertexShader != nullptr)
    {
        // Clearing the vertex shader makes makeDebugShaders build both again at the next debug
        // drawing.
        tqgReplaceReference(m_debugPixelShader, static_cast<tqgShader*>(nullptr));
        tqgReplaceReference(m_debugVertexShader, static_cast<tqgShader*>(nullptr));
    }
}

// Redirects drawing into the shadow map. The current targets are fetched first, and if either is
// unavailable the pass is given up before any device state has changed. The references those two
// calls return are held until endShadowMapPass releases them.
void tqgWindowDX9::beginShadowMapPass(tqgDisplayWorld* world, tqgCamera* camera, tqgLight* light,
                                      tqBool clear)
{
    if (m_shadowDepthSurface == nullptr || m_d3dDevice == nullptr || m_displayContext == nullptr)
    {
        return;
    }
    if (tqgDX9Failed(m_d3dDevice->GetDepthStencilSurface(&m_savedDepthStencil)))
    {
        m_savedDepthStencil = nullptr;
        return;
    }
    if (tqgDX9Failed(m_d3dDevice->GetRenderTarget(0, &m_savedRenderTarget)))
    {
        m_savedRenderTarget = nullptr;
        tqgDX9ReleaseAndClear(m_savedDepthStencil);
        return;
    }
    m_shadowUtils.setCameraMatrices(camera, s_shadowViewDistance);
    m_shadowUtils.setLight(light);
    m_shadowUtils.setDisplayWorld(world);
    // The projection is computed from the camera, light and world just set, and must be ready
    // before getShadowMatrix is read at the end of this method.
    m_shadowUtils.computeShadowProjection();

    m_d3dDevice->SetDepthStencilSurface(m_shadowDepthSurface);
    m_d3dDevice->SetRenderTarget(0, m_shadowColourSurface);

    tqgDisplayContextDX9* context = tqgDX9Context(m_displayContext);
    m_savedDepthBias = context->getDepthBias();
    m_savedSlopeScaledDepthBias = context->getSlopeScaledDepthBias();
    context->setDepthBias(s_shadowDepthBias);
    context->setSlopeScaledDepthBias(s_shadowSlopeScaledDepthBias);

    const tqUint32 size = getShadowMapSize();
    // Setting a render target resets the viewport, so this follows it. The clear is confined to
    // the viewport, which therefore covers the whole map here and is narrowed only afterwards.
    setViewport(m_d3dDevice, 0, size);
    // Shadows need depth alone; colour is written only when the debug panels are going to show it.
    m_d3dDevice->SetRenderState(D3DRS_COLORWRITEENABLE, m_shadowMapDebugDisplay ? s_allColourChannels : 0);

    // The state bits are saved before the four switches below alter them; endShadowMapPass hands
    // them back to the context.
    m_savedStateBits = context->m_stateBits;
    context->setDepthWriteEnabled(clear);
    context->setCullFaceEnabled(false);
    context->setDepthTestEnabled(clear);
    context->setBlendEnabled(false);
    if (clear)
    {
        if (m_shadowMapDebugDisplay)
        {
            m_d3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FF0000, 1.0f, 0);
        }
        else
        {
            m_d3dDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0x00FFFFFF, 1.0f, 0);
        }
    }
    // Leaves a border that casters cannot draw into. After a clear it keeps the far depth 1.0, so
    // clamped lookups beyond the map find nothing nearer. With a size of 1024 and a border of 1,
    // drawing covers 1022 texels from (1, 1).
    setViewport(m_d3dDevice, SHADOW_MAP_BORDER, size - 2 * SHADOW_MAP_BORDER);
    // The whole world-to-shadow transform goes in as one matrix, with the identity as the other.
    tqgCameraDX9::setDeviceMatrices(context, getShadowMatrix(true), s_identity);
}

// Restores the targets and binds the depth texture to the given stage for projective lookup. With
// shaderDriven set, the fixed-function coordinate generation, blending and texture matrix are left
// out. Returns the stage, which unbindShadowMap later reads from m_shadowStage.
tqInt32 tqgWindowDX9::endShadowMapPass(tqInt32 stage, tqBool shaderDriven)
{
    if (m_d3dDevice == nullptr || m_displayContext == nullptr)
    {
        return stage;
    }
    if (m_savedDepthStencil != nullptr)
    {
        m_d3dDevice->SetDepthStencilSurface(m_savedDepthStencil);
        tqgDX9ReleaseAndClear(m_savedDepthStencil);
    }
    if (m_savedRenderTarget != nullptr)
    {
        m_d3dDevice->SetRenderTarget(0, m_savedRenderTarget);
        tqgDX9ReleaseAndClear(m_savedRenderTarget);
    }
    const tqUint32 s = tqUint32(stage);
    m_d3dDevice->SetTexture(s, m_shadowDepthTexture);
    m_d3dDevice->SetRenderState(D3DRS_STENCILENABLE, 0);
    m_shadowStage = stage;

    tqgDisplayContextDX9* context = tqgDX9Context(m_displayContext);
    context->setTexture2DEnabled(true);
    context->setCurrentState(m_savedStateBits, 2, 1);
    // The shadow stage takes no coordinate set of its own from the vertices, so later stages shift
    // down by one: with the shadow on stage 1, stage 2 reads set 1 and stage 3 reads set 2.
    for (tqUint32 later = s + 1; later <= 3; ++later)
    {
        m_d3dDevice->SetTextureStageState(later, D3DTSS_TEXCOORDINDEX, later - 1);
    }
    if (!shaderDriven)
    {
        m_d3dDevice->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
        m_d3dDevice->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_d3dDevice->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        D3DMATRIX textureMatrix;
        // The stage generates its coordinates from camera-space positions, so the matrix must
        // start from eye space and not from the world.
        const float* matrix = getShadowTextureMatrix(false);
        for (int i = 0; i < 16; ++i)
        {
            textureMatrix.m[i] = matrix[i];
        }
        m_d3dDevice->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + s), &textureMatrix);
    }
    // The matrix yields four components, and the projected flag divides by the last of them before
    // the lookup.
    m_d3dDevice->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT4 | D3DTTFF_PROJECTED);
    // Depths stored in a float map must not be averaged between texels, hence point sampling
    // there.
    const tqUint32 filter = m_shadowMapMode == SHADOW_MODE_FLOAT_MAP ? D3DTEXF_POINT : D3DTEXF_LINEAR;
    m_d3dDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, filter);
    m_d3dDevice->SetSamplerState(s, D3DSAMP_MINFILTER, filter);
    m_d3dDevice->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    // Clamping makes coordinates outside the map read its edge texels, the border left free during
    // the pass.
    m_d3dDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    m_d3dDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    m_d3dDevice->SetRenderState(D3DRS_COLORWRITEENABLE, s_allColourChannels);
    context->setDepthBias(m_savedDepthBias);
    context->setSlopeScaledDepthBias(m_savedSlopeScaledDepthBias);
    return m_shadowStage;
}

// Undoes the sampling setup on the stage recorded by endShadowMapPass, so it belongs after the
// shadowed scene is drawn. Each of stages 0 to 3 gets its own coordinate set back, which cancels
// the shift made for later stages.
void tqgWindowDX9::unbindShadowMap()
{
    if (m_d3dDevice == nullptr || m_displayContext == nullptr)
    {
        return;
    }
    const tqUint32 s = tqUint32(m_shadowStage);
    D3DMATRIX identity;
    for (int i = 0; i < 16; ++i)
    {
        identity.m[i] = s_identity[i];
    }
    m_d3dDevice->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + s), &identity);
    m_d3dDevice->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    for (tqUint32 stage = 0; stage <= 3; ++stage)
    {
        m_d3dDevice->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
    }
    m_d3dDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_d3dDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_d3dDevice->SetSamplerState(s, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    m_d3dDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    m_d3dDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    for (tqUint32 stage = 0; stage <= 3; ++stage)
    {
        m_d3dDevice->SetTexture(stage, nullptr);
    }
    m_displayContext->setSoleTexture(nullptr, 1);
    if (m_shadowMapDebugDisplay)
    {
        // Drawn only after the shadow stage is back to plain sampling, since the panels bind the
        // map's textures to stage 0 themselves.
        drawShadowMapDebug();
    }
    m_shadowUtils.setDisplayWorld(nullptr);
}

const float* tqgWindowDX9::getShadowMatrix()
{
    return getShadowMatrix(true);
}

// True selects the matrix from world space, false the one from eye space. The pointer leads into
// m_shadowUtils, so its contents can change with the next pass.
const float* tqgWindowDX9::getShadowMatrix(tqBool lightSpace)
{
    return lightSpace ? m_shadowUtils.m_worldToShadow : m_shadowUtils.m_eyeToShadow;
}

// Multiplies the shadow matrix by a clip-to-texture matrix and returns a member buffer that the
// next call overwrites. k shrinks the range to the part inside the border and o centres it with
// the half-texel offset of Direct3D 9. With a size of 1024 and a border of 1, clip x -1 gives
// (-511 + 512.5) / 1024, or 1.5 texels, and clip x 1 gives 1023.5 texels.
const float* tqgWindowDX9::getShadowTextureMatrix(tqBool lightSpace)
{
    const float s = float(getShadowMapSize());
    const float k = (s - 2.0f * float(SHADOW_MAP_BORDER)) / s;
    const float o = 0.5f + 0.5f / s;
    // Rows as the device reads them (a row vector times the matrix): clip x, y to texture u, v with v
    // downwards, squeezed inside the border the pass leaves.
    const float bias[16] = {0.5f * k, 0, 0, 0, 0, -0.5f * k, 0, 0, 0, 0, 1, 0, o, o, 0, 1};
    const float* shadow = getShadowMatrix(lightSpace);
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i)
            {
                sum += shadow[row * 4 + i] * bias[i * 4 + column];
            }
            m_shadowTextureMatrix[row * 4 + column] = sum;
        }
    }
    return m_shadowTextureMatrix;
}

// Read both when a pass begins, to allow colour writes, and at unbinding, to draw the panels. Set
// it between frames so that the two agree.
void tqgWindowDX9::setShadowMapDebugDisplay(tqBool on)
{
    m_shadowMapDebugDisplay = on;
}
