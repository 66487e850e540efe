/*
 * Holds one image in memory for a texture and works out where each mip level lies and how many
 * bytes it takes. The image setters and freeImage drop the old pixels through freePixels, which
 * also clears the block size and the borrowed flag, so the next image starts as owned and
 * uncompressed. Owned pixels and palettes come from allocatePixels, where the size limit is
 * applied, and go back through deallocatePixels. Sizes and addresses are derived from the width,
 * height, bit depth and block size, so these fields must change together with the pixels. Realize,
 * release, bind and unbind do nothing here and are left to a back end.
 */
#include "Graphics/Common/Texture/tqgTexture.h"

#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"

tqgTexture* (*tqgTexture::s_create)(tqgDisplayContext* context) = nullptr;

// Constant initialization makes the class record usable even from constructors of static objects
// in other source files.
constinit const tqClass tqgTextureClass("tqgTexture", nullptr, sizeof(tqgTexture), nullptr, 0, nullptr, 0,
                                        nullptr, 0, nullptr, nullptr, 0, 0);

namespace
{
enum
{
    PIXEL_ALIGNMENT = 64
};

tqInt32 atLeastOne(tqInt32 value)
{
    return value > 0 ? value : 1;
}
} // namespace

tqgTexture::tqgTexture(tqgDisplayContext* context)
    : m_context(context), m_hasAlpha(false), m_alphaUsed(false), m_deviceFlag(1), m_mipmapped(false),
      m_reservedByte(0), m_numMipLevels(0), m_palette(nullptr), m_pixels(nullptr), m_width(0), m_height(0),
      m_depth(0), m_bitsPerPixel(33), m_textureType(TYPE_2D), m_wrapU(2), m_wrapV(2), m_wrapW(0),
      m_texCoordGeneration(1), m_filter(2), m_reservedWord(0), m_blockBytes(0), m_pixelsBorrowed(false)
{
    // The destructor removes a single entry, so the texture must never be listed twice. The
    // context is kept as a plain pointer and has to stay valid until the destructor has used it.
    if (m_context != nullptr && m_context->m_textureList.indexOf(this) < 0)
    {
        m_context->m_textureList.pushBack(this);
    }
}

tqgTexture::~tqgTexture()
{
    // A virtual call made here would not reach a derived class's override, so a back end must free
    // its device objects in its own destructor.
    freePixels();
    deallocatePixels(m_palette);
    m_palette = nullptr;
    if (m_context != nullptr)
    {
        const tqInt32 index = m_context->m_textureList.indexOf(this);
        if (index >= 0)
        {
            m_context->m_textureList.removeAt(index);
        }
    }
}

const tqClass* tqgTexture::getClassType() const
{
    return &tqgTextureClass;
}

tqUint8* tqgTexture::allocatePixels(tqInt64 size)
{
    // Callers multiply in 64 bits and pass the product unwrapped; after this test it is at most
    // 2^28, so the cast to 32 bits below loses nothing.
    if (size <= 0 || size > MAX_IMAGE_BYTES)
    {
        return nullptr;
    }
    return static_cast<tqUint8*>(tqThreadMemory::getInstance().alignedAllocate(PIXEL_ALIGNMENT, tqInt32(size),
                                                                               TQ_MEMORY_CLASS_GRAPHICS));
}

void tqgTexture::deallocatePixels(void* pixels)
{
    if (pixels != nullptr)
    {
        // Aligned blocks must return through the aligned call, so memory from allocatePixels may
        // not be given to the plain deallocate.
        tqThreadMemory::getInstance().alignedDeallocate(pixels);
    }
}

void tqgTexture::freePixels()
{
    // Borrowed pixels lie inside the buffer passed to loadDDSData, not at the start of a block of
    // ours, so they are only forgotten.
    if (!m_pixelsBorrowed)
    {
        deallocatePixels(m_pixels);
    }
    m_pixels = nullptr;
    m_pixelsBorrowed = false;
    m_blockBytes = 0;
}

