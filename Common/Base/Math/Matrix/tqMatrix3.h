#pragma once
// 3x3 matrix stored as three columns; the w of each column is not part of the matrix and the
// operations write 0 there.

#include "Common/Base/Math/Matrix/tqMatrix4.h"
#include "Common/Base/Math/Vector/tqVector4.h"

class alignas(16) tqMatrix3
{
public:
    tqMatrix3() = default;
    constexpr tqMatrix3(const tqVector4& c0, const tqVector4& c1, const tqVector4& c2) : m_cols{c0, c1, c2} {}

    // Element (row, column).
    tqReal& operator()(int row, int column) { return m_cols[column].m_quad[row]; }
    const tqReal& operator()(int row, int column) const { return m_cols[column].m_quad[row]; }

    tqVector4& getColumn(int i) { return m_cols[i]; }
    const tqVector4& getColumn(int i) const { return m_cols[i]; }
    void setColumn(int i, const tqVector4& c) { m_cols[i] = c; }
    void setCols(const tqVector4& c0, const tqVector4& c1, const tqVector4& c2)
    {
        m_cols[0] = c0;
        m_cols[1] = c1;
        m_cols[2] = c2;
    }

    // The 3x3 identity (the same numbers as the first three columns of tqMath::s_identityMatrix4).
    inline static const tqMatrix3& getIdentity();
    void setIdentity()
    {
        m_cols[0].set(1.0f, 0.0f, 0.0f, 0.0f);
        m_cols[1].set(0.0f, 1.0f, 0.0f, 0.0f);
        m_cols[2].set(0.0f, 0.0f, 1.0f, 0.0f);
    }
    void setZero()
    {
        m_cols[0].setZero4();
        m_cols[1].setZero4();
        m_cols[2].setZero4();
    }
    void setDiagonal(tqReal m00, tqReal m11, tqReal m22)
    {
        m_cols[0].set(m00, 0.0f, 0.0f, 0.0f);
        m_cols[1].set(0.0f, m11, 0.0f, 0.0f);
        m_cols[2].set(0.0f, 0.0f, m22, 0.0f);
    }

    // All 12 stored floats are finite.
    tqBool isOk() const { return m_cols[0].isOk4() && m_cols[1].isOk4() && m_cols[2].isOk4(); }

    void transpose() { setTranspose(*this); }
    void setTranspose(const tqMatrix3& m)
    {
        const tqMatrix3 s = m;
        for (int c = 0; c < 3; ++c)
        {
            m_cols[c].set(s(c, 0), s(c, 1), s(c, 2), 0.0f);
        }
    }

    // this = s * m
    void setMulScalar(tqReal s, const tqMatrix3& m)
    {
        for (int c = 0; c < 3; ++c)
        {
            m_cols[c].setMul4(s, m.m_cols[c]);
        }
    }
    void mulScalar(tqReal s) { setMulScalar(s, *this); }
    // this += s * m
    void addMul(tqReal s, const tqMatrix3& m)
    {
        for (int c = 0; c < 3; ++c)
        {
            m_cols[c].addMul4(s, m.m_cols[c]);
        }
    }
    void add(const tqMatrix3& m)
    {
        for (int c = 0; c < 3; ++c)
        {
            m_cols[c].add4(m.m_cols[c]);
        }
    }
    void sub(const tqMatrix3& m)
    {
        for (int c = 0; c < 3; ++c)
        {
            m_cols[c].sub4(m.m_cols[c]);
        }
    }

