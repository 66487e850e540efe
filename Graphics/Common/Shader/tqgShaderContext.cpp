#include "Graphics/Common/Shader/tqgShaderContext.h"

#include <initializer_list>

#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Shader/tqgShader.h"

tqgShaderContext* (*tqgShaderContext::s_create)(tqgDisplayContext* context) = nullptr;

namespace
{
enum Derivation
{
    SOURCE,        // set by the back end
    RIGID_INVERSE, // of a rotation-and-translation matrix
    INVERSE,       // general, may not exist
    TRANSPOSE,
    PRODUCT // first . second
};

struct MatrixRule
{
    tqUint32 m_semantic;
    Derivation m_derivation;
    tqInt32 m_first;  // storage index of the first source, -1 for none
    tqInt32 m_second; // of the second, for products
};

typedef tqgShaderContext C;

// One row per stored matrix, in storage order. The inverse of a product is the product of the inverses
// in reverse order: (view world)^-1 = world^-1 view^-1, and likewise for world-view-projection.
const MatrixRule s_rules[C::NUM_MATRICES] = {
    {C::SEMANTIC_WORLD, SOURCE, -1, -1},
    {C::SEMANTIC_WORLD_INVERSE, RIGID_INVERSE, C::WORLD, -1},
    {C::SEMANTIC_WORLD_INVERSE_TRANSPOSE, TRANSPOSE, C::WORLD_INVERSE, -1},
    {C::SEMANTIC_VIEW, SOURCE, -1, -1},
    {C::SEMANTIC_VIEW_INVERSE, RIGID_INVERSE, C::VIEW, -1},
    {C::SEMANTIC_VIEW_INVERSE_TRANSPOSE, TRANSPOSE, C::VIEW_INVERSE, -1},
    {C::SEMANTIC_PROJECTION, SOURCE, -1, -1},
    {C::SEMANTIC_PROJECTION_INVERSE, INVERSE, C::PROJECTION, -1},
    {C::SEMANTIC_PROJECTION_INVERSE_TRANSPOSE, TRANSPOSE, C::PROJECTION_INVERSE, -1},
    {C::SEMANTIC_WORLD_VIEW, PRODUCT, C::VIEW, C::WORLD},
    {C::SEMANTIC_WORLD_VIEW_INVERSE, PRODUCT, C::WORLD_INVERSE, C::VIEW_INVERSE},
    {C::SEMANTIC_WORLD_VIEW_INVERSE_TRANSPOSE, TRANSPOSE, C::WORLD_VIEW_INVERSE, -1},
    {C::SEMANTIC_VIEW_PROJECTION, PRODUCT, C::PROJECTION, C::VIEW},
    {C::SEMANTIC_VIEW_PROJECTION_INVERSE, INVERSE, C::VIEW_PROJECTION, -1},
    {C::SEMANTIC_VIEW_PROJECTION_INVERSE_TRANSPOSE, TRANSPOSE, C::VIEW_PROJECTION_INVERSE, -1},
    {C::SEMANTIC_WORLD_VIEW_PROJECTION, PRODUCT, C::VIEW_PROJECTION, C::WORLD},
    {C::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE, PRODUCT, C::WORLD_INVERSE, C::VIEW_PROJECTION_INVERSE},
    {C::SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE_TRANSPOSE, TRANSPOSE, C::WORLD_VIEW_PROJECTION_INVERSE, -1},
};
} // namespace

tqgShaderContext::tqgShaderContext(tqgDisplayContext* context)
    : m_context(context), m_material(nullptr), m_lightManager(nullptr),
      m_validMask(0), m_cachedAmbient{0, 0, 0}, m_cachedDiffuse{0, 0, 0}, m_cachedSpecular{0, 0, 0},
      m_cachedSpecularPower(0)
{
    // The derived matrices are identities too until first derived, so that an inverse that does not
    // exist leaves a defined value behind.
    for (tqInt32 i = 0; i < NUM_MATRICES; ++i)
    {
        tqgMat4Identity(m_matrices[i]);
    }
}

tqgShaderContext::~tqgShaderContext()
{
    setMaterial(nullptr);
    setLightManager(nullptr);
}

tqgShaderContext* tqgShaderContext::create(tqgDisplayContext* context)
{
    return new tqgShaderContext(context);
}

void tqgShaderContext::setWorldMatrix(const float m[16])
{
    tqgMat4Copy(m_matrices[WORLD], m);
    m_validMask &= KEEP_ON_WORLD_CHANGE;
}

void tqgShaderContext::setViewMatrix(const float m[16])
{
    tqgMat4Copy(m_matrices[VIEW], m);
    m_validMask &= KEEP_ON_VIEW_CHANGE;
}

void tqgShaderContext::setProjectionMatrix(const float m[16])
{
    tqgMat4Copy(m_matrices[PROJECTION], m);
    m_validMask &= KEEP_ON_PROJECTION_CHANGE;
}

tqInt32 tqgShaderContext::getMatrixIndex(tqUint32 semantic)
{
    for (tqInt32 i = 0; i < NUM_MATRICES; ++i)
    {
        if (s_rules[i].m_semantic == semantic)
        {
            return i;
        }
    }
    return -1;
}

void tqgShaderContext::computeMatrix(tqUint32 semantic)
{
    const tqInt32 index = getMatrixIndex(semantic);
    if (index >= 0)
    {
        const MatrixRule& rule = s_rules[index];
        // Sources come before what is derived from them, so the recursion is at most a few levels deep.
        for (tqInt32 source : {rule.m_first, rule.m_second})
        {
            if (source >= 0 && (m_validMask & s_rules[source].m_semantic) == 0)
            {
                computeMatrix(s_rules[source].m_semantic);
            }
        }
        deriveMatrix(index);
    }
    m_validMask |= semantic;
}

void tqgShaderContext::deriveMatrix(tqInt32 index)
{
    const MatrixRule& rule = s_rules[index];
    float* out = m_matrices[index];
    switch (rule.m_derivation)
    {
    case SOURCE:
        break;
    case RIGID_INVERSE:
        tqgMat4InvertRigid(out, m_matrices[rule.m_first]);
        break;
    case INVERSE:
        tqgMat4Invert(out, m_matrices[rule.m_first], INVERSE_THRESHOLD);
        break;
    case TRANSPOSE:
        tqgMat4Transpose(out, m_matrices[rule.m_first]);
        break;
    case PRODUCT:
        tqgMat4Multiply(out, m_matrices[rule.m_first], m_matrices[rule.m_second]);
        break;
    }
}

const float* tqgShaderContext::getMatrix(tqUint32 semantic)
{
    const tqInt32 index = getMatrixIndex(semantic);
    if (index < 0)
    {
        return nullptr;
    }
    if ((m_validMask & semantic) == 0)
    {
        computeMatrix(semantic);
    }
    return m_matrices[index];
}

void tqgShaderContext::setMaterial(tqgMaterial* material)
{
    tqgReplaceReference(m_material, material);
}

void tqgShaderContext::setLightManager(tqgLightManager* manager)
{
    tqgReplaceReference(m_lightManager, manager);
}
