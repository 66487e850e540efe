// The built-in images by number: three stored PNGs and three generated ones, each id a single bit.

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Common/Texture/BuiltIn/tqgBuiltInImageData.h"
#include "Graphics/Common/Texture/BuiltIn/tqgImprovedNoise.h"
#include "Graphics/Common/Texture/tqgTexture.h"

namespace
{
void setGrey(tqUint8* pixel, tqUint8 value)
{
    pixel[0] = value;
    pixel[1] = value;
    pixel[2] = value;
}

// 64 x 64: squares of 16 pixels, black at the origin.
void drawCheckerboard(tqUint8* pixels)
{
    for (tqInt32 y = 0; y < 64; ++y)
    {
        for (tqInt32 x = 0; x < 64; ++x)
        {
            setGrey(pixels + (y * 64 + x) * 3, ((x / 16 + y / 16) & 1) != 0 ? 255 : 0);
        }
    }
}

// 128 x 128: eight octaves of gradient noise, frequency from 0.05 doubling, amplitude from 1 times 0.65.
void drawNoise(tqUint8* pixels)
{
    for (tqInt32 r = 0; r < 128; ++r)
    {
        for (tqInt32 c = 0; c < 128; ++c)
        {
            double sum = 0.0;
            double f = 0.05;
            double a = 1.0;
            for (int octave = 0; octave < 8; ++octave)
            {
                sum += tqgImprovedNoise(r * f, c * f, 0.0) * a;
                f *= 2.0;
                a *= 0.65;
            }
            double v = (sum + 1.0) * 0.5;
            if (v > 1.0)
            {
                v = 1.0;
            }
            // The low 8 bits of the truncated value, as the format of the image has always had them.
            setGrey(pixels + (r * 128 + c) * 3, tqUint8(tqInt32(v * 255.0) & 0xFF));
        }
    }
}

// 256 x 256: a black frame two pixels wide, white inside but for a black diagonal band three wide.
void drawDiagonal(tqUint8* pixels)
{
    for (tqInt32 row = 0; row < 256; ++row)
    {
        for (tqInt32 column = 0; column < 256; ++column)
        {
            const tqBool frame = row < 2 || row > 253 || column < 2 || column > 253;
            const tqBool band = column - 2 <= row && row <= column;
            setGrey(pixels + (row * 256 + column) * 3, frame || band ? 0 : 255);
        }
    }
}
} // namespace

tqBool tqgTexture::loadBuiltIn(tqInt32 id)
{
    const tqUint8* png = nullptr;
    tqInt32 pngSize = 0;
    switch (id)
    {
    case BUILT_IN_LOGO:
        png = tqgBuiltInLogoPng;
        pngSize = tqgBuiltInLogoPngSize;
        break;
    case BUILT_IN_FONT:
        png = tqgBuiltInGlyphsPng;
        pngSize = tqgBuiltInGlyphsPngSize;
        break;
    case BUILT_IN_CURSOR:
        png = tqgBuiltInCursorPng;
        pngSize = tqgBuiltInCursorPngSize;
        break;
    case BUILT_IN_CHECKERBOARD:
    case BUILT_IN_NOISE:
    case BUILT_IN_DIAGONAL:
    {
        const tqInt32 side = id == BUILT_IN_CHECKERBOARD ? 64 : (id == BUILT_IN_NOISE ? 128 : 256);
        tqUint8* pixels = allocateImage(side, side, false, false, nullptr);
        if (pixels == nullptr)
        {
            return false;
        }
        void (*draw)(tqUint8*) = id == BUILT_IN_CHECKERBOARD
                                     ? drawCheckerboard
                                     : (id == BUILT_IN_NOISE ? drawNoise : drawDiagonal);
        draw(pixels);
        // allocateImage marks alpha by its argument; these images have none.
        m_alphaUsed = false;
        return true;
    }
    default:
        return false;
    }
    tqIstream is(png, pngSize);
    return loadPNG(is);
}
