// Under the test command's X server: a GLX context on a window the test creates clears and reads
// back exactly; pixel-format requests get the nearest configuration there is; a handed-in window's
// configuration has that window's visual; a window that does not exist fails without ending the
// process.

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <cstdlib>
#include <vector>

#include "Platform/Gl/tqGlDisplay.h"
#include "Platform/Gl/tqGlxContext.h"
#include "Platform/Gl/tqGlxWindow.h"
#include "PlatformGl/Support/tqXvfbServer.h"

namespace
{
// The back end's request: colour bits of the screen, depth 16 or 32, stencil 0 or 16.
tqGlPixelRequest viewRequest(int depthBits, int stencilBits, int visualDepth)
{
    tqGlPixelRequest request;
    // Colour bits and visual depth take the same number, so a 16-bit screen asks for 16 of both.
    request.m_colourBits = visualDepth;
    request.m_depthBits = depthBits;
    request.m_stencilBits = stencilBits;
    request.m_visualDepth = visualDepth;
    return request;
}

// Gives each test its own connection to the X server. Windows and contexts are locals of the test
// bodies, so they are gone before m_display, whose connection they use.
class GlxContext : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // closed display.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the gl tests run under the test command's X server";
        ASSERT_TRUE(m_display.open());
        m_screen = tqGlDisplay::getDefaultScreen(m_display.getNative());
        // The screen's number is also its index in the list from getScreens.
        m_screenDepth = tqGlDisplay::getScreens(m_display.getNative())[m_screen].m_depth;
    }

    // A window of its own visual for request, and a context on it.
    void createWindowAndContext(const tqGlPixelRequest& request, tqGlxWindow& window, tqGlxContext& context)
    {
        // The visual is chosen first because an X window's visual is fixed when it is created, and
        // GLX needs the context's configuration to match it. A failed ASSERT ends only this
        // helper, so each caller checks the context again with makeCurrent or isValid.
        const unsigned long visual = tqGlxContext::chooseVisual(m_display.getNative(), m_screen, request);
        ASSERT_NE(visual, 0u);
        ASSERT_TRUE(
            window.create(m_display.getNative(), m_screen, visual, tqGlRect{10, 10, 16, 8}, "gl test", 0));
        // GL leaves the pixels of an unmapped window undefined, so the window is shown before a
        // test draws and reads back.
        window.show();
        ASSERT_TRUE(context.create(m_display.getNative(), window.getWindow(), request));
        // create is given only the window, not the visual, and must arrive at the same one.
        EXPECT_EQ(context.getVisualId(), visual);
    }

    tqGlDisplay m_display;
    int m_screen = 0;
    int m_screenDepth = 0;
};

