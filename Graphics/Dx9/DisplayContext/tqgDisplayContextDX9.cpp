/*
 * Turns the switches, matrices and vertices of a display context into calls on a Direct3D 9
 * device. The on/off setters send device states, and many also record a bit in m_stateBits, which
 * endGroup consults when it draws. The matrix stack is a flat float array whose top 16 values
 * become the world transform. Immediate drawing runs from beginGroup through setCurrentPosition,
 * which stamps each vertex with the current normal, colour and texture coordinate, to endGroup,
 * which draws the collected array. The texture and vertex set lists let device resources be
 * dropped and rebuilt together.
 */
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

#include <algorithm>
#include <cstring>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"
#include "Graphics/Dx9/Util/tqgDX9Color.h"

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
    : tqgDisplayContext(owner),
      m_currentPrimitive(GROUP_LINES), m_currentNormal{0.0f, 1.0f, 0.0f}, m_currentTexCoord{0.0f, 1.0f},
      m_currentColor(0xFFFFFFFFu), m_depthBias(0.0f), m_slopeScaledDepthBias(0.0f), m_d3dDevice(device),
      m_deviceCaps(caps), m_behaviourFlags(behaviourFlags), m_currentInstancedObject(nullptr)
{
    // The core leaves this word 1; here its bit 0x1 asks for coloured primitives, which start off.
    m_backEndValue16 = 0;
    // Comes last because it reads m_deviceCaps and calls the device, so both must already be set.
    applyDeviceDefaults();
}

tqgDisplayContextDX9::~tqgDisplayContextDX9()
{
    tqgDisplayContext::setCurrentVertexSet(nullptr);
}

