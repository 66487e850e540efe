/*
 * Checks the scalar helpers of tqMath: the random generator against its integer recurrence, floor
 * and truncation against a table and the standard library, and acos, atan2Approximation and
 * isFinite at the limits of their input. The random generator keeps its state in the global
 * tqMath::s_randSeed, so the tests that draw from it store a start value first and do not depend
 * on which test ran earlier. The loops over random input use fixed engine seeds, so a failure can
 * be repeated, and stop at the first mismatch.
 */
#include "Common/Base/Math/Scalar/tqMathFunctions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "Tests/Base/Support/tqMathTestUtil.h"

namespace
{
using tqMathTest::SeedGuard;

// The generator seen at static initialisation, before any test has drawn from it.
const tqUint32 g_seedAtStartup = tqMath::s_randSeed;

TEST(MathRandom, StartsAt537AndFollowsTheRecurrence)
{
    EXPECT_EQ(g_seedAtStartup, 537u);
    SeedGuard guard;
    tqMath::s_randSeed = 537;
    const tqReal r = tqMath::randReal01();
    // Unsigned arithmetic wraps modulo 2^32 and the mask keeps the low 31 bits, so the subtraction
    // may pass below zero. From 537 the next seed is 2029695710, which gives a result of about
    // 0.945.
    const tqUint32 expected = (12345u - 537u * 0x3E39B193u) & 0x7FFFFFFFu;
    EXPECT_EQ(tqMath::s_randSeed, expected);
    EXPECT_EQ(r, tqReal(expected) / 2147483648.0f);
}

TEST(MathRandom, MatchesTheMultiplyAddFormOfTheSameGenerator)
{
    // The multiplier 1103515245 equals -0x3E39B193 except in bit 31, which the mask drops.
    SeedGuard guard;
    tqMath::s_randSeed = 537;
    tqUint32 reference = 537;
    for (int i = 0; i < 100000; ++i)
    {
        const tqReal r = tqMath::randReal01();
        reference = (reference * 1103515245u + 12345u) & 0x7FFFFFFFu;
        // Each state feeds the next, so one wrong step would spoil those after it; the assertion
        // stops at the first and names it.
        ASSERT_EQ(tqMath::s_randSeed, reference) << "step " << i;
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(MathRandom, SeedsJustBelowTwoToThe31DoNotRoundUpToOne)
{
    SeedGuard guard;
    // Seed whose successor is 0x7FFFFFFF: solve 12345 - s * M = 0x7FFFFFFF (mod 2^31).
    const tqUint32 m = 0x3E39B193u;
    // m is odd, so m * m is 1 modulo 8 and m is its own inverse in the low 3 bits. Each step
    // doubles the correct bits: 6, 12, 24, 48, which covers all 32 before the loop ends.
    tqUint32 inverse = m; // Newton iteration for the inverse modulo 2^32
    for (int i = 0; i < 5; ++i)
    {
        inverse *= 2u - m * inverse;
    }
    ASSERT_EQ(m * inverse, 1u);
    // Floats just below 2^31 are 128 apart, so rounding to nearest would turn these seeds into
    // 2^31 and the result into 1. 0x7FFFFFC0 is the tie between 0x7FFFFF80 and 2^31, which goes to
    // the even neighbour, 2^31.
    for (tqUint32 target : {0x7FFFFFFFu, 0x7FFFFFC0u, 0x7FFFFFE1u})
    {
        tqMath::s_randSeed = ((12345u - target) * inverse) & 0x7FFFFFFFu;
        const tqReal r = tqMath::randReal01();
        ASSERT_EQ(tqMath::s_randSeed, target);
        EXPECT_LT(r, 1.0f) << std::hex << target;
        // The largest float below one is 1 - 2^-24, the same as 0x7FFFFF80 / 2^31.
        EXPECT_EQ(r, std::nextafter(1.0f, 0.0f));
    }
}

// One input with its expected results. Floor and truncation need separate integers because they
// part on negative fractions: -1.5 gives -2 and -1.
struct FloorCase
{
    tqReal input;
    tqReal floorValue;
    tqInt32 floorInt;
    tqInt32 truncInt;
};

class MathFloorTable : public ::testing::TestWithParam<FloorCase>
{
};

TEST_P(MathFloorTable, GivesFloorAndTruncation)
{
    const FloorCase& c = GetParam();
    // Compared as bits because 0.0f == -0.0f holds for floats; this way floor(-0.0f) must keep its
    // sign.
    EXPECT_EQ(std::bit_cast<tqUint32>(tqMath::floor(c.input)), std::bit_cast<tqUint32>(c.floorValue))
        << c.input;
    EXPECT_EQ(tqMath::floorToInt(c.input), c.floorInt) << c.input;
    EXPECT_EQ(tqMath::truncToInt(c.input), c.truncInt) << c.input;
}

// The smallest tqInt32, which x86 SSE conversions return for NaN and for values that do not fit.
constexpr tqInt32 INDEFINITE = std::numeric_limits<tqInt32>::min();

// The large values mark where the format changes: 8388607.5 is the last float with a fraction, and
// 2147483520 the last one below 2^31. -2147483648 fits the integer, so there INDEFINITE is also
// the true answer.
INSTANTIATE_TEST_SUITE_P(EdgeValues, MathFloorTable,
                         ::testing::Values(FloorCase{0.0f, 0.0f, 0, 0}, FloorCase{-0.0f, -0.0f, 0, 0},
                                           FloorCase{0.5f, 0.0f, 0, 0}, FloorCase{-0.5f, -1.0f, -1, 0},
                                           FloorCase{1e-30f, 0.0f, 0, 0}, FloorCase{-1e-30f, -1.0f, -1, 0},
                                           FloorCase{1.0f, 1.0f, 1, 1}, FloorCase{-1.0f, -1.0f, -1, -1},
                                           FloorCase{1.5f, 1.0f, 1, 1}, FloorCase{-1.5f, -2.0f, -2, -1},
                                           FloorCase{-1.99999988f, -2.0f, -2, -1},
                                           FloorCase{2.5f, 2.0f, 2, 2}, FloorCase{-3.75f, -4.0f, -4, -3},
                                           FloorCase{8388607.5f, 8388607.0f, 8388607, 8388607},
                                           FloorCase{-8388607.5f, -8388608.0f, -8388608, -8388607},
                                           FloorCase{16777216.0f, 16777216.0f, 16777216, 16777216},
                                           FloorCase{2147483520.0f, 2147483520.0f, 2147483520, 2147483520},
                                           FloorCase{-2147483648.0f, -2147483648.0f, INDEFINITE, INDEFINITE},
                                           FloorCase{2147483648.0f, 2147483648.0f, INDEFINITE, INDEFINITE},
                                           FloorCase{-3e9f, -3e9f, INDEFINITE, INDEFINITE},
                                           FloorCase{std::numeric_limits<tqReal>::infinity(),
                                                     std::numeric_limits<tqReal>::infinity(), INDEFINITE,
                                                     INDEFINITE}));

TEST(MathFloor, MatchesTheLibraryOnRandomValues)
{
    std::mt19937 engine(20240611);
    std::uniform_int_distribution<tqUint32> bits;
    for (int i = 0; i < 200000; ++i)
    {
        // Random bit patterns of magnitudes below 2^31, so all three functions are defined.
        tqReal r = std::bit_cast<tqReal>(bits(engine));
        // About 62 % of the patterns pass, those with an exponent below 2^31; the casts to tqInt32
        // below would be undefined for the others.
        if (!std::isfinite(r) || std::fabs(r) >= 2147483648.0f)
        {
            continue;
        }
        ASSERT_EQ(tqMath::floor(r), std::floor(r)) << r;
        ASSERT_EQ(tqMath::floorToInt(r), tqInt32(std::floor(double(r)))) << r;
        ASSERT_EQ(tqMath::truncToInt(r), tqInt32(std::trunc(double(r)))) << r;
    }
    // Random bit patterns spread evenly over the exponents, so most of those kept above are
    // smaller than one. This range adds ordinary values with both an integer part and a fraction.
    std::uniform_real_distribution<tqReal> small(-100.0f, 100.0f);
    for (int i = 0; i < 100000; ++i)
    {
        const tqReal r = small(engine);
        ASSERT_EQ(tqMath::floor(r), std::floor(r)) << r;
        ASSERT_EQ(tqMath::floorToInt(r), tqInt32(std::floor(r))) << r;
        ASSERT_EQ(tqMath::truncToInt(r), tqInt32(std::trunc(r))) << r;
    }
}

TEST(MathFloor, NanGivesNanAndTheIndefiniteInteger)
{
    const tqReal nan = std::numeric_limits<tqReal>::quiet_NaN();
    EXPECT_TRUE(std::isnan(tqMath::floor(nan)));
    EXPECT_EQ(tqMath::floorToInt(nan), INDEFINITE);
    EXPECT_EQ(tqMath::truncToInt(nan), INDEFINITE);
}

TEST(MathAcos, ClampsOutsideTheDomain)
{
    struct Case
    {
        tqReal input;
        tqReal expected;
    };
    // 1.0000001f is the next float above one, as rounding in a dot product can produce; std::acos
    // would return NaN for it. Inside the domain the result must equal std::acos exactly.
    const Case cases[] = {{1.0000001f, 0.0f},
                          {1.0f, 0.0f},
                          {2.0f, 0.0f},
                          {-2.0f, tqMath::PI},
                          {-1.0f, tqMath::PI},
                          {0.5f, std::acos(0.5f)},
                          {0.0f, std::acos(0.0f)},
                          {-0.25f, std::acos(-0.25f)}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqMath::acos(c.input), c.expected) << c.input;
    }
}

TEST(MathAtan2Approximation, EdgeValues)
{
    EXPECT_NEAR(tqMath::atan2Approximation(1.0f, 1.0f), 0.78539816f, 1e-6f);
    EXPECT_EQ(tqMath::atan2Approximation(0.0f, -1.0f), tqMath::PI);
    EXPECT_NEAR(tqMath::atan2Approximation(-1.0f, 0.0f), -tqMath::HALF_PI, 1e-6f);
    EXPECT_NEAR(tqMath::atan2Approximation(1.0f, 0.0f), tqMath::HALF_PI, 1e-6f);
    // Both arguments zero leave no ratio to form, yet the result must be 0 and not NaN.
    EXPECT_EQ(tqMath::atan2Approximation(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(tqMath::atan2Approximation(0.0f, 1.0f), 0.0f);
}

// The cubic has its largest error, about 5.9e-3, near a ratio of 0.4.
TEST(MathAtan2Approximation, StaysWithinSevenMilliradiansOfAtan2)
{
    std::mt19937 engine(77);
    std::uniform_real_distribution<tqReal> d(-50.0f, 50.0f);
    for (int i = 0; i < 100000; ++i)
    {
        const tqReal a = d(engine);
        const tqReal b = d(engine);
        const tqReal approx = tqMath::atan2Approximation(a, b);
        ASSERT_GT(approx, -tqMath::PI - 1e-6f);
        ASSERT_LE(approx, tqMath::PI);
        // The difference is not wrapped by a full turn, so near the negative b axis the
        // approximation must also choose the same sign as std::atan2.
        ASSERT_NEAR(approx, std::atan2(a, b), 7e-3f) << a << ", " << b;
    }
}

TEST(MathIsFinite, ExponentAllOnesIsNotOk)
{
    EXPECT_TRUE(tqMath::isFinite(0.0f));
    EXPECT_TRUE(tqMath::isFinite(std::numeric_limits<tqReal>::max()));
    // A denormal has an exponent field of zero, so it counts as finite although it is not a normal
    // number.
    EXPECT_TRUE(tqMath::isFinite(std::numeric_limits<tqReal>::denorm_min()));
    EXPECT_FALSE(tqMath::isFinite(std::numeric_limits<tqReal>::infinity()));
    EXPECT_FALSE(tqMath::isFinite(-std::numeric_limits<tqReal>::infinity()));
    EXPECT_FALSE(tqMath::isFinite(std::numeric_limits<tqReal>::quiet_NaN()));
}
} // namespace
