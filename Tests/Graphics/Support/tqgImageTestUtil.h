#pragma once
// Image fixtures of the texture tests, built from the formats by hand (TGA, BMP, DDS) or with libpng's
// simplified interface (PNG), and a texture test with a native file system and a temporary folder.

#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Common/Base/System/Io/FileSystem/Native/tqNativeFileSystem.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Support/tqgGraphicsTestUtil.h"

typedef std::vector<tqUint8> tqgBytes;

inline void tqgAppend16(tqgBytes& b, tqUint32 v)
{
    b.push_back(tqUint8(v));
    b.push_back(tqUint8(v >> 8));
}

inline void tqgAppend32(tqgBytes& b, tqUint32 v)
{
    tqgAppend16(b, v & 0xFFFF);
    tqgAppend16(b, v >> 16);
}

// An 18-byte TGA header followed by body.
inline tqgBytes tqgMakeTga(tqUint8 type, tqUint16 width, tqUint16 height, tqUint8 depth, tqUint8 descriptor,
                           const tqgBytes& body, tqUint8 idLength = 0, tqUint8 colourMapType = 0)
{
    tqgBytes b = {idLength, colourMapType, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    tqgAppend16(b, width);
    tqgAppend16(b, height);
    b.push_back(depth);
    b.push_back(descriptor);
    b.insert(b.end(), idLength, 0x55);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A BMP file: 14-byte file header, 40-byte information header, rows as given.
struct tqgBmpFields
{
    tqInt32 width;
    tqInt32 height;
    tqUint16 bitCount = 24;
    tqUint32 compression = 0;
    tqUint32 imageSize = 0;
    tqUint32 pixelOffset = 54;
};

inline tqgBytes tqgMakeBmp(const tqgBmpFields& f, const tqgBytes& rows)
{
    tqgBytes b = {'B', 'M'};
    tqgAppend32(b, tqUint32(54 + rows.size()));
    tqgAppend32(b, 0);
    tqgAppend32(b, f.pixelOffset);
    tqgAppend32(b, 40);
    tqgAppend32(b, tqUint32(f.width));
    tqgAppend32(b, tqUint32(f.height));
    tqgAppend16(b, 1);
    tqgAppend16(b, f.bitCount);
    tqgAppend32(b, f.compression);
    tqgAppend32(b, f.imageSize);
    for (int i = 0; i < 4; ++i)
    {
        tqgAppend32(b, 0);
    }
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

// A DDS file: magic, 124-byte header, then dataBytes bytes counting up.
struct tqgDdsFields
{
    tqUint32 flags = 0x1 | 0x2 | 0x4 | 0x1000;
    tqUint32 height = 4;
    tqUint32 width = 4;
    tqUint32 depth = 0;
    tqUint32 mipMapCount = 0;
    tqUint32 pfFlags = 0x4;
    const char* fourCC = "DXT1";
    tqUint32 bitCount = 0;
    tqUint32 masks[4] = {0, 0, 0, 0};
    tqUint32 headerSize = 124;
};

inline tqgBytes tqgMakeDds(const tqgDdsFields& f, size_t dataBytes)
{
    tqgBytes b = {'D', 'D', 'S', ' '};
    tqgAppend32(b, f.headerSize);
    tqgAppend32(b, f.flags);
    tqgAppend32(b, f.height);
    tqgAppend32(b, f.width);
    tqgAppend32(b, 0); // pitch
    tqgAppend32(b, f.depth);
    tqgAppend32(b, f.mipMapCount);
    for (int i = 0; i < 11; ++i)
    {
        tqgAppend32(b, 0);
    }
    tqgAppend32(b, 32); // pixel format size
    tqgAppend32(b, f.pfFlags);
    for (int i = 0; i < 4; ++i)
    {
        b.push_back(tqUint8(f.fourCC[i]));
    }
    tqgAppend32(b, f.bitCount);
    for (tqUint32 m : f.masks)
    {
        tqgAppend32(b, m);
    }
    tqgAppend32(b, 0x1000); // caps
    for (int i = 0; i < 4; ++i)
    {
        tqgAppend32(b, 0);
    }
    for (size_t i = 0; i < dataBytes; ++i)
    {
        b.push_back(tqUint8(i));
    }
    return b;
}

// A PNG of top-first rows in the simplified interface's format, with an optional colour map.
inline tqgBytes tqgWritePng(tqUint32 width, tqUint32 height, tqUint32 format, const void* rows,
                            const void* colourMap = nullptr, tqUint32 colourMapEntries = 0)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    image.colormap_entries = colourMapEntries;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows, 0, colourMap))
    {
        return {};
    }
    tqgBytes b(size);
    if (!png_image_write_to_memory(&image, b.data(), &size, 0, rows, 0, colourMap))
    {
        return {};
    }
    b.resize(size);
    return b;
}

// The memory of a texture's level 0.
inline tqgBytes tqgPixelsOf(const tqgTexture* t)
{
    const tqUint8* p = t->m_pixels;
    return p != nullptr ? tqgBytes(p, p + size_t(t->m_width) * t->m_height * (t->m_bitsPerPixel / 8))
                        : tqgBytes();
}

inline tqgBytes tqgBytesOf(const tqArray<char>& a)
{
    return tqgBytes(a.begin(), a.end());
}

// A recording test with a texture, a native file system and a temporary folder of its own.
class tqgTextureTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        tqNativeFileSystem* fileSystem = new tqNativeFileSystem();
        tqSingleton<tqFileSystem>::replaceInstance(fileSystem);
        fileSystem->removeReference(); // the singleton slot holds it now
        char pattern[] = "/tmp/lumoTextureTestXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_folder = pattern;
        m_texture = makeTexture("texture");
    }
    void TearDown() override
    {
        m_texture->removeReference();
        tqSingleton<tqFileSystem>::replaceInstance(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        tqgRecordingTest::TearDown();
    }

    std::string path(const std::string& name) const { return m_folder + "/" + name; }

    tqBool loadTga(const tqgBytes& b)
    {
        tqIstream is(b.data(), int(b.size()));
        return m_texture->loadTGA(is);
    }
    tqBool loadBmp(const tqgBytes& b)
    {
        tqIstream is(b.data(), int(b.size()));
        return m_texture->loadBMP(is);
    }
    tqBool loadPng(const tqgBytes& b)
    {
        tqIstream is(b.data(), int(b.size()));
        return m_texture->loadPNG(is);
    }

    // A freed image: what every reader leaves after a refusal.
    void expectFreed() const
    {
        EXPECT_EQ(m_texture->m_pixels, nullptr);
        EXPECT_EQ(m_texture->m_width, 0);
        EXPECT_EQ(m_texture->m_height, 0);
        EXPECT_EQ(m_texture->m_bitsPerPixel, 0);
        EXPECT_EQ(m_texture->m_numMipLevels, 0);
    }

    std::string m_folder;
    tqgTexture* m_texture = nullptr;
};