    // this = a * b (b applied first); this may be a or b. Each result column is a combination of a's
    // columns, which keeps the work in four-wide rows the compiler can vectorise.
    void setMul(const tqMatrix3& a, const tqMatrix3& b)
    {
        tqMatrix3 r;
        for (int c = 0; c < 3; ++c)
        {
            const tqVector4& bc = b.m_cols[c];
            r.m_cols[c].setMul4(bc.m_quad[0], a.m_cols[0]);
            r.m_cols[c].addMul4(bc.m_quad[1], a.m_cols[1]);
            r.m_cols[c].addMul4(bc.m_quad[2], a.m_cols[2]);
            r.m_cols[c].clearW();
        }
        *this = r;
    }
    void mul(const tqMatrix3& b) { setMul(*this, b); }
    // this = a^T * b
    void setTransposeMul(const tqMatrix3& a, const tqMatrix3& b)
    {
        tqMatrix3 r;
        for (int c = 0; c < 3; ++c)
        {
            for (int row = 0; row < 3; ++row)
            {
                r.m_cols[c].m_quad[row] = a.m_cols[row].dot3(b.m_cols[c]);
            }
            r.m_cols[c].clearW();
        }
        *this = r;
    }
    // this = a * b^T
    void setMulTranspose(const tqMatrix3& a, const tqMatrix3& b)
    {
        tqMatrix3 bt;
        bt.setTranspose(b);
        setMul(a, bt);
    }

    tqReal getDeterminant() const
    {
        tqVector4 c;
        c.setCross(m_cols[1], m_cols[2]);
        return m_cols[0].dot3(c);
    }

    tqBool isApproximatelyEqual(const tqMatrix3& m, tqReal epsilon) const
    {
        for (int c = 0; c < 3; ++c)
        {
            for (int row = 0; row < 3; ++row)
            {
                if (!(tqMath::fabs((*this)(row, c) - m(row, c)) <= epsilon))
                {
                    return false;
                }
            }
        }
        return true;
    }
    tqBool isSymmetric(tqReal epsilon) const
    {
        tqMatrix3 t;
        t.setTranspose(*this);
        return isApproximatelyEqual(t, epsilon);
    }

    // The matrix M with M * x = v x x.
    void setCrossSkewSymmetric(const tqVector4& v)
    {
        const tqReal x = v.m_quad[0];
        const tqReal y = v.m_quad[1];
        const tqReal z = v.m_quad[2];
        m_cols[0].set(0.0f, z, -y, 0.0f);
        m_cols[1].set(-z, 0.0f, x, 0.0f);
        m_cols[2].set(y, -x, 0.0f, 0.0f);
    }

    // Inverse through cofactors. Fails, leaving the matrix unchanged, when |det| <= epsilon^3.
    tqResult invert(tqReal epsilon);
    // Inverse of a symmetric matrix; never fails: the determinant's magnitude is raised to at least
    // 2^-69 so that a singular input gives large finite values instead of infinities.
    void invertSymmetric();

    tqReal getFrobeniusNorm() const;
    tqReal getOffDiagonalNorm() const;

    // Cyclic Jacobi diagonalisation of a symmetric matrix: eigenvectors as columns, eigenvalues in
    // x, y, z (w 0). Fails without touching the outputs when the matrix is not symmetric within
    // epsilon; fails with the outputs written when it has not converged within maxIterations steps.
    tqResult diagonalizeSymmetric(tqMatrix3& eigenVectors, tqVector4& eigenValues, tqInt32 maxIterations,
                                  tqReal epsilon) const;

    tqVector4 m_cols[3];
};

static_assert(sizeof(tqMatrix3) == 48 && alignof(tqMatrix3) == 16, "tqMatrix3 layout is fixed");

inline const tqMatrix3& tqMatrix3::getIdentity()
{
    // A constant of its own: reading the 4x4 constant through a 3x3 reference would break aliasing rules.
    static constexpr tqMatrix3 identity(tqMath::s_identityMatrix4.m_cols[0],
                                        tqMath::s_identityMatrix4.m_cols[1],
                                        tqMath::s_identityMatrix4.m_cols[2]);
    return identity;
}

inline void tqVector4::setRotatedDir(const tqMatrix3& m, const tqVector4& v)
{
    tqVector4 r;
    r.setMul4(v.m_quad[0], m.m_cols[0]);
    r.addMul4(v.m_quad[1], m.m_cols[1]);
    r.addMul4(v.m_quad[2], m.m_cols[2]);
    r.clearW();
    *this = r;
}

inline void tqVector4::setRotatedInverseDir(const tqMatrix3& m, const tqVector4& v)
{
    const tqVector4 p = v;
    set(m.m_cols[0].dot3(p), m.m_cols[1].dot3(p), m.m_cols[2].dot3(p), 0.0f);
}
