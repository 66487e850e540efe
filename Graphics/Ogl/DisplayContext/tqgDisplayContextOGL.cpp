/*
 * Carries out the display context's state, matrix and immediate-mode calls in OpenGL. State
 * setters change OpenGL and record the same choice in m_stateBits. World matrices are kept twice,
 * on OpenGL's model-view stack combined with the view and in m_worldMatrixStack without it, so
 * that shaders can be given the world part alone. Push, pop and multiply must therefore go through
 * this class to keep the two in step.
 */
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"

namespace
{
void setCapability(GLenum capability, tqBool on)
{
    if (on)
    {
        glEnable(capability);
    }
    else
    {
        glDisable(capability);
    }
}
} // namespace

tqgDisplayContext* tqgDisplayContextOGL::create(tqgWindow* owner)
{
    return new tqgDisplayContextOGL(owner);
}

// Issues OpenGL calls at once, so an OpenGL context must be current on this thread when the object
// is made.
tqgDisplayContextOGL::tqgDisplayContextOGL(tqgWindow* owner)
    : tqgDisplayContext(owner), m_twoSidedLighting(false), m_cgContext(nullptr),
      m_vertexProfile(TQG_CG_PROFILE_UNKNOWN), m_fragmentProfile(TQG_CG_PROFILE_UNKNOWN)
{
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    // Specular light is added after texturing, so a dark texture does not dull the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    // Normals are brought back to unit length after the model-view transform; without this, a
    // scaling world matrix would alter the lighting.
    glEnable(GL_NORMALIZE);
    glEnable(GL_COLOR_MATERIAL);
    // The current colour drives the diffuse material on both faces, so the colour setters below
    // also work for lit geometry.
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glDisable(GL_ALPHA_TEST);

    setUpCg();

    // A driver without anisotropic filtering writes nothing: the start value stands.
    float anisotropy = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    // Clears the error an unsupported query leaves behind, so that a later check does not pick it
    // up.
    glGetError();
    // The fraction is cut off and the result is at least 1: 16.0 gives 16 and 0.5 gives 1.
    m_maxAnisotropy = anisotropy < 1.0f ? 1 : tqInt32(anisotropy);
}

// Without a Cg context both profiles stay unknown. The profiles are settled before the optimal
// options are requested, because those options apply to the profile passed in.
void tqgDisplayContextOGL::setUpCg()
{
    m_cgContext = tqgCg.cgCreateContext ? tqgCg.cgCreateContext() : nullptr;
    if (!m_cgContext)
    {
        return;
    }
    // The three are tested although both modules are present whenever a context could be made: a
    // module that lacks one of them must not bring the program down.
    if (tqgCg.cgSetErrorCallback)
    {
        tqgCg.cgSetErrorCallback(tqgCgErrorCallback);
    }
    if (tqgCg.cgGLGetLatestProfile)
    {
        m_fragmentProfile = tqgCg.cgGLGetLatestProfile(TQG_CG_GL_FRAGMENT);
        m_vertexProfile = tqgCg.cgGLGetLatestProfile(TQG_CG_GL_VERTEX);
    }
    // The newest generation's profiles are taken down to the previous one, which the shaders target.
    if (m_fragmentProfile == TQG_CG_PROFILE_GP4FP)
    {
        m_fragmentProfile = TQG_CG_PROFILE_FP40;
    }
    if (m_vertexProfile == TQG_CG_PROFILE_GP4VP)
    {
        m_vertexProfile = TQG_CG_PROFILE_VP40;
    }
    if (tqgCg.cgGLSetOptimalOptions)
    {
        tqgCg.cgGLSetOptimalOptions(m_fragmentProfile);
    }
}

tqgDisplayContextOGL::~tqgDisplayContextOGL()
{
    if (m_cgContext && tqgCg.cgDestroyContext)
    {
        tqgCg.cgDestroyContext(m_cgContext);
    }
}

void tqgDisplayContextOGL::setTwoSidedLighting(tqBool on)
{
    m_twoSidedLighting = on;
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? 1 : 0);
}

// Integer promotion widens the operands, hence the casts back to 16 bits. Clearing bit 4 from 5
// leaves 1, and the other bits are untouched.
void tqgDisplayContextOGL::setStateBit(tqUint16 bit, tqBool on)
{
    m_stateBits = on ? tqUint16(m_stateBits | bit) : tqUint16(m_stateBits & ~bit);
}

void tqgDisplayContextOGL::setLightingEnabled(tqBool on)
{
    setCapability(GL_LIGHTING, on);
    setStateBit(STATE_LIGHTING, on);
}

void tqgDisplayContextOGL::setTexture2DEnabled(tqBool on)
{
    setCapability(GL_TEXTURE_2D, on);
    setStateBit(STATE_TEXTURE_2D, on);
}

