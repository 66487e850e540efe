// The camera, viewport and font on a real llvmpipe context: the matrices and the rectangle the driver
// ends up with, and the cells the font draws, read back from the pbuffer.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "Graphics/Ogl/Camera/tqgCameraOGL.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Graphics/Ogl/Font/tqgFontOGL.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Viewport/tqgViewportOGL.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

namespace
{
class OglView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqgOGLInstallCreators();
        m_window = new tqgOglTestWindow;
        ASSERT_TRUE(m_window->open(64, 64));
        m_context = static_cast<tqgDisplayContextOGL*>(m_window->m_displayContext);
    }
    void TearDown() override
    {
        if (m_window)
        {
            m_window->removeReference();
        }
    }

    tqgTestMemory m_memory;
    tqgOglTestWindow* m_window = nullptr;
    tqgDisplayContextOGL* m_context = nullptr;
};

TEST_F(OglView, TheCreatorsCameraHasTheLibrarysDefaults)
{
    tqgCamera* camera = tqgCamera::s_create();
    EXPECT_FLOAT_EQ(camera->m_from[0], 4.0f);
    EXPECT_FLOAT_EQ(camera->m_from[1], 10.0f);
    EXPECT_FLOAT_EQ(camera->m_from[2], 2.0f);
    EXPECT_FLOAT_EQ(camera->m_to[0], 0.0f);
    EXPECT_GT(camera->m_up[2], 0.98f); // z, made square to the view direction by the base
    EXPECT_FLOAT_EQ(camera->m_fov, 45.0f);
    EXPECT_FLOAT_EQ(camera->m_near, 1.0f);
    EXPECT_FLOAT_EQ(camera->m_far, 5000.0f);
    EXPECT_FLOAT_EQ(camera->m_aspect, 4.0f / 3.0f);
    camera->removeReference();
}

TEST_F(OglView, ApplyLoadsProjectionThenModelViewAndEmptiesTheWorldStack)
{
    tqgCamera* camera = tqgCamera::s_create();
    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    m_context->multMatrix(translate);
    m_context->pushMatrix();
    ASSERT_EQ(m_context->getWorldMatrixCount(), 2);

    glMatrixMode(GL_TEXTURE);
    camera->apply(m_context);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    float projection[16] = {};
    float modelView[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(projection[i], camera->getProjectionMatrix()[i]) << i;
        EXPECT_FLOAT_EQ(modelView[i], camera->getViewMatrix()[i]) << i;
    }
    EXPECT_EQ(m_context->getWorldMatrixCount(), 0);
    // The next world matrix starts from an identity again.
    m_context->multMatrix(translate);
    EXPECT_EQ(m_context->getWorldMatrixCount(), 1);
    EXPECT_FLOAT_EQ(m_context->getTopWorldMatrix()[12], 5.0f);
    camera->removeReference();
}

TEST_F(OglView, TheViewportRectangleBecomesTheDriversViewport)
{
    tqgViewport* viewport = tqgViewport::s_create(m_window);
    viewport->m_x0 = 10;
    viewport->m_y0 = 20;
    viewport->m_x1 = 110;
    viewport->m_y1 = 220;
    viewport->setAsCurrent(m_context);
    GLint rectangle[4] = {};
    glGetIntegerv(GL_VIEWPORT, rectangle);
    EXPECT_EQ(rectangle[0], 10);
    EXPECT_EQ(rectangle[1], 20);
    EXPECT_EQ(rectangle[2], 100);
    EXPECT_EQ(rectangle[3], 200);
    viewport->removeReference();
}

class OglFont : public OglView
{
protected:
    void SetUp() override
    {
        OglView::SetUp();
        // Pixel coordinates over the 64 x 64 pbuffer, y up, nothing but flat colour.
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 64, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_font = tqgFont::s_create();
    }
    void TearDown() override
    {
        m_font->removeReference();
        OglView::TearDown();
    }

    // Whether the pixel at (x, y) is the text's red.
    static bool isText(int x, int y) { return tqgOglReadPixel(x, y).m_rgba[0] == 255; }

    tqgFont* m_font = nullptr;
    const float m_red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
};

TEST_F(OglFont, TwoLineFeedsThenALetterDrawOneCellTwoLinesBelow)
{
    // Cells of 9 x 15 from (20, 40): the letter sits at y = 40 - 30 = 10, from x 20 to 29, y 10 to 25.
    m_font->drawText(m_context, "\n\nA", 20.0f, 40.0f, m_red);
    glFinish();
    EXPECT_TRUE(isText(24, 17));  // inside the cell
    EXPECT_TRUE(isText(20, 10));  // its lower left pixel
    EXPECT_TRUE(isText(28, 24));  // its upper right pixel
    EXPECT_FALSE(isText(24, 9));  // below it
    EXPECT_FALSE(isText(24, 25)); // above it
    EXPECT_FALSE(isText(29, 17)); // right of it
    EXPECT_FALSE(isText(24, 47)); // where the first line would have been
    int cells = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            cells += isText(x, y);
        }
    }
    EXPECT_EQ(cells, 9 * 15);
}

TEST_F(OglFont, EmptyTextOrOnlyLineFeedsDrawNothing)
{
    for (const char* text : {"", "\n", "\n\n\n"})
    {
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        m_font->drawText(m_context, text, 0.0f, 60.0f, m_red);
        float colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[1], 1.0f) << "the colour was left alone";
        for (int y = 0; y < 64; y += 3)
        {
            for (int x = 0; x < 64; x += 3)
            {
                ASSERT_FALSE(isText(x, y)) << x << "," << y;
            }
        }
    }
}
} // namespace
