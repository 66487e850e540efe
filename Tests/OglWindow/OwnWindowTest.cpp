// The window the back end makes itself, under the test command's X server: flags 0 behave as 5, the
// class, title, minimum size and close request the window manager reads, the pixel flags' depth and
// stencil, the default lights, clearBuffers, and the quit message in peekMessages.

#include "OglWindow/Support/tqgOglWindowTestUtil.h"

#include <GL/gl.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "Base/Support/tqScopedEnvironment.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Platform/Gl/tqGlDisplay.h"

namespace
{
// Opens real windows on an X server and compares three views of them: the window object's own
// fields, what Xlib reads back as a window manager would, and the state OpenGL reports. The
// fixture holds the window that open makes, and releaseWindow ends it early where a test needs
// that. GL queries need the window's context current, so they sit between beginContext and
// endContext or inside the display context's lock and unlock. The pixel flag and device flag tests
// call static functions and need no window.
class OwnWindow : public tqgOglWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here returns before the base set-up and keeps the test body from
        // running, so a missing display gives this message instead of later Xlib errors.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the gl tests run under the test command's X server";
        ASSERT_NE(tqgOglKeepServer(), nullptr);
        tqgOglWindowTest::SetUp();
    }

    // The size is fixed at 160 by 120, and the pixel and pointer positions expected further down
    // are worked out from it. A null result means initialize failed; the callers then print the
    // collected messages. The window stays with the fixture, so callers must not release it
    // themselves.
    tqgWindowPC* open(tqUint32 flags, tqUint32 pixelFlags, const char* title = nullptr)
    {
        tqgWindowPC* window = makeWindow();
        if (!window->initialize(flags, pixelFlags, 160, 120, title, 0, 0))
        {
            return nullptr;
        }
        return window;
    }
};

std::string textProperty(Display* display, Window window, const char* name)
{
    XTextProperty property = {};
    // A missing property gives an empty string, which a caller can't tell from a property that is
    // present but empty.
    if (!XGetTextProperty(display, window, &property, XInternAtom(display, name, False)) ||
        property.value == nullptr)
    {
        return std::string();
    }
    // The text is copied by its counted length before XFree gives the server's data back.
    const std::string text(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return text;
}

TEST_F(OwnWindow, FlagsZeroGiveAWindowedWindowOnDeviceZeroThatTheWindowManagerCanRead)
{
    tqgWindowPC* window = open(0, 0);
    ASSERT_NE(window, nullptr) << s_messages();
    EXPECT_TRUE(window->m_ownsWindow);
    EXPECT_FALSE(window->m_fullscreen);
    EXPECT_EQ(window->getAdapterIndex(), 0);
    EXPECT_EQ(window->m_windowHandle, window->m_glWindow.getWindow());
    EXPECT_EQ(tqgWindowManagerPC::s_instance->findWindow(window->m_windowHandle), window);
    EXPECT_EQ(s_messages(), "");

    Display* display = tqgWindowPC::getDisplay();
    // Copied because the window object is gone when the last check looks the handle up again.
    const Window handle = window->m_windowHandle;
    XClassHint hint = {};
    ASSERT_TRUE(XGetClassHint(display, handle, &hint));
    EXPECT_STREQ(hint.res_class, "TQGRAPHICSWINDOWOGL");
    // XGetClassHint allocates both strings, and each has to be freed on its own.
    XFree(hint.res_name);
    XFree(hint.res_class);
    // No title was passed to open, so this is the default one.
    EXPECT_EQ(textProperty(display, handle, "WM_NAME"), "Tarqo (ogl)");
    XSizeHints sizes = {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, handle, &sizes, &supplied));
    // The minimum sizes mean something only when this flag is set, so it is checked along with
    // them.
    EXPECT_TRUE(sizes.flags & PMinSize);
    EXPECT_EQ(sizes.min_width, 100);
    EXPECT_EQ(sizes.min_height, 100);
    Atom* protocols = nullptr;
    int count = 0;
    ASSERT_TRUE(XGetWMProtocols(display, handle, &protocols, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], XInternAtom(display, "WM_DELETE_WINDOW", False));
    XFree(protocols);

    // Pixel flags 0: the depth nearest 32 bits (llvmpipe has 32) and no stencil.
    ASSERT_TRUE(window->beginContext());
    GLint depthBits = 0;
    // Zero is the expected answer, so the start value is something else to show that the query
    // really wrote it.
    GLint stencilBits = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(depthBits, 32);
    EXPECT_EQ(stencilBits, 0);
    window->endContext();

    // Leaving: the entry goes with the window.
    releaseWindow();
    EXPECT_EQ(tqgWindowManagerPC::s_instance->findWindow(handle), nullptr);
}