// The blend function is chosen only while switching on, so a changed m_blendMode takes effect at
// the next enabling call. Mode 1 blends by alpha, mode 2 adds to the target, and other modes keep
// the function already set.
void tqgDisplayContextOGL::setBlendEnabled(tqBool on)
{
    setCapability(GL_BLEND, on);
    if (on && m_blendMode == 1)
    {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    else if (on && m_blendMode == 2)
    {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
    setStateBit(STATE_BLENDING, on);
}

void tqgDisplayContextOGL::setDepthTestEnabled(tqBool on)
{
    setCapability(GL_DEPTH_TEST, on);
    setStateBit(STATE_DEPTH_TEST, on);
}

void tqgDisplayContextOGL::setDepthWriteEnabled(tqBool on)
{
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    setStateBit(STATE_DEPTH_WRITE, on);
}

// Does nothing in this back end, so callers cannot count on a depth offset here.
void tqgDisplayContextOGL::setDepthBias(float) {}

void tqgDisplayContextOGL::setCullFaceEnabled(tqBool on)
{
    setCapability(GL_CULL_FACE, on);
    if (on)
    {
        // Culling is steered by the winding that counts as front: mode 2 takes counter-clockwise,
        // every other mode clockwise.
        glFrontFace(m_cullMode == 2 ? GL_CCW : GL_CW);
    }
    setStateBit(STATE_CULL_FACE, on);
}

void tqgDisplayContextOGL::setWireframeEnabled(tqBool on)
{
    glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
    setStateBit(STATE_WIREFRAME, on);
}

// An index outside the range is ignored, which keeps GL_LIGHT0 + index among the lights.
void tqgDisplayContextOGL::setLightEnabled(tqInt32 index, tqBool on)
{
    if (index >= 0 && index < MAX_LIGHTS)
    {
        setCapability(GLenum(GL_LIGHT0 + index), on);
    }
}

// The stack is a flat array of floats, 16 to a matrix: at a size of 32 the top starts at element
// 16. The pointer lasts only until the array next changes size, and is null on an empty stack.
const float* tqgDisplayContextOGL::getTopWorldMatrix() const
{
    const tqInt32 size = m_worldMatrixStack.getSize();
    return size >= MATRIX_FLOATS ? &m_worldMatrixStack[size - MATRIX_FLOATS] : nullptr;
}

void tqgDisplayContextOGL::publishWorldMatrix()
{
    const float* top = getTopWorldMatrix();
    if (m_shaderContext && top)
    {
        m_shaderContext->setWorldMatrix(top);
    }
}

void tqgDisplayContextOGL::pushMatrix()
{
    const tqInt32 oldSize = m_worldMatrixStack.getSize();
    float* top = m_worldMatrixStack.expandBy(MATRIX_FLOATS);
    if (top)
    {
        if (oldSize == 0)
        {
            tqgMat4Identity(top);
        }
        else
        {
            // The source is found from the pointer returned by the expansion, since growing the
            // array may have moved the older matrices.
            tqgMat4Copy(top, top - MATRIX_FLOATS);
        }
    }
    glPushMatrix();
}

// Drops the top matrix but never leaves the array empty: 48 floats become 32, while 16 or none end
// as one identity matrix. The shader context then gets the matrix that has come to the top.
void tqgDisplayContextOGL::popMatrix()
{
    const tqInt32 size = m_worldMatrixStack.getSize();
    if (size > MATRIX_FLOATS)
    {
        m_worldMatrixStack.setSize(size - MATRIX_FLOATS);
    }
    else if (size == MATRIX_FLOATS || m_worldMatrixStack.setSize(MATRIX_FLOATS) == TQ_SUCCESS)
    {
        // The bottom of the stack stands for the view's own model-view: nothing of a world is left.
        tqgMat4Identity(&m_worldMatrixStack[0]);
    }
    glPopMatrix();
    publishWorldMatrix();
}

void tqgDisplayContextOGL::multMatrix(const float matrix[16])
{
    if (m_worldMatrixStack.getSize() == 0)
    {
        // On an empty stack a push comes first. It saves the bare view on OpenGL's stack too, so
        // the matching pop brings it back.
        pushMatrix();
    }
    const tqInt32 size = m_worldMatrixStack.getSize();
    if (size >= MATRIX_FLOATS)
    {
        float* top = &m_worldMatrixStack[size - MATRIX_FLOATS];
        // The product is built apart from the stack because the top matrix is also one of its
        // inputs.
        float product[16];
        tqgMat4Multiply(product, top, matrix);
        tqgMat4Copy(top, product);
    }
    glMultMatrixf(matrix);
    publishWorldMatrix();
}

// The vertex set is unbound before glBegin, since OpenGL allows few calls other than vertex data
// between glBegin and glEnd.
void tqgDisplayContextOGL::beginGroup(tqUint16 kind)
{
    // No vertex set's arrays may stay bound under immediate-mode drawing.
    setCurrentVertexSet(nullptr);
    switch (kind)
    {
    case GROUP_LINES:
        glBegin(GL_LINES);
        break;
    case GROUP_TRIANGLES:
        glBegin(GL_TRIANGLES);
        break;
    case GROUP_TRIANGLE_STRIP:
        glBegin(GL_TRIANGLE_STRIP);
        break;
    case GROUP_POINTS:
        glBegin(GL_POINTS);
        break;
    default:
        break;
    }
}

void tqgDisplayContextOGL::setCurrentColor3(const float rgb[3])
{
    glColor3fv(rgb);
}

void tqgDisplayContextOGL::setCurrentColor4(const float rgba[4])
{
    glColor4fv(rgba);
}

// The bytes run alpha, red, green, blue from the highest, and each cast keeps the low eight bits:
// 0x80FF4000 is red 255, green 64, blue 0, alpha 128.
void tqgDisplayContextOGL::setCurrentColorPacked(tqUint32 argb)
{
    glColor4ub(GLubyte(argb >> 16), GLubyte(argb >> 8), GLubyte(argb), GLubyte(argb >> 24));
}

void tqgDisplayContextOGL::setCurrentTextureCoord(const float uv[2])
{
    glTexCoord2fv(uv);
}

void tqgDisplayContextOGL::setCurrentNormal(const float xyz[3])
{
    glNormal3fv(xyz);
}

// Emits a vertex with the colour, normal and texture coordinate current at this moment, so those
// must be set before it.
void tqgDisplayContextOGL::setCurrentPosition(const float xyz[3])
{
    glVertex3fv(xyz);
}

void tqgDisplayContextOGL::endGroup(tqInt32)
{
    glEnd();
}

void tqgDisplayContextOGL::flush()
{
    // Only hands the queued commands over for execution; it does not wait for them to finish.
    glFlush();
}
