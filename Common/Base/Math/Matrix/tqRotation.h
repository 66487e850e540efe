#pragma once
// Orthonormal 3x3 matrix.

#include "Common/Base/Math/Matrix/tqMatrix3.h"
#include "Common/Base/Math/Quaternion/tqQuaternion.h"

class alignas(16) tqRotation : public tqMatrix3
{
public:
    tqRotation() = default;
    constexpr tqRotation(const tqVector4& c0, const tqVector4& c1, const tqVector4& c2)
        : tqMatrix3(c0, c1, c2)
    {
    }

    // Rotation matrix of a unit quaternion (right-handed).
    void setFromQuaternion(const tqQuaternion& q)
    {
        const tqReal x = q.m_vec.m_quad[0];
        const tqReal y = q.m_vec.m_quad[1];
        const tqReal z = q.m_vec.m_quad[2];
        const tqReal w = q.m_vec.m_quad[3];
        const tqReal x2 = x + x;
        const tqReal y2 = y + y;
        const tqReal z2 = z + z;
        const tqReal xx = x * x2, xy = x * y2, xz = x * z2;
        const tqReal yy = y * y2, yz = y * z2, zz = z * z2;
        const tqReal wx = w * x2, wy = w * y2, wz = w * z2;
        m_cols[0].set(1.0f - (yy + zz), xy + wz, xz - wy, 0.0f);
        m_cols[1].set(xy - wz, 1.0f - (xx + zz), yz + wx, 0.0f);
        m_cols[2].set(xz + wy, yz - wx, 1.0f - (xx + yy), 0.0f);
    }

    // The axis is used as given: it is expected to have unit length.
    void setAxisAngle(const tqVector4& axis, tqReal angle)
    {
        tqQuaternion q;
        q.setAxisAngle(axis, angle);
        setFromQuaternion(q);
    }

    // Removes accumulated drift by going through the matrix's normalised quaternion.
    void renormalize()
    {
        tqQuaternion q;
        q.setAndNormalize(*this);
        setFromQuaternion(q);
    }

    // Each column's length within epsilon of 1 and column 0 x column 1 within epsilon of column 2.
    tqBool isOrthonormal(tqReal epsilon) const
    {
        for (int c = 0; c < 3; ++c)
        {
            if (!(tqMath::fabs(m_cols[c].length3() - 1.0f) <= epsilon))
            {
                return false;
            }
        }
        tqVector4 cross;
        cross.setCross(m_cols[0], m_cols[1]);
        for (int i = 0; i < 3; ++i)
        {
            if (!(tqMath::fabs(cross.m_quad[i] - m_cols[2].m_quad[i]) <= epsilon))
            {
                return false;
            }
        }
        return true;
    }
};

static_assert(sizeof(tqRotation) == 48 && alignof(tqRotation) == 16, "tqRotation layout is fixed");