TEST_F(OwnWindow, ATitleIsTaken)
{
    tqgWindowPC* window = open(5, 3, "own");
    ASSERT_NE(window, nullptr) << s_messages();
    EXPECT_EQ(textProperty(tqgWindowPC::getDisplay(), window->m_windowHandle, "WM_NAME"), "own");
}

TEST(OwnWindowPixelFlags, BitOneAsksForSixteenDepthBitsAndBitThreeForSixteenStencilBits)
{
    // The rows set bits 1 and 3 alone, together and not at all. For example 10 is 8 + 2 and gives
    // 16 bits of each, while 3 adds bit 0 to bit 1 and changes nothing. 0xF5 has many bits set but
    // neither of these two, so it gives the same as 0.
    struct Row
    {
        tqUint32 m_flags;
        int m_depth;
        int m_stencil;
    };
    const Row rows[] = {{0, 32, 0}, {2, 16, 0}, {8, 32, 16}, {10, 16, 16}, {3, 16, 0}, {0xF5, 32, 0}};
    for (const Row& row : rows)
    {
        const tqGlPixelRequest request = tqgWindowPC::pixelRequest(24, row.m_flags);
        EXPECT_EQ(request.m_colourBits, 24) << row.m_flags;
        EXPECT_EQ(request.m_depthBits, row.m_depth) << row.m_flags;
        EXPECT_EQ(request.m_stencilBits, row.m_stencil) << row.m_flags;
        EXPECT_TRUE(request.m_doubleBuffer) << row.m_flags;
    }
}

TEST(OwnWindowFlags, TheDeviceBitsChooseOneMonitor)
{
    // The device bits are 4, 8, 16 and 32, for devices 0 to 3. So 1 | (4 << 1) is 9 and selects
    // device 1, while 8 | 16 sets two bits and falls back to device 0. 0x40 lies outside the
    // group, so 0x40 | 2 counts as no device bit and gives -1.
    struct Row
    {
        tqUint32 m_flags;
        tqInt32 m_device;
    };
    // Exactly one bit chooses its device; any other combination device 0; none the primary display.
    const Row rows[] = {{1, -1},           {2, -1},     {5, 0},      {1 | (4 << 1), 1}, {1 | (4 << 2), 2},
                        {1 | (4 << 3), 3}, {8 | 16, 0}, {4 | 32, 0}, {0x3C, 0},         {0x40 | 2, -1}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(tqgWindowPC::deviceFromFlags(row.m_flags), row.m_device) << row.m_flags;
    }
}

TEST_F(OwnWindow, DefaultLightsAreSetStraightThroughOpenGl)
{
    tqgWindowPC* window = open(5, 3);
    ASSERT_NE(window, nullptr) << s_messages();
    ASSERT_TRUE(window->beginContext());
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    for (GLenum light = GL_LIGHT2; light <= GL_LIGHT7; ++light)
    {
        EXPECT_FALSE(glIsEnabled(light)) << light - GL_LIGHT0;
    }
    // The fourth position value separates the two lights: 0 makes light 0 directional, shining
    // from (0, 1, 1), and 1 places light 1 at the point (0, -20, -80).
    struct Expected
    {
        GLenum m_light;
        GLenum m_name;
        float m_value[4];
    };
    // Positions as stored: through the identity model-view matrix of start-up.
    const Expected table[] = {
        {GL_LIGHT0, GL_POSITION, {0, 1, 1, 0}},         {GL_LIGHT1, GL_POSITION, {0, -20, -80, 1}},
        {GL_LIGHT0, GL_DIFFUSE, {0.6f, 0.6f, 0.6f, 1}}, {GL_LIGHT1, GL_DIFFUSE, {0.6f, 0.6f, 0.6f, 1}},
        {GL_LIGHT0, GL_AMBIENT, {0, 0, 0, 0}},          {GL_LIGHT1, GL_AMBIENT, {0, 0, 0, 0}},
        {GL_LIGHT0, GL_SPECULAR, {0, 0, 0, 0}},         {GL_LIGHT1, GL_SPECULAR, {0, 0, 0, 0}},
    };
    for (const Expected& row : table)
    {
        // The table has no -7, so a query that leaves the array untouched fails the comparison.
        GLfloat value[4] = {-7, -7, -7, -7};
        glGetLightfv(row.m_light, row.m_name, value);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(value[i], row.m_value[i])
                << row.m_light - GL_LIGHT0 << " " << row.m_name << " " << i;
        }
    }
    window->endContext();
}

