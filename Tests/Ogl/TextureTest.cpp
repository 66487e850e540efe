// The OpenGL textures and cube maps on llvmpipe, checked with the driver's own queries: internal
// formats, compressed level sizes, filters and wraps, the texels that went up, DDS files by name and
// truncated, and cube maps from face files.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Ogl/Texture/tqgCubemapTextureOGL.h"
#include "Graphics/Ogl/Texture/tqgTextureOGL.h"
#include "Tests/Graphics/Support/tqgImageTestUtil.h"
#include "Tests/Ogl/Support/tqgOglResourceTest.h"

namespace
{
// Builds textures and cube maps through the back end, realizes them, and compares what the driver
// then holds with worked-out values. A test gets its object from make, makeDds or makeCube, which
// also record it for tear-down, fills it, sets its fields, calls realize and binds the resulting
// name itself so that level, parameter and texels can query it. Some tests change tqgS3tcSupported
// or null an entry point; the base fixture puts both back afterwards. The closing glGetError
// checks catch a GL call that failed without any visible effect.
enum
{
    // Goes into the header's flags and accompanies each mipMapCount set below. The PF_ values go
    // into the pixel format's own flags, pfFlags.
    DDS_MIPMAP_COUNT = 0x20000,
    PF_ALPHA = 0x1,
    PF_RGB = 0x40,
    PF_PALETTE8 = 0x20
};

// Adds to the window fixture a native file system, a temporary folder for files loaded by name,
// and the list of textures that must go before the context does.
class OglTexture : public tqgOglResourceTest
{
protected:
    void SetUp() override
    {
        // Comes first because it opens the window and sets m_context, which make needs.
        tqgOglResourceTest::SetUp();
        tqNativeFileSystem* fileSystem = new tqNativeFileSystem();
        tqSingleton<tqFileSystem>::replaceInstance(fileSystem);
        fileSystem->removeReference();
        // An array and not a pointer to a literal: mkdtemp writes the folder's final name over the
        // X's.
        char pattern[] = "/tmp/lumoOglTextureXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_folder = pattern;
    }
    void TearDown() override
    {
        // The textures go while the window is still open, since their GL names live in its
        // context. The base TearDown, which closes the window, therefore has to come last.
        for (tqgTexture* texture : m_textures)
        {
            texture->removeReference();
        }
        tqSingleton<tqFileSystem>::replaceInstance(nullptr);
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot stop the
        // base TearDown from running.
        std::filesystem::remove_all(m_folder, ignored);
        tqgOglResourceTest::TearDown();
    }

