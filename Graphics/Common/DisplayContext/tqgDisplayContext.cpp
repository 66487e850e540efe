/*
 * Tracks what is bound to a graphics device and calls the back end mostly when something changes.
 * Textures, material, shaders, blend matrices and vertex set each sit in a slot that owns one
 * reference, which is exchanged when the slot changes and dropped in the destructor. Setting a
 * material lets it apply itself through this same context, so the other setters can run nested
 * inside that call. Render state is a word of bits plus a cull and a blend mode, compared with the
 * stored values before the enable calls are made. A recursive lock brackets use of the context by
 * one thread.
 */
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"

#include <initializer_list>

#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Common/Window/tqgWindow.h"

// Starts null, so a creator has to be assigned before the first context is made.
tqgDisplayContext* (*tqgDisplayContext::s_create)(tqgWindow* owner) = nullptr;

tqgDisplayContext::tqgDisplayContext(tqgWindow* owner)
    : m_stateBits(0), m_backEndValue16(1), m_cullMode(2), m_blendMode(1), m_materialMode(1), m_reserved0(0),
      m_passMode(1), m_reservedStageCount(0), m_owner(owner), m_currentViewport(nullptr), m_textures{},
      m_currentMaterial(nullptr), m_currentMaterialFlags(0), m_shaderContext(nullptr),
      m_vertexShader(nullptr), m_pixelShader(nullptr), m_shaderCollectionOverride(nullptr),
      m_blendMatrixSet(nullptr), m_vertexSet(nullptr), m_maxImmediateVertices(65535),
      m_maxAnisotropy(1), m_parameterPair{0.0001f, 0.0001f}, m_lock(LOCK_SPIN_COUNT), m_reserved1(0),
      m_lockOwner(std::thread::id()), m_lockDepth(0)
{
    // The shader context is optional: without a creator the pointer stays null, and the methods
    // below test it before use.
    if (tqgShaderContext::s_create != nullptr)
    {
        m_shaderContext = tqgShaderContext::s_create(this);
    }
}

tqgDisplayContext::~tqgDisplayContext()
{
    // Bindings are dropped before the texture list is detached below, so a texture that loses its
    // last reference here still has its context and list.
    setSoleTexture(nullptr, 1);
    tqgReplaceReference(m_currentMaterial, static_cast<tqgMaterial*>(nullptr));
    for (tqgShader** slot : {&m_vertexShader, &m_pixelShader})
    {
        if (*slot != nullptr)
        {
            (*slot)->unbind();
            (*slot)->removeReference();
            *slot = nullptr;
        }
    }
    tqgReplaceReference(m_blendMatrixSet, static_cast<tqgBlendMatrixSet*>(nullptr));
    // The vertex set holds a reference like every other binding; it goes too.
    if (m_vertexSet != nullptr)
    {
        m_vertexSet->unbind();
        m_vertexSet->removeReference();
        m_vertexSet = nullptr;
    }
    setShaderCollectionOverride(nullptr);
    if (m_shaderContext != nullptr)
    {
        m_shaderContext->removeReference();
        m_shaderContext = nullptr;
    }
    // Textures may outlive their context; they must not reach back into this list when they go.
    for (int i = 0; i < m_textureList.getSize(); ++i)
    {
        m_textureList[i]->m_context = nullptr;
    }
    m_textureList.clearAndDeallocate();
}

tqgShaderCollection* tqgDisplayContext::getShaderCollectionOverride()
{
    return m_shaderCollectionOverride;
}

// Skips the one hardware stage at m_reservedStageCount - 1. With a count of 3, stages 0 and 1 keep
// their numbers while 2 becomes 3 and 3 becomes 4; with a count of 0 nothing moves.
tqInt32 tqgDisplayContext::getHardwareStage(tqInt32 stage) const
{
    if (m_reservedStageCount != 0 && stage >= m_reservedStageCount - 1)
    {
        return stage + 1;
    }
    return stage;
}

