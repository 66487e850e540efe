#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

#include <cstring>

namespace
{
// The device's BOOL.
tqUint32 deviceBool(tqBool on)
{
    return on ? 1u : 0u;
}
} // namespace

tqgDisplayContextDX9::tqgDisplayContextDX9(tqgWindow* owner, IDirect3DDevice9* device, const D3DCAPS9& caps,
                                           tqUint32 behaviourFlags)
    : tqgDisplayContext(owner), m_depthBias(0.0f), m_slopeScaledDepthBias(0.0f), m_d3dDevice(device),
      m_deviceCaps(caps), m_behaviourFlags(behaviourFlags), m_currentInstancedObject(nullptr)
{
    // The core leaves this word 1; here its bit 0x1 asks for coloured primitives, which start off.
    m_backEndValue16 = 0;
    applyDeviceDefaults();
}

void tqgDisplayContextDX9::setPrimitiveColoring(tqBool on)
{
    m_backEndValue16 =
        tqUint16(on ? (m_backEndValue16 | PRIMITIVE_COLORING) : (m_backEndValue16 & ~PRIMITIVE_COLORING));
}

tqBool tqgDisplayContextDX9::hasVertexSet(tqgVertexSet* set) const
{
    return m_vertexSetList.indexOf(set) >= 0;
}

void tqgDisplayContextDX9::addVertexSet(tqgVertexSet* set)
{
    m_vertexSetList.pushBack(set);
}

void tqgDisplayContextDX9::removeVertexSet(tqgVertexSet* set)
{
    const tqInt32 index = m_vertexSetList.indexOf(set);
    if (index >= 0)
    {
        m_vertexSetList.removeAt(index);
    }
}

void tqgDisplayContextDX9::setStateBit(tqUint16 bit, tqBool on)
{
    m_stateBits = tqUint16(on ? (m_stateBits | bit) : (m_stateBits & ~bit));
}

void tqgDisplayContextDX9::setRenderStateFloat(D3DRENDERSTATETYPE state, float value)
{
    tqUint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    setRenderState(state, bits);
}

void tqgDisplayContextDX9::setLightingEnabled(tqBool on)
{
    setRenderState(D3DRS_LIGHTING, deviceBool(on));
    setStateBit(STATE_LIGHTING, on);
}

void tqgDisplayContextDX9::setTexture2DEnabled(tqBool on)
{
    const tqUint32 stage = m_reservedStageCount == 1 ? 1 : 0;
    const tqUint32 operation = on ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    m_d3dDevice->SetTextureStageState(stage, D3DTSS_COLOROP, operation);
    m_d3dDevice->SetTextureStageState(stage, D3DTSS_ALPHAOP, operation);
    setStateBit(STATE_TEXTURE_2D, on);
}

