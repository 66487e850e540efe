/*
 * Draws a string as immediate-mode OpenGL triangles, walking a pen from cell to cell. The vertex
 * set is cleared and the colour and font texture are set before glBegin, because OpenGL accepts no
 * texture binding between glBegin and glEnd.
 */
#include "Graphics/Ogl/Font/tqgFontOGL.h"

#include <GL/gl.h>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"

namespace
{
// Cells sit just in front of the plane z = 0, over whatever was drawn there.
const float s_depth = -0.01f;

void vertex(float u, float v, float x, float y)
{
    glTexCoord2f(u, v);
    glVertex3f(x, y, s_depth);
}
} // namespace

tqgFont* tqgFontOGL::create()
{
    return new tqgFontOGL();
}

void tqgFontOGL::drawText(tqgDisplayContext* context, const char* text, float x, float y,
                          const float colour[4])
{
    context->setCurrentVertexSet(nullptr);
    if (!text)
    {
        return;
    }
    const char* visible = text;
    // This scan only decides whether there is anything to draw; the loop below starts again at
    // text, so leading newlines still move the pen: "\nA" at y 10 with height 2 puts A at y 8.
    while (*visible == '\n')
    {
        ++visible;
    }
    if (*visible == '\0')
    {
        return;
    }
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
    if (m_texture)
    {
        context->setSoleTexture(m_texture, 1);
    }
    const float w = m_charWidth;
    const float h = m_charHeight;
    float penX = x;
    float penY = y;
    glBegin(GL_TRIANGLES);
    for (const char* c = text; *c; ++c)
    {
        if (*c == '\n')
        {
            penX = x;
            penY -= h;
            continue;
        }
        float uL, vB, uR, vT;
        getGlyphUV(*c, &uL, &vB, &uR, &vT);
        // Both triangles run counter-clockwise and share the diagonal from top left to bottom
        // right.
        vertex(uL, vB, penX, penY);
        vertex(uR, vB, penX + w, penY);
        vertex(uL, vT, penX, penY + h);
        vertex(uL, vT, penX, penY + h);
        vertex(uR, vB, penX + w, penY);
        vertex(uR, vT, penX + w, penY + h);
        penX += w;
    }
    glEnd();
}
