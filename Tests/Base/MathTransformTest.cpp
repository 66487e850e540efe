/*
 * Tests rigid transforms, transforms made of translation, quaternion and scale, and the
 * decomposition of 4x4 matrices into such parts. The usual check turns the operands into tqMatrix4
 * with asMatrix, does the same work with plain matrix arithmetic and compares the two within a
 * tolerance. A tolerance of zero, or memcmp, marks results that must agree exactly, such as copies
 * and in-place forms. Random inputs come from generators with fixed seeds, local to each test, so
 * the tests share no generator state.
 */
#include "Common/Base/Math/tqMath.h"
#include "Common/Base/System/Error/tqError.h"
#include "Tests/Base/Support/tqMathTestUtil.h"
#include "Tests/Base/Support/tqRecordingError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using tqMathTest::Random;
using tqMathTest::rotationDistance;

namespace
{
// The two asMatrix overloads bring both transform types to one common form, so that mixed products
// can be checked against a single matrix product.
tqMatrix4 asMatrix(const tqTransform& t)
{
    tqMatrix4 m;
    m.setTransform(t);
    return m;
}

tqMatrix4 asMatrix(const tqQsTransform& t)
{
    tqMatrix4 m;
    t.toMatrix4(m);
    return m;
}

// Callers pass a lower scale bound of 0.2, well away from zero, because inverse transforms and the
// recovery of a rotation from a matrix both need a scale that can be divided out. Negative scales
// are made by the one test that wants them.
tqQsTransform randomQs(Random& random, tqReal minScale, tqReal maxScale)
{
    return tqQsTransform(random.vector(-10, 10), random.unitQuaternion(), random.vector(minScale, maxScale));
}

// ---- tqTransform ----

TEST(MathTransform, IdentityConstants)
{
    const tqTransform& id = tqTransform::getIdentity();
    EXPECT_TRUE(id.m_rotation.isApproximatelyEqual(tqMatrix3::getIdentity(), 0.0f));
    EXPECT_TRUE(id.m_translation.isApproximatelyEqual(tqMath::s_zeroVector, 0.0f));
    EXPECT_TRUE(
        tqMath::s_quaternionIdentityAndUnitScale[0].isApproximatelyEqual(tqVector4(0, 0, 0, 1), 0.0f));
    // Entry 0 is the identity quaternion and entry 1 the unit scale, whose w is 0 and not 1.
    EXPECT_TRUE(
        tqMath::s_quaternionIdentityAndUnitScale[1].isApproximatelyEqual(tqVector4(1, 1, 1, 0), 0.0f));
    tqMatrix4 m = asMatrix(id);
    EXPECT_TRUE(m.isApproximatelyEqual(tqMath::s_identityMatrix4, 0.0f));
}

TEST(MathTransform, MulInverseMulOfItselfIsTheIdentity)
{
    Random random(51);
    for (int n = 0; n < 200; ++n)
    {
        const tqTransform a = random.transform();
        tqTransform r;
        // Forms a^-1 * a, so the rotation is the identity only up to rounding, while the
        // translation has nothing to round.
        r.setMulInverseMul(a, a);
        ASSERT_TRUE(r.isApproximatelyEqual(tqTransform::s_identity, 1e-5f));
        ASSERT_EQ(r.m_translation(0), 0.0f); // b.t - a.t is exactly zero
    }
}

TEST(MathTransform, FourByFourFormHasWZeroAndOne)
{
    Random random(52);
    const tqTransform t = random.transform();
    tqReal out[16];
    // Element (row, column) is stored at index 4 * column + row. Indices 3, 7, 11 and 15 are
    // therefore the bottom row, and 12 to 14 the translation.
    t.get4x4ColumnMajor(out);
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_EQ(out[7], 0.0f);
    EXPECT_EQ(out[11], 0.0f);
    EXPECT_EQ(out[15], 1.0f);
    EXPECT_EQ(out[12], t.m_translation(0));
    // Row 1, column 2 is index 9; a transposed layout would put a different element there.
    EXPECT_EQ(out[4 * 2 + 1], t.m_rotation(1, 2));
    tqTransform back;
    back.set4x4ColumnMajor(out);
    // Reading the array back involves no arithmetic, so the tolerance is zero.
    EXPECT_TRUE(back.isApproximatelyEqual(t, 0.0f));
    tqMatrix4 m;
    m.setFromTransform(t);
    tqReal fromMatrix[16];
    m.get4x4ColumnMajor(fromMatrix);
    // Both routes to the array must agree bit for bit, which also tells 0 from -0.
    EXPECT_EQ(std::memcmp(out, fromMatrix, sizeof(out)), 0);
}

// Composition agrees with the product of the 4x4 forms, and each inverse form undoes its partner.
TEST(MathTransform, CompositionAndInversesOnRandomInputs)
{
    Random random(53);
    for (int n = 0; n < 2000; ++n)
    {
        const tqTransform a = random.transform();
        const tqTransform b = random.transform();
        tqTransform ab;
        ab.setMul(a, b);
        tqMatrix4 expected;
        // setMul(a, b) has to match the matrix product A * B, which means that b acts on a point
        // first and a second.
        expected.setMul(asMatrix(a), asMatrix(b));
        ASSERT_TRUE(asMatrix(ab).isApproximatelyEqual(expected, 1e-4f));

        tqTransform inPlace = a;
        inPlace.mul(b);
        // The in-place product must give exactly the values of setMul, so either can replace the
        // other.
        ASSERT_TRUE(inPlace.isApproximatelyEqual(ab, 0.0f));

        tqTransform inverse, identity;
        inverse.setInverse(a);
        identity.setMul(a, inverse);
        // Translations reach about 17 here, where one rounding step is 2e-6.
        ASSERT_TRUE(identity.isApproximatelyEqual(tqTransform::s_identity, 5e-5f));
        tqMatrix4 inverseMatrix;
        // The inverse of the full 4x4 matrix is a second, independent route to the same result.
        // Its status is asserted first because the output is used in the next comparison.
        ASSERT_EQ(inverseMatrix.setInverse(asMatrix(a), tqMath::EPSILON), TQ_SUCCESS);
        ASSERT_TRUE(asMatrix(inverse).isApproximatelyEqual(inverseMatrix, 1e-4f));

        tqTransform r;
        r.setMulInverseMul(a, ab); // a^-1 (a b) = b
        ASSERT_TRUE(r.isApproximatelyEqual(b, 1e-4f));
        r.setMulMulInverse(ab, b); // (a b) b^-1 = a
        ASSERT_TRUE(r.isApproximatelyEqual(a, 1e-4f));

        // Here the output is also the input. The inverse translation depends on the old rotation
        // and translation, so writing a member too early would show up as a difference from the
        // separate result.
        tqTransform alias = a;
        alias.setInverse(alias);
        ASSERT_TRUE(alias.isApproximatelyEqual(inverse, 0.0f));
    }
}

TEST(MathTransform, TransformedPoints)
{
    Random random(54);
    for (int n = 0; n < 2000; ++n)
    {
        const tqTransform t = random.transform();
        const tqVector4 v = random.vector(-10, 10);
        tqVector4 p;
        p.setTransformedPoint(t, v);
        const tqMatrix4 m = asMatrix(t);
        for (int i = 0; i < 3; ++i)
        {
            // The translation column is added whatever v(3) holds, so a point is treated as if its
            // w were 1.
            const tqReal expected = m(i, 0) * v(0) + m(i, 1) * v(1) + m(i, 2) * v(2) + m(i, 3);
            ASSERT_NEAR(p(i), expected, 1e-4f);
        }
        // The result has w exactly 0, not the 1 of a homogeneous point.
        ASSERT_EQ(p(3), 0.0f);
        tqVector4 back;
        back.setTransformedInversePoint(t, p);
        ASSERT_TRUE(back.isApproximatelyEqual(v, 1e-4f));
    }
}

// Mixes a rigid transform with a scaled one in both orders. The result is a tqTransform, which has
// no separate scale, so the 3x3 part in m_rotation has to take up the scale and is then no longer
// a pure rotation.
TEST(MathTransform, ProductWithQsTransformUsesItsScale)
{
    Random random(55);
    for (int n = 0; n < 1000; ++n)
    {
        const tqTransform a = random.transform();
        const tqQsTransform b = randomQs(random, 0.2f, 3.0f);
        tqTransform r;
        r.setMul(a, b);
        tqMatrix4 expected;
        expected.setMul(asMatrix(a), asMatrix(b));
        ASSERT_TRUE(asMatrix(r).isApproximatelyEqual(expected, 1e-4f));
        // With b on the left its scale acts after the rotation of a, so the 3x3 part generally has
        // columns that are not orthogonal. It still has to equal the matrix product.
        r.setMul(b, a);
        expected.setMul(asMatrix(b), asMatrix(a));
        ASSERT_TRUE(asMatrix(r).isApproximatelyEqual(expected, 1e-4f));
    }
}

// ---- tqQsTransform ----

TEST(MathQsTransform, TransformedPositions)
{
    Random random(61);
    for (int n = 0; n < 2000; ++n)
    {
        const tqQsTransform t = randomQs(random, 0.2f, 3.0f);
        const tqVector4 v = random.vector(-10, 10);
        tqVector4 p;
        p.setTransformedPos(t, v);
        const tqMatrix4 m = asMatrix(t);
        for (int i = 0; i < 3; ++i)
        {
            // The matrix is translation * rotation * scale, so the position is scaled first, then
            // rotated, then moved.
            const tqReal expected = m(i, 0) * v(0) + m(i, 1) * v(1) + m(i, 2) * v(2) + m(i, 3);
            ASSERT_NEAR(p(i), expected, 1e-4f);
        }
        tqVector4 back;
        back.setTransformedInversePos(t, p);
        // The inverse divides by scales as small as 0.2, which can enlarge rounding errors five
        // times; hence a wider tolerance than for the forward direction.
        ASSERT_TRUE(back.isApproximatelyEqual(v, 1e-3f));
        ASSERT_EQ(back(3), 0.0f);
        tqReal columns[16];
        t.get4x4ColumnMajor(columns);
        tqReal fromMatrix[16];
        m.get4x4ColumnMajor(fromMatrix);
        ASSERT_EQ(std::memcmp(columns, fromMatrix, sizeof(columns)), 0);
    }
}

TEST(MathQsTransform, TransformRoundTrip)
{
    Random random(62);
    for (int n = 0; n < 2000; ++n)
    {
        const tqTransform t = random.transform();
        tqQsTransform qs;
        qs.setFromTransform(t);
        // A rigid transform has no scale, so the stored value must be exactly one, here in w as
        // well.
        EXPECT_TRUE(qs.m_scale.isApproximatelyEqual(tqVector4(1, 1, 1, 1), 0.0f));
        tqTransform back;
        qs.copyToTransform(back);
        // The rotation passes from matrix to quaternion and back, so a few rounding steps are
        // allowed but no more.
        ASSERT_TRUE(back.isApproximatelyEqual(t, 2e-6f));
    }
}

TEST(MathQsTransform, IsOkAndApproximateEquality)
{
    tqQsTransform t(tqVector4(1, 2, 3, std::nanf("")), tqQuaternion(0, 0, 0, 1),
                    tqVector4(1, 1, 1, std::numeric_limits<tqReal>::infinity()));
    EXPECT_TRUE(t.isOk()); // the w of translation and scale is not part of the transform
    t.m_translation(1) = std::numeric_limits<tqReal>::infinity();
    EXPECT_FALSE(t.isOk());
    // Restores the finite value so that the next check can fail only because of the rotation, a
    // quaternion of length 2 where a unit one is required.
    t.m_translation(1) = 2.0f;
    t.m_rotation.set(0, 0, 0, 2);
    EXPECT_FALSE(t.isOk());

    const tqQsTransform a(tqVector4(1, 2, 3), tqQuaternion(0, 0.6f, 0, 0.8f), tqVector4(1, 2, 3));
    tqQsTransform b = a;
    b.m_rotation.m_vec.setNeg4(b.m_rotation.m_vec);
    EXPECT_TRUE(a.isApproximatelyEqual(b, 1e-6f)); // -q is the same rotation
    b = a;
    // A difference of 0.01 lies between the two tolerances used next, so the same pair must be
    // rejected at 1e-3 and accepted at 0.02.
    b.m_scale(2) += 0.01f;
    EXPECT_FALSE(a.isApproximatelyEqual(b, 1e-3f));
    EXPECT_TRUE(a.isApproximatelyEqual(b, 0.02f));
    b = a;
    b.m_translation(0) += 0.01f;
    EXPECT_FALSE(a.isApproximatelyEqual(b, 1e-3f));
}

TEST(MathQsTransform, FromMatrixRecoversRandomTransforms)
{
    Random random(63);
    for (int n = 0; n < 2000; ++n)
    {
        const tqQsTransform t = randomQs(random, 0.2f, 5.0f);
        tqQsTransform back;
        // The scales are positive, so the parts are unique apart from the sign of the quaternion,
        // which isApproximatelyEqual ignores.
        ASSERT_TRUE(back.setFromMatrix4(asMatrix(t))); // no skew
        ASSERT_TRUE(back.isApproximatelyEqual(t, 1e-4f)) << n;
    }
}

TEST(MathQsTransform, DivideByWeightsAndNormalize)
{
    // Six entries make one group of four and a rest of two, so both ways through the function are
    // used.
    std::vector<tqQsTransform> t(6);
    std::vector<tqReal> weights = {2.0f, 0.5f, 4.0f, 1.0f, 0.25f, 8.0f};
    for (int i = 0; i < 6; ++i)
    {
        t[i] = tqQsTransform(tqVector4(2, 4, 6, 8), tqQuaternion(0, 0, 0, weights[i]), tqVector4(4, 4, 4, 4));
    }
    // Its weight is 1, so only normalisation changes this rotation: length 5 turns (0, 3, 0, 4)
    // into (0, 0.6, 0, 0.8).
    t[3].m_rotation.set(0, 3, 0, 4);
    EXPECT_EQ(tqQsTransform::divideByWeightsAndNormalize(t.data(), weights.data(), 6), TQ_SUCCESS);
    for (int i = 0; i < 6; ++i)
    {
        // Translation and scale are divided in all four components: weight 0.5 gives k = 2 and a
        // translation of (4, 8, 12, 16).
        const tqReal k = 1.0f / weights[i];
        EXPECT_TRUE(t[i].m_translation.isApproximatelyEqual(tqVector4(2 * k, 4 * k, 6 * k, 8 * k), 1e-6f));
        EXPECT_TRUE(t[i].m_scale.isApproximatelyEqual(tqVector4(4 * k, 4 * k, 4 * k, 4 * k), 1e-6f));
        EXPECT_NEAR(t[i].m_rotation.m_vec.length4(), 1.0f, 1e-6f);
    }
    EXPECT_TRUE(t[3].m_rotation.m_vec.isApproximatelyEqual(tqVector4(0, 0.6f, 0, 0.8f), 1e-6f));
    // A count of zero is valid and reports success.
    EXPECT_EQ(tqQsTransform::divideByWeightsAndNormalize(t.data(), weights.data(), 0), TQ_SUCCESS);
}

// Zero quaternions, in the groups of four as well as in the rest, stay zero; zero, non-finite and
// tiny weights leave their entry undivided and make the call fail, so no NaN or infinity appears.
TEST(MathQsTransform, DivideByWeightsNeverProducesNanOrInfinity)
{
    const tqReal inf = std::numeric_limits<tqReal>::infinity();
    // Nine weights fill two groups of four and leave one over. Entries 1, 3, 4, 5 and 6 are bad:
    // 1e-39f is not zero, but its reciprocal exceeds the largest float, and -0.0f counts as zero.
    std::vector<tqReal> weights = {1.0f, 0.0f, 2.0f, 1e-39f, inf, std::nanf(""), -0.0f, 1.0f, 1.0f};
    const int count = int(weights.size());
    std::vector<tqQsTransform> t(count);
    for (int i = 0; i < count; ++i)
    {
        // A zero quaternion has no direction, so normalising it by plain division would give NaN
        // even where the weight is good.
        t[i] = tqQsTransform(tqVector4(1, 2, 3, 0), tqQuaternion(0, 0, 0, 0), tqVector4(1, 1, 1, 0));
    }
    EXPECT_EQ(tqQsTransform::divideByWeightsAndNormalize(t.data(), weights.data(), count), TQ_FAILURE);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_TRUE(t[i].m_translation.isOk4()) << i;
        EXPECT_TRUE(t[i].m_scale.isOk4()) << i;
        EXPECT_TRUE(t[i].m_rotation.m_vec.isApproximatelyEqual(tqMath::s_zeroVector, 0.0f)) << i;
    }
    // Bad weights leave the entry as it was; good ones divide.
    EXPECT_TRUE(t[1].m_translation.isApproximatelyEqual(tqVector4(1, 2, 3, 0), 0.0f));
    EXPECT_TRUE(t[3].m_translation.isApproximatelyEqual(tqVector4(1, 2, 3, 0), 0.0f));
    EXPECT_TRUE(t[4].m_translation.isApproximatelyEqual(tqVector4(1, 2, 3, 0), 0.0f));
    // Entry 2 shares its group with two bad weights and must still be divided by 2, so the check
    // works per entry and not per group.
    EXPECT_TRUE(t[2].m_translation.isApproximatelyEqual(tqVector4(0.5f, 1, 1.5f, 0), 0.0f));
}

