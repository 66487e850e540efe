// Textures and cube maps on the recording device and the fake D3DX: texels as the device gets them,
// refused images, the volume path, locks, DDS data and its formats, cube maps, and the stage settings.

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Dx9/Texture/tqgCubemapTextureDX9.h"
#include "Graphics/Dx9/Texture/tqgTextureDX9.h"
#include "Dx9/Support/tqgDX9ObjectTestUtil.h"

namespace
{
class TextureTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        tqgDX9ObjectTest::SetUp();
        // The creator returns the base type; the tests need the Direct3D 9 class to reach its
        // members. The fixture owns the reference.
        m_texture = static_cast<tqgTextureDX9*>(tqgTexture::s_create(m_context));
    }
    void TearDown() override
    {
        // The texture goes before the base fixture takes down the context it was made with.
        m_texture->removeReference();
        tqgDX9ObjectTest::TearDown();
    }

    // Loads DDS bytes from memory.
    template <typename T> tqBool loadDDS(T* texture, const std::string& bytes)
    {
        tqIstream stream(bytes.data(), int(bytes.size()));
        stream.m_memSizeAndFlags = 0;
        return texture->loadDDS(stream);
    }

    tqgTextureDX9* m_texture = nullptr;
};

// Gives null both for a null pointer and for a texture that is not a recording one, so one
// ASSERT_NE covers both.
tqgDX9RecordingTexture* recorded(IDirect3DTexture9* texture)
{
    return dynamic_cast<tqgDX9RecordingTexture*>(texture);
}

