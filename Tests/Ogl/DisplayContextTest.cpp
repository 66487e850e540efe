// The OpenGL display context on a real llvmpipe context: every state setter and its bit against the
// driver's own state queries, the constructor's lighting set-up, immediate colours and the world stack.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

namespace
{
// Changes state through the display context and then asks OpenGL itself what it holds, so a setter
// that updates its own fields but not the driver fails. A fresh fixture opens an 8 x 4 window for
// each test, and the context under test is the one that window carries. Direct gl calls and the
// context's methods act on the same driver state, which lets a test put the driver into a known or
// opposite state before calling a setter. Several tests also write the context's fields directly,
// because the enabling setters read their modes from there.
class OglDisplayContext : public ::testing::Test
{
protected:
    // A fatal assertion here makes gtest skip the test body, so no test runs with a null context;
    // TearDown still runs.
    void SetUp() override
    {
        tqgOGLInstallCreators();
        m_window = new tqgOglTestWindow;
        ASSERT_TRUE(m_window->open(8, 4));
        m_context = static_cast<tqgDisplayContextOGL*>(m_window->m_displayContext);
        ASSERT_NE(m_context, nullptr);
    }
    void TearDown() override
    {
        // When open() fails, m_context is still null but the window exists, and it is released
        // here all the same.
        if (m_window)
        {
            m_window->removeReference();
        }
    }

