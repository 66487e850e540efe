#include "Graphics/Ogl/Window/tqgWindowPC.h"

#include <GL/gl.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <cstdio>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Ogl/Window/tqgPadOGL.h"
#include "Graphics/Ogl/Window/tqgWindowClockPC.h"
#include "Graphics/Ogl/Window/tqgWindowManagerPC.h"
#include "Platform/Gl/tqGlXErrorTrap.h"

const char* const tqgWindowPC::s_className = "TQGRAPHICSWINDOWOGL";
const char* const tqgWindowPC::s_defaultTitle = "Tarqo (ogl)";

namespace
{
void messageToStandardError(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

// One connection for every window of the back end, so that one pump serves all own windows.
struct SharedDisplay
{
    Display* m_display = nullptr;
    tqInt32 m_users = 0;
};
SharedDisplay s_shared;
} // namespace

tqgWindowPC::MessageBoxHook tqgWindowPC::s_messageBox = messageToStandardError;

tqgWindow* tqgWindowPC::create()
{
    return new tqgWindowPC();
}

tqgWindowPC::tqgWindowPC() = default;

tqgWindowPC::~tqgWindowPC()
{
    if (m_context.isValid())
    {
        m_context.destroy();
    }
    for (tqgPadOGL*& pad : m_padRecords)
    {
        if (pad != nullptr)
        {
            tqgPadReleaseOGL(pad);
            tqgPadFreeOGL(pad);
            pad = nullptr;
        }
    }
    if (m_padsStarted)
    {
        tqgPadShutdownOGL();
    }
    // An own window entered the map when it was made, which may have been before a failure left the
    // handle unset.
    const tqUlong handle = m_ownsWindow ? m_glWindow.getWindow() : m_windowHandle;
    if (handle != 0 && tqgWindowManagerPC::s_instance != nullptr)
    {
        tqgWindowManagerPC::s_instance->removeWindow(handle);
    }
    if (m_pointerGrabbed && s_shared.m_display != nullptr)
    {
        XUngrabPointer(s_shared.m_display, CurrentTime);
    }
    // An own window, or the child made inside a handed-in one; the handed-in window stays.
    m_glWindow.destroy();
    if (m_holdsDisplay && --s_shared.m_users == 0)
    {
        XCloseDisplay(s_shared.m_display);
        s_shared.m_display = nullptr;
    }
}

_XDisplay* tqgWindowPC::getDisplay()
{
    return s_shared.m_display;
}

tqBool tqgWindowPC::acquireDisplay()
{
    if (m_holdsDisplay)
    {
        return true;
    }
    if (s_shared.m_display == nullptr)
    {
        s_shared.m_display = XOpenDisplay(nullptr);
        if (s_shared.m_display == nullptr)
        {
            return false;
        }
        // A held key repeats as further presses without releases in between, so that the key state
        // stays down while the key is held.
        XkbSetDetectableAutoRepeat(s_shared.m_display, True, nullptr);
    }
    ++s_shared.m_users;
    m_holdsDisplay = true;
    return true;
}

tqInt32 tqgWindowPC::deviceFromFlags(tqUint32 flags)
{
    switch (flags & FLAGS_DEVICE_MASK)
    {
    case 0:
        return -1;
    case 8:
        return 1;
    case 16:
        return 2;
    case 32:
        return 3;
    default:
        return 0;
    }
}

tqGlPixelRequest tqgWindowPC::pixelRequest(tqInt32 colourBits, tqUint32 pixelFlags)
{
    tqGlPixelRequest request;
    request.m_colourBits = colourBits;
    request.m_depthBits = (pixelFlags & PIXEL_DEPTH_16) != 0 ? 16 : 32;
    request.m_stencilBits = (pixelFlags & PIXEL_STENCIL_16) != 0 ? 16 : 0;
    request.m_doubleBuffer = true;
    return request;
}

tqBool tqgWindowPC::initialize(tqUint32 flags, tqUint32 pixelFlags, tqUint32 width, tqUint32 height,
                               const char* title, tqUlong windowHandle, tqUlong parentHandle)
{
    if (flags == 0)
    {
        flags = FLAGS_DEFAULT;
    }
    if (!acquireDisplay())
    {
        s_messageBox("Could not query Window's Display Devices.\nThe application will now exit.",
                     "Tarqo Display");
        return false;
    }
    tqInt32 colourBits = 32;
    tqBool made = false;
    if (windowHandle != 0)
    {
        m_ownsWindow = false;
        m_deviceIndex = 0;
        made = createChildWindow(pixelFlags, width, height, windowHandle);
    }
    else
    {
        made = createOwnWindow(flags, pixelFlags, width, height, title, parentHandle, colourBits);
    }
    if (!made)
    {
        return false;
    }
    if (!m_context.create(s_shared.m_display, m_glWindow.getWindow(), pixelRequest(colourBits, pixelFlags)))
    {
        s_messageBox("SetPixelFormat failed", "Error");
        return false;
    }
    if (!m_context.makeCurrent())
    {
        return false;
    }
    initExtensions();
    const tqUlong window = windowHandle != 0 ? windowHandle : m_glWindow.getWindow();
    tqgWindow::initialize(flags, pixelFlags, width, height, title, window, parentHandle);

    tqgDisplayContext* context = m_displayContext;
    context->lock();
    m_glWindow.show();
    if (m_ownsWindow)
    {
        if (m_fullscreen)
        {
            setMousePosition(tqInt32(width) / 2, tqInt32(height) / 2);
        }
    }
    startPads();
    context->unlock();
    // The outermost unlock released the context; callers expect it current after initialize.
    m_context.makeCurrent();
    return true;
}

tqBool tqgWindowPC::createChildWindow(tqUint32 pixelFlags, tqUint32 width, tqUint32 height, tqUlong parent)
{
    Display* display = s_shared.m_display;
    XWindowAttributes attributes;
    {
        tqGlXErrorTrap trap(display);
        if (!XGetWindowAttributes(display, parent, &attributes) || !trap.sync())
        {
            return false;
        }
    }
    const int screen = XScreenNumberOfScreen(attributes.screen);
    tqGlPixelRequest request = pixelRequest(32, pixelFlags);
    request.m_visualDepth = attributes.depth;
    const unsigned long visual = tqGlxContext::chooseVisual(display, screen, request);
    if (visual == 0)
    {
        s_messageBox("ChoosePixelFormat failed", "Error");
        return false;
    }
    const tqGlRect rect = {0, 0, tqInt32(width), tqInt32(height)};
    return m_glWindow.create(display, screen, visual, rect, nullptr, parent);
}

tqBool tqgWindowPC::resize(tqUint32 width, tqUint32 height)
{
    const tqBool resized = tqgWindow::resize(width, height);
    if (!m_ownsWindow && m_glWindow.getWindow() != 0 && width != 0 && height != 0)
    {
        XResizeWindow(s_shared.m_display, m_glWindow.getWindow(), width, height);
        XFlush(s_shared.m_display);
    }
    return resized;
}

void tqgWindowPC::startPads()
{
    tqInt32 count = 0;
    tqgPadInitOGL(m_windowHandle, m_padRecords, NUM_PADS, count);
    m_padsStarted = true;
    if (m_padRecords[0] != nullptr)
    {
        m_padTimerRunning = true;
        m_padTimerDue = tqgWindowClockMilliseconds() + PAD_TIMER_MILLISECONDS;
    }
}

tqBool tqgWindowPC::initDisplayContext()
{
    tqgWindow::initDisplayContext();
    m_displayContext->lock();
    setDefaultLights();
    m_displayContext->unlock();
    return true;
}

void tqgWindowPC::setDefaultLights()
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const GLfloat diffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat direction[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const GLfloat position[4] = {0.0f, -20.0f, -80.0f, 1.0f};
    for (GLenum light : {GL_LIGHT0, GL_LIGHT1})
    {
        glLightfv(light, GL_AMBIENT, none);
        glLightfv(light, GL_DIFFUSE, diffuse);
        glLightfv(light, GL_SPECULAR, none);
    }
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    for (GLenum light = GL_LIGHT2; light <= GL_LIGHT7; ++light)
    {
        glDisable(light);
    }
}

tqBool tqgWindowPC::beginContext()
{
    // A context found current on this thread is left as it is, and stays so at the matching end: making
    // it current again and releasing it costs two round trips to the X server every time the display
    // context is locked, which the view does for every object it moves.
    m_contextFoundCurrent = m_context.isCurrent();
    if (!m_contextFoundCurrent)
    {
        m_context.makeCurrent();
    }
    return true;
}

tqBool tqgWindowPC::endContext()
{
    if (!m_contextFoundCurrent)
    {
        m_context.release();
    }
    m_contextFoundCurrent = false;
    return true;
}

void tqgWindowPC::clearBuffers()
{
    if ((m_displayContext->m_stateBits & tqgDisplayContext::STATE_DEPTH_WRITE) == 0)
    {
        m_displayContext->setDepthWriteEnabled(true);
    }
    glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void tqgWindowPC::swapBuffers()
{
    endFrame();
    // GLX presents only the drawable of a current context, and the outermost unlock in endFrame may
    // have released it: the lock makes it current again for the swap when no caller holds it.
    m_displayContext->lock();
    m_context.swapBuffers();
    m_displayContext->unlock();
}

tqBool tqgWindowPC::hasGamePad()
{
    return m_padRecords[0] != nullptr;
}

tqInt32 tqgWindowPC::getAdapterIndex()
{
    return m_deviceIndex;
}

void* tqgWindowPC::getProcAddress(const char* name)
{
    return m_context.getProcAddress(name);
}
