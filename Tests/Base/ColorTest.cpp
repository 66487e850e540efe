/*
 * Pins the exact 32-bit words and float triples that tqColor produces. Packing is checked first,
 * from bytes and then from floats, because the HSV, random and named-colour tests all read their
 * results as words with alpha in the top byte, followed by red, green and blue. The HSV tests
 * compare a table of sector cases, then invert random conversions in double precision. The random
 * test replays the shared tqMath seed, so its draws have to happen in a fixed order. The named
 * colours are expanded from the list macro into one table, which is then checked for size, order,
 * opacity and value.
 */
#include "Common/Base/Types/Color/tqColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqMathTestUtil.h"

namespace
{
struct NamedColor
{
    const char* name;
    tqInt32 value;
};

// The list macro applies this entry to each colour, so the text and the enumerator come from the
// same token and cannot drift apart.
#define TQ_COLOR_TEST_ENTRY(NAME, VALUE) {#NAME, tqColor::NAME},
const NamedColor g_colors[] = {TQ_EXTENDED_COLOR_LIST(TQ_COLOR_TEST_ENTRY)};
#undef TQ_COLOR_TEST_ENTRY

using tqMathTest::SeedGuard;

TEST(ColorPacking, FromChars)
{
    // Four different bytes are used so that any two swapped channels change the word; the last
    // argument, 0x78, ends up on top as alpha.
    const tqUint32 c = tqColor::rgbaFromChars(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(c, 0x78123456u);
    EXPECT_EQ(tqColor::rgbaFromChars(0xFF, 0, 0, 0xFF), 0xFFFF0000u);
    EXPECT_EQ(tqColor::rgbaFromChars(0, 0, 0xFF, 0), 0x000000FFu);
}

TEST(ColorPacking, FromFloatsTable)
{
    // The expected words follow from scaling by 255, truncating and keeping the low byte, with no
    // clamping: 1.5 becomes 382, which is 0x17E, and leaves 0x7E.
    struct Case
    {
        tqReal r, g, b, a;
        tqUint32 expected;
    };
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 1.0f, 0xFFFF7F00u}, // 127.5 truncates to 127
        {0.0f, 0.0f, 0.0f, 0.0f, 0x00000000u},   {1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFFFFu},
        {1.5f, 0.0f, 0.0f, 1.0f, 0xFF7E0000u},   // 382 keeps its low byte 0x7E
        {-0.5f, 0.0f, 0.0f, 1.0f, 0xFF810000u},  // -127 wraps to 0x81
        {0.999f, 0.0f, 0.0f, 0.0f, 0x00FE0000u}, // 254.7 truncates
        {0.0f, 0.0f, 2.0f, 0.0f, 0x000000FEu},   // 510 -> 0x1FE -> 0xFE
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqColor::rgbaFromFloats(c.r, c.g, c.b, c.a), c.expected)
            << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
}

// Every byte survives the trip through a float at the middle of its interval.
TEST(ColorPacking, EveryByteRoundTripsThroughFloats)
{
    for (int k = 0; k < 256; ++k)
    {
        // Adding a half puts the scaled value about half a unit from both neighbouring integers,
        // so float rounding cannot change the truncated byte: k = 127 scales back to about 127.5
        // and gives 127. With k / 255 alone, a result slightly under k would truncate to k - 1.
        const tqReal f = (tqReal(k) + 0.5f) / 255.0f;
        // Packed by hand: alpha in the top byte, then red, green and blue.
        const tqUint32 b = tqUint32(k);
        // The sum 255 is odd, so this byte differs from k for every k (127 pairs with 128).
        // Alternating the two below exposes a swap of neighbouring channels.
        const tqUint32 other = tqUint32(255 - k);
        ASSERT_EQ(tqColor::rgbaFromFloats(f, 0.0f, 0.0f, 0.0f), b << 16) << k;
        ASSERT_EQ(tqColor::rgbaFromFloats(0.0f, f, f, f), (b << 24) | (b << 8) | b) << k;
        const tqReal g = (tqReal(other) + 0.5f) / 255.0f;
        ASSERT_EQ(tqColor::rgbaFromFloats(f, g, f, g), (other << 24) | (b << 16) | (other << 8) | b) << k;
    }
}

