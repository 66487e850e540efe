#include "Graphics/Ogl/Texture/tqgCubemapTextureOGL.h"

#include <string>

#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Texture/tqgTextureOGL.h"

const char* const tqgCubemapTextureOGL::s_faceWords[NUM_FACES] = {"posx", "negx", "posy",
                                                                  "negy", "posz", "negz"};

tqgCubemapTextureOGL::tqgCubemapTextureOGL(tqgDisplayContext* context)
    : tqgCubemapTexture(context), m_textureName(0), m_faces{}
{
}

tqgCubemapTextureOGL::~tqgCubemapTextureOGL()
{
    release();
}

tqgCubemapTexture* tqgCubemapTextureOGL::create(tqgDisplayContext* context)
{
    return new tqgCubemapTextureOGL(context);
}

void tqgCubemapTextureOGL::freeFaces()
{
    for (Face& face : m_faces)
    {
        deallocatePixels(face.m_pixels);
        face = Face{};
    }
}

tqBool tqgCubemapTextureOGL::loadFromFile(const char* namePattern, void* module)
{
    (void)module; // the faces are files, never resources
    if (namePattern == nullptr)
    {
        return false;
    }
    // The pattern is only searched, never used as a format: a stray directive in it stays text.
    const std::string pattern(namePattern);
    const size_t slot = pattern.find("%s");
    for (tqInt32 i = 0; i < NUM_FACES; ++i)
    {
        const std::string name = slot == std::string::npos
                                     ? pattern
                                     : pattern.substr(0, slot) + s_faceWords[i] + pattern.substr(slot + 2);
        if (!tqgTexture::loadFromFile(name.c_str(), nullptr))
        {
            return false;
        }
        if (m_mipmapped)
        {
            generateMipmaps();
        }
        Face& face = m_faces[i];
        deallocatePixels(face.m_pixels);
        face = Face{m_pixels, m_width, m_height, m_bitsPerPixel, m_numMipLevels};
        // The face owns the pixels now.
        m_pixels = nullptr;
    }
    return true;
}

tqInt32 tqgCubemapTextureOGL::getFormatFactor()
{
    return m_hasAlpha ? 8 : 4;
}

void* tqgCubemapTextureOGL::lock(tqInt32, tqBool)
{
    return nullptr;
}

void tqgCubemapTextureOGL::unlock(tqInt32) {}

tqBool tqgCubemapTextureOGL::facesMatch() const
{
    const tqInt32 bytesPerPixel = m_bitsPerPixel / 8;
    if (bytesPerPixel != (m_hasAlpha ? 4 : 3) || m_palette != nullptr)
    {
        return false;
    }
    for (const Face& face : m_faces)
    {
        if (face.m_pixels == nullptr || face.m_width != m_width || face.m_height != m_height ||
            face.m_bitsPerPixel != m_bitsPerPixel || face.m_numMipLevels != m_numMipLevels)
        {
            return false;
        }
    }
    return true;
}

tqBool tqgCubemapTextureOGL::realize(tqBool)
{
    if (m_textureName != 0)
    {
        return true;
    }
    if (!facesMatch())
    {
        return false;
    }
    const GLint internal = m_hasAlpha ? GL_RGBA8 : GL_RGB8;
    const GLenum format = m_hasAlpha ? GL_RGBA : GL_RGB;
    const tqInt32 bytesPerPixel = m_bitsPerPixel / 8;
    // A face holds level 0 alone, or a chain made in a block twice its size.
    const tqInt64 level0 = tqInt64(m_width) * m_height * bytesPerPixel;
    const tqInt64 held = m_numMipLevels > 1 ? level0 * 2 : level0;
    GLuint name = 0;
    glGenTextures(1, &name);
    m_textureName = name;
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    tqInt32 levels = m_numMipLevels;
    for (tqInt32 i = 0; i < NUM_FACES; ++i)
    {
        tqInt64 offset = 0;
        tqInt32 w = m_width;
        tqInt32 h = m_height;
        tqInt32 level = 0;
        for (; level < m_numMipLevels; ++level)
        {
            const tqInt64 bytes = tqInt64(w) * h * bytesPerPixel;
            if (offset + bytes > held)
            {
                break;
            }
            glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), level, internal, w, h, 0, format,
                         GL_UNSIGNED_BYTE, m_faces[i].m_pixels + offset);
            offset += bytes;
            w = w > 1 ? w / 2 : 1;
            h = h > 1 ? h / 2 : 1;
        }
        levels = level < levels ? level : levels;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                    levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, levels > 0 ? levels - 1 : 0);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, tqgOGLWrapMode(m_wrapU));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, tqgOGLWrapMode(m_wrapV));
    return true;
}

void tqgCubemapTextureOGL::release()
{
    if (m_textureName != 0)
    {
        const GLuint name = m_textureName;
        glDeleteTextures(1, &name);
    }
    m_textureName = 0;
    freeFaces();
}

void tqgCubemapTextureOGL::bind(tqInt32 stage, tqInt32 mode)
{
    if (!tqgOGLSelectTextureUnit(stage))
    {
        return;
    }
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_textureName);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode == 1 ? GL_MODULATE : GL_DECAL);
    if (m_textureName != 0)
    {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, tqgOGLWrapMode(m_wrapU));
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, tqgOGLWrapMode(m_wrapV));
    }
    tqgOGLSelectTextureUnit(0);
}

void tqgCubemapTextureOGL::unbind(tqInt32 stage)
{
    if (!tqgOGLSelectTextureUnit(stage))
    {
        return;
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_CUBE_MAP);
    tqgOGLSelectTextureUnit(0);
}
