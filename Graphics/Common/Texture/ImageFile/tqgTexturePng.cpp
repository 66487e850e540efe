// PNG files through libpng, with the program's stream, message and allocation callbacks. Every image
// is read as 8-bit R, G, B or R, G, B, A: palettes of any size, grey and sub-8-bit images are expanded,
// tRNS transparency becomes an alpha channel and 16-bit samples are reduced to 8, so bitsPerPixel and
// the alpha scan agree with what is stored.
//
// libpng leaves an operation through longjmp to the setjmp of the function that started it. Those
// functions hold no C++ object with a destructor, and what they must free after a jump lives in a
// plain record that the jump cannot lose.

#include <png.h>

#include <cstdio>
#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/Texture/tqgTexture.h"

void tqgPngReadCallback(png_structp png, png_bytep data, png_size_t length)
{
    tqIstream* is = static_cast<tqIstream*>(png_get_io_ptr(png));
    if (length > 0x7FFFFFFF || is->read(data, int(length)) != int(length))
    {
        png_error(png, "read error from the Tarqo stream!");
    }
}

void tqgPngWriteCallback(png_structp png, png_bytep data, png_size_t length)
{
    tqOstream* os = static_cast<tqOstream*>(png_get_io_ptr(png));
    if (length > 0x7FFFFFFF || os->write(reinterpret_cast<const char*>(data), int(length)) != int(length))
    {
        png_error(png, "write error to the Tarqo stream!");
    }
}

void tqgPngFlushCallback(png_structp png)
{
    static_cast<tqOstream*>(png_get_io_ptr(png))->flush();
}

// Warnings: the message goes to the standard output and libpng carries on.
void tqgPngWarningCallback(png_structp, png_const_charp message)
{
    std::printf("%s\n", message);
}

// Errors: the message goes to the standard output and the operation ends through the jump buffer.
void tqgPngErrorCallback(png_structp png, png_const_charp message)
{
    std::printf("%s\n", message);
    png_longjmp(png, 1);
}

png_voidp tqgPngMalloc(png_structp, png_alloc_size_t size)
{
    if (size == 0 || size > 0x7FFFFFFF)
    {
        return nullptr;
    }
    return tqThreadMemory::getInstance().allocate(tqInt32(size), TQ_MEMORY_CLASS_GRAPHICS);
}

void tqgPngFree(png_structp, png_voidp pointer)
{
    tqThreadMemory::getInstance().deallocate(pointer);
}

namespace
{
// What a read or write leaves to free, whether it returns or jumps.
struct tqgPngBuffers
{
    tqUint8* m_pixels;
    png_bytep* m_rows;
};

void freeRows(tqgPngBuffers& buffers)
{
    tqThreadMemory::getInstance().deallocate(buffers.m_rows);
    buffers.m_rows = nullptr;
}

// Row table for height rows of rowBytes in memory, bottom row first: PNG row i (top first) is memory row
// height - 1 - i.
png_bytep* makeRows(tqUint8* pixels, tqInt32 height, tqInt64 rowBytes)
{
    png_bytep* rows = static_cast<png_bytep*>(tqThreadMemory::getInstance().allocate(
        tqInt32(sizeof(png_bytep) * height), TQ_MEMORY_CLASS_GRAPHICS));
    for (tqInt32 i = 0; rows != nullptr && i < height; ++i)
    {
        rows[i] = pixels + (height - 1 - i) * rowBytes;
    }
    return rows;
}
} // namespace