TEST_F(GlxContext, ClearsAndReadsBackOnACreatedWindow)
{
    tqGlxWindow window;
    tqGlxContext context;
    createWindowAndContext(viewRequest(16, 0, m_screenDepth), window, context);
    ASSERT_TRUE(context.makeCurrent());
    EXPECT_TRUE(context.getConfig().m_doubleBuffer);
    glViewport(0, 0, 16, 8);
    // Each colour is a whole number of 255ths, so with 8 bits per channel it is stored without
    // rounding: 204/255 reads back as 204. Alpha is not compared.
    glClearColor(204.0f / 255.0f, 51.0f / 255.0f, 17.0f / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    unsigned char pixels[16 * 8 * 3] = {};
    // Rows of 16 * 3 = 48 bytes already fit the default alignment of 4; with 1 the buffer stays
    // tightly packed for other widths too.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read before the swap: a double-buffered context reads the back buffer by default, and its
    // contents are undefined after swapping.
    glReadPixels(0, 0, 16, 8, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // GL keeps an error until it is asked for, so this one check covers the calls since
    // makeCurrent.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int i = 0; i < 16 * 8; ++i)
    {
        ASSERT_EQ(pixels[i * 3 + 0], 204) << i;
        ASSERT_EQ(pixels[i * 3 + 1], 51) << i;
        ASSERT_EQ(pixels[i * 3 + 2], 17) << i;
    }
    EXPECT_TRUE(context.swapBuffers());
    // Releasing must leave the context usable: it is made current again just below.
    EXPECT_TRUE(context.release());
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_TRUE(context.makeCurrent());
    // Destroyed while still current, so destroy has to release it from the thread as well.
    context.destroy();
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    // A second destroy must do no harm.
    context.destroy();
}

// No window configuration of the screen is nearer the request than the chosen one: depth first,
// then stencil among those of the chosen depth.
void expectNearest(const tqGlConfigTraits& chosen, const std::vector<tqGlConfigTraits>& all,
                   const tqGlPixelRequest& request)
{
    for (const tqGlConfigTraits& other : all)
    {
        // Configurations of another visual depth or with a single buffer are no candidates; one of
        // them may be nearer without making the choice wrong.
        if (other.m_visualDepth != request.m_visualDepth || !other.m_doubleBuffer)
        {
            continue;
        }
        // For a request of 16 where 0, 24 and 32 exist, 24 is right: it is 8 away and the others
        // are 16 away. Equal distances pass, so the order in which the driver lists its
        // configurations does not matter.
        EXPECT_GE(std::abs(other.m_depthBits - request.m_depthBits),
                  std::abs(chosen.m_depthBits - request.m_depthBits))
            << "depth " << other.m_depthBits << " is nearer " << request.m_depthBits << " than "
            << chosen.m_depthBits;
        // Stencil counts only among configurations of the chosen depth. For depth 32 and stencil
        // 16, a choice of 24/8 stands against 16/16, since its depth is nearer, but not against
        // 24/16.
        if (other.m_depthBits == chosen.m_depthBits)
        {
            EXPECT_GE(std::abs(other.m_stencilBits - request.m_stencilBits),
                      std::abs(chosen.m_stencilBits - request.m_stencilBits));
        }
    }
}

TEST_F(GlxContext, EachRequestGetsTheNearestConfiguration)
{
    // Listed once, so all the requests are judged against the same configurations.
    const std::vector<tqGlConfigTraits> all =
        tqGlxContext::getWindowConfigs(m_display.getNative(), m_screen, 0);
    ASSERT_FALSE(all.empty());
    const tqGlPixelRequest requests[] = {viewRequest(16, 0, m_screenDepth), viewRequest(32, 0, m_screenDepth),
                                         viewRequest(32, 16, m_screenDepth),
                                         viewRequest(16, 16, m_screenDepth)};
    for (const tqGlPixelRequest& request : requests)
    {
        // The helpers' failure messages do not say which request was being tried; the trace adds
        // it.
        SCOPED_TRACE(testing::Message()
                     << "depth " << request.m_depthBits << " stencil " << request.m_stencilBits);
        // A new pair for each request, with the window declared first so that the context is
        // destroyed before it.
        tqGlxWindow window;
        tqGlxContext context;
        createWindowAndContext(request, window, context);
        ASSERT_TRUE(context.isValid());
        EXPECT_EQ(context.getConfig().m_visualDepth, m_screenDepth);
        EXPECT_TRUE(context.getConfig().m_doubleBuffer);
        expectNearest(context.getConfig(), all, request);
        ASSERT_TRUE(context.makeCurrent());
        GLint depthBits = -1;
        // Asks the driver itself, which shows that the recorded traits describe the configuration
        // really in use. The query needs the context to be current.
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        EXPECT_EQ(depthBits, context.getConfig().m_depthBits);
    }
}

TEST_F(GlxContext, AHandedInWindowKeepsItsVisual)
{
    Display* display = m_display.getNative();
    // A window as a toolkit makes one: the screen's default visual, nothing chosen for GL.
    const Window window = XCreateSimpleWindow(display, RootWindow(display, m_screen), 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(display, window);
    // Waits until the server has handled the requests so far, so the window exists and is mapped
    // before the context looks at it.
    XSync(display, False);
    const unsigned long defaultVisual = XVisualIDFromVisual(DefaultVisual(display, m_screen));
    {
        // The inner block destroys the context before the window, which the test owns and destroys
        // itself below.
        tqGlxContext context;
        // The visual depth is 0 because the window has already settled it; the depth buffer is all
        // that is asked for.
        ASSERT_TRUE(context.create(display, window, viewRequest(16, 0, 0)));
        EXPECT_EQ(context.getVisualId(), defaultVisual);
        const std::vector<tqGlConfigTraits> ofVisual =
            tqGlxContext::getWindowConfigs(display, m_screen, defaultVisual);
        ASSERT_FALSE(ofVisual.empty());
        ASSERT_TRUE(context.makeCurrent());
        GLint visualId = 0;
        // Asks GLX which visual the context has, independently of what getVisualId recorded.
        glXQueryContext(display, glXGetCurrentContext(), GLX_VISUAL_ID_EXT, &visualId);
        EXPECT_EQ(static_cast<unsigned long>(visualId), defaultVisual);
        // 0 and 1 read back as 0 and 255 at any channel width, so the check does not depend on the
        // depth of the default visual.
        glClearColor(0.0f, 1.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 255);
        EXPECT_EQ(pixel[2], 0);
    }
    XDestroyWindow(display, window);
    XSync(display, False);
}

TEST_F(GlxContext, GatedLookup)
{
    tqGlxWindow window;
    tqGlxContext context;
    createWindowAndContext(viewRequest(16, 0, m_screenDepth), window, context);
    // A driver reports its version and extensions only for a current context, so until then there
    // is nothing to judge a name by.
    EXPECT_EQ(context.getProcAddress("glGenBuffersARB"), nullptr) << "nothing before the context was current";
    ASSERT_TRUE(context.makeCurrent());
    EXPECT_NE(context.getProcAddress("glGenBuffersARB"), nullptr);
    EXPECT_NE(context.getProcAddress("glActiveTextureARB"), nullptr);
    // These need a driver without the occlusion query and instancing extensions; the last name is
    // not in the table at all.
    for (const char* absent : {"glBeginOcclusionQueryNV", "glGenOcclusionQueriesNV", "glIsOcclusionQueryNV",
                               "glVertexAttribDivisorNVX", "glDrawArraysInstancedNVX",
                               "glDrawElementsInstancedNVX", "glMadeUpFunctionARB"})
    {
        EXPECT_EQ(context.getProcAddress(absent), nullptr) << absent;
    }
    // The driver hands out an address for a name it does not offer: the reason for the gate.
    EXPECT_NE(reinterpret_cast<void*>(
                  glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glGenOcclusionQueriesNV"))),
              nullptr);
}

TEST_F(GlxContext, AWindowThatDoesNotExistFails)
{
    tqGlxContext context;
    // The id belongs to no window of this test. Xlib's default error handler ends the process on
    // such an error, so create has to catch it and return false.
    EXPECT_FALSE(context.create(m_display.getNative(), 0x3fffff7, tqGlPixelRequest()));
    EXPECT_FALSE(context.create(m_display.getNative(), 0, tqGlPixelRequest()));
    EXPECT_FALSE(context.create(nullptr, 1, tqGlPixelRequest()));
    // The same object went through all three failures and must still count as having no context.
    EXPECT_FALSE(context.isValid());
    EXPECT_FALSE(context.makeCurrent());
    // The connection is still good afterwards.
    EXPECT_FALSE(tqGlDisplay::getScreens(m_display.getNative()).empty());
}
// A 16-bit desktop: the screen's colour bits give a 5-6-5 configuration of a 16-bit visual.
TEST(GlxContextOnOwnServer, SixteenBitScreen)
{
    // Xvfb is an optional tool here, so its absence skips the test and does not fail it.
    if (tqXvfbServer::findProgram().empty())
    {
        GTEST_SKIP() << "no Xvfb on PATH";
    }
    // Declared before the display and the context, so the server outlives everything connected to
    // it.
    tqXvfbServer server;
    ASSERT_TRUE(server.start({"-screen", "0", "320x240x16", "+extension", "GLX"}));
    tqGlDisplay display;
    // Opened by the server's own name, since DISPLAY belongs to the test command's server.
    ASSERT_TRUE(display.open(server.getDisplayName().c_str()));
    ASSERT_EQ(tqGlDisplay::getScreens(display.getNative())[0].m_depth, 16);
    {
        const tqGlPixelRequest request = viewRequest(16, 0, 16);
        tqGlxWindow window;
        ASSERT_TRUE(window.create(display.getNative(), 0,
                                  tqGlxContext::chooseVisual(display.getNative(), 0, request),
                                  tqGlRect{0, 0, 4, 4}, nullptr, 0));
        tqGlxContext context;
        ASSERT_TRUE(context.create(display.getNative(), window.getWindow(), request));
        EXPECT_EQ(context.getConfig().m_redBits, 5);
        EXPECT_EQ(context.getConfig().m_greenBits, 6);
        EXPECT_EQ(context.getConfig().m_blueBits, 5);
        EXPECT_EQ(context.getConfig().m_visualDepth, 16);
        ASSERT_TRUE(context.makeCurrent());
        // Only full and empty channels survive 5 or 6 bits exactly. A value such as 204 would
        // become step 25 of 31 and read back as 206.
        glClearColor(1.0f, 0.0f, 1.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[3] = {};
        glReadPixels(1, 1, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 255);
    }
    // The window and the context ended with the block above, while their connection was still
    // open.
    display.close();
}
} // namespace