void tqgDisplayContextDX9::setBlendEnabled(tqBool on)
{
    if (on)
    {
        setRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        setRenderState(D3DRS_DESTBLEND, m_blendMode == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    }
    setRenderState(D3DRS_ALPHABLENDENABLE, deviceBool(on));
    setStateBit(STATE_BLENDING, on);
}

void tqgDisplayContextDX9::setDepthTestEnabled(tqBool on)
{
    setRenderState(D3DRS_ZFUNC, on ? D3DCMP_LESS : D3DCMP_ALWAYS);
    setStateBit(STATE_DEPTH_TEST, on);
}

void tqgDisplayContextDX9::setDepthWriteEnabled(tqBool on)
{
    setRenderState(D3DRS_ZWRITEENABLE, deviceBool(on));
    setStateBit(STATE_DEPTH_WRITE, on);
}

void tqgDisplayContextDX9::setDepthBias(float bias)
{
    m_depthBias = bias;
    setRenderStateFloat(D3DRS_DEPTHBIAS, bias * 5.96046448e-08f);
}

void tqgDisplayContextDX9::setSlopeScaledDepthBias(float bias)
{
    m_slopeScaledDepthBias = bias;
    setRenderStateFloat(D3DRS_SLOPESCALEDEPTHBIAS, bias);
}

void tqgDisplayContextDX9::setCullFaceEnabled(tqBool on)
{
    setRenderState(D3DRS_CULLMODE, !on ? D3DCULL_NONE : (m_cullMode == 2 ? D3DCULL_CW : D3DCULL_CCW));
    setStateBit(STATE_CULL_FACE, on);
}

void tqgDisplayContextDX9::setWireframeEnabled(tqBool on)
{
    setRenderState(D3DRS_FILLMODE, on ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
    setStateBit(STATE_WIREFRAME, on);
}

void tqgDisplayContextDX9::setLightEnabled(tqInt32 index, tqBool on)
{
    m_d3dDevice->LightEnable(tqUint32(index), deviceBool(on));
}

void tqgDisplayContextDX9::setMaxAnisotropy(tqInt32 value)
{
    tqgDisplayContext::setMaxAnisotropy(value);
    for (tqUint32 stage = 0; stage < m_deviceCaps.MaxTextureBlendStages; ++stage)
    {
        m_d3dDevice->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, tqUint32(value));
    }
}

void tqgDisplayContextDX9::setPointSize(float size)
{
    setRenderStateFloat(D3DRS_POINTSIZE, size);
}

void tqgDisplayContextDX9::setPointSpriteEnabled(tqBool on)
{
    setRenderState(D3DRS_POINTSPRITEENABLE, deviceBool(on));
    setStateBit(STATE_POINT_SPRITE, on);
}

void tqgDisplayContextDX9::setPointScaleEnabled(tqBool on)
{
    setRenderState(D3DRS_POINTSCALEENABLE, deviceBool(on));
    setStateBit(STATE_POINT_SCALE, on);
}

void tqgDisplayContextDX9::setPointSizeMin(float size)
{
    setRenderStateFloat(D3DRS_POINTSIZE_MIN, size);
}

void tqgDisplayContextDX9::setPointSizeMax(float size)
{
    setRenderStateFloat(D3DRS_POINTSIZE_MAX, size);
}

void tqgDisplayContextDX9::setPointScaleA(float value)
{
    setRenderStateFloat(D3DRS_POINTSCALE_A, value);
}

void tqgDisplayContextDX9::setPointScaleB(float value)
{
    setRenderStateFloat(D3DRS_POINTSCALE_B, value);
}

void tqgDisplayContextDX9::setPointScaleC(float value)
{
    setRenderStateFloat(D3DRS_POINTSCALE_C, value);
}

void tqgDisplayContextDX9::applyDeviceDefaults()
{
    m_maxAnisotropy = tqInt32(m_deviceCaps.MaxAnisotropy);
    for (tqUint32 stage = 0; stage < m_deviceCaps.MaxTextureBlendStages; ++stage)
    {
        m_d3dDevice->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_d3dDevice->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_d3dDevice->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
        m_d3dDevice->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        m_d3dDevice->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        m_d3dDevice->SetSamplerState(stage, D3DSAMP_MAXANISOTROPY, tqUint32(m_maxAnisotropy));
        m_d3dDevice->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_CURRENT);
        m_d3dDevice->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_TEXTURE);
        m_d3dDevice->SetTextureStageState(stage, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        m_d3dDevice->SetTextureStageState(stage, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    }
    setRenderState(D3DRS_AMBIENT, 0x00141414);
    setRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    setRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    setRenderState(D3DRS_SPECULARENABLE, deviceBool(true));
    setRenderState(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    setRenderState(D3DRS_COLORVERTEX, deviceBool(true));
    setRenderState(D3DRS_LIGHTING, deviceBool(true));
    m_depthBias = 0.0f;
    m_slopeScaledDepthBias = 0.0f;
    setRenderState(D3DRS_DEPTHBIAS, 0);
    setRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
}
