/*
 * Checks the mapping from a float to a byte index in an ascending table of 256 values. The rule is
 * to round up: the index is that of the first entry not below the value, with 0 for anything under
 * 0.01 and 255 past the end. Table entries, their float neighbours, listed cases and a plain
 * linear scan each test it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "Common/Base/Math/Quantizer/tqFloatQuantizer.h"

namespace
{
// Values below 0.01 give 0; otherwise the first index whose value is not below v, by a plain scan in
// float arithmetic.
int firstNotBelow(float v)
{
    // Without this cut-off 0.005 would round up to entry 1, which is 0.01.
    if (v < 0.01f)
    {
        return 0;
    }
    for (int i = 0; i < 256; i++)
    {
        if (!(tqQuantizationTable[i] < v))
        {
            return i;
        }
    }
    return 255;
}

TEST(MathQuantizerTest, TableAscendsByAboutTheSameFactor)
{
    EXPECT_EQ(tqQuantizationTable[0], 0.0f);
    EXPECT_EQ(tqQuantizationTable[1], 0.01f);
    EXPECT_EQ(tqQuantizationTable[128], 216.8f);
    EXPECT_EQ(tqQuantizationTable[255], 1000002.0f);
    for (int i = 1; i < 256; i++)
    {
        EXPECT_LT(tqQuantizationTable[i - 1], tqQuantizationTable[i]) << i;
    }
    // Early steps are coarser: 0.015 maps to index 2, so entry 2 is at least 1.5 times entry 1.
    for (int i = 9; i < 256; i++)
    {
        const double ratio = double(tqQuantizationTable[i]) / double(tqQuantizationTable[i - 1]);
        EXPECT_NEAR(ratio, 1.0687, 0.01) << i;
    }
}

TEST(MathQuantizerTest, EveryTableEntryMapsToItsIndex)
{
    for (int i = 0; i < 256; i++)
    {
        const float v = tqQuantizationTable[i];
        EXPECT_EQ(tqQuantizeToByteIndex(v), i) << v;
        if (i > 0 && i < 255)
        {
            // Just above an entry belongs to the next one.
            EXPECT_EQ(tqQuantizeToByteIndex(std::nextafter(v, 2e6f)), i + 1) << v;
        }
        // Just below entry 1 falls under the 0.01 cut-off and gives 0, so the round-up check
        // starts at 2.
        if (i > 1)
        {
            EXPECT_EQ(tqQuantizeToByteIndex(std::nextafter(v, 0.0f)), i) << v;
        }
    }
}

TEST(MathQuantizerTest, ListedValues)
{
    struct Case
    {
        float value;
        int expected;
    };
    const Case cases[] = {
        {0.005f, 0},
        {0.0099999f, 0},
        {1e-30f, 0},
        {0.0f, 0},
        {-0.0f, 0},
        {-1.0f, 0},
        {-1e30f, 0},
        {0.01f, 1},
        {0.015f, 2},
        {216.8f, 128},
        {217.0f, 129},
        {202.9f, 128},
        {1000002.0f, 255},
        {1000003.0f, 255},
        {1e30f, 255},
        {std::numeric_limits<float>::infinity(), 255},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqQuantizeToByteIndex(c.value), c.expected) << c.value;
    }
}

TEST(MathQuantizerTest, AgreesWithAScanOverRandomValues)
{
    std::mt19937 rng(31);
    // Drawing the exponent spreads values evenly over a geometric table, from 0.001, under the
    // cut-off, to about 1.58 million, past the last entry.
    std::uniform_real_distribution<float> exponent(-3.0f, 6.2f);
    for (int i = 0; i < 100000; i++)
    {
        const float v = std::pow(10.0f, exponent(rng));
        ASSERT_EQ(tqQuantizeToByteIndex(v), firstNotBelow(v)) << v;
    }
}
} // namespace
