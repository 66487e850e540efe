#pragma once
// The Direct3D 9 blend matrix set: the skinning matrices of a mesh. With a vertex shader current they
// go to the shader's constant registers as a palette of three float4 rows each (the first three rows of
// each transposed matrix, from c0), as many as the device's registers hold beside the 24 the shaders
// keep for themselves; without one they become the world matrices of fixed-function vertex blending.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"
#include "Graphics/Dx9/Device/tqgDX9Types.h"

class tqgBlendMatrixSetDX9 : public tqgBlendMatrixSet
{
public:
    enum
    {
        // Vertex shader registers the palette leaves to the shaders' other constants.
        RESERVED_SHADER_REGISTERS = 24,
        // World matrices of fixed-function indexed vertex blending.
        MAX_WORLD_MATRICES = 256
    };

    explicit tqgBlendMatrixSetDX9(tqgDisplayContext* context);
    ~tqgBlendMatrixSetDX9() override;

    static tqgBlendMatrixSet* create(tqgDisplayContext* context);

    tqInt32 getCount() const override { return getNumMatrices(); }
    virtual tqInt32 getNumMatrices() const { return m_matrices.getSize(); }
    virtual void addMatrix(const float m[16], tqUint16 boneIndex);
    // Indices outside the set are ignored.
    virtual void setMatrix(tqInt32 index, const float m[16]);
    // Both counts 0; the storage stays.
    virtual void clear();
    void upload() override;

    tqArray<tqUint16> m_boneIndices;
    tqgDisplayContext* m_owner;
    tqArray<D3DMATRIX> m_matrices;
    // Palette matrices the vertex shader registers hold; 0 on a device with too few registers.
    tqUint32 m_paletteLimit;
};
