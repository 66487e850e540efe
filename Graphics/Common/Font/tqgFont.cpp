/*
 * Maps characters to rectangles of the font texture and puts the context into the state text
 * needs. A new font has one page and no texture; what setTexture and setPage store decides the
 * rectangles getGlyphUV then gives. Drawing itself is left to the back ends.
 */
#include "Graphics/Common/Font/tqgFont.h"

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Texture/tqgTexture.h"

tqgFont* (*tqgFont::s_create)() = nullptr;

namespace
{
// Trims the sides of the cells of codes below 128, so neighbouring glyphs never bleed in.
const float GLYPH_INSET = 0.012f;
} // namespace

tqgFont::tqgFont()
    : m_texture(nullptr), m_pagesPerTexture(1), m_page(0), m_charWidth(9.0f), m_charHeight(15.0f)
{
}

tqgFont::~tqgFont()
{
    tqgReplaceReference(m_texture, static_cast<tqgTexture*>(nullptr));
}

void tqgFont::setTexture(tqgTexture* texture, tqUint16 pagesPerTexture)
{
    tqgReplaceReference(m_texture, texture);
    m_pagesPerTexture = pagesPerTexture;
}

void tqgFont::getGlyphUV(char character, float* outU0, float* outV0, float* outU1, float* outV1) const
{
    // The code is taken as signed, so a byte from 128 up is negative yet lands on the cell of the
    // code 128 lower: byte 193 is -63, column 1, row 4, the cell of 'A' (65).
    const tqInt32 c = static_cast<signed char>(character);
    const tqInt32 column = c & 15;
    const tqInt32 row = (c >> 4) & 7;
    float u0 = float(column) * 0.0625f;
    float u1 = float(column + 1) * 0.0625f;
    // Row 0 has the highest v, hence 7 - row: 'A' in row 4 spans v 0.375 to 0.5.
    float v0 = float(7 - row) * 0.125f;
    float v1 = float(8 - row) * 0.125f;
    if (c >= 0)
    {
        u0 += GLYPH_INSET;
        u1 -= GLYPH_INSET;
    }
    if (m_pagesPerTexture == 2)
    {
        v0 *= 0.5f;
        v1 *= 0.5f;
        // On page 1 'A' moves to v 0.6875 to 0.75. Without two pages m_page has no effect.
        if (m_page > 0)
        {
            v0 += 0.5f;
            v1 += 0.5f;
        }
    }
    *outU0 = u0;
    *outV0 = v0;
    *outU1 = u1;
    *outV1 = v1;
}

void tqgFont::setRenderState(tqgDisplayContext* context)
{
    const tqUint16 bits = context->m_stateBits;
    if ((bits & tqgDisplayContext::STATE_TEXTURE_2D) == 0)
    {
        context->setTexture2DEnabled(true);
    }
    if ((bits & tqgDisplayContext::STATE_LIGHTING) != 0)
    {
        context->setLightingEnabled(false);
    }
    if ((bits & tqgDisplayContext::STATE_DEPTH_WRITE) != 0)
    {
        context->setDepthWriteEnabled(false);
    }
    if ((bits & tqgDisplayContext::STATE_DEPTH_TEST) != 0)
    {
        context->setDepthTestEnabled(false);
    }
    if ((bits & tqgDisplayContext::STATE_WIREFRAME) != 0)
    {
        context->setWireframeEnabled(false);
    }
    if ((bits & tqgDisplayContext::STATE_BLENDING) == 0)
    {
        context->setBlendEnabled(true);
    }
}
