#pragma once
// The stored built-in images, PNG files compiled into the library: the logo (256 x 256), the glyph sheet
// (256 x 256, 16 x 8 cells) and the cursor (32 x 32), all RGBA.

#include "Common/Base/tqBaseTypes.h"

extern const tqUint8 tqgBuiltInLogoPng[];
extern const tqInt32 tqgBuiltInLogoPngSize;
extern const tqUint8 tqgBuiltInGlyphsPng[];
extern const tqInt32 tqgBuiltInGlyphsPngSize;
extern const tqUint8 tqgBuiltInCursorPng[];
extern const tqInt32 tqgBuiltInCursorPngSize;