TEST(ColorHsv, SectorTable)
{
    struct Case
    {
        tqReal h, s, v;
        tqReal r, g, b;
    };
    // Hue times 6 splits into a sector and a fraction. For 0.75 that is 4.5: sector 4, fraction
    // 0.5, so with s = 0.5 and v = 0.8 the low component is 0.8 * 0.5 = 0.4 and the rising one is
    // 0.8 * (1 - 0.5 * 0.5) = 0.6. For -0.1 it is -0.6, which floors to -1 with fraction 0.4 and
    // gives blue 1 - 0.4 = 0.6.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 1, 0, 0},           // red
        {1.0f, 1.0f, 1.0f, 1, 0, 0},           // hue 1 is sector 5 with fraction 1: red again
        {0.5f, 1.0f, 1.0f, 0, 1, 1},           // cyan
        {1.0f / 6.0f, 1.0f, 1.0f, 1, 1, 0},    // yellow (start of sector 1)
        {2.0f / 6.0f, 1.0f, 1.0f, 0, 1, 0},    // green
        {4.0f / 6.0f, 1.0f, 1.0f, 0, 0, 1},    // blue
        {5.0f / 6.0f, 1.0f, 1.0f, 1, 0, 1},    // magenta
        {0.25f, 1.0f, 1.0f, 0.5f, 1, 0},       // sector 1, halfway
        {0.75f, 0.5f, 0.8f, 0.6f, 0.4f, 0.8f}, // sector 4, halfway, partly saturated
        {0.0f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f},
        {-0.1f, 1.0f, 1.0f, 1.0f, 0.0f, 0.6f}, // a negative sector takes the last branch
        {1.5f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f},  // sectors past 5 too (fraction 0)
    };
    for (const Case& c : cases)
    {
        // The starting value -1 lies outside every expected result, so an output that the
        // conversion fails to write is noticed.
        tqReal r = -1, g = -1, b = -1;
        tqColor::hsvToRgb(c.h, c.s, c.v, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-6f) << c.h << " " << c.s << " " << c.v;
        EXPECT_NEAR(g, c.g, 1e-6f) << c.h << " " << c.s << " " << c.v;
        EXPECT_NEAR(b, c.b, 1e-6f) << c.h << " " << c.s << " " << c.v;
    }
}

TEST(ColorHsv, ZeroSaturationIsGrey)
{
    // Hue has no effect at zero saturation, even outside 0 to 1, and the comparison is exact
    // because each component has to equal v itself.
    for (tqReal hue : {0.0f, 0.3f, 0.99f, 1.0f, 7.0f, -2.0f})
    {
        tqReal r, g, b;
        tqColor::hsvToRgb(hue, 0.0f, 0.4f, r, g, b);
        EXPECT_EQ(r, 0.4f);
        EXPECT_EQ(g, 0.4f);
        EXPECT_EQ(b, 0.4f);
    }
    EXPECT_EQ(tqColor::hsvToRgba(0.3f, 0.0f, 1.0f, 1.0f), 0xFFFFFFFFu);
    // An alpha of 0.5 scales to 127.5 and truncates to 0x7F, the same rule as in the packing
    // tests.
    EXPECT_EQ(tqColor::hsvToRgba(0.5f, 1.0f, 1.0f, 0.5f), 0x7F00FFFFu);
}

// The inverse conversion, written independently in double precision, gives the inputs back.
TEST(ColorHsv, RandomColorsConvertBack)
{
    std::mt19937 engine(91);
    std::uniform_real_distribution<tqReal> unit(0.0f, 1.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const tqReal h = unit(engine);
        // Saturation and value stay at 0.05 or more, which keeps the spread s * v at 0.0025 or
        // more. A grey would have no hue to recover and would divide by zero below.
        const tqReal s = 0.05f + 0.95f * unit(engine);
        const tqReal v = 0.05f + 0.95f * unit(engine);
        tqReal r, g, b;
        tqColor::hsvToRgb(h, s, v, r, g, b);
        const double mx = std::max({r, g, b});
        const double mn = std::min({r, g, b});
        ASSERT_NEAR(mx, v, 1e-6);
        ASSERT_NEAR(mn, (1.0 - s) * v, 1e-6);
        const double delta = mx - mn;
        double hue;
        // Exact comparison works here because mx is a copy of one component and widening float to
        // double loses nothing. On a tie either branch gives the same hue: for yellow the red one
        // yields 1 and the green one 2 - 1 = 1.
        if (mx == r)
        {
            hue = (g - b) / delta;
        }
        else if (mx == g)
        {
            hue = 2.0 + (b - r) / delta;
        }
        else
        {
            hue = 4.0 + (r - g) / delta;
        }
        hue /= 6.0;
        // Red with more blue than green gives a negative angle: (1, 0, 0.6) gives -0.6 / 6 = -0.1,
        // which wraps to 0.9.
        if (hue < 0.0)
        {
            hue += 1.0;
        }
        const double difference = std::fabs(hue - h);
        // Hue is circular, so 0.999 and 0.001 are only 0.002 apart. The tolerance widens as s * v
        // shrinks, because rounding errors in the components are divided by that spread.
        ASSERT_LT(std::min(difference, 1.0 - difference), 1e-5 / (s * v)) << h << " " << s << " " << v;
    }
}

