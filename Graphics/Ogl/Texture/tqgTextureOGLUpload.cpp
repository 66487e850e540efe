// Making the OpenGL texture from the image held: the uncompressed levels, or a DDS file's S3TC levels
// as stored. Each level is measured against the bytes held before it goes up.

#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Texture/tqgTextureOGL.h"

namespace
{
enum
{
    DDS_HEADER_BYTES = 128,
    // Images of at least this many pixels are handed to the driver to compress when it can.
    COMPRESS_PIXELS = 1024 * 1024,
    // The DDS reader's codes of its block formats.
    DDS_CODE_DXT1 = 2,
    DDS_CODE_DXT3 = 4,
    DDS_CODE_DXT5 = 8
};

tqInt32 half(tqInt32 size)
{
    return size > 1 ? size / 2 : 1;
}

// Rows of any width go up tightly packed, as the image holds them, then the default comes back.
class UnpackAlignment
{
public:
    UnpackAlignment()
    {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_saved);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~UnpackAlignment() { glPixelStorei(GL_UNPACK_ALIGNMENT, m_saved); }

private:
    GLint m_saved = 4;
};
} // namespace

tqInt64 tqgTextureOGL::getHeldBytes() const
{
    if (m_pixels == nullptr)
    {
        return 0;
    }
    if (m_ddsPixels)
    {
        return m_ddsSize > DDS_HEADER_BYTES ? tqInt64(m_ddsSize) - DDS_HEADER_BYTES : 0;
    }
    // The library's images: level 0 alone, or a chain made in a block twice the size of level 0.
    const tqInt64 level0 = tqInt64(m_width) * m_height * getBytesPerPixel();
    return m_numMipLevels > 1 ? level0 * 2 : level0 * (m_depth > 0 ? m_depth : 1);
}

tqInt64 tqgTextureOGL::getStoredLevelBytes(tqInt32 level) const
{
    tqInt32 w = m_width;
    tqInt32 h = m_height;
    tqInt32 d = m_depth > 0 ? m_depth : 1;
    for (tqInt32 k = 0; k < level; ++k)
    {
        w = half(w);
        h = half(h);
        d = half(d);
    }
    if (m_blockBytes > 0)
    {
        return tqInt64((w + 3) / 4) * ((h + 3) / 4) * ((d + 3) / 4) * m_blockBytes;
    }
    return tqInt64(w) * h * d * getBytesPerPixel();
}

tqBool tqgTextureOGL::choosePixelFormat(tqBool allowCompression, tqBool largeOnly, PixelFormat& format) const
{
    const tqBool compress = allowCompression && tqgS3tcSupported &&
                            (!largeOnly || tqInt64(m_width) * m_height >= COMPRESS_PIXELS);
    switch (getBytesPerPixel())
    {
    case 4:
        format = {compress ? GLenum(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT) : GLenum(GL_RGBA8),
                  m_ddsBlueFirst ? GLenum(GL_BGRA) : GLenum(GL_RGBA), GL_UNSIGNED_BYTE};
        return true;
    case 3:
        format = {compress ? GLenum(GL_COMPRESSED_RGB_S3TC_DXT1_EXT) : GLenum(GL_RGB8), GL_RGB,
                  GL_UNSIGNED_BYTE};
        return true;
    case 2:
        // 16-bit pixels exist only in DDS files: A1R5G5B5 or R5G6B5 words.
        if (!m_ddsPixels)
        {
            return false;
        }
        format = m_hasAlpha ? PixelFormat{GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV}
                            : PixelFormat{GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    case 1:
        if (m_ddsPalette || m_palette != nullptr)
        {
            return false;
        }
        format = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE};
        return true;
    default:
        return false;
    }
}

tqBool tqgTextureOGL::realize(tqBool)
{
    if (m_textureName != 0)
    {
        return true;
    }
    if (m_ddsSize > 0)
    {
        tqgDDSFormatInfo info = {};
        if (!loadDDSData(m_ddsData, tqInt32(m_ddsSize), &info))
        {
            return false;
        }
        m_ddsPixels = true;
        m_ddsPalette = info.m_palette != 0;
        m_ddsBlueFirst = !m_ddsPalette && getBytesPerPixel() == 4;
        if (info.m_compressed != 0)
        {
            const tqBool done = realizeCompressedDDS(info);
            // The levels stay in the file; the image pointer is not needed once they went up.
            m_pixels = nullptr;
            m_ddsPixels = false;
            return done;
        }
    }
    return realizeImage();
}

