/*
 * Serves what can be answered from a device's stored capabilities and keeps two lists: reset
 * handlers, which are not referenced, and post effects, which hold one reference per entry.
 * Version, blend stage and shadow mode queries read the caps or go through virtual methods that a
 * derived window overrides. In a frame, beginPostEffects runs each effect's first stage and
 * applyPostEffects the second, both in list order.
 */
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/PostEffect/tqgPostEffectDX9.h"

namespace
{
// The two systems on which the float shadow map is not used.
tqBool isVistaGeneration(tqUint32 version)
{
    return version == 0x600 || version == 0x601;
}
} // namespace

tqgWindowDX9::tqgWindowDX9()
    : m_d3dDevice(nullptr), m_direct3D(nullptr), m_presentParameters{}, m_deviceCaps{}, m_behaviourFlags(0),
      m_multisample4x(0), m_shadowMapSize(0), m_shadowMapMode(SHADOW_MODE_UNKNOWN),
      m_shadowColourTexture(nullptr), m_shadowDepthTexture(nullptr), m_shadowColourSurface(nullptr),
      m_shadowDepthSurface(nullptr), m_savedRenderTarget(nullptr), m_savedDepthStencil(nullptr),
      m_savedDepthBias(0.0f), m_savedSlopeScaledDepthBias(0.0f), m_savedStateBits(0),
      m_shadowStage(0), m_shadowTextureMatrix{}, m_shadowMapDebugDisplay(false), m_debugPixelShader(nullptr),
      m_debugVertexShader(nullptr), m_readBackBuffer(nullptr), m_readBackBufferSize(0)
{
}

tqgWindowDX9::~tqgWindowDX9()
{
    if (m_readBackBuffer != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(m_readBackBuffer);
        m_readBackBuffer = nullptr;
    }
    // Both debug shaders are made on first use, so either may still be null here; swapping in null
    // gives up the one reference held.
    tqgReplaceReference(m_debugPixelShader, static_cast<tqgShader*>(nullptr));
    tqgReplaceReference(m_debugVertexShader, static_cast<tqgShader*>(nullptr));
}

tqUint32 tqgWindowDX9::getVertexShaderMinorVersion()
{
    return m_deviceCaps.VertexShaderVersion & 0xFF;
}

tqUint32 tqgWindowDX9::getVertexShaderMajorVersion()
{
    // The caps keep the major version in bits 8 to 15 and the minor one in bits 0 to 7: 0xFFFE0300
    // gives 3 and 0.
    return (m_deviceCaps.VertexShaderVersion >> 8) & 0xFF;
}

tqUint32 tqgWindowDX9::getPixelShaderMinorVersion()
{
    return m_deviceCaps.PixelShaderVersion & 0xFF;
}

tqUint32 tqgWindowDX9::getPixelShaderMajorVersion()
{
    return (m_deviceCaps.PixelShaderVersion >> 8) & 0xFF;
}

void tqgWindowDX9::appendShadowDefines(tqArray<const char*>& defines)
{
    switch (getShadowMapMode())
    {
    case SHADOW_MODE_NONE:
        defines.pushBack("TQG_SHADOWS_NONE");
        break;
    case SHADOW_MODE_HARDWARE:
        defines.pushBack("TQG_SHADOWS_HARDWARE");
        break;
    case SHADOW_MODE_FLOAT_MAP:
        defines.pushBack("TQG_SHADOWS_FLOATMAP");
        break;
    default:
        break;
    }
    // Added even when the mode matched no case. It marks the end of the list, so other defines
    // must be pushed before this call.
    defines.pushBack(nullptr);
}

tqBool tqgWindowDX9::isShaderCompilerAvailable()
{
    return tqgDX9D3DX.D3DXCompileShaderFromFileA != nullptr;
}

tqInt32 tqgWindowDX9::getMaxTextureBlendStages()
{
    return tqInt32(m_deviceCaps.MaxTextureBlendStages);
}

tqUint32 tqgWindowDX9::getWindowsVersion()
{
    return 0;
}

tqUint16 tqgWindowDX9::getDefaultShadowMapMode()
{
    // Goes through the virtual getWindowsVersion: the 0 of this class leads to the float map,
    // while an override answering 0x600 leads to no shadows.
    return isVistaGeneration(getWindowsVersion()) ? SHADOW_MODE_NONE : SHADOW_MODE_FLOAT_MAP;
}

tqUint32 tqgWindowDX9::getNonVistaMask()
{
    return isVistaGeneration(getWindowsVersion()) ? 0 : 255;
}

void tqgWindowDX9::addResetEventHandler(tqgWindowDX9ResetEventHandler* handler)
{
    for (tqgWindowDX9ResetEventHandler* listed : m_resetEventHandlers)
    {
        // The search keeps a handler from being listed twice, which is why removeResetEventHandler
        // can stop at its first match.
        if (listed == handler)
        {
            return;
        }
    }
    m_resetEventHandlers.pushBack(handler);
}

void tqgWindowDX9::removeResetEventHandler(tqgWindowDX9ResetEventHandler* handler)
{
    for (tqInt32 i = 0; i < m_resetEventHandlers.getSize(); ++i)
    {
        if (m_resetEventHandlers[i] == handler)
        {
            m_resetEventHandlers.removeAt(i);
            return;
        }
    }
}

// --- Post effects ---
void tqgWindowDX9::addPostEffect(tqgPostEffectDX9* effect)
{
    if (effect != nullptr)
    {
        // There is no check for duplicates: an effect added twice has two entries and two
        // references, runs twice, and needs two calls of removePostEffect.
        effect->addReference();
        m_postEffects.pushBack(effect);
    }
}

void tqgWindowDX9::removePostEffect(tqgPostEffectDX9* effect)
{
    const tqInt32 index = effect != nullptr ? m_postEffects.indexOf(effect) : -1;
    if (index >= 0)
    {
        // The entry goes first, because giving up the reference may destroy the effect and the
        // list would then hold a dead pointer.
        m_postEffects.removeAt(index);
        effect->removeReference();
    }
}

void tqgWindowDX9::removePostEffectsByName(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    for (tqInt32 i = 0; i < m_postEffects.getSize();)
    {
        tqgPostEffectDX9* effect = m_postEffects[i];
        if (std::strcmp(effect->getName(), name) == 0)
        {
            // The last entry moves here: look at this place again.
            m_postEffects.removeAt(i);
            effect->removeReference();
        }
        else
        {
            ++i;
        }
    }
}

void tqgWindowDX9::removeAllPostEffects()
{
    while (!m_postEffects.isEmpty())
    {
        tqgPostEffectDX9* effect = m_postEffects.back();
        m_postEffects.popBack();
        effect->removeReference();
    }
}

void tqgWindowDX9::applyPostEffects()
{
    if (m_displayContext != nullptr)
    {
        // Done once before the loop; this method does not turn blending on again afterwards.
        m_displayContext->setBlendEnabled(false);
    }
    for (tqInt32 i = 0; i < m_postEffects.getSize(); ++i)
    {
        // List order is drawing order, and a removal changes it: taking A out of A, B, C leaves C,
        // B.
        m_postEffects[i]->execute(true);
    }
}

tqBool tqgWindowDX9::beginPostEffects()
{
    tqBool any = false;
    for (tqInt32 i = 0; i < m_postEffects.getSize(); ++i)
    {
        // The call stands before the "or", so that an effect answering true does not keep the
        // later ones from running.
        any = m_postEffects[i]->execute(false) || any;
    }
    return any;
}
// --- end of post effects ---
