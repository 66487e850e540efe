// Without any X server: an EGL pbuffer context on Mesa's surfaceless platform clears to a colour and
// reads it back exactly, and its lookups answer only what it advertises.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <EGL/egl.h>
#include <cstdlib>

#include "Base/Support/tqScopedEnvironment.h"
#include "Platform/Gl/tqEglPbufferContext.h"

namespace
{
class EglPbufferContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqGlPixelRequest request;
        request.m_doubleBuffer = false;
        request.m_depthBits = 24;
        ASSERT_TRUE(m_context.create(8, 4, request));
        ASSERT_TRUE(m_context.makeCurrent());
    }

    // Whatever the caller's environment, nothing here may reach for an X server; the environment is
    // as it was once the fixture goes, after its context.
    tqScopedEnvironment m_noDisplay{"DISPLAY", nullptr};
    tqEglPbufferContext m_context;
};

TEST_F(EglPbufferContext, ClearsAndReadsBackExactly)
{
    EXPECT_EQ(m_context.getConfig().m_redBits, 8);
    glViewport(0, 0, 8, 4);
    glClearColor(51.0f / 255.0f, 102.0f / 255.0f, 204.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    unsigned char pixels[8 * 4 * 4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 8, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int i = 0; i < 8 * 4; ++i)
    {
        ASSERT_EQ(pixels[i * 4 + 0], 51) << i;
        ASSERT_EQ(pixels[i * 4 + 1], 102) << i;
        ASSERT_EQ(pixels[i * 4 + 2], 204) << i;
        ASSERT_EQ(pixels[i * 4 + 3], 255) << i;
    }
}

TEST_F(EglPbufferContext, CompatibilityProfileAndGatedLookup)
{
    EXPECT_GE(m_context.getCapabilities().getMajorVersion(), 2);
    // Fixed-function calls of a compatibility context raise no error.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    EXPECT_NE(m_context.getProcAddress("glGenBuffersARB"), nullptr);
    EXPECT_NE(m_context.getProcAddress("glMapBuffer"), nullptr);
    EXPECT_EQ(m_context.getProcAddress("glGenOcclusionQueriesNV"), nullptr);
    EXPECT_EQ(m_context.getProcAddress("glDrawElementsInstancedNVX"), nullptr);
    EXPECT_EQ(m_context.getProcAddress("glMadeUpFunctionARB"), nullptr);
    // Which is what the gate is for: the driver itself answers any name.
    EXPECT_NE(reinterpret_cast<void*>(eglGetProcAddress("glGenOcclusionQueriesNV")), nullptr);
}

TEST_F(EglPbufferContext, ReleaseRemakeAndDestroy)
{
    EXPECT_TRUE(m_context.release());
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    EXPECT_TRUE(m_context.makeCurrent());
    EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);

    // A second context lives and dies without ending the first one's display.
    {
        tqEglPbufferContext other;
        ASSERT_TRUE(other.create(2, 2, tqGlPixelRequest()));
        ASSERT_TRUE(other.makeCurrent());
    }
    EXPECT_TRUE(m_context.makeCurrent());
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    m_context.destroy();
    EXPECT_FALSE(m_context.isValid());
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);
    EXPECT_FALSE(m_context.makeCurrent());
    EXPECT_EQ(m_context.getProcAddress("glGenBuffersARB"), nullptr);
    m_context.destroy();
}

TEST(EglPbufferContextCreation, RefusesAnEmptySurface)
{
    tqEglPbufferContext context;
    EXPECT_FALSE(context.create(0, 4, tqGlPixelRequest()));
    EXPECT_FALSE(context.create(4, -1, tqGlPixelRequest()));
    EXPECT_FALSE(context.isValid());
}
} // namespace