tqBool tqgTextureOGL::realizeImage()
{
    PixelFormat format = {};
    if (m_bitsPerPixel == 0 || m_pixels == nullptr || m_palette != nullptr ||
        !choosePixelFormat(true, true, format))
    {
        return false;
    }
    const GLenum target = getTarget();
    if (target == GL_TEXTURE_3D && !tqgExtensionEntryPoints.glTexImage3D)
    {
        return false;
    }
    if (m_mipmapped && !m_ddsPixels)
    {
        generateMipmaps();
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    m_textureName = name;
    glBindTexture(target, name);
    const UnpackAlignment packed;
    const tqInt64 held = getHeldBytes();
    tqInt64 offset = 0;
    tqInt32 w = m_width;
    tqInt32 h = m_height;
    tqInt32 d = m_depth;
    tqInt32 level = 0;
    for (; level < m_numMipLevels; ++level)
    {
        const tqInt64 bytes = getStoredLevelBytes(level);
        if (offset + bytes > held)
        {
            break;
        }
        const tqUint8* data = m_pixels + offset;
        if (target == GL_TEXTURE_3D)
        {
            tqgExtensionEntryPoints.glTexImage3D(target, level, GLint(format.m_internal), w, h, d, 0,
                                                 format.m_format, format.m_type, data);
        }
        else
        {
            glTexImage2D(target, level, GLint(format.m_internal), w, h, 0, format.m_format, format.m_type,
                         data);
        }
        offset += bytes;
        w = half(w);
        h = half(h);
        d = half(d);
    }
    m_uploadedLevels = level;
    setParameters(level);
    return true;
}

tqBool tqgTextureOGL::realizeCompressedDDS(const tqgDDSFormatInfo& info)
{
    if (!tqgS3tcSupported || !tqgExtensionEntryPoints.glCompressedTexImage2D)
    {
        return false;
    }
    const GLenum target = getTarget();
    if (target == GL_TEXTURE_3D && !tqgExtensionEntryPoints.glCompressedTexImage3D)
    {
        return false;
    }
    GLenum internal = 0;
    switch (info.m_internalCode)
    {
    case DDS_CODE_DXT1:
        internal = m_hasAlpha ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
        break;
    case DDS_CODE_DXT3:
        internal = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        break;
    case DDS_CODE_DXT5:
        internal = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        break;
    default:
        return false;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    m_textureName = name;
    glBindTexture(target, name);
    const tqInt64 held = getHeldBytes();
    tqInt64 offset = 0;
    tqInt32 w = m_width;
    tqInt32 h = m_height;
    tqInt32 d = m_depth > 0 ? m_depth : 1;
    tqInt32 level = 0;
    for (; level < m_numMipLevels; ++level)
    {
        const tqInt64 bytes = getStoredLevelBytes(level);
        if (offset + bytes > held)
        {
            break;
        }
        const tqUint8* data = m_pixels + offset;
        if (target == GL_TEXTURE_3D)
        {
            tqgExtensionEntryPoints.glCompressedTexImage3D(target, level, internal, w, h, d, 0,
                                                           GLsizei(bytes), data);
        }
        else
        {
            tqgExtensionEntryPoints.glCompressedTexImage2D(target, level, internal, w, h, 0, GLsizei(bytes),
                                                           data);
        }
        offset += bytes;
        w = half(w);
        h = half(h);
        d = half(d);
    }
    m_uploadedLevels = level;
    setParameters(level);
    return true;
}

void tqgTextureOGL::unlock(tqInt32 level)
{
    PixelFormat format = {};
    const tqUint8* data = getMipLevelData(level);
    if (data == nullptr || m_textureName == 0 || level >= m_uploadedLevels || m_blockBytes > 0 ||
        !choosePixelFormat(true, false, format))
    {
        return;
    }
    // getMipLevelData counts 2-D levels; the level must also lie in the bytes held.
    tqInt64 offset = 0;
    for (tqInt32 k = 0; k < level; ++k)
    {
        offset += getStoredLevelBytes(k);
    }
    if (offset + getStoredLevelBytes(level) > getHeldBytes())
    {
        return;
    }
    data = m_pixels + offset;
    const GLenum target = getTarget();
    const tqInt32 w = (m_width >> level) > 0 ? (m_width >> level) : 1;
    const tqInt32 h = (m_height >> level) > 0 ? (m_height >> level) : 1;
    const tqInt32 d = (m_depth >> level) > 0 ? (m_depth >> level) : 1;
    glBindTexture(target, m_textureName);
    const UnpackAlignment packed;
    if (target == GL_TEXTURE_3D)
    {
        tqgExtensionEntryPoints.glTexImage3D(target, level, GLint(format.m_internal), w, h, d, 0,
                                             format.m_format, format.m_type, data);
    }
    else
    {
        glTexImage2D(target, level, GLint(format.m_internal), w, h, 0, format.m_format, format.m_type, data);
    }
    glBindTexture(target, 0);
}
