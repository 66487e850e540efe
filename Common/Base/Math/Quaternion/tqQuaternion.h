#pragma once
// Rotation quaternion: x, y, z the imaginary part, w the real part.

#include "Common/Base/Math/Vector/tqVector4.h"

class tqMatrix3;

class alignas(16) tqQuaternion
{
public:
    tqQuaternion() = default;
    constexpr tqQuaternion(tqReal x, tqReal y, tqReal z, tqReal w) : m_vec(x, y, z, w) {}

    void set(tqReal x, tqReal y, tqReal z, tqReal w) { m_vec.set(x, y, z, w); }
    void setIdentity() { m_vec.set(0.0f, 0.0f, 0.0f, 1.0f); }

    // (x, y, z, 0)
    const tqVector4& getImag() const { return m_vec; }
    tqReal getReal() const { return m_vec.m_quad[3]; }

    // Hamilton product q1 * q2 (q2 applied first).
    void setMul(const tqQuaternion& q1, const tqQuaternion& q2)
    {
        const tqReal* a = q1.m_vec.m_quad;
        const tqReal* b = q2.m_vec.m_quad;
        const tqReal x = a[3] * b[0] + b[3] * a[0] + (a[1] * b[2] - a[2] * b[1]);
        const tqReal y = a[3] * b[1] + b[3] * a[1] + (a[2] * b[0] - a[0] * b[2]);
        const tqReal z = a[3] * b[2] + b[3] * a[2] + (a[0] * b[1] - a[1] * b[0]);
        const tqReal w = a[3] * b[3] - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
        m_vec.set(x, y, z, w);
    }
    // this = this * q
    void mul(const tqQuaternion& q) { setMul(*this, q); }

    // Conjugate, the inverse of a unit quaternion.
    void setInverse(const tqQuaternion& q)
    {
        m_vec.set(-q.m_vec.m_quad[0], -q.m_vec.m_quad[1], -q.m_vec.m_quad[2], q.m_vec.m_quad[3]);
    }

    // The axis is used as given: it is expected to have unit length.
    void setAxisAngle(const tqVector4& axis, tqReal angle)
    {
        const tqReal s = tqMath::sin(0.5f * angle);
        m_vec.set(axis.m_quad[0] * s, axis.m_quad[1] * s, axis.m_quad[2] * s, tqMath::cos(0.5f * angle));
    }

    // Quaternion of a rotation matrix (not normalised).
    void setFromRotation(const tqMatrix3& rotation);
    // setFromRotation, then normalize.
    void setAndNormalize(const tqMatrix3& rotation)
    {
        setFromRotation(rotation);
        normalize();
    }

    // Divide by the length; a zero quaternion stays zero rather than becoming NaN.
    void normalize() { m_vec.normalize4(); }

    tqBool isOk() const { return m_vec.isOk4() && tqMath::fabs(m_vec.lengthSquared4() - 1.0f) < 0.001f; }

    // Shortest-path interpolation from q0 (t = 0) to q1 (t = 1), normalised.
    void setSlerp(const tqQuaternion& q0, const tqQuaternion& q1, tqReal t);

    // Replaces this quaternion q by the shortest rotation that carries the unit axis to where q carries it.
    void setShortestRotationOfAxis(const tqVector4& axis);

    // Splits q into rest * (rotation by angle about the unit axis); rest carries the axis as q does.
    void splitTwistAboutAxis(const tqVector4& axis, tqQuaternion& restOut, tqReal& angleOut) const;

    tqVector4 m_vec;
};

static_assert(sizeof(tqQuaternion) == 16 && alignof(tqQuaternion) == 16, "tqQuaternion layout is fixed");

namespace tqMath
{
// [0] the identity quaternion (0, 0, 0, 1), [1] the unit scale (1, 1, 1, 0).
inline constexpr tqVector4 s_quaternionIdentityAndUnitScale[2] = {tqVector4(0.0f, 0.0f, 0.0f, 1.0f),
                                                                  tqVector4(1.0f, 1.0f, 1.0f, 0.0f)};
} // namespace tqMath

namespace tqQuaternionDetail
{
// 2((w^2 - 1/2)p + (q.p)q + sign * w(q x p)), sign -1 for the conjugate.
inline void rotate(const tqQuaternion& q, const tqVector4& p, tqReal sign, tqVector4& out)
{
    const tqVector4& u = q.m_vec;
    const tqReal w = u.m_quad[3];
    const tqReal qp = u.dot3(p);
    tqVector4 c;
    c.setCross(u, p);
    const tqReal a = 2.0f * (w * w - 0.5f);
    const tqReal b = 2.0f * qp;
    const tqReal d = 2.0f * sign * w;
    out.set(a * p.m_quad[0] + b * u.m_quad[0] + d * c.m_quad[0],
            a * p.m_quad[1] + b * u.m_quad[1] + d * c.m_quad[1],
            a * p.m_quad[2] + b * u.m_quad[2] + d * c.m_quad[2], 0.0f);
}
} // namespace tqQuaternionDetail

inline void tqVector4::setRotatedDir(const tqQuaternion& q, const tqVector4& v)
{
    tqQuaternionDetail::rotate(q, v, 1.0f, *this);
}

inline void tqVector4::setRotatedInverseDir(const tqQuaternion& q, const tqVector4& v)
{
    tqQuaternionDetail::rotate(q, v, -1.0f, *this);
}
