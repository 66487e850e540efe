#pragma once
// Translation, rotation (unit quaternion) and per-axis scale: p' = translation + rotate(scale * p).

#include "Common/Base/Math/Transform/tqTransform.h"

class alignas(16) tqQsTransform
{
public:
    tqQsTransform() = default;
    constexpr tqQsTransform(const tqVector4& t, const tqQuaternion& r, const tqVector4& s)
        : m_translation(t), m_rotation(r), m_scale(s)
    {
    }

    void set(const tqVector4& t, const tqQuaternion& r, const tqVector4& s)
    {
        m_translation = t;
        m_rotation = r;
        m_scale = s;
    }
    void setIdentity()
    {
        m_translation.setZero4();
        m_rotation.m_vec = tqMath::s_quaternionIdentityAndUnitScale[0];
        m_scale = tqMath::s_quaternionIdentityAndUnitScale[1];
    }

    // Rotation converted to a quaternion, scale (1, 1, 1, 1).
    void setFromTransform(const tqTransform& t)
    {
        m_translation = t.m_translation;
        m_rotation.setFromRotation(t.m_rotation);
        m_scale.set(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // The scale is dropped.
    void copyToTransform(tqTransform& out) const
    {
        out.m_rotation.setFromQuaternion(m_rotation);
        out.m_translation = m_translation;
    }

    // Rotation columns from the quaternion, each multiplied by its scale component, translation last.
    void toMatrix4(tqMatrix4& out) const
    {
        tqRotation r;
        r.setFromQuaternion(m_rotation);
        for (int c = 0; c < 3; ++c)
        {
            out.m_cols[c].setMul4(m_scale.m_quad[c], r.m_cols[c]);
            out.m_cols[c].clearW();
        }
        out.m_cols[3] = m_translation;
        out.m_cols[3].m_quad[3] = 1.0f;
    }
    void get4x4ColumnMajor(tqReal* out) const
    {
        tqMatrix4 m;
        toMatrix4(m);
        m.get4x4ColumnMajor(out);
    }

    // Through the affine decomposition; true when the matrix had no skew (a skewed matrix cannot be
    // represented exactly and the result is its nearest translation, rotation and scale).
    tqBool setFromMatrix4(const tqMatrix4& m);

    // Translation and scale (x, y, z) finite and the rotation a finite unit quaternion.
    tqBool isOk() const { return m_translation.isOk3() && m_rotation.isOk() && m_scale.isOk3(); }

    // q and -q are the same rotation, so the rotations are compared after aligning their signs.
    tqBool isApproximatelyEqual(const tqQsTransform& t, tqReal epsilon) const
    {
        for (int i = 0; i < 3; ++i)
        {
            if (!(tqMath::fabs(m_translation.m_quad[i] - t.m_translation.m_quad[i]) <= epsilon) ||
                !(tqMath::fabs(m_scale.m_quad[i] - t.m_scale.m_quad[i]) <= epsilon))
            {
                return false;
            }
        }
        tqVector4 other = t.m_rotation.m_vec;
        if (m_rotation.m_vec.dot4(other) < 0.0f)
        {
            other.setNeg4(other);
        }
        return m_rotation.m_vec.isApproximatelyEqual(other, epsilon);
    }

    // Finishes a weighted blend: translation and scale of each entry are divided by its weight and each
    // rotation is normalised. A weight of zero, a non-finite weight or one so small that its reciprocal
    // is not finite leaves that entry's translation and scale as they are, and a zero rotation stays zero, so
    // that no NaN or infinity enters the result; such weights are reported and make the result TQ_FAILURE.
    static tqResult divideByWeightsAndNormalize(tqQsTransform* transforms, const tqReal* weights,
                                                tqInt32 count);

    tqVector4 m_translation;
    tqQuaternion m_rotation;
    tqVector4 m_scale;
};

static_assert(sizeof(tqQsTransform) == 48 && alignof(tqQsTransform) == 16, "tqQsTransform layout is fixed");

namespace tqQsTransformDetail
{
// A QS transform as a tqTransform whose rotation columns carry the scale.
inline void toScaledTransform(const tqQsTransform& qs, tqTransform& out)
{
    out.m_rotation.setFromQuaternion(qs.m_rotation);
    for (int c = 0; c < 3; ++c)
    {
        out.m_rotation.m_cols[c].mul4(qs.m_scale.m_quad[c]);
    }
    out.m_translation = qs.m_translation;
}
} // namespace tqQsTransformDetail

inline void tqTransform::setMul(const tqTransform& a, const tqQsTransform& b)
{
    tqTransform bt;
    tqQsTransformDetail::toScaledTransform(b, bt);
    setMul(a, bt);
}

inline void tqTransform::setMul(const tqQsTransform& a, const tqTransform& b)
{
    tqTransform at;
    tqQsTransformDetail::toScaledTransform(a, at);
    setMul(at, b);
}

inline void tqVector4::setTransformedPos(const tqQsTransform& t, const tqVector4& v)
{
    tqVector4 scaled;
    scaled.setMul4(t.m_scale, v);
    tqVector4 r;
    r.setRotatedDir(t.m_rotation, scaled);
    r.add4(t.m_translation);
    r.clearW();
    *this = r;
}

inline void tqVector4::setTransformedInversePos(const tqQsTransform& t, const tqVector4& v)
{
    tqVector4 d;
    d.setSub4(v, t.m_translation);
    tqVector4 r;
    r.setRotatedInverseDir(t.m_rotation, d);
    set(r.m_quad[0] / t.m_scale.m_quad[0], r.m_quad[1] / t.m_scale.m_quad[1],
        r.m_quad[2] / t.m_scale.m_quad[2], 0.0f);
}
