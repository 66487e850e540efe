// The image files: TGA, BMP and PNG readers against bytes built from the formats (PNGs written by
// libpng's simplified interface), the writers against bytes worked out by hand or read back by libpng,
// refusals of bad files, write failures, and the choice of format by the name.

#include <fstream>
#include <iterator>

#include "Graphics/Support/tqgImageTestUtil.h"

namespace
{
// Adds nothing to the base fixture; it gives the tests their suite name. The tests work on the one
// m_texture, so an image loaded earlier in a test is still there at the next load.
class ImageFileTest : public tqgTextureTest
{
};

// A 4 x 2 picture, file order B, G, R, bottom row first: bottom row 1 2 3 4, top row 5 6 7 8, pixel n
// being (n, 10 n, 100 n) in R, G, B.
tqgBytes tgaRowsBgr(bool topFirst)
{
    tqgBytes b;
    for (int row = 0; row < 2; ++row)
    {
        // The picture row, counted from the bottom: with topFirst the file starts with row 1,
        // pixels 5 to 8.
        const int r = topFirst ? 1 - row : row;
        for (int x = 0; x < 4; ++x)
        {
            const int n = r * 4 + x + 1;
            // The blue value wraps at 256, so pixel 3 has 300 - 256 = 44. memoryRgb() wraps in the
            // same way, which keeps the two comparable.
            b.insert(b.end(), {tqUint8(100 * n), tqUint8(10 * n), tqUint8(n)});
        }
    }
    return b;
}

// The same picture as the readers should leave it in memory: bottom row first, R before B, and no
// padding between rows.
tqgBytes memoryRgb()
{
    tqgBytes b;
    for (int n = 1; n <= 8; ++n)
    {
        b.insert(b.end(), {tqUint8(n), tqUint8(10 * n), tqUint8(100 * n)});
    }
    return b;
}
} // namespace

TEST_F(ImageFileTest, UncompressedTgaLoadsBottomRowFirstInRgb)
{
    // Type 2 is uncompressed true colour. The last argument adds an id field of 3 bytes after the
    // header, which the reader has to skip to find the pixels.
    ASSERT_TRUE(loadTga(tqgMakeTga(2, 4, 2, 24, 0, tgaRowsBgr(false), 3)));
    EXPECT_EQ(m_texture->m_width, 4);
    EXPECT_EQ(m_texture->m_height, 2);
    EXPECT_EQ(m_texture->m_bitsPerPixel, 24);
    EXPECT_FALSE(m_texture->m_hasAlpha);
    EXPECT_EQ(m_texture->m_numMipLevels, 1);
    EXPECT_EQ(tqgPixelsOf(m_texture), memoryRgb());
}

TEST_F(ImageFileTest, TopLeftOriginGivesTheSameMemoryAsBottomLeft)
{
    // Bit 0x20 of the descriptor byte says that the first row in the file is the top one, so the
    // reader has to turn the rows round.
    ASSERT_TRUE(loadTga(tqgMakeTga(2, 4, 2, 24, 0x20, tgaRowsBgr(true))));
    EXPECT_EQ(tqgPixelsOf(m_texture), memoryRgb());
}

TEST_F(ImageFileTest, RunLengthPacketsAcrossRowEndsDecodeAsTheUncompressedForm)
{
    // A raw packet of 3 (pixels 1 2 3), a run of 2 of pixel 4 crossing into the top row, a raw packet of
    // 3 (6 7 8): the bottom row 1 2 3 4, the top row 4 6 7 8.
    const tqgBytes all = tgaRowsBgr(false);
    // The three bytes of pixel n, counted from 1, in the order of the file.
    auto pixel = [&](int n) { return tqgBytes(all.begin() + (n - 1) * 3, all.begin() + n * 3); };
    // A packet byte with the high bit clear starts a raw packet, and its low seven bits hold the
    // count less one: 0x02 is followed by 3 pixels.
    tqgBytes body = {0x02};
    for (int n : {1, 2, 3})
    {
        const tqgBytes p = pixel(n);
        body.insert(body.end(), p.begin(), p.end());
    }
    // With the high bit set one pixel is repeated: 0x81 is a run of 2. It fills the last place of
    // the bottom row and the first of the top row.
    body.push_back(0x81);
    const tqgBytes four = pixel(4);
    body.insert(body.end(), four.begin(), four.end());
    body.push_back(0x02);
    for (int n : {6, 7, 8})
    {
        const tqgBytes p = pixel(n);
        body.insert(body.end(), p.begin(), p.end());
    }
    ASSERT_TRUE(loadTga(tqgMakeTga(10, 4, 2, 24, 0, body)));
    // Equals the uncompressed picture except for the first pixel of the top row, which the run has
    // filled with pixel 4.
    tqgBytes expected = memoryRgb();
    std::copy(expected.begin() + 9, expected.begin() + 12, expected.begin() + 12); // pixel 5 is pixel 4
    EXPECT_EQ(tqgPixelsOf(m_texture), expected);
}

