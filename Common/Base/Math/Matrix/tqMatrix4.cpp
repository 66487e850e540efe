/*
 * Computes the determinant and inverse of a 4x4 matrix from twelve 2x2 minors, six from the upper
 * two rows and six from the lower two. The determinant and all sixteen cofactors share them, so no
 * 3x3 determinant is worked out separately. The product with an inverse builds that inverse in a
 * temporary, so a failed inversion never reaches the destination.
 */
#include "Common/Base/Math/Matrix/tqMatrix4.h"

namespace
{
// 2x2 minors of the upper two rows (s) and of the lower two rows (c); together they give the
// determinant and every cofactor.
struct Minors
{
    tqReal s[6];
    tqReal c[6];
};

// In both arrays, indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23, so s[i] and
// c[5 - i] cover complementary columns. The signs in the determinant and the cofactors depend on
// this order.
void computeMinors(const tqMatrix4& a, Minors& m)
{
    m.s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    m.s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    m.s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    m.s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    m.s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    m.s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    m.c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    m.c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    m.c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    m.c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    m.c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    m.c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
}

tqReal determinantFromMinors(const Minors& m)
{
    return m.s[0] * m.c[5] - m.s[1] * m.c[4] + m.s[2] * m.c[3] + m.s[3] * m.c[2] - m.s[4] * m.c[1] +
           m.s[5] * m.c[0];
}
} // namespace

tqReal tqMatrix4::getDeterminant() const
{
    Minors m;
    computeMinors(*this, m);
    return determinantFromMinors(m);
}

tqResult tqMatrix4::invert(tqReal epsilon)
{
    Minors m;
    computeMinors(*this, m);
    const tqReal det = determinantFromMinors(m);
    // Written as a negated > so that a NaN determinant fails too, before anything is overwritten.
    if (!(tqMath::fabs(det) > epsilon))
    {
        return TQ_FAILURE;
    }
    const tqReal k = 1.0f / det;
    const tqReal* s = m.s;
    const tqReal* c = m.c;
    // b is this matrix, so the cofactors must read from a copy: a(0, 0) is still needed after b(0,
    // 0) is written. For diagonal 2, 4, 5, 10, s[0] is 8, c[5] is 50 and det is 400, so b(0, 0) =
    // 4 * 50 / 400 = 0.5.
    const tqMatrix4 a = *this;
    tqMatrix4& b = *this;
    b(0, 0) = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * k;
    b(0, 1) = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * k;
    b(0, 2) = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * k;
    b(0, 3) = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * k;
    b(1, 0) = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * k;
    b(1, 1) = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * k;
    b(1, 2) = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * k;
    b(1, 3) = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * k;
    b(2, 0) = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * k;
    b(2, 1) = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * k;
    b(2, 2) = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * k;
    b(2, 3) = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * k;
    b(3, 0) = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * k;
    b(3, 1) = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * k;
    b(3, 2) = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * k;
    b(3, 3) = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * k;
    return TQ_SUCCESS;
}

tqResult tqMatrix4::setMulInverse(const tqMatrix4& a, const tqMatrix4& b)
{
    tqMatrix4 inverse;
    if (inverse.setInverse(b, tqMath::EPSILON) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    // this may be a or b, as b is no longer read and setMul builds its result apart.
    setMul(a, inverse);
    return TQ_SUCCESS;
}
