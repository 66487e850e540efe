// DDS images held in memory: the "DDS " magic, a 124-byte header whose pixel format lies at header
// offset 72, then the levels. The texture points into the caller's data; the levels the header
// announces are checked against the data's length first.

#include "Common/Base/System/Error/tqError.h"
#include "Graphics/Common/Texture/ImageFile/tqgImageBytes.h"
#include "Graphics/Common/Texture/tqgTexture.h"

namespace
{
enum
{
    HEADER_BYTES = 128, // magic and header
    HEADER_SIZE = 124,
    FLAG_CAPS = 0x1,
    FLAG_PIXEL_FORMAT = 0x1000,
    FLAG_MIPMAP_COUNT = 0x20000,
    PF_ALPHA_PIXELS = 0x1,
    PF_FOURCC = 0x4,
    PF_PALETTE_INDEXED_8 = 0x20,
    PF_RGB = 0x40,
    // Offsets from the start of the data (the magic included).
    AT_SIZE = 4,
    AT_FLAGS = 8,
    AT_HEIGHT = 12,
    AT_WIDTH = 16,
    AT_DEPTH = 24,
    AT_MIPMAP_COUNT = 28,
    // The format block starts at byte 76; loadDDSData reads its flags at 80, the code at 84, the
    // bit count at 88 and the four masks at 92 to 104.
    AT_PIXEL_FORMAT = 4 + 72
};

// Puts the first character in the lowest byte, the way a little-endian file value reads: "DXT1"
// becomes 0x31545844. The casts to tqUint8 keep a negative char from spreading its sign into the
// higher bytes.
constexpr tqUint32 fourCC(const char* code)
{
    return tqUint32(tqUint8(code[0])) | (tqUint32(tqUint8(code[1])) << 8) |
           (tqUint32(tqUint8(code[2])) << 16) | (tqUint32(tqUint8(code[3])) << 24);
}

struct tqgDDSPixelFormat
{
    tqUint32 m_flags;
    tqUint32 m_fourCC;
    tqUint32 m_bitCount;
    tqUint32 m_masks[4]; // red, green, blue, alpha
};

// Pairs the values loadDDSData stores in the texture with the record it hands to the back end.
struct tqgDDSFormat
{
    tqUint16 m_bitsPerPixel;
    tqBool m_hasAlpha;
    tqgDDSFormatInfo m_info;
};

// The seven formats the library knows; null for any other.
const tqgDDSFormat* findFormat(const tqgDDSPixelFormat& pf)
{
    // A 4 x 4 block of 8 bytes holds 16 pixels, hence 4 bits per pixel; the 16-byte blocks below
    // give 8.
    static const tqgDDSFormat DXT1 = {4, false, {1, 0, 0, 4, 8, 2, 2, 256}};
    static const tqgDDSFormat DXT3 = {8, true, {1, 0, 0, 4, 16, 4, 4, 256}};
    static const tqgDDSFormat DXT5 = {8, true, {1, 0, 0, 4, 16, 8, 8, 256}};
    // For the uncompressed formats the block size entry holds bytes per pixel, here 4, so it means
    // a block only when the compressed entry is set.
    static const tqgDDSFormat ARGB8888 = {32, true, {0, 0, 0, 1, 4, 16, 64, 256}};
    static const tqgDDSFormat ARGB1555 = {16, true, {0, 1, 0, 1, 2, 4096, 64, 1024}};
    static const tqgDDSFormat RGB565 = {16, false, {0, 1, 0, 1, 2, 2048, 32, 512}};
    static const tqgDDSFormat PALETTE8 = {8, false, {0, 0, 1, 1, 1, 32, 64, 256}};
    const tqUint32* m = pf.m_masks;
    // A four-character code decides alone: once its flag is set, the bit count and masks are not
    // looked at.
    if ((pf.m_flags & PF_FOURCC) != 0)
    {
        return pf.m_fourCC == fourCC("DXT1")   ? &DXT1
               : pf.m_fourCC == fourCC("DXT3") ? &DXT3
               : pf.m_fourCC == fourCC("DXT5") ? &DXT5
                                               : nullptr;
    }
    if ((pf.m_flags & PF_RGB) != 0)
    {
        const tqBool alpha = (pf.m_flags & PF_ALPHA_PIXELS) != 0;
        // Depth, alpha flag and masks must all match, because pixels are used as they lie and
        // never reordered. A 32-bit image without the alpha flag, or any 24-bit one, ends in null.
        if (alpha && pf.m_bitCount == 32 && m[0] == 0x00FF0000 && m[1] == 0x0000FF00 && m[2] == 0x000000FF &&
            m[3] == 0xFF000000)
        {
            return &ARGB8888;
        }
        if (alpha && pf.m_bitCount == 16 && m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F &&
            m[3] == 0x8000)
        {
            return &ARGB1555;
        }
        if (!alpha && pf.m_bitCount == 16 && m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F)
        {
            return &RGB565;
        }
        return nullptr;
    }
    if ((pf.m_flags & PF_PALETTE_INDEXED_8) != 0 && pf.m_bitCount == 8)
    {
        return &PALETTE8;
    }
    return nullptr;
}

// Bytes of levels 0 to levels - 1 of a w x h x depth image (depth 0: one slice), or -1 past the limit.
tqInt64 chainBytes(tqInt32 w, tqInt32 h, tqInt32 depth, tqInt32 levels, const tqgDDSFormat& format)
{
    tqInt64 total = 0;
    tqInt32 d = depth > 0 ? depth : 1;
    for (tqInt32 k = 0; k < levels; ++k)
    {
        const tqInt64 level = format.m_info.m_compressed != 0
                                  ? tqInt64((w + 3) / 4) * ((h + 3) / 4) * format.m_info.m_blockBytes
                                  : tqInt64(w) * h * (format.m_bitsPerPixel / 8);
        total += level * d;
        // Checking after every level stops an oversized chain early. With sides and depth up to
        // 16384, one level adds at most 2^44 bytes, so the 64-bit total cannot overflow.
        if (total > tqgTexture::MAX_IMAGE_BYTES)
        {
            return -1;
        }
        // Each side halves on its own and stops at 1. An 8 x 8 DXT1 chain of 4 levels takes 32 + 8
        // + 8 + 8 = 56 bytes, since the smallest levels still fill a block.
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        d = d > 1 ? d / 2 : 1;
    }
    return total;
}

// Levels down to 1 x 1 of the larger side.
tqInt32 maxLevels(tqInt32 w, tqInt32 h)
{
    tqInt32 levels = 1;
    // A 256 x 64 image has 9 levels: 256 itself and eight halvings down to 1. Depth does not add
    // levels.
    for (tqInt32 side = w > h ? w : h; side > 1; side /= 2)
    {
        ++levels;
    }
    return levels;
}

void reportCorrupt()
{
    TQ_ERROR(0, "Texture/tqgTexture", 729, "DDS file corrupt or format not recognized\n");
}
} // namespace

