#pragma once
// Colours as packed 32-bit words: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7. Float
// components run from 0 to 1.

#include "Common/Base/Math/Scalar/tqMathFunctions.h"
#include "Common/Base/Types/Color/tqExtendedColorList.h"

class tqColor
{
public:
    // Named opaque colours. Held as signed 32-bit values, as the reflected enum stores them
    // (WHITE is -1).
    enum ExtendedColors : tqInt32
    {
#define TQ_EXTENDED_COLOR_ITEM(NAME, VALUE) NAME = tqInt32(tqUint32(VALUE)),
        TQ_EXTENDED_COLOR_LIST(TQ_EXTENDED_COLOR_ITEM)
#undef TQ_EXTENDED_COLOR_ITEM
    };

    static tqUint32 rgbaFromChars(tqUint8 red, tqUint8 green, tqUint8 blue, tqUint8 alpha)
    {
        return (tqUint32(alpha) << 24) | (tqUint32(red) << 16) | (tqUint32(green) << 8) | tqUint32(blue);
    }

    // Each component times 255, truncated toward zero; only the low byte is kept, so values outside
    // 0..1 wrap rather than saturate.
    static tqUint32 rgbaFromFloats(tqReal red, tqReal green, tqReal blue, tqReal alpha)
    {
        return rgbaFromChars(toByte(red), toByte(green), toByte(blue), toByte(alpha));
    }

    // Hue, saturation and value in 0..1 to red, green and blue in 0..1.
    static void hsvToRgb(tqReal hue, tqReal saturation, tqReal value, tqReal& red, tqReal& green,
                         tqReal& blue);

    static tqUint32 hsvToRgba(tqReal hue, tqReal saturation, tqReal value, tqReal alpha)
    {
        tqReal r, g, b;
        hsvToRgb(hue, saturation, value, r, g, b);
        return rgbaFromFloats(r, g, b, alpha);
    }

    // Red, green and blue from three successive values of the global generator; opaque.
    static tqUint32 getRandomColor();

private:
    static tqUint8 toByte(tqReal component)
    {
        return tqUint8(tqUint32(tqMath::truncToInt(component * 255.0f)) & 0xFF);
    }
};
