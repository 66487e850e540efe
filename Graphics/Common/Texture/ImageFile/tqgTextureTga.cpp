// TGA files: uncompressed (type 2) and run-length encoded (type 10) true-colour images of 24 or 32 bits
// are read; images are written uncompressed with a bottom-left origin. Pixels are B, G, R (A) in the
// file and R, G, B (A) in memory.

#include <cstring>

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/Texture/ImageFile/tqgImageBytes.h"
#include "Graphics/Common/Texture/tqgTexture.h"

namespace
{
enum
{
    HEADER_SIZE = 18,
    TYPE_TRUE_COLOUR = 2,
    TYPE_TRUE_COLOUR_RLE = 10,
    DESCRIPTOR_TOP_LEFT = 0x20,
    // A packet header byte and one pixel give at most this many pixels.
    MAX_PIXELS_PER_PACKET = 128
};

void storePixel(const tqUint8* in, tqUint8* out, tqInt32 bytesPerPixel)
{
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    if (bytesPerPixel == 4)
    {
        out[3] = in[3];
    }
}

// Packets may run across row ends; pixels of the last packet beyond the image are read and dropped.
tqBool decodeRunLength(tqgImageBytes& file, tqInt64 offset, tqUint8* pixels, tqInt64 count,
                       tqInt32 bytesPerPixel)
{
    tqInt64 written = 0;
    while (written < count)
    {
        const tqUint8 header = file.u8(offset++);
        const tqInt32 n = (header & 0x7F) + 1;
        const tqBool run = (header & 0x80) != 0;
        const tqUint8* values = file.at(offset, tqInt64(run ? 1 : n) * bytesPerPixel);
        if (values == nullptr)
        {
            return false;
        }
        offset += tqInt64(run ? 1 : n) * bytesPerPixel;
        for (tqInt32 i = 0; i < n && written < count; ++i, ++written)
        {
            storePixel(run ? values : values + tqInt64(i) * bytesPerPixel, pixels + written * bytesPerPixel,
                       bytesPerPixel);
        }
    }
    return true;
}
} // namespace

tqBool tqgTexture::loadTGA(tqIstream& is)
{
    freeImage();
    tqArray<tqUint8> bytes;
    if (!tqgReadWholeStream(is, bytes, MAX_IMAGE_BYTES))
    {
        return false;
    }
    tqgImageBytes file(bytes.begin(), bytes.getSize());
    const tqUint8 idLength = file.u8(0);
    const tqUint8 colourMapType = file.u8(1);
    const tqUint8 imageType = file.u8(2);
    const tqInt32 width = file.u16(12);
    const tqInt32 height = file.u16(14);
    const tqUint8 depth = file.u8(16);
    const tqUint8 descriptor = file.u8(17);
    if (!file.isOk() || colourMapType != 0 ||
        (imageType != TYPE_TRUE_COLOUR && imageType != TYPE_TRUE_COLOUR_RLE) || (width & 1) != 0 ||
        (height & 1) != 0 || width == 0 || height == 0 || (depth != 24 && depth != 32))
    {
        return false;
    }
    const tqInt32 bytesPerPixel = depth / 8;
    const tqInt64 count = tqInt64(width) * height;
    const tqInt64 start = HEADER_SIZE + idLength;
    const tqInt64 left = file.getSize() - start;
    const tqBool enough = imageType == TYPE_TRUE_COLOUR ? file.has(start, count * bytesPerPixel)
                                                        : left > 0 && count <= left * MAX_PIXELS_PER_PACKET;
    if (!enough || count * bytesPerPixel > MAX_IMAGE_BYTES)
    {
        return false;
    }
    tqUint8* pixels = allocatePixels(count * bytesPerPixel);
    if (pixels == nullptr)
    {
        return false;
    }
    tqBool decoded = true;
    if (imageType == TYPE_TRUE_COLOUR)
    {
        const tqUint8* in = file.at(start, count * bytesPerPixel);
        for (tqInt64 i = 0; i < count; ++i)
        {
            storePixel(in + i * bytesPerPixel, pixels + i * bytesPerPixel, bytesPerPixel);
        }
    }
    else
    {
        decoded = decodeRunLength(file, start, pixels, count, bytesPerPixel);
    }
    if (!decoded)
    {
        deallocatePixels(pixels);
        return false;
    }
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = depth;
    m_hasAlpha = depth == 32;
    m_numMipLevels = 1;
    m_alphaUsed = false;
    for (tqInt64 i = 0; m_hasAlpha && i < count && !m_alphaUsed; ++i)
    {
        m_alphaUsed = pixels[i * 4 + 3] != 255;
    }
    if ((descriptor & DESCRIPTOR_TOP_LEFT) != 0)
    {
        flipVertical();
    }
    return true;
}

tqBool tqgTexture::saveTGA(tqOstream& os)
{
    // The pixels are converted with 3 or 4 bytes by hasAlpha: the stored size must agree, so that the
    // conversion never reads past the image.
    const tqInt32 bytesPerPixel = m_hasAlpha ? 4 : 3;
    if (m_pixels == nullptr || m_palette != nullptr || m_blockBytes > 0 ||
        getBytesPerPixel() != bytesPerPixel || m_width <= 0 || m_height <= 0 || m_width > 0xFFFF ||
        m_height > 0xFFFF)
    {
        return false;
    }
    tqUint8 header[HEADER_SIZE] = {};
    header[2] = TYPE_TRUE_COLOUR;
    tqgPutU16(header + 12, tqUint32(m_width));
    tqgPutU16(header + 14, tqUint32(m_height));
    header[16] = tqUint8(m_bitsPerPixel);
    const tqInt64 size = tqInt64(m_width) * m_height * bytesPerPixel;
    tqUint8* converted = allocatePixels(size);
    if (converted == nullptr)
    {
        return false;
    }
    for (tqInt64 i = 0; i < size; i += bytesPerPixel)
    {
        // The swap of R and B is its own inverse.
        storePixel(m_pixels + i, converted + i, bytesPerPixel);
    }
    const tqBool written = os.write(reinterpret_cast<const char*>(header), HEADER_SIZE) == HEADER_SIZE &&
                           os.write(reinterpret_cast<const char*>(converted), int(size)) == int(size);
    deallocatePixels(converted);
    os.flush();
    return written && os.isOk();
}
