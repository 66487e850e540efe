#pragma once
// The OpenGL cube map: six images read from files named by one pattern, held in memory until realize
// makes the cube-map texture of them. The faces follow +X, -X, +Y, -Y, +Z, -Z.
//
// The base's fields describe every face, so each face keeps its own size and format as well: a cube
// map whose faces differ, or lack one, is not realized rather than read past a smaller face.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Texture/tqgCubemapTexture.h"

class tqgCubemapTextureOGL : public tqgCubemapTexture
{
public:
    enum
    {
        NUM_FACES = 6
    };

    struct Face
    {
        tqUint8* m_pixels; // level 0 and the levels after it; owned
        tqInt32 m_width;
        tqInt32 m_height;
        tqUint16 m_bitsPerPixel;
        tqInt32 m_numMipLevels;
    };

    explicit tqgCubemapTextureOGL(tqgDisplayContext* context);
    // Deletes the texture and frees the faces.
    ~tqgCubemapTextureOGL() override;

    static tqgCubemapTexture* create(tqgDisplayContext* context);

    // namePattern holds "%s", replaced by "posx", "negx", "posy", "negy", "posz" and "negz" in turn;
    // the first face that does not load stops the loading (false), keeping the faces before it.
    tqBool loadFromFile(const char* namePattern, void* module) override;
    tqInt32 getFormatFactor() override;
    // No access to the texels of a cube map.
    void* lock(tqInt32 level, tqBool readOnly) override;
    void unlock(tqInt32 level) override;
    // False unless all six faces are held, alike, in 24 or 32 bits.
    tqBool realize(tqBool keepImage) override;
    // Deletes the texture and frees the faces.
    void release() override;
    void bind(tqInt32 stage, tqInt32 mode) override;
    void unbind(tqInt32 stage) override;

    // The face words in face order.
    static const char* const s_faceWords[NUM_FACES];

    tqUint32 m_textureName;
    Face m_faces[NUM_FACES];

private:
    tqBool facesMatch() const;
    void freeFaces();
};