// The cast is unchecked: owner must be a tqgWindowDX9 whose device and caps are already filled in,
// since the constructor uses them at once.
tqgDisplayContext* tqgDisplayContextDX9::create(tqgWindow* owner)
{
    tqgWindowDX9* window = static_cast<tqgWindowDX9*>(owner);
    return new tqgDisplayContextDX9(owner, window->m_d3dDevice, window->m_deviceCaps,
                                    window->m_behaviourFlags);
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

// Keeps the list free of duplicates, so the release and restore loops handle a set once and a
// single removal is enough.
void tqgDisplayContextDX9::addVertexSet(tqgVertexSet* set)
{
    if (!hasVertexSet(set))
    {
        m_vertexSetList.pushBack(set);
    }
}

void tqgDisplayContextDX9::removeVertexSet(tqgVertexSet* set)
{
    const tqInt32 index = m_vertexSetList.indexOf(set);
    if (index >= 0)
    {
        m_vertexSetList.removeAt(index);
    }
}

// The tests on m_deviceFlag and m_dynamic are the same as in restoreDeviceResources, so what is
// let go here is rebuilt there. Change them together, and don't alter either flag between the two
// calls.
void tqgDisplayContextDX9::releaseDeviceResources()
{
    for (tqgTexture* texture : m_textureList)
    {
        if (texture->m_deviceFlag)
        {
            texture->release();
        }
    }
    for (tqgVertexSet* set : m_vertexSetList)
    {
        if (set->m_dynamic)
        {
            // The list holds base pointers, so this relies on every dynamic set in it being a
            // tqgVertexSetDX9.
            static_cast<tqgVertexSetDX9*>(set)->releaseDeviceBuffer();
        }
    }
}

void tqgDisplayContextDX9::restoreDeviceResources()
{
    for (tqgTexture* texture : m_textureList)
    {
        if (texture->m_deviceFlag)
        {
            texture->realize(true);
        }
    }
    for (tqgVertexSet* set : m_vertexSetList)
    {
        if (set->m_dynamic)
        {
            static_cast<tqgVertexSetDX9*>(set)->recreateDeviceBuffer();
        }
    }
}

// Only records the switch; the caller sends the device state itself. Other bits are kept: clearing
// 0x4 in 0x7 leaves 0x3.
void tqgDisplayContextDX9::setStateBit(tqUint16 bit, tqBool on)
{
    m_stateBits = tqUint16(on ? (m_stateBits | bit) : (m_stateBits & ~bit));
}

void tqgDisplayContextDX9::setRenderStateFloat(D3DRENDERSTATETYPE state, float value)
{
    tqUint32 bits;
    // Render states travel as 32-bit integers, so the float's bit pattern is passed, not its
    // converted value: 1.0f goes out as 0x3F800000.
    std::memcpy(&bits, &value, sizeof(bits));
    setRenderState(state, bits);
}

void tqgDisplayContextDX9::setLightingEnabled(tqBool on)
{
    setRenderState(D3DRS_LIGHTING, deviceBool(on));
    // endGroup reads this bit to decide whether to force lighting off, so it must change along
    // with the device state.
    setStateBit(STATE_LIGHTING, on);
}

void tqgDisplayContextDX9::setTexture2DEnabled(tqBool on)
{
    // Stage 1 is used only when exactly one stage is reserved; any other count selects stage 0.
    // Disabling a stage also ends the blending cascade there.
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
        // With mode 1 and a source alpha of 0.25 the result is 0.25 source plus 0.75 destination;
        // any other mode adds the whole destination. The mode is read only while switching on, so
        // a changed m_blendMode needs another call.
        setRenderState(D3DRS_DESTBLEND, m_blendMode == 1 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    }
    setRenderState(D3DRS_ALPHABLENDENABLE, deviceBool(on));
    setStateBit(STATE_BLENDING, on);
}

void tqgDisplayContextDX9::setDepthTestEnabled(tqBool on)
{
    // Off means a comparison that always passes, not ZENABLE off, because Direct3D writes no depth
    // while ZENABLE is off. Depth writing thus stays under setDepthWriteEnabled.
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
    // The factor is 2 to the power of minus 24: a bias of 16 reaches the device as about 9.54e-07,
    // while m_depthBias keeps the 16.
    setRenderStateFloat(D3DRS_DEPTHBIAS, bias * 5.96046448e-08f);
}

void tqgDisplayContextDX9::setSlopeScaledDepthBias(float bias)
{
    m_slopeScaledDepthBias = bias;
    setRenderStateFloat(D3DRS_SLOPESCALEDEPTHBIAS, bias);
}

void tqgDisplayContextDX9::setCullFaceEnabled(tqBool on)
{
    // Mode 2 culls clockwise faces, any other mode counter-clockwise ones. A changed m_cullMode
    // takes effect at the next call with culling on.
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
    // Sampler states belong to a single stage, so the value is repeated for every blend stage the
    // caps report.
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

// With scaling on, Direct3D divides the point size by the square root of A + B*d + C*d*d, d being
// the eye distance. With A and B 0 and C 1, doubling the distance halves the point.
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
        // Argument 1 is the running result and argument 2 the texture, so the MODULATE of
        // setTexture2DEnabled multiplies them.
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
    // An integer 0 is also the bit pattern of 0.0f, so no float conversion is needed.
    setRenderState(D3DRS_DEPTHBIAS, 0);
    setRenderState(D3DRS_SLOPESCALEDEPTHBIAS, 0);
}

// The size counts floats, 16 to a matrix. A new top copies the one below, or is the identity on an
// empty stack. Nothing is sent to the device here; if memory runs out the stack stays as it was.
void tqgDisplayContextDX9::pushMatrix()
{
    float* added = m_matrixStack.expandBy(16);
    if (added == nullptr)
    {
        return;
    }
    if (m_matrixStack.getSize() > 16)
    {
        // The matrix below is reached from the returned pointer, which stays right even if growing
        // moved the array.
        tqgMat4Copy(added, added - 16);
    }
    else
    {
        tqgMat4Identity(added);
    }
}

void tqgDisplayContextDX9::popMatrix()
{
    // At 32 floats or more one matrix can go: 48 becomes 32. The last matrix is replaced by the
    // identity instead, so the stack doesn't end up empty.
    if (m_matrixStack.getSize() >= 32)
    {
        m_matrixStack.setSize(m_matrixStack.getSize() - 16);
    }
    else
    {
        m_matrixStack.clear();
        pushMatrix();
    }
    loadTopMatrix();
}

void tqgDisplayContextDX9::multMatrix(const float matrix[16])
{
    if (m_matrixStack.isEmpty())
    {
        pushMatrix();
    }
    if (m_matrixStack.isEmpty())
    {
        return; // out of memory: nothing to multiply
    }
    // The top is both an operand and the destination, so tqgMat4Multiply must allow its output to
    // overlap an input.
    tqgMat4Multiply(topMatrix(), topMatrix(), matrix);
    loadTopMatrix();
}

void tqgDisplayContextDX9::loadTopMatrix()
{
    if (m_matrixStack.isEmpty())
    {
        return;
    }
    D3DMATRIX world;
    std::memcpy(world.m, topMatrix(), sizeof(world.m));
    m_d3dDevice->SetTransform(D3DTS_WORLD, &world);
    if (m_shaderContext != nullptr)
    {
        // Vertex shaders don't see the fixed-function transform, so the shader context is given
        // the same matrix.
        m_shaderContext->setWorldMatrix(world.m);
    }
}

void tqgDisplayContextDX9::beginGroup(tqUint16 kind)
{
    m_currentPrimitive = kind;
    // Drops leftovers too, since endGroup returns without clearing when it has too few vertices to
    // draw.
    m_immediateVertices.clear();
}

void tqgDisplayContextDX9::setCurrentColor3(const float rgb[3])
{
    m_currentColor = tqgColorToOpaqueARGB(rgb);
}

void tqgDisplayContextDX9::setCurrentColor4(const float rgba[4])
{
    m_currentColor = tqgColorToARGB(rgba);
}

void tqgDisplayContextDX9::setCurrentColorPacked(tqUint32 argb)
{
    m_currentColor = argb;
}

void tqgDisplayContextDX9::setCurrentTextureCoord(const float uv[2])
{
    m_currentTexCoord[0] = uv[0];
    m_currentTexCoord[1] = uv[1];
}

void tqgDisplayContextDX9::setCurrentNormal(const float xyz[3])
{
    std::memcpy(m_currentNormal, xyz, sizeof(m_currentNormal));
}

void tqgDisplayContextDX9::setCurrentPosition(const float xyz[3])
{
    // The check starts three sizes early because lists can only be cut between whole primitives.
    // With a limit of 12 it acts at 10, 11 and 12, and one of any three consecutive sizes divides
    // by 3.
    if (tqUint32(m_immediateVertices.getSize()) > m_maxImmediateVertices - 3)
    {
        continueLongGroup();
    }
    tqgDX9ImmediateVertex vertex;
    std::memcpy(vertex.position, xyz, sizeof(vertex.position));
    std::memcpy(vertex.normal, m_currentNormal, sizeof(vertex.normal));
    vertex.color = m_currentColor;
    std::memcpy(vertex.texCoord, m_currentTexCoord, sizeof(vertex.texCoord));
    m_immediateVertices.pushBack(vertex);
}

void tqgDisplayContextDX9::continueLongGroup()
{
    const tqInt32 count = m_immediateVertices.getSize();
    const tqUint16 kind = m_currentPrimitive;
    switch (kind)
    {
    case GROUP_LINES:
        // An odd count would split a line across two draws, so the cut waits for the next vertex.
        if (count % 2 == 0)
        {
            endGroup(false);
            beginGroup(kind);
        }
        break;
    case GROUP_TRIANGLES:
        if (count % 3 == 0)
        {
            endGroup(false);
            beginGroup(kind);
        }
        break;
    case GROUP_TRIANGLE_STRIP:
    {
        // Copied by value because endGroup empties the array. These two vertices let the next one
        // continue the strip.
        const tqgDX9ImmediateVertex first = m_immediateVertices[count - 2];
        const tqgDX9ImmediateVertex second = m_immediateVertices[count - 1];
        endGroup(false);
        beginGroup(kind);
        // The strip alternates its winding: after an odd number of triangles the next one is wound the
        // other way, so the new strip starts one step on with a triangle that covers nothing.
        if ((count - 2) % 2 != 0)
        {
            // With 11 vertices, 9 triangles are drawn and the new strip starts 9, 9, 10. Vertex 11
            // then forms triangle 9, 10, 11 in an odd position, as it would have in the unbroken
            // strip.
            m_immediateVertices.pushBack(first);
        }
        m_immediateVertices.pushBack(first);
        m_immediateVertices.pushBack(second);
        break;
    }
    case GROUP_POINTS:
        endGroup(false);
        beginGroup(kind);
        break;
    default:
        break;
    }
}

void tqgDisplayContextDX9::endGroup(tqInt32 keepShaders)
{
    const tqUint32 count = std::min(tqUint32(m_immediateVertices.getSize()), tqUint32(65535));
    // DrawPrimitiveUP leaves stream 0 unset, so a vertex set still recorded as current would no
    // longer match the device.
    setCurrentVertexSet(nullptr);
    D3DPRIMITIVETYPE type;
    tqUint32 primitives;
    tqUint32 fewest;
    switch (m_currentPrimitive)
    {
    case GROUP_LINES:
        type = D3DPT_LINELIST, primitives = count / 2, fewest = 2;
        break;
    case GROUP_TRIANGLES:
        // Integer division ignores an unfinished primitive: 8 vertices give 2 triangles and the
        // last 2 are not drawn.
        type = D3DPT_TRIANGLELIST, primitives = count / 3, fewest = 3;
        break;
    case GROUP_TRIANGLE_STRIP:
        type = D3DPT_TRIANGLESTRIP, primitives = count - 2, fewest = 3;
        break;
    case GROUP_POINTS:
        type = D3DPT_POINTLIST, primitives = count, fewest = 1;
        break;
    default:
        return;
    }
    // Must precede the draw: for a strip of one vertex, the unsigned count - 2 has wrapped to
    // 4294967295.
    if (count < fewest)
    {
        return;
    }
    // Makes lit geometry take its diffuse colour from the vertices, where setCurrentPosition
    // stored the current colour.
    setRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    // The device's lighting follows the bit; the base never resends a bit it holds, so a draw that
    // switched lighting on and left it so would light later unlit geometry.
    const tqBool lit = (m_stateBits & STATE_LIGHTING) != 0;
    if (!lit)
    {
        setRenderState(D3DRS_LIGHTING, deviceBool(false));
    }
    if (keepShaders == 0)
    {
        setCurrentPixelShader(nullptr);
        setCurrentVertexShader(nullptr);
    }
    // IMMEDIATE_FVF must describe tqgDX9ImmediateVertex exactly, field order included, as the
    // device reads the raw array by it.
    m_d3dDevice->SetFVF(IMMEDIATE_FVF);
    m_d3dDevice->DrawPrimitiveUP(type, primitives, m_immediateVertices.begin(),
                                 sizeof(tqgDX9ImmediateVertex));
    // Clearing at once is fine because DrawPrimitiveUP has finished with the caller's memory when
    // it returns.
    m_immediateVertices.clear();
}
