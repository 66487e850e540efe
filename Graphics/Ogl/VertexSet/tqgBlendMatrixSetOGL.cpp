/*
 * Gathers the matrices of a draw in two parallel arrays: addMatrix appends 16 floats and one bone
 * index, and clear empties both. The matrix count comes from the float array alone. upload passes
 * the floats to tqgCgUploadBlendMatrices and drops its result, which uploadToProgram returns.
 */
#include "Graphics/Ogl/VertexSet/tqgBlendMatrixSetOGL.h"

#include <cstring>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Ogl/VertexSet/tqgCgBlendMatrixUpload.h"

tqgBlendMatrixSetOGL::tqgBlendMatrixSetOGL(tqgDisplayContext* context)
    : tqgBlendMatrixSet(context), m_maxMatrices(tqgCgMaxBlendMatrices(context ? context->m_owner : nullptr))
{
}

tqgBlendMatrixSetOGL::~tqgBlendMatrixSetOGL()
{
    m_matrices.clearAndDeallocate();
    m_boneIndices.clearAndDeallocate();
}

tqgBlendMatrixSet* tqgBlendMatrixSetOGL::create(tqgDisplayContext* context)
{
    return new tqgBlendMatrixSetOGL(context);
}

// The set takes more than m_maxMatrices; the surplus is cut at upload. When no slot is had, the
// bone index is left out too, so the arrays stay in step.
void tqgBlendMatrixSetOGL::addMatrix(const float m[16], tqUint16 boneIndex)
{
    float* slot = m_matrices.expandBy(16);
    if (!slot)
    {
        return;
    }
    std::memcpy(slot, m, 16 * sizeof(float));
    m_boneIndices.pushBack(boneIndex);
}

void tqgBlendMatrixSetOGL::setMatrix(tqInt32 index, const float m[16])
{
    if (index >= 0 && index < getNumMatrices())
    {
        std::memcpy(m_matrices.begin() + 16 * index, m, 16 * sizeof(float));
    }
}

void tqgBlendMatrixSetOGL::clear()
{
    m_matrices.clear();
    m_boneIndices.clear();
}

void tqgBlendMatrixSetOGL::upload()
{
    uploadToProgram();
}

tqBool tqgBlendMatrixSetOGL::uploadToProgram()
{
    return tqgCgUploadBlendMatrices(m_context, m_matrices.begin(), getNumMatrices(), m_maxMatrices);
}
