/*
 * Creates and drives an OpenGL context for an existing X window through GLX. The configurations
 * that can draw to a window are listed with their traits, the closest match to the request is
 * picked by index, and the context and its GLX drawable are made from that entry. A caller can ask
 * for a suitable visual first, create the window with it, and then create the context, which
 * considers only configurations of the window's own visual. A non-null m_context marks a live
 * context, and a per-thread pointer remembers which one is current.
 */
#include "Platform/Gl/tqGlxContext.h"

#include <GL/glx.h>
#include <map>

#include "Platform/Gl/tqGlXErrorTrap.h"

namespace
{
// Keeps the native handle and the visual beside the traits, so that an index chosen by traits
// leads back to both.
struct WindowConfig
{
    GLXFBConfig m_native;
    unsigned long m_visualId;
    tqGlConfigTraits m_traits;
};

// The value stays 0 if the query does not write it.
int attribute(Display* display, GLXFBConfig config, int name)
{
    int value = 0;
    glXGetFBConfigAttrib(display, config, name, &value);
    return value;
}

std::map<unsigned long, int> visualDepths(Display* display, int screen)
{
    std::map<unsigned long, int> depths;
    XVisualInfo pattern;
    pattern.screen = screen;
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask, &pattern, &count);
    for (int i = 0; i < count; ++i)
    {
        depths[visuals[i].visualid] = visuals[i].depth;
    }
    if (visuals != nullptr)
    {
        XFree(visuals);
    }
    return depths;
}

// A visualId of 0 accepts configurations of any visual. The list keeps GLX's order, which
// tqGlChooseConfig uses as its last tie-break.
std::vector<WindowConfig> listWindowConfigs(Display* display, int screen, unsigned long visualId)
{
    std::vector<WindowConfig> result;
    if (display == nullptr || screen < 0 || screen >= ScreenCount(display))
    {
        return result;
    }
    // Depth, stencil and colour sizes are left out on purpose of the ranking: asking for them here
    // would drop near matches before tqGlChooseConfig sees them.
    const int wanted[] = {
        GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_X_RENDERABLE, True, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, wanted, &count);
    if (configs == nullptr)
    {
        return result;
    }
    const std::map<unsigned long, int> depths = visualDepths(display, screen);
    for (int i = 0; i < count; ++i)
    {
        const unsigned long visual =
            static_cast<unsigned long>(attribute(display, configs[i], GLX_VISUAL_ID));
        const auto depth = depths.find(visual);
        // A configuration is of use only if its visual exists on this screen, since a window has
        // to be created with that visual and the depth is taken from it.
        if (visual == 0 || depth == depths.end() || (visualId != 0 && visual != visualId))
        {
            continue;
        }
        WindowConfig config{configs[i], visual, tqGlConfigTraits()};
        tqGlConfigTraits& traits = config.m_traits;
        traits.m_redBits = attribute(display, configs[i], GLX_RED_SIZE);
        traits.m_greenBits = attribute(display, configs[i], GLX_GREEN_SIZE);
        traits.m_blueBits = attribute(display, configs[i], GLX_BLUE_SIZE);
        traits.m_alphaBits = attribute(display, configs[i], GLX_ALPHA_SIZE);
        traits.m_depthBits = attribute(display, configs[i], GLX_DEPTH_SIZE);
        traits.m_stencilBits = attribute(display, configs[i], GLX_STENCIL_SIZE);
        traits.m_doubleBuffer = attribute(display, configs[i], GLX_DOUBLEBUFFER) != 0;
        const int caveat = attribute(display, configs[i], GLX_CONFIG_CAVEAT);
        traits.m_slow = caveat == GLX_SLOW_CONFIG || caveat == GLX_NON_CONFORMANT_CONFIG;
        traits.m_samples = attribute(display, configs[i], GLX_SAMPLES);
        traits.m_visualDepth = depth->second;
        result.push_back(config);
    }
    // Frees only the array; the configuration handles copied into the result stay usable.
    XFree(configs);
    return result;
}

// The traits are copied in the same order, so the index returned is valid for configs as well; it
// is -1 for an empty list.
int chooseFrom(const std::vector<WindowConfig>& configs, const tqGlPixelRequest& request)
{
    std::vector<tqGlConfigTraits> traits;
    for (const WindowConfig& config : configs)
    {
        traits.push_back(config.m_traits);
    }
    return tqGlChooseConfig(request, traits.data(), int(traits.size()));
}

void* rawLookup(const char* name)
{
    return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
} // namespace

// The display connection must still be open here, because destroying a live context sends requests
// on it.
tqGlxContext::~tqGlxContext()
{
    destroy();
}

std::vector<tqGlConfigTraits> tqGlxContext::getWindowConfigs(_XDisplay* display, int screen,
                                                             unsigned long visualId)
{
    std::vector<tqGlConfigTraits> traits;
    for (const WindowConfig& config : listWindowConfigs(display, screen, visualId))
    {
        traits.push_back(config.m_traits);
    }
    return traits;
}

