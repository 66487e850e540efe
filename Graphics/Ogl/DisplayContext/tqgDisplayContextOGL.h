#pragma once
// The OpenGL display context of one window: render states, immediate-mode drawing, the fixed-function
// lighting set-up, the Cg context with the machine's latest profiles, and a stack of world matrices
// that mirrors OpenGL's model-view stack, so that the shaders can be handed the current world matrix
// without reading it back from the driver. Made while the window's context is current; its calls are
// valid only while it is.

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Ogl/Loader/tqgCgTypes.h"

class tqgDisplayContextOGL : public tqgDisplayContext
{
public:
    enum
    {
        MAX_LIGHTS = 8,
        MATRIX_FLOATS = 16
    };

    static tqgDisplayContext* create(tqgWindow* owner);

    explicit tqgDisplayContextOGL(tqgWindow* owner);
    ~tqgDisplayContextOGL() override;

    void setTwoSidedLighting(tqBool on);

    void setLightingEnabled(tqBool on) override;
    void setTexture2DEnabled(tqBool on) override;
    void setBlendEnabled(tqBool on) override;
    void setDepthTestEnabled(tqBool on) override;
    void setDepthWriteEnabled(tqBool on) override;
    void setDepthBias(float bias) override;
    void setCullFaceEnabled(tqBool on) override;
    void setWireframeEnabled(tqBool on) override;
    void setLightEnabled(tqInt32 index, tqBool on) override;

    void popMatrix() override;
    void pushMatrix() override;
    void multMatrix(const float matrix[16]) override;
    void beginGroup(tqUint16 kind) override;
    void setCurrentColor3(const float rgb[3]) override;
    void setCurrentColor4(const float rgba[4]) override;
    void setCurrentColorPacked(tqUint32 argb) override;
    void setCurrentTextureCoord(const float uv[2]) override;
    void setCurrentNormal(const float xyz[3]) override;
    void setCurrentPosition(const float xyz[3]) override;
    void endGroup(tqInt32 flag) override;
    void flush() override;

    // Matrices on the world stack; the camera empties it when it loads a view.
    tqInt32 getWorldMatrixCount() const { return m_worldMatrixStack.getSize() / MATRIX_FLOATS; }
    const float* getTopWorldMatrix() const;
    void clearWorldMatrixStack() { m_worldMatrixStack.setSize(0); }

    tqBool m_twoSidedLighting;
    tqgCgContext m_cgContext;
    tqgCgProfile m_vertexProfile;
    tqgCgProfile m_fragmentProfile;
    // Column-major 4x4 matrices back to back; the last is the top.
    tqArray<float> m_worldMatrixStack;
    // The specular colour and shininess the materials last sent (glMaterial for front and back), so
    // that objects whose materials share them, as every object of the viewer's does, send them once.
    // Nothing else sets them after the constructor.
    float m_sentSpecular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_sentShininess = -1.0f;

private:
    void setStateBit(tqUint16 bit, tqBool on);
    void setUpCg();
    // Hands the top of the stack to the shader context as its world matrix.
    void publishWorldMatrix();
};
