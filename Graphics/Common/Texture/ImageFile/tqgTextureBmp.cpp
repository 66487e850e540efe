// BMP files and packed bitmaps: 24-bit uncompressed images only. Rows in the file are padded to 4
// bytes; in texture memory a row is width x 3 bytes, as every consumer of the texture (row sizes, the
// writers, the mip chain, the back ends' uploads) counts it, so the padding stays out.

#include <cstring>

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Common/Texture/ImageFile/tqgImageBytes.h"
#include "Graphics/Common/Texture/tqgTexture.h"

namespace
{
enum
{
    FILE_HEADER_SIZE = 14,
    INFO_HEADER_SIZE = 40,
    COMPRESSION_NONE = 0
};

// The fields of the information header that the reader uses; false when they are not a 24-bit
// uncompressed image of a size the texture accepts.
struct tqgBitmapInfo
{
    tqInt32 m_width;
    tqInt32 m_height; // negative: rows stored top first
    tqUint32 m_imageSize;

    tqInt32 rows() const { return m_height < 0 ? -m_height : m_height; }
    tqInt64 fileStride() const { return (tqInt64(24) * m_width + 31) / 32 * 4; }
};

tqBool readInfo(tqgImageBytes& file, tqInt64 offset, tqgBitmapInfo& info)
{
    info.m_width = tqInt32(file.u32(offset + 4));
    info.m_height = tqInt32(file.u32(offset + 8));
    const tqUint16 bitCount = file.u16(offset + 14);
    const tqUint32 compression = file.u32(offset + 16);
    info.m_imageSize = file.u32(offset + 20);
    return file.isOk() && bitCount == 24 && compression == COMPRESSION_NONE && info.m_width > 0 &&
           info.m_width <= tqgTexture::MAX_DIMENSION && info.m_height != 0 &&
           info.m_height >= -tqgTexture::MAX_DIMENSION && info.m_height <= tqgTexture::MAX_DIMENSION;
}
} // namespace

// Converts rows of B, G, R at rowsAt (fileStride apart) into a new R, G, B image, bottom row first.
static tqUint8* convertRows(const tqUint8* rowsAt, const tqgBitmapInfo& info, tqUint8* (*allocate)(tqInt64))
{
    const tqInt64 rowSize = tqInt64(info.m_width) * 3;
    tqUint8* pixels = allocate(rowSize * info.rows());
    if (pixels == nullptr)
    {
        return nullptr;
    }
    for (tqInt32 r = 0; r < info.rows(); ++r)
    {
        const tqInt32 fileRow = info.m_height < 0 ? info.rows() - 1 - r : r;
        const tqUint8* in = rowsAt + fileRow * info.fileStride();
        tqUint8* out = pixels + r * rowSize;
        for (tqInt32 x = 0; x < info.m_width; ++x)
        {
            out[x * 3 + 0] = in[x * 3 + 2];
            out[x * 3 + 1] = in[x * 3 + 1];
            out[x * 3 + 2] = in[x * 3 + 0];
        }
    }
    return pixels;
}

tqBool tqgTexture::loadBMP(tqIstream& is)
{
    freeImage();
    tqArray<tqUint8> bytes;
    if (!tqgReadWholeStream(is, bytes, MAX_IMAGE_BYTES))
    {
        return false;
    }
    tqgImageBytes file(bytes.begin(), bytes.getSize());
    const tqUint8* type = file.at(0, 2);
    const tqUint32 pixelOffset = file.u32(10);
    const tqUint32 headerSize = file.u32(FILE_HEADER_SIZE);
    if (type == nullptr || type[0] != 'B' || type[1] != 'M' || !file.isOk())
    {
        return false;
    }
    // The information block lies between the two headers and the pixels, and holds the whole header.
    tqgBitmapInfo info;
    if (pixelOffset < FILE_HEADER_SIZE + INFO_HEADER_SIZE || pixelOffset > file.getSize() ||
        headerSize < INFO_HEADER_SIZE || headerSize > pixelOffset - FILE_HEADER_SIZE ||
        !readInfo(file, FILE_HEADER_SIZE, info))
    {
        return false;
    }
    const tqInt64 needed = info.rows() * info.fileStride();
    const tqInt64 stated = info.m_imageSize != 0 ? tqInt64(info.m_imageSize) : needed;
    const tqUint8* rows = file.at(pixelOffset, needed);
    if (stated < needed || rows == nullptr || !file.has(pixelOffset, stated))
    {
        return false;
    }
    m_pixels = convertRows(rows, info, &tqgTexture::allocatePixels);
    if (m_pixels == nullptr)
    {
        return false;
    }
    m_width = info.m_width;
    m_height = info.rows();
    m_bitsPerPixel = 24;
    m_numMipLevels = 1;
    return true;
}

tqBool tqgTexture::loadFromBitmapResource(const char* fileName, void*)
{
    // Linux programs carry no bitmap resources: the name is always a file.
    freeImage();
    tqIstream is(fileName);
    return is.isOk() && loadBMP(is);
}

tqBool tqgTexture::loadFromDIB(const void* info, tqInt32 size)
{
    freeImage();
    tqgImageBytes dib(info, size);
    tqgBitmapInfo header;
    if (!readInfo(dib, 0, header))
    {
        return false;
    }
    const tqUint8* rows = dib.at(INFO_HEADER_SIZE, header.rows() * header.fileStride());
    if (rows == nullptr)
    {
        return false;
    }
    m_pixels = convertRows(rows, header, &tqgTexture::allocatePixels);
    if (m_pixels == nullptr)
    {
        return false;
    }
    m_width = header.m_width;
    m_height = header.rows();
    m_bitsPerPixel = 24;
    m_numMipLevels = 1;
    return true;
}
