#pragma once
// Rigid transform: rotation, then translation. As a 4x4 matrix the rotation columns have w 0 and the
// translation column w 1.

#include "Common/Base/Math/Matrix/tqMatrix4.h"
#include "Common/Base/Math/Matrix/tqRotation.h"

class tqQsTransform;

class alignas(16) tqTransform
{
public:
    tqTransform() = default;
    constexpr tqTransform(const tqRotation& r, const tqVector4& t) : m_rotation(r), m_translation(t) {}
    tqTransform(const tqQuaternion& q, const tqVector4& t) : m_translation(t)
    {
        m_rotation.setFromQuaternion(q);
    }
    // Copies the sixteen floats; defaulted so that the type stays trivially copyable.
    tqTransform(const tqTransform&) = default;
    tqTransform& operator=(const tqTransform& t) = default;

    static const tqTransform s_identity;
    static const tqTransform& getIdentity() { return s_identity; }
    void setIdentity() { *this = s_identity; }

    tqRotation& getRotation() { return m_rotation; }
    const tqRotation& getRotation() const { return m_rotation; }
    void setRotation(const tqRotation& r) { m_rotation = r; }
    void setRotation(const tqQuaternion& q) { m_rotation.setFromQuaternion(q); }
    tqVector4& getTranslation() { return m_translation; }
    const tqVector4& getTranslation() const { return m_translation; }
    void setTranslation(const tqVector4& t) { m_translation = t; }

    tqBool isOk() const { return m_rotation.isOk() && m_translation.isOk4(); }

    // Rotation elements and translation x, y, z within epsilon.
    tqBool isApproximatelyEqual(const tqTransform& t, tqReal epsilon) const
    {
        if (!m_rotation.isApproximatelyEqual(t.m_rotation, epsilon))
        {
            return false;
        }
        for (int i = 0; i < 3; ++i)
        {
            if (!(tqMath::fabs(m_translation.m_quad[i] - t.m_translation.m_quad[i]) <= epsilon))
            {
                return false;
            }
        }
        return true;
    }

    // R' = R^T, t' = -R^T t (w 0); this may be t.
    void setInverse(const tqTransform& t)
    {
        tqVector4 translation;
        translation.setRotatedInverseDir(t.m_rotation, t.m_translation);
        translation.setNeg4(translation);
        translation.clearW();
        m_rotation.setTranspose(t.m_rotation);
        m_translation = translation;
    }

    // this = a * b (b applied first); this may be a or b.
    void setMul(const tqTransform& a, const tqTransform& b)
    {
        tqVector4 translation;
        translation.setRotatedDir(a.m_rotation, b.m_translation);
        translation.add4(a.m_translation);
        translation.clearW();
        m_rotation.setMul(a.m_rotation, b.m_rotation);
        m_translation = translation;
    }
    // Products with a QS transform use it with its scale applied to the rotation columns.
    inline void setMul(const tqTransform& a, const tqQsTransform& b);
    inline void setMul(const tqQsTransform& a, const tqTransform& b);
    // this = this * b
    void mul(const tqTransform& b) { setMul(*this, b); }
    // this = a^-1 * b: R = a.R^T b.R, t = a.R^T (b.t - a.t)
    void setMulInverseMul(const tqTransform& a, const tqTransform& b)
    {
        tqVector4 d;
        d.setSub4(b.m_translation, a.m_translation);
        tqVector4 translation;
        translation.setRotatedInverseDir(a.m_rotation, d);
        m_rotation.setTransposeMul(a.m_rotation, b.m_rotation);
        m_translation = translation;
    }
    // this = a * b^-1
    void setMulMulInverse(const tqTransform& a, const tqTransform& b)
    {
        tqTransform inverse;
        inverse.setInverse(b);
        setMul(a, inverse);
    }

    void get4x4ColumnMajor(tqReal* out) const
    {
        for (int c = 0; c < 3; ++c)
        {
            out[c * 4 + 0] = m_rotation.m_cols[c].m_quad[0];
            out[c * 4 + 1] = m_rotation.m_cols[c].m_quad[1];
            out[c * 4 + 2] = m_rotation.m_cols[c].m_quad[2];
            out[c * 4 + 3] = 0.0f;
        }
        out[12] = m_translation.m_quad[0];
        out[13] = m_translation.m_quad[1];
        out[14] = m_translation.m_quad[2];
        out[15] = 1.0f;
    }
    // The fourth row of the input is not read.
    void set4x4ColumnMajor(const tqReal* in)
    {
        for (int c = 0; c < 3; ++c)
        {
            m_rotation.m_cols[c].set(in[c * 4 + 0], in[c * 4 + 1], in[c * 4 + 2], 0.0f);
        }
        m_translation.set(in[12], in[13], in[14], 0.0f);
    }

    tqRotation m_rotation;
    tqVector4 m_translation;
};

static_assert(sizeof(tqTransform) == 64 && alignof(tqTransform) == 16, "tqTransform layout is fixed");

inline constexpr tqTransform tqTransform::s_identity(tqRotation(tqVector4(1.0f, 0.0f, 0.0f, 0.0f),
                                                                tqVector4(0.0f, 1.0f, 0.0f, 0.0f),
                                                                tqVector4(0.0f, 0.0f, 1.0f, 0.0f)),
                                                     tqVector4(0.0f, 0.0f, 0.0f, 0.0f));

inline void tqVector4::setTransformedPoint(const tqTransform& t, const tqVector4& v)
{
    tqVector4 r;
    r.setRotatedDir(t.m_rotation, v);
    r.add4(t.m_translation);
    r.clearW();
    *this = r;
}

inline void tqVector4::setTransformedInversePoint(const tqTransform& t, const tqVector4& v)
{
    tqVector4 d;
    d.setSub4(v, t.m_translation);
    setRotatedInverseDir(t.m_rotation, d);
}

inline void tqMatrix4::setTransform(const tqTransform& t)
{
    for (int c = 0; c < 3; ++c)
    {
        m_cols[c] = t.m_rotation.m_cols[c];
        m_cols[c].clearW();
    }
    m_cols[3] = t.m_translation;
    m_cols[3].m_quad[3] = 1.0f;
}

inline void tqMatrix4::setFromTransform(const tqTransform& t)
{
    setTransform(t);
}
