#include "Graphics/Ogl/Texture/tqgTextureOGL.h"

#include <strings.h>

#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/Extensions/tqgOGLTextureUnits.h"

namespace
{
enum
{
    DDS_ALIGNMENT = 64
};
} // namespace

tqInt32 tqgOGLWrapMode(tqUint16 wrap)
{
    return wrap == 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

tqBool tqgOGLIsDdsName(const char* fileName)
{
    const size_t length = fileName != nullptr ? std::strlen(fileName) : 0;
    return length >= 4 && ::strcasecmp(fileName + length - 3, "dds") == 0;
}

tqBool tqgOGLSelectTextureUnit(tqInt32 stage)
{
    if (stage < 0 || stage >= tqgOGLTextureImageUnits())
    {
        return false;
    }
    if (tqgExtensionEntryPoints.glActiveTextureARB)
    {
        tqgExtensionEntryPoints.glActiveTextureARB(GLenum(GL_TEXTURE0_ARB + stage));
    }
    return true;
}

tqgTextureOGL::tqgTextureOGL(tqgDisplayContext* context)
    : tqgTexture(context), m_ddsSize(0), m_ddsData(nullptr), m_textureName(0), m_uploadedLevels(0),
      m_ddsPixels(false), m_ddsBlueFirst(false), m_ddsPalette(false)
{
}

tqgTextureOGL::~tqgTextureOGL()
{
    if (m_textureName != 0)
    {
        release();
    }
    freeImage();
    freeDDS();
}

tqgTexture* tqgTextureOGL::create(tqgDisplayContext* context)
{
    return new tqgTextureOGL(context);
}

tqUint32 tqgTextureOGL::getTarget() const
{
    return m_depth > 0 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
}

void tqgTextureOGL::freeDDS()
{
    if (m_ddsPixels)
    {
        // The pixels point into the file about to go.
        freeImage();
        m_ddsPixels = false;
    }
    if (m_ddsData != nullptr)
    {
        tqThreadMemory::getInstance().alignedDeallocate(m_ddsData);
    }
    m_ddsData = nullptr;
    m_ddsSize = 0;
}

tqBool tqgTextureOGL::loadFromFile(const char* fileName, void* module)
{
    if (fileName == nullptr || std::strlen(fileName) < 4)
    {
        return false;
    }
    if (tqgOGLIsDdsName(fileName))
    {
        tqIstream stream(fileName);
        stream.m_memSizeAndFlags = 0; // on the stack
        return loadDDS(stream);
    }
    freeDDS();
    return tqgTexture::loadFromFile(fileName, module);
}

tqBool tqgTextureOGL::loadDDS(tqIstream& is)
{
    freeDDS();
    tqStreamReader* reader = is.getStreamReader();
    if (!is.isOk() || reader == nullptr || !reader->seekTellSupported())
    {
        return false;
    }
    reader->seek(0, tqStreamReader::STREAM_END);
    const int length = reader->tell();
    reader->seek(0, tqStreamReader::STREAM_SET);
    if (length <= 0 || length > MAX_IMAGE_BYTES)
    {
        return false;
    }
    tqUint8* data = static_cast<tqUint8*>(
        tqThreadMemory::getInstance().alignedAllocate(DDS_ALIGNMENT, length, TQ_MEMORY_CLASS_GRAPHICS));
    if (data == nullptr)
    {
        return false;
    }
    int done = 0;
    for (int got = 1; done < length && got > 0; done += got)
    {
        got = is.read(data + done, length - done);
        got = got > 0 ? got : 0;
    }
    if (done != length)
    {
        tqThreadMemory::getInstance().alignedDeallocate(data);
        return false;
    }
    m_ddsData = data;
    m_ddsSize = tqUint32(length);
    return true;
}

void tqgTextureOGL::release()
{
    if (m_textureName != 0)
    {
        const GLuint name = m_textureName;
        glDeleteTextures(1, &name);
    }
    m_textureName = 0;
    m_uploadedLevels = 0;
}

void tqgTextureOGL::setParameters(tqInt32 levels)
{
    const GLenum target = getTarget();
    if (m_filter == 1)
    {
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, levels < 2 ? GL_NEAREST : GL_NEAREST_MIPMAP_LINEAR);
    }
    else if (m_filter == 2 || m_filter == 4)
    {
        if (m_filter == 4)
        {
            const tqInt32 anisotropy = m_context != nullptr ? m_context->getMaxAnisotropy() : 1;
            glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(anisotropy));
        }
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, levels < 2 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    }
    // The levels that went up are all the texture has: a shorter chain than the image announced stays
    // complete.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels > 0 ? levels - 1 : 0);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, tqgOGLWrapMode(m_wrapU));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, tqgOGLWrapMode(m_wrapV));
    if (target == GL_TEXTURE_3D)
    {
        glTexParameteri(target, GL_TEXTURE_WRAP_R, tqgOGLWrapMode(m_wrapW));
    }
}

void tqgTextureOGL::bind(tqInt32 stage, tqInt32 mode)
{
    if (!tqgOGLSelectTextureUnit(stage))
    {
        return;
    }
    const GLenum target = getTarget();
    if (stage > 0)
    {
        glEnable(target);
    }
    glBindTexture(target, m_textureName);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode == 1 ? GL_MODULATE : GL_DECAL);
    if (m_textureName != 0)
    {
        glTexParameteri(target, GL_TEXTURE_WRAP_S, tqgOGLWrapMode(m_wrapU));
        glTexParameteri(target, GL_TEXTURE_WRAP_T, tqgOGLWrapMode(m_wrapV));
        if (target == GL_TEXTURE_3D)
        {
            glTexParameteri(target, GL_TEXTURE_WRAP_R, tqgOGLWrapMode(m_wrapW));
        }
    }
    tqgOGLSelectTextureUnit(0);
}

void tqgTextureOGL::unbind(tqInt32 stage)
{
    if (!tqgOGLSelectTextureUnit(stage))
    {
        return;
    }
    const GLenum target = getTarget();
    if (stage > 0)
    {
        glDisable(target);
    }
    glBindTexture(target, 0);
    tqgOGLSelectTextureUnit(0);
}
