/*
 * Checks helpers for rays, planes and boxes and the double-precision matrix functions, on inputs
 * simple enough to work out by hand. A ray is six floats, origin then direction, and a plane is a
 * unit normal followed by its distance. Matrices are column-major and act on column vectors.
 */
#include <gtest/gtest.h>

#include "Graphics/Common/Math/tqgMathHelpers.h"

namespace
{
TEST(MathHelpersTest, RayHitsSphereOnlyWhenItsLinePassesStrictlyWithinTheRadius)
{
    struct Row
    {
        float origin[3], direction[3], centre[3], radius;
        bool hit;
    };
    // With v running from origin to centre, a hit needs (v.d)^2 > v.v - r^2. The first row has 25
    // against 24; the tangent row has 25 against 26 - 1 = 25 and misses.
    const Row rows[] = {
        {{0, 0, -5}, {0, 0, 1}, {0, 0, 0}, 1, true},
        {{0, 0.99f, -5}, {0, 0, 1}, {0, 0, 0}, 1, true},
        {{0, 1, -5}, {0, 0, 1}, {0, 0, 0}, 1, false}, // tangent: not strictly within
        {{0, 2, -5}, {0, 0, 1}, {0, 0, 0}, 1, false},
        {{0, 0, 5}, {0, 0, 1}, {0, 0, 0}, 1, true}, // the line, not the half-line
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}, 0, false},
        {{10, 3, 0}, {0, -1, 0}, {10, -7, 0.5f}, 1, true},
        // An unnormalised direction scales the two terms differently: (v.d)^2 = 4 against v.v - r^2 = 3.6875,
        // then 1 against it.
        {{0, 0.5f, -2}, {0, 0, 1}, {0, 0, 0}, 0.75f, true},
        {{0, 0.5f, -2}, {0, 0, 0.5f}, {0, 0, 0}, 0.75f, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(tqgRayHitsSphere(row.origin, row.direction, row.centre, row.radius), row.hit)
            << row.origin[1] << " " << row.radius;
    }
}

TEST(MathHelpersTest, PlaneFromPointsIsTheUnitNormalAndItsDistance)
{
    // The edges (2, 0, 0) and (0, 5, 0) have the cross product (0, 0, 10), normalized to (0, 0,
    // 1). The distance is normal dot point, so it is +3.
    const float p0[3] = {0, 0, 3}, p1[3] = {2, 0, 3}, p2[3] = {0, 5, 3};
    float plane[4];
    tqgPlaneFromPoints(plane, p0, p1, p2);
    EXPECT_FLOAT_EQ(plane[0], 0.0f);
    EXPECT_FLOAT_EQ(plane[1], 0.0f);
    EXPECT_FLOAT_EQ(plane[2], 1.0f);
    EXPECT_FLOAT_EQ(plane[3], 3.0f);
    // Three minima, then three maxima: the centre's z is (4 + 10) / 2 = 7. The box is flat in y.
    const float box[6] = {-1, 2, 4, 3, 2, 10};
    float centre[3];
    tqgBoxCentre(box, centre);
    EXPECT_FLOAT_EQ(centre[0], 1.0f);
    EXPECT_FLOAT_EQ(centre[1], 2.0f);
    EXPECT_FLOAT_EQ(centre[2], 7.0f);
}

TEST(MathHelpersTest, RayTransformMovesTheOriginAndTurnsTheDirection)
{
    // A quarter turn about z with translation (1, 2, 3), column-major.
    const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    float ray[6] = {1, 0, 0, 1, 0, 0};
    // Only the origin takes the translation: it becomes (0, 1, 0) + (1, 2, 3), while the direction
    // just turns to (0, 1, 0).
    tqgRayTransform(ray, m);
    const float want[6] = {1, 3, 3, 0, 1, 0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(ray[i], want[i]) << i;
    }
    float v[4] = {0, 0, 1, 1}, out[4];
    tqgMat4TransformVec4(out, v, m);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[2], 4.0f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

TEST(MathHelpersTest, DoubleProductMatchesTheProductWorkedOutByHand)
{
    // a scales x by 2 and translates by (0, 0, 5); b translates by (1, 0, 0): a b moves x by 2 first.
    const float af[16] = {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    const float bf[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    double a[16], b[16], ab[16];
    tqgMat4ToDouble(a, af);
    tqgMat4ToDouble(b, bf);
    tqgMat4dMultiply(ab, a, b);
    const double p[4] = {1, 1, 1, 1};
    double q[4];
    // b takes x from 1 to 2, then a doubles it to 4 and lifts z to 6. The opposite order would
    // give x = 3.
    tqgMat4dTransformVec4(q, p, ab);
    EXPECT_DOUBLE_EQ(q[0], 4.0);
    EXPECT_DOUBLE_EQ(q[1], 1.0);
    EXPECT_DOUBLE_EQ(q[2], 6.0);
    EXPECT_DOUBLE_EQ(q[3], 1.0);
}
} // namespace
