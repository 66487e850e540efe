#pragma once
// The OpenGL blend matrix set: the skinning matrices of one draw (16 floats each, column-major) with a
// bone index each, sent to the current Cg vertex program when the display context makes the set
// current. The room in the program is fixed when the set is made, from the owner window's vertex
// profile; without Cg, or without a current vertex program, nothing is sent and the matrices stay.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/VertexSet/tqgBlendMatrixSet.h"

class tqgBlendMatrixSetOGL : public tqgBlendMatrixSet
{
public:
    explicit tqgBlendMatrixSetOGL(tqgDisplayContext* context);
    ~tqgBlendMatrixSetOGL() override;

    static tqgBlendMatrixSet* create(tqgDisplayContext* context);

    tqInt32 getCount() const override { return getNumMatrices(); }
    virtual tqInt32 getNumMatrices() const { return m_matrices.getSize() / 16; }
    virtual void addMatrix(const float m[16], tqUint16 boneIndex);
    // Indices outside the set are ignored.
    virtual void setMatrix(tqInt32 index, const float m[16]);
    // Both counts 0; the storage stays.
    virtual void clear();
    void upload() override;
    // What upload does: whether the matrices went to a program.
    tqBool uploadToProgram();

    tqArray<tqUint16> m_boneIndices;
    tqArray<float> m_matrices;
    tqInt32 m_maxMatrices;
};