TEST(ColorRandom, ThreeDrawsAsRedGreenBlueAndOpaque)
{
    SeedGuard guard;
    tqMath::s_randSeed = 537;
    // Each draw advances the seed, so the three calls stand in separate statements to fix their
    // order as red, green, blue.
    const tqReal r = tqMath::randReal01();
    const tqReal g = tqMath::randReal01();
    const tqReal b = tqMath::randReal01();
    const tqUint32 afterThree = tqMath::s_randSeed;
    // Rewinding to the same seed makes getRandomColor repeat the three draws above; the final seed
    // comparison then shows that it used exactly three.
    tqMath::s_randSeed = 537;
    const tqUint32 c = tqColor::getRandomColor();
    EXPECT_EQ(c >> 24, 0xFFu); // the first colour after start-up is opaque
    // The draws 0.94515, 0.21051 and 0.36539 times 255, truncated: 241, 53 and 93.
    EXPECT_NEAR(r, 0.94515f, 1e-5f);
    EXPECT_NEAR(g, 0.21051f, 1e-5f);
    EXPECT_NEAR(b, 0.36539f, 1e-5f);
    EXPECT_EQ(c, 0xFFF1355Du);
    EXPECT_EQ(tqMath::s_randSeed, afterThree);
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(tqColor::getRandomColor() >> 24, 0xFFu);
    }
}

TEST(ColorExtended, HasTheFullListOfOpaqueColours)
{
    EXPECT_EQ(std::size(g_colors), 143u);
    std::set<std::string> names;
    for (const NamedColor& c : g_colors)
    {
        EXPECT_EQ(tqUint32(c.value) >> 24, 0xFFu) << c.name;
        // Insertion reports false for a repeated name. Only names have to be unique, since values
        // may repeat, as FUCHSIA and MAGENTA do.
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
    }
    EXPECT_EQ(std::string(g_colors[0].name), "MAROON");
    EXPECT_EQ(std::string(g_colors[142].name), "GREY75");
    static_assert(sizeof(tqColor) == 1, "tqColor carries no data");
    static_assert(sizeof(tqColor::ExtendedColors) == 4);
}

