/*
 * Holds a surface's colours, textures and shader collection and turns them into blending, texture
 * and shader state on a display context. The transparent flag is a cached result: setDiffuseColor
 * and the first addTexture recompute it, and assignment copies it, so code that writes the colour
 * or texture members directly leaves it stale. apply runs the blending and texture step first when
 * the material mode has the fixed-function bit, then chooses shaders in either case. Textures and
 * the collection are reference counted, so whatever replaces them must take and drop references in
 * pairs.
 */
#include "Graphics/Common/Material/tqgMaterial.h"

#include <cmath>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Object/tqgMemoryStatistics.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Viewport/tqgViewport.h"

// Null until a creator is assigned. tqgMaterialManager calls through it while it is being
// constructed, so the assignment has to come before the first manager.
tqgMaterial* (*tqgMaterial::s_create)() = nullptr;

constinit const tqClass tqgMaterialClass("tqgMaterial", nullptr, sizeof(tqgMaterial), nullptr, 0, nullptr, 0,
                                         nullptr, 0, nullptr, nullptr, 0, 0);

namespace
{
// The comparison is strict and is false for a NaN, so a material with a NaN colour is not equal
// even to itself.
tqBool within(float a, float b, float tolerance)
{
    return std::fabs(a - b) < tolerance;
}
} // namespace

tqgMaterial::tqgMaterial()
    : m_shaderCollection(nullptr), m_transparent(0),
      m_secondFlag(0), m_diffuse{1.0f, 1.0f, 1.0f, 1.0f}, m_specular{0.0f, 0.0f, 0.0f},
      m_specularPower(20.0f), m_reserved(0)
{
    // All eight modes get a value here, including those of stages without a texture, because
    // addTexture appends a texture without touching its mode.
    for (tqUint16& mode : m_textureModes)
    {
        mode = 1;
    }
}

tqgMaterial::~tqgMaterial()
{
    // Stages may hold null, since addTexture accepts it, so each entry is tested before its
    // reference is dropped.
    for (tqgTexture* texture : m_textures)
    {
        if (texture != nullptr)
        {
            texture->removeReference();
        }
    }
    m_textures.clearAndDeallocate();
    setShaderCollection(nullptr);
}

tqBool tqgMaterial::firstTextureUsesAlpha() const
{
    // Only stage 0 decides: a texture with alpha at a later stage does not make the material
    // transparent.
    return !m_textures.isEmpty() && m_textures[0] != nullptr && m_textures[0]->m_alphaUsed;
}

tqBool tqgMaterial::addTexture(tqgTexture* texture)
{
    // The limit matches the size of m_textureModes, which is indexed by the same stage. Returning
    // before addReference means a refused texture keeps its count unchanged.
    if (m_textures.getSize() >= MAX_TEXTURES)
    {
        return false;
    }
    if (texture != nullptr)
    {
        texture->addReference();
    }
    m_textures.pushBack(texture);
    // A null first entry also counts as the first texture. Later additions cannot change the
    // result, because the flag depends on stage 0 and the diffuse alpha alone.
    if (m_textures.getSize() == 1)
    {
        m_transparent = getTransparencyFlags() != 0;
    }
    return true;
}

void tqgMaterial::setShaderCollection(tqgShaderCollection* collection)
{
    tqgReplaceReferenceLocked(m_shaderCollection, collection);
}

tqBool tqgMaterial::isEqual(const tqgMaterial& other) const
{
    const float tolerance = 0.01f;
    for (int i = 0; i < 4; ++i)
    {
        if (!within(m_diffuse[i], other.m_diffuse[i], tolerance))
        {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!within(m_specular[i], other.m_specular[i], tolerance))
        {
            return false;
        }
    }
    // Textures and collections are compared by pointer, so two separately loaded copies of one
    // image count as different. The sizes must match before the loop below may index both lists.
    if (m_textures.getSize() != other.m_textures.getSize() || m_shaderCollection != other.m_shaderCollection)
    {
        return false;
    }
    // Modes are compared just for stages in use; a differing mode on an empty stage does not
    // matter.
    for (tqInt32 stage = 0; stage < m_textures.getSize(); ++stage)
    {
        if (m_textures[stage] != other.m_textures[stage] ||
            m_textureModes[stage] != other.m_textureModes[stage])
        {
            return false;
        }
    }
    return true;
}

tqgMaterial& tqgMaterial::operator=(const tqgMaterial& other)
{
    // Assigning a material to itself leaves everything as it is, including m_secondFlag, which a
    // real copy clears.
    if (this == &other)
    {
        return *this;
    }
    // References to the new textures first: the old list may hold the only reference to one of them.
    for (tqgTexture* texture : other.m_textures)
    {
        if (texture != nullptr)
        {
            texture->addReference();
        }
    }
    for (tqgTexture* texture : m_textures)
    {
        if (texture != nullptr)
        {
            texture->removeReference();
        }
    }
    m_textures.clear();
    m_textures.reserve(other.m_textures.getSize());
    // The references for these entries were taken in the first loop, so none is added here.
    for (tqgTexture* texture : other.m_textures)
    {
        m_textures.pushBack(texture);
    }
    for (int stage = 0; stage < MAX_TEXTURES; ++stage)
    {
        m_textureModes[stage] = other.m_textureModes[stage];
    }
    setShaderCollection(other.m_shaderCollection);
    m_transparent = other.m_transparent;
    // The mark belongs to the manager's own default materials, so a copy of one of them is an
    // ordinary material.
    m_secondFlag = 0;
    for (int i = 0; i < 4; ++i)
    {
        m_diffuse[i] = other.m_diffuse[i];
    }
    for (int i = 0; i < 3; ++i)
    {
        m_specular[i] = other.m_specular[i];
    }
    m_specularPower = other.m_specularPower;
    m_reserved = other.m_reserved;
    return *this;
}