// Meant for use before the window exists; 0 says that no configuration was found.
unsigned long tqGlxContext::chooseVisual(_XDisplay* display, int screen, const tqGlPixelRequest& request)
{
    const std::vector<WindowConfig> configs = listWindowConfigs(display, screen, 0);
    const int chosen = chooseFrom(configs, request);
    return chosen < 0 ? 0 : configs[chosen].m_visualId;
}

tqBool tqGlxContext::create(_XDisplay* display, unsigned long window, const tqGlPixelRequest& request)
{
    // Starts from an empty state, so a failure further down leaves the object invalid rather than
    // holding the old context.
    destroy();
    if (display == nullptr || window == 0)
    {
        return false;
    }
    tqGlXErrorTrap trap(display);
    XWindowAttributes attributes;
    // A bad window id raises an X error, which the trap turns into a plain failure.
    if (!XGetWindowAttributes(display, window, &attributes) || !trap.sync())
    {
        return false;
    }
    // A window's visual is fixed when it is created, so only configurations with that visual can
    // be used for it.
    const unsigned long visualId = XVisualIDFromVisual(attributes.visual);
    const std::vector<WindowConfig> configs =
        listWindowConfigs(display, XScreenNumberOfScreen(attributes.screen), visualId);
    const int chosen = chooseFrom(configs, request);
    if (chosen < 0)
    {
        return false;
    }
    GLXContext context = glXCreateNewContext(display, configs[chosen].m_native, GLX_RGBA_TYPE, nullptr, True);
    GLXWindow drawable =
        context == nullptr ? 0 : glXCreateWindow(display, configs[chosen].m_native, window, nullptr);
    // glXCreateWindow returns an id without waiting for the server, so a non-zero drawable proves
    // nothing until sync has collected the errors. Whichever half was made is then taken down
    // again.
    if (!trap.sync() || context == nullptr || drawable == 0)
    {
        if (drawable != 0)
        {
            glXDestroyWindow(display, drawable);
        }
        if (context != nullptr)
        {
            glXDestroyContext(display, context);
        }
        return false;
    }
    // The members are set only after everything has succeeded, so the object never holds half a
    // context.
    m_display = display;
    m_context = context;
    m_drawable = drawable;
    m_visualId = visualId;
    m_config = configs[chosen].m_traits;
    return true;
}

namespace
{
// The context this thread last made current through the platform layer, which is the only code of the
// program that makes GLX contexts current; asking GLX instead costs its dispatch layer a system call
// every time.
thread_local const tqGlxContext* t_currentContext = nullptr;
} // namespace

tqBool tqGlxContext::makeCurrent()
{
    if (m_context == nullptr)
    {
        return false;
    }
    tqGlXErrorTrap trap(m_display);
    const tqBool made =
        glXMakeContextCurrent(m_display, m_drawable, m_drawable, static_cast<GLXContext>(m_context));
    // After a failure no context counts as current on this thread, so isCurrent answers false for
    // all of them.
    if (!trap.sync() || !made)
    {
        t_currentContext = nullptr;
        return false;
    }
    t_currentContext = this;
    // Reading the capabilities needs a current context, so this must follow the successful switch.
    noteCurrent();
    return true;
}

tqBool tqGlxContext::isCurrent() const
{
    return m_context != nullptr && t_currentContext == this;
}

tqBool tqGlxContext::release()
{
    // m_display is set and cleared together with m_context, so this also refuses a destroyed
    // context. The call below detaches whichever context the thread has, even if it is another
    // one.
    if (m_display == nullptr)
    {
        return false;
    }
    t_currentContext = nullptr;
    return glXMakeContextCurrent(m_display, None, None, nullptr) != 0;
}

tqBool tqGlxContext::swapBuffers()
{
    if (m_context == nullptr)
    {
        return false;
    }
    glXSwapBuffers(m_display, m_drawable);
    // True says that the swap was issued, not that the server has carried it out.
    return true;
}

void tqGlxContext::destroy()
{
    if (m_context == nullptr)
    {
        return;
    }
    tqGlXErrorTrap trap(m_display);
    // GLX puts off destroying a context that is still current, so it is released first.
    if (glXGetCurrentContext() == static_cast<GLXContext>(m_context))
    {
        glXMakeContextCurrent(m_display, None, None, nullptr);
    }
    if (t_currentContext == this)
    {
        t_currentContext = nullptr;
    }
    // This destroys only the GLX drawable; the X window itself belongs to the caller.
    glXDestroyWindow(m_display, m_drawable);
    glXDestroyContext(m_display, static_cast<GLXContext>(m_context));
    m_context = nullptr;
    m_drawable = 0;
    m_visualId = 0;
    m_display = nullptr;
    m_config = tqGlConfigTraits();
    // The next context may offer other things, so its capabilities must be read afresh.
    forgetCapabilities();
}

tqGlRawLookup tqGlxContext::getRawLookup() const
{
    return rawLookup;
}
