#pragma once
// Random inputs and double-precision reference values for the math tests. Every generator is seeded
// by the caller so that a failing case can be run again.

#include "Common/Base/Math/tqMath.h"

#include <array>
#include <cmath>
#include <random>

namespace tqMathTest
{
// Restores the global generator so that tests do not depend on each other's draws.
class SeedGuard
{
public:
    SeedGuard() : m_saved(tqMath::s_randSeed) {}
    ~SeedGuard() { tqMath::s_randSeed = m_saved; }

private:
    tqUint32 m_saved;
};

class Random
{
public:
    explicit Random(unsigned seed) : m_engine(seed) {}

    tqReal real(tqReal lo, tqReal hi) { return std::uniform_real_distribution<tqReal>(lo, hi)(m_engine); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }

    tqVector4 vector(tqReal lo, tqReal hi, tqReal w = 0.0f)
    {
        return tqVector4(real(lo, hi), real(lo, hi), real(lo, hi), w);
    }

    // Uniform direction (rejection sampling inside the unit ball).
    tqVector4 unitVector()
    {
        for (;;)
        {
            tqVector4 v = vector(-1.0f, 1.0f);
            const tqReal len2 = v.lengthSquared3();
            if (len2 > 0.01f && len2 <= 1.0f)
            {
                v.mul4(1.0f / std::sqrt(len2));
                return v;
            }
        }
    }

    tqQuaternion unitQuaternion()
    {
        for (;;)
        {
            tqVector4 v = vector(-1.0f, 1.0f, real(-1.0f, 1.0f));
            const tqReal len2 = v.lengthSquared4();
            if (len2 > 0.01f && len2 <= 1.0f)
            {
                v.mul4(1.0f / std::sqrt(len2));
                tqQuaternion q;
                q.m_vec = v;
                return q;
            }
        }
    }

    tqMatrix3 matrix3(tqReal lo, tqReal hi)
    {
        tqMatrix3 m;
        m.setCols(vector(lo, hi), vector(lo, hi), vector(lo, hi));
        return m;
    }

    tqMatrix4 matrix4(tqReal lo, tqReal hi)
    {
        tqMatrix4 m;
        m.setCols(vector(lo, hi, real(lo, hi)), vector(lo, hi, real(lo, hi)), vector(lo, hi, real(lo, hi)),
                  vector(lo, hi, real(lo, hi)));
        return m;
    }

    tqTransform transform() { return tqTransform(unitQuaternion(), vector(-10.0f, 10.0f)); }

private:
    std::mt19937 m_engine;
};

using Mat3d = std::array<std::array<double, 3>, 3>;
using Mat4d = std::array<std::array<double, 4>, 4>;

inline Mat3d toDouble(const tqMatrix3& m)
{
    Mat3d r{};
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            r[i][j] = m(i, j);
        }
    }
    return r;
}

inline Mat4d toDouble(const tqMatrix4& m)
{
    Mat4d r{};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            r[i][j] = m(i, j);
        }
    }
    return r;
}

template <class M> M multiply(const M& a, const M& b)
{
    M r{};
    const int n = int(a.size());
    for (int i = 0; i < n; ++i)
    {
        for (int j = 0; j < n; ++j)
        {
            for (int k = 0; k < n; ++k)
            {
                r[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return r;
}

inline double determinant(const Mat3d& m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Rotation matrix about a unit axis by Rodrigues' formula, in double precision.
inline Mat3d axisAngleMatrix(const tqVector4& axis, double angle)
{
    const double x = axis(0), y = axis(1), z = axis(2);
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    return Mat3d{{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                  {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                  {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

template <class M> double maxDifference(const M& a, const M& b)
{
    double d = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        for (size_t j = 0; j < a.size(); ++j)
        {
            d = std::max(d, std::fabs(a[i][j] - b[i][j]));
        }
    }
    return d;
}

// The quaternion of a rotation about a unit axis.
inline tqQuaternion axisAngle(const tqVector4& axis, tqReal angle)
{
    tqQuaternion q;
    q.setAxisAngle(axis, angle);
    return q;
}

// Largest difference between q1 and q2 taken as rotations (q and -q are the same rotation).
inline tqReal rotationDistance(const tqQuaternion& q1, const tqQuaternion& q2)
{
    tqReal plus = 0.0f, minus = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        plus = std::max(plus, std::fabs(q1.m_vec(i) - q2.m_vec(i)));
        minus = std::max(minus, std::fabs(q1.m_vec(i) + q2.m_vec(i)));
    }
    return std::min(plus, minus);
}
} // namespace tqMathTest
