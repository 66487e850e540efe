#pragma once
// The matrices that shaders read, one set per display context. The back end sets world, view and
// projection; every other matrix is derived from them on first use and kept until one of its sources
// changes. validMask holds a bit per matrix that is up to date (the matrix semantics below, which the
// shaders' constants name too).

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;
class tqgLightManager;
class tqgMaterial;
class tqgShader;

class tqgShaderContext : public tqgReferencedObject
{
public:
    // Bits of the matrix semantics.
    enum MatrixSemantic
    {
        SEMANTIC_VIEW = 0x0001,
        SEMANTIC_VIEW_INVERSE = 0x0002,
        SEMANTIC_VIEW_INVERSE_TRANSPOSE = 0x0004,
        SEMANTIC_PROJECTION = 0x0008,
        SEMANTIC_PROJECTION_INVERSE = 0x0010,
        SEMANTIC_PROJECTION_INVERSE_TRANSPOSE = 0x0020,
        SEMANTIC_WORLD_VIEW = 0x0040,
        SEMANTIC_WORLD_VIEW_INVERSE = 0x0080,
        SEMANTIC_WORLD_VIEW_INVERSE_TRANSPOSE = 0x0100,
        SEMANTIC_VIEW_PROJECTION = 0x0200,
        SEMANTIC_VIEW_PROJECTION_INVERSE = 0x0400,
        SEMANTIC_VIEW_PROJECTION_INVERSE_TRANSPOSE = 0x0800,
        SEMANTIC_WORLD_VIEW_PROJECTION = 0x1000,
        SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE = 0x2000,
        SEMANTIC_WORLD_VIEW_PROJECTION_INVERSE_TRANSPOSE = 0x4000,
        SEMANTIC_WORLD = 0x8000,
        SEMANTIC_WORLD_INVERSE = 0x10000,
        SEMANTIC_WORLD_INVERSE_TRANSPOSE = 0x20000,
        SEMANTIC_SHADOW_TEXTURE = 0x40000
    };

    // The matrices in storage order.
    enum MatrixIndex
    {
        WORLD,
        WORLD_INVERSE,
        WORLD_INVERSE_TRANSPOSE,
        VIEW,
        VIEW_INVERSE,
        VIEW_INVERSE_TRANSPOSE,
        PROJECTION,
        PROJECTION_INVERSE,
        PROJECTION_INVERSE_TRANSPOSE,
        WORLD_VIEW,
        WORLD_VIEW_INVERSE,
        WORLD_VIEW_INVERSE_TRANSPOSE,
        VIEW_PROJECTION,
        VIEW_PROJECTION_INVERSE,
        VIEW_PROJECTION_INVERSE_TRANSPOSE,
        WORLD_VIEW_PROJECTION,
        WORLD_VIEW_PROJECTION_INVERSE,
        WORLD_VIEW_PROJECTION_INVERSE_TRANSPOSE,
        NUM_MATRICES
    };

    // What a change of each source leaves valid: validMask is ANDed with these. Each clears the
    // source's own bit and the bits of every matrix derived from it.
    static constexpr tqUint32 KEEP_ON_WORLD_CHANGE = 0xFFFC0E3F;
    static constexpr tqUint32 KEEP_ON_VIEW_CHANGE = 0xFFFF8038;
    static constexpr tqUint32 KEEP_ON_PROJECTION_CHANGE = 0xFFFF81C7;

    // General inverses (projection, view-projection) below this determinant are not taken.
    static constexpr float INVERSE_THRESHOLD = 0.001f;

    // World, view and projection are the identity; validMask 0; no material, no light manager.
    explicit tqgShaderContext(tqgDisplayContext* context);
    // Releases the material and the light manager.
    ~tqgShaderContext() override;

    // The shared creator, the same whichever back end is loaded; every display context makes one.
    static tqgShaderContext* create(tqgDisplayContext* context);
    static tqgShaderContext* (*s_create)(tqgDisplayContext* context);

    // Store a source matrix (16 floats, column-major) and mark what depends on it out of date.
    void setWorldMatrix(const float m[16]);
    void setViewMatrix(const float m[16]);
    void setProjectionMatrix(const float m[16]);

    // Brings the matrix of one semantic bit up to date, first deriving what it is built from when that
    // is stale, and marks it valid. World, view, projection and other bits are only marked valid.
    void computeMatrix(tqUint32 semantic);

    // The matrix of a semantic bit, derived when stale; null for a bit that names no stored matrix.
    const float* getMatrix(tqUint32 semantic);

    // Storage index of the matrix of a semantic bit, or -1.
    static tqInt32 getMatrixIndex(tqUint32 semantic);

    // The sharing rule; the material's apply and the light manager's frame set-up call these.
    void setMaterial(tqgMaterial* material);
    void setLightManager(tqgLightManager* manager);

    // Fills the shader's registered constants from the matrices, the material, the lights and the
    // window; onlyChanged tells that the shader was already current. The constant entries join with
    // the shader work; the shader always hears that its constants were set.
    void setShaderConstants(tqgShader* shader, tqBool onlyChanged);

    float m_matrices[NUM_MATRICES][16];
    tqgDisplayContext* m_context;    // not referenced
    tqgMaterial* m_material;         // one reference
    tqgLightManager* m_lightManager; // one reference
    tqUint32 m_validMask;
    float m_cachedAmbient[3];
    float m_cachedDiffuse[3];
    float m_cachedSpecular[3];
    float m_cachedSpecularPower;

private:
    // Derives one matrix from its sources, which must be valid.
    void deriveMatrix(tqInt32 index);
};
