// Textures: defaults and the context's list, row and level sizes, the mip chain, alpha and colour
// operations, the built-in images (the noise against an implementation of the test's own) and DDS
// images in memory.

#include <cmath>
#include <set>

#include "Base/Support/tqRecordingError.h"
#include "Graphics/Common/Texture/tqgCubemapTexture.h"
#include "Graphics/Support/tqgImageTestUtil.h"

namespace
{
// Drives one texture object through its image operations and compares the resulting memory byte by
// byte with values worked out here. The fixture makes m_texture on a recording context, and tests
// put several images into it one after another, so a case also starts from what the previous one
// left. Expected pixels come from makeImage, from small tables or from ReferenceNoise, and
// tqgPixelsOf reads back level 0 for the comparison. DDS data is different: the texture points
// into the test's own buffer, which must therefore outlive its use.
class TextureTest : public tqgTextureTest
{
};

// An RGB or RGBA level 0 of w x h filled by a function of (x, y, channel).
template <typename F> tqgBytes makeImage(int w, int h, int channels, F f)
{
    // Bytes go out channel by channel, then along x, then row by row with no padding, which is the
    // layout tqgPixelsOf reads back, so the two can be compared directly. An 8 x 2 image with 3
    // channels gives 48 bytes. The cast keeps only the low 8 bits of what f returns.
    tqgBytes b;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            for (int c = 0; c < channels; ++c)
            {
                b.push_back(tqUint8(f(x, y, c)));
            }
        }
    }
    return b;
}
} // namespace

TEST_F(TextureTest, ConstructorSetsTheDefaultsAndRegistersInTheContextOnce)
{
    EXPECT_EQ(m_texture->m_context, m_context);
    EXPECT_EQ(m_texture->m_bitsPerPixel, 33);
    EXPECT_EQ(m_texture->m_textureType, 1);
    EXPECT_EQ(m_texture->m_wrapU, 2);
    EXPECT_EQ(m_texture->m_wrapV, 2);
    EXPECT_EQ(m_texture->m_texCoordGeneration, 1);
    EXPECT_EQ(m_texture->m_filter, 2);
    EXPECT_EQ(m_texture->m_deviceFlag, 1);
    EXPECT_FALSE(m_texture->m_hasAlpha || m_texture->m_alphaUsed || m_texture->m_mipmapped);
    EXPECT_EQ(m_texture->m_numMipLevels, 0);
    EXPECT_EQ(m_texture->m_pixels, nullptr);
    EXPECT_EQ(m_texture->getClassType(), &tqgTextureClass);

    // With the fixture's texture in slot 0, the list becomes m_texture, second, cube. Three
    // entries are the fewest that tell moving the last entry into the gap from shifting the rest
    // down.
    tqgTexture* second = makeTexture("second");
    tqgCubemapTexture* cube = tqgCubemapTexture::s_create(m_context);
    EXPECT_EQ(cube->m_textureType, 2);
    ASSERT_EQ(m_context->m_textureList.getSize(), 3);
    EXPECT_EQ(m_context->m_textureList[1], second);
    // The first leaves: the last entry moves into its place.
    m_texture->removeReference();
    // TearDown releases whatever m_texture points to, so second's reference is handed over here
    // instead of being released by this test. Without this, TearDown would use the texture that
    // has just been given up.
    m_texture = second;
    ASSERT_EQ(m_context->m_textureList.getSize(), 2);
    EXPECT_EQ(m_context->m_textureList[0], cube);
    EXPECT_EQ(m_context->m_textureList[1], second);
    cube->removeReference();
    EXPECT_EQ(m_context->m_textureList.getSize(), 1);
}

