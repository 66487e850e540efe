#pragma once
// Scalar helpers of the math types. The integer conversions work on the float's bits so that they give
// the same answers whatever rounding mode the FPU is left in by other code.

#include "Common/Base/tqBaseTypes.h"

#include <bit>
#include <cmath>

namespace tqMath
{
inline constexpr tqReal PI = 3.14159265358979323846f;
inline constexpr tqReal HALF_PI = 1.57079632679489661923f;
// Machine epsilon of tqReal; used as the default tolerance of the inversions.
inline constexpr tqReal EPSILON = 1.1920929e-7f;

// The one global seed of randReal01 (initial value 537).
extern tqUint32 s_randSeed;

// True when the value is neither infinite nor NaN (exponent bits not all ones).
inline tqBool isFinite(tqReal r)
{
    return (std::bit_cast<tqUint32>(r) & 0x7F800000u) != 0x7F800000u;
}

inline tqReal sqrt(tqReal r)
{
    return std::sqrt(r);
}

inline tqReal sqrtInverse(tqReal r)
{
    return 1.0f / std::sqrt(r);
}

inline tqReal fabs(tqReal r)
{
    return std::fabs(r);
}

inline tqReal sin(tqReal r)
{
    return std::sin(r);
}

inline tqReal cos(tqReal r)
{
    return std::cos(r);
}

inline tqReal min2(tqReal a, tqReal b)
{
    return a < b ? a : b;
}

inline tqReal max2(tqReal a, tqReal b)
{
    return a > b ? a : b;
}

// Next value of the global generator, in [0, 1).
tqReal randReal01();

// Floor as a float; integral values, infinities and NaN come back unchanged.
inline tqReal floor(tqReal r)
{
    tqUint32 bits = std::bit_cast<tqUint32>(r);
    const tqInt32 exponent = tqInt32((bits >> 23) & 0xFF) - 127;
    if (exponent < 0)
    {
        // |r| < 1: -1 for negative non-zero values, else a zero of the same sign.
        if ((bits & 0x80000000u) && (bits & 0x7FFFFFFFu))
        {
            return -1.0f;
        }
        return std::bit_cast<tqReal>(bits & 0x80000000u);
    }
    if (exponent >= 23)
    {
        return r;
    }
    const tqUint32 fractionMask = 0x007FFFFFu >> exponent;
    if ((bits & fractionMask) == 0)
    {
        return r;
    }
    if (bits & 0x80000000u)
    {
        // Carries into the integer part (and on into the exponent when the magnitude doubles).
        bits += fractionMask;
    }
    return std::bit_cast<tqReal>(bits & ~fractionMask);
}

namespace Detail
{
// Integer part of |r| and whether a fraction was dropped; |r| must be below 2^31.
inline tqInt32 integerMagnitude(tqUint32 bits, tqInt32 exponent, tqBool& hadFraction)
{
    const tqUint32 mantissa = (bits & 0x007FFFFFu) | 0x00800000u;
    if (exponent >= 23)
    {
        hadFraction = false;
        return tqInt32(mantissa << (exponent - 23));
    }
    hadFraction = (mantissa & ((1u << (23 - exponent)) - 1)) != 0;
    return tqInt32(mantissa >> (23 - exponent));
}
} // namespace Detail

// Truncation toward zero. Values outside the 32-bit range, infinities and NaN give 0x80000000, as the
// processor's own conversion does.
inline tqInt32 truncToInt(tqReal r)
{
    const tqUint32 bits = std::bit_cast<tqUint32>(r);
    const tqInt32 exponent = tqInt32((bits >> 23) & 0xFF) - 127;
    if (exponent < 0)
    {
        return 0;
    }
    if (exponent >= 31)
    {
        return tqInt32(0x80000000u);
    }
    tqBool hadFraction;
    const tqInt32 magnitude = Detail::integerMagnitude(bits, exponent, hadFraction);
    return (bits & 0x80000000u) ? -magnitude : magnitude;
}

// Floor as an integer: negative fractions go down. Out-of-range values as in truncToInt.
inline tqInt32 floorToInt(tqReal r)
{
    const tqUint32 bits = std::bit_cast<tqUint32>(r);
    const tqBool negative = (bits & 0x80000000u) != 0;
    const tqInt32 exponent = tqInt32((bits >> 23) & 0xFF) - 127;
    if (exponent < 0)
    {
        return (negative && (bits & 0x7FFFFFFFu)) ? -1 : 0;
    }
    if (exponent >= 31)
    {
        return tqInt32(0x80000000u);
    }
    tqBool hadFraction;
    const tqInt32 magnitude = Detail::integerMagnitude(bits, exponent, hadFraction);
    if (!negative)
    {
        return magnitude;
    }
    return hadFraction ? -magnitude - 1 : -magnitude;
}

// Arc cosine clamped at the ends, so that values a rounding step outside [-1, 1] still give an angle.
inline tqReal acos(tqReal r)
{
    if (r >= 1.0f)
    {
        return 0.0f;
    }
    if (r <= -1.0f)
    {
        return PI;
    }
    return std::acos(r);
}

// Polynomial approximation of atan2(a, b), a the y and b the x, in (-pi, pi].
inline tqReal atan2Approximation(tqReal a, tqReal b)
{
    const tqReal absA = std::fabs(a);
    const tqReal absB = std::fabs(b);
    tqReal angle;
    if (absA <= absB)
    {
        const tqReal r = absA / (absB + EPSILON);
        angle = r - 0.121079f * r * r - 0.09352282f * r * r * r;
    }
    else
    {
        const tqReal r = absB / (absA + EPSILON);
        angle = HALF_PI - (r - 0.121079f * r * r - 0.09352282f * r * r * r);
    }
    if (b < 0.0f)
    {
        angle = PI - angle;
    }
    if (a < 0.0f)
    {
        angle = -angle;
    }
    return angle;
}
} // namespace tqMath
