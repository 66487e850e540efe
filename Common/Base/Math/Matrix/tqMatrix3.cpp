/*
 * Inverts 3x3 matrices through their adjugate and finds the eigenvalues of symmetric ones by
 * repeated plane rotations. Both inverses compute the adjugate rows, take the determinant from the
 * first of them and only then overwrite the matrix; they differ in how they treat a tiny
 * determinant. The diagonalisation works on a copy, with the Frobenius norm scaling its tolerance
 * and the off-diagonal norm deciding when to stop.
 */
#include "Common/Base/Math/Matrix/tqMatrix3.h"

namespace
{
// Rows of the adjugate: the cross products of the other two columns.
void computeAdjugateRows(const tqMatrix3& m, tqVector4 rows[3])
{
    rows[0].setCross(m.m_cols[1], m.m_cols[2]);
    rows[1].setCross(m.m_cols[2], m.m_cols[0]);
    rows[2].setCross(m.m_cols[0], m.m_cols[1]);
}

// Turns rows into stored columns while scaling. It reads nothing from m, so m may be the matrix
// the rows came from.
void setFromScaledRows(tqMatrix3& m, const tqVector4 rows[3], tqReal scale)
{
    for (int c = 0; c < 3; ++c)
    {
        m.m_cols[c].set(rows[0].m_quad[c] * scale, rows[1].m_quad[c] * scale, rows[2].m_quad[c] * scale,
                        0.0f);
    }
}
} // namespace

tqResult tqMatrix3::invert(tqReal epsilon)
{
    tqVector4 rows[3];
    computeAdjugateRows(*this, rows);
    const tqReal det = m_cols[0].dot3(rows[0]);
    // A determinant grows with the cube of a uniform scale, hence the cubed epsilon: with epsilon
    // 0.01, a scale of 0.1 gives 0.001 > 0.000001 and inverts. The negated test also rejects NaN.
    if (!(tqMath::fabs(det) > epsilon * epsilon * epsilon))
    {
        return TQ_FAILURE;
    }
    setFromScaledRows(*this, rows, 1.0f / det);
    return TQ_SUCCESS;
}

void tqMatrix3::invertSymmetric()
{
    tqVector4 rows[3];
    computeAdjugateRows(*this, rows);
    // The magnitude is raised, not the signed value: clamping a negative determinant up to +2^-69 would
    // turn the inverse of any symmetric matrix with a negative determinant into huge wrong numbers.
    constexpr tqReal minimumDeterminant = 1.6940659e-21f; // 2^-69
    tqReal det = m_cols[0].dot3(rows[0]);
    if (!(tqMath::fabs(det) >= minimumDeterminant))
    {
        // Zero and NaN both fail det < 0 and so take the positive bound.
        det = det < 0.0f ? -minimumDeterminant : minimumDeterminant;
    }
    setFromScaledRows(*this, rows, 1.0f / det);
}

tqReal tqMatrix3::getFrobeniusNorm() const
{
    return tqMath::sqrt(m_cols[0].lengthSquared3() + m_cols[1].lengthSquared3() + m_cols[2].lengthSquared3());
}

tqReal tqMatrix3::getOffDiagonalNorm() const
{
    const tqMatrix3& m = *this;
    const tqReal sum = m(1, 0) * m(1, 0) + m(2, 0) * m(2, 0) + m(0, 1) * m(0, 1) + m(2, 1) * m(2, 1) +
                       m(0, 2) * m(0, 2) + m(1, 2) * m(1, 2);
    return tqMath::sqrt(sum);
}

tqResult tqMatrix3::diagonalizeSymmetric(tqMatrix3& eigenVectors, tqVector4& eigenValues,
                                         tqInt32 maxIterations, tqReal epsilon) const
{
    if (!isSymmetric(epsilon))
    {
        return TQ_FAILURE;
    }
    tqMatrix3 a = *this;
    tqMatrix3 v;
    v.setIdentity();
    const tqReal threshold = getFrobeniusNorm() * epsilon;

    for (tqInt32 step = 0; step < maxIterations && !(a.getOffDiagonalNorm() < threshold); ++step)
    {
        // Largest upper off-diagonal element; a later candidate wins a tie.
        int i = 0;
        int j = 1;
        tqReal largest = tqMath::fabs(a(0, 1));
        if (tqMath::fabs(a(0, 2)) >= largest)
        {
            i = 0;
            j = 2;
            largest = tqMath::fabs(a(0, 2));
        }
        if (tqMath::fabs(a(1, 2)) >= largest)
        {
            i = 1;
            j = 2;
        }

        tqReal c = 1.0f;
        tqReal s = 0.0f;
        const tqReal aij = a(i, j);
        if (aij != 0.0f)
        {
            // An overflowing theta gives t = 0 (no rotation) rather than NaN.
            const tqReal theta = (a(j, j) - a(i, i)) / (2.0f * aij);
            const tqReal root = tqMath::sqrt(theta * theta + 1.0f);
            // The smaller root of t^2 + 2 * theta * t - 1 = 0, which keeps the angle within 45
            // degrees; matching the sign of theta avoids cancellation. With a(i, i) = a(j, j) = 2
            // and aij = 1, theta is 0, t is 1, and the diagonal becomes 1 and 3.
            const tqReal t = theta >= 0.0f ? 1.0f / (theta + root) : 1.0f / (theta - root);
            c = tqMath::sqrtInverse(t * t + 1.0f);
            s = t * c;
        }
        tqMatrix3 rotation;
        rotation.setIdentity();
        rotation(i, i) = c;
        rotation(j, j) = c;
        rotation(i, j) = s;
        rotation(j, i) = -s;

        tqMatrix3 ar;
        ar.setMul(a, rotation);
        a.setTransposeMul(rotation, ar);
        // Multiplying on the right keeps the input equal to v * a * v^T, so column k of v belongs
        // to a(k, k).
        v.mul(rotation);
    }

    eigenValues.set(a(0, 0), a(1, 1), a(2, 2), 0.0f);
    eigenVectors = v;
    // A zero matrix has threshold 0, which the loop's strict test never meets; <= still reports
    // success for it.
    return a.getOffDiagonalNorm() <= threshold ? TQ_SUCCESS : TQ_FAILURE;
}
