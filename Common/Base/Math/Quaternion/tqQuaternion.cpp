/*
 * Converts rotation matrices to quaternions, interpolates between quaternions, and separates a
 * rotation into a swing of an axis and a twist about it. The split builds on the shortest-rotation
 * method: it removes that swing from the full rotation and measures what is left. Axes passed in
 * must have unit length, because dot products with them are used as cosines.
 */
#include "Common/Base/Math/Quaternion/tqQuaternion.h"

#include "Common/Base/Math/Matrix/tqMatrix3.h"

void tqQuaternion::setFromRotation(const tqMatrix3& m)
{
    const tqReal trace = m(0, 0) + m(1, 1) + m(2, 2);
    tqReal* q = m_vec.m_quad;
    // For a rotation matrix the trace is 4w² - 1, so the root below is 2|w|. A 90 degree turn
    // about z has trace 1, giving w = 0.7071 and z = 2 * 0.3536 = 0.7071.
    if (trace > 0.0f)
    {
        tqReal s = tqMath::sqrt(trace + 1.0f);
        q[3] = 0.5f * s;
        s = 0.5f / s;
        q[0] = (m(2, 1) - m(1, 2)) * s;
        q[1] = (m(0, 2) - m(2, 0)) * s;
        q[2] = (m(1, 0) - m(0, 1)) * s;
        return;
    }
    // From the largest diagonal element: its radicand is at least 1 here, so there is no division by 0.
    int i = 0;
    if (m(1, 1) > m(0, 0))
    {
        i = 1;
    }
    if (m(2, 2) > m(i, i))
    {
        i = 2;
    }
    // Cyclic order (i, j, k) keeps the sign of the w difference right whichever diagonal element
    // was chosen.
    static const int next[3] = {1, 2, 0};
    const int j = next[i];
    const int k = next[j];
    tqReal s = tqMath::sqrt(m(i, i) - (m(j, j) + m(k, k)) + 1.0f);
    q[i] = 0.5f * s;
    s = 0.5f / s;
    q[3] = (m(k, j) - m(j, k)) * s;
    q[j] = (m(j, i) + m(i, j)) * s;
    q[k] = (m(k, i) + m(i, k)) * s;
}

void tqQuaternion::setSlerp(const tqQuaternion& q0, const tqQuaternion& q1, tqReal t)
{
    tqReal c = q0.m_vec.dot4(q1.m_vec);
    tqVector4 target = q1.m_vec;
    // Negating a quaternion leaves its rotation unchanged, so flipping the target selects the
    // shorter arc.
    if (c < 0.0f)
    {
        c = -c;
        target.setNeg4(target);
    }
    tqVector4 r;
    if (c >= 0.999f)
    {
        // Nearly equal: sin(theta) is too small to divide by, and the straight line is close enough.
        r.setMul4(1.0f - t, q0.m_vec);
        r.addMul4(t, target);
    }
    else
    {
        const tqReal theta = tqMath::acos(c);
        // This is 1 / sin(theta); c is below 0.999 here, so the radicand stays positive.
        const tqReal k = tqMath::sqrtInverse(1.0f - c * c);
        r.setMul4(tqMath::sin(theta - theta * t) * k, q0.m_vec);
        r.addMul4(tqMath::sin(theta * t) * k, target);
    }
    r.normalize4();
    m_vec = r;
}

void tqQuaternion::setShortestRotationOfAxis(const tqVector4& axis)
{
    tqVector4 v;
    v.setRotatedDir(*this, axis);
    const tqReal d = v.dot3(axis);
    // A cosine above 0.999, an angle under about 2.6 degrees, counts as no movement of the axis.
    if (d - 1.0f > -0.001f)
    {
        setIdentity();
    }
    else if (d + 1.0f < 0.001f)
    {
        // Opposite: every axis perpendicular to it gives a shortest rotation; take a definite one.
        tqVector4 perpendicular;
        perpendicular.setPerpendicular(axis);
        setAxisAngle(perpendicular, tqMath::PI);
    }
    else
    {
        tqVector4 rotationAxis;
        rotationAxis.setCross(axis, v);
        // The cross product's length is the sine of the angle, but setAxisAngle needs a unit axis.
        rotationAxis.normalize3();
        setAxisAngle(rotationAxis, tqMath::acos(d));
    }
}

void tqQuaternion::splitTwistAboutAxis(const tqVector4& axis, tqQuaternion& restOut, tqReal& angleOut) const
{
    tqQuaternion rest = *this;
    rest.setShortestRotationOfAxis(axis);
    tqQuaternion twist;
    twist.setInverse(rest);
    // From q = rest * twist follows twist = rest^-1 * q, so the order of the factors matters.
    twist.mul(*this);
    const tqReal w = twist.m_vec.m_quad[3];
    const tqReal absW = tqMath::fabs(w);
    tqReal angle = absW >= 1.0f ? 0.0f : 2.0f * tqMath::acos(absW);
    // Multiplying by w makes the sign the same for q and -q. A 270 degree twist has w = -0.7071,
    // so the angle comes out as -90 degrees.
    if (twist.m_vec.dot3(axis) * w < 0.0f)
    {
        angle = -angle;
    }
    restOut = rest;
    angleOut = angle;
}