tqBool tqgTexture::loadDDSData(const void* data, tqInt32 size, tqgDDSFormatInfo* formatInfo)
{
    // The texture's fields are filled only after the last check, so each refusal below leaves the
    // image freed. Data must not lie in pixels this texture owns, as they are released here.
    freeImage();
    tqgImageBytes dds(data, size);
    const tqUint8* magic = dds.at(0, 4);
    const tqUint32 headerSize = dds.u32(AT_SIZE);
    const tqUint32 flags = dds.u32(AT_FLAGS);
    tqgDDSPixelFormat pf;
    pf.m_flags = dds.u32(AT_PIXEL_FORMAT + 4);
    pf.m_fourCC = dds.u32(AT_PIXEL_FORMAT + 8);
    pf.m_bitCount = dds.u32(AT_PIXEL_FORMAT + 12);
    for (int i = 0; i < 4; ++i)
    {
        pf.m_masks[i] = dds.u32(AT_PIXEL_FORMAT + 16 + 4 * i);
    }
    // The length tests must stay in front of the magic comparison, because the pointer can be null
    // when the data is too short.
    if (!dds.isOk() || !dds.has(0, HEADER_BYTES) || magic[0] != 'D' || magic[1] != 'D' || magic[2] != 'S' ||
        magic[3] != ' ' || headerSize != HEADER_SIZE || (flags & FLAG_CAPS) == 0 ||
        (flags & FLAG_PIXEL_FORMAT) == 0)
    {
        reportCorrupt();
        return false;
    }
    const tqgDDSFormat* format = findFormat(pf);
    if (format == nullptr)
    {
        return false;
    }
    const tqUint32 width = dds.u32(AT_WIDTH);
    const tqUint32 height = dds.u32(AT_HEIGHT);
    const tqUint32 depth = dds.u32(AT_DEPTH);
    // A stated count of 0 still has its level 0.
    const tqUint32 stated = (flags & FLAG_MIPMAP_COUNT) != 0 ? dds.u32(AT_MIPMAP_COUNT) : 1;
    const tqUint32 levels = stated > 0 ? stated : 1;
    // The comparisons are made unsigned, before the casts, so a value of 2^31 or more is refused
    // instead of turning negative. The sides are tested before maxLevels uses them; a 256 x 256
    // image stating 10 levels is refused, as 9 is its limit.
    if (width == 0 || height == 0 || width > MAX_DIMENSION || height > MAX_DIMENSION ||
        depth > MAX_DIMENSION || levels > tqUint32(maxLevels(tqInt32(width), tqInt32(height))))
    {
        reportCorrupt();
        return false;
    }
    const tqInt64 bytes =
        chainBytes(tqInt32(width), tqInt32(height), tqInt32(depth), tqInt32(levels), *format);
    // The -1 of chainBytes has to be caught before the value is used as a length. Bytes beyond the
    // last level are accepted and ignored.
    if (bytes < 0 || !dds.has(HEADER_BYTES, bytes))
    {
        reportCorrupt();
        return false;
    }
    if (formatInfo != nullptr)
    {
        *formatInfo = format->m_info;
    }
    m_width = tqInt32(width);
    m_height = tqInt32(height);
    m_depth = tqInt32(depth);
    m_bitsPerPixel = format->m_bitsPerPixel;
    m_hasAlpha = format->m_hasAlpha;
    m_alphaUsed = m_hasAlpha;
    m_numMipLevels = tqInt32(levels);
    // getLevelSize returns 0 for levels above 0 unless this is set, so it has to follow the level
    // count.
    m_mipmapped = levels > 1;
    m_blockBytes = format->m_info.m_compressed != 0 ? tqInt32(format->m_info.m_blockBytes) : 0;
    // The cast drops const only to fit the field; writing through m_pixels would change the
    // caller's data.
    m_pixels = const_cast<tqUint8*>(static_cast<const tqUint8*>(data)) + HEADER_BYTES;
    // Makes freePixels leave the caller's buffer alone and flipVertical decline to touch it. It
    // has to be set after freeImage, which clears it.
    m_pixelsBorrowed = true;
    return true;
}