TEST_F(TextureTest, RowAndLevelSizesFollowTheLevelCount)
{
    struct Case
    {
        int w, h;
        bool alpha;
        int levels;
        bool mipmapped;
        int level;
        tqInt32 rowSize, levelSize, memorySize, offset; // offset -1: no level data
    };
    // The 8 x 4 RGBA rows trace the layout: level 0 takes 128 bytes and level 1 (4 x 2) takes 32,
    // so level 2 starts at 160 and level 3, after 8 more bytes, at 168. A mipmapped image with
    // more than one level counts double in memory, 256 here, while a single level stays at its own
    // size. In the 1 x 8 row the row size at level 3 is 0, because the width shifts to nothing,
    // while the level size still counts one texel, 3 bytes.
    const Case cases[] = {
        {256, 256, false, 1, false, 1, 0, 0, 196608, -1},
        {256, 256, false, 9, true, 1, 384, 49152, 393216, 196608},
        {8, 4, true, 4, true, 2, 8, 8, 256, 160},
        {8, 4, true, 4, true, 3, 4, 4, 256, 168},
        {8, 4, true, 4, true, 4, 0, 4, 256, -1},
        {8, 4, true, 4, false, 2, 8, 0, 128, 160},
        {2, 2, false, 1, true, 0, 6, 12, 12, 0},
        {1, 8, false, 4, true, 3, 0, 3, 48, 42},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " level " << c.level);
        ASSERT_NE(m_texture->allocateImage(c.w, c.h, c.alpha, false, nullptr), nullptr);
        // The count and the flag are set by hand, so the arithmetic is checked without building a
        // chain. The test only compares addresses beyond level 0 and never reads through them.
        m_texture->m_numMipLevels = c.levels;
        m_texture->m_mipmapped = c.mipmapped;
        EXPECT_EQ(m_texture->getRowSize(c.level), c.rowSize);
        EXPECT_EQ(m_texture->getLevelSize(c.level), c.levelSize);
        EXPECT_EQ(m_texture->getImageMemorySize(), c.memorySize);
        tqUint8* data = m_texture->getMipLevelData(c.level);
        EXPECT_EQ(data, c.offset < 0 ? nullptr : m_texture->m_pixels + c.offset);
        EXPECT_EQ(m_texture->lock(c.level, true), static_cast<void*>(data));
    }
    EXPECT_EQ(m_texture->getMipLevelData(-1), nullptr);
    // The last case left a 24-bit image here, which gives factor 1; the RGBA image allocated next
    // gives 2.
    EXPECT_EQ(m_texture->getFormatFactor(), 1);
    ASSERT_NE(m_texture->allocateImage(2, 2, true, false, nullptr), nullptr);
    EXPECT_EQ(m_texture->getFormatFactor(), 2);
}

// The first texel of level 1 averages R over (0,0), (1,0), (0,1) and (1,1): (0 + 4 + 40 + 44) / 4
// = 22. From there on the height is 1, so only neighbours along x differ: (22 + 30) / 2 = 26, and
// at the end (26 + 42) / 2 = 34. The sizes run 8 x 2, 4 x 1, 2 x 1, 1 x 1, hence four levels.
TEST_F(TextureTest, MipChainOfEightByTwoAveragesFourTexelsAndHoldsTheShortSideAtOne)
{
    // R = 4 x + 40 y, G = 0, B = 255.
    const tqgBytes level0 =
        makeImage(8, 2, 3, [](int x, int y, int c) { return c == 0 ? 4 * x + 40 * y : (c == 1 ? 0 : 255); });
    ASSERT_NE(m_texture->allocateImage(8, 2, false, false, level0.data()), nullptr);
    m_texture->generateMipmaps();
    ASSERT_EQ(m_texture->m_numMipLevels, 4);
    EXPECT_EQ(tqgPixelsOf(m_texture), level0);
    const tqgBytes levels[] = {
        {22, 0, 255, 30, 0, 255, 38, 0, 255, 46, 0, 255}, {26, 0, 255, 42, 0, 255}, {34, 0, 255}};
    for (int k = 1; k <= 3; ++k)
    {
        const tqUint8* data = m_texture->getMipLevelData(k);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(tqgBytes(data, data + levels[k - 1].size()), levels[k - 1]) << "level " << k;
    }
}

