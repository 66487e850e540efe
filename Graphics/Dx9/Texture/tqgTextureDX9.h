#pragma once
// The Direct3D 9 texture: the image in memory becomes a 2-D texture, or a volume texture when it has
// depth, in A8R8G8B8, every level held copied. DDS files are kept whole and handed to D3DX, which
// parses them. Dynamic textures live in the default pool and give direct access to their texels;
// the context realizes them again after a device reset.
//
// The image held decides what is copied: levels the pixels cannot hold are refused, never read.

#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

class tqgTextureDX9 : public tqgTexture
{
public:
    explicit tqgTextureDX9(tqgDisplayContext* context);
    ~tqgTextureDX9() override;

    static tqgTexture* create(tqgDisplayContext* context);

    tqBool loadFromFile(const char* fileName, void* module) override;
    tqBool loadDDS(tqIstream& is) override;
    tqInt32 getFormatFactor() override;
    // The row of level 0, whatever level is asked for.
    tqInt32 getRowSize(tqInt32 level) override;
    // Dynamic textures only; the device's own pitch and A8R8G8B8 texels.
    void* lock(tqInt32 level, tqBool discard) override;
    void unlock(tqInt32 level) override;
    tqBool realize(tqBool dynamic) override;
    void release() override;
    void bind(tqInt32 stage, tqInt32 mode) override;
    void unbind(tqInt32 stage) override;

    IDirect3DTexture9* m_texture;
    IDirect3DVolumeTexture9* m_volumeTexture;
    IDirect3DDevice9* m_d3dDevice;
    tqBool m_managed;
    tqBool m_anisotropyAvailable;
    tqUint32 m_ddsSize;

private:
    tqBool realizeDDS(tqBool dynamic);
    // Whether the pixels hold `levels` levels of the image with source texels of texelBytes.
    tqBool holdsLevels(tqInt32 levels, tqInt32 texelBytes) const;
    void copyLevels(tqInt32 levels);
};
