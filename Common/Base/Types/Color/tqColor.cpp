/*
 * Converts hue, saturation and value to red, green and blue by splitting the hue circle into six
 * sectors, and makes random opaque colours.
 */
#include "Common/Base/Types/Color/tqColor.h"

void tqColor::hsvToRgb(tqReal hue, tqReal saturation, tqReal value, tqReal& red, tqReal& green, tqReal& blue)
{
    if (saturation == 0.0f)
    {
        red = green = blue = value;
        return;
    }
    tqInt32 sector;
    tqReal fraction;
    if (hue == 1.0f)
    {
        // The end of the circle is red again, reached from the last sector.
        sector = 5;
        // The general path would give sector 6 and fraction 0, making blue equal to value;
        // fraction 1 makes q equal p, which is red.
        fraction = 1.0f;
    }
    else
    {
        const tqReal h6 = 6.0f * hue;
        sector = tqMath::floorToInt(h6);
        fraction = h6 - tqReal(sector);
    }
    // Hue 0.25 with full saturation and value gives h6 1.5, sector 1 and fraction 0.5, so p is 0
    // and q 0.5: red 0.5, green 1, blue 0.
    const tqReal p = (1.0f - saturation) * value;
    const tqReal q = (1.0f - fraction * saturation) * value;
    const tqReal t = (1.0f - (1.0f - fraction) * saturation) * value;
    switch (sector)
    {
    case 0:
        red = value, green = t, blue = p;
        break;
    case 1:
        red = q, green = value, blue = p;
        break;
    case 2:
        red = p, green = value, blue = t;
        break;
    case 3:
        red = p, green = q, blue = value;
        break;
    case 4:
        red = t, green = p, blue = value;
        break;
    default:
        red = value, green = p, blue = q;
        break;
    }
}

tqUint32 tqColor::getRandomColor()
{
    const tqReal red = tqMath::randReal01();
    const tqReal green = tqMath::randReal01();
    const tqReal blue = tqMath::randReal01();
    return rgbaFromFloats(red, green, blue, 1.0f);
}
