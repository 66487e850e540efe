/*
 * Exercises the 3x3, rotation and 4x4 matrix classes and the Jacobi eigenvalue solver. Products
 * and determinants are compared with double-precision references; other results are compared with
 * hand-worked matrices or with identities such as M times its inverse. Where a call must copy
 * exactly or leave its target alone, the comparison is on raw bits instead of a tolerance. The
 * tests share no state beyond the small helpers at the top, so they can run in any order.
 */
#include "Common/Base/Math/tqMath.h"
#include "Tests/Base/Support/tqMathTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using tqMathTest::Random;

namespace
{
// Takes the elements in reading order, row by row, and regroups them into the columns that setCols
// expects: a, d, g form column 0.
tqMatrix3 rows3(tqReal a, tqReal b, tqReal c, tqReal d, tqReal e, tqReal f, tqReal g, tqReal h, tqReal i)
{
    tqMatrix3 m;
    m.setCols(tqVector4(a, d, g), tqVector4(b, e, h), tqVector4(c, f, i));
    return m;
}

// Stricter than comparing floats: 0 and -0 differ here, and the fourth float of each column counts
// too. The size n is in bytes.
tqBool sameBits(const void* a, const void* b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

// Random matrices with a determinant not too near zero, so that inverse products are well conditioned.
tqMatrix4 wellConditioned4(Random& random)
{
    // Adding 3 puts the diagonal in 1 to 5, but three off-diagonal values of up to 2 can still
    // outweigh it, so the determinant is checked and a poor matrix is drawn again.
    for (;;)
    {
        tqMatrix4 m = random.matrix4(-2.0f, 2.0f);
        for (int i = 0; i < 4; ++i)
        {
            m(i, i) += 3.0f;
        }
        if (std::fabs(m.getDeterminant()) > 1.0f)
        {
            return m;
        }
    }
}

// ---- tqMatrix3 ----

TEST(MathMatrix3, LayoutIsColumnsOfFourFloats)
{
    const tqMatrix3 m = rows3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // The first index of operator() is the row, the second the column: m(0, 2) is 3, while row 1
    // of column 0 is 4.
    EXPECT_EQ(m.m_cols[0](1), 4.0f);
    EXPECT_EQ(m(0, 2), 3.0f);
    const tqReal* raw = reinterpret_cast<const tqReal*>(&m);
    EXPECT_EQ(raw[4], 2.0f); // column 1 starts at float 4
    // Two calls must return the same object, so a reference to the identity can be held.
    EXPECT_EQ(&tqMatrix3::getIdentity(), &tqMatrix3::getIdentity());
    tqMatrix3 identity;
    identity.setIdentity();
    EXPECT_TRUE(sameBits(&tqMatrix3::getIdentity(), &identity, sizeof(identity)));
}

TEST(MathMatrix3, ProductsAndTransposes)
{
    Random random(31);
    for (int n = 0; n < 500; ++n)
    {
        const tqMatrix3 a = random.matrix3(-3, 3);
        const tqMatrix3 b = random.matrix3(-3, 3);
        const auto ad = tqMathTest::toDouble(a), bd = tqMathTest::toDouble(b);
        tqMatrix3 p;
        p.setMul(a, b);
        // Elements can reach 3 * 3 * 3 = 27, where neighbouring floats lie about 1.9e-6 apart, so
        // 1e-5 allows roughly five rounding steps.
        ASSERT_LT(tqMathTest::maxDifference(tqMathTest::toDouble(p), tqMathTest::multiply(ad, bd)), 1e-5);
        for (int c = 0; c < 3; ++c)
        {
            // The unused fourth float must come out as exactly zero, not merely small, because
            // isOk reads it as well.
            ASSERT_EQ(p.m_cols[c](3), 0.0f);
        }
        tqMatrix3 at, bt, expected, got;
        at.setTranspose(a);
        bt.setTranspose(b);
        expected.setMul(at, b);
        // setTransposeMul(a, b) is transpose(a) * b and setMulTranspose(a, b) is a * transpose(b);
        // both are checked against an explicit transpose followed by setMul.
        got.setTransposeMul(a, b);
        ASSERT_TRUE(got.isApproximatelyEqual(expected, 1e-5f));
        expected.setMul(a, bt);
        got.setMulTranspose(a, b);
        ASSERT_TRUE(got.isApproximatelyEqual(expected, 1e-5f));
        // aliasing: this may be an operand
        tqMatrix3 alias = a;
        alias.setMul(alias, b);
        // Tolerance 0: the aliased product must equal the separate one, which fails if a column is
        // overwritten before its last read.
        ASSERT_TRUE(alias.isApproximatelyEqual(p, 0.0f));
        alias = a;
        alias.transpose();
        ASSERT_TRUE(alias.isApproximatelyEqual(at, 0.0f));
        ASSERT_NEAR(a.getDeterminant(), tqMathTest::determinant(ad), 1e-4);
    }
}

TEST(MathMatrix3, ScalarOperations)
{
    const tqMatrix3 m = rows3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    tqMatrix3 r;
    r.setMulScalar(2.0f, m);
    EXPECT_TRUE(r.isApproximatelyEqual(rows3(2, 4, 6, 8, 10, 12, 14, 16, 18), 0.0f));
    // r carries over from step to step: 2m, then 2m - m = m, then m + m = 2m. Small whole numbers
    // are exact in float, so tolerance 0 is fair.
    r.addMul(-1.0f, m);
    EXPECT_TRUE(r.isApproximatelyEqual(m, 0.0f));
    r.add(m);
    EXPECT_TRUE(r.isApproximatelyEqual(rows3(2, 4, 6, 8, 10, 12, 14, 16, 18), 0.0f));
}

TEST(MathMatrix3, NormsAndSymmetry)
{
    const tqMatrix3 m = rows3(1, 2, 0, 2, -3, 4, 0, 4, 5);
    // The squares sum to 75 over all nine elements. Leaving out the diagonal's 1 + 9 + 25 gives 40
    // for the off-diagonal norm, which counts both halves of the matrix.
    EXPECT_FLOAT_EQ(m.getFrobeniusNorm(), std::sqrt(1.0f + 4 + 4 + 9 + 16 + 16 + 25));
    EXPECT_FLOAT_EQ(m.getOffDiagonalNorm(), std::sqrt(4.0f + 4 + 16 + 16));
    EXPECT_TRUE(m.isSymmetric(0.0f));
    tqMatrix3 n = m;
    // Element (0, 1) becomes 2.01 against 2 at (1, 0). That gap of 0.01 lies between the two
    // tolerances tried next.
    n(0, 1) += 0.01f;
    EXPECT_FALSE(n.isSymmetric(0.005f));
    EXPECT_TRUE(n.isSymmetric(0.02f));
}

TEST(MathMatrix3, IsOkLooksAtAllTwelveFloats)
{
    tqMatrix3 m = rows3(1, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_TRUE(m.isOk());
    // The nine real elements stay finite; the infinity sits in the padding of column 1 and must be
    // enough to fail the check.
    m.m_cols[1](3) = std::numeric_limits<tqReal>::infinity();
    EXPECT_FALSE(m.isOk());
}

TEST(MathMatrix3, CrossSkewSymmetricActsAsCrossProduct)
{
    Random random(32);
    for (int i = 0; i < 200; ++i)
    {
        const tqVector4 v = random.vector(-5, 5);
        const tqVector4 x = random.vector(-5, 5);
        tqMatrix3 m;
        m.setCrossSkewSymmetric(v);
        tqVector4 byMatrix, byCross;
        // setRotatedDir is used here as a plain matrix-vector product, since a skew-symmetric
        // matrix is not a rotation.
        byMatrix.setRotatedDir(m, x);
        byCross.setCross(v, x);
        ASSERT_TRUE(byMatrix.isApproximatelyEqual(byCross, 1e-5f));
    }
}

TEST(MathMatrix3, InvertThresholdIsEpsilonCubed)
{
    // Determinant 1e-6: above 0.001^3 = 1e-9, so the 3x3 inverts.
    tqMatrix3 m;
    m.setDiagonal(0.01f, 0.01f, 0.01f);
    ASSERT_NEAR(m.getDeterminant(), 1e-6f, 1e-12f);
    EXPECT_EQ(m.invert(0.001f), TQ_SUCCESS);
    tqMatrix3 expected;
    expected.setDiagonal(100.0f, 100.0f, 100.0f);
    EXPECT_TRUE(m.isApproximatelyEqual(expected, 1e-3f));

    // Determinant 1e-10 is at or below 1e-9: failure, matrix unchanged.
    tqMatrix3 small;
    small.setDiagonal(1e-5f, 1e-5f, 1.0f);
    // invert works in place, so a copy is needed to show that a failed call wrote nothing.
    const tqMatrix3 before = small;
    EXPECT_EQ(small.invert(0.001f), TQ_FAILURE);
    EXPECT_TRUE(sameBits(&small, &before, sizeof(small)));

    // Row 1 is twice row 0. The determinant is -2 - 4 + 6 = 0, exact in float, so no rounding
    // residue can lift it over the threshold.
    tqMatrix3 singular = rows3(1, 2, 3, 2, 4, 6, 0, 1, 1);
    const tqMatrix3 singularBefore = singular;
    EXPECT_EQ(singular.invert(tqMath::EPSILON), TQ_FAILURE);
    EXPECT_TRUE(sameBits(&singular, &singularBefore, sizeof(singular)));
}

TEST(MathMatrix3, InverseProductsOnRandomInputs)
{
    Random random(33);
    for (int n = 0; n < 2000; ++n)
    {
        tqMatrix3 m = random.matrix3(-1, 1);
        for (int i = 0; i < 3; ++i)
        {
            // The diagonal moves to 1.5 to 3.5 while the other elements stay within 1, which makes
            // a nearly singular matrix unlikely without redrawing.
            m(i, i) += 2.5f;
        }
        tqMatrix3 inverse = m;
        ASSERT_EQ(inverse.invert(tqMath::EPSILON), TQ_SUCCESS);
        tqMatrix3 product;
        product.setMul(m, inverse);
        ASSERT_TRUE(product.isApproximatelyEqual(tqMatrix3::getIdentity(), 1e-5f));
        // In exact arithmetic one order would imply the other, but rounding errors differ by side,
        // so both are tested.
        product.setMul(inverse, m);
        ASSERT_TRUE(product.isApproximatelyEqual(tqMatrix3::getIdentity(), 1e-5f));
        for (int c = 0; c < 3; ++c)
        {
            ASSERT_EQ(inverse.m_cols[c](3), 0.0f);
        }
    }
}

TEST(MathMatrix3, InvertSymmetric)
{
    // Symmetric positive definite: the same as the general inverse.
    const tqMatrix3 m = rows3(4, 1, 0.5f, 1, 3, 0.25f, 0.5f, 0.25f, 2);
    tqMatrix3 general = m;
    ASSERT_EQ(general.invert(tqMath::EPSILON), TQ_SUCCESS);
    tqMatrix3 symmetric = m;
    // Unlike invert, this call takes no epsilon. The matrix is diagonally dominant with
    // determinant 21.25, far from the singular cases below.
    symmetric.invertSymmetric();
    EXPECT_TRUE(symmetric.isApproximatelyEqual(general, 1e-6f));

    // A negative determinant keeps its sign: the inverse of a reflection is itself.
    tqMatrix3 reflection;
    reflection.setDiagonal(-1.0f, 2.0f, 4.0f);
    // The determinant is -8 and the diagonal cofactors are 8, -4 and -2, giving -1, 0.5 and 0.25.
    // Dividing by the magnitude alone would flip all three signs.
    reflection.invertSymmetric();
    tqMatrix3 expectedReflection;
    expectedReflection.setDiagonal(-1.0f, 0.5f, 0.25f);
    EXPECT_TRUE(reflection.isApproximatelyEqual(expectedReflection, 1e-7f));

    // Singular: no failure and no infinity; the determinant is taken as 2^-69.
    tqMatrix3 zero;
    zero.setZero();
    // Here and in the all-ones matrix every cofactor is 0 (1 * 1 - 1 * 1 in the latter), so even a
    // tiny divisor leaves a finite result.
    zero.invertSymmetric();
    EXPECT_TRUE(zero.isOk());
    tqMatrix3 rankOne = rows3(1, 1, 1, 1, 1, 1, 1, 1, 1);
    rankOne.invertSymmetric();
    EXPECT_TRUE(rankOne.isOk());
}

// ---- Jacobi diagonalisation ----

TEST(MathDiagonalize, DiagonalMatrixRunsNoStep)
{
    tqMatrix3 m;
    m.setDiagonal(3.0f, -2.0f, 0.5f);
    tqMatrix3 vectors;
    tqVector4 values;
    EXPECT_EQ(m.diagonalizeSymmetric(vectors, values, 20, 1e-6f), TQ_SUCCESS);
    // No step ran: exactly the identity and exactly the diagonal.
    EXPECT_TRUE(sameBits(&vectors, &tqMatrix3::getIdentity(), sizeof(vectors)));
    EXPECT_TRUE(values.isApproximatelyEqual(tqVector4(3.0f, -2.0f, 0.5f, 0.0f), 0.0f));
}

TEST(MathDiagonalize, ZeroMatrixRunsEveryStepAsAZeroRotation)
{
    tqMatrix3 zero;
    zero.setZero();
    tqMatrix3 vectors;
    tqVector4 values;
    // Success is expected with the exact identity; a NaN from dividing zero by zero would break
    // the bit comparison.
    EXPECT_EQ(zero.diagonalizeSymmetric(vectors, values, 7, 1e-6f), TQ_SUCCESS);
    EXPECT_TRUE(sameBits(&vectors, &tqMatrix3::getIdentity(), sizeof(vectors)));
    EXPECT_TRUE(values.isApproximatelyEqual(tqMath::s_zeroVector, 0.0f));
}

TEST(MathDiagonalize, NonSymmetricFailsWithOutputsUntouched)
{
    const tqMatrix3 m = rows3(1, 2, 0, 0, 1, 0, 0, 0, 1);
    tqMatrix3 vectors;
    // The 7s and 9s are markers that no result for this matrix would produce, so a write before
    // the symmetry check would show.
    vectors.setDiagonal(7, 7, 7);
    tqVector4 values(9, 9, 9, 9);
    const tqMatrix3 vectorsBefore = vectors;
    EXPECT_EQ(m.diagonalizeSymmetric(vectors, values, 20, 1e-6f), TQ_FAILURE);
    EXPECT_TRUE(sameBits(&vectors, &vectorsBefore, sizeof(vectors)));
    EXPECT_TRUE(values.isApproximatelyEqual(tqVector4(9, 9, 9, 9), 0.0f));
}

TEST(MathDiagonalize, TooFewStepsFailsWithOutputsWritten)
{
    // All three off-diagonal pairs are non-zero and one Jacobi rotation clears a single pair, so
    // one step cannot finish. Unlike the non-symmetric case, this failure does write its outputs,
    // so the status alone does not tell a caller whether they changed.
    const tqMatrix3 m = rows3(2, 1, 0.5f, 1, 3, 0.7f, 0.5f, 0.7f, 1);
    tqMatrix3 vectors;
    vectors.setZero();
    tqVector4 values(9, 9, 9, 9);
    EXPECT_EQ(m.diagonalizeSymmetric(vectors, values, 1, 1e-6f), TQ_FAILURE);
    EXPECT_NE(values(0), 9.0f);
    EXPECT_EQ(values(3), 0.0f);
    // vectors started as zero with determinant 0; a value of 1 shows that it now holds a rotation.
    EXPECT_NEAR(vectors.getDeterminant(), 1.0f, 1e-5f);
}

TEST(MathDiagonalize, KnownEigenvalues)
{
    // [[2, 1], [1, 2]] block has eigenvalues 1 and 3; the third axis is 5.
    const tqMatrix3 m = rows3(2, 1, 0, 1, 2, 0, 0, 0, 5);
    tqMatrix3 vectors;
    tqVector4 values;
    ASSERT_EQ(m.diagonalizeSymmetric(vectors, values, 20, 1e-6f), TQ_SUCCESS);
    tqReal sorted[3] = {values(0), values(1), values(2)};
    // The eigenvalues are compared in sorted order so that the test does not depend on which axis
    // each one lands on.
    std::sort(sorted, sorted + 3);
    EXPECT_NEAR(sorted[0], 1.0f, 1e-5f);
    EXPECT_NEAR(sorted[1], 3.0f, 1e-5f);
    EXPECT_NEAR(sorted[2], 5.0f, 1e-5f);
}

// A = V diag(values) V^T with V orthonormal, to a tolerance relative to the matrix norm.
TEST(MathDiagonalize, ReconstructsRandomSymmetricMatrices)
{
    Random random(34);
    for (int n = 0; n < 2000; ++n)
    {
        const tqReal scale = random.real(0.01f, 100.0f);
        tqMatrix3 m;
        for (int i = 0; i < 3; ++i)
        {
            for (int j = i; j < 3; ++j)
            {
                // Writing both mirrored elements from one draw makes the matrix exactly symmetric,
                // as the solver requires.
                m(i, j) = m(j, i) = random.real(-scale, scale);
            }
            // The loop above fills only the nine elements, so the fourth float has to be set by
            // hand.
            m.m_cols[i](3) = 0.0f;
        }
        tqMatrix3 vectors;
        tqVector4 values;
        ASSERT_EQ(m.diagonalizeSymmetric(vectors, values, 50, 1e-6f), TQ_SUCCESS);
        tqMatrix3 gram;
        gram.setTransposeMul(vectors, vectors);
        ASSERT_TRUE(gram.isApproximatelyEqual(tqMatrix3::getIdentity(), 1e-5f));
        tqMatrix3 diagonal, scaled, rebuilt;
        diagonal.setDiagonal(values(0), values(1), values(2));
        scaled.setMul(vectors, diagonal);
        rebuilt.setMulTranspose(scaled, vectors);
        // The scale runs from 0.01 to 100, so a fixed tolerance would be too loose at one end or
        // too tight at the other.
        ASSERT_TRUE(rebuilt.isApproximatelyEqual(m, 1e-5f * m.getFrobeniusNorm())) << n;
        // eigenvalue sum is the trace
        ASSERT_NEAR(values(0) + values(1) + values(2), m(0, 0) + m(1, 1) + m(2, 2),
                    1e-5f * m.getFrobeniusNorm());
    }
}

// ---- tqRotation ----

TEST(MathRotation, OrthonormalTest)
{
    tqRotation r;
    r.setAxisAngle(tqVector4(0, 0, 1), 0.3f);
    EXPECT_TRUE(r.isOrthonormal(1e-6f));
    tqRotation scaled = r;
    // Column 0 now has length 1.01. Its squared length is off by 0.0201, so passing at 0.02 means
    // the tolerance is not applied to the raw squared length.
    scaled.m_cols[0].mul4(1.01f);
    EXPECT_FALSE(scaled.isOrthonormal(1e-3f));
    EXPECT_TRUE(scaled.isOrthonormal(0.02f));
    // Left-handed basis: column 0 x column 1 is minus column 2.
    tqRotation mirrored = r;
    // The negated column is still a unit vector perpendicular to the others, so lengths and dot
    // products cannot reveal the mirroring; handedness has to be tested too.
    mirrored.m_cols[2].setNeg4(mirrored.m_cols[2]);
    EXPECT_FALSE(mirrored.isOrthonormal(0.1f));
}

TEST(MathRotation, RenormalizeRemovesDrift)
{
    Random random(35);
    for (int n = 0; n < 500; ++n)
    {
        tqRotation r;
        r.setFromQuaternion(random.unitQuaternion());
        tqRotation drifted = r;
        for (int c = 0; c < 3; ++c)
        {
            drifted.m_cols[c].add4(random.vector(-0.001f, 0.001f));
        }
        drifted.renormalize();
        ASSERT_TRUE(drifted.isOrthonormal(1e-5f));
        // Being orthonormal is not enough: the result must also stay near the rotation before the
        // drift, within a few times the noise added.
        ASSERT_TRUE(drifted.isApproximatelyEqual(r, 5e-3f));
    }
}

// ---- tqMatrix4 ----

TEST(MathMatrix4, AssignmentCopiesSixteenFloatsInOrder)
{
    tqMatrix4 source;
    for (int i = 0; i < 16; ++i)
    {
        // Index 6 goes to column 1, row 2 as 6.5. All sixteen values are distinct, so a swapped or
        // skipped float would show.
        source.m_cols[i / 4](i % 4) = tqReal(i) + 0.5f;
    }
    tqMatrix4 copy;
    copy.setZero();
    copy = source;
    EXPECT_TRUE(sameBits(&copy, &source, sizeof(copy)));
    static_assert(std::is_trivially_copyable_v<tqMatrix4>);
}

TEST(MathMatrix4, RowAndColumnMajorForms)
{
    tqReal in[16];
    for (int i = 0; i < 16; ++i)
    {
        in[i] = tqReal(i);
    }
    tqMatrix4 m;
    m.set4x4ColumnMajor(in);
    EXPECT_EQ(m(1, 0), 1.0f); // column major: element 1 is row 1 of column 0
    EXPECT_EQ(m(0, 1), 4.0f);
    tqReal out[16];
    m.get4x4ColumnMajor(out);
    EXPECT_TRUE(sameBits(in, out, sizeof(in)));
    // Row-major output puts m(r, c) at out[4 * r + c], so out[1] is m(0, 1) = 4.
    m.get4x4RowMajor(out);
    EXPECT_EQ(out[1], 4.0f);
    EXPECT_EQ(out[4], 1.0f);
    tqMatrix4 fromRows;
    // Reading the same array as rows instead of columns must give exactly the transpose.
    fromRows.set4x4RowMajor(in);
    tqMatrix4 transposed;
    transposed.setTranspose(m);
    EXPECT_TRUE(sameBits(&fromRows, &transposed, sizeof(m)));
    transposed.transpose();
    EXPECT_TRUE(sameBits(&m, &transposed, sizeof(m)));
}

TEST(MathMatrix4, AffineFourthRow)
{
    tqMatrix4 m = tqMath::s_identityMatrix4;
    EXPECT_TRUE(m.isAffineTransformation());
    // An affine matrix has 0, 0, 0, 1 as its fourth row; both a zero and the final one are
    // disturbed so that the reset has to restore each kind.
    m(3, 1) = 0.5f;
    m(3, 3) = 2.0f;
    EXPECT_FALSE(m.isAffineTransformation());
    m.resetFourthRow();
    EXPECT_TRUE(m.isAffineTransformation());
    EXPECT_EQ(m(3, 3), 1.0f);
}

TEST(MathMatrix4, ArithmeticAndProducts)
{
    Random random(41);
    for (int n = 0; n < 500; ++n)
    {
        const tqMatrix4 a = random.matrix4(-3, 3);
        const tqMatrix4 b = random.matrix4(-3, 3);
        tqMatrix4 p;
        p.setMul(a, b);
        ASSERT_LT(
            tqMathTest::maxDifference(tqMathTest::toDouble(p),
                                      tqMathTest::multiply(tqMathTest::toDouble(a), tqMathTest::toDouble(b))),
            1e-5);
        tqMatrix4 inPlace = a;
        inPlace.mul(b);
        // mul must put b on the right and round exactly as setMul does, hence bits and not a
        // tolerance.
        ASSERT_TRUE(sameBits(&inPlace, &p, sizeof(p)));
        tqMatrix4 sum = a;
        sum.add(b);
        sum.sub(b);
        ASSERT_TRUE(sum.isApproximatelyEqual(a, 1e-5f));
        tqMatrix4 scaled;
        scaled.setMulScalar(2.0f, a);
        scaled.mulScalar(0.5f);
        // Scaling by 2 and then 0.5 only moves the exponent, so nothing is lost, whereas adding
        // and subtracting b above can drop low bits.
        ASSERT_TRUE(scaled.isApproximatelyEqual(a, 0.0f));
    }
}

TEST(MathMatrix4, InvertThresholdIsEpsilonNotCubed)
{
    // Determinant 1e-6 with epsilon 0.001: a 3x3 inverts, a 4x4 fails and stays unchanged.
    tqMatrix4 m = tqMath::s_identityMatrix4;
    m(0, 0) = 0.01f;
    m(1, 1) = 0.01f;
    m(2, 2) = 0.01f;
    ASSERT_NEAR(m.getDeterminant(), 1e-6f, 1e-12f);
    const tqMatrix4 before = m;
    EXPECT_EQ(m.invert(0.001f), TQ_FAILURE);
    EXPECT_TRUE(sameBits(&m, &before, sizeof(m)));
    // The failed call left m intact, so it can be tried again; 1e-6 is above the new threshold of
    // 1e-7.
    EXPECT_EQ(m.invert(1e-7f), TQ_SUCCESS);
    EXPECT_NEAR(m(0, 0), 100.0f, 1e-3f);

    tqMatrix4 copy;
    EXPECT_EQ(copy.setInverse(before, 0.001f), TQ_FAILURE);
    // On failure setInverse leaves the result holding a copy of its source, unlike setMulInverse,
    // which leaves the result as it was.
    EXPECT_TRUE(sameBits(&copy, &before, sizeof(copy)));
}

TEST(MathMatrix4, InverseProductsOnRandomInputs)
{
    Random random(42);
    for (int n = 0; n < 2000; ++n)
    {
        const tqMatrix4 m = wellConditioned4(random);
        tqMatrix4 inverse;
        ASSERT_EQ(inverse.setInverse(m, tqMath::EPSILON), TQ_SUCCESS);
        tqMatrix4 product;
        product.setMul(m, inverse);
        ASSERT_TRUE(product.isApproximatelyEqual(tqMath::s_identityMatrix4, 2e-5f));
        product.setMul(inverse, m);
        ASSERT_TRUE(product.isApproximatelyEqual(tqMath::s_identityMatrix4, 2e-5f));
    }
}

TEST(MathMatrix4, MulInverseUndoesTheRightFactor)
{
    Random random(43);
    for (int n = 0; n < 1000; ++n)
    {
        const tqMatrix4 a = random.matrix4(-3, 3);
        const tqMatrix4 b = wellConditioned4(random);
        tqMatrix4 r;
        // r is a * inverse(b), so multiplying by b on the right must give a back. Errors of the
        // inverse and two products add up, hence the wider tolerance.
        ASSERT_EQ(r.setMulInverse(a, b), TQ_SUCCESS);
        r.mul(b);
        ASSERT_TRUE(r.isApproximatelyEqual(a, 1e-4f));
    }
}

// A singular right factor must not give a product with the uninverted matrix.
TEST(MathMatrix4, MulInverseWithSingularMatrixFailsAndLeavesTheResultUnchanged)
{
    tqMatrix4 a = tqMath::s_identityMatrix4;
    a(0, 3) = 5.0f;
    tqMatrix4 singular = tqMath::s_identityMatrix4;
    singular(2, 2) = 0.0f;
    tqMatrix4 r;
    r.setZero();
    // The lone 42 makes r differ from zero, from a and from a times the singular matrix, so any
    // write shows.
    r(1, 2) = 42.0f;
    const tqMatrix4 before = r;
    EXPECT_EQ(r.setMulInverse(a, singular), TQ_FAILURE);
    EXPECT_TRUE(sameBits(&r, &before, sizeof(r)));
    // The same holds when the result is the left operand.
    tqMatrix4 self = a;
    // With the result aliasing the left operand, the inversion must be known to succeed before
    // anything is stored.
    EXPECT_EQ(self.setMulInverse(self, singular), TQ_FAILURE);
    EXPECT_TRUE(sameBits(&self, &a, sizeof(self)));
}
} // namespace