TEST(MathQsTransform, BadWeightsAreReportedOnce)
{
    // Collects the reports raised while it exists, so it has to be created before the calls under
    // test.
    tqRecordingError recorder;
    std::vector<tqQsTransform> t(3);
    for (tqQsTransform& x : t)
    {
        x.setIdentity();
    }
    const tqReal good[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(tqQsTransform::divideByWeightsAndNormalize(t.data(), good, 3), TQ_SUCCESS);
    EXPECT_TRUE(recorder.m_reports.empty());
    const tqReal bad[3] = {0.0f, 1.0f, 0.0f};
    EXPECT_EQ(tqQsTransform::divideByWeightsAndNormalize(t.data(), bad, 3), TQ_FAILURE);
    // Two bad weights give a single warning that holds the count. The size is asserted because the
    // next lines read the first report.
    ASSERT_EQ(recorder.m_reports.size(), 1u);
    EXPECT_EQ(recorder.m_reports[0].kind, int(tqError::MESSAGE_WARNING));
    EXPECT_NE(recorder.m_reports[0].text.find("2 of 3"), std::string::npos) << recorder.m_reports[0].text;
}

// ---- decomposition ----

TEST(MathDecomposition, MirrorOnX)
{
    // A mirror cannot be expressed by a quaternion. The rotation must stay the identity and the
    // sign must go into the x scale.
    tqMatrix4 m = tqMath::s_identityMatrix4;
    m(0, 0) = -1.0f;
    tqMatrixDecomposition::Decomposition d;
    tqMatrixDecomposition::decomposeMatrix(m, d);
    EXPECT_TRUE(d.m_flips);
    EXPECT_TRUE(d.m_hasScale);
    EXPECT_FALSE(d.m_hasSkew);
    EXPECT_LT(rotationDistance(d.m_rotation, tqQuaternion(0, 0, 0, 1)), 1e-6f);
    EXPECT_TRUE(d.m_scale.isApproximatelyEqual(tqVector4(-1, 1, 1, 0), 1e-6f));
    // The translation is the whole fourth column of the matrix, so its w is 1, whereas the w of
    // the scale is 0.
    EXPECT_TRUE(d.m_translation.isApproximatelyEqual(tqVector4(0, 0, 0, 1), 0.0f));
}

TEST(MathDecomposition, Table)
{
    // rows lists the upper 3x3 row by row. scale is compared only for entries without skew, so the
    // zeros of the shear entry are never used.
    struct Case
    {
        const char* name;
        tqReal rows[9];
        tqBool hasScale, hasSkew, flips;
        tqVector4 scale;
    };
    // A scale of 1.0005 is too near one to set m_hasScale, though m_scale still reports it. For
    // "mirror z" the reflection appears on x: diag(1, 1, -1) equals a half turn about y, diag(-1,
    // 1, -1), times diag(-1, 1, 1).
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, false, false, false, tqVector4(1, 1, 1, 0)},
        {"scale", {2, 0, 0, 0, 3, 0, 0, 0, 0.5f}, true, false, false, tqVector4(2, 3, 0.5f, 0)},
        {"tiny scale", {1.0005f, 0, 0, 0, 1, 0, 0, 0, 1}, false, false, false, tqVector4(1.0005f, 1, 1, 0)},
        {"quarter turn", {0, -1, 0, 1, 0, 0, 0, 0, 1}, false, false, false, tqVector4(1, 1, 1, 0)},
        {"mirror z", {1, 0, 0, 0, 1, 0, 0, 0, -1}, true, false, true, tqVector4(-1, 1, 1, 0)},
        {"shear", {1, 0.5f, 0, 0, 1, 0, 0, 0, 1}, true, true, false, tqVector4(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        tqMatrix4 m = tqMath::s_identityMatrix4;
        for (int r = 0; r < 3; ++r)
        {
            for (int k = 0; k < 3; ++k)
            {
                m(r, k) = c.rows[r * 3 + k];
            }
        }
        // A translation that must come through unchanged whatever the 3x3 part is.
        m(0, 3) = 4.0f;
        tqMatrixDecomposition::Decomposition d;
        tqMatrixDecomposition::decomposeMatrix(m, d);
        EXPECT_EQ(d.m_hasScale, c.hasScale) << c.name;
        EXPECT_EQ(d.m_hasSkew, c.hasSkew) << c.name;
        EXPECT_EQ(d.m_flips, c.flips) << c.name;
        if (!c.hasSkew)
        {
            EXPECT_TRUE(d.m_scale.isApproximatelyEqual(c.scale, 1e-5f)) << c.name;
        }
        EXPECT_EQ(d.m_translation(0), 4.0f) << c.name;
        // R * (scale and skew) gives back the upper 3x3 in every case.
        tqRotation r;
        r.setFromQuaternion(d.m_rotation);
        tqMatrix3 rebuilt;
        rebuilt.setMul(r, d.m_scaleAndSkew);
        tqMatrix3 upper;
        upper.setCols(m.m_cols[0], m.m_cols[1], m.m_cols[2]);
        for (int k = 0; k < 3; ++k)
        {
            upper.m_cols[k](3) = 0.0f;
        }
        EXPECT_TRUE(rebuilt.isApproximatelyEqual(upper, 1e-5f)) << c.name;
        tqQsTransform qs;
        // The conversion can succeed for a mirror, since a negative scale represents it, but a
        // shear has no place in the three parts and must return false.
        EXPECT_EQ(qs.setFromMatrix4(m), !c.hasSkew) << c.name;
    }
}

TEST(MathDecomposition, SingularMatrixDoesNotClaimToBeClean)
{
    tqMatrix4 m = tqMath::s_identityMatrix4;
    // The y column becomes zero, so the determinant is zero and the matrix has no inverse. The
    // rotation must nevertheless come out finite.
    m(1, 1) = 0.0f;
    tqMatrixDecomposition::Decomposition d;
    tqMatrixDecomposition::decomposeMatrix(m, d);
    EXPECT_TRUE(d.m_rotation.m_vec.isOk4());
    EXPECT_TRUE(d.m_hasScale);
    EXPECT_TRUE(d.m_hasSkew); // a zero scale leaves no exact translation-rotation-scale form
}

// Translation * rotation * scale, decomposed, gives its parts back, with a reflection on x when the
// scale has an odd number of negative components.
TEST(MathDecomposition, RecoversRandomComposedTransforms)
{
    Random random(64);
    for (int n = 0; n < 2000; ++n)
    {
        tqQsTransform t = randomQs(random, 0.2f, 4.0f);
        // Used as a bit mask: bit i negates axis i. The value 5 negates x and z, which together
        // equal a half turn about y, so no flip is expected.
        const int negatives = random.integer(0, 7);
        for (int i = 0; i < 3; ++i)
        {
            if (negatives & (1 << i))
            {
                t.m_scale(i) = -t.m_scale(i);
            }
        }
        const tqMatrix4 m = asMatrix(t);
        tqMatrixDecomposition::Decomposition d;
        tqMatrixDecomposition::decomposeMatrix(m, d);
        const int negativeCount = (negatives & 1) + ((negatives >> 1) & 1) + ((negatives >> 2) & 1);
        ASSERT_EQ(d.m_flips, negativeCount % 2 == 1) << n;
        ASSERT_FALSE(d.m_hasSkew) << n;
        ASSERT_EQ(d.m_scale(3), 0.0f);
        // With negative scales the parts may differ from those of t and still describe the same
        // matrix, so the rebuilt matrix is compared. The parts themselves are compared only when
        // no component was negated.
        tqQsTransform rebuilt(d.m_translation, d.m_rotation, d.m_scale);
        ASSERT_TRUE(asMatrix(rebuilt).isApproximatelyEqual(m, 1e-4f)) << n;
        if (negativeCount == 0)
        {
            ASSERT_LT(rotationDistance(d.m_rotation, t.m_rotation), 1e-4f);
            // The w of the expected scale is set to 0, as checked above, and not taken from the
            // random vector.
            ASSERT_TRUE(d.m_scale.isApproximatelyEqual(tqVector4(t.m_scale(0), t.m_scale(1), t.m_scale(2), 0),
                                                       1e-4f));
        }
        // The polar basis is orthogonal.
        tqMatrix3 gram;
        // The transpose times the basis gives the identity for a rotation and for a reflection
        // alike, so this also holds for flipped inputs.
        gram.setTransposeMul(d.m_basis, d.m_basis);
        ASSERT_TRUE(gram.isApproximatelyEqual(tqMatrix3::getIdentity(), 1e-4f));
    }
}

TEST(MathDecomposition, OfATransformGoesThroughItsFourByFourForm)
{
    Random random(65);
    const tqTransform t = random.transform();
    tqMatrixDecomposition::Decomposition fromTransform, fromMatrix;
    tqMatrixDecomposition::decomposeMatrix(t, fromTransform);
    tqMatrixDecomposition::decomposeMatrix(asMatrix(t), fromMatrix);
    // Equal bits show that the overload for tqTransform gives the same quaternion as decomposing
    // the matrix form directly.
    EXPECT_EQ(std::memcmp(&fromTransform.m_rotation, &fromMatrix.m_rotation, sizeof(tqQuaternion)), 0);
    EXPECT_FALSE(fromTransform.m_hasScale);
    EXPECT_FALSE(fromTransform.m_hasSkew);
    EXPECT_FALSE(fromTransform.m_flips);
    tqQuaternion expected;
    // Converts the rotation matrix straight to a quaternion, a route that does not pass through
    // the decomposition.
    expected.setAndNormalize(t.m_rotation);
    EXPECT_LT(rotationDistance(fromTransform.m_rotation, expected), 1e-5f);
}
} // namespace
