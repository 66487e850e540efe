#pragma once
// 4x4 matrix stored as four columns.

#include "Common/Base/Math/Vector/tqVector4.h"

class tqTransform;

class alignas(16) tqMatrix4
{
public:
    tqMatrix4() = default;
    constexpr tqMatrix4(const tqVector4& c0, const tqVector4& c1, const tqVector4& c2, const tqVector4& c3)
        : m_cols{c0, c1, c2, c3}
    {
    }
    tqMatrix4(const tqMatrix4& m) = default;
    // Copies the sixteen floats in storage order; defaulted so that the type stays trivially copyable.
    tqMatrix4& operator=(const tqMatrix4& m) = default;

    // Element (row, column).
    tqReal& operator()(int row, int column) { return m_cols[column].m_quad[row]; }
    const tqReal& operator()(int row, int column) const { return m_cols[column].m_quad[row]; }

    tqVector4& getColumn(int i) { return m_cols[i]; }
    const tqVector4& getColumn(int i) const { return m_cols[i]; }
    void setColumn(int i, const tqVector4& c) { m_cols[i] = c; }
    void setCols(const tqVector4& c0, const tqVector4& c1, const tqVector4& c2, const tqVector4& c3)
    {
        m_cols[0] = c0;
        m_cols[1] = c1;
        m_cols[2] = c2;
        m_cols[3] = c3;
    }

    inline static const tqMatrix4& getIdentity();
    void setIdentity()
    {
        m_cols[0].set(1.0f, 0.0f, 0.0f, 0.0f);
        m_cols[1].set(0.0f, 1.0f, 0.0f, 0.0f);
        m_cols[2].set(0.0f, 0.0f, 1.0f, 0.0f);
        m_cols[3].set(0.0f, 0.0f, 0.0f, 1.0f);
    }
    void setZero()
    {
        for (int c = 0; c < 4; ++c)
        {
            m_cols[c].setZero4();
        }
    }

    tqBool isOk() const
    {
        return m_cols[0].isOk4() && m_cols[1].isOk4() && m_cols[2].isOk4() && m_cols[3].isOk4();
    }

    void transpose() { setTranspose(*this); }
    void setTranspose(const tqMatrix4& m)
    {
        const tqMatrix4 s = m;
        for (int c = 0; c < 4; ++c)
        {
            m_cols[c].set(s(c, 0), s(c, 1), s(c, 2), s(c, 3));
        }
    }

    // this = s * m
    void setMulScalar(tqReal s, const tqMatrix4& m)
    {
        for (int c = 0; c < 4; ++c)
        {
            m_cols[c].setMul4(s, m.m_cols[c]);
        }
    }
    void mulScalar(tqReal s) { setMulScalar(s, *this); }
    void add(const tqMatrix4& m)
    {
        for (int c = 0; c < 4; ++c)
        {
            m_cols[c].add4(m.m_cols[c]);
        }
    }
    void sub(const tqMatrix4& m)
    {
        for (int c = 0; c < 4; ++c)
        {
            m_cols[c].sub4(m.m_cols[c]);
        }
    }

    // this = a * b (b applied first); this may be a or b.
    void setMul(const tqMatrix4& a, const tqMatrix4& b)
    {
        tqMatrix4 r;
        for (int c = 0; c < 4; ++c)
        {
            const tqVector4& bc = b.m_cols[c];
            r.m_cols[c].setMul4(bc.m_quad[0], a.m_cols[0]);
            r.m_cols[c].addMul4(bc.m_quad[1], a.m_cols[1]);
            r.m_cols[c].addMul4(bc.m_quad[2], a.m_cols[2]);
            r.m_cols[c].addMul4(bc.m_quad[3], a.m_cols[3]);
        }
        *this = r;
    }
    // this = this * b, built in a temporary and copied back.
    void mul(const tqMatrix4& b)
    {
        tqMatrix4 r;
        r.setMul(*this, b);
        *this = r;
    }

    tqBool isApproximatelyEqual(const tqMatrix4& m, tqReal epsilon) const
    {
        for (int c = 0; c < 4; ++c)
        {
            if (!m_cols[c].isApproximatelyEqual(m.m_cols[c], epsilon))
            {
                return false;
            }
        }
        return true;
    }

    tqReal getDeterminant() const;
    // Inverse through cofactors. Fails, leaving the matrix unchanged, when |det| <= epsilon (not cubed).
    tqResult invert(tqReal epsilon);
    // Copy of m, then invert; on failure this holds the copy of m.
    tqResult setInverse(const tqMatrix4& m, tqReal epsilon)
    {
        *this = m;
        return invert(epsilon);
    }
    // this = a * b^-1, b inverted with epsilon tqMath::EPSILON. When b does not invert, this is left
    // unchanged and the failure returned: a product with the uninverted b would look like a result.
    tqResult setMulInverse(const tqMatrix4& a, const tqMatrix4& b);

    // The first three elements of the fourth row are zero.
    tqBool isAffineTransformation() const
    {
        return m_cols[0].m_quad[3] == 0.0f && m_cols[1].m_quad[3] == 0.0f && m_cols[2].m_quad[3] == 0.0f;
    }
    void resetFourthRow()
    {
        m_cols[0].m_quad[3] = 0.0f;
        m_cols[1].m_quad[3] = 0.0f;
        m_cols[2].m_quad[3] = 0.0f;
        m_cols[3].m_quad[3] = 1.0f;
    }

    void get4x4RowMajor(tqReal* out) const
    {
        for (int row = 0; row < 4; ++row)
        {
            for (int c = 0; c < 4; ++c)
            {
                out[row * 4 + c] = m_cols[c].m_quad[row];
            }
        }
    }
    void set4x4RowMajor(const tqReal* in)
    {
        for (int row = 0; row < 4; ++row)
        {
            for (int c = 0; c < 4; ++c)
            {
                m_cols[c].m_quad[row] = in[row * 4 + c];
            }
        }
    }
    void get4x4ColumnMajor(tqReal* out) const
    {
        for (int c = 0; c < 4; ++c)
        {
            for (int row = 0; row < 4; ++row)
            {
                out[c * 4 + row] = m_cols[c].m_quad[row];
            }
        }
    }
    void set4x4ColumnMajor(const tqReal* in)
    {
        for (int c = 0; c < 4; ++c)
        {
            m_cols[c].set(in[c * 4], in[c * 4 + 1], in[c * 4 + 2], in[c * 4 + 3]);
        }
    }

    // The 4x4 form of a transform: rotation columns with w 0, translation with w 1.
    inline void setTransform(const tqTransform& t);
    inline void setFromTransform(const tqTransform& t);

    tqVector4 m_cols[4];
};

static_assert(sizeof(tqMatrix4) == 64 && alignof(tqMatrix4) == 16, "tqMatrix4 layout is fixed");

namespace tqMath
{
inline constexpr tqMatrix4 s_identityMatrix4(tqVector4(1.0f, 0.0f, 0.0f, 0.0f),
                                             tqVector4(0.0f, 1.0f, 0.0f, 0.0f),
                                             tqVector4(0.0f, 0.0f, 1.0f, 0.0f),
                                             tqVector4(0.0f, 0.0f, 0.0f, 1.0f));
}

inline const tqMatrix4& tqMatrix4::getIdentity()
{
    return tqMath::s_identityMatrix4;
}