// The declaration order is part of the enum's signature, so it is checked item by item.
TEST(ColorExtended, ItemsInDeclarationOrder)
{
    std::istringstream expected(
        "MAROON DARKRED RED LIGHTPINK CRIMSON PALEVIOLETRED HOTPINK DEEPPINK MEDIUMVIOLETRED PURPLE "
        "DARKMAGENTA ORCHID THISTLE PLUM VIOLET FUCHSIA MAGENTA MEDIUMORCHID DARKVIOLET DARKORCHID "
        "BLUEVIOLET INDIGO MEDIUMPURPLE SLATEBLUE MEDIUMSLATEBLUE DARKBLUE MEDIUMBLUE BLUE NAVY "
        "MIDNIGHTBLUE DARKSLATEBLUE ROYALBLUE CORNFLOWERBLUE LIGHTSTEELBLUE ALICEBLUE GHOSTWHITE "
        "LAVENDER DODGERBLUE STEELBLUE DEEPSKYBLUE SLATEGRAY LIGHTSLATEGRAY LIGHTSKYBLUE SKYBLUE "
        "LIGHTBLUE TEAL DARKCYAN DARKTURQUOISE CYAN MEDIUMTURQUOISE CADETBLUE PALETURQUOISE LIGHTCYAN "
        "AZURE LIGHTSEAGREEN TURQUOISE POWDERBLUE DARKSLATEGRAY AQUAMARINE MEDIUMSPRINGGREEN "
        "MEDIUMAQUAMARINE SPRINGGREEN MEDIUMSEAGREEN SEAGREEN LIMEGREEN DARKGREEN GREEN LIME FORESTGREEN "
        "DARKSEAGREEN LIGHTGREEN PALEGREEN MINTCREAM HONEYDEW CHARTREUSE LAWNGREEN OLIVEDRAB "
        "DARKOLIVEGREEN YELLOWGREEN GREENYELLOW BEIGE LINEN LIGHTGOLDENRODYELLOW OLIVE YELLOW "
        "LIGHTYELLOW IVORY DARKKHAKI KHAKI PALEGOLDENROD WHEAT GOLD LEMONCHIFFON PAPAYAWHIP "
        "DARKGOLDENROD GOLDENROD ANTIQUEWHITE CORNSILK OLDLACE MOCCASIN NAVAJOWHITE ORANGE BISQUE TAN "
        "DARKORANGE BURLYWOOD SADDLEBROWN SANDYBROWN BLANCHEDALMOND LAVENDERBLUSH SEASHELL FLORALWHITE "
        "SNOW PERU PEACHPUFF CHOCOLATE SIENNA LIGHTSALMON CORAL DARKSALMON MISTYROSE ORANGERED SALMON "
        "TOMATO ROSYBROWN PINK INDIANRED LIGHTCORAL BROWN FIREBRICK BLACK DIMGRAY GRAY DARKGRAY SILVER "
        "LIGHTGREY GAINSBORO WHITESMOKE WHITE GREY GREY25 GREY50 GREY75");
    size_t i = 0;
    // The counter advances only after a name was read, so it ends as the number of expected names.
    // The assertion inside stops the test before an index past the table is used, and the check
    // after the loop catches a table that is longer than the text.
    for (std::string name; expected >> name; ++i)
    {
        ASSERT_LT(i, std::size(g_colors));
        EXPECT_EQ(name, g_colors[i].name) << i;
    }
    EXPECT_EQ(i, std::size(g_colors));
}

TEST(ColorExtended, ValuesTable)
{
    // Similar names are not interchangeable: GREY is 0x888888 but GRAY is 0x808080, and GREEN is
    // 0x008000 while LIME is the full 0x00FF00.
    struct Case
    {
        tqInt32 value;
        tqUint32 expected;
    };
    // Named in the reflected description, then a spread of colour-keyword values checked by hand.
    const Case cases[] = {
        {tqColor::MAROON, 0xFF800000u},    {tqColor::RED, 0xFFFF0000u},      {tqColor::BLUE, 0xFF0000FFu},
        {tqColor::WHITE, 0xFFFFFFFFu},     {tqColor::BLACK, 0xFF000000u},    {tqColor::GREY, 0xFF888888u},
        {tqColor::GREY25, 0xFF404040u},    {tqColor::GREY50, 0xFF808080u},   {tqColor::GREY75, 0xFFC0C0C0u},
        {tqColor::GREEN, 0xFF008000u},     {tqColor::LIME, 0xFF00FF00u},     {tqColor::PURPLE, 0xFF800080u},
        {tqColor::GRAY, 0xFF808080u},      {tqColor::CRIMSON, 0xFFDC143Cu},  {tqColor::INDIGO, 0xFF4B0082u},
        {tqColor::TEAL, 0xFF008080u},      {tqColor::OLIVE, 0xFF808000u},    {tqColor::SILVER, 0xFFC0C0C0u},
        {tqColor::FUCHSIA, 0xFFFF00FFu},   {tqColor::MAGENTA, 0xFFFF00FFu},  {tqColor::CYAN, 0xFF00FFFFu},
        {tqColor::ORANGE, 0xFFFFA500u},    {tqColor::GOLD, 0xFFFFD700u},     {tqColor::TAN, 0xFFD2B48Cu},
        {tqColor::LIGHTGREY, 0xFFD3D3D3u}, {tqColor::DARKGRAY, 0xFFA9A9A9u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqUint32(c.value), c.expected);
    }
    // With alpha 0xFF the sign bit is set, so enumerators are negative as signed numbers:
    // 0xFF800000 - 2^32 = -8388608.
    EXPECT_EQ(tqInt32(tqColor::MAROON), -8388608);
    EXPECT_EQ(tqInt32(tqColor::WHITE), -1);
}
} // namespace