TEST_F(TextureTest, AnRgbImageReachesTheDeviceAsBlueGreenRedAlphaRows)
{
    // Four texels: red and green in the first row, blue and white in the second.
    const tqUint8 rgb[12] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(m_texture->setImageData(2, 2, 0, 3, rgb));
    ASSERT_TRUE(m_texture->realize(false));
    EXPECT_TRUE(m_texture->m_managed);
    tqgDX9RecordingTexture* device = recorded(m_texture->m_texture);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->m_state.pool, D3DPOOL_MANAGED);
    EXPECT_EQ(device->m_state.usage, 0u);
    const tqgDX9RecordingImage& level = *device->m_levels[0];
    // Red, FF 00 00 in the source, is expected as 00 00 FF FF: the channels are reversed and an
    // opaque alpha byte is added, so a row grows from 6 to 8 bytes.
    const tqUint8 expected[2][8] = {{0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF},
                                    {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    for (tqInt32 y = 0; y < 2; ++y)
    {
        // Rows are found through the pitch, which may be larger than the 8 bytes compared; padding
        // is left out of the comparison.
        EXPECT_EQ(std::memcmp(level.bytes.data() + y * level.pitch, expected[y], 8), 0) << y;
    }
    // Managed textures give no texels.
    EXPECT_EQ(m_texture->lock(0, false), nullptr);
}

TEST_F(TextureTest, ImagesThatCannotBeMadeAreRefusedWithoutADeviceCall)
{
    const tqUint8 grey[4] = {1, 2, 3, 4};
    // One byte per texel is accepted as image data; the refusal comes from realize.
    ASSERT_TRUE(m_texture->setImageData(2, 2, 0, 1, grey));
    EXPECT_FALSE(m_texture->realize(false));
    // Levels the pixels do not hold are never read.
    const tqUint8 rgb[12] = {};
    ASSERT_TRUE(m_texture->setImageData(2, 2, 0, 3, rgb));
    // The 12 bytes hold just the 2 by 2 level, so a count of 5 claims four levels that were not
    // supplied.
    m_texture->m_numMipLevels = 5;
    EXPECT_FALSE(m_texture->realize(false));
    // The log has not been cleared since the first attempt, so this covers both refusals.
    EXPECT_EQ(deviceCalls({"CreateTexture", "CreateVolumeTexture"}), tqgDX9Calls());
    EXPECT_EQ(m_texture->m_texture, nullptr);
}

TEST_F(TextureTest, NoLevelCountsAsOneAndAMipChainIsBuiltBeforeCreation)
{
    const tqUint8 rgb[12] = {};
    ASSERT_TRUE(m_texture->setImageData(2, 2, 0, 3, rgb));
    m_texture->m_numMipLevels = 0;
    ASSERT_TRUE(m_texture->realize(false));
    // A uniform value survives any averaging, so the smallest level must still hold 0x40 whatever
    // filter builds the chain.
    std::vector<tqUint8> texels(5 * 4 * 3, 0x40);
    ASSERT_TRUE(m_texture->setImageData(4, 5, 0, 3, texels.data()));
    m_texture->m_mipmapped = true;
    ASSERT_TRUE(m_texture->realize(false));
    // 4 by 5 halves to 2 by 2 and then to 1 by 1, which makes three levels; odd sizes round down.
    EXPECT_EQ(m_texture->m_numMipLevels, 3);
    const tqgDX9Calls calls = deviceCalls({"CreateTexture"});
    ASSERT_EQ(calls.size(), 2u);
    // With position 0, rfind is a prefix test: width, height and level count are checked, the
    // remaining arguments are not.
    EXPECT_EQ(calls[0].rfind("CreateTexture(2,2,1,", 0), 0u);
    EXPECT_EQ(calls[1].rfind("CreateTexture(4,5,3,", 0), 0u);
    EXPECT_EQ(recorded(m_texture->m_texture)->m_levels[2]->bytes[0], 0x40);
}

TEST_F(TextureTest, DepthUsesTheVolumeCreatorAndADynamicTextureLocksItsBits)
{
    std::vector<tqUint8> texels(2 * 2 * 2 * 4, 0x11);
    // Byte 16 follows the four texels of 4 bytes that make up slice 0.
    texels[4 * 4] = 0x22; // red of the first texel of slice 1
    ASSERT_TRUE(m_texture->setImageData(2, 2, 2, 4, texels.data()));
    ASSERT_TRUE(m_texture->realize(true));
    auto* volume = dynamic_cast<tqgDX9RecordingVolumeTexture*>(m_texture->m_volumeTexture);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(m_texture->m_texture, nullptr);
    EXPECT_EQ(volume->m_state.pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(volume->m_state.usage, D3DUSAGE_DYNAMIC);
    const tqgDX9RecordingImage& level = *volume->m_levels[0];
    // Red is the third byte of a device texel, so source byte 16 lands 2 bytes into the second
    // slice. The slice is found through its pitch, not through the source layout.
    EXPECT_EQ(level.bytes[size_t(level.slicePitch) + 2], 0x22);
    // The dynamic texture hands out the level's own memory, where the managed one in the first
    // test gives null.
    void* bits = m_texture->lock(0, false);
    EXPECT_EQ(bits, level.bytes.data());
    m_texture->unlock(0);
    EXPECT_FALSE(level.locked);
}

TEST_F(TextureTest, DdsDataIsReadWholeAndItsFormatSetsBitsAndAlpha)
{
    struct Row
    {
        // For the compressed formats the bits follow from the 4 by 4 blocks: DXT1 stores 64 bits
        // for 16 texels, which is 4 each, and DXT5 stores 128, which is 8 each.
        D3DFORMAT format;
        tqUint16 bits;
        tqBool alpha;
    } rows[] = {{D3DFMT_DXT1, 4, false},
                {D3DFMT_DXT5, 8, true},
                {D3DFMT_A8R8G8B8, 32, true},
                {D3DFMT_L16, 16, false},
                {D3DFORMAT(77), 33, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.format);
        // Each row gets a texture of its own, so no size, format or alpha flag carries over from
        // the row before.
        tqgTextureDX9* texture = static_cast<tqgTextureDX9*>(tqgTexture::s_create(m_context));
        // The loaded bytes are filler and no real DDS header. The size, level count and format
        // checked below come from this scripted answer: 8 by 4, depth 1, 3 levels.
        tqgDX9RecordingD3DX::script().imageInfo = {8, 4, 1, 3, row.format, D3DRTYPE_TEXTURE};
        ASSERT_TRUE(loadDDS(texture, std::string(200, 'd')));
        EXPECT_EQ(texture->m_ddsSize, 200u);
        ASSERT_TRUE(texture->realize(false));
        EXPECT_EQ(texture->m_bitsPerPixel, row.bits);
        EXPECT_EQ(texture->m_hasAlpha, row.alpha);
        EXPECT_EQ(texture->m_alphaUsed, row.alpha);
        EXPECT_EQ(texture->m_width, 8);
        EXPECT_EQ(texture->m_height, 4);
        EXPECT_EQ(texture->m_numMipLevels, 3);
        EXPECT_TRUE(texture->m_mipmapped);
        texture->removeReference();
    }
}

TEST_F(TextureTest, ADdsTextureIsMadeAgainByTheTwoDimensionalReaderAfterAReset)
{
    ASSERT_TRUE(loadDDS(m_texture, std::string(64, 'x')));
    ASSERT_TRUE(m_texture->realize(true));
    // This drops the device texture but not the DDS bytes: the data is loaded once, and the second
    // realize must manage with what the texture kept.
    m_texture->release();
    ASSERT_TRUE(m_texture->realize(true));
    EXPECT_NE(m_texture->m_texture, nullptr);
    EXPECT_EQ(m_texture->m_volumeTexture, nullptr);
    const tqgDX9Calls calls;
    std::vector<std::string> readers;
    for (const std::string& line : tqgRecordingLog::take())
    {
        if (line.rfind("d3dx.D3DXCreate", 0) == 0)
        {
            // Cuts off the five characters of "d3dx." and everything from the parenthesis on,
            // leaving the bare function name.
            readers.push_back(line.substr(5, line.find('(') - 5));
        }
    }
    // One entry per realize. A switch to another reader after the release would show as a
    // different second name.
    EXPECT_EQ(readers, (std::vector<std::string>{"D3DXCreateTextureFromFileInMemoryEx",
                                                 "D3DXCreateTextureFromFileInMemoryEx"}));
}

TEST_F(TextureTest, NamesEndingInDdsInAnyCaseGoToTheDdsReader)
{
    tqgDX9TempFolder folder;
    const std::string name = folder.write("A.DDS", std::string(150, 'q'));
    EXPECT_TRUE(m_texture->loadFromFile(name.c_str(), nullptr));
    EXPECT_EQ(m_texture->m_ddsSize, 150u);
    // The name is shorter than ".dds" with its dot, and no such file exists.
    EXPECT_FALSE(m_texture->loadFromFile("dds", nullptr));
    EXPECT_FALSE(m_texture->loadFromFile(folder.path("missing.dds").c_str(), nullptr));
    // A stream that cannot seek and tell is refused.
    EXPECT_FALSE(m_texture->loadFromFile(nullptr, nullptr));
}

TEST_F(TextureTest, WithoutD3DXDdsFilesFallBackToTheImageReadersAndCubeMapsNeverLoad)
{
    // The library is removed between shutting down and initialising again, so the new
    // initialisation has to succeed without it.
    tqgDX9Quit();
    m_seam.removeLibrary(tqgDX9GetD3DXLibraryName());
    ASSERT_TRUE(tqgDX9Init());
    tqgDX9TempFolder folder;
    const std::string name = folder.write("b.dds", std::string(150, 'q'));
    EXPECT_FALSE(m_texture->loadFromFile(name.c_str(), nullptr));
    // A size of zero shows that the bytes were not kept as DDS data. The filler is no image
    // either, so the load as a whole fails.
    EXPECT_EQ(m_texture->m_ddsSize, 0u);
    EXPECT_FALSE(loadDDS(m_texture, std::string(10, 'x')));
    tqgCubemapTexture* cube = tqgCubemapTexture::s_create(m_context);
    EXPECT_FALSE(cube->loadFromFile(name.c_str(), nullptr));
    // With nothing loaded there is nothing to make, and the check below confirms that the device
    // was never asked.
    EXPECT_FALSE(cube->realize(false));
    cube->removeReference();
    EXPECT_EQ(deviceCalls(), tqgDX9Calls());
}

TEST_F(TextureTest, ACubeMapReportsOpaqueTwentyFourBitsAndGivesNoTexels)
{
    auto* cube = static_cast<tqgCubemapTextureDX9*>(tqgCubemapTexture::s_create(m_context));
    EXPECT_EQ(cube->m_textureType, tqgTexture::TYPE_CUBE_MAP);
    // The script reports a format with alpha, for which the plain texture above expects 32 bits
    // and alpha. The cube map must report 24 bits and no alpha all the same.
    tqgDX9RecordingD3DX::script().imageInfo = {16, 16, 1, 4, D3DFMT_A8R8G8B8, D3DRTYPE_CUBETEXTURE};
    ASSERT_TRUE(loadDDS(cube, std::string(300, 'c')));
    ASSERT_TRUE(cube->realize(true));
    EXPECT_EQ(cube->m_bitsPerPixel, 24);
    EXPECT_FALSE(cube->m_hasAlpha);
    EXPECT_FALSE(cube->m_alphaUsed);
    EXPECT_EQ(cube->m_width, 16);
    EXPECT_TRUE(cube->m_mipmapped);
    // Null is expected even though the cube map was realised as dynamic, unlike a volume texture.
    EXPECT_EQ(cube->lock(0, false), nullptr);
    tqgRecordingLog::clear();
    // With a single level, sampler state 7 is expected to be 0.
    cube->m_numMipLevels = 1;
    cube->bind(2, 1);
    EXPECT_EQ(deviceCalls(),
              (tqgDX9Calls{"SetTexture(2," + tqgRecordedNameOf(cube->m_cubeTexture) + ")",
                           "SetSamplerState(2,1,1)", "SetSamplerState(2,2,1)", "SetTextureStageState(2,1,4)",
                           "SetTextureStageState(2,4,4)", "SetSamplerState(2,7,0)"}));
    cube->unbind(2);
    EXPECT_EQ(deviceCalls(), (tqgDX9Calls{"SetTexture(2,null)", "SetTextureStageState(2,1,1)",
                                          "SetTextureStageState(2,4,1)"}));
    cube->removeReference();
}

TEST_F(TextureTest, BindingSetsWrapsCoordinateGenerationFiltersAndTheStageOperation)
{
    const tqUint8 rgb[12] = {};
    ASSERT_TRUE(m_texture->setImageData(2, 2, 0, 3, rgb));
    ASSERT_TRUE(m_texture->realize(false));
    // The texture is realised once and keeps this name for all the rows. Later rows change just
    // the members, which bind reads anew on each call.
    const std::string name = tqgRecordedNameOf(m_texture->m_texture);
    struct Row
    {
        const char* what;
        tqInt32 stage;
        tqInt32 mode;
        // Reading the rows: wrap 2 gives sampler value 1 and wrap 1 gives 3. Generation 1 makes no
        // call for stage state 11; 2, 4 and 8 give 1, 2 and 3 in the high word with the stage in
        // the low word. Generation 4 on stage 2 is 2 * 65536 + 2 = 131074.
        tqUint16 wrapU, wrapV, generation, filter;
        tqInt32 levels;
        // Filter 4 sets sampler state 6 to 3 when this is true and falls back to the values of
        // filter 2 when it is false.
        tqBool anisotropy;
        tqgDX9Calls calls;
    } rows[] = {
        {"defaults",
         0,
         1,
         2,
         2,
         1,
         2,
         1,
         true,
         {"SetSamplerState(0,1,1)", "SetSamplerState(0,2,1)", "SetSamplerState(0,5,2)",
          "SetSamplerState(0,6,2)", "SetSamplerState(0,7,0)", "SetTextureStageState(0,1,4)",
          "SetTextureStageState(0,4,4)"}},
        {"clamped, normals, point, decal",
         1,
         2,
         1,
         1,
         2,
         1,
         2,
         true,
         {"SetSamplerState(1,1,3)", "SetSamplerState(1,2,3)", "SetTextureStageState(1,11,65537)",
          "SetSamplerState(1,5,1)", "SetSamplerState(1,6,1)", "SetSamplerState(1,7,1)",
          "SetTextureStageState(1,1,3)", "SetTextureStageState(1,4,4)"}},
        {"positions, anisotropic",
         2,
         1,
         2,
         1,
         4,
         4,
         3,
         true,
         {"SetSamplerState(2,1,1)", "SetSamplerState(2,2,3)", "SetTextureStageState(2,11,131074)",
          "SetSamplerState(2,5,2)", "SetSamplerState(2,6,3)", "SetSamplerState(2,7,2)",
          "SetTextureStageState(2,1,4)", "SetTextureStageState(2,4,4)"}},
        {"reflections, anisotropy missing",
         3,
         1,
         2,
         2,
         8,
         4,
         1,
         false,
         {"SetSamplerState(3,1,1)", "SetSamplerState(3,2,1)", "SetTextureStageState(3,11,196611)",
          "SetSamplerState(3,5,2)", "SetSamplerState(3,6,2)", "SetSamplerState(3,7,0)",
          "SetTextureStageState(3,1,4)", "SetTextureStageState(3,4,4)"}},
        {"no filter",
         0,
         1,
         2,
         2,
         1,
         7,
         1,
         true,
         {"SetSamplerState(0,1,1)", "SetSamplerState(0,2,1)", "SetTextureStageState(0,1,4)",
          "SetTextureStageState(0,4,4)"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_texture->m_wrapU = row.wrapU;
        m_texture->m_wrapV = row.wrapV;
        m_texture->m_texCoordGeneration = row.generation;
        m_texture->m_filter = row.filter;
        // Just the number changes, no levels are made; bind uses it to choose sampler state 7,
        // which is 0 for one level.
        m_texture->m_numMipLevels = row.levels;
        m_texture->m_anisotropyAvailable = row.anisotropy;
        tqgRecordingLog::clear();
        m_texture->bind(row.stage, row.mode);
        tqgDX9Calls expected = row.calls;
        // The recorded name is known only at run time, so the first expected call is added here
        // and not in the table.
        expected.insert(expected.begin(), "SetTexture(" + std::to_string(row.stage) + "," + name + ")");
        EXPECT_EQ(deviceCalls(), expected);
    }
    // Unbinding puts back what differs from the defaults; filters stay.
    m_texture->m_wrapU = 1;
    m_texture->m_wrapV = 2;
    m_texture->m_texCoordGeneration = 4;
    // V already has the default wrap 2, so no call for sampler state 2 is expected. Stage state 11
    // goes back to the stage's own number, 1.
    m_texture->unbind(1);
    EXPECT_EQ(deviceCalls(),
              (tqgDX9Calls{"SetTexture(1,null)", "SetTextureStageState(1,1,1)", "SetTextureStageState(1,4,1)",
                           "SetSamplerState(1,1,1)", "SetTextureStageState(1,11,1)"}));
    // Stage 0 keeps its operations: the calls for stage states 1 and 4 seen on stage 1 are absent,
    // and state 11 returns to 0.
    m_texture->unbind(0);
    EXPECT_EQ(deviceCalls(),
              (tqgDX9Calls{"SetTexture(0,null)", "SetSamplerState(0,1,1)", "SetTextureStageState(0,11,0)"}));
}

TEST_F(TextureTest, TheAnisotropyFlagAndRowSizeFollowTheDevice)
{
    EXPECT_TRUE(m_texture->m_anisotropyAvailable);
    EXPECT_EQ(m_texture->m_wrapW, 2);
    const tqUint8 rgb[4 * 2 * 3] = {};
    ASSERT_TRUE(m_texture->setImageData(4, 2, 0, 3, rgb));
    // Four texels of 3 bytes make 12.
    EXPECT_EQ(m_texture->getRowSize(3), 12);
    EXPECT_EQ(m_texture->getFormatFactor(), 4);
    // The flag is set by hand on the same image, so the step from 4 to 8 comes from alpha alone.
    m_texture->m_hasAlpha = true;
    EXPECT_EQ(m_texture->getFormatFactor(), 8);
}
} // namespace