// The size and format fields stay as they are, so the caller updates them to fit. Passing the
// current owned m_pixels would store a pointer that has just been freed.
void tqgTexture::replacePixels(tqUint8* pixels)
{
    freePixels();
    m_pixels = pixels;
}

tqBool tqgTexture::loadDDS(tqIstream&)
{
    return false;
}

void tqgTexture::freeImage()
{
    // The palette is released here because freePixels leaves it alone; allocateImage and
    // setImageData therefore keep an existing palette.
    deallocatePixels(m_palette);
    m_palette = nullptr;
    freePixels();
    m_hasAlpha = false;
    m_alphaUsed = false;
    m_width = 0;
    m_height = 0;
    m_depth = 0;
    m_bitsPerPixel = 0;
    m_numMipLevels = 0;
}

tqInt32 tqgTexture::getFormatFactor()
{
    return m_hasAlpha ? 2 : 1;
}

tqInt32 tqgTexture::getRowSize(tqInt32 level)
{
    if (level < 0 || level >= m_numMipLevels)
    {
        return 0;
    }
    return (m_width >> level) * getBytesPerPixel();
}

void* tqgTexture::lock(tqInt32 level, tqBool)
{
    // The pointer leads straight into the image, so changes take effect at once and unlock has
    // nothing to copy back.
    return getMipLevelData(level);
}

void tqgTexture::unlock(tqInt32) {}

tqBool tqgTexture::realize(tqBool)
{
    return false;
}

void tqgTexture::release() {}

void tqgTexture::bind(tqInt32, tqInt32) {}

void tqgTexture::unbind(tqInt32) {}

tqInt32 tqgTexture::getLevelSize(tqInt32 level) const
{
    if (level < 0 || (level > 0 && !m_mipmapped))
    {
        return 0;
    }
    const tqInt32 w = atLeastOne(m_width >> level);
    const tqInt32 h = atLeastOne(m_height >> level);
    // Partly covered blocks count as whole ones: 10 x 6 pixels at 8 bytes per block take 3 * 2 * 8
    // = 48 bytes. Bits per pixel cannot serve here, since a 4-bit format gives 0 bytes per pixel.
    if (m_blockBytes > 0)
    {
        return ((w + 3) / 4) * ((h + 3) / 4) * m_blockBytes;
    }
    // Level 0 keeps the stored size, even an empty one.
    return level == 0 ? m_width * m_height * getBytesPerPixel() : w * h * getBytesPerPixel();
}

tqUint8* tqgTexture::getMipLevelData(tqInt32 level)
{
    if (level < 0 || level >= m_numMipLevels || m_pixels == nullptr)
    {
        return nullptr;
    }
    tqInt64 offset = 0;
    tqInt32 w = m_width;
    tqInt32 h = m_height;
    // Adds up the levels in front of the wanted one. For an 8 x 4 image of 3 bytes per pixel,
    // level 2 starts at 96 + 24 = 120.
    for (tqInt32 k = 0; k < level; ++k)
    {
        offset += m_blockBytes > 0 ? tqInt64((w + 3) / 4) * ((h + 3) / 4) * m_blockBytes
                                   : tqInt64(w) * h * getBytesPerPixel();
        w = atLeastOne(w / 2);
        h = atLeastOne(h / 2);
    }
    return m_pixels + offset;
}

tqInt32 tqgTexture::getImageMemorySize() const
{
    const tqInt32 size = getLevelSize(0);
    // With mipmaps this is level 0 doubled, not a sum over the levels: 64 x 64 at 4 bytes gives
    // 16384, reported as 32768.
    return m_mipmapped && size > 12 ? size * 2 : size;
}

