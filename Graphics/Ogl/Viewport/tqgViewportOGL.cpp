/*
 * Turns the rectangle's two corners into the origin and size glViewport takes: x from 10 to 110
 * gives width 100.
 */
#include "Graphics/Ogl/Viewport/tqgViewportOGL.h"

#include <GL/gl.h>

tqgViewportOGL::tqgViewportOGL(tqgWindow* owner) : tqgViewport(owner) {}

tqgViewport* tqgViewportOGL::create(tqgWindow* owner)
{
    return new tqgViewportOGL(owner);
}

void tqgViewportOGL::setAsCurrent(tqgDisplayContext* context)
{
    glViewport(m_x0, m_y0, m_x1 - m_x0, m_y1 - m_y0);
    tqgViewport::setAsCurrent(context);
}