TEST_F(TextureTest, MipChainNeedsTwoByTwoAndMoreThanTwelveBytes)
{
    struct Case
    {
        int w, h;
        bool alpha;
        int levels;
    };
    // A 2 x 2 RGB image is exactly 12 bytes and gets no chain, while the same size in RGBA has 16
    // and does. 8 x 1 has 24 bytes but fails on its height. Where no chain is built the level
    // count is still 1, not 0. For 16 x 2 the long side decides: 16, 8, 4, 2, 1 make five levels.
    const Case cases[] = {
        {2, 2, false, 1}, {8, 1, false, 1}, {2, 2, true, 2}, {4, 4, false, 3}, {16, 2, false, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.alpha ? " RGBA" : " RGB"));
        const tqgBytes level0 =
            makeImage(c.w, c.h, c.alpha ? 4 : 3, [](int x, int y, int ch) { return x + y + ch; });
        ASSERT_NE(m_texture->allocateImage(c.w, c.h, c.alpha, false, level0.data()), nullptr);
        m_texture->generateMipmaps();
        EXPECT_EQ(m_texture->m_numMipLevels, c.levels);
        EXPECT_EQ(tqgPixelsOf(m_texture), level0);
        // A second call leaves a chain alone.
        const tqUint8* pixels = m_texture->m_pixels;
        m_texture->generateMipmaps();
        // Only images that got a chain must keep their memory on the second call; for a single
        // level the test makes no demand on the address.
        if (c.levels > 1)
        {
            EXPECT_EQ(m_texture->m_pixels, pixels);
        }
    }
    // A 2 x 2 RGBA chain's level 1 averages the four texels: the diagonal is (1, 1).
    ASSERT_NE(m_texture->allocateImage(2, 2, true, false, nullptr), nullptr);
    // The averages are 24 / 4 = 6, 40 / 4 = 10 and 56 / 4 = 14. The alpha sum is 303, and 303 / 4
    // = 75.75 comes out as 75, so the division truncates and a rounding filter would fail here.
    const tqUint8 rgba[16] = {0, 4, 8, 12, 4, 8, 12, 16, 8, 12, 16, 20, 12, 16, 20, 255};
    std::memcpy(m_texture->m_pixels, rgba, 16);
    m_texture->generateMipmaps();
    const tqUint8* level1 = m_texture->getMipLevelData(1);
    ASSERT_NE(level1, nullptr);
    EXPECT_EQ(tqgBytes(level1, level1 + 4), tqgBytes({6, 10, 14, 75}));
}

TEST_F(TextureTest, AlphaFromIntensityIsTheMeanOfTheColourOrItsComplement)
{
    const tqUint8 rgb[12] = {30, 60, 91, 255, 255, 255, 0, 0, 0, 1, 2, 3};
    struct Case
    {
        bool invert;
        tqgBytes alphas;
        bool alphaUsed;
    };
    // The first pixel gives (30 + 60 + 91) / 3 = 60 with the fraction dropped, and inverted 255 -
    // 60 = 195. The last gives (1 + 2 + 3) / 3 = 2, inverted 253.
    const Case cases[] = {{false, {60, 255, 0, 2}, true}, {true, {195, 0, 255, 253}, true}};
    for (const Case& c : cases)
    {
        ASSERT_NE(m_texture->allocateImage(2, 2, false, false, rgb), nullptr);
        m_texture->makeAlphaFromIntensity(c.invert);
        EXPECT_TRUE(m_texture->m_hasAlpha);
        EXPECT_EQ(m_texture->m_bitsPerPixel, 32);
        EXPECT_EQ(m_texture->m_alphaUsed, c.alphaUsed);
        const tqgBytes pixels = tqgPixelsOf(m_texture);
        ASSERT_EQ(pixels.size(), 16u);
        // The image grows from 3 to 4 bytes a pixel, so the same pixel sits at i * 3 in the source
        // and i * 4 in the result. The colour must come through unchanged even when the alpha is
        // inverted.
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(tqgBytes(pixels.begin() + i * 4, pixels.begin() + i * 4 + 3),
                      tqgBytes(rgb + i * 3, rgb + i * 3 + 3));
            EXPECT_EQ(pixels[i * 4 + 3], c.alphas[i]) << "pixel " << i << (c.invert ? " inverted" : "");
        }
    }
    // All white: every alpha is 255, so no blending.
    const tqgBytes white(12, 255);
    ASSERT_NE(m_texture->allocateImage(2, 2, false, false, white.data()), nullptr);
    m_texture->makeAlphaFromIntensity(false);
    EXPECT_FALSE(m_texture->m_alphaUsed);
    // An image with alpha already, or a grey one, is left as it is.
    const tqUint8* pixels = m_texture->m_pixels;
    // The texture has an alpha channel from the call above even though m_alphaUsed is false, so
    // what counts for leaving it alone is the channel and not its use.
    m_texture->makeAlphaFromIntensity(true);
    EXPECT_EQ(m_texture->m_pixels, pixels);
    ASSERT_NE(m_texture->allocateImage(4, 1, false, true, white.data()), nullptr);
    m_texture->makeAlphaFromIntensity(false);
    EXPECT_EQ(m_texture->m_bitsPerPixel, 8);
}

