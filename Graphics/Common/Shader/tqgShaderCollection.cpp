/*
 * Picks the vertex and pixel shader pair that fits the current drawing state. selectShaders
 * condenses the display context into one Wanted record, then scans the pair list, asking for fewer
 * vertex features each time nothing matches, and ends with the first pair. Matching uses the union
 * and the intersection of the two shaders' feature words, so a feature can be required of either
 * shader or of both. List order matters, because it settles ties and supplies the fallback.
 */
#include "Graphics/Common/Shader/tqgShaderCollection.h"

#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/Window/tqgWindow.h"

tqgShaderCollection* (*tqgShaderCollection::s_create)() = nullptr;

constinit const tqClass tqgShaderCollectionClass("tqgShaderCollection", nullptr, sizeof(tqgShaderCollection),
                                                 nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);

namespace
{
typedef tqgShader F;

// What the drawing state asks of a pair, apart from the vertex features.
struct Wanted
{
    // Counted even when lighting is off; lightsWanted decides whether scan uses it.
    tqInt32 numLights;
    tqBool lightsWanted;
    tqUint32 textureMask;
    tqUint32 shadowPassBits; // nonzero in the shadow-map pass
    tqUint32 receiveBits;
    tqUint32 mode2Bits;
};

tqUint32 flagsOf(const tqgShader* shader)
{
    // A missing shader counts as having no features, so the pair's intersection is 0 and it cannot
    // match in the shadow-map pass.
    return shader != nullptr ? shader->m_featureFlags : 0;
}

tqUint32 textureMaskOf(const tqgDisplayContext& context)
{
    tqUint32 mask = 0;
    const tqInt32 bound = context.countBoundTextures();
    if ((context.m_stateBits & tqgDisplayContext::STATE_TEXTURE_2D) == 0 || bound <= 0)
    {
        return 0;
    }
    const tqgMaterial* material = context.m_currentMaterial;
    for (tqInt32 stage = 0; stage < bound; ++stage)
    {
        // Without a material every bound stage modulates. Two stages with modes 1 and 0 give 0x10
        // for stage 0 and 0x100 << 1 for stage 1, so the mask is 0x210.
        const tqBool modulates = material == nullptr || material->m_textureModes[stage] == 1;
        mask |= (modulates ? F::FEATURE_STAGE_MODULATE : F::FEATURE_STAGE_DECAL) << stage;
    }
    return mask;
}

Wanted wantedBy(const tqgDisplayContext& context)
{
    Wanted w = {};
    const tqgShaderContext* shaderContext = context.m_shaderContext;
    if (shaderContext != nullptr && shaderContext->m_lightManager != nullptr)
    {
        w.numLights = shaderContext->m_lightManager->m_activeLights.getSize();
    }
    w.lightsWanted = w.numLights > 0 && (context.m_stateBits & tqgDisplayContext::STATE_LIGHTING) != 0;
    w.textureMask = textureMaskOf(context);

    // Without an owner, mode 1 stands in; being neither 2 nor 8, it takes the ordinary shadow
    // features below.
    const tqUint32 shadowMode = context.m_owner != nullptr ? context.m_owner->getShadowMapMode() : 1;
    const tqBool intoShadowMap = (context.m_passMode & 2) != 0;
    const tqBool withShadowMap = (context.m_passMode & 4) != 0;
    if (intoShadowMap)
    {
        w.shadowPassBits = shadowMode == 8 ? F::FEATURE_SHADOW_PASS_MODE8 : F::FEATURE_SHADOW_PASS;
    }
    if (withShadowMap && shadowMode == 8)
    {
        w.receiveBits = F::FEATURE_RECEIVE_SHADOWS_MODE8;
    }
    else if (withShadowMap && shadowMode != 2)
    {
        w.receiveBits = F::FEATURE_RECEIVE_SHADOWS;
    }
    // Mode 2 has its own field because its bit lies outside FEATURE_RECEIVE_MASK, so scan has to
    // compare it separately.
    w.mode2Bits = withShadowMap && shadowMode == 2 ? F::FEATURE_RECEIVE_SHADOWS_MODE2 : 0;
    return w;
}

tqUint32 featureBitsOf(tqUint32 vertexFlags)
{
    tqUint32 bits = 0;
    bits |= (vertexFlags & tqgShaderCollection::VERTEX_COLORS) ? F::FEATURE_VERTEX_COLORS : 0;
    bits |= (vertexFlags & tqgShaderCollection::VERTEX_TANGENTS) ? F::FEATURE_TANGENTS : 0;
    bits |= (vertexFlags & tqgShaderCollection::VERTEX_BLEND_WEIGHTS) ? F::FEATURE_BLEND_WEIGHTS : 0;
    return bits;
}

// The index of the pair chosen for these vertex features, or -1.
tqInt32 scan(const tqArray<tqgShaderPair>& pairs, const Wanted& w, tqUint32 featureBits)
{
    tqInt32 best = -1;
    // Larger than any real difference, as a pair handles at most 7 lights.
    tqInt32 bestDifference = 100;
    for (tqInt32 i = 0; i < pairs.getSize(); ++i)
    {
        const tqUint32 a = flagsOf(pairs[i].m_vertexShader);
        const tqUint32 b = flagsOf(pairs[i].m_pixelShader);
        // Texture stages, vertex features and the light count may come from either shader, while
        // shadow bits must be in both. The light counts are ORed too, so they should agree or one
        // should be 0: counts 1 and 2 would read as 3.
        const tqUint32 u = a | b;
        const tqUint32 n = a & b;
        if (w.shadowPassBits != 0)
        {
            // Only the kind of shadow pass and the tangents count here, and the first match wins;
            // lights, textures and the other vertex features are not compared.
            if ((n & F::FEATURE_SHADOW_PASS_MASK) == w.shadowPassBits &&
                (u & F::FEATURE_TANGENTS) == (featureBits & F::FEATURE_TANGENTS))
            {
                return i;
            }
            continue;
        }
        // The comparisons are for equality, so a pair with a feature nobody asked for is rejected
        // just like one that lacks a feature.
        if ((n & F::FEATURE_SHADOW_PASS_MASK) != 0 || (n & F::FEATURE_RECEIVE_MASK) != w.receiveBits ||
            (n & F::FEATURE_RECEIVE_SHADOWS_MODE2) != w.mode2Bits ||
            (u & F::FEATURE_STAGE_MASK) != w.textureMask || (u & F::FEATURE_VERTEX_MASK) != featureBits)
        {
            continue;
        }
        const tqInt32 handled = tqInt32(u & F::FEATURE_LIGHT_COUNT_MASK);
        if (handled == 0)
        {
            // An unlit pair is taken only when no lights are wanted, and then the last one that
            // matches wins.
            best = w.lightsWanted ? best : i;
            continue;
        }
        if (!w.lightsWanted)
        {
            continue;
        }
        // A pair short of lights is a last resort: any pair that handles enough replaces it.
        const tqInt32 difference = handled - w.numLights;
        // With 3 lights and pairs handling 2, 6 and 4, the first is taken at -1, the second
        // replaces it at 3 and the third wins at 1. Equal differences keep the earlier pair, and
        // among pairs that are short the first stays, even if a later one is closer.
        if (difference < 0 ? best < 0 : (difference < bestDifference || bestDifference < 0))
        {
            best = i;
            bestDifference = difference;
        }
    }
    return best;
}

// The member pointer lets one search serve both slots. The whole feature word must be equal, and
// the first such shader is returned.
tqgShader* findShader(const tqArray<tqgShaderPair>& pairs, tqgShader* tqgShaderPair::*member, tqUint32 flags)
{
    for (const tqgShaderPair& pair : pairs)
    {
        tqgShader* shader = pair.*member;
        if (shader != nullptr && shader->m_featureFlags == flags)
        {
            return shader;
        }
    }
    return nullptr;
}
} // namespace

