#pragma once
// The statistics graph's built-in images, compiled into the library: the panel background (a 1024 x 512
// PNG whose rightmost 50 columns hold the button icons) and the label font (a 256 x 256 32-bit
// run-length TGA holding two pages of 16 x 8 glyph cells).

#include "Common/Base/tqBaseTypes.h"

extern const tqUint8 tqgStatGraphBackgroundPng[];
extern const tqInt32 tqgStatGraphBackgroundPngSize;
extern const tqUint8 tqgStatGraphFontTga[];
extern const tqInt32 tqgStatGraphFontTgaSize;
