#pragma once
// The bitmap font on Direct3D 9: two triangles a character, every character of a text in one draw of
// at most 4096 characters. Texts are drawn unlit; afterwards the device's lighting is what the
// context's lighting bit says, since the base sends a bit only when it changes.

#include "Graphics/Common/Font/tqgFont.h"

class tqgFontDX9 : public tqgFont
{
public:
    static tqgFont* create();

    static constexpr tqUint32 TEXT_FVF = 0x142; // position, colour, one texture coordinate
    static constexpr tqInt32 MAX_CHARACTERS = 4096;

    void drawText(tqgDisplayContext* context, const char* text, float x, float y,
                  const float colour[4]) override;
};
