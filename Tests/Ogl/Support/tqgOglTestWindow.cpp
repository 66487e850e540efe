#include "Tests/Ogl/Support/tqgOglTestWindow.h"

#include "Tests/Base/Support/tqScopedEnvironment.h"

tqBool tqgOglTestWindow::open(tqUint32 width, tqUint32 height)
{
    tqGlPixelRequest request;
    request.m_doubleBuffer = false;
    request.m_depthBits = 24;
    {
        // Whatever the caller's environment, making the context reaches for no X server and takes
        // Mesa's software renderer; the caller's environment is back once it is made.
        const tqScopedEnvironment noDisplay("DISPLAY", nullptr);
        const tqScopedEnvironment software("LIBGL_ALWAYS_SOFTWARE", "1");
        if (!m_context.create(int(width), int(height), request))
        {
            return false;
        }
    }
    if (!m_context.makeCurrent())
    {
        return false;
    }
    m_width = width;
    m_height = height;
    initExtensions();
    return initDisplayContext();
}

void tqgOglTestWindow::clearBuffers()
{
    glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

tqgOglPixel tqgOglReadPixel(int x, int y)
{
    tqgOglPixel pixel = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.m_rgba);
    return pixel;
}