tqUint8* tqgTexture::allocateImage(tqInt32 width, tqInt32 height, tqBool hasAlpha, tqBool greyscale,
                                   const void* data)
{
    // The old pixels go before data is copied, so data must not point into them.
    freePixels();
    // Greyscale takes precedence over hasAlpha when the pixel size is chosen.
    const tqInt32 bytesPerPixel = greyscale ? 1 : (hasAlpha ? 4 : 3);
    m_width = width;
    m_height = height;
    m_bitsPerPixel = tqUint16(bytesPerPixel * 8);
    m_hasAlpha = hasAlpha;
    m_alphaUsed = hasAlpha;
    m_numMipLevels = 1;
    // The fields already describe the requested image at this point, so after a refusal only the
    // null result and null m_pixels show that there is none.
    if (width <= 0 || height <= 0 || width > MAX_DIMENSION || height > MAX_DIMENSION)
    {
        return nullptr;
    }
    const tqInt64 size = tqInt64(width) * height * bytesPerPixel;
    m_pixels = allocatePixels(size);
    if (m_pixels != nullptr)
    {
        if (data != nullptr)
        {
            std::memcpy(m_pixels, data, size_t(size));
        }
        else
        {
            std::memset(m_pixels, 0, size_t(size));
        }
    }
    return m_pixels;
}

tqBool tqgTexture::setImageData(tqInt32 width, tqInt32 height, tqInt32 depth, tqInt32 bytesPerPixel,
                                const void* data)
{
    freePixels();
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_bitsPerPixel = tqUint16(bytesPerPixel * 8);
    m_hasAlpha = bytesPerPixel == 4;
    m_alphaUsed = m_hasAlpha;
    m_numMipLevels = 1;
    if (width <= 0 || height <= 0 || depth < 0 || bytesPerPixel <= 0 || width > MAX_DIMENSION ||
        height > MAX_DIMENSION || depth > MAX_DIMENSION || bytesPerPixel > 16)
    {
        return false;
    }
    // The limits above keep this product within 2^46, well inside 64 bits; allocatePixels then
    // applies the real limit. Depth 0 counts as one slice.
    const tqInt64 size = tqInt64(width) * height * bytesPerPixel * (depth != 0 ? depth : 1);
    m_pixels = allocatePixels(size);
    if (m_pixels == nullptr)
    {
        return false;
    }
    if (data != nullptr)
    {
        std::memcpy(m_pixels, data, size_t(size));
    }
    else
    {
        std::memset(m_pixels, 0, size_t(size));
    }
    return true;
}

tqUint8* tqgTexture::setPalette(tqInt32 numEntries, tqBool hasAlpha, const void* data)
{
    deallocatePixels(m_palette);
    m_palette = nullptr;
    // The alpha flags now describe the palette entries, which take 4 bytes with alpha and 3
    // without.
    m_hasAlpha = hasAlpha;
    m_alphaUsed = hasAlpha;
    if (numEntries <= 0 || numEntries > 65536)
    {
        return nullptr;
    }
    const tqInt64 size = tqInt64(numEntries) * (hasAlpha ? 4 : 3);
    m_palette = allocatePixels(size);
    if (m_palette != nullptr)
    {
        if (data != nullptr)
        {
            std::memcpy(m_palette, data, size_t(size));
        }
        else
        {
            std::memset(m_palette, 0, size_t(size));
        }
    }
    return m_palette;
}

void tqgTexture::flipVertical()
{
    const tqInt32 rowSize = m_width * getBytesPerPixel();
    // Borrowed pixels belong to someone else, and compressed rows hold 4 x 4 blocks that cannot be
    // turned over by moving bytes.
    if (m_pixels == nullptr || m_pixelsBorrowed || m_blockBytes > 0 || rowSize <= 0 || m_height < 2)
    {
        return;
    }
    tqUint8* row = allocatePixels(rowSize);
    if (row == nullptr)
    {
        return;
    }
    // Only level 0 is turned over, so flip before making further levels. With 5 rows, 0 swaps with
    // 4 and 1 with 3, and the middle row stays.
    for (tqInt32 top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom)
    {
        tqUint8* a = m_pixels + tqInt64(top) * rowSize;
        tqUint8* b = m_pixels + tqInt64(bottom) * rowSize;
        std::memcpy(row, a, size_t(rowSize));
        std::memcpy(a, b, size_t(rowSize));
        std::memcpy(b, row, size_t(rowSize));
    }
    deallocatePixels(row);
}
