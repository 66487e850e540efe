#pragma once
// The Direct3D 9 cube map, read only from DDS files through D3DX; without D3DX no cube map loads. A
// realized cube map is managed and reports 24 bits without alpha, whatever the file holds.

#include "Graphics/Common/Texture/tqgCubemapTexture.h"
#include "Graphics/Dx9/Device/tqgDX9Interfaces.h"

class tqgCubemapTextureDX9 : public tqgCubemapTexture
{
public:
    explicit tqgCubemapTextureDX9(tqgDisplayContext* context);
    ~tqgCubemapTextureDX9() override;

    static tqgCubemapTexture* create(tqgDisplayContext* context);

    tqBool loadFromFile(const char* fileName, void* module) override;
    tqBool loadDDS(tqIstream& is) override;
    tqInt32 getFormatFactor() override;
    tqInt32 getRowSize(tqInt32 level) override;
    void* lock(tqInt32 level, tqBool discard) override;
    void unlock(tqInt32 level) override;
    tqBool realize(tqBool dynamic) override;
    void release() override;
    void bind(tqInt32 stage, tqInt32 mode) override;
    void unbind(tqInt32 stage) override;

    IDirect3DCubeTexture9* m_cubeTexture;
    IDirect3DDevice9* m_d3dDevice;
    tqBool m_managed;
    tqBool m_anisotropyAvailable;
    tqInt32 m_ddsSize;
};
