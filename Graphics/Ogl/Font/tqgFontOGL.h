#pragma once
// Draws text as textured triangles, one cell per character, in the caller's coordinate system.

#include "Graphics/Common/Font/tqgFont.h"

class tqgFontOGL : public tqgFont
{
public:
    static tqgFont* create();

    // The colour, texture and states stay as the text left them.
    void drawText(tqgDisplayContext* context, const char* text, float x, float y,
                  const float colour[4]) override;
};
