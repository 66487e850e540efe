/*
 * Collects bone matrices and sends them to the device in upload, which picks its path by whether
 * the context has a vertex shader current at that moment. The shader has to be set before upload,
 * and a later change of shader needs another upload. Matrices and bone indices are parallel arrays
 * that grow and empty together.
 */
#include "Graphics/Dx9/VertexSet/tqgBlendMatrixSetDX9.h"

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

namespace
{
// (MaxVertexShaderConst - 24) / 3; a device with fewer registers than the shaders keep has no palette,
// where unsigned arithmetic would wrap to a huge limit.
tqUint32 paletteLimitOf(tqgDisplayContext* context)
{
    // With 256 registers the limit is (256 - 24) / 3 = 77 matrices; with 24 or fewer it is 0 and
    // the shader path uploads nothing.
    const tqUint32 registers = tqgDX9Context(context)->getDeviceCaps().MaxVertexShaderConst;
    const tqUint32 reserved = tqgBlendMatrixSetDX9::RESERVED_SHADER_REGISTERS;
    return registers >= reserved ? (registers - reserved) / 3 : 0;
}
} // namespace

tqgBlendMatrixSetDX9::tqgBlendMatrixSetDX9(tqgDisplayContext* context)
    : tqgBlendMatrixSet(context), m_owner(context), m_paletteLimit(paletteLimitOf(context))
{
}

tqgBlendMatrixSetDX9::~tqgBlendMatrixSetDX9() {}

tqgBlendMatrixSet* tqgBlendMatrixSetDX9::create(tqgDisplayContext* context)
{
    return new tqgBlendMatrixSetDX9(context);
}

void tqgBlendMatrixSetDX9::addMatrix(const float m[16], tqUint16 boneIndex)
{
    D3DMATRIX copy;
    std::memcpy(copy.m, m, sizeof(copy.m));
    m_matrices.pushBack(copy);
    m_boneIndices.pushBack(boneIndex);
}

// Replaces the matrix only; the bone index stored beside it stays.
void tqgBlendMatrixSetDX9::setMatrix(tqInt32 index, const float m[16])
{
    if (index >= 0 && index < m_matrices.getSize())
    {
        std::memcpy(m_matrices[index].m, m, sizeof(m_matrices[index].m));
    }
}

void tqgBlendMatrixSetDX9::clear()
{
    m_matrices.clear();
    m_boneIndices.clear();
}

void tqgBlendMatrixSetDX9::upload()
{
    tqgDisplayContextDX9* context = tqgDX9Context(m_owner);
    IDirect3DDevice9* device = context->getDevice();
    const tqUint32 count = tqUint32(m_matrices.getSize());
    if (context->m_vertexShader == nullptr)
    {
        // Transform states past the last world matrix are no world matrices.
        const tqUint32 n = count < tqUint32(MAX_WORLD_MATRICES) ? count : tqUint32(MAX_WORLD_MATRICES);
        for (tqUint32 i = 0; i < n; ++i)
        {
            device->SetTransform(D3DTS_WORLDMATRIX(i), &m_matrices[tqInt32(i)]);
        }
        return;
    }
    // Matrices past the limit are left out, so the palette never reaches the registers reserved at
    // the top.
    const tqUint32 n = count < m_paletteLimit ? count : m_paletteLimit;
    if (n == 0)
    {
        return;
    }
    tqThreadMemory& memory = tqThreadMemory::getInstance();
    const tqInt32 bytes = tqInt32((12 * n + 4) * sizeof(float));
    float* block = static_cast<float*>(memory.allocateStack(bytes));
    if (block == nullptr)
    {
        return;
    }
    for (tqUint32 i = 0; i < n; ++i)
    {
        const float* m = m_matrices[tqInt32(i)].m;
        float* rows = block + 12 * i;
        for (tqInt32 row = 0; row < 3; ++row)
        {
            // Each row gathers one component of the four source rows, which transposes the matrix:
            // the translation in m[12], m[13] and m[14] ends up as the fourth value of the three
            // rows. The dropped row is the constant 0, 0, 0, 1 of an affine matrix.
            rows[4 * row + 0] = m[row];
            rows[4 * row + 1] = m[row + 4];
            rows[4 * row + 2] = m[row + 8];
            rows[4 * row + 3] = m[row + 12];
        }
    }
    // The count is in float4 registers, not floats: two matrices are 24 floats and fill c0 to c5.
    // The device copies the values during the call, so the block can go right after it.
    device->SetVertexShaderConstantF(0, block, 3 * n);
    memory.deallocateStack(block);
}