void tqgDisplayContext::clearStage(tqInt32 stage)
{
    tqgTexture* old = m_textures[stage];
    if (old != nullptr)
    {
        // Unbound while the slot's reference still keeps the texture alive. The hardware stage is
        // worked out afresh, so the reserved count must be the one in force when the texture was
        // bound.
        old->unbind(getHardwareStage(stage));
        old->removeReference();
        m_textures[stage] = nullptr;
    }
}

// A texture already on the stage returns early, so passing it again with another mode does not
// rebind it.
void tqgDisplayContext::setTexture(tqInt32 stage, tqgTexture* texture, tqInt32 mode)
{
    // The stage is our callers' choice, never outside input; out of range is ignored rather than
    // written past the table.
    if (stage < 0 || stage >= NUM_TEXTURE_STAGES || m_textures[stage] == texture)
    {
        return;
    }
    clearStage(stage);
    m_textures[stage] = texture;
    if (texture != nullptr)
    {
        texture->addReference();
        texture->bind(getHardwareStage(stage), mode);
    }
}

void tqgDisplayContext::setSoleTexture(tqgTexture* texture, tqInt32 mode)
{
    // The reference comes first: texture may be held only by one of the stages cleared below.
    if (texture != nullptr)
    {
        texture->addReference();
    }
    for (tqInt32 stage = 0; stage < NUM_TEXTURE_STAGES; ++stage)
    {
        clearStage(stage);
    }
    // The reference taken at the top becomes stage 0's own, which is why none is added here.
    m_textures[0] = texture;
    if (texture != nullptr)
    {
        texture->bind(getHardwareStage(0), mode);
    }
}

// The new material is referenced before the old one is released, because the two can be the same
// object when only the flags differ.
void tqgDisplayContext::setCurrentMaterial(tqgMaterial* material, tqUint32 flags)
{
    if (material == m_currentMaterial && flags == m_currentMaterialFlags)
    {
        return;
    }
    if (material != nullptr)
    {
        material->addReference();
    }
    if (m_currentMaterial != nullptr)
    {
        // Only a change to no material cleans up here, while the old material is still current and
        // referenced. With texturing off just the shaders go; with it on the textures go too.
        if (material == nullptr && (m_materialMode & MATERIAL_MODE_FIXED_FUNCTION) != 0)
        {
            if ((m_stateBits & STATE_TEXTURE_2D) == 0)
            {
                setCurrentVertexShader(nullptr);
                setCurrentPixelShader(nullptr);
            }
            else
            {
                clearMaterialState();
            }
        }
        m_currentMaterial->removeReference();
    }
    // Stored before apply, so that calls the material makes back into this context see it as
    // current.
    m_currentMaterial = material;
    m_currentMaterialFlags = flags;
    if ((m_materialMode & MATERIAL_MODE_FIXED_FUNCTION) != 0 && m_shaderContext != nullptr)
    {
        m_shaderContext->setMaterial(material);
    }
    if (material != nullptr)
    {
        material->apply(this, flags);
    }
}

void tqgDisplayContext::clearMaterialState()
{
    // While a stage is reserved, texturing stays enabled and only the textures in the table are
    // removed.
    if (m_reservedStageCount == 0)
    {
        setTexture2DEnabled(false);
    }
    setSoleTexture(nullptr, 1);
    setCurrentVertexShader(nullptr);
    setCurrentPixelShader(nullptr);
}

// Serves both shader slots; current is a reference to the member, so assigning it updates the
// context. Constants are sent even when the shader stays the same: a newly bound one gets them all
// (false), a repeated one only those that changed (true).
void tqgDisplayContext::setCurrentShader(tqgShader*& current, tqgShader* shader)
{
    const tqBool wasCurrent = shader == current;
    if (!wasCurrent)
    {
        if (current != nullptr)
        {
            current->unbind();
            current->removeReference();
        }
        current = shader;
        if (shader != nullptr)
        {
            shader->addReference();
            shader->bind();
        }
    }
    if (current != nullptr && m_shaderContext != nullptr)
    {
        m_shaderContext->setShaderConstants(current, wasCurrent);
    }
}

