#include "Common/Base/Math/Matrix/tqMatrixDecomposition.h"

namespace
{
constexpr int MAX_POLAR_ITERATIONS = 30;
constexpr tqReal SCALE_TOLERANCE = 0.001f;

// Orthogonal factor of the polar decomposition by the iteration Q <- (Q + Q^-T) / 2. A singular
// iterate stays as it is for the inverse, which still moves it towards a symmetric average.
void computePolarBasis(const tqMatrix3& m, tqMatrix3& q)
{
    q = m;
    for (int iteration = 0; iteration < MAX_POLAR_ITERATIONS; ++iteration)
    {
        tqMatrix3 inverse = q;
        inverse.invert(tqMath::EPSILON);
        tqMatrix3 next;
        next.setTranspose(inverse);
        next.add(q);
        next.mulScalar(0.5f);
        const tqBool converged = next.isApproximatelyEqual(q, tqMath::EPSILON);
        q = next;
        if (converged)
        {
            break;
        }
    }
}
} // namespace

void tqMatrixDecomposition::decomposeMatrix(const tqMatrix4& matrix, Decomposition& out)
{
    out.m_translation = matrix.m_cols[3];

    tqMatrix3 m;
    m.setCols(matrix.m_cols[0], matrix.m_cols[1], matrix.m_cols[2]);
    for (int c = 0; c < 3; ++c)
    {
        m.m_cols[c].m_quad[3] = 0.0f;
    }

    computePolarBasis(m, out.m_basis);

    tqMatrix3 basis = out.m_basis;
    for (int c = 0; c < 3; ++c)
    {
        basis.m_cols[c].normalize3();
    }
    out.m_flips = false;
    if (basis.getDeterminant() < 0.0f)
    {
        basis.m_cols[0].setNeg4(basis.m_cols[0]);
        out.m_flips = true;
    }

    out.m_rotation.setAndNormalize(basis);

    tqRotation rotation;
    rotation.setFromQuaternion(out.m_rotation);
    out.m_scaleAndSkew.setTransposeMul(rotation, m);

    const tqMatrix3& s = out.m_scaleAndSkew;
    out.m_scale.set(s(0, 0), s(1, 1), s(2, 2), 0.0f);
    out.m_hasScale = false;
    for (int i = 0; i < 3; ++i)
    {
        if (tqMath::fabs(out.m_scale.m_quad[i] - 1.0f) > SCALE_TOLERANCE)
        {
            out.m_hasScale = true;
        }
    }

    for (int c = 0; c < 3; ++c)
    {
        for (int row = 0; row < 3; ++row)
        {
            out.m_skew(row, c) = s(row, c) / out.m_scale.m_quad[row];
        }
        out.m_skew.m_cols[c].m_quad[3] = 0.0f;
    }
    // A zero scale leaves non-finite skew elements, which compare unequal and so count as skew.
    out.m_hasSkew = !out.m_skew.isApproximatelyEqual(tqMatrix3::getIdentity(), SCALE_TOLERANCE);
}

void tqMatrixDecomposition::decomposeMatrix(const tqTransform& transform, Decomposition& out)
{
    tqMatrix4 m;
    m.setTransform(transform);
    decomposeMatrix(m, out);
}
