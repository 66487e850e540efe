#pragma once
// A compatibility-profile OpenGL context on an X11 window through GLX: for a window the back end
// creates (choose its visual first with chooseVisual) and for the window the application's view
// hands in. A handed-in window already has its visual, so only configurations of that visual are
// considered; GLX cannot render to a window through a configuration of another one.

#include <vector>

#include "Platform/Gl/tqGlContext.h"

struct _XDisplay;

class tqGlxContext : public tqGlContext
{
public:
    tqGlxContext() = default;
    ~tqGlxContext() override;

    // The window-capable RGBA configurations of a screen in GLX's order of preference; only those of
    // visualId when it is not 0.
    static std::vector<tqGlConfigTraits> getWindowConfigs(_XDisplay* display, int screen,
                                                          unsigned long visualId);

    // The X visual of the configuration closest to request on screen, for creating a window that a
    // context can then be made for; 0 when the screen has no usable configuration.
    static unsigned long chooseVisual(_XDisplay* display, int screen, const tqGlPixelRequest& request);

    // Chooses the configuration of window's visual closest to request and makes a context for the
    // window. False, with nothing kept, when the window does not exist, its visual has no
    // configuration or GLX refuses the context. The display must outlive the context.
    tqBool create(_XDisplay* display, unsigned long window, const tqGlPixelRequest& request);

    tqBool isValid() const override { return m_context != nullptr; }
    tqBool makeCurrent() override;
    tqBool isCurrent() const override;
    tqBool release() override;
    tqBool swapBuffers() override;
    void destroy() override;

    unsigned long getVisualId() const { return m_visualId; }

protected:
    tqGlRawLookup getRawLookup() const override;

private:
    _XDisplay* m_display = nullptr;
    void* m_context = nullptr;
    unsigned long m_drawable = 0;
    unsigned long m_visualId = 0;
};
