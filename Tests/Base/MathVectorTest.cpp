/*
 * Tests tqVector4: the choice of a perpendicular vector, normalisation and its checks, products,
 * and rotation by matrix and by quaternion. Fixed tables cover ties and degenerate input, while
 * random vectors cover general properties such as unit length and orthogonality. Rotations are
 * measured against referenceRotate, which works in double precision, and then against each other,
 * so the matrix and quaternion forms must share one direction of rotation.
 */
#include "Common/Base/Math/tqMath.h"
#include "Tests/Base/Support/tqMathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using tqMathTest::axisAngle;
using tqMathTest::Random;

namespace
{
// Reference rotation of v by q through the matrix of Rodrigues' formula in double precision.
tqVector4 referenceRotate(const tqVector4& axis, double angle, const tqVector4& v)
{
    const tqMathTest::Mat3d m = tqMathTest::axisAngleMatrix(axis, angle);
    // The loop fills only x, y and z, so w stays 0 in the reference.
    tqVector4 r(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
    {
        r(i) = tqReal(m[i][0] * v(0) + m[i][1] * v(1) + m[i][2] * v(2));
    }
    return r;
}

// ---- tqVector4 ----

TEST(MathVector, PerpendicularTable)
{
    // The expected vectors swap the two components of largest magnitude, negate one and drop the
    // smallest, so the length to divide by is never needlessly small. If |x| equals |y|, y is
    // taken as i. For (-2, 4, 3) this gives (0, 3, -4) / 5.
    struct Case
    {
        tqVector4 input;
        tqVector4 expected;
    };
    const tqReal h = std::sqrt(0.5f);
    // The inverse length of (0.5, -3, 0), from 0.25 + 9 = 9.25.
    const tqReal k = 1.0f / std::sqrt(9.25f);
    const Case cases[] = {
        {tqVector4(0, 0, 0, 7), tqVector4(0, 0, 0, 0)},                // zero stays zero, w cleared
        {tqVector4(1, 0, 0), tqVector4(0, 0, -1)},                     // i 0, j 2
        {tqVector4(0, 1, 0), tqVector4(0, 0, -1)},                     // i 1, j 2
        {tqVector4(0, 0, 1), tqVector4(0, 1, 0)},                      // |z| is not below min(|x|, |y|) = 0
        {tqVector4(1, 1, 0), tqVector4(-h, h, 0)},                     // |z| below: i 1, j 0
        {tqVector4(3, 0.5f, 0), tqVector4(0.5f * k, -3 * k, 0)},       // i 0, j 1
        {tqVector4(-2, 4, 3), tqVector4(0, 0.6f, -0.8f)},              // i 1, j 2: (0, z, -y)
        {tqVector4(-2, 4, 1), tqVector4(-0.8944272f, -0.4472136f, 0)}, // i 1, j 0: (-y, x, 0)
    };
    for (const Case& c : cases)
    {
        tqVector4 r;
        r.setPerpendicular(c.input);
        EXPECT_TRUE(r.isApproximatelyEqual(c.expected, 1e-6f))
            << c.input(0) << " " << c.input(1) << " " << c.input(2) << " -> " << r(0) << " " << r(1) << " "
            << r(2);
    }
}

TEST(MathVector, PerpendicularIsUnitAndOrthogonalOnRandomInputs)
{
    Random random(11);
    for (int i = 0; i < 5000; ++i)
    {
        const tqVector4 v = random.vector(-100.0f, 100.0f, 5.0f);
        tqVector4 p;
        p.setPerpendicular(v);
        ASSERT_NEAR(p.length3(), 1.0f, 1e-5f);
        // Dividing by the length of v leaves the cosine of the angle, so one tolerance suits short
        // and long inputs.
        ASSERT_NEAR(p.dot3(v) / v.length3(), 0.0f, 1e-5f);
        ASSERT_EQ(p(3), 0.0f);
    }
}

TEST(MathVector, NormalizedTests)
{
    EXPECT_TRUE(tqVector4(1, 0, 0, 5).isNormalized3(1e-4f));
    // The w of 5 counts here, which makes the squared length 26.
    EXPECT_FALSE(tqVector4(1, 0, 0, 5).isNormalized4(1e-4f));
    EXPECT_TRUE(tqVector4(0.5f, 0.5f, 0.5f, 0.5f).isNormalized4(1e-4f));
    EXPECT_FALSE(tqVector4(1.01f, 0, 0).isNormalized3(1e-4f));
    // 1.01 is off by 0.01 in length and by 0.0201 in squared length; 0.03 covers both.
    EXPECT_TRUE(tqVector4(1.01f, 0, 0).isNormalized3(0.03f));
    // Comparisons with NaN are false, so the check must be written to reject it even under a huge
    // tolerance.
    EXPECT_FALSE(tqVector4(std::nanf(""), 0, 0).isNormalized3(10.0f));
    EXPECT_TRUE(tqVector4(1, 0, 0, std::nanf("")).isNormalized3(1e-4f));
    EXPECT_FALSE(tqVector4(1, 0, 0, std::nanf("")).isNormalized4(10.0f));
}

TEST(MathVector, NormalizeLeavesZeroAtZero)
{
    tqVector4 v(0, 0, 0, 0);
    // Dividing by a length of zero would give NaN; zero has to come back unchanged.
    v.normalize3();
    EXPECT_TRUE(v.isApproximatelyEqual(tqMath::s_zeroVector, 0.0f));
    v.normalize4();
    EXPECT_TRUE(v.isApproximatelyEqual(tqMath::s_zeroVector, 0.0f));
    tqVector4 tiny(1e-30f, 0, 0, 0); // its square underflows to zero
    tiny.normalize3();
    // Only finite components are required here, not unit length, because the computed length is
    // zero.
    EXPECT_TRUE(tiny.isOk4());
}

TEST(MathVector, CrossAndDot)
{
    tqVector4 c;
    // The inputs have w of 3 and 4 to show that w plays no part and comes out as 0.
    c.setCross(tqVector4(1, 0, 0, 3), tqVector4(0, 1, 0, 4));
    EXPECT_TRUE(c.isApproximatelyEqual(tqVector4(0, 0, 1, 0), 0.0f));
    c.setCross(tqVector4(1, 2, 3), tqVector4(4, 5, 6));
    EXPECT_TRUE(c.isApproximatelyEqual(tqVector4(-3, 6, -3, 0), 0.0f));
    // 5 + 12 + 21 = 38; the four-component form adds 4 * 8 and reaches 70.
    EXPECT_EQ(tqVector4(1, 2, 3, 4).dot3(tqVector4(5, 6, 7, 8)), 38.0f);
    EXPECT_EQ(tqVector4(1, 2, 3, 4).dot4(tqVector4(5, 6, 7, 8)), 70.0f);
}

TEST(MathVector, RotatedDirAndInverse)
{
    Random random(12);
    for (int i = 0; i < 1000; ++i)
    {
        const tqVector4 axis = random.unitVector();
        // Angles beyond half a turn in both directions are included, where the cosine of the half
        // angle, the w of a quaternion, turns negative.
        const tqReal angle = random.real(-6.0f, 6.0f);
        tqRotation r;
        r.setAxisAngle(axis, angle);
        const tqVector4 v = random.vector(-10, 10);
        tqVector4 rotated;
        rotated.setRotatedDir(r, v);
        ASSERT_TRUE(rotated.isApproximatelyEqual(referenceRotate(axis, angle, v), 1e-4f));
        tqVector4 back;
        back.setRotatedInverseDir(r, rotated);
        ASSERT_TRUE(back.isApproximatelyEqual(v, 1e-4f));
        // The quaternion form rotates the same way as the matrix form.
        const tqQuaternion q = axisAngle(axis, angle);
        tqVector4 byQuaternion;
        byQuaternion.setRotatedDir(q, v);
        ASSERT_TRUE(byQuaternion.isApproximatelyEqual(rotated, 1e-4f));
        // Starts from the result of the matrix form, so the two forms must agree in the inverse
        // direction as well.
        byQuaternion.setRotatedInverseDir(q, rotated);
        ASSERT_TRUE(byQuaternion.isApproximatelyEqual(v, 1e-4f));
    }
}

} // namespace
