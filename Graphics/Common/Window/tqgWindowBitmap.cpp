// The frame grabs' file format: an uncompressed 24-bit bitmap with both headers written field by field
// in little-endian order, so the bytes do not depend on the host's struct layout.

#include "Common/Base/System/Io/Writer/tqStreamWriter.h"
#include "Graphics/Common/Window/tqgWindow.h"

namespace
{
const tqUint32 s_fileHeaderSize = 14;
const tqUint32 s_infoHeaderSize = 40;
const tqUint32 s_headersSize = s_fileHeaderSize + s_infoHeaderSize;

void put16(tqUint8*& p, tqUint32 v)
{
    *p++ = tqUint8(v);
    *p++ = tqUint8(v >> 8);
}

void put32(tqUint8*& p, tqUint32 v)
{
    put16(p, v & 0xFFFF);
    put16(p, v >> 16);
}
} // namespace

tqBool tqgWindow::writeBMP(tqInt32 width, tqInt32 height, const void* pixels, tqStreamWriter* writer)
{
    if (writer == nullptr || width < 0 || height < 0)
    {
        return false;
    }
    const tqUint64 rowSize = ((24ull * tqUint64(width) + 31ull) / 8ull) & ~tqUint64(3);
    const tqUint64 imageSize = rowSize * tqUint64(height);
    // Sizes are 32-bit in the header and the writer takes an int count.
    if (imageSize + s_headersSize > 0x7FFFFFFFull || (imageSize != 0 && pixels == nullptr))
    {
        return false;
    }
    tqUint8 header[s_headersSize];
    tqUint8* p = header;
    *p++ = 'B';
    *p++ = 'M';
    put32(p, s_headersSize + tqUint32(imageSize));
    put16(p, 0);
    put16(p, 0);
    put32(p, s_headersSize);
    put32(p, s_infoHeaderSize);
    put32(p, tqUint32(width));
    put32(p, tqUint32(height)); // positive: rows bottom-up
    put16(p, 1);                // planes
    put16(p, 24);               // bits per pixel
    put32(p, 0);                // no compression
    put32(p, tqUint32(imageSize));
    for (int i = 0; i < 4; ++i) // resolutions and palette counts
    {
        put32(p, 0);
    }
    if (writer->write(header, int(s_headersSize)) != int(s_headersSize))
    {
        return false;
    }
    return imageSize == 0 || writer->write(pixels, int(imageSize)) == int(imageSize);
}
