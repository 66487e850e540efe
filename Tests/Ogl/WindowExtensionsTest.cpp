// A window's extension set-up on a real llvmpipe context: the entry points come through the GL layer's
// lookup in table order, and the answers built on them follow what the context advertises.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Platform/Gl/tqGlEntryPoints.h"
#include "Tests/Base/Support/tqScopedEnvironment.h"
#include "Tests/Graphics/Support/tqgGraphicsTestUtil.h"
#include "Tests/Ogl/Support/tqgOglTestWindow.h"

namespace
{
class OglWindowExtensions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tqgOGLInstallCreators();
        tqgExtensionEntryPoints = {};
        m_window = new tqgOglTestWindow;
        ASSERT_TRUE(m_window->open(4, 4));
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
};

TEST_F(OglWindowExtensions, EveryEntryPointIsWhatTheContextProvides)
{
    ASSERT_EQ(tqGlEntryPoints::getCount(), TQG_OGL_NUM_EXTENSION_ENTRY_POINTS);
    const void* const* slots = reinterpret_cast<const void* const*>(&tqgExtensionEntryPoints);
    for (int i = 0; i < TQG_OGL_NUM_EXTENSION_ENTRY_POINTS; ++i)
    {
        const char* name = tqgExtensionEntryPointNames[i];
        EXPECT_STREQ(name, tqGlEntryPoints::getTable()[i].m_name);
        EXPECT_EQ(slots[i], m_window->m_context.getProcAddress(name)) << name;
    }
    // llvmpipe offers buffer objects and multitexture, but no NVX instancing.
    EXPECT_NE(tqgExtensionEntryPoints.glBindBufferARB, nullptr);
    EXPECT_NE(tqgExtensionEntryPoints.glClientActiveTextureARB, nullptr);
    EXPECT_EQ(tqgExtensionEntryPoints.glDrawElementsInstancedNVX, nullptr);
    EXPECT_EQ(m_window->getMaxTextureBlendStages(), 4);
}

TEST_F(OglWindowExtensions, TheS3tcFlagFollowsTheExtensionString)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr);
    std::istringstream words(extensions);
    bool listed = false;
    for (std::string word; words >> word;)
    {
        listed = listed || word == "GL_EXT_texture_compression_s3tc";
    }
    EXPECT_EQ(tqgS3tcSupported, listed);
    EXPECT_EQ(tqgWindowOgl::hasExtension("GL_EXT_texture_compression_s3tc"), listed);
    EXPECT_TRUE(tqgWindowOgl::hasExtension("GL_ARB_multitexture"));
    EXPECT_FALSE(tqgWindowOgl::hasExtension("GL_ARB_multitextur"));
}

TEST_F(OglWindowExtensions, AGroupOfTrianglesDrawsAndOtherKindsBeginNothing)
{
    tqgDisplayContextOGL* context = static_cast<tqgDisplayContextOGL*>(m_window->m_displayContext);
    glViewport(0, 0, 4, 4);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // One triangle over the whole view.
    const float corners[3][3] = {{-1, -1, 0}, {3, -1, 0}, {-1, 3, 0}};
    context->beginGroup(tqgDisplayContext::GROUP_TRIANGLES);
    context->setCurrentColorPacked(0xFF00FF00u);
    for (const float* corner : corners)
    {
        context->setCurrentPosition(corner);
    }
    context->endGroup(0);
    context->flush();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const tqgOglPixel pixel = tqgOglReadPixel(2, 2);
    EXPECT_EQ(pixel.m_rgba[0], 0);
    EXPECT_EQ(pixel.m_rgba[1], 255);

    // Kind 3 begins nothing: the end that follows has no group to close.
    context->beginGroup(3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    context->endGroup(0);
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
}

// Making the headless context hides the X server and asks for the software renderer only while it
// is made: the tests and benchmarks that run after it in the process see the environment they had.
TEST(OglTestWindow, LeavesTheEnvironmentAsItWas)
{
    tqgOGLInstallCreators();
    const tqScopedEnvironment display("DISPLAY", ":7");
    const tqScopedEnvironment software("LIBGL_ALWAYS_SOFTWARE", nullptr);
    tqgTestMemory memory;
    tqgOglTestWindow* window = new tqgOglTestWindow;
    EXPECT_TRUE(window->open(4, 4));
    window->removeReference();
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    EXPECT_STREQ(std::getenv("DISPLAY"), ":7");
    EXPECT_EQ(std::getenv("LIBGL_ALWAYS_SOFTWARE"), nullptr);
}
} // namespace
