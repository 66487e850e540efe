// The path of the application's view: a window made elsewhere (here on a connection of the test's own,
// with the screen's default visual, as a toolkit makes it) is handed to initialize with the view's
// flags. The back end renders into it, and destroying the back end's window leaves it alive.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Window/tqgWindowPC.h"
#include "Platform/Gl/tqGlXErrorTrap.h"
#include "OglWindow/Support/tqgOglWindowTestUtil.h"

namespace
{
constexpr int WIDTH = 40;
constexpr int HEIGHT = 30;

class SuppliedWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the gl tests run under the test command's X server";
        ASSERT_NE(tqgOglKeepServer(), nullptr);
        tqgOGLInstallCreators();
        m_display = XOpenDisplay(nullptr);
        ASSERT_NE(m_display, nullptr);
        const int screen = DefaultScreen(m_display);
        m_view = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, WIDTH, HEIGHT, 0,
                                     BlackPixel(m_display, screen), BlackPixel(m_display, screen));
        XMapWindow(m_display, m_view);
        XSync(m_display, False);
    }
    void TearDown() override
    {
        releaseWindow();
        if (m_display != nullptr)
        {
            XDestroyWindow(m_display, m_view);
            XCloseDisplay(m_display);
        }
    }
    void releaseWindow()
    {
        if (m_window != nullptr)
        {
            m_window->removeReference();
            m_window = nullptr;
        }
    }
    tqBool viewAlive()
    {
        tqGlXErrorTrap trap(m_display);
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, m_view, &attributes) != 0 && trap.sync();
    }

    tqgTestMemory m_memory;
    Display* m_display = nullptr;
    Window m_view = 0;
    tqgWindowPC* m_window = nullptr;
};

TEST_F(SuppliedWindow, RendersIntoTheViewAndLeavesItAliveWhenDestroyed)
{
    m_window = static_cast<tqgWindowPC*>(tqgWindow::s_create());
    ASSERT_NE(m_window, nullptr);
    // The view's flags for monitor 0 and its pixel flags.
    ASSERT_TRUE(m_window->initialize(1 | (4 << 0), 3, WIDTH, HEIGHT, "view", m_view, 0));
    EXPECT_FALSE(m_window->m_ownsWindow);
    EXPECT_EQ(m_window->getAdapterIndex(), 0);
    EXPECT_EQ(m_window->m_windowHandle, m_view);
    EXPECT_EQ(m_window->m_width, tqUint32(WIDTH));
    EXPECT_FALSE(m_window->hasGamePad());
    // Current on this thread once initialize returns.
    EXPECT_NE(glXGetCurrentContext(), nullptr);

    // The context draws to a child that covers the view.
    XSync(tqgWindowPC::getDisplay(), False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_TRUE(XQueryTree(m_display, m_view, &root, &parent, &children, &count));
    ASSERT_EQ(count, 1u);
    const Window child = children[0];
    XFree(children);
    EXPECT_EQ(child, m_window->m_glWindow.getWindow());
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_display, child, &attributes));
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, WIDTH);
    EXPECT_EQ(attributes.height, HEIGHT);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.your_event_mask & (ButtonPressMask | KeyPressMask | PointerMotionMask), 0);

    ASSERT_TRUE(m_window->beginContext());
    // Pixel flags 3: a 16-bit depth buffer and no stencil.
    GLint depthBits = 0;
    GLint stencilBits = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(depthBits, 16);
    EXPECT_EQ(stencilBits, 0);

    m_window->m_clearColor[0] = 0.2f;
    m_window->m_clearColor[1] = 0.4f;
    m_window->m_clearColor[2] = 0.6f;
    glViewport(0, 0, WIDTH, HEIGHT);
    m_window->clearBuffers();
    unsigned char pixels[WIDTH * HEIGHT * 3] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (int i = 0; i < WIDTH * HEIGHT; ++i)
    {
        ASSERT_EQ(pixels[i * 3 + 0], 51) << i;
        ASSERT_EQ(pixels[i * 3 + 1], 102) << i;
        ASSERT_EQ(pixels[i * 3 + 2], 153) << i;
    }
    // The overlays need textures, which this test does not bring.
    m_window->m_showLogoOverlay = false;
    EXPECT_TRUE(m_window->endContext());
    // Presenting makes the context current for the swap by itself.
    m_window->swapBuffers();
    // What the view shows, read through the test's own connection.
    XSync(tqgWindowPC::getDisplay(), False);
    XImage* image = XGetImage(m_display, m_view, WIDTH / 2, HEIGHT / 2, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFFu, 0x336699u);
    XDestroyImage(image);

    // The child follows the view's size.
    EXPECT_TRUE(m_window->resize(WIDTH / 2, HEIGHT / 2));
    XSync(tqgWindowPC::getDisplay(), False);
    ASSERT_TRUE(XGetWindowAttributes(m_display, child, &attributes));
    EXPECT_EQ(attributes.width, WIDTH / 2);
    EXPECT_EQ(attributes.height, HEIGHT / 2);

    releaseWindow();
    EXPECT_TRUE(viewAlive());
    // The child went with the back end's window, the view stayed and has no children.
    ASSERT_TRUE(XQueryTree(m_display, m_view, &root, &parent, &children, &count));
    EXPECT_EQ(count, 0u);
    if (children != nullptr)
    {
        XFree(children);
    }
    // The last window closed the back end's connection.
    EXPECT_EQ(tqgWindowPC::getDisplay(), nullptr);
}

TEST_F(SuppliedWindow, AWindowThatDoesNotExistFailsWithoutEndingTheProcess)
{
    static std::string s_messages;
    s_messages.clear();
    const tqgWindowPC::MessageBoxHook previous = tqgWindowPC::s_messageBox;
    tqgWindowPC::s_messageBox = [](const char* text, const char* caption)
    { s_messages += std::string(caption) + "|" + text + "\n"; };
    m_window = static_cast<tqgWindowPC*>(tqgWindow::s_create());
    const Window gone = m_view + 0x1000;
    EXPECT_FALSE(m_window->initialize(1 | 4, 3, WIDTH, HEIGHT, "view", gone, 0));
    tqgWindowPC::s_messageBox = previous;
    EXPECT_EQ(s_messages, "");
    releaseWindow();
    EXPECT_TRUE(viewAlive());
}
} // namespace

TEST_F(SuppliedWindow, ALockThatFindsTheContextCurrentLeavesItSoWithoutAskingTheServer)
{
    m_window = static_cast<tqgWindowPC*>(tqgWindow::s_create());
    ASSERT_NE(m_window, nullptr);
    ASSERT_TRUE(m_window->initialize(1 | (4 << 0), 3, WIDTH, HEIGHT, "view", m_view, 0));
    tqgDisplayContext* context = m_window->m_displayContext;
    const GLXContext own = glXGetCurrentContext();
    ASSERT_NE(own, nullptr);
    Display* server = tqgWindowPC::getDisplay();

    // Current since initialize: the lock's way in and out sends no request at all, and the context is
    // still current afterwards, however often the lock is taken.
    XSync(server, False);
    const unsigned long before = XNextRequest(server);
    for (int i = 0; i < 3; ++i)
    {
        context->lock();
        context->unlock();
    }
    EXPECT_EQ(XNextRequest(server), before);
    EXPECT_EQ(glXGetCurrentContext(), own);

    // Not current: the lock makes it current and the unlock releases it again.
    ASSERT_TRUE(m_window->m_context.release());
    context->lock();
    EXPECT_EQ(glXGetCurrentContext(), own);
    context->unlock();
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
}