// The two images cover both pixel strides: with 4 bytes a pixel the fourth is skipped (40 and 80
// survive), with 3 the colours lie back to back.
TEST_F(TextureTest, FillColorSetsTheColourAndKeepsTheAlpha)
{
    const tqUint8 rgba[8] = {1, 2, 3, 40, 5, 6, 7, 80};
    ASSERT_NE(m_texture->allocateImage(2, 1, true, false, rgba), nullptr);
    m_texture->fillColor(9, 8, 7);
    EXPECT_EQ(tqgPixelsOf(m_texture), tqgBytes({9, 8, 7, 40, 9, 8, 7, 80}));
    ASSERT_NE(m_texture->allocateImage(1, 2, false, false, nullptr), nullptr);
    m_texture->fillColor(1, 2, 3);
    EXPECT_EQ(tqgPixelsOf(m_texture), tqgBytes({1, 2, 3, 1, 2, 3}));
}

TEST_F(TextureTest, SettersSizeTheImageAndRefuseBadSizes)
{
    EXPECT_TRUE(m_texture->setImageData(2, 2, 3, 4, nullptr));
    EXPECT_TRUE(m_texture->m_hasAlpha);
    EXPECT_EQ(m_texture->m_bitsPerPixel, 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(m_texture->m_pixels) % 64, 0u);
    EXPECT_FALSE(m_texture->setImageData(-1, 2, 0, 3, nullptr));
    // 100000 x 100000 x 4 is 40,000,000,000 bytes. Cut to 32 bits that would be 1,345,294,336, a
    // positive and plausible size, so a check made after the multiplication in 32 bits would not
    // notice it.
    EXPECT_EQ(m_texture->allocateImage(100000, 100000, true, false, nullptr), nullptr);
    EXPECT_EQ(m_texture->allocateImage(0, 4, true, false, nullptr), nullptr);
    // 16 entries of 4 bytes make 64, so index 63 is the last byte; it must read 0 when no source
    // colours are given. Freeing the image then has to drop the palette too.
    ASSERT_NE(m_texture->setPalette(16, true, nullptr), nullptr);
    EXPECT_EQ(m_texture->m_palette[63], 0);
    m_texture->freeImage();
    EXPECT_EQ(m_texture->m_palette, nullptr);
}

TEST_F(TextureTest, CheckerboardAndDiagonalMatchTheirFormulas)
{
    ASSERT_TRUE(m_texture->loadBuiltIn(8));
    ASSERT_EQ(m_texture->m_width, 64);
    ASSERT_EQ(m_texture->m_height, 64);
    EXPECT_EQ(m_texture->m_bitsPerPixel, 24);
    const tqUint8* p = m_texture->m_pixels;
    // These three points name the phase of the pattern, so a swapped black and white shows up by
    // position before the comparison of the whole image. At (16, 0) the cell numbers are 1 and 0,
    // which differ, giving 255; at (16, 16) they are equal, giving 0.
    EXPECT_EQ(p[(0 * 64 + 16) * 3], 255); // (16, 0)
    EXPECT_EQ(p[(16 * 64 + 16) * 3], 0);  // (16, 16)
    EXPECT_EQ(p[(0 * 64 + 0) * 3], 0);    // the origin
    EXPECT_EQ(tqgPixelsOf(m_texture),
              makeImage(64, 64, 3, [](int x, int y, int) { return ((x >> 4) ^ (y >> 4)) & 1 ? 255 : 0; }));

    ASSERT_TRUE(m_texture->loadBuiltIn(32));
    ASSERT_EQ(m_texture->m_width, 256);
    EXPECT_EQ(tqgPixelsOf(m_texture),
              makeImage(256, 256, 3,
                        [](int column, int row, int)
                        {
                            // The frame is two pixels wide on each side. Inside it, row 10 is
                            // black at columns 10, 11 and 12 and white again at 13, so the line
                            // lies on one side of the diagonal and a transposed image would fail.
                            const bool frame = std::min(row, column) < 2 || std::max(row, column) >= 254;
                            const int d = column - row; // black where 0 <= column - row <= 2
                            return frame || (d >= 0 && d <= 2) ? 0 : 255;
                        }));
}