void tqgDisplayContext::setCurrentVertexShader(tqgShader* shader)
{
    setCurrentShader(m_vertexShader, shader);
}

void tqgDisplayContext::setCurrentPixelShader(tqgShader* shader)
{
    setCurrentShader(m_pixelShader, shader);
}

void tqgDisplayContext::setShaderConstants(tqBool onlyChanged)
{
    if (m_shaderContext == nullptr)
    {
        return;
    }
    if (m_vertexShader != nullptr)
    {
        m_shaderContext->setShaderConstants(m_vertexShader, onlyChanged);
    }
    if (m_pixelShader != nullptr)
    {
        m_shaderContext->setShaderConstants(m_pixelShader, onlyChanged);
    }
}

// The upload happens only when the set changes. Setting the current set again returns first, so
// matrices edited in it since are not sent by this call.
void tqgDisplayContext::setCurrentBlendMatrixSet(tqgBlendMatrixSet* set)
{
    if (set == m_blendMatrixSet)
    {
        return;
    }
    tqgReplaceReference(m_blendMatrixSet, set);
    if (set != nullptr)
    {
        set->upload();
    }
}

void tqgDisplayContext::setCurrentVertexSet(tqgVertexSet* set)
{
    if (set == m_vertexSet)
    {
        return;
    }
    // From one object to the next of the same layout only the places of the arrays change: the
    // back end leaves the rest of the device state as it is, which is what unbind and bind end with.
    const tqBool inPlace = m_vertexSet != nullptr && set != nullptr && set->bindInPlaceOf(m_vertexSet);
    if (m_vertexSet != nullptr)
    {
        if (!inPlace)
        {
            m_vertexSet->unbind();
        }
        // Released only after bindInPlaceOf and unbind, which both need the old set alive.
        m_vertexSet->removeReference();
    }
    m_vertexSet = set;
    if (set != nullptr)
    {
        set->addReference();
        if (!inPlace)
        {
            set->bind();
        }
    }
}

// Recursive: only the outermost call takes the lock and begins the window's context. Two nested
// pairs move the depth through 1, 2, 1, 0 with one beginContext and one endContext. The depth
// needs no atomic, since only the owning thread changes it.
void tqgDisplayContext::lock()
{
    if (isLockedByThisThread())
    {
        ++m_lockDepth;
        return;
    }
    m_lock.enter();
    m_lockOwner.store(std::this_thread::get_id());
    m_lockDepth = 1;
    if (m_owner != nullptr)
    {
        m_owner->beginContext();
    }
}

void tqgDisplayContext::unlock()
{
    // A call from a thread that does not hold the lock is ignored, leaving the owner's depth
    // untouched.
    if (!isLockedByThisThread())
    {
        return;
    }
    if (--m_lockDepth > 0)
    {
        return;
    }
    if (m_owner != nullptr)
    {
        m_owner->endContext();
    }
    // The owner is cleared before the lock is left; afterwards the next thread may already have
    // stored its id, and this would erase it.
    m_lockOwner.store(std::thread::id());
    m_lock.leave();
}

void tqgDisplayContext::setMaxAnisotropy(tqInt32 value)
{
    m_maxAnisotropy = value;
}

tqInt32 tqgDisplayContext::getMaxAnisotropy()
{
    return m_maxAnisotropy;
}

void tqgDisplayContext::setParameterPair(float a, float b)
{
    m_parameterPair[0] = a;
    m_parameterPair[1] = b;
}

void tqgDisplayContext::getParameterPair(float* outA, float* outB)
{
    *outA = m_parameterPair[0];
    *outB = m_parameterPair[1];
}

