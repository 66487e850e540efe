#pragma once
// The matrices and values that shaders read, one set per display context. The back end sets world,
// view and projection; every other matrix is derived from them on first use and kept until one of its
// sources changes. validMask holds a bit per matrix that is up to date (the matrix semantics below,
// which the shaders' constants name too). The state values come from the current material, the light
// manager that prepared this frame's lights, the display context and its window.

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

    // Bits of the state semantics: the values a state constant names.
    enum StateSemantic
    {
        SEMANTIC_AMBIENT = 0x0002,              // the light manager's ambient colour (3 floats)
        SEMANTIC_DIFFUSE = 0x0004,              // the material's diffuse r, g, b
        SEMANTIC_SPECULAR = 0x0008,             // the material's specular colour
        SEMANTIC_SPECULAR_POWER = 0x0010,       // the material's specular power (1 float)
        SEMANTIC_SHADOW_MAP_SIZE = 0x0020,      // the window's, as a float
        SEMANTIC_SHADOW_VIEW_DISTANCE = 0x0040, // the window's
        SEMANTIC_PARAMETER_FIRST = 0x0080,      // the display context's parameter pair
        SEMANTIC_PARAMETER_SECOND = 0x0100,
        SEMANTIC_LIGHT_POSITION = 0x0200,  // of the next active light
        SEMANTIC_LIGHT_DIRECTION = 0x0400, // toward the light
        SEMANTIC_LIGHT_DIFFUSE = 0x0800,   // r, g, b, 1
        SEMANTIC_LIGHT_SPOT_OUTER = 0x1000,
        SEMANTIC_SHADOW_VIEW_POSITION = 0x2000, // the window's (3 floats)
        SEMANTIC_LIGHT_COUNT = 0x4000           // active lights, as a float
    };

    // Cached colours count as unchanged while every component is within this of the value sent.
    static constexpr float CACHE_TOLERANCE = 0.0001f;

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

    // Fills the shader's constants, entry by entry, then tells the shader they were set. onlyChanged
    // (the shader was current already) sends only stale matrices and the material and ambient colours
    // that differ from the ones last sent. Light entries walk the active set: each position entry names
    // the next light, a direction entry the next one or the light of the last position, and colour and
    // spot entries the light of the last position or direction, else one light further each. An entry
    // whose light, material, light manager or window is missing is not sent.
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
    struct LightCursor;

    // Derives one matrix from its sources, which must be valid.
    void deriveMatrix(tqInt32 index);
    void sendMatrix(tqgShader* shader, tqInt32 entryIndex, tqUint32 semantic, tqBool onlyChanged);
    void sendState(tqgShader* shader, tqInt32 entryIndex, tqUint32 semantic, tqBool onlyChanged,
                   LightCursor& cursor);
    // The ambient, diffuse, specular and specular power values: sent when changed, or always without
    // onlyChanged, and remembered. False for other semantics.
    tqBool sendCachedColor(tqgShader* shader, tqInt32 entryIndex, tqUint32 semantic, tqBool onlyChanged);
    // The value of a light entry into out (16 floats); false when there is no such light.
    tqBool lightValue(tqUint32 semantic, LightCursor& cursor, float* out) const;
    // The value of a window or display context entry; false when there is none.
    tqBool contextValue(tqUint32 semantic, float* out) const;
};
