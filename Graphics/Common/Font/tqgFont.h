#pragma once
// Base of the back ends' bitmap fonts: a texture holding a grid of 16 x 8 character cells (one page) or
// two such grids stacked (two pages), each character drawn as a textured quad of a fixed cell size. The
// back ends draw the text with the rectangles getGlyphUV gives.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;
class tqgTexture;

class tqgFont : public tqgReferencedObject
{
public:
    tqgFont();
    // Releases the texture.
    ~tqgFont() override;

    // Back end: draws the NUL-terminated text from (x, y) in colour with the font texture as the context's
    // sole texture, one cell per character; a newline starts a line charHeight lower, leading newlines
    // are skipped and an empty text draws nothing.
    virtual void drawText(tqgDisplayContext* context, const char* text, float x, float y,
                          const float colour[4]) = 0;

    // Holds texture with a reference (the sharing rule: setting the held texture again keeps it).
    void setTexture(tqgTexture* texture, tqUint16 pagesPerTexture);
    void setPage(tqInt32 page) { m_page = page; }
    // The texture rectangle of a character: left u, bottom v, right u, top v.
    void getGlyphUV(char character, float* outU0, float* outV0, float* outU1, float* outV1) const;

    // Texturing and blending on; lighting, depth writes, depth testing and wireframe off; only the
    // setters whose state differs are called.
    static void setRenderState(tqgDisplayContext* context);

    // The back end's creator; no argument.
    static tqgFont* (*s_create)();

    tqgTexture* m_texture;
    tqUint16 m_pagesPerTexture; // 1 or 2 grids in the texture
    tqInt32 m_page;             // the grid of a two-page texture in use
    float m_charWidth;          // cell size in pixels
    float m_charHeight;
};
