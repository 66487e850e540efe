#pragma once
// The OpenGL texture: the image in memory becomes a 2-D texture, or a 3-D one when it has depth, made
// lazily in realize with the levels held in memory (OpenGL never generates them). A DDS file is kept
// whole and parsed at realize; S3TC data goes up as stored when the driver has S3TC and is refused
// otherwise. Large images are left for the driver to compress when it can.
//
// The image decides the upload format: 32 and 24 bits as bytes (DDS 32-bit pixels in their blue-first
// order), 16-bit DDS pixels in their own packed format, 8-bit grey as luminance; palette images are
// refused. Every level is checked against the bytes held before it goes up: a level the data cannot
// hold ends the chain there.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Texture/tqgTexture.h"

class tqgTextureOGL : public tqgTexture
{
public:
    explicit tqgTextureOGL(tqgDisplayContext* context);
    // Deletes the texture name and frees the DDS file.
    ~tqgTextureOGL() override;

    static tqgTexture* create(tqgDisplayContext* context);

    // Names of 4 characters or more: "dds" at the end, in any case, reads a DDS file; any other goes to
    // the library's image readers.
    tqBool loadFromFile(const char* fileName, void* module) override;
    // The whole stream, kept for realize; false for a stream that cannot seek or is empty.
    tqBool loadDDS(tqIstream& is) override;
    // Uploads level again from memory; nothing for a level that does not exist.
    void unlock(tqInt32 level) override;
    tqBool realize(tqBool keepImage) override;
    void release() override;
    // Stages above 0 need multitexture and a unit for them: otherwise nothing is bound.
    void bind(tqInt32 stage, tqInt32 mode) override;
    void unbind(tqInt32 stage) override;

    // GL_TEXTURE_3D with depth, else GL_TEXTURE_2D.
    tqUint32 getTarget() const;

    tqUint32 m_ddsSize;
    tqUint8* m_ddsData;
    tqUint32 m_textureName;
    // The levels realize uploaded; the filters and unlock count only those.
    tqInt32 m_uploadedLevels;

private:
    // Formats of an uncompressed image; false when no upload format fits it.
    struct PixelFormat
    {
        tqUint32 m_internal;
        tqUint32 m_format;
        tqUint32 m_type;
    };
    tqBool choosePixelFormat(tqBool allowCompression, tqBool largeOnly, PixelFormat& format) const;
    tqBool realizeImage();
    tqBool realizeCompressedDDS(const tqgDDSFormatInfo& info);
    // Bytes of image data the pixel pointer may read.
    tqInt64 getHeldBytes() const;
    // Bytes of level as stored (w x h x d pixels, or 4 x 4 blocks).
    tqInt64 getStoredLevelBytes(tqInt32 level) const;
    void setParameters(tqInt32 levels);
    void freeDDS();

    tqBool m_ddsPixels;    // the pixels point into the DDS file
    tqBool m_ddsBlueFirst; // 32-bit DDS pixels: blue, green, red, alpha
    tqBool m_ddsPalette;   // 8-bit DDS palette indices
};

// Wrap mode of the library (1 clamp, else repeat) as OpenGL's.
tqInt32 tqgOGLWrapMode(tqUint16 wrap);
// Whether a file name ends in "dds", in any case.
tqBool tqgOGLIsDdsName(const char* fileName);
// Selects texture unit stage for fixed-function texturing when multitexture exists; false when the
// context lacks that unit (stage 0 always exists).
tqBool tqgOGLSelectTextureUnit(tqInt32 stage);