void tqgMaterial::apply(tqgDisplayContext* context, tqUint32 vertexFlags)
{
    // Without this bit the blending and texture state stay as they are and just the shaders are
    // handled.
    if ((context->m_materialMode & tqgDisplayContext::MATERIAL_MODE_FIXED_FUNCTION) != 0)
    {
        if (context->m_shaderContext != nullptr)
        {
            context->m_shaderContext->setMaterial(this);
        }
        applyBlendingAndTextures(*context);
    }
    applyShaders(*context, vertexFlags);
}

void tqgMaterial::applyBlendingAndTextures(tqgDisplayContext& context)
{
    // The viewport's bits say what is wanted, while the context's bits say what is set now.
    // Without a viewport nothing is wanted, so textures are turned off and blending follows the
    // diffuse alpha alone.
    const tqUint16 wanted = context.m_currentViewport != nullptr ? context.m_currentViewport->m_stateBits : 0;
    const tqBool texturing = (wanted & tqgDisplayContext::STATE_TEXTURE_2D) != 0;
    // A diffuse alpha of 0.5 blends with or without textures, while 0.99 is not below the limit
    // and counts as opaque. The texture's alpha matters only while texturing is wanted.
    const tqBool blending = (texturing && firstTextureUsesAlpha()) || m_diffuse[3] < OPAQUE_ALPHA;
    // The shadow-map passes keep the blending they were given.
    if ((context.m_passMode & 0x02) == 0)
    {
        const tqBool blendingOn = (context.m_stateBits & tqgDisplayContext::STATE_BLENDING) != 0;
        if (blending != blendingOn)
        {
            context.setBlendEnabled(blending);
        }
    }
    const tqBool texturingOn = (context.m_stateBits & tqgDisplayContext::STATE_TEXTURE_2D) != 0;
    if (!m_textures.isEmpty() && texturing)
    {
        if (!texturingOn)
        {
            context.setTexture2DEnabled(true);
        }
        const tqInt32 count = m_textures.getSize();
        for (tqInt32 stage = 0; stage < count; ++stage)
        {
            if (context.m_textures[stage] != m_textures[stage])
            {
                context.setTexture(stage, m_textures[stage], m_textureModes[stage]);
            }
        }
        // Stages past this material's last texture may still hold those of an earlier material.
        // With two textures here, clearing starts at stage 2.
        for (tqInt32 stage = count; stage < tqgDisplayContext::NUM_TEXTURE_STAGES; ++stage)
        {
            if (context.m_textures[stage] != nullptr)
            {
                context.setTexture(stage, nullptr, 1);
            }
        }
    }
    else if (texturingOn)
    {
        // While stages are reserved, the texturing switch stays on and the textures are replaced
        // by none instead.
        if (context.m_reservedStageCount == 0)
        {
            context.setTexture2DEnabled(false);
        }
        else
        {
            context.setSoleTexture(nullptr, 1);
        }
    }
}

void tqgMaterial::applyShaders(tqgDisplayContext& context, tqUint32 vertexFlags)
{
    // In this mode the shaders already current stay in force and the material's own collection is
    // ignored.
    if ((context.m_materialMode & 0x04) != 0)
    {
        // Setting the current shaders again refreshes their constants.
        if (context.m_vertexShader != nullptr)
        {
            context.setCurrentVertexShader(context.m_vertexShader);
        }
        if (context.m_pixelShader != nullptr)
        {
            context.setCurrentPixelShader(context.m_pixelShader);
        }
        return;
    }
    tqgShaderCollection* collection =
        (context.m_materialMode & 0x08) != 0 ? context.getShaderCollectionOverride() : m_shaderCollection;
    // With no collection the current shaders are left alone, unlike a collection that finds no
    // pair, which unsets them.
    if (collection == nullptr)
    {
        return;
    }
    // An empty collection finds no pair: the current shaders are unset.
    tqgShaderPair pair = {nullptr, nullptr};
    if (!collection->selectShaders(&context, vertexFlags, pair))
    {
        // A failed selection may have written part of the pair, so both are reset rather than
        // mixing one new shader with none.
        pair = {nullptr, nullptr};
    }
    context.setCurrentVertexShader(pair.m_vertexShader);
    context.setCurrentPixelShader(pair.m_pixelShader);
}

void tqgMaterial::print(tqOstream& stream) const
{
    stream << "\t\t\t\t\tTexture: \n";
    stream << "\t\t\t\t\t[" << m_diffuse[0] << " " << m_diffuse[1] << " " << m_diffuse[2] << " "
           << m_diffuse[3] << "] diffuse color\n";
    stream << "\t\t\t\t\t[" << m_specular[0] << " " << m_specular[1] << " " << m_specular[2]
           << "] specular color\n";
    stream << "\t\t\t\t\t[" << (m_transparent ? "transparent" : "opaque") << "]\n";
}

const tqClass* tqgMaterial::getClassType() const
{
    return &tqgMaterialClass;
}

void tqgMaterial::collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass*) const
{
    // The first texture lives inside the material; only a grown buffer is memory of its own.
    if (m_textures.getCapacity() > 1)
    {
        tqgReportArrayBuffer(collector, "textures", m_textures);
    }
    // The entries are reported whether they sit in the inline slot or in a grown buffer.
    tqgReportEntries(collector, "textures[]", m_textures);
    if (m_shaderCollection != nullptr)
    {
        collector->addReferencedObject("shaders", m_shaderCollection, 0);
    }
}
