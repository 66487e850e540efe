#pragma once
// The render-state and immediate-mode drawing interface of one window. It caches the state bits so
// that only changes reach the device, tracks what is bound (textures per stage, material, shaders,
// blend matrix set, vertex set), each with a reference, and provides a recursive lock whose outermost
// level also makes the window's render context current. The back ends implement the state setters and
// the immediate-mode drawing (setLightingEnabled to flush); each state setter keeps its bit of
// m_stateBits up to date.
//
// The lock depth belongs to the context, not to the thread: a thread that holds one context and locks
// another enters the other's critical section and makes its render context current, and making a
// context never disturbs another one's depth.

#include <atomic>
#include <thread>

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Thread/tqCriticalSection.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgBlendMatrixSet;
class tqgMaterial;
class tqgShader;
class tqgShaderCollection;
class tqgShaderContext;
class tqgTexture;
class tqgVertexSet;
class tqgViewport;
class tqgWindow;

class tqgDisplayContext : public tqgReferencedObject
{
public:
    enum StateBits
    {
        STATE_LIGHTING = 0x01,
        STATE_TEXTURE_2D = 0x02,
        STATE_BLENDING = 0x04,
        STATE_DEPTH_TEST = 0x08,
        STATE_DEPTH_WRITE = 0x10,
        STATE_CULL_FACE = 0x20,
        STATE_WIREFRAME = 0x40
    };

    // Kinds of beginGroup; other kinds draw nothing.
    enum GroupKind
    {
        GROUP_LINES = 1,
        GROUP_TRIANGLES = 2,
        GROUP_TRIANGLE_STRIP = 4,
        GROUP_POINTS = 8
    };

    enum
    {
        NUM_TEXTURE_STAGES = 8,
        LOCK_SPIN_COUNT = 1000
    };

    // Bit of m_materialMode: the current material also goes to the shader context, and clearing the
    // material clears the shaders.
    static constexpr tqUint32 MATERIAL_MODE_FIXED_FUNCTION = 0x01;

    // The defaults of every field; makes the shader context through its creator. owner is not
    // referenced.
    explicit tqgDisplayContext(tqgWindow* owner);
    // Releases everything bound and the shader context. No back-end state setter runs: the device of a
    // context being destroyed is of no further interest, and the derived part is already gone.
    ~tqgDisplayContext() override;

    virtual tqgShaderCollection* getShaderCollectionOverride();
    // Binds texture to a stage (0 to 7) with mode (1 modulates, else decals); nothing when the stage
    // holds it already.
    virtual void setTexture(tqInt32 stage, tqgTexture* texture, tqInt32 mode);
    // texture on stage 0 and every other stage empty.
    virtual void setSoleTexture(tqgTexture* texture, tqInt32 mode);
    virtual void setCurrentMaterial(tqgMaterial* material, tqUint32 flags);
    virtual void setCurrentVertexShader(tqgShader* shader);
    virtual void setCurrentPixelShader(tqgShader* shader);
    virtual void setCurrentBlendMatrixSet(tqgBlendMatrixSet* set);
    virtual void setCurrentVertexSet(tqgVertexSet* set);

    // Back end: state setters.
    virtual void setLightingEnabled(tqBool on) = 0;
    virtual void setTexture2DEnabled(tqBool on) = 0;
    virtual void setBlendEnabled(tqBool on) = 0;
    virtual void setDepthTestEnabled(tqBool on) = 0;
    virtual void setDepthWriteEnabled(tqBool on) = 0;
    virtual void setDepthBias(float bias) = 0;
    virtual void setCullFaceEnabled(tqBool on) = 0;
    virtual void setWireframeEnabled(tqBool on) = 0;
    virtual void setLightEnabled(tqInt32 index, tqBool on) = 0;

    // Back end: the world matrix stack (column-major 4x4 floats) and immediate-mode drawing.
    virtual void popMatrix() = 0;
    virtual void pushMatrix() = 0;
    virtual void multMatrix(const float matrix[16]) = 0;
    virtual void beginGroup(tqUint16 kind) = 0;
    virtual void setCurrentColor3(const float rgb[3]) = 0;
    virtual void setCurrentColor4(const float rgba[4]) = 0;
    virtual void setCurrentColorPacked(tqUint32 argb) = 0;
    virtual void setCurrentTextureCoord(const float uv[2]) = 0;
    virtual void setCurrentNormal(const float xyz[3]) = 0;
    virtual void setCurrentPosition(const float xyz[3]) = 0;
    virtual void endGroup(tqInt32 flag) = 0;
    virtual void flush() = 0;

