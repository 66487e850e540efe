#include "Common/Base/Math/tqMath.h"
#include "Tests/Base/Support/tqMathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using tqMathTest::axisAngle;
using tqMathTest::Random;
using tqMathTest::rotationDistance;

namespace
{
// ---- tqQuaternion ----

TEST(MathQuaternion, IsOkAcceptsLengthSquaredBelow1001)
{
    // (x, 0, 0, 1) with x chosen so that the length squared is the intended float exactly.
    auto withLengthSquared = [](tqReal target)
    {
        tqQuaternion q(std::sqrt(target - 1.0f), 0, 0, 1);
        EXPECT_EQ(q.m_vec.lengthSquared4(), target);
        return q;
    };
    EXPECT_TRUE(withLengthSquared(1.0009f).isOk());
    EXPECT_FALSE(withLengthSquared(1.001f).isOk());
    EXPECT_TRUE(tqQuaternion(0, 0, 0, std::sqrt(0.9991f)).isOk());
    EXPECT_FALSE(tqQuaternion(0, 0, 0, std::sqrt(0.998f)).isOk());
    EXPECT_TRUE(tqQuaternion(0.5f, 0.5f, 0.5f, 0.5f).isOk());
    EXPECT_FALSE(tqQuaternion(0, 0, std::numeric_limits<tqReal>::infinity(), 1).isOk());
    EXPECT_FALSE(tqQuaternion(0, std::nanf(""), 0, 1).isOk());
}

TEST(MathQuaternion, HamiltonProductTable)
{
    struct Case
    {
        tqQuaternion a, b, expected;
    };
    // i j = k, j i = -k, i i = -1, and a general product worked out by hand.
    const Case cases[] = {
        {tqQuaternion(1, 0, 0, 0), tqQuaternion(0, 1, 0, 0), tqQuaternion(0, 0, 1, 0)},
        {tqQuaternion(0, 1, 0, 0), tqQuaternion(1, 0, 0, 0), tqQuaternion(0, 0, -1, 0)},
        {tqQuaternion(1, 0, 0, 0), tqQuaternion(1, 0, 0, 0), tqQuaternion(0, 0, 0, -1)},
        {tqQuaternion(1, 2, 3, 4), tqQuaternion(5, 6, 7, 8), tqQuaternion(24, 48, 48, -6)},
    };
    for (const Case& c : cases)
    {
        tqQuaternion r;
        r.setMul(c.a, c.b);
        EXPECT_TRUE(r.m_vec.isApproximatelyEqual(c.expected.m_vec, 0.0f));
    }
}

TEST(MathQuaternion, ProductAppliesTheRightFactorFirst)
{
    Random random(21);
    for (int i = 0; i < 2000; ++i)
    {
        const tqQuaternion q1 = random.unitQuaternion();
        const tqQuaternion q2 = random.unitQuaternion();
        const tqVector4 v = random.vector(-5, 5);
        tqQuaternion product;
        product.setMul(q1, q2);
        tqVector4 direct, step, stepped;
        direct.setRotatedDir(product, v);
        step.setRotatedDir(q2, v);
        stepped.setRotatedDir(q1, step);
        ASSERT_TRUE(direct.isApproximatelyEqual(stepped, 1e-4f));
        // In place: this = this * q
        tqQuaternion inPlace = q1;
        inPlace.mul(q2);
        ASSERT_TRUE(inPlace.m_vec.isApproximatelyEqual(product.m_vec, 0.0f));
        // Inverse undoes.
        tqQuaternion inverse, identity;
        inverse.setInverse(q1);
        identity.setMul(q1, inverse);
        ASSERT_LT(rotationDistance(identity, tqQuaternion(0, 0, 0, 1)), 1e-5f);
    }
}

TEST(MathQuaternion, AxisAngleMatchesRodrigues)
{
    Random random(22);
    for (int i = 0; i < 2000; ++i)
    {
        const tqVector4 axis = random.unitVector();
        const tqReal angle = random.real(-7.0f, 7.0f);
        tqRotation r;
        r.setFromQuaternion(axisAngle(axis, angle));
        const tqMathTest::Mat3d expected = tqMathTest::axisAngleMatrix(axis, angle);
        ASSERT_LT(tqMathTest::maxDifference(tqMathTest::toDouble(r), expected), 2e-6);
        ASSERT_TRUE(r.isOrthonormal(1e-5f));
    }
}

// Each branch of the conversion: positive trace and each diagonal element being the largest.
TEST(MathQuaternion, FromRotationCoversEveryBranch)
{
    const tqVector4 axes[] = {tqVector4(1, 0, 0), tqVector4(0, 1, 0), tqVector4(0, 0, 1)};
    for (tqReal angle : {0.0f, 0.3f, -1.0f, 2.9f, -3.1f, tqMath::PI})
    {
        for (const tqVector4& axis : axes)
        {
            const tqQuaternion q = axisAngle(axis, angle);
            tqRotation r;
            r.setFromQuaternion(q);
            tqQuaternion back;
            back.setFromRotation(r);
            EXPECT_LT(rotationDistance(back, q), 1e-6f) << angle;
        }
    }
}

TEST(MathQuaternion, RotationRoundTripOnRandomInputs)
{
    Random random(23);
    for (int i = 0; i < 20000; ++i)
    {
        const tqQuaternion q = random.unitQuaternion();
        tqRotation r;
        r.setFromQuaternion(q);
        tqQuaternion back;
        back.setAndNormalize(r);
        ASSERT_LT(rotationDistance(back, q), 2e-6f);
        ASSERT_TRUE(back.isOk());
        // and the other way round: quaternion of a matrix gives the same matrix back
        tqRotation again;
        again.setFromQuaternion(back);
        ASSERT_TRUE(again.isApproximatelyEqual(r, 2e-6f));
    }
}

TEST(MathQuaternion, FromRotationOfZeroMatrixIsFinite)
{
    tqMatrix3 zero;
    zero.setZero();
    tqQuaternion q;
    q.setFromRotation(zero);
    EXPECT_TRUE(q.m_vec.isOk4());
}

TEST(MathQuaternion, NormalizeLeavesZeroAtZero)
{
    tqQuaternion q(0, 0, 0, 0);
    q.normalize();
    EXPECT_TRUE(q.m_vec.isApproximatelyEqual(tqMath::s_zeroVector, 0.0f));
    tqQuaternion p(0, 3, 0, 4);
    p.normalize();
    EXPECT_TRUE(p.m_vec.isApproximatelyEqual(tqVector4(0, 0.6f, 0, 0.8f), 1e-7f));
}

TEST(MathQuaternion, SlerpEdgeCases)
{
    const tqQuaternion q = axisAngle(tqVector4(0, 0, 1), 0.7f);
    tqQuaternion negQ;
    negQ.m_vec.setNeg4(q.m_vec);
    tqQuaternion r;
    r.setSlerp(q, negQ, 0.5f);
    EXPECT_TRUE(r.m_vec.isApproximatelyEqual(q.m_vec, 1e-6f));

    // Dot 0.9995: the linear branch, then normalised.
    const tqReal halfAngle = std::acos(0.9995f);
    const tqQuaternion a(0, 0, 0, 1);
    const tqQuaternion b(std::sin(halfAngle), 0, 0, std::cos(halfAngle));
    ASSERT_GE(a.m_vec.dot4(b.m_vec), 0.999f);
    r.setSlerp(a, b, 0.25f);
    tqVector4 linear;
    linear.setMul4(0.75f, a.m_vec);
    linear.addMul4(0.25f, b.m_vec);
    linear.normalize4();
    EXPECT_TRUE(r.m_vec.isApproximatelyEqual(linear, 0.0f));

    // Endpoints.
    const tqQuaternion c = axisAngle(tqVector4(0, 1, 0), 2.0f);
    r.setSlerp(q, c, 0.0f);
    EXPECT_LT(rotationDistance(r, q), 1e-6f);
    r.setSlerp(q, c, 1.0f);
    EXPECT_LT(rotationDistance(r, c), 1e-6f);

    // Opposite zero quaternions stay zero instead of NaN.
    r.setSlerp(tqQuaternion(0, 0, 0, 0), tqQuaternion(0, 0, 0, 0), 0.5f);
    EXPECT_TRUE(r.m_vec.isApproximatelyEqual(tqMath::s_zeroVector, 0.0f));
}

TEST(MathQuaternion, SlerpFollowsTheGreatArc)
{
    Random random(24);
    for (int i = 0; i < 2000; ++i)
    {
        const tqVector4 axis = random.unitVector();
        const tqReal angle = random.real(0.1f, 3.0f);
        const tqQuaternion q0 = random.unitQuaternion();
        tqQuaternion q1;
        q1.setMul(axisAngle(axis, angle), q0);
        const tqReal t = random.real(0.0f, 1.0f);
        tqQuaternion r;
        r.setSlerp(q0, q1, t);
        tqQuaternion expected;
        expected.setMul(axisAngle(axis, angle * t), q0);
        ASSERT_LT(rotationDistance(r, expected), 2e-4f) << angle << " " << t;
        ASSERT_TRUE(r.isOk());
    }
}

TEST(MathQuaternion, ShortestRotationOfAxisTable)
{
    const tqVector4 a(0, 0, 1);
    // Twist about the axis only: identity.
    tqQuaternion q = axisAngle(a, 1.2f);
    q.setShortestRotationOfAxis(a);
    EXPECT_TRUE(q.m_vec.isApproximatelyEqual(tqVector4(0, 0, 0, 1), 0.0f));

    // Carries the axis onto its opposite: half turn about a unit perpendicular.
    q = axisAngle(tqVector4(1, 0, 0), tqMath::PI);
    q.setShortestRotationOfAxis(a);
    EXPECT_NEAR(q.m_vec.length4(), 1.0f, 1e-6f);
    EXPECT_NEAR(q.m_vec(3), 0.0f, 1e-6f);
    EXPECT_NEAR(q.m_vec.dot3(a), 0.0f, 1e-6f);
    tqVector4 carried;
    carried.setRotatedDir(q, a);
    EXPECT_TRUE(carried.isApproximatelyEqual(tqVector4(0, 0, -1), 1e-6f));

    // Quarter turn about x combined with a twist: the twist is removed.
    tqQuaternion quarter = axisAngle(tqVector4(1, 0, 0), tqMath::HALF_PI);
    tqQuaternion withTwist;
    withTwist.setMul(quarter, axisAngle(a, 0.8f));
    withTwist.setShortestRotationOfAxis(a);
    EXPECT_LT(rotationDistance(withTwist, quarter), 1e-6f);
}

TEST(MathQuaternion, SplitTwistTable)
{
    const tqVector4 a = []()
    {
        tqVector4 v(1, 2, 2);
        v.normalize3();
        return v;
    }();
    for (tqReal angle : {0.5f, -0.5f, 2.0f, -3.0f})
    {
        tqQuaternion rest;
        tqReal twist = 99.0f;
        axisAngle(a, angle).splitTwistAboutAxis(a, rest, twist);
        EXPECT_TRUE(rest.m_vec.isApproximatelyEqual(tqVector4(0, 0, 0, 1), 0.0f)) << angle;
        EXPECT_NEAR(twist, angle, 1e-5f);
    }

    // Identity: no twist.
    tqQuaternion rest;
    tqReal twist = 99.0f;
    tqQuaternion(0, 0, 0, 1).splitTwistAboutAxis(a, rest, twist);
    EXPECT_EQ(twist, 0.0f);

    // Opposite: rest is a half turn about a unit axis perpendicular to a.
    tqVector4 perpendicular;
    perpendicular.setPerpendicular(a);
    axisAngle(perpendicular, tqMath::PI).splitTwistAboutAxis(a, rest, twist);
    EXPECT_NEAR(rest.m_vec.length4(), 1.0f, 1e-6f);
    EXPECT_NEAR(rest.m_vec.dot3(a), 0.0f, 1e-6f);
    EXPECT_NEAR(rest.m_vec(3), 0.0f, 1e-6f);
}

// Within 0.001 of d = +-1 (about 0.045 rad) the rest is snapped to the identity or to a fixed half
// turn, so there the recomposition is only as close as that snapping allows. Elsewhere the angle comes
// from acos(|w|), which turns one rounding step of a w near 1 into about 3.5e-4 rad.
TEST(MathQuaternion, SplitTwistRecomposesOnRandomInputs)
{
    Random random(25);
    int snapped = 0;
    for (int i = 0; i < 5000; ++i)
    {
        const tqQuaternion q = random.unitQuaternion();
        const tqVector4 a = random.unitVector();
        tqQuaternion rest;
        tqReal angle;
        q.splitTwistAboutAxis(a, rest, angle);
        ASSERT_LE(std::fabs(angle), tqMath::PI + 1e-5f);

        tqVector4 byQ, byRest;
        byQ.setRotatedDir(q, a);
        byRest.setRotatedDir(rest, a);
        const tqReal d = byQ.dot3(a);
        const tqBool snap = d - 1.0f > -0.001f || d + 1.0f < 0.001f;
        snapped += snap ? 1 : 0;
        const tqReal tolerance = snap ? 0.025f : 1e-3f;

        tqQuaternion recomposed;
        recomposed.setMul(rest, axisAngle(a, angle));
        ASSERT_LT(rotationDistance(recomposed, q), tolerance) << d;
        // rest carries the axis where q does and has no component about it.
        ASSERT_TRUE(byRest.isApproximatelyEqual(byQ, 2.0f * tolerance)) << d;
        ASSERT_NEAR(rest.m_vec.dot3(a), 0.0f, 1e-5f);
    }
    EXPECT_LT(snapped, 50); // the snapping regions are small
}
} // namespace
