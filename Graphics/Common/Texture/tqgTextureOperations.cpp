// Operations on the pixels of level 0: the mip chain, alpha channels and colour fills. They work on
// images of 8-bit channels the texture owns; block-compressed or borrowed pixels are left alone.

#include <cstring>

#include "Graphics/Common/Texture/tqgTexture.h"

namespace
{
// One level of the chain from the previous one (w x h): each texel the average of four, where a column
// past the last becomes 0 and a row past the last becomes 0, and the diagonal texel is (0, 0) when the
// column wraps. With odd sizes the last column or row is dropped, as the box filter of a format that
// halves by integer division does.
void halveLevel(const tqUint8* src, tqInt32 w, tqInt32 h, tqUint8* dst, tqInt32 w2, tqInt32 h2,
                tqInt32 channels)
{
    for (tqInt32 y = 0; y < h2; ++y)
    {
        const tqInt32 y0 = 2 * y;
        const tqInt32 y1 = 2 * y + 1 < h ? 2 * y + 1 : 0;
        for (tqInt32 x = 0; x < w2; ++x)
        {
            const tqInt32 x0 = 2 * x;
            const tqBool wraps = 2 * x + 1 >= w;
            const tqInt32 x1 = wraps ? 0 : 2 * x + 1;
            const tqUint8* a = src + (tqInt64(y0) * w + x0) * channels;
            const tqUint8* b = src + (tqInt64(y0) * w + x1) * channels;
            const tqUint8* c = src + (tqInt64(y1) * w + x0) * channels;
            const tqUint8* d = wraps ? src : src + (tqInt64(y1) * w + x1) * channels;
            tqUint8* out = dst + (tqInt64(y) * w2 + x) * channels;
            for (tqInt32 ch = 0; ch < channels; ++ch)
            {
                out[ch] = tqUint8((a[ch] + b[ch] + c[ch] + d[ch]) >> 2);
            }
        }
    }
}

tqInt32 atLeastOne(tqInt32 value)
{
    return value > 0 ? value : 1;
}
} // namespace

void tqgTexture::generateMipmaps()
{
    const tqInt32 channels = getBytesPerPixel();
    const tqInt64 size0 = tqInt64(m_width) * m_height * channels;
    if (m_pixels == nullptr || m_numMipLevels > 1 || size0 < 13 || m_blockBytes > 0 || channels < 1 ||
        channels > 4)
    {
        return;
    }
    // The chain after level 0 never outgrows level 0: each level has at most half the texels of the one
    // before, so twice level 0 holds every level.
    tqUint8* buffer = allocatePixels(size0 * 2);
    if (buffer == nullptr)
    {
        return;
    }
    std::memcpy(buffer, m_pixels, size_t(size0));
    tqInt32 levels = 1;
    if (m_width >= 2 && m_height >= 2)
    {
        tqUint8* src = buffer;
        tqInt32 w = m_width;
        tqInt32 h = m_height;
        while (w > 1 || h > 1)
        {
            const tqInt32 w2 = atLeastOne(w / 2);
            const tqInt32 h2 = atLeastOne(h / 2);
            tqUint8* dst = src + tqInt64(w) * h * channels;
            halveLevel(src, w, h, dst, w2, h2, channels);
            src = dst;
            w = w2;
            h = h2;
            ++levels;
        }
    }
    replacePixels(buffer);
    m_numMipLevels = levels;
}

void tqgTexture::makeAlphaFromIntensity(tqBool invert)
{
    if (m_pixels == nullptr || m_hasAlpha || m_palette != nullptr || m_blockBytes > 0 ||
        getBytesPerPixel() != 3)
    {
        return;
    }
    const tqInt64 count = tqInt64(m_width) * m_height;
    tqUint8* rgba = allocatePixels(count * 4);
    if (rgba == nullptr)
    {
        return;
    }
    tqBool alphaUsed = false;
    for (tqInt64 i = 0; i < count; ++i)
    {
        const tqUint8* in = m_pixels + i * 3;
        tqUint8* out = rgba + i * 4;
        tqInt32 a = (in[0] + in[1] + in[2]) / 3;
        if (invert)
        {
            a = 255 - a;
        }
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = tqUint8(a);
        alphaUsed = alphaUsed || a < 255;
    }
    replacePixels(rgba);
    m_alphaUsed = alphaUsed;
    m_hasAlpha = true;
    m_bitsPerPixel = 32;
    m_numMipLevels = 1;
}

void tqgTexture::addAlphaChannel(tqUint8 alpha)
{
    if (m_pixels == nullptr || m_palette != nullptr || m_blockBytes > 0 || getBytesPerPixel() != 3)
    {
        return;
    }
    const tqInt64 count = tqInt64(m_width) * m_height;
    tqUint8* rgba = allocatePixels(count * 4);
    if (rgba == nullptr)
    {
        return;
    }
    for (tqInt64 i = 0; i < count; ++i)
    {
        std::memcpy(rgba + i * 4, m_pixels + i * 3, 3);
        rgba[i * 4 + 3] = alpha;
    }
    replacePixels(rgba);
    m_hasAlpha = true;
    m_bitsPerPixel = 32;
    m_alphaUsed = alpha < 255;
    m_numMipLevels = 1;
}

void tqgTexture::fillColor(tqUint8 r, tqUint8 g, tqUint8 b)
{
    const tqInt32 bytesPerPixel = getBytesPerPixel();
    if (m_pixels == nullptr || m_pixelsBorrowed || m_palette != nullptr || m_height <= 0 ||
        m_blockBytes > 0 || bytesPerPixel < 3)
    {
        return;
    }
    const tqInt64 count = tqInt64(m_width) * m_height;
    for (tqInt64 i = 0; i < count; ++i)
    {
        tqUint8* p = m_pixels + i * bytesPerPixel;
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
}
