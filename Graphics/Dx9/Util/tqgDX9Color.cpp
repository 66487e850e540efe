/*
 * Packs float colours into 32-bit ARGB, with tqgColorChannelByte converting each channel for both
 * packing functions.
 */
#include "Graphics/Dx9/Util/tqgDX9Color.h"

#include <cmath>

tqUint32 tqgColorChannelByte(float value)
{
    const float scaled = value * 255.0f;
    // Tested after the scaling, so a finite value whose product overflows a float also gives 0.
    if (!std::isfinite(scaled))
    {
        return 0;
    }
    // fmod is exact, so even values far beyond any integer keep their low 8 bits.
    double wrapped = std::fmod(std::trunc(double(scaled)), 256.0);
    // fmod keeps the sign: -0.5 scales to -127.5, truncates to -127 and becomes 129 (0x81).
    if (wrapped < 0.0)
    {
        wrapped += 256.0;
    }
    return tqUint32(wrapped) & 0xFFu;
}

tqUint32 tqgColorToARGB(const float rgba[4])
{
    return tqgColorChannelByte(rgba[3]) << 24 | tqgColorChannelByte(rgba[0]) << 16 |
           tqgColorChannelByte(rgba[1]) << 8 | tqgColorChannelByte(rgba[2]);
}

tqUint32 tqgColorToOpaqueARGB(const float rgb[3])
{
    return 0xFF000000u | tqgColorChannelByte(rgb[0]) << 16 | tqgColorChannelByte(rgb[1]) << 8 |
           tqgColorChannelByte(rgb[2]);
}
