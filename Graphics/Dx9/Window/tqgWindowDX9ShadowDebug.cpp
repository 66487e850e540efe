/*
 * Draws two panels over the scene to show the shadow map: its colour texture plainly, then its
 * depth texture through a small shader pair. drawShadowMapDebug switches to the overlay viewport,
 * makes the shaders if needed, binds each texture to stage 0 before its panel, and returns to the
 * current viewport at the end. The shaders stay in the window until releaseShadowMap drops them.
 */
#include <cstring>

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

namespace
{
// Panel 2 shows the depth texture through a projective lookup: a hardware depth texture answers the
// comparison against 0.99, so green marks casters nearer than that and blue the rest.
const char s_debugShaderSource[] =
    "float4x4 g_mWorldViewProj : WorldViewProjection;\n"
    "sampler g_sShadowMapSampler : register(s0);\n"
    "struct VS_OUTPUT\n"
    "{\n"
    "    float4 position : POSITION;\n"
    "    float2 texCoord : TEXCOORD0;\n"
    "    float4 colour : COLOR0;\n"
    "};\n"
    "VS_OUTPUT mainVS(float3 position : POSITION, float2 texCoord : TEXCOORD0, float4 colour : COLOR0)\n"
    "{\n"
    "    VS_OUTPUT output;\n"
    "    output.position = mul(float4(position, 1.0), g_mWorldViewProj);\n"
    "    output.texCoord = texCoord;\n"
    "    output.colour = colour;\n"
    "    return output;\n"
    "}\n"
    "float4 mainPS(float2 texCoord : TEXCOORD0, float4 colour : COLOR0) : COLOR\n"
    "{\n"
    "    float4 depth = tex2Dproj(g_sShadowMapSampler, float4(texCoord.x, texCoord.y, 0.99, 1.0));\n"
    "    if (depth.r > 0.000001)\n"
    "    {\n"
    "        return float4(0.0, 0.0, 1.0, 1.0);\n"
    "    }\n"
    "    return float4(0.0, 1.0, 0.0, 1.0);\n"
    "}\n";

const float s_panelDepth = -0.01f;
// Panel 2 starts one pixel right of panel 1.
const float s_panelGap = 1.0f;
} // namespace

// The vertex shader stands for the pair: when it exists nothing is built, and its presence alone
// decides the result. False comes back when the creation functions are not set or gave no vertex
// shader.
tqBool tqgWindowDX9::makeDebugShaders()
{
    if (m_debugVertexShader != nullptr)
    {
        return true;
    }
    if (tqgShader::s_createPixelShader == nullptr || tqgShader::s_createVertexShader == nullptr)
    {
        return false;
    }
    m_debugPixelShader = tqgShader::s_createPixelShader(m_displayContext);
    m_debugVertexShader = tqgShader::s_createVertexShader(m_displayContext);
    const int length = int(std::strlen(s_debugShaderSource));
    // Both shaders are compiled from the same text with different entry points. Each gets a stream
    // of its own, so reading one does not move the other's position.
    tqIstream pixelSource(s_debugShaderSource, length);
    tqIstream vertexSource(s_debugShaderSource, length);
    if (m_debugPixelShader != nullptr)
    {
        m_debugPixelShader->compileFromStream(pixelSource, "mainPS", nullptr, nullptr, nullptr);
    }
    if (m_debugVertexShader != nullptr)
    {
        m_debugVertexShader->compileFromStream(vertexSource, "mainVS", nullptr, nullptr, nullptr);
    }
    return m_debugVertexShader != nullptr;
}

// Draws one square whose lower left corner is at x0 and the vertical margin. The caller chooses
// the texture and shaders beforehand.
void tqgWindowDX9::drawDebugPanel(float x0)
{
    tqgDisplayContext* context = m_displayContext;
    const float y0 = float(m_marginY);
    const float x1 = x0 + float(SHADOW_DEBUG_PANEL_SIZE);
    const float y1 = y0 + float(SHADOW_DEBUG_PANEL_SIZE);
    // Two triangles; v runs from 0 at the panel's bottom edge to 1 at its top.
    const float corners[6][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1},
                                 {x0, y0, 0, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    context->beginGroup(tqgDisplayContext::GROUP_TRIANGLES);
    for (const float* corner : corners)
    {
        const float uv[2] = {corner[2], corner[3]};
        const float position[3] = {corner[0], corner[1], s_panelDepth};
        // The texture coordinate goes in before the position, because in immediate-mode drawing
        // the position completes a vertex with the values current at that moment.
        context->setCurrentTextureCoord(uv);
        context->setCurrentPosition(position);
    }
    context->endGroup(0);
}

void tqgWindowDX9::drawShadowMapDebug()
{
    if (m_d3dDevice == nullptr || m_displayContext == nullptr)
    {
        return;
    }
    makeDebugShaders();
    tqgDisplayContext* context = m_displayContext;
    makeOverlayViewportCurrent(context);
    context->setTexture2DEnabled(true);
    context->setLightingEnabled(false);
    // The context's own texture is cleared first, as the textures below are bound straight on the
    // device without the context.
    context->setSoleTexture(nullptr, 1);

    m_d3dDevice->SetTexture(0, m_shadowColourTexture);
    const float halfWhite[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    context->setCurrentColor4(halfWhite);
    // Drawn before the debug shaders are set, so the colour texture does not go through the depth
    // comparison.
    drawDebugPanel(float(m_marginX));

    context->setCurrentVertexShader(m_debugVertexShader);
    context->setCurrentPixelShader(m_debugPixelShader);
    m_d3dDevice->SetTexture(0, m_shadowDepthTexture);
    // With a margin of 10 and a panel size of 256, the first panel spans 10 to 266 and this one
    // starts at 267.
    drawDebugPanel(float(m_marginX) + float(SHADOW_DEBUG_PANEL_SIZE) + s_panelGap);
    context->setCurrentPixelShader(nullptr);
    // The depth texture must not stay bound, since the next shadow pass uses its surface as the
    // depth target.
    m_d3dDevice->SetTexture(0, nullptr);
    context->setSoleTexture(nullptr, 1);
    makeCurrentViewportCurrent(context);
}
