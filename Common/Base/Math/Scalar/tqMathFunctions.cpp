#include "Common/Base/Math/Scalar/tqMathFunctions.h"

tqUint32 tqMath::s_randSeed = 537;

tqReal tqMath::randReal01()
{
    s_randSeed = (12345u - s_randSeed * 0x3E39B193u) & 0x7FFFFFFFu;
    // Seeds within 64 of 2^31 round up to 2^31 as a float; clamp so that the result stays below 1.
    const tqReal r = tqReal(s_randSeed) * (1.0f / 2147483648.0f);
    constexpr tqReal largestBelowOne = 0.99999994f;
    return r < largestBelowOne ? r : largestBelowOne;
}