    // Recursive: only the outermost lock of a thread enters the critical section and calls the owner's
    // beginContext; only the matching unlock calls endContext and leaves. An unlock by a thread that
    // does not hold the context does nothing.
    virtual void lock();
    virtual void unlock();

    virtual void setMaxAnisotropy(tqInt32 value);
    virtual tqInt32 getMaxAnisotropy();
    // Stored for the back ends and the shaders; the core does not read them.
    virtual void setParameterPair(float a, float b);
    virtual void getParameterPair(float* outA, float* outB);

    // Calls the setter of every state bit that differs from the current bits, in bit order; blending
    // also when the blend mode changed, culling also when the cull mode changed. Depth bias is not
    // touched.
    void setCurrentState(tqUint16 stateBits, tqUint16 cullMode, tqUint16 blendMode);
    // Calls every state setter with the current bits, changed or not (after a device reset).
    void reapplyCurrentState();
    // Stores the blend mode; when blending is on, switches it on again so that the new function applies.
    void setBlendMode(tqUint16 mode);
    void setShaderCollectionOverride(tqgShaderCollection* collection);
    // Number of stages that hold a texture.
    tqInt32 countBoundTextures() const;
    // Three unit lines from the origin: x red, y green, z blue. With restoreState, drawn with depth
    // testing alone and the former state bits set again afterwards.
    void drawAxes(tqBool restoreState);
    // What a material leaves behind when it is cleared while texturing is on: texturing off unless
    // stages are reserved, no texture, no shaders.
    void clearMaterialState();
    // Has the shader context fill the current vertex shader's and then pixel shader's constants.
    void setShaderConstants(tqBool onlyChanged);

    // The hardware stage of a requested stage: stages at or above the reserved one move up by one.
    tqInt32 getHardwareStage(tqInt32 stage) const;

    // Whether the calling thread holds the lock, and how deep.
    tqBool isLockedByThisThread() const { return m_lockOwner.load() == std::this_thread::get_id(); }
    tqInt32 getLockDepth() const { return isLockedByThisThread() ? m_lockDepth : 0; }

    // The back end's creator; takes the owning window.
    static tqgDisplayContext* (*s_create)(tqgWindow* owner);

    tqUint16 m_stateBits;
    tqUint16 m_backEndValue16; // 1; the back ends' business
    tqUint16 m_cullMode;
    tqUint16 m_blendMode; // 1 alpha, 2 additive
    tqUint32 m_materialMode;
    tqUint32 m_reserved0;
    tqUint16 m_passMode; // 1 normal, 2 into the shadow map, 4 with the shadow map bound
    // When nonzero, the stage numbered m_reservedStageCount - 1 holds the shadow map.
    tqInt32 m_reservedStageCount;
    tqgWindow* m_owner;
    tqgViewport* m_currentViewport;
    tqgTexture* m_textures[NUM_TEXTURE_STAGES];
    tqgMaterial* m_currentMaterial;
    tqUint32 m_currentMaterialFlags;
    tqgShaderContext* m_shaderContext;
    tqgShader* m_vertexShader;
    tqgShader* m_pixelShader;
    tqgShaderCollection* m_shaderCollectionOverride;
    tqgBlendMatrixSet* m_blendMatrixSet;
    tqgVertexSet* m_vertexSet;
    tqUint32 m_maxImmediateVertices; // 65535; the back ends' business
    tqInt32 m_maxAnisotropy;
    float m_parameterPair[2];
    // Not referenced; kept by the back ends (their textures and their default-pool vertex sets).
    tqArray<tqgTexture*> m_textureList;
    tqArray<tqgVertexSet*> m_vertexSetList;
    tqCriticalSection m_lock;
    tqUint32 m_reserved1;

private:
    // Unbinds the texture of a stage, releases it and empties the stage.
    void clearStage(tqInt32 stage);
    // Swaps the current shader of one kind and has the shader context set its constants.
    void setCurrentShader(tqgShader*& current, tqgShader* shader);

    // Written only by the thread that holds m_lock; read by any thread to learn whether it is the holder.
    std::atomic<std::thread::id> m_lockOwner;
    tqInt32 m_lockDepth;
};