TEST_F(OwnWindow, ClearBuffersTurnsDepthWritesOnAndClearsToTheClearColour)
{
    tqgWindowPC* window = open(5, 3);
    ASSERT_NE(window, nullptr) << s_messages();
    tqgDisplayContext* context = window->m_displayContext;
    context->lock();
    // glClear skips the depth buffer while depth writes are masked off. Starting in that state
    // shows that clearBuffers turns them on itself, both in the context's state bits and in GL; if
    // the two disagreed, later state changes could be wrongly skipped.
    context->setDepthWriteEnabled(false);
    ASSERT_EQ(context->m_stateBits & tqgDisplayContext::STATE_DEPTH_WRITE, 0);
    window->m_clearColor[0] = 0.8f;
    window->m_clearColor[1] = 0.2f;
    window->m_clearColor[2] = 0.0f;
    glViewport(0, 0, 160, 120);
    // A value other than GL's default of 1 shows that the depth read back comes from this clear.
    glClearDepth(0.25);
    window->clearBuffers();
    EXPECT_NE(context->m_stateBits & tqgDisplayContext::STATE_DEPTH_WRITE, 0);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    unsigned char pixel[3] = {};
    GLfloat depth = 0;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(80, 60, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    glReadPixels(80, 60, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // 0.8 * 255 is 204 and 0.2 * 255 is 51.
    EXPECT_EQ(pixel[0], 204);
    EXPECT_EQ(pixel[1], 51);
    EXPECT_EQ(pixel[2], 0);
    // Pixel flags 3 include bit 1, which asks for 16 depth bits, so the tolerance is one step of a
    // 16-bit depth value.
    EXPECT_NEAR(depth, 0.25f, 1.0f / 65535);
    context->unlock();
}

TEST_F(OwnWindow, PeekMessagesReturnsZeroAtTheQuitAndLeavesLaterEventsQueued)
{
    tqgWindowPC* window = open(5, 3);
    ASSERT_NE(window, nullptr) << s_messages();
    Display* display = tqgWindowPC::getDisplay();
    const Window handle = window->m_windowHandle;
    // Works off the events that opening the window caused, so the two sent below are the next to
    // be handled. The result 1 means no quit was met.
    EXPECT_EQ(window->peekMessages(true), 1u);

    // Escape, then a pointer move, as the server delivers them.
    XEvent key = {};
    key.xkey.type = KeyPress;
    key.xkey.display = display;
    key.xkey.window = handle;
    key.xkey.keycode = XKeysymToKeycode(display, XK_Escape);
    XSendEvent(display, handle, False, KeyPressMask, &key);
    XEvent motion = {};
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = display;
    motion.xmotion.window = handle;
    motion.xmotion.x = 7;
    motion.xmotion.y = 9;
    XSendEvent(display, handle, False, PointerMotionMask, &motion);
    // Waits until the server has handled both requests, so the events are in the queue before
    // peekMessages looks.
    XSync(display, False);

    EXPECT_EQ(window->peekMessages(true), 0u);
    // The key is recorded as down even though the same event ends the loop; 27 is the Escape
    // character's code.
    EXPECT_TRUE(window->isKeyDown(27));
    // The pointer move must still be waiting here. The next call handles it and returns 1, so a
    // quit is reported once and does not stick.
    EXPECT_GT(XPending(display), 0);
    EXPECT_EQ(window->peekMessages(true), 1u);
    EXPECT_EQ(window->m_mouseX, 7);
    // X counts rows from the top and the window from the bottom, so row 9 of 120 becomes 110.
    EXPECT_EQ(window->m_mouseY, 120 - 1 - 9);
}
} // namespace
namespace
{
TEST_F(OwnWindow, AWindowReleasedWhileItsContextIsCurrentLeavesTheNextOneWorking)
{
    ASSERT_NE(open(5, 3), nullptr) << s_messages();
    // No endContext follows on purpose. Releasing the window has to cope with its context still
    // being current, or the second open would start from a context that no longer exists.
    ASSERT_TRUE(m_window->beginContext());
    releaseWindow();
    EXPECT_NE(open(5, 3), nullptr) << s_messages();
}
} // namespace

namespace
{
TEST_F(OwnWindow, AFullscreenWindowCoversItsMonitorAndTheLibraryDrawsTheCursor)
{
    // Bit 1 asks for fullscreen and 4 selects device 0, which is why the first monitor's rectangle
    // is expected below.
    tqgWindowPC* window = open(2 | 4, 3);
    ASSERT_NE(window, nullptr) << s_messages();
    EXPECT_TRUE(window->m_fullscreen);
    EXPECT_TRUE(window->m_showCursorOverlay);
    Display* display = tqgWindowPC::getDisplay();
    XSync(display, False);
    const std::vector<tqGlMonitorInfo> monitors = tqGlDisplay::getMonitors(display);
    ASSERT_FALSE(monitors.empty());
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window->m_windowHandle, &attributes));
    EXPECT_EQ(attributes.x, monitors[0].m_rect.m_x);
    EXPECT_EQ(attributes.width, monitors[0].m_rect.m_width);
    EXPECT_EQ(attributes.height, monitors[0].m_rect.m_height);
    // Asked of the window manager; no display mode changes.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window->m_windowHandle,
                                 XInternAtom(display, "_NET_WM_STATE", False), 0, 4, False, XA_ATOM, &type,
                                 &format, &count, &after, &data),
              Success);
    ASSERT_EQ(count, 1u);
    // Xlib returns 32-bit property items as an array of longs, so the data can be read as Atom
    // values even where a long has 64 bits.
    EXPECT_EQ(reinterpret_cast<Atom*>(data)[0], XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    XFree(data);

    // The pointer went to the middle: client row height - y.
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    ASSERT_TRUE(XQueryPointer(display, window->m_windowHandle, &root, &child, &rootX, &rootY, &x, &y, &mask));
    // Half of the 160 by 120 passed to initialize.
    EXPECT_EQ(x, 80);
    EXPECT_EQ(y, 60);
    window->setMousePosition(10, 20);
    XSync(display, False);
    ASSERT_TRUE(XQueryPointer(display, window->m_windowHandle, &root, &child, &rootX, &rootY, &x, &y, &mask));
    EXPECT_EQ(x, 10);
    // The y given to setMousePosition counts from the bottom, so 20 ends up at row 100 from the
    // top.
    EXPECT_EQ(y, 120 - 20);

    // While fullscreen, showing the cursor only tells the library whether to draw it.
    window->showCursor(false);
    EXPECT_FALSE(window->m_showCursorOverlay);
}

TEST_F(OwnWindow, WithoutADisplayTheDevicesCannotBeQueried)
{
    {
        // A display number no server has.
        const tqScopedEnvironment nowhere("DISPLAY", ":59999");
        // makeWindow is called directly because failure is the expected result here. The changed
        // DISPLAY lasts until the end of this block.
        tqgWindowPC* window = makeWindow();
        EXPECT_FALSE(window->initialize(5, 3, 100, 100, nullptr, 0, 0));
    }
    EXPECT_EQ(s_messages(),
              "Tarqo Display|Could not query Window's Display Devices.\nThe application will now exit.\n");
    // DISPLAY has its old value again by now, yet getDisplay still gives null: a failed start
    // leaves no connection, and asking for one does not open it.
    EXPECT_EQ(tqgWindowPC::getDisplay(), nullptr);
}
} // namespace
