#pragma once
// The Direct3D 9 display context as far as the device objects (vertex sets, blend matrix sets, face
// sets, textures and shaders) read it: the window's device, the capabilities and behaviour flags it was
// created with, the instanced object drawing now, the colouring bit, and the list of vertex sets whose
// buffers live in the default pool; the render-state setters, the world-matrix stack and immediate
// drawing. The setters never compare: the base calls them only for a changed bit, and each call reaches
// the device. Immediate vertices gather in one array that keeps its storage, and each group goes to the
// device in one DrawPrimitiveUP.
//
// The device belongs to the window: the context neither adds nor releases a reference.

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

// One vertex of immediate drawing, in the device's flexible format IMMEDIATE_FVF.
struct tqgDX9ImmediateVertex
{
    float position[3];
    float normal[3];
    tqUint32 color; // ARGB
    float texCoord[2];
};
static_assert(sizeof(tqgDX9ImmediateVertex) == 36, "the device reads 36 bytes a vertex");

// What a vertex set reads of the instanced display object that is drawing: its instance count.
class tqgDX9InstancedDraw
{
public:
    virtual ~tqgDX9InstancedDraw() {}
    virtual tqUint32 getNumInstances() const = 0;
};

class tqgDisplayContextDX9 : public tqgDisplayContext
{
public:
    // Bit of the back end's 16-bit word: every primitive drawn in its own colour, for debugging.
    static constexpr tqUint16 PRIMITIVE_COLORING = 0x1;

    // State bits of this back end beyond the core's.
    static constexpr tqUint16 STATE_POINT_SCALE = 0x80;
    static constexpr tqUint16 STATE_POINT_SPRITE = 0x100;

    // caps and behaviourFlags are the window's: those its device was created with. Sends the device
    // defaults.
    tqgDisplayContextDX9(tqgWindow* owner, IDirect3DDevice9* device, const D3DCAPS9& caps,
                         tqUint32 behaviourFlags);

    // Lets go of the current vertex set while this part still stands: unbinding reaches the device
    // through it.
    ~tqgDisplayContextDX9() override;

    // The context of a Direct3D 9 window (tqgWindowDX9), with its device, caps and behaviour flags.
    static tqgDisplayContext* create(tqgWindow* owner);

    void setLightingEnabled(tqBool on) override;
    // On stage 1 when the window reserved stage 0, else on stage 0.
    void setTexture2DEnabled(tqBool on) override;
    void setBlendEnabled(tqBool on) override;
    // By the compare function: the depth buffer itself stays enabled.
    void setDepthTestEnabled(tqBool on) override;
    void setDepthWriteEnabled(tqBool on) override;
    // The device takes the bias in units of 2^-24 of the depth range.
    void setDepthBias(float bias) override;
    void setCullFaceEnabled(tqBool on) override;
    void setWireframeEnabled(tqBool on) override;
    void setLightEnabled(tqInt32 index, tqBool on) override;
    // The world transform. Matrices are column-major as the core gives them, which is the memory order
    // the device reads; popping the last matrix leaves the identity. Each change reaches the device and
    // the shader context.
    void popMatrix() override;
    void pushMatrix() override;
    // The new top is the old one times m: m acts on a vertex first.
    void multMatrix(const float matrix[16]) override;

    // Immediate drawing. A group too long for one draw continues in a new one without cutting a
    // primitive; a strip split keeps the winding of every triangle.
    void beginGroup(tqUint16 kind) override;
    void setCurrentColor3(const float rgb[3]) override;
    void setCurrentColor4(const float rgba[4]) override;
    void setCurrentColorPacked(tqUint32 argb) override;
    void setCurrentTextureCoord(const float uv[2]) override;
    void setCurrentNormal(const float xyz[3]) override;
    void setCurrentPosition(const float xyz[3]) override;
    // Draws the group with the fixed-function pipeline unless keepShaders; too few vertices draw
    // nothing and stay. Lighting is on for the draw only when the lighting bit says so.
    void endGroup(tqInt32 keepShaders) override;
    void flush() override {}

    // Every texture stage of the device gets the value.
    void setMaxAnisotropy(tqInt32 value) override;

    void setSlopeScaledDepthBias(float bias);
    float getDepthBias() const { return m_depthBias; }
    float getSlopeScaledDepthBias() const { return m_slopeScaledDepthBias; }

    // Nothing in the program draws points; kept for tools.
    void setPointSize(float size);
    void setPointSpriteEnabled(tqBool on);
    void setPointScaleEnabled(tqBool on);
    void setPointSizeMin(float size);
    void setPointSizeMax(float size);
    void setPointScaleA(float value);
    void setPointScaleB(float value);
    void setPointScaleC(float value);

    // Samplers, stages and render states as every drawing expects them; at construction and after each
    // device reset. The state bits are the window's to send again.
    void applyDeviceDefaults();

    IDirect3DDevice9* getDevice() const { return m_d3dDevice; }
    const D3DCAPS9& getDeviceCaps() const { return m_deviceCaps; }
    // Hardware or mixed vertex processing: buffers may live in the managed and default pools.
    tqBool hasHardwareVertexProcessing() const
    {
        return (m_behaviourFlags &
                (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) != 0;
    }
    tqBool isPrimitiveColoring() const { return (m_backEndValue16 & PRIMITIVE_COLORING) != 0; }
    void setPrimitiveColoring(tqBool on);

    // The vertex sets released before a device reset and made again after it; not referenced. Each
    // is listed once; a removed one's place goes to the last.
    tqBool hasVertexSet(tqgVertexSet* set) const;
    void addVertexSet(tqgVertexSet* set);
    void removeVertexSet(tqgVertexSet* set);

    // Around a device reset: dynamic textures first, then dynamic vertex sets, each in list order, give
    // up what lives in the default pool, and make it again after the reset.
    void releaseDeviceResources();
    void restoreDeviceResources();

    static constexpr tqUint32 IMMEDIATE_FVF = 0x152;

    tqUint16 m_currentPrimitive;
    tqArray<tqgDX9ImmediateVertex> m_immediateVertices;
    tqArray<float> m_matrixStack; // 16 floats a matrix, the top last
    float m_currentNormal[3];
    float m_currentTexCoord[2];
    tqUint32 m_currentColor;
    float m_depthBias;
    float m_slopeScaledDepthBias;
    IDirect3DDevice9* m_d3dDevice;
    D3DCAPS9 m_deviceCaps;
    tqUint32 m_behaviourFlags;
    // Set while an instanced display object draws; not owned.
    const tqgDX9InstancedDraw* m_currentInstancedObject;

private:
    void setRenderState(D3DRENDERSTATETYPE state, tqUint32 value)
    {
        m_d3dDevice->SetRenderState(state, value);
    }
    void setRenderStateFloat(D3DRENDERSTATETYPE state, float value);
    void setStateBit(tqUint16 bit, tqBool on);
    float* topMatrix() { return m_matrixStack.begin() + (m_matrixStack.getSize() - 16); }
    void loadTopMatrix();
    // Before a vertex that would make the group longer than one draw takes.
    void continueLongGroup();
};

// The Direct3D 9 context of a back-end object's owner. Every object of this back end is made for one.
inline tqgDisplayContextDX9* tqgDX9Context(tqgDisplayContext* context)
{
    return static_cast<tqgDisplayContextDX9*>(context);
}