    // The first value of a query; room for four, as some (the polygon mode, the viewport) give more.
    GLint getInteger(GLenum name)
    {
        // A query the driver rejects writes nothing, so the result stays -1, a value no test
        // expects.
        GLint values[4] = {-1, -1, -1, -1};
        glGetIntegerv(name, values);
        return values[0];
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it outlives the
    // window.
    tqgTestMemory m_memory;
    tqgOglTestWindow* m_window = nullptr;
    // Borrowed from the window: it is not released here and must not be used once the window is
    // gone.
    tqgDisplayContextOGL* m_context = nullptr;
};

TEST_F(OglDisplayContext, ClearsTheWindowAndReadsItBack)
{
    // Multiples of 1/255 come back from an 8-bit buffer as exact bytes, and three different values
    // would show swapped channels.
    m_window->m_clearColor[0] = 51.0f / 255.0f;
    m_window->m_clearColor[1] = 102.0f / 255.0f;
    m_window->m_clearColor[2] = 204.0f / 255.0f;
    glViewport(0, 0, 8, 4);
    m_window->clearBuffers();
    // The far corner of the 8 x 4 window, counting from 0.
    const tqgOglPixel pixel = tqgOglReadPixel(7, 3);
    EXPECT_EQ(pixel.m_rgba[0], 51);
    EXPECT_EQ(pixel.m_rgba[1], 102);
    EXPECT_EQ(pixel.m_rgba[2], 204);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglDisplayContext, ConstructorSetsUpFixedFunctionLighting)
{
    float ambient[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(ambient[0], 0.1f);
    EXPECT_FLOAT_EQ(ambient[2], 0.1f);
    EXPECT_FLOAT_EQ(ambient[3], 1.0f);
    EXPECT_EQ(getInteger(GL_LIGHT_MODEL_TWO_SIDE), 0);
    EXPECT_EQ(getInteger(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(getInteger(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
    EXPECT_EQ(getInteger(GL_COLOR_MATERIAL_PARAMETER), GL_DIFFUSE);
    // Filled with ones so that a query that wrote nothing could not pass for the expected zeros.
    float emission[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glGetMaterialfv(GL_BACK, GL_SPECULAR, specular);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(emission[i], 0.0f);
        EXPECT_EQ(specular[i], 0.0f);
    }
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    // llvmpipe offers anisotropic filtering up to 16.
    float anisotropy = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    // If the driver does not know the query, anisotropy stays 0 and the expected limit is 1; a
    // reported 16.0 gives 16.
    EXPECT_EQ(m_context->m_maxAnisotropy, anisotropy >= 1.0f ? tqInt32(anisotropy) : 1);
    EXPECT_GE(m_context->m_maxAnisotropy, 1);

    EXPECT_FALSE(m_context->m_twoSidedLighting);
    m_context->setTwoSidedLighting(true);
    EXPECT_TRUE(m_context->m_twoSidedLighting);
    EXPECT_EQ(getInteger(GL_LIGHT_MODEL_TWO_SIDE), 1);
}

TEST_F(OglDisplayContext, StateSettersReachTheDriverAndKeepTheirBits)
{
    // A pointer to member lets one loop drive all the setters in the table.
    typedef void (tqgDisplayContextOGL::*Setter)(tqBool);
    struct Row
    {
        const char* m_name;
        Setter m_setter;
        tqUint16 m_bit;
        GLenum m_capability; // 0: checked by m_query
        GLenum m_query;
        GLint m_onValue;
        GLint m_offValue;
    };
    const Row rows[] = {
        {"lighting", &tqgDisplayContextOGL::setLightingEnabled, 0x01, GL_LIGHTING, 0, 0, 0},
        {"texture 2d", &tqgDisplayContextOGL::setTexture2DEnabled, 0x02, GL_TEXTURE_2D, 0, 0, 0},
        {"blending", &tqgDisplayContextOGL::setBlendEnabled, 0x04, GL_BLEND, 0, 0, 0},
        {"depth test", &tqgDisplayContextOGL::setDepthTestEnabled, 0x08, GL_DEPTH_TEST, 0, 0, 0},
        {"depth write", &tqgDisplayContextOGL::setDepthWriteEnabled, 0x10, 0, GL_DEPTH_WRITEMASK, GL_TRUE,
         GL_FALSE},
        {"culling", &tqgDisplayContextOGL::setCullFaceEnabled, 0x20, GL_CULL_FACE, 0, 0, 0},
        {"wireframe", &tqgDisplayContextOGL::setWireframeEnabled, 0x40, 0, GL_POLYGON_MODE, GL_LINE, GL_FILL},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_name);
        for (tqBool on : {true, false, true})
        {
            // The bits start as the opposite of what is asked: none set before switching on, all
            // seven before switching off. This shows both that the setter changes its own bit and
            // that it leaves the others alone. For blending off, 0x7f & ~0x04 leaves 0x7b.
            m_context->m_stateBits = on ? tqUint16(0) : tqUint16(0x7f);
            (m_context->*row.m_setter)(on);
            EXPECT_EQ(m_context->m_stateBits, on ? row.m_bit : tqUint16(0x7f & ~row.m_bit));
            if (row.m_capability)
            {
                EXPECT_EQ(glIsEnabled(row.m_capability), on ? GL_TRUE : GL_FALSE);
            }
            else
            {
                EXPECT_EQ(getInteger(row.m_query), on ? row.m_onValue : row.m_offValue);
            }
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglDisplayContext, BlendAndCullModesChooseTheirFunctions)
{
    // Mode 3 keeps whatever function came before: first the additive one, then the alpha one.
    struct Row
    {
        tqUint16 m_mode;
        GLint m_before;
        GLint m_destination;
    };
    // Mode 3 needs two rows: with one, a setter that always chose that row's function would pass
    // too.
    const Row blends[] = {{1, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA},
                          {2, GL_ZERO, GL_ONE},
                          {3, GL_ONE, GL_ONE},
                          {3, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}};
    for (const Row& row : blends)
    {
        SCOPED_TRACE(row.m_mode);
        glBlendFunc(GL_SRC_ALPHA, GLenum(row.m_before));
        // Only the field is written here; the blend function is chosen from it when blending is
        // enabled.
        m_context->m_blendMode = row.m_mode;
        m_context->setBlendEnabled(true);
        EXPECT_EQ(getInteger(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(getInteger(GL_BLEND_DST), row.m_destination);
    }

    const GLint fronts[][2] = {{1, GL_CW}, {2, GL_CCW}};
    for (const GLint* row : fronts)
    {
        // Starts from the opposite winding, so the expected one can only come from the setter.
        glFrontFace(row[1] == GL_CW ? GL_CCW : GL_CW);
        m_context->m_cullMode = tqUint16(row[0]);
        m_context->setCullFaceEnabled(true);
        EXPECT_EQ(getInteger(GL_FRONT_FACE), row[1]);
        EXPECT_EQ(getInteger(GL_CULL_FACE_MODE), GL_BACK);
    }
}

TEST_F(OglDisplayContext, LightsBelowEightOnlyAreSwitched)
{
    for (tqInt32 index : {0, 7})
    {
        m_context->setLightEnabled(index, true);
        EXPECT_TRUE(glIsEnabled(GLenum(GL_LIGHT0 + index)));
        m_context->setLightEnabled(index, false);
        EXPECT_FALSE(glIsEnabled(GLenum(GL_LIGHT0 + index)));
    }
    // Just past either end of the range. Had these reached glEnable as GL_LIGHT0 + index, the
    // driver would have raised GL_INVALID_ENUM, which the next check would find.
    m_context->setLightEnabled(8, true);
    m_context->setLightEnabled(-1, true);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglDisplayContext, CurrentColoursReachTheDriver)
{
    struct Row
    {
        tqUint32 m_argb;
        float m_rgba[4];
    };
    // Alpha is the top byte, then red, green and blue: 0x80FF0000 has alpha 0x80 = 128 and red
    // 255, and 0xFF0033CC has green 0x33 = 51 and blue 0xCC = 204.
    const Row rows[] = {{0x80FF0000u, {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
                        {0xFF0033CCu, {0.0f, 51.0f / 255.0f, 204.0f / 255.0f, 1.0f}}};
    for (const Row& row : rows)
    {
        m_context->setCurrentColorPacked(row.m_argb);
        float colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(colour[i], row.m_rgba[i]) << std::hex << row.m_argb << " channel " << i;
        }
    }
    const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    m_context->setCurrentColor4(rgba);
    float colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
}

TEST_F(OglDisplayContext, WorldStackMirrorsTheModelViewStack)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Depths below are compared with this one, not with a fixed number.
    const GLint depth = getInteger(GL_MODELVIEW_STACK_DEPTH);

    // A translation by (1, 2, 3) and a scale by 2, column-major.
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    const float scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    m_context->multMatrix(translate); // on an empty stack: one identity pushed first
    EXPECT_EQ(m_context->getWorldMatrixCount(), 1);
    EXPECT_EQ(getInteger(GL_MODELVIEW_STACK_DEPTH), depth + 1);
    m_context->multMatrix(scale);
    float driver[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, driver);
    // The new matrix multiplies on the right, so the scale applies first and the translation stays
    // (1, 2, 3); the other order would give (2, 4, 6).
    const float expected[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(m_context->getTopWorldMatrix()[i], expected[i]) << i;
        EXPECT_FLOAT_EQ(driver[i], expected[i]) << i;
    }

    m_context->pushMatrix(); // a copy of the top
    EXPECT_EQ(m_context->getWorldMatrixCount(), 2);
    EXPECT_FLOAT_EQ(m_context->getTopWorldMatrix()[12], 1.0f);
    m_context->popMatrix();
    EXPECT_EQ(m_context->getWorldMatrixCount(), 1);
    EXPECT_FLOAT_EQ(m_context->getTopWorldMatrix()[0], 2.0f);

    // At one matrix the count stays and the bottom becomes the identity; the driver still pops.
    m_context->popMatrix();
    EXPECT_EQ(m_context->getWorldMatrixCount(), 1);
    float identity[16];
    tqgMat4Identity(identity);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(m_context->getTopWorldMatrix()[i], identity[i]) << i;
    }
    // The driver's depth went up by one at the first multMatrix and again at pushMatrix, and the
    // two pops took both off.
    EXPECT_EQ(getInteger(GL_MODELVIEW_STACK_DEPTH), depth);
    // The pop uncovers the identity loaded at the start, which the first multMatrix had saved by
    // pushing.
    glGetFloatv(GL_MODELVIEW_MATRIX, driver);
    EXPECT_FLOAT_EQ(driver[0], 1.0f);
    EXPECT_FLOAT_EQ(driver[12], 0.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglDisplayContext, WithoutCgThereIsNoContextAndNoProfile)
{
    EXPECT_EQ(m_context->m_cgContext, nullptr);
    // The profile fields hold a value even without Cg, so a non-zero profile does not mean that
    // there is a Cg context.
    EXPECT_EQ(m_context->m_vertexProfile, 6145);
    EXPECT_EQ(m_context->m_fragmentProfile, 6145);
    // The window answers version queries with 0 when there is no Cg, here through one major and
    // one minor number.
    EXPECT_EQ(m_window->getVertexShaderMajorVersion(), 0u);
    EXPECT_EQ(m_window->getPixelShaderMinorVersion(), 0u);
    EXPECT_FALSE(m_window->isShaderCompilerAvailable());
}
} // namespace