// Reads the image into buffers; false when it is refused. Runs under the caller's setjmp.
static tqBool readPngImage(png_structp png, png_infop info, png_infop endInfo, tqIstream* is,
                           tqgPngBuffers* buffers, tqInt32* outWidth, tqInt32* outHeight,
                           tqInt32* outChannels, tqUint8* (*allocate)(tqInt64))
{
    png_set_read_fn(png, is, tqgPngReadCallback);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, tqgTexture::MAX_DIMENSION, tqgTexture::MAX_DIMENSION);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    png_set_expand(png);
    png_set_strip_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
    {
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const tqInt32 channels = png_get_channels(png, info);
    const tqInt64 rowBytes = tqInt64(png_get_rowbytes(png, info));
    if ((channels != 3 && channels != 4) || rowBytes != tqInt64(width) * channels ||
        rowBytes * height > tqgTexture::MAX_IMAGE_BYTES)
    {
        return false;
    }
    buffers->m_pixels = allocate(rowBytes * height);
    buffers->m_rows =
        buffers->m_pixels != nullptr ? makeRows(buffers->m_pixels, tqInt32(height), rowBytes) : nullptr;
    if (buffers->m_rows == nullptr)
    {
        return false;
    }
    png_read_image(png, buffers->m_rows);
    freeRows(*buffers);
    png_read_end(png, endInfo);
    *outWidth = tqInt32(width);
    *outHeight = tqInt32(height);
    *outChannels = channels;
    return true;
}

// The jump target of a read. Whatever the read fills lives in the caller's frame, so a jump loses none
// of it.
static tqBool runPngRead(png_structp png, png_infop info, png_infop endInfo, tqIstream* is,
                         tqgPngBuffers* buffers, tqInt32* outWidth, tqInt32* outHeight, tqInt32* outChannels,
                         tqUint8* (*allocate)(tqInt64))
{
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        return false;
    }
    return readPngImage(png, info, endInfo, is, buffers, outWidth, outHeight, outChannels, allocate);
}

tqBool tqgTexture::loadPNG(tqIstream& is)
{
    freeImage();
    png_byte signature[8];
    if (is.read(signature, 8) != 8)
    {
        return false;
    }
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, tqgPngErrorCallback,
                                               tqgPngWarningCallback, nullptr, tqgPngMalloc, tqgPngFree);
    if (png == nullptr)
    {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    tqgPngBuffers buffers = {nullptr, nullptr};
    tqInt32 width = 0;
    tqInt32 height = 0;
    tqInt32 channels = 0;
    const tqBool read = info != nullptr && endInfo != nullptr &&
                        runPngRead(png, info, endInfo, &is, &buffers, &width, &height, &channels,
                                   &tqgTexture::allocatePixels);
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, endInfo != nullptr ? &endInfo : nullptr);
    freeRows(buffers);
    if (!read)
    {
        deallocatePixels(buffers.m_pixels);
        return false;
    }
    m_pixels = buffers.m_pixels;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = tqUint16(channels * 8);
    m_hasAlpha = channels == 4;
    m_numMipLevels = 1;
    const tqInt64 count = tqInt64(width) * height;
    for (tqInt64 i = 0; m_hasAlpha && i < count && !m_alphaUsed; ++i)
    {
        m_alphaUsed = m_pixels[i * 4 + 3] != 255;
    }
    return true;
}

// Writes the image described by the arguments; the jump target of a write.
static tqBool runPngWrite(png_structp png, png_infop info, tqOstream* os, png_bytep* rows, tqInt32 width,
                          tqInt32 height, tqBool hasAlpha)
{
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        return false;
    }
    png_set_write_fn(png, os, tqgPngWriteCallback, tqgPngFlushCallback);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 hasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

tqBool tqgTexture::savePNG(tqOstream& os)
{
    const tqInt32 bytesPerPixel = m_hasAlpha ? 4 : 3;
    if (m_pixels == nullptr || m_palette != nullptr || m_blockBytes > 0 ||
        getBytesPerPixel() != bytesPerPixel || m_width <= 0 || m_height <= 0)
    {
        return false;
    }
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, tqgPngErrorCallback,
                                                tqgPngWarningCallback, nullptr, tqgPngMalloc, tqgPngFree);
    if (png == nullptr)
    {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    tqgPngBuffers buffers = {nullptr, makeRows(m_pixels, m_height, tqInt64(m_width) * bytesPerPixel)};
    const tqBool written = buffers.m_rows != nullptr &&
                           runPngWrite(png, info, &os, buffers.m_rows, m_width, m_height, m_hasAlpha);
    png_destroy_write_struct(&png, &info);
    freeRows(buffers);
    os.flush();
    return written && os.isOk();
}