void tqgDisplayContext::setCurrentState(tqUint16 stateBits, tqUint16 cullMode, tqUint16 blendMode)
{
    // The exclusive or leaves a 1 for each bit that differs: 0101 against 0110 gives 0011, so only
    // the two lowest would lead to a call.
    const tqUint16 changed = tqUint16(stateBits ^ m_stateBits);
    if (changed & STATE_LIGHTING)
    {
        setLightingEnabled((stateBits & STATE_LIGHTING) != 0);
    }
    if (changed & STATE_TEXTURE_2D)
    {
        setTexture2DEnabled((stateBits & STATE_TEXTURE_2D) != 0);
    }
    // The mode is stored before the enable call so that the back end can read the new one. A new
    // mode alone also triggers the call, with the enable bit as it was; culling below works the
    // same way.
    const tqBool blendModeChanged = blendMode != m_blendMode;
    m_blendMode = blendMode;
    if ((changed & STATE_BLENDING) || blendModeChanged)
    {
        setBlendEnabled((stateBits & STATE_BLENDING) != 0);
    }
    if (changed & STATE_DEPTH_TEST)
    {
        setDepthTestEnabled((stateBits & STATE_DEPTH_TEST) != 0);
    }
    if (changed & STATE_DEPTH_WRITE)
    {
        setDepthWriteEnabled((stateBits & STATE_DEPTH_WRITE) != 0);
    }
    const tqBool cullModeChanged = cullMode != m_cullMode;
    m_cullMode = cullMode;
    if ((changed & STATE_CULL_FACE) || cullModeChanged)
    {
        setCullFaceEnabled((stateBits & STATE_CULL_FACE) != 0);
    }
    if (changed & STATE_WIREFRAME)
    {
        setWireframeEnabled((stateBits & STATE_WIREFRAME) != 0);
    }
}

void tqgDisplayContext::reapplyCurrentState()
{
    // A copy, so that a setter which updates m_stateBits cannot alter what the later calls pass.
    // Unlike setCurrentState, nothing is compared, so every setter runs.
    const tqUint16 bits = m_stateBits;
    setLightingEnabled((bits & STATE_LIGHTING) != 0);
    setTexture2DEnabled((bits & STATE_TEXTURE_2D) != 0);
    setBlendEnabled((bits & STATE_BLENDING) != 0);
    setDepthTestEnabled((bits & STATE_DEPTH_TEST) != 0);
    setDepthWriteEnabled((bits & STATE_DEPTH_WRITE) != 0);
    setCullFaceEnabled((bits & STATE_CULL_FACE) != 0);
    setWireframeEnabled((bits & STATE_WIREFRAME) != 0);
}

void tqgDisplayContext::setBlendMode(tqUint16 mode)
{
    m_blendMode = mode;
    // With blending off the mode is only remembered, and the next call that enables blending finds
    // it.
    if (m_stateBits & STATE_BLENDING)
    {
        setBlendEnabled(true);
    }
}

void tqgDisplayContext::setShaderCollectionOverride(tqgShaderCollection* collection)
{
    tqgReplaceReferenceLocked(m_shaderCollectionOverride, collection);
}

// Counts occupied stages, not distinct textures: one texture on two stages counts as 2.
tqInt32 tqgDisplayContext::countBoundTextures() const
{
    tqInt32 count = 0;
    for (const tqgTexture* texture : m_textures)
    {
        count += texture != nullptr ? 1 : 0;
    }
    return count;
}

void tqgDisplayContext::drawAxes(tqBool restoreState)
{
    // Saved before the state changes below. The cull and blend modes are passed back as they are,
    // so only the bits need restoring.
    const tqUint16 previousBits = m_stateBits;
    if (restoreState)
    {
        setCurrentState(STATE_DEPTH_TEST, m_cullMode, m_blendMode);
    }
    static const float origin[3] = {0.0f, 0.0f, 0.0f};
    static const float ends[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    static const tqUint32 colors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    beginGroup(GROUP_LINES);
    for (int axis = 0; axis < 3; ++axis)
    {
        // The colour is set once and holds for both end points; each pair of positions makes one
        // line, six positions in all.
        setCurrentColorPacked(colors[axis]);
        setCurrentPosition(origin);
        setCurrentPosition(ends[axis]);
    }
    endGroup(0);
    if (restoreState)
    {
        setCurrentState(previousBits, m_cullMode, m_blendMode);
    }
}