TEST_F(ImageFileTest, RunPastTheLastPixelFillsTheImageAndStops)
{
    // 0x89 asks for 10 pixels, but the image has 4. The surplus is dropped and the load succeeds.
    ASSERT_TRUE(loadTga(tqgMakeTga(10, 2, 2, 32, 0, {0x89, 30, 20, 10, 255})));
    EXPECT_EQ(tqgPixelsOf(m_texture),
              tqgBytes({10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255, 10, 20, 30, 255}));
    EXPECT_TRUE(m_texture->m_hasAlpha);
    // m_hasAlpha tells that there is an alpha channel, m_alphaUsed that some pixel is not fully
    // opaque. Here each alpha is 255.
    EXPECT_FALSE(m_texture->m_alphaUsed);
}

TEST_F(ImageFileTest, AnAlphaBelowOpaqueMarksTheTextureForBlending)
{
    // A single alpha of 254 among four pixels is enough.
    ASSERT_TRUE(
        loadTga(tqgMakeTga(2, 2, 2, 32, 0, {1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 254, 1, 2, 3, 255})));
    EXPECT_TRUE(m_texture->m_alphaUsed);
    EXPECT_EQ(m_texture->m_bitsPerPixel, 32);
}

TEST_F(ImageFileTest, BadTgaFilesAreRefusedAndLeaveTheImageFreed)
{
    // The right amount for 4 x 4 pixels of 3 bytes, so that cases using it in full fail for the
    // field they change and not for missing data.
    const tqgBytes pixels16(16 * 3, 7);
    struct Case
    {
        const char* name;
        tqgBytes file;
    };
    // The odd sizes come with as many bytes as they need, 3 * 2 * 3 = 18 and 4 * 3 * 3 = 36, so
    // only the size itself can be the reason for the refusal. In "raw packet cut" 0x03 announces 4
    // pixels, or 12 bytes, and 6 follow; in "packets end early" the single packet covers one pixel
    // of four. A complete header has 18 bytes.
    const Case cases[] = {
        {"odd width", tqgMakeTga(2, 3, 2, 24, 0, tqgBytes(18, 1))},
        {"odd height", tqgMakeTga(2, 4, 3, 24, 0, tqgBytes(36, 1))},
        {"colour map", tqgMakeTga(2, 4, 4, 24, 0, pixels16, 0, 1)},
        {"palette image", tqgMakeTga(1, 4, 4, 24, 0, pixels16)},
        {"grey image", tqgMakeTga(3, 4, 4, 24, 0, pixels16)},
        {"16-bit pixels", tqgMakeTga(2, 4, 4, 16, 0, pixels16)},
        {"zero width", tqgMakeTga(2, 0, 4, 24, 0, pixels16)},
        {"one byte short", tqgMakeTga(2, 4, 4, 24, 0, tqgBytes(pixels16.begin(), pixels16.end() - 1))},
        {"id field past the end", tqgMakeTga(2, 2, 2, 24, 0, {}, 200)},
        {"raw packet cut", tqgMakeTga(10, 2, 2, 24, 0, {0x03, 1, 2, 3, 4, 5, 6})},
        {"packets end early", tqgMakeTga(10, 2, 2, 24, 0, {0x80, 1, 2, 3})},
        {"no packets", tqgMakeTga(10, 2, 2, 24, 0, {})},
        {"header cut", tqgBytes(17, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loads a good image before each bad one, so that expectFreed() shows that a failed load
        // also gives up the image held before.
        ASSERT_TRUE(loadTga(tqgMakeTga(2, 4, 2, 24, 0, tgaRowsBgr(false))));
        EXPECT_FALSE(loadTga(c.file));
        expectFreed();
    }
}

TEST_F(ImageFileTest, SavedTgaIsTheHeaderAndPixelsWorkedOutByHand)
{
    const tqUint8 rgba[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_NE(m_texture->allocateImage(2, 2, true, false, rgba), nullptr);
    tqArray<char> out;
    {
        // The stream's scope ends before out is read, so nothing can be left unwritten in it.
        tqOstream os(out);
        ASSERT_TRUE(m_texture->saveTGA(os));
    }
    // 18 header bytes: type 2 at offset 2, width and height 2 at offsets 12 and 14, 32 bits at
    // offset 16. The pixels follow with R and B exchanged and alpha in place, so 1, 2, 3, 4
    // becomes 3, 2, 1, 4. The row order is that of the memory.
    const tqgBytes expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  0,  0, 2,  0,  2,  0,  32,
                               0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
    EXPECT_EQ(tqgBytesOf(out), expected);
}

TEST_F(ImageFileTest, WritersReportAStreamThatTakesNothing)
{
    ASSERT_NE(m_texture->allocateImage(2, 2, false, false, nullptr), nullptr);
    // A stream without a writer has nowhere to put the bytes; each writer must return false and
    // not just carry on.
    tqOstream nowhere(static_cast<tqStreamWriter*>(nullptr));
    EXPECT_FALSE(m_texture->saveTGA(nowhere));
    EXPECT_FALSE(m_texture->savePNG(nowhere));
    EXPECT_FALSE(m_texture->saveRaw(nowhere));
}

TEST_F(ImageFileTest, WritersRefuseImagesTheyCannotConvert)
{
    ASSERT_NE(m_texture->allocateImage(2, 2, false, true, nullptr), nullptr); // 8-bit grey
    tqArray<char> out;
    tqOstream os(out);
    EXPECT_FALSE(m_texture->saveTGA(os));
    EXPECT_FALSE(m_texture->savePNG(os));
    // The refusal comes before the first byte, so no half-written header is left behind.
    EXPECT_EQ(out.getSize(), 0);
}

TEST_F(ImageFileTest, BmpOfWidthFiveKeepsRowsOfFifteenBytesInMemory)
{
    // File rows are 16 bytes (15 and one of padding); pixel n of row r is B = n, G = 10 r, R = 200.
    tqgBytes rows;
    for (int r = 0; r < 2; ++r)
    {
        for (int n = 0; n < 5; ++n)
        {
            rows.insert(rows.end(), {tqUint8(n), tqUint8(10 * r), 200});
        }
        // BMP rows are padded to a multiple of four bytes. The odd value would show up in the
        // pixels if the padding were copied along.
        rows.push_back(0xEE);
    }
    ASSERT_TRUE(loadBmp(tqgMakeBmp({5, 2}, rows)));
    EXPECT_EQ(m_texture->m_width, 5);
    EXPECT_EQ(m_texture->m_height, 2);
    EXPECT_EQ(m_texture->m_bitsPerPixel, 24);
    EXPECT_EQ(m_texture->m_numMipLevels, 1);
    const tqgBytes expected = {200, 0,  0, 200, 0,  1, 200, 0,  2, 200, 0,  3, 200, 0,  4,
                               200, 10, 0, 200, 10, 1, 200, 10, 2, 200, 10, 3, 200, 10, 4};
    EXPECT_EQ(tqgPixelsOf(m_texture), expected);
    // Rows in memory are packed: 5 * 3 = 15 bytes, without the padding byte of the file.
    EXPECT_EQ(m_texture->getRowSize(0), 15);

    // Rows stored top first give the same memory.
    tqgBytes topFirst(rows.begin() + 16, rows.end());
    topFirst.insert(topFirst.end(), rows.begin(), rows.begin() + 16);
    // A negative height is the BMP way of saying that the top row comes first.
    ASSERT_TRUE(loadBmp(tqgMakeBmp({5, -2}, topFirst)));
    EXPECT_EQ(tqgPixelsOf(m_texture), expected);
}

TEST_F(ImageFileTest, BadBmpFilesAreRefused)
{
    const tqgBytes rows(2 * 8, 9); // 2 x 2, rows of 8 bytes
    struct Case
    {
        const char* name;
        tqgBytes file;
    };
    tqgBytes wrongMagic = tqgMakeBmp({2, 2}, rows);
    wrongMagic[1] = 'A';
    tqgBytes smallHeader = tqgMakeBmp({2, 2}, rows);
    // The file header takes 14 bytes, so offset 14 is the low byte of the info header's size. 12
    // is below the 40 bytes that the reader requires.
    smallHeader[14] = 12;
    tqgBmpFields offsetLow{2, 2};
    // The two headers take 14 + 40 = 54 bytes, so pixels at 40 would overlap them.
    offsetLow.pixelOffset = 40;
    tqgBmpFields offsetPast{2, 2};
    offsetPast.pixelOffset = 1000;
    tqgBmpFields sizeSmall{2, 2};
    // Two rows of 8 bytes need 16. The case after this one claims 64, more than the file has.
    sizeSmall.imageSize = 8;
    tqgBmpFields sizePast{2, 2};
    sizePast.imageSize = 64;
    tqgBmpFields depth32{2, 2};
    depth32.bitCount = 32;
    tqgBmpFields compressed{2, 2};
    compressed.compression = 1;
    // Each file departs from a good 2 x 2 bitmap in one respect. The 32-bit case has the full 2 *
    // 2 * 4 = 16 bytes, so its refusal is due to the depth and not to a lack of data.
    const Case cases[] = {
        {"magic", wrongMagic},
        {"header smaller than 40 bytes", smallHeader},
        {"pixel offset inside the headers", tqgMakeBmp(offsetLow, rows)},
        {"pixel offset past the end", tqgMakeBmp(offsetPast, rows)},
        {"image size below the rows", tqgMakeBmp(sizeSmall, rows)},
        {"image size past the end", tqgMakeBmp(sizePast, rows)},
        {"rows cut", tqgMakeBmp({2, 2}, tqgBytes(rows.begin(), rows.end() - 1))},
        {"32-bit pixels", tqgMakeBmp(depth32, tqgBytes(16, 9))},
        {"compressed", tqgMakeBmp(compressed, rows)},
        {"zero width", tqgMakeBmp({0, 2}, rows)},
        {"file header cut", tqgBytes({'B', 'M', 0, 0, 0})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(loadBmp(c.file));
        expectFreed();
    }
}

TEST_F(ImageFileTest, PackedBitmapLoadsItsRowsAndRefusesCutOnes)
{
    tqgBytes dib = tqgMakeBmp({1, 2}, {1, 2, 3, 0, 4, 5, 6, 0});
    // A packed bitmap is a BMP without its 14-byte file header; it starts with the info header.
    dib.erase(dib.begin(), dib.begin() + 14);
    ASSERT_TRUE(m_texture->loadFromDIB(dib.data(), tqInt32(dib.size())));
    EXPECT_EQ(tqgPixelsOf(m_texture), tqgBytes({3, 2, 1, 6, 5, 4}));
    // The missing byte is mere padding of the last row, yet the full padded size is required.
    EXPECT_FALSE(m_texture->loadFromDIB(dib.data(), tqInt32(dib.size()) - 1));
    expectFreed();
}

TEST_F(ImageFileTest, PngsOfEveryKindReadAsEightBitRgbOrRgba)
{
    // Top-first rows of the simplified interface; memory is bottom row first.
    const tqUint8 rgba[] = {10, 20, 30, 255, 40, 50, 60, 128, 70, 80, 90, 0, 1, 2, 3, 255};
    const tqUint8 grey[] = {0, 85, 170, 255};
    const tqUint8 indices[] = {0, 15, 3, 7};
    tqUint8 palette[16 * 3];
    tqUint8 paletteAlpha[16 * 4];
    for (int i = 0; i < 16; ++i)
    {
        // Entry i is (16 i, 255 - i, 7), so index 3 gives 48, 252, 7 and index 15 gives 240, 240,
        // 7. The second palette has the same colours and makes entry 3 alone translucent, with
        // alpha 100.
        palette[i * 3 + 0] = tqUint8(i * 16);
        palette[i * 3 + 1] = tqUint8(255 - i);
        palette[i * 3 + 2] = 7;
        std::memcpy(paletteAlpha + i * 4, palette + i * 3, 3);
        paletteAlpha[i * 4 + 3] = i == 3 ? 100 : 255;
    }
    // Just the two ends of the 16-bit range, which become 0 and 255 whatever curve is used to get
    // from linear values to 8 bits.
    const tqUint16 linear[] = {0, 65535, 65535, 0};
    struct Case
    {
        const char* name;
        tqgBytes file;
        tqUint16 bitsPerPixel;
        bool alphaUsed;
        tqgBytes memory;
    };
    // The expected memory begins with the second half of the input, as the bottom row comes first.
    // The palette indices {0, 15, 3, 7} thus appear in the order 3, 7, 0, 15.
    const Case cases[] = {
        {"RGBA",
         tqgWritePng(2, 2, PNG_FORMAT_RGBA, rgba),
         32,
         true,
         {70, 80, 90, 0, 1, 2, 3, 255, 10, 20, 30, 255, 40, 50, 60, 128}},
        {"grey",
         tqgWritePng(2, 2, PNG_FORMAT_GRAY, grey),
         24,
         false,
         {170, 170, 170, 255, 255, 255, 0, 0, 0, 85, 85, 85}},
        {"16-entry palette",
         tqgWritePng(2, 2, PNG_FORMAT_RGB_COLORMAP, indices, palette, 16),
         24,
         false,
         {48, 252, 7, 112, 248, 7, 0, 255, 7, 240, 240, 7}},
        {"palette with transparency",
         tqgWritePng(2, 2, PNG_FORMAT_RGBA_COLORMAP, indices, paletteAlpha, 16),
         32,
         true,
         {48, 252, 7, 100, 112, 248, 7, 255, 0, 255, 7, 255, 240, 240, 7, 255}},
        {"16-bit grey",
         tqgWritePng(2, 2, PNG_FORMAT_LINEAR_Y, linear),
         24,
         false,
         {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        ASSERT_TRUE(loadPng(c.file));
        EXPECT_EQ(m_texture->m_width, 2);
        EXPECT_EQ(m_texture->m_height, 2);
        EXPECT_EQ(m_texture->m_bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(m_texture->m_hasAlpha, c.bitsPerPixel == 32);
        EXPECT_EQ(m_texture->m_alphaUsed, c.alphaUsed);
        // Palette images are expanded to full colours while loading, so no palette stays with the
        // texture.
        EXPECT_EQ(m_texture->m_palette, nullptr);
        EXPECT_EQ(tqgPixelsOf(m_texture), c.memory);
    }
}

TEST_F(ImageFileTest, WrittenPngReadsBackThroughLibpngUnchanged)
{
    for (bool alpha : {false, true})
    {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const tqInt32 bpp = alpha ? 4 : 3;
        // A width of 3 gives RGB rows of 9 bytes, not a multiple of four, so row padding in the
        // writer would show.
        tqgBytes memory(size_t(3 * 2 * bpp));
        for (size_t i = 0; i < memory.size(); ++i)
        {
            // The values wrap at 256 but do not repeat within the at most 24 bytes, as 13 is odd.
            // Any two bytes or rows exchanged would be noticed.
            memory[i] = tqUint8(i * 13 + 1);
        }
        ASSERT_NE(m_texture->allocateImage(3, 2, alpha, false, memory.data()), nullptr);
        tqArray<char> out;
        {
            tqOstream os(out);
            ASSERT_TRUE(m_texture->savePNG(os));
        }
        png_image image;
        // libpng's simplified reader requires a zeroed structure with its version set before the
        // first call.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_memory(&image, out.begin(), size_t(out.getSize())));
        EXPECT_EQ(image.width, 3u);
        EXPECT_EQ(image.height, 2u);
        // At this point the format is what libpng found in the file. It has to be checked before
        // the next line overwrites it with the layout wanted for reading.
        EXPECT_EQ(image.format, alpha ? tqUint32(PNG_FORMAT_RGBA) : tqUint32(PNG_FORMAT_RGB));
        image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
        tqgBytes read(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr));
        // libpng gives the top row first.
        tqgBytes expected(memory.begin() + 3 * bpp, memory.end());
        // The upper row was appended to the buffer second in memory, so the two halves change
        // places.
        expected.insert(expected.end(), memory.begin(), memory.begin() + 3 * bpp);
        EXPECT_EQ(read, expected);
    }
}

TEST_F(ImageFileTest, CutOrDamagedPngsAreRefused)
{
    const tqUint8 rgba[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const tqgBytes good = tqgWritePng(2, 2, PNG_FORMAT_RGBA, rgba);
    ASSERT_FALSE(good.empty());
    tqgBytes damaged = good;
    damaged[20] ^= 0xFF; // inside the header chunk: its check sum fails
    // Seven bytes are fewer than the 8-byte PNG signature. Cutting 20 bytes removes more than the
    // closing chunk of 12, so the image data is cut too. The last file has the length but not the
    // signature.
    for (const tqgBytes& file : {tqgBytes(good.begin(), good.begin() + 7),
                                 tqgBytes(good.begin(), good.end() - 20), damaged, tqgBytes(40, 0)})
    {
        EXPECT_FALSE(loadPng(file));
        expectFreed();
    }
    EXPECT_EQ(m_memory.memory().m_mismatches, 0);
}

TEST_F(ImageFileTest, RawDumpIsLevelZeroAsInMemory)
{
    const tqUint8 rgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_NE(m_texture->allocateImage(2, 2, false, false, rgb), nullptr);
    m_texture->m_mipmapped = true;
    m_texture->generateMipmaps(); // 12 bytes: no chain, but the level stays what it was
    tqArray<char> out;
    {
        tqOstream os(out);
        ASSERT_TRUE(m_texture->saveRaw(os));
    }
    // There is no header: the dump is exactly the 12 pixel bytes.
    EXPECT_EQ(tqgBytesOf(out), tqgBytes(rgb, rgb + 12));
}

TEST_F(ImageFileTest, NamesChooseTheFormatByTheirLastThreeCharactersInAnyCase)
{
    const tqUint8 rgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_NE(m_texture->allocateImage(2, 2, false, false, rgb), nullptr);
    for (const char* name : {"a.TGA", "b.Png", "c.raw"})
    {
        EXPECT_TRUE(m_texture->saveToFile(path(name).c_str())) << name;
    }
    EXPECT_FALSE(m_texture->saveToFile(path("d.gif").c_str()));
    // The name is refused before a file is created, so no empty one is left.
    EXPECT_FALSE(std::filesystem::exists(path("d.gif")));
    // An ending by itself is not a file name: something has to stand in front of it.
    EXPECT_FALSE(m_texture->saveToFile("tga"));

    std::ifstream raw(path("c.raw"), std::ios::binary);
    EXPECT_EQ(tqgBytes(std::istreambuf_iterator<char>(raw), {}), tqgBytes(rgb, rgb + 12));

    // A BMP goes through the bitmap path, which reads the file.
    const tqgBytes bmp = tqgMakeBmp({2, 2}, {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0});
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // it is loaded below.
    std::ofstream(path("e.BmP"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
    for (const char* name : {"a.TGA", "b.Png", "e.BmP"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(m_texture->loadFromFile(path(name).c_str(), nullptr));
        EXPECT_EQ(m_texture->m_bitsPerPixel, 24);
        // All three files hold the same picture: the first two were saved from it above, and the
        // BMP has its bytes in B, G, R order with two bytes of padding per row.
        EXPECT_EQ(tqgPixelsOf(m_texture), tqgBytes(rgb, rgb + 12));
    }
    // The content is a good PNG, so the refusal of f.gif shows that the name decides and not the
    // bytes.
    std::filesystem::copy_file(path("b.Png"), path("f.gif"));
    for (const std::string& name : {path("f.gif"), path("missing.png"), std::string("png"), std::string("")})
    {
        EXPECT_FALSE(m_texture->loadFromFile(name.c_str(), nullptr)) << name;
        expectFreed();
    }
    EXPECT_FALSE(m_texture->loadFromFile(nullptr, nullptr));
}

// The seeds of the image readers' fuzz target: files of the library's own writers and of the fixtures
// above, each accepted by its reader. With LUMO_FUZZ_SEED_DIR set they are written into that folder
// (Tests/Fuzz/corpus/ImageFileFuzz holds the committed ones).
TEST_F(ImageFileTest, FuzzSeedsAreAcceptedByTheirReaders)
{
    std::vector<std::pair<std::string, tqgBytes>> seeds;
    const tqUint8 rgba[16] = {1, 2, 3, 255, 5, 6, 7, 128, 9, 10, 11, 0, 13, 14, 15, 255};
    for (const char* format : {"tga", "png"})
    {
        // The TGA seed is written with alpha and the PNG without, in which case the first 12 bytes
        // of the array are read as four RGB pixels.
        ASSERT_NE(m_texture->allocateImage(2, 2, format[0] == 't', false, rgba), nullptr);
        tqArray<char> out;
        {
            tqOstream os(out);
            ASSERT_TRUE(format[0] == 't' ? m_texture->saveTGA(os) : m_texture->savePNG(os));
        }
        seeds.push_back({std::string("written.") + format, tqgBytesOf(out)});
    }
    // 0x83 is a run of 4 pixels and 0x03 a raw packet of 4, together the 8 pixels of a 4 x 2 image
    // stored top row first.
    seeds.push_back({"runs.tga", tqgMakeTga(10, 4, 2, 24, 0x20,
                                            {0x83, 1, 2, 3, 0x03, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6})});
    // One row of five pixels: 15 bytes and one of padding.
    seeds.push_back({"width5.bmp", tqgMakeBmp({5, 1}, tqgBytes(16, 40))});
    const tqUint8 indices[4] = {0, 1, 2, 3};
    const tqUint8 palette[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 255};
    seeds.push_back({"palette.png", tqgWritePng(2, 2, PNG_FORMAT_RGBA_COLORMAP, indices, palette, 4)});
    tqgDdsFields dxt1;
    // In a DDS header this flag marks the mip count as present, so it goes together with the next
    // line. The 24 bytes of data are one 8-byte DXT1 block for each of the three levels.
    dxt1.flags |= 0x20000;
    dxt1.mipMapCount = 3;
    seeds.push_back({"mips.dds", tqgMakeDds(dxt1, 8 * 3)});
    tqgDdsFields rgb565;
    rgb565.pfFlags = 0x40;
    rgb565.fourCC = "\0\0\0\0";
    rgb565.bitCount = 16;
    // Five bits of red, six of green and five of blue fill the 16 bits of a pixel; the 32 bytes of
    // data hold 16 such pixels.
    rgb565.masks[0] = 0xF800;
    rgb565.masks[1] = 0x07E0;
    rgb565.masks[2] = 0x001F;
    seeds.push_back({"rgb565.dds", tqgMakeDds(rgb565, 32)});

    // Null when the variable is not set; the seeds are then checked but not written.
    const char* folder = std::getenv("LUMO_FUZZ_SEED_DIR");
    for (const auto& [name, bytes] : seeds)
    {
        SCOPED_TRACE(name);
        // The last three characters of the seed's name choose the reader, and whatever is not tga,
        // bmp or png goes to the DDS reader. A new kind of seed needs its own branch.
        const std::string ending = name.substr(name.size() - 3);
        tqgDDSFormatInfo info;
        EXPECT_TRUE(ending == "tga"   ? loadTga(bytes)
                    : ending == "bmp" ? loadBmp(bytes)
                    : ending == "png" ? loadPng(bytes)
                                      : m_texture->loadDDSData(bytes.data(), tqInt32(bytes.size()), &info));
        // Empties the texture, so that each seed is loaded into a fresh one.
        m_texture->freeImage();
        if (folder != nullptr)
        {
            std::ofstream(std::string(folder) + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
}
