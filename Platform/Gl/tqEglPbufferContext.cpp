/*
 * Creates, binds and tears down an OpenGL context and its pbuffer on an EGL display that the
 * process shares. Creation acquires the display, reads the traits of the matching configurations,
 * lets tqGlChooseConfig pick one and sets the members only once surface and context both exist, so
 * a non-null m_context means that all three handles are held. Such a context owns one count on the
 * display, which destroy gives back after everything else.
 */
#include "Platform/Gl/tqEglPbufferContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <mutex>
#include <vector>

#include "Platform/Gl/tqGlExtensionString.h"

namespace
{
// eglTerminate ends a display for every user in the process, so the contexts count themselves and
// the last one to go terminates it.
std::mutex s_displayLock;
// Guarded by s_displayLock; goes up only when acquireDisplay succeeds, so each success needs
// exactly one releaseDisplay.
int s_displayUsers = 0;

EGLDisplay acquireDisplay()
{
    std::lock_guard<std::mutex> guard(s_displayLock);
    // Without a display this asks for the client extensions, which can be read before any display
    // exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!tqGlHasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
    {
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    // Initialising a display that is already initialised succeeds without resetting it, so later
    // contexts take the same path and just add to the count.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    {
        return EGL_NO_DISPLAY;
    }
    ++s_displayUsers;
    return display;
}

void releaseDisplay(EGLDisplay display)
{
    std::lock_guard<std::mutex> guard(s_displayLock);
    // The lock covers both the count and eglTerminate, so no other thread can acquire the display
    // between the two.
    if (--s_displayUsers == 0)
    {
        eglTerminate(display);
    }
}

int attribute(EGLDisplay display, EGLConfig config, EGLint name)
{
    // Remains 0 when the query fails, so an attribute that cannot be read counts as none.
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

tqGlConfigTraits traitsOf(EGLDisplay display, EGLConfig config)
{
    tqGlConfigTraits traits;
    traits.m_redBits = attribute(display, config, EGL_RED_SIZE);
    traits.m_greenBits = attribute(display, config, EGL_GREEN_SIZE);
    traits.m_blueBits = attribute(display, config, EGL_BLUE_SIZE);
    traits.m_alphaBits = attribute(display, config, EGL_ALPHA_SIZE);
    traits.m_depthBits = attribute(display, config, EGL_DEPTH_SIZE);
    traits.m_stencilBits = attribute(display, config, EGL_STENCIL_SIZE);
    const int caveat = attribute(display, config, EGL_CONFIG_CAVEAT);
    // Both caveats count as slow. The ranking looks at this after the colour, depth and stencil
    // sizes, so a slow configuration still wins when its sizes fit better.
    traits.m_slow = caveat == EGL_SLOW_CONFIG || caveat == EGL_NON_CONFORMANT_CONFIG;
    traits.m_samples = attribute(display, config, EGL_SAMPLES);
    return traits;
}

// The closest of the pbuffer-capable desktop-GL RGB configurations, taken in EGL's order of
// preference; null for none.
EGLConfig chooseConfig(EGLDisplay display, const tqGlPixelRequest& request, tqGlConfigTraits& chosenTraits)
{
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,       EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,   EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER,
                             EGL_NONE};
    // The first call only counts the matches, and the second fills an array of that size.
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, nullptr, 0, &count) || count <= 0)
    {
        return nullptr;
    }
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (!eglChooseConfig(display, wanted, configs.data(), count, &count) || count <= 0)
    {
        return nullptr;
    }
    // The second call writes back how many entries it filled, so entries beyond that number are
    // dropped.
    configs.resize(static_cast<std::size_t>(count));
    // Entry i describes configs[i], which lets the chosen index serve both arrays.
    std::vector<tqGlConfigTraits> traits;
    for (EGLConfig config : configs)
    {
        traits.push_back(traitsOf(display, config));
    }
    const int chosen = tqGlChooseConfig(request, traits.data(), int(traits.size()));
    if (chosen < 0)
    {
        return nullptr;
    }
    chosenTraits = traits[chosen];
    return configs[chosen];
}

void* rawLookup(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}
} // namespace

tqEglPbufferContext::~tqEglPbufferContext()
{
    destroy();
}

tqBool tqEglPbufferContext::create(int width, int height, const tqGlPixelRequest& request)
{
    // What the object already holds goes first, so a call that fails later leaves it empty rather
    // than with the old context.
    destroy();
    if (width <= 0 || height <= 0)
    {
        return false;
    }
    EGLDisplay display = acquireDisplay();
    if (display == EGL_NO_DISPLAY)
    {
        return false;
    }
    tqGlConfigTraits traits;
    EGLConfig config = chooseConfig(display, request, traits);
    const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    // Each step runs only when the one before it gave something, so the single test of context
    // below catches a failure at any of them.
    EGLSurface surface = config == nullptr ? EGL_NO_SURFACE : eglCreatePbufferSurface(display, config, size);
    EGLContext context = EGL_NO_CONTEXT;
    // The bound API starts out as OpenGL ES on every thread, and eglCreateContext makes a context
    // for whichever is bound.
    if (surface != EGL_NO_SURFACE && eglBindAPI(EGL_OPENGL_API))
    {
        // No attributes: version 1.0 asked, which gives the compatibility profile.
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    }
    if (context == EGL_NO_CONTEXT)
    {
        if (surface != EGL_NO_SURFACE)
        {
            eglDestroySurface(display, surface);
        }
        releaseDisplay(display);
        return false;
    }
    m_display = display;
    m_surface = surface;
    m_context = context;
    m_config = traits;
    return true;
}

tqBool tqEglPbufferContext::makeCurrent()
{
    // Bound again because the API binding belongs to the thread, and create may have run on
    // another one.
    if (m_context == nullptr || !eglBindAPI(EGL_OPENGL_API) ||
        !eglMakeCurrent(m_display, m_surface, m_surface, m_context))
    {
        return false;
    }
    noteCurrent();
    return true;
}

tqBool tqEglPbufferContext::isCurrent() const
{
    return m_context != nullptr && eglGetCurrentContext() == m_context &&
           eglGetCurrentSurface(EGL_DRAW) == m_surface;
}

tqBool tqEglPbufferContext::release()
{
    if (m_display == nullptr)
    {
        return false;
    }
    // Unbinds the calling thread's context but destroys nothing, so makeCurrent can bind it again.
    return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
}

tqBool tqEglPbufferContext::swapBuffers()
{
    return m_context != nullptr && eglSwapBuffers(m_display, m_surface) == EGL_TRUE;
}

void tqEglPbufferContext::destroy()
{
    if (m_context == nullptr)
    {
        return;
    }
    // EGL puts off deleting a context while it is current, so it is unbound first. Only the
    // calling thread's binding is tested here.
    if (eglGetCurrentContext() == m_context)
    {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(m_display, m_context);
    eglDestroySurface(m_display, m_surface);
    // Comes after both destroy calls because it may terminate the display they need.
    releaseDisplay(m_display);
    m_display = nullptr;
    m_context = nullptr;
    m_surface = nullptr;
    m_config = tqGlConfigTraits();
    forgetCapabilities();
}

tqGlRawLookup tqEglPbufferContext::getRawLookup() const
{
    return rawLookup;
}