namespace
{
// The reference gradient noise written from its description: 16 directions as a table, the permutation
// doubled into 512 entries.
const int REFERENCE_PERMUTATION[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Gradient noise on a lattice that repeats every 256 units, computed in double precision. It is
// kept apart from the texture's own code so that an error there cannot also appear in the expected
// values.
struct ReferenceNoise
{
    // Doubling the table spares a wrap at each nested lookup: a table value of at most 255 plus a
    // coordinate of at most 255 plus 1 for the far corner gives 511, the last index.
    int perm[512];
    ReferenceNoise()
    {
        for (int i = 0; i < 512; ++i)
        {
            perm[i] = REFERENCE_PERMUTATION[i % 256];
        }
    }
    // Returns the dot product of the offset with the direction chosen by the low four bits of
    // hash. Hash 13, for example, picks (0, -1, 1) and yields -y + z. Entries 12 to 15 repeat
    // earlier directions to fill the table to 16.
    static double grad(int hash, double x, double y, double z)
    {
        static const int G[16][3] = {
            {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
            {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {0, -1, 1}, {-1, 1, 0}, {0, -1, -1}};
        const int* g = G[hash & 15];
        // Each direction has two non-zero components; add them in the order u then v.
        double sum = 0.0;
        int used = 0;
        const double values[3] = {x, y, z};
        const int order[16][2] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 2}, {0, 2}, {0, 2}, {0, 2},
                                  {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 0}, {1, 2}, {1, 0}, {1, 2}};
        for (int k : order[hash & 15])
        {
            sum = used++ == 0 ? g[k] * values[k] : sum + g[k] * values[k];
        }
        return sum;
    }
    double noise(double x, double y, double z) const
    {
        // The cell must be taken before the coordinates are reduced to their fractions below.
        // Using floor and not a plain cast keeps negative input right: -0.5 goes to cell -1, which
        // the mask turns into 255, with fraction 0.5.
        const int X = int(std::floor(x)) & 255, Y = int(std::floor(y)) & 255, Z = int(std::floor(z)) & 255;
        x -= std::floor(x);
        y -= std::floor(y);
        z -= std::floor(z);
        // The curve runs from 0 at t = 0 through 0.5 at t = 0.5 to 1 at t = 1 and is flat at both
        // ends, so neighbouring cells join without a visible crease.
        auto fade = [](double t) { return t * t * t * (t * (t * 6 - 15) + 10); };
        auto lerp = [](double t, double a, double b) { return a + t * (b - a); };
        const double u = fade(x), v = fade(y), w = fade(z);
        double corner[2][2][2];
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    corner[i][j][k] = grad(perm[perm[perm[X + i] + Y + j] + Z + k], x - i, y - j, z - k);
        // Blends along x first, then y, then z, so the first index of corner belongs to u, the
        // second to v and the third to w.
        return lerp(
            w, lerp(v, lerp(u, corner[0][0][0], corner[1][0][0]), lerp(u, corner[0][1][0], corner[1][1][0])),
            lerp(v, lerp(u, corner[0][0][1], corner[1][0][1]), lerp(u, corner[0][1][1], corner[1][1][1])));
    }
};
} // namespace

TEST_F(TextureTest, NoiseImageMatchesAnIndependentGradientNoise)
{
    // A repeated number in the table would leave fewer than 256 distinct values. This is checked
    // first because everything below rests on the table.
    const std::set<int> values(std::begin(REFERENCE_PERMUTATION), std::end(REFERENCE_PERMUTATION));
    ASSERT_EQ(values.size(), 256u);
    const ReferenceNoise reference;
    // The value the published reference prints for this point.
    EXPECT_NEAR(reference.noise(3.14, 42, 7), 0.13691995878400012, 1e-12);

    ASSERT_TRUE(m_texture->loadBuiltIn(16));
    ASSERT_EQ(m_texture->m_width, 128);
    ASSERT_EQ(m_texture->m_height, 128);
    EXPECT_EQ(m_texture->m_bitsPerPixel, 24);
    int mismatches = 0;
    for (int r = 0; r < 128; ++r)
    {
        for (int c = 0; c < 128; ++c)
        {
            // Eight octaves: the frequency doubles from 0.05 to 6.4 while the weight falls by 0.65
            // each time. The row is the first noise coordinate and the column the second; swapping
            // them would transpose the picture.
            double sum = 0, f = 0.05, a = 1.0;
            for (int octave = 0; octave < 8; ++octave, f *= 2, a *= 0.65)
            {
                sum += reference.noise(r * f, c * f, 0) * a;
            }
            // The weights add up to about 2.77, so the sum can leave -1 to 1. Only the top is
            // clamped; below, the value wraps: a sum of -1.1 gives -0.05, then -12, and the mask
            // makes it 244. At the origin the noise is 0, which gives 127.
            const double v = std::min((sum + 1) * 0.5, 1.0);
            const tqUint8 expected = tqUint8(int(v * 255) & 0xFF);
            const tqUint8* p = m_texture->m_pixels + (r * 128 + c) * 3;
            // Counting the differences gives one failure with a total instead of up to 16384
            // separate ones.
            mismatches += p[0] != expected || p[1] != expected || p[2] != expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(TextureTest, StoredBuiltInImagesLoadWithTheirSizesAndOtherIdsFail)
{
    struct Case
    {
        tqInt32 id;
        tqInt32 side;
    };
    for (const Case& c : {Case{1, 256}, Case{2, 256}, Case{4, 32}})
    {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(m_texture->loadBuiltIn(c.id));
        EXPECT_EQ(m_texture->m_width, c.side);
        EXPECT_EQ(m_texture->m_height, c.side);
        EXPECT_EQ(m_texture->m_bitsPerPixel, 32);
        EXPECT_TRUE(m_texture->m_hasAlpha);
        EXPECT_TRUE(m_texture->m_alphaUsed);
    }
    // The ids that load are single bits from 1 to 32. 3, 5 and 48 combine such bits and must not
    // load as either of their parts, and 64 is the first bit past the range.
    for (tqInt32 id : {0, 3, 5, 64, -1, 48})
    {
        EXPECT_FALSE(m_texture->loadBuiltIn(id)) << id;
    }
}

TEST_F(TextureTest, GlyphSheetHasItsGlyphsInTheCellsOfTheirCodes)
{
    ASSERT_TRUE(m_texture->loadBuiltIn(2));
    // Coverage of a 16 x 32 cell; row 0 of the grid is the top of the picture, the last rows in memory.
    auto coverage = [&](int code)
    {
        // The sheet holds 16 columns by 8 rows, so the code must stay below 128. 'A' is 65: column
        // 1, row 4, which means picture rows 128 to 159 and, counted from the bottom, memory rows
        // 127 down to 96.
        const int column = code & 15, row = code >> 4;
        int sum = 0;
        for (int y = 0; y < 32; ++y)
        {
            const int memoryRow = 255 - (row * 32 + y);
            for (int x = 0; x < 16; ++x)
            {
                sum += m_texture->m_pixels[(memoryRow * 256 + column * 16 + x) * 4 + 3];
            }
        }
        return sum;
    };
    EXPECT_EQ(coverage(' '), 0);
    EXPECT_EQ(coverage(0), 0);
    for (int code : {'A', 'g', '0', '~', '!'})
    {
        // The bound equals eight fully opaque pixels out of the 512 in a cell, low enough for thin
        // glyphs such as '!' yet out of reach for a few stray ones.
        EXPECT_GT(coverage(code), 255 * 8) << char(code);
    }
}

TEST_F(TextureTest, DdsFormatsOfTheTable)
{
    struct Case
    {
        const char* name;
        tqUint32 pfFlags;
        // tqgMakeDds reads exactly four characters through this pointer, so formats without a code
        // still need a literal that long.
        const char* fourCC;
        tqUint32 bitCount;
        tqUint32 masks[4];
        tqUint16 bitsPerPixel;
        bool hasAlpha;
        tqgDDSFormatInfo info;
        size_t level0Bytes; // of an 8 x 4 image
    };
    // The byte counts follow from 8 x 4 pixels: two 4 x 4 blocks take 16 bytes at 8 a block for
    // DXT1 and 32 at 16 a block for DXT3 and DXT5. Uncompressed, 32 pixels take 128, 64 or 32
    // bytes at 4, 2 or 1 byte each.
    const Case cases[] = {
        {"DXT1", 0x4, "DXT1", 0, {}, 4, false, {1, 0, 0, 4, 8, 2, 2, 256}, 16},
        {"DXT3", 0x4, "DXT3", 0, {}, 8, true, {1, 0, 0, 4, 16, 4, 4, 256}, 32},
        {"DXT5", 0x4, "DXT5", 0, {}, 8, true, {1, 0, 0, 4, 16, 8, 8, 256}, 32},
        {"ARGB 8888",
         0x41,
         "\0\0\0\0",
         32,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         32,
         true,
         {0, 0, 0, 1, 4, 16, 64, 256},
         128},
        {"ARGB 1555",
         0x41,
         "\0\0\0\0",
         16,
         {0x7C00, 0x3E0, 0x1F, 0x8000},
         16,
         true,
         {0, 1, 0, 1, 2, 4096, 64, 1024},
         64},
        {"RGB 565",
         0x40,
         "\0\0\0\0",
         16,
         {0xF800, 0x7E0, 0x1F, 0},
         16,
         false,
         {0, 1, 0, 1, 2, 2048, 32, 512},
         64},
        {"palette 8", 0x20, "\0\0\0\0", 8, {}, 8, false, {0, 0, 1, 1, 1, 32, 64, 256}, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        tqgDdsFields f;
        f.width = 8;
        f.height = 4;
        f.pfFlags = c.pfFlags;
        f.fourCC = c.fourCC;
        f.bitCount = c.bitCount;
        std::copy(c.masks, c.masks + 4, f.masks);
        const tqgBytes dds = tqgMakeDds(f, c.level0Bytes);
        tqgDDSFormatInfo info = {};
        ASSERT_TRUE(m_texture->loadDDSData(dds.data(), tqInt32(dds.size()), &info));
        EXPECT_EQ(m_texture->m_width, 8);
        EXPECT_EQ(m_texture->m_height, 4);
        EXPECT_EQ(m_texture->m_bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(m_texture->m_hasAlpha, c.hasAlpha);
        EXPECT_EQ(m_texture->m_alphaUsed, c.hasAlpha);
        EXPECT_EQ(m_texture->m_numMipLevels, 1);
        EXPECT_FALSE(m_texture->m_mipmapped);
        // The image is not copied: level 0 starts right after the 4 magic bytes and the 124-byte
        // header. The refused load at the end of the pass clears this pointer before dds goes out
        // of scope.
        EXPECT_EQ(m_texture->m_pixels, dds.data() + 128);
        EXPECT_EQ(m_texture->getLevelSize(0), tqInt32(c.level0Bytes));
        const tqUint32 got[] = {info.m_compressed, info.m_swap,         info.m_palette,      info.m_divisor,
                                info.m_blockBytes, info.m_internalCode, info.m_externalCode, info.m_typeCode};
        const tqUint32 want[] = {c.info.m_compressed,   c.info.m_swap,       c.info.m_palette,
                                 c.info.m_divisor,      c.info.m_blockBytes, c.info.m_internalCode,
                                 c.info.m_externalCode, c.info.m_typeCode};
        EXPECT_EQ(std::vector<tqUint32>(got, got + 8), std::vector<tqUint32>(want, want + 8));
        // One byte short of level 0 is refused.
        EXPECT_FALSE(m_texture->loadDDSData(dds.data(), tqInt32(dds.size()) - 1, &info));
        expectFreed();
    }
}

TEST_F(TextureTest, DdsMipLevelsComeFromTheBlockSizesAndMustLieInTheData)
{
    tqgDdsFields f;
    f.width = 8;
    f.height = 8;
    f.flags |= 0x20000;
    f.mipMapCount = 4; // 8 x 8, 4 x 4, 2 x 2 and 1 x 1: 32 + 8 + 8 + 8 bytes of DXT1
    const tqgBytes dds = tqgMakeDds(f, 56);
    tqgDDSFormatInfo info;
    ASSERT_TRUE(m_texture->loadDDSData(dds.data(), tqInt32(dds.size()), &info));
    EXPECT_TRUE(m_texture->m_mipmapped);
    EXPECT_EQ(m_texture->m_numMipLevels, 4);
    EXPECT_EQ(m_texture->getMipLevelData(1), m_texture->m_pixels + 32);
    // Level 3 follows 32 + 8 + 8 bytes. Levels smaller than 4 x 4 still take a whole 8-byte block,
    // which is why 2 x 2 and 1 x 1 cost as much as 4 x 4.
    EXPECT_EQ(m_texture->getMipLevelData(3), m_texture->m_pixels + 48);
    EXPECT_EQ(m_texture->getLevelSize(2), 8);
    // The pixels are the caller's: nothing changes them and freeing gives nothing back.
    m_texture->generateMipmaps();
    m_texture->flipVertical();
    m_texture->freeImage();
    EXPECT_EQ(dds, tqgMakeDds(f, 56));

    // Declared only now, so it collects just the three refusals that follow, each of which must
    // report exactly once.
    tqRecordingError errors;
    EXPECT_FALSE(m_texture->loadDDSData(dds.data(), tqInt32(dds.size()) - 1, &info));
    f.mipMapCount = 5; // past 1 x 1
    // 64 bytes would hold a fifth 8-byte block after the 56 of the full chain, so the data is long
    // enough and the level count alone must cause the refusal.
    const tqgBytes tooMany = tqgMakeDds(f, 64);
    EXPECT_FALSE(m_texture->loadDDSData(tooMany.data(), tqInt32(tooMany.size()), &info));
    f.mipMapCount = 1;
    f.width = 100000;
    // At 100000 x 8, DXT1 needs 25000 x 2 blocks, 400,000 bytes, against the 64 present.
    const tqgBytes huge = tqgMakeDds(f, 64);
    EXPECT_FALSE(m_texture->loadDDSData(huge.data(), tqInt32(huge.size()), &info));
    EXPECT_EQ(errors.m_reports.size(), 3u);
    expectFreed();
}

TEST_F(TextureTest, UnreadableDdsHeadersAreReportedAndOtherFormatsFailSilently)
{
    tqgDdsFields badMagic, badSize, noCaps, noPixelFormat, rgb24;
    badSize.headerSize = 123;
    noCaps.flags &= ~0x1u;
    noPixelFormat.flags &= ~0x1000u;
    rgb24.pfFlags = 0x40;
    rgb24.bitCount = 24;
    rgb24.fourCC = "\0\0\0\0";
    const tqUint32 rgbMasks[4] = {0xFF0000u, 0xFF00u, 0xFFu, 0u};
    std::copy(rgbMasks, rgbMasks + 4, rgb24.masks);
    tqgBytes magic = tqgMakeDds(badMagic, 8);
    // Taken before the magic is damaged below, so this copy is wrong only in its length: 100 bytes
    // where the magic and header need 128.
    const tqgBytes cut(magic.begin(), magic.begin() + 100);
    magic[3] = 'X';
    struct Case
    {
        const char* name;
        tqgBytes dds;
        bool reported;
    };
    const Case cases[] = {
        {"magic", magic, true},
        {"header size", tqgMakeDds(badSize, 8), true},
        {"no capabilities flag", tqgMakeDds(noCaps, 8), true},
        {"no pixel-format flag", tqgMakeDds(noPixelFormat, 8), true},
        {"cut header", cut, true},
        {"24-bit RGB", tqgMakeDds(rgb24, 48), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new recorder for each case keeps the counts separate, so a silent failure cannot be
        // hidden by an earlier report.
        tqRecordingError errors;
        tqgDDSFormatInfo info;
        EXPECT_FALSE(m_texture->loadDDSData(c.dds.data(), tqInt32(c.dds.size()), &info));
        expectFreed();
        ASSERT_EQ(errors.m_reports.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            const tqRecordingError::Report& r = errors.m_reports[0];
            EXPECT_EQ(r.kind, tqError::MESSAGE_ERROR);
            EXPECT_EQ(r.id, 0u);
            EXPECT_EQ(r.text, "DDS file corrupt or format not recognized\n");
            EXPECT_EQ(r.file, "Texture/tqgTexture");
            // File and line are compared literally, so a change to the position given with this
            // report has to be followed here.
            EXPECT_EQ(r.line, 729);
        }
    }
    // No data, no size and no structure to fill: the call must return false without needing any of
    // them.
    EXPECT_FALSE(m_texture->loadDDSData(nullptr, 0, nullptr));
}
