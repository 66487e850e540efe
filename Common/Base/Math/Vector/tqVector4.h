#pragma once
// Four-float vector: the common value type of reflected members, display commands and transforms.
// The layout (x, y, z, w, aligned to 16 bytes) is fixed by every serialized format.

#include "Common/Base/Math/Scalar/tqMathFunctions.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

class tqMatrix3;
class tqTransform;
class tqQsTransform;
class tqQuaternion;

class alignas(16) tqVector4
{
public:
    // Trivial on purpose: vectors live in arrays and loaded objects that are copied as bytes.
    tqVector4() = default;
    constexpr tqVector4(tqReal x, tqReal y, tqReal z, tqReal w = 0.0f) : m_quad{x, y, z, w} {}

    void set(tqReal x, tqReal y, tqReal z, tqReal w = 0.0f)
    {
        m_quad[0] = x;
        m_quad[1] = y;
        m_quad[2] = z;
        m_quad[3] = w;
    }
    void setAll(tqReal r) { set(r, r, r, r); }
    void setZero4() { setAll(0.0f); }

    tqReal& operator()(int i) { return m_quad[i]; }
    const tqReal& operator()(int i) const { return m_quad[i]; }

    void setAdd4(const tqVector4& a, const tqVector4& b)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_quad[i] = a.m_quad[i] + b.m_quad[i];
        }
    }
    void setSub4(const tqVector4& a, const tqVector4& b)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_quad[i] = a.m_quad[i] - b.m_quad[i];
        }
    }
    void setMul4(tqReal s, const tqVector4& a)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_quad[i] = s * a.m_quad[i];
        }
    }
    // Component-wise product.
    void setMul4(const tqVector4& a, const tqVector4& b)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_quad[i] = a.m_quad[i] * b.m_quad[i];
        }
    }
    void add4(const tqVector4& a) { setAdd4(*this, a); }
    void sub4(const tqVector4& a) { setSub4(*this, a); }
    void mul4(tqReal s) { setMul4(s, *this); }
    // this += s * a
    void addMul4(tqReal s, const tqVector4& a)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_quad[i] += s * a.m_quad[i];
        }
    }
    void setNeg4(const tqVector4& a) { setMul4(-1.0f, a); }

    // Sets w to 0 with one mask operation: writing the single float after four-wide arithmetic makes
    // the compiler go through memory, and the reloads stall on store forwarding.
    void clearW()
    {
#if defined(__SSE__)
        const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        _mm_store_ps(m_quad, _mm_and_ps(_mm_load_ps(m_quad), mask));
#else
        m_quad[3] = 0.0f;
#endif
    }

    // Three-component cross product; w becomes 0.
    void setCross(const tqVector4& a, const tqVector4& b)
    {
        const tqReal x = a.m_quad[1] * b.m_quad[2] - a.m_quad[2] * b.m_quad[1];
        const tqReal y = a.m_quad[2] * b.m_quad[0] - a.m_quad[0] * b.m_quad[2];
        const tqReal z = a.m_quad[0] * b.m_quad[1] - a.m_quad[1] * b.m_quad[0];
        set(x, y, z, 0.0f);
    }

    tqReal dot3(const tqVector4& a) const
    {
        return m_quad[0] * a.m_quad[0] + m_quad[1] * a.m_quad[1] + m_quad[2] * a.m_quad[2];
    }
    tqReal dot4(const tqVector4& a) const
    {
        return dot3(a) + m_quad[3] * a.m_quad[3];
    }
    tqReal lengthSquared3() const
    {
        return dot3(*this);
    }
    tqReal lengthSquared4() const
    {
        return dot4(*this);
    }
    tqReal length3() const
    {
        return tqMath::sqrt(lengthSquared3());
    }
    tqReal length4() const
    {
        return tqMath::sqrt(lengthSquared4());
    }

    // Divide x, y and z by the length; a zero vector (or one whose square underflows) stays as it is.
    void normalize3()
    {
        const tqReal len2 = lengthSquared3();
        if (len2 > 0.0f)
        {
            const tqReal inv = tqMath::sqrtInverse(len2);
            m_quad[0] *= inv;
            m_quad[1] *= inv;
            m_quad[2] *= inv;
        }
    }
    void normalize4()
    {
        const tqReal len2 = lengthSquared4();
        if (len2 > 0.0f)
        {
            mul4(tqMath::sqrtInverse(len2));
        }
    }

    tqBool isOk3() const
    {
        return tqMath::isFinite(m_quad[0]) && tqMath::isFinite(m_quad[1]) && tqMath::isFinite(m_quad[2]);
    }
    tqBool isOk4() const
    {
        return isOk3() && tqMath::isFinite(m_quad[3]);
    }
    tqBool isNormalized3(tqReal epsilon) const
    {
        return isOk3() && tqMath::fabs(lengthSquared3() - 1.0f) < epsilon;
    }
    tqBool isNormalized4(tqReal epsilon) const
    {
        return isOk4() && tqMath::fabs(lengthSquared4() - 1.0f) < epsilon;
    }
    tqBool isApproximatelyEqual(const tqVector4& a, tqReal epsilon) const
    {
        for (int i = 0; i < 4; ++i)
        {
            if (!(tqMath::fabs(m_quad[i] - a.m_quad[i]) <= epsilon))
            {
                return false;
            }
        }
        return true;
    }

    // A unit vector perpendicular to v built from two of its components; zero when v is zero.
    void setPerpendicular(const tqVector4& v)
    {
        const tqReal ax = tqMath::fabs(v.m_quad[0]);
        const tqReal ay = tqMath::fabs(v.m_quad[1]);
        const tqReal az = tqMath::fabs(v.m_quad[2]);
        const int i = ax <= ay ? 1 : 0;
        const int j = az < tqMath::min2(ax, ay) ? 1 - i : 2;
        tqVector4 r(0.0f, 0.0f, 0.0f, 0.0f);
        r.m_quad[i] = v.m_quad[j];
        r.m_quad[j] = -v.m_quad[i];
        r.normalize3();
        *this = r;
    }

    // rotation * v + translation (w 0).
    inline void setTransformedPoint(const tqTransform& t, const tqVector4& v);
    // rotation^T * (v - translation).
    inline void setTransformedInversePoint(const tqTransform& t, const tqVector4& v);
    // m * v (w 0).
    inline void setRotatedDir(const tqMatrix3& m, const tqVector4& v);
    // m^T * v (w 0).
    inline void setRotatedInverseDir(const tqMatrix3& m, const tqVector4& v);
    // v rotated by the unit quaternion q (w 0).
    inline void setRotatedDir(const tqQuaternion& q, const tqVector4& v);
    // v rotated by the conjugate of the unit quaternion q (w 0).
    inline void setRotatedInverseDir(const tqQuaternion& q, const tqVector4& v);
    // rotate(scale * v) + translation (w 0).
    inline void setTransformedPos(const tqQsTransform& t, const tqVector4& v);
    // rotate^-1(v - translation) / scale (w 0).
    inline void setTransformedInversePos(const tqQsTransform& t, const tqVector4& v);

    tqReal m_quad[4];
};

static_assert(sizeof(tqVector4) == 16 && alignof(tqVector4) == 16, "tqVector4 layout is fixed");

namespace tqMath
{
inline constexpr tqVector4 s_zeroVector(0.0f, 0.0f, 0.0f, 0.0f);
}