tqgShaderCollection::tqgShaderCollection() {}

tqgShaderCollection::~tqgShaderCollection()
{
    for (const tqgShaderPair& pair : m_pairs)
    {
        for (tqgShader* shader : {pair.m_vertexShader, pair.m_pixelShader})
        {
            if (shader != nullptr)
            {
                // One reference is given back per slot, so a shader used in several pairs must
                // hold one for each of them.
                shader->removeReference();
            }
        }
    }
}

tqgShaderCollection* tqgShaderCollection::create()
{
    return new tqgShaderCollection();
}

tqBool tqgShaderCollection::selectShaders(tqgDisplayContext* context, tqUint32 vertexFlags,
                                          tqgShaderPair& outPair) const
{
    // A single pair leaves nothing to choose, so it is handed out without looking at the drawing
    // state. An empty list leaves outPair untouched.
    if (m_pairs.getSize() <= 1)
    {
        if (m_pairs.isEmpty())
        {
            return false;
        }
        outPair = m_pairs[0];
        return true;
    }
    // Computed once, since only the vertex features change between rounds.
    const Wanted wanted = wantedBy(*context);
    tqUint32 flags = vertexFlags;
    for (;;)
    {
        const tqInt32 chosen = scan(m_pairs, wanted, featureBitsOf(flags));
        if (chosen >= 0)
        {
            outPair = m_pairs[chosen];
            return true;
        }
        // Colours are given up before tangents, one per round, so a request with both is scanned
        // at most three times. Blend weights stay in the request throughout; if nothing matches
        // even then, the first pair is used whatever its features.
        if (flags & VERTEX_COLORS)
        {
            flags &= ~tqUint32(VERTEX_COLORS);
        }
        else if (flags & VERTEX_TANGENTS)
        {
            flags &= ~tqUint32(VERTEX_TANGENTS);
        }
        else
        {
            outPair = m_pairs[0];
            return true;
        }
    }
}

tqgShader* tqgShaderCollection::findVertexShader(tqUint32 flags) const
{
    return findShader(m_pairs, &tqgShaderPair::m_vertexShader, flags);
}

tqgShader* tqgShaderCollection::findPixelShader(tqUint32 flags) const
{
    return findShader(m_pairs, &tqgShaderPair::m_pixelShader, flags);
}

const tqgShaderPair* tqgShaderCollection::getPair(tqInt32 index) const
{
    // The pointer leads into the array's own storage, so it should not be kept across a change to
    // the list.
    return index >= 0 && index < m_pairs.getSize() ? &m_pairs[index] : nullptr;
}

const tqClass* tqgShaderCollection::getClassType() const
{
    return &tqgShaderCollectionClass;
}

void tqgShaderCollection::collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass*) const
{
    // A buffer the array does not own is not reported as its memory. The two sizes passed are the
    // bytes in use and the bytes reserved.
    if (m_pairs.isOwned() && m_pairs.getCapacity() > 0)
    {
        const tqInt32 pairSize = tqInt32(sizeof(tqgShaderPair));
        collector->addChunk(tqStatisticsCollector::MEMORY_TYPE_ARRAY, "shaders", m_pairs.begin(),
                            m_pairs.getSize() * pairSize, m_pairs.getCapacity() * pairSize);
    }
    for (const tqgShaderPair& pair : m_pairs)
    {
        collector->addReferencedObject("shaders[].pixelShader", pair.m_pixelShader, 0);
        collector->addReferencedObject("shaders[].vertexShader", pair.m_vertexShader, 0);
    }
}
