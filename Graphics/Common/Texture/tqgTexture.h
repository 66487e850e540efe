#pragma once
// Base of the back ends' textures: one image in memory (pixels, an optional palette, an optional chain
// of mip levels packed after level 0) plus the settings a back end needs to make a device texture from
// it. Images are stored bottom row first; every reader produces that order and every writer expects it.
//
// Images come from outside files. Every reader bounds the sizes and counts it is given against the
// bytes it has and against MAX_DIMENSION and MAX_IMAGE_BYTES before anything is allocated, and refuses
// a bad file (false, the image left freed) instead of reading or writing out of bounds.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;
class tqIstream;
class tqOstream;
class tqClass;

extern const tqClass tqgTextureClass;

// What loadDDSData found, for the back end to translate into its own format.
struct tqgDDSFormatInfo
{
    tqUint8 m_compressed;
    tqUint8 m_swap;
    tqUint8 m_palette;
    tqUint32 m_divisor;
    tqUint32 m_blockBytes;
    tqUint32 m_internalCode;
    tqUint32 m_externalCode;
    tqUint32 m_typeCode;
};

class tqgTexture : public tqgReferencedObject
{
public:
    enum
    {
        TYPE_2D = 1,
        TYPE_CUBE_MAP = 2,
        // Limits of what any reader accepts: a side of a texture, and the bytes of one image with its
        // levels. They keep every size below 2^31, so sizes fit the memory interface's 32-bit counts.
        MAX_DIMENSION = 16384,
        MAX_IMAGE_BYTES = 1 << 28
    };

    enum BuiltInImage
    {
        BUILT_IN_LOGO = 1,
        BUILT_IN_FONT = 2,
        BUILT_IN_CURSOR = 4,
        BUILT_IN_CHECKERBOARD = 8,
        BUILT_IN_NOISE = 16,
        BUILT_IN_DIAGONAL = 32
    };

    // Registers the texture in the context's texture list (once); the context is not referenced.
    explicit tqgTexture(tqgDisplayContext* context);
    // Frees the image and takes the texture off the context's list.
    ~tqgTexture() override;

    const tqClass* getClassType() const override;

    // Frees the image, then chooses the format by the last three characters of the name, in any case:
    // "bmp" goes to loadFromBitmapResource, "png" and "tga" to their readers. module names where
    // bitmap resources live; Linux has none, so the file is always read.
    virtual tqBool loadFromFile(const char* fileName, void* module);
    // From a stream; false in the base (the back ends read DDS files themselves).
    virtual tqBool loadDDS(tqIstream& is);
    virtual void freeImage();
    virtual tqInt32 getFormatFactor();
    // (width >> level) x bytes per pixel; 0 past the last level.
    virtual tqInt32 getRowSize(tqInt32 level);
    virtual void* lock(tqInt32 level, tqBool readOnly);
    virtual void unlock(tqInt32 level);

    // Device slots, without effect in the base: make or free the device texture, and bind it to a
    // hardware stage (mode 1 modulates, any other mode decals) or take it off again.
    virtual tqBool realize(tqBool keepImage);
    virtual void release();
    virtual void bind(tqInt32 stage, tqInt32 mode);
    virtual void unbind(tqInt32 stage);

    // "raw", "png" or "tga" by the last three characters of the name, in any case.
    tqBool saveToFile(const char* fileName);
    tqBool loadBuiltIn(tqInt32 id);

    // Parses a DDS image of size bytes held in memory. The pixels are not copied: they point into data,
    // 128 bytes after its start, so the caller keeps data alive while the texture uses it. The levels the
    // header announces must lie within size.
    tqBool loadDDSData(const void* data, tqInt32 size, tqgDDSFormatInfo* formatInfo);

    // The image setters free the old pixels; null data zero-fills. Null when the size is refused.
    tqUint8* allocateImage(tqInt32 width, tqInt32 height, tqBool hasAlpha, tqBool greyscale,
                           const void* data);
    tqBool setImageData(tqInt32 width, tqInt32 height, tqInt32 depth, tqInt32 bytesPerPixel,
                        const void* data);
    tqUint8* setPalette(tqInt32 numEntries, tqBool hasAlpha, const void* data);

    tqUint8* getMipLevelData(tqInt32 level);
    tqInt32 getLevelSize(tqInt32 level) const;
    tqInt32 getImageMemorySize() const;
    tqInt32 getBytesPerPixel() const { return m_bitsPerPixel / 8; }

    void flipVertical();
    void generateMipmaps();
    void makeAlphaFromIntensity(tqBool invert);
    void addAlphaChannel(tqUint8 alpha);
    void fillColor(tqUint8 r, tqUint8 g, tqUint8 b);

    // The image files.
    tqBool loadTGA(tqIstream& is);
    tqBool saveTGA(tqOstream& os);
    tqBool loadPNG(tqIstream& is);
    tqBool savePNG(tqOstream& os);
    tqBool loadBMP(tqIstream& is);
    tqBool loadFromBitmapResource(const char* fileName, void* module);
    // A packed bitmap of size bytes: a 40-byte information header followed by its rows.
    tqBool loadFromDIB(const void* info, tqInt32 size);
    tqBool saveRaw(tqOstream& os);

    // The back end's creator; takes the display context.
    static tqgTexture* (*s_create)(tqgDisplayContext* context);

    tqgDisplayContext* m_context;
    tqBool m_hasAlpha;
    tqBool m_alphaUsed; // some alpha below 255: the texture needs blending
    tqUint8 m_deviceFlag;
    tqBool m_mipmapped; // a chain of levels is wanted (and follows level 0 once made)
    tqUint8 m_reservedByte;
    tqInt32 m_numMipLevels;
    tqUint8* m_palette; // 3 or 4 bytes per entry
    tqUint8* m_pixels;
    tqInt32 m_width;
    tqInt32 m_height;
    tqInt32 m_depth;
    tqUint16 m_bitsPerPixel;
    tqUint16 m_textureType;
    tqUint16 m_wrapU; // 1 clamp, else repeat
    tqUint16 m_wrapV;
    tqUint16 m_wrapW;
    tqUint16 m_texCoordGeneration; // 1 vertices, 2 camera normal, 4 camera position, 8 reflection
    tqUint16 m_filter;             // 1 point, 2 linear, 4 anisotropic
    tqUint32 m_reservedWord;
    // Bytes per 4 x 4 block of block-compressed DDS data, 0 otherwise; level sizes come from it.
    tqInt32 m_blockBytes;
    // The pixels belong to the caller of loadDDSData and are never freed here.
    tqBool m_pixelsBorrowed;

protected:
    // Takes pixels (allocated with allocatePixels) as the new level 0, freeing the old ones.
    void replacePixels(tqUint8* pixels);
    void freePixels();

    // 64-byte aligned image memory from the calling thread's memory; null when size is refused.
    static tqUint8* allocatePixels(tqInt64 size);
    static void deallocatePixels(void* pixels);
};