    tqgTextureOGL* make()
    {
        // The cast holds because openWindow has installed the OpenGL creators before any test body
        // runs.
        tqgTextureOGL* texture = static_cast<tqgTextureOGL*>(tqgTexture::s_create(m_context));
        m_textures.push_back(texture);
        return texture;
    }
    tqgTextureOGL* makeDds(const tqgBytes& file)
    {
        // Loading is expected to succeed even for files a test wants refused: broken contents show
        // up later, as a false result from realize.
        tqgTextureOGL* texture = make();
        tqIstream is(file.data(), int(file.size()));
        EXPECT_TRUE(texture->loadDDS(is));
        return texture;
    }
    std::string write(const std::string& name, const tqgBytes& bytes)
    {
        const std::string path = m_folder + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }
    // A level parameter of the texture bound to target.
    static GLint level(GLenum target, GLint levelIndex, GLenum name)
    {
        // GL leaves the output alone when a query fails, so -1 comes back, which no test expects.
        GLint value = -1;
        glGetTexLevelParameteriv(target, levelIndex, name, &value);
        return value;
    }
    static GLint parameter(GLenum target, GLenum name)
    {
        GLint value = -1;
        glGetTexParameteriv(target, name, &value);
        return value;
    }
    // Level 0 of the bound 2-D texture as RGBA bytes.
    static std::vector<tqUint8> texels(tqInt32 count)
    {
        // glGetTexImage writes the whole level without knowing the buffer's size, so count must be
        // at least the level's width times its height.
        std::vector<tqUint8> out(size_t(count) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }

    std::string m_folder;
    // One reference for each object made by a test; TearDown gives them back.
    std::vector<tqgTexture*> m_textures;
};

// Checks which internal format realize asks for. At 1024 x 1024 (1,048,576 texels) the image is
// compressed, while one row fewer (1,047,552) stays GL_RGBA8. Alpha decides between DXT5 and DXT1,
// and with the S3TC flag off even 2048 x 1024 stays uncompressed.
TEST_F(OglTexture, LargeImagesAreLeftToTheDriverToCompress)
{
    // The first two rows can only pass with S3TC, so a driver without it ends the test here with a
    // clear message.
    ASSERT_TRUE(tqgS3tcSupported) << "llvmpipe offers S3TC";
    struct Row
    {
        tqInt32 m_width;
        tqInt32 m_height;
        tqBool m_alpha;
        tqBool m_s3tc;
        GLint m_internal;
    };
    const Row rows[] = {
        {2048, 1024, true, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {1024, 1024, false, true, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        {512, 512, true, true, GL_RGBA8},
        {1024, 1023, true, true, GL_RGBA8},
        {2048, 1024, true, false, GL_RGBA8},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_width << " x " << row.m_height << " s3tc " << row.m_s3tc);
        // Set for each row before realize, because the row before may have left the other value.
        tqgS3tcSupported = row.m_s3tc;
        tqgTextureOGL* texture = make();
        // No pixels are passed: only the format and size of the level are looked at.
        ASSERT_NE(texture->allocateImage(row.m_width, row.m_height, row.m_alpha, false, nullptr), nullptr);
        ASSERT_TRUE(texture->realize(false));
        glBindTexture(GL_TEXTURE_2D, texture->m_textureName);
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), row.m_internal);
        EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), row.m_width);
        // release must also zero the name, so that the object no longer refers to a deleted
        // texture.
        texture->release();
        EXPECT_EQ(texture->m_textureName, 0u);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Checks that stored DXT1 levels reach the driver block for block, and that the object keeps the
// file's bytes afterwards.
TEST_F(OglTexture, CompressedDdsLevelsGoUpAsStored)
{
    tqgDdsFields fields;
    fields.flags |= DDS_MIPMAP_COUNT;
    fields.width = 6;
    fields.height = 6;
    fields.mipMapCount = 3;
    // 6 x 6 is 2 x 2 blocks, then 3 x 3 and 1 x 1 are one block each: 32 + 8 + 8 bytes.
    tqgTextureOGL* texture = makeDds(tqgMakeDds(fields, 48));
    ASSERT_TRUE(texture->realize(false));
    glBindTexture(GL_TEXTURE_2D, texture->m_textureName);
    // A DXT1 block covers 4 x 4 texels in 8 bytes and a partly covered block counts whole: 6 / 4
    // rounds up to 2, so level 0 takes 2 x 2 x 8 = 32 bytes.
    const GLint sizes[3] = {32, 8, 8};
    for (GLint i = 0; i < 3; ++i)
    {
        EXPECT_EQ(level(GL_TEXTURE_2D, i, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
        EXPECT_EQ(level(GL_TEXTURE_2D, i, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), sizes[i]) << "level " << i;
    }
    // Halving rounds down: 6, 3, 1.
    EXPECT_EQ(level(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // The levels stay in the file; the image pointer is let go.
    EXPECT_EQ(texture->m_pixels, nullptr);
    // 128 bytes are the DDS magic number and header, 4 + 124; the 48 bytes of levels follow.
    EXPECT_EQ(texture->m_ddsSize, 128u + 48u);
    EXPECT_EQ(std::uintptr_t(texture->m_ddsData) % 64, 0u);
    // The whole file, header included, must lie within one live block of the graphics memory
    // class.
    EXPECT_TRUE(graphicsBlockHolds(texture->m_ddsData, 128 + 48));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Two things are needed to upload compressed levels, the S3TC flag and the glCompressedTexImage2D
// entry point. The first pass has only the entry point, the second only the flag, and realize must
// fail both times without leaving a name behind.
TEST_F(OglTexture, CompressedDdsIsRefusedWithoutS3tc)
{
    tqgDdsFields fields;
    for (int withoutEntryPoint = 0; withoutEntryPoint < 2; ++withoutEntryPoint)
    {
        tqgS3tcSupported = withoutEntryPoint == 1;
        if (withoutEntryPoint == 1)
        {
            tqgExtensionEntryPoints.glCompressedTexImage2D = nullptr;
        }
        tqgTextureOGL* texture = makeDds(tqgMakeDds(fields, 8));
        EXPECT_FALSE(texture->realize(false));
        EXPECT_EQ(texture->m_textureName, 0u);
    }
}

// A file that is one byte short still loads; the refusal comes from realize.
TEST_F(OglTexture, TruncatedOrPaletteDdsIsRefused)
{
    tqgDdsFields three;
    three.flags |= DDS_MIPMAP_COUNT;
    three.width = 6;
    three.height = 6;
    three.mipMapCount = 3;
    tqgDdsFields palette;
    palette.pfFlags = PF_PALETTE8;
    palette.fourCC = "\0\0\0\0";
    palette.bitCount = 8;
    // The three levels need 32 + 8 + 8 = 48 bytes and get 47. The default header needs 8 and gets
    // 7. The palette file is refused for its format.
    const tqgBytes files[] = {tqgMakeDds(three, 47), tqgMakeDds(tqgDdsFields(), 7), tqgMakeDds(palette, 16)};
    for (const tqgBytes& file : files)
    {
        tqgTextureOGL* texture = makeDds(file);
        EXPECT_FALSE(texture->realize(false));
        EXPECT_EQ(texture->m_textureName, 0u);
    }
    // A clean error state shows that the refused data was not sent to GL with sizes or formats it
    // rejects.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Uploads a single pixel in each layout and reads it back as RGBA, which shows whether channel
// order and bit widths were taken from the masks correctly.
TEST_F(OglTexture, UncompressedDdsPixelsGoUpInTheirOwnFormat)
{
    struct Row
    {
        const char* m_name;
        tqUint32 m_pfFlags;
        tqUint32 m_bitCount;
        // In the order red, green, blue, alpha.
        tqUint32 m_masks[4];
        tqgBytes m_pixel;            // one pixel as stored
        std::vector<tqUint8> m_rgba; // what the driver holds
    };
    // Pixels are stored with the low byte first. In the A1R5G5B5 row, 0x1F, 0xFC is 0xFC1F: the
    // alpha bit is set, red is 31, green 0 and blue 31, which widen to 255, 0, 255, 255. R5G6B5
    // has no alpha mask and reads back as opaque.
    const Row rows[] = {
        {"A8R8G8B8",
         PF_RGB | PF_ALPHA,
         32,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
         {0x30, 0x20, 0x10, 0x80},
         {0x10, 0x20, 0x30, 0x80}},
        // Red 31, green 0, blue 31 with alpha set.
        {"A1R5G5B5",
         PF_RGB | PF_ALPHA,
         16,
         {0x7C00, 0x03E0, 0x001F, 0x8000},
         {0x1F, 0xFC},
         {255, 0, 255, 255}},
        // Red 0, green 63, blue 0.
        {"R5G6B5", PF_RGB, 16, {0xF800, 0x07E0, 0x001F, 0}, {0xE0, 0x07}, {0, 255, 0, 255}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_name);
        tqgDdsFields fields;
        fields.width = 1;
        fields.height = 1;
        fields.pfFlags = row.m_pfFlags;
        fields.fourCC = "\0\0\0\0";
        fields.bitCount = row.m_bitCount;
        std::copy(row.m_masks, row.m_masks + 4, fields.masks);
        // Asks for the header alone, so that the row's own pixel can follow it in place of
        // generated data.
        tqgBytes file = tqgMakeDds(fields, 0);
        file.insert(file.end(), row.m_pixel.begin(), row.m_pixel.end());
        tqgTextureOGL* texture = makeDds(file);
        ASSERT_TRUE(texture->realize(false));
        glBindTexture(GL_TEXTURE_2D, texture->m_textureName);
        EXPECT_EQ(texels(1), row.m_rgba);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Checks how the filter and wrap codes translate into GL state. Filter 1 is nearest and 2 is
// linear, each with a mipmap variant for minification; wrap 1 clamps to the edge and 2 repeats.
TEST_F(OglTexture, FiltersAndWrapsReachTheTexture)
{
    struct Row
    {
        tqUint16 m_filter;
        tqBool m_mipmapped;
        tqUint16 m_wrapU;
        tqUint16 m_wrapV;
        GLint m_mag;
        GLint m_min;
        GLint m_wrapS;
        GLint m_wrapT;
    };
    // The first two rows give U and V different codes, so swapping S and T would be noticed.
    const Row rows[] = {
        {1, false, 1, 2, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_REPEAT},
        {1, true, 2, 1, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR, GL_REPEAT, GL_CLAMP_TO_EDGE},
        {2, false, 2, 2, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT},
        {2, true, 1, 1, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE},
        // No filter of its own: the driver's defaults stand.
        {3, false, 2, 2, GL_LINEAR, GL_NEAREST_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_filter << " " << row.m_mipmapped);
        tqgTextureOGL* texture = make();
        texture->allocateImage(8, 8, false, false, nullptr);
        // These fields have to be set before realize, which is what passes them on to GL.
        texture->m_mipmapped = row.m_mipmapped;
        texture->m_filter = row.m_filter;
        texture->m_wrapU = row.m_wrapU;
        texture->m_wrapV = row.m_wrapV;
        ASSERT_TRUE(texture->realize(false));
        glBindTexture(GL_TEXTURE_2D, texture->m_textureName);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), row.m_mag);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), row.m_min);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), row.m_wrapS);
        EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), row.m_wrapT);
        // The levels in memory are all that go up: 8 x 8 down to 1 x 1 when mipmapped.
        EXPECT_EQ(level(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH), row.m_mipmapped ? 1 : 0);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The limit is set on the context before realize, and filter 4 makes the texture take it over.
// Magnification is still plain linear.
TEST_F(OglTexture, AnisotropicFilteringTakesTheContextsMaximum)
{
    m_context->setMaxAnisotropy(8);
    tqgTextureOGL* texture = make();
    texture->allocateImage(4, 4, true, false, nullptr);
    texture->m_filter = 4;
    ASSERT_TRUE(texture->realize(false));
    glBindTexture(GL_TEXTURE_2D, texture->m_textureName);
    // Starts at a value GL never reports, as its own minimum and default is 1.
    float anisotropy = 0.0f;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    EXPECT_EQ(anisotropy, 8.0f);
    EXPECT_EQ(parameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
}

// Checks that unlock sends one level again from memory, with its own size and the format the S3TC
// flag calls for at that moment.
TEST_F(OglTexture, UnlockSendsALevelAgainNeverSmallerThanOne)
{
    // An 8 x 2 A8R8G8B8 DDS with its four levels: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
    tqgDdsFields fields;
    fields.flags |= DDS_MIPMAP_COUNT;
    fields.width = 8;
    fields.height = 2;
    fields.mipMapCount = 4;
    fields.pfFlags = PF_RGB | PF_ALPHA;
    fields.fourCC = "\0\0\0\0";
    fields.bitCount = 32;
    const tqUint32 masks[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000u};
    std::copy(masks, masks + 4, fields.masks);
    // The levels lie one after another in 92 bytes: level 0 at 0 to 63, level 1 at 64 to 79, level
    // 2 at 80 to 87 and level 3 at 88 to 91.
    tqgTextureOGL* texture = makeDds(tqgMakeDds(fields, (16 + 4 + 2 + 1) * 4));
    ASSERT_TRUE(texture->realize(false));
    // Without S3TC the level goes up exactly; with it, whatever its size, the driver compresses it.
    tqgS3tcSupported = false;
    glBindTexture(GL_TEXTURE_2D, texture->m_textureName);
    // Overwrites level 3 in the driver with other bytes, so the values read below can only have
    // come from unlock.
    glTexImage2D(GL_TEXTURE_2D, 3, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, "\1\1\1\1");
    texture->unlock(3);
    // unlock leaves no 2-D texture bound, which is why the test binds it again before each query.
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
    glBindTexture(GL_TEXTURE_2D, texture->m_textureName);
    EXPECT_EQ(level(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH), 1);
    // 2 shifted right by 3 would be 0; the height has to stop at 1 for the level to exist.
    EXPECT_EQ(level(GL_TEXTURE_2D, 3, GL_TEXTURE_HEIGHT), 1);
    tqUint8 texel[4] = {};
    // Read as BGRA, the texel comes back in the byte order of the file and can be compared with it
    // directly.
    glGetTexImage(GL_TEXTURE_2D, 3, GL_BGRA, GL_UNSIGNED_BYTE, texel);
    // Level 3 is the last stored pixel: bytes 88 to 91 of the counting data.
    EXPECT_EQ(texel[0], 88);
    EXPECT_EQ(texel[3], 91);
    tqgS3tcSupported = true;
    texture->unlock(1);
    glBindTexture(GL_TEXTURE_2D, texture->m_textureName);
    // The level is only 4 x 1, far below the size at which realize begins to compress; unlock
    // applies no such limit.
    EXPECT_EQ(level(GL_TEXTURE_2D, 1, GL_TEXTURE_INTERNAL_FORMAT), GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    EXPECT_EQ(level(GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT), 1);
    // A level the image does not have sends nothing.
    glBindTexture(GL_TEXTURE_2D, 0);
    // The valid levels are 0 to 3, so these are the first ones outside on either side.
    texture->unlock(4);
    texture->unlock(-1);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglTexture, DdsIsChosenByTheNameInAnyCase)
{
    const tqgBytes dds = tqgMakeDds(tqgDdsFields(), 8);
    for (const char* name : {"upper.DDS", "lower.dds", "mixed.dDs"})
    {
        SCOPED_TRACE(name);
        tqgTextureOGL* texture = make();
        // The temporary path string lives until the end of the whole expression, so the pointer
        // from c_str is valid during the load.
        EXPECT_TRUE(texture->loadFromFile(write(name, dds).c_str(), nullptr));
        EXPECT_EQ(texture->m_ddsSize, dds.size());
        EXPECT_TRUE(texture->realize(false));
    }
    tqgTextureOGL* texture = make();
    // A name shorter than ".dds" itself, so a check of its ending has fewer than four characters
    // to look at.
    EXPECT_FALSE(texture->loadFromFile("dds", nullptr));
    EXPECT_FALSE(texture->loadFromFile((m_folder + "/absent.dds").c_str(), nullptr));
    EXPECT_EQ(texture->m_ddsSize, 0u);
}

// Draws the texture over the whole 16 x 16 window. Each of the four texels covers 8 x 8 pixels,
// and one pixel well inside each block is read back.
TEST_F(OglTexture, ATexturedQuadReadsBackTheImagesPixels)
{
    // 2 x 2 RGBA, bottom row first.
    const tqUint8 image[16] = {200, 10, 10, 255, 10, 200, 10, 255, 10, 10, 200, 255, 250, 250, 20, 255};
    tqgTextureOGL* texture = make();
    texture->allocateImage(2, 2, true, false, image);
    // Nearest filtering keeps neighbouring texels from mixing, so the colours can be compared
    // exactly.
    texture->m_filter = 1;
    ASSERT_TRUE(texture->realize(false));
    glViewport(0, 0, 16, 16);
    m_window->clearBuffers();
    // Lighting or blending would change the colours on their way to the buffer.
    m_context->setLightingEnabled(false);
    m_context->setBlendEnabled(false);
    m_context->setTexture2DEnabled(true);
    texture->bind(0, 1);
    // White leaves the texel's colour unchanged where the texture environment multiplies the two.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_TRIANGLE_STRIP);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& c : corners)
    {
        // Maps clip coordinates -1 to 1 onto texture coordinates 0 to 1, so the image's first row
        // lands at the bottom.
        glTexCoord2f((c[0] + 1) / 2, (c[1] + 1) / 2);
        glVertex2f(c[0], c[1]);
    }
    glEnd();
    texture->unbind(0);
    // In the order of the image's texels: bottom left, bottom right, top left, top right.
    const int at[4][2] = {{3, 3}, {12, 3}, {3, 12}, {12, 12}};
    for (int i = 0; i < 4; ++i)
    {
        const tqgOglPixel pixel = tqgOglReadPixel(at[i][0], at[i][1]);
        EXPECT_EQ(std::vector<tqUint8>(pixel.m_rgba, pixel.m_rgba + 3),
                  std::vector<tqUint8>(image + 4 * i, image + 4 * i + 3))
            << "texel " << i;
    }
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Checks the range of stages bind and unbind accept, with multitexture and without it.
TEST_F(OglTexture, NoUnitBeyondTheContextsIsSelected)
{
    tqgTextureOGL* texture = make();
    texture->allocateImage(2, 2, false, false, nullptr);
    ASSERT_TRUE(texture->realize(false));
    const GLint units = getInteger(GL_MAX_TEXTURE_UNITS);
    texture->bind(units - 1, 1);
    // After working on a higher unit, bind selects unit 0 again, which code that binds without
    // choosing a unit relies on.
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    texture->unbind(units - 1);
    // Valid stages run from 0 to units - 1. Selecting this one would raise a GL error, which the
    // check below would find.
    texture->bind(units, 1);
    texture->unbind(units);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Without multitexture only stage 0 binds.
    nullEntryPoints(FEATURE_MULTITEXTURE);
    // Clears unit 0 first, so that a request for stage 1 that ended up on unit 0 would show as a
    // non-zero binding.
    glBindTexture(GL_TEXTURE_2D, 0);
    texture->bind(1, 1);
    EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
    texture->bind(0, 1);
    EXPECT_EQ(GLuint(getInteger(GL_TEXTURE_BINDING_2D)), texture->m_textureName);
    texture->unbind(0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Checks that a depth above one moves the texture to the GL_TEXTURE_3D target, with its third wrap
// mode and all its slices.
TEST_F(OglTexture, AnImageWithDepthIsAThreeDimensionalTexture)
{
    // 2 x 2 x 2 RGBA texels counting up.
    std::vector<tqUint8> image(32);
    for (size_t i = 0; i < image.size(); ++i)
    {
        image[i] = tqUint8(i);
    }
    tqgTextureOGL* texture = make();
    // Width, height, depth and bytes per texel: 2 x 2 x 2 x 4 = 32 bytes.
    ASSERT_TRUE(texture->setImageData(2, 2, 2, 4, image.data()));
    texture->m_wrapW = 1;
    EXPECT_EQ(texture->getTarget(), GLenum(GL_TEXTURE_3D));
    ASSERT_TRUE(texture->realize(false));
    glBindTexture(GL_TEXTURE_3D, texture->m_textureName);
    EXPECT_EQ(level(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH), 2);
    EXPECT_EQ(parameter(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);
    std::vector<tqUint8> stored(32);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, stored.data());
    EXPECT_EQ(stored, image);
    glBindTexture(GL_TEXTURE_3D, 0);
    // A driver without 3-D textures gets none.
    tqgExtensionEntryPoints.glTexImage3D = nullptr;
    // A new object, because the first one has already been realized and holds a name.
    tqgTextureOGL* flat = make();
    ASSERT_TRUE(flat->setImageData(2, 2, 2, 4, image.data()));
    EXPECT_FALSE(flat->realize(false));
    EXPECT_EQ(flat->m_textureName, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// realize refuses an object without an image and an image with a palette. The same kind of
// one-byte image without a palette is accepted.
TEST_F(OglTexture, ImagesWithoutAnUploadFormatAreRefused)
{
    tqgTextureOGL* empty = make();
    EXPECT_FALSE(empty->realize(false));
    tqgTextureOGL* palette = make();
    palette->allocateImage(2, 2, false, true, nullptr);
    palette->setPalette(4, false, nullptr);
    EXPECT_FALSE(palette->realize(false));
    EXPECT_EQ(palette->m_textureName, 0u);
    // Grey without a palette goes up as luminance.
    const tqUint8 grey[4] = {10, 20, 30, 40};
    tqgTextureOGL* luminance = make();
    luminance->allocateImage(2, 2, false, true, grey);
    ASSERT_TRUE(luminance->realize(false));
    glBindTexture(GL_TEXTURE_2D, luminance->m_textureName);
    EXPECT_EQ(level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_LUMINANCE8);
    const std::vector<tqUint8> stored = texels(4);
    // GL returns luminance in the red byte and full alpha, so the last of the four texels has 40
    // at byte 12 and 255 at byte 15.
    EXPECT_EQ(stored[4 * 3], 40);
    EXPECT_EQ(stored[4 * 3 + 3], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Extends the texture fixture for its folder, file system and clean-up; cubes go into the same
// list and are given back with the other textures.
class OglCubemap : public OglTexture
{
protected:
    // A 2 x 2 24-bit TGA of one colour per face.
    void writeFace(tqInt32 face)
    {
        tqgBytes body;
        for (int i = 0; i < 4; ++i)
        {
            // Each face gets its own colour, so faces in the wrong order or swapped channels are
            // noticed. Face 3 has blue 30, green 23 and red 197.
            body.insert(body.end(), {tqUint8(10 * face), tqUint8(20 + face), tqUint8(200 - face)}); // B, G, R
        }
        // The face word takes the place that %s has in the pattern given to loadFromFile.
        write(std::string("sky_") + tqgCubemapTextureOGL::s_faceWords[face] + ".tga",
              tqgMakeTga(2, 2, 2, 24, 0, body));
    }
    tqgCubemapTextureOGL* makeCube()
    {
        tqgCubemapTextureOGL* cube =
            static_cast<tqgCubemapTextureOGL*>(tqgCubemapTexture::s_create(m_context));
        m_textures.push_back(cube);
        return cube;
    }
};

// Faces load in order and the first missing one ends the load. The faces already read keep their
// pixels, but realize refuses the incomplete cube.
TEST_F(OglCubemap, AMissingThirdFaceStopsTheLoadingAfterTwo)
{
    writeFace(0);
    writeFace(1);
    // Face 3 exists on disk yet must stay empty below, which tells stopping at face 2 from merely
    // skipping it.
    writeFace(3);
    tqgCubemapTextureOGL* cube = makeCube();
    EXPECT_FALSE(cube->loadFromFile((m_folder + "/sky_%s.tga").c_str(), nullptr));
    EXPECT_NE(cube->m_faces[0].m_pixels, nullptr);
    EXPECT_NE(cube->m_faces[1].m_pixels, nullptr);
    for (int face = 2; face < 6; ++face)
    {
        EXPECT_EQ(cube->m_faces[face].m_pixels, nullptr) << face;
    }
    EXPECT_FALSE(cube->realize(false));
    EXPECT_EQ(cube->m_textureName, 0u);
}

// Follows a complete cube from its six files through upload, binding on a second unit and release.
TEST_F(OglCubemap, SixFacesMakeTheCubeMapInFaceOrder)
{
    for (int face = 0; face < 6; ++face)
    {
        writeFace(face);
    }
    tqgCubemapTextureOGL* cube = makeCube();
    ASSERT_TRUE(cube->loadFromFile((m_folder + "/sky_%s.tga").c_str(), nullptr));
    // The pixels belong to the six faces; the cube itself has none, so lock has nothing to hand
    // out either.
    EXPECT_EQ(cube->m_pixels, nullptr);
    EXPECT_EQ(cube->getFormatFactor(), 4);
    EXPECT_EQ(cube->lock(0, false), nullptr);
    ASSERT_TRUE(cube->realize(false));
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube->m_textureName);
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        // GL numbers the six face targets consecutively: +X, -X, +Y, -Y, +Z, -Z.
        const GLenum target = GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
        EXPECT_EQ(level(target, 0, GL_TEXTURE_WIDTH), 2);
        EXPECT_EQ(level(target, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB8);
        tqUint8 rgb[12] = {};
        glGetTexImage(target, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        // The file stores blue, green, red and the query asks for red, green, blue, so the order
        // is reversed from writeFace: face 0 gives 200, 20, 0.
        EXPECT_EQ(rgb[0], 200 - face);
        EXPECT_EQ(rgb[1], 20 + face);
        EXPECT_EQ(rgb[2], 10 * face);
    }
    EXPECT_EQ(parameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    cube->bind(1, 1);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // Enable flags and bindings belong to each unit, and bind has returned to unit 0, so unit 1
    // must be selected to inspect it.
    tqgExtensionEntryPoints.glActiveTextureARB(GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_EQ(GLuint(getInteger(GL_TEXTURE_BINDING_CUBE_MAP)), cube->m_textureName);
    // Back to unit 0, the state in which bind left things, before unbind is tried.
    tqgExtensionEntryPoints.glActiveTextureARB(GL_TEXTURE0);
    cube->unbind(1);
    tqgExtensionEntryPoints.glActiveTextureARB(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    tqgExtensionEntryPoints.glActiveTextureARB(GL_TEXTURE0);
    cube->release();
    EXPECT_EQ(cube->m_textureName, 0u);
    // Releasing the cube drops the pixels of its faces as well as the GL name.
    EXPECT_EQ(cube->m_faces[5].m_pixels, nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
