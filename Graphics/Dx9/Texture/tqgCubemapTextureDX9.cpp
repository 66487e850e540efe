/*
 * Reads a whole DDS file into memory and lets D3DX build a Direct3D 9 cube texture from it.
 * loadFromFile opens the file and passes it to loadDDS, which hands over the raw bytes and notes
 * their count; realize later makes the texture from them, and bind puts it on a stage. m_ddsSize
 * ties the steps together: a load resets it and sets it again on success, and realize refuses to
 * run while it is below 1.
 */
#include "Graphics/Dx9/Texture/tqgCubemapTextureDX9.h"

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/Texture/tqgDX9TextureStage.h"
#include "Graphics/Dx9/Util/tqgDX9ReadStream.h"

tqgCubemapTextureDX9::tqgCubemapTextureDX9(tqgDisplayContext* context)
    : tqgCubemapTexture(context), m_cubeTexture(nullptr), m_d3dDevice(tqgDX9Context(context)->getDevice()),
      m_managed(true), m_anisotropyAvailable(tqgDX9Context(context)->getDeviceCaps().MaxAnisotropy > 1),
      m_ddsSize(0)
{
    m_wrapW = 2;
}

tqgCubemapTextureDX9::~tqgCubemapTextureDX9()
{
    release();
}

tqgCubemapTexture* tqgCubemapTextureDX9::create(tqgDisplayContext* context)
{
    return new tqgCubemapTextureDX9(context);
}

tqBool tqgCubemapTextureDX9::loadFromFile(const char* fileName, void*)
{
    if (tqgDX9D3DX.D3DXCreateCubeTextureFromFileInMemory == nullptr || !tqgDX9IsDdsName(fileName))
    {
        return false;
    }
    tqIstream stream(fileName);
    stream.m_memSizeAndFlags = 0; // on the stack
    return loadDDS(stream);
}

tqBool tqgCubemapTextureDX9::loadDDS(tqIstream& is)
{
    m_ddsSize = 0;
    if (tqgDX9D3DX.D3DXCreateCubeTextureFromFileInMemory == nullptr)
    {
        return false;
    }
    tqInt32 size = 0;
    tqUint8* data = tqgDX9ReadWholeStream(is, size);
    if (data == nullptr)
    {
        return false;
    }
    // These bytes are the DDS file as read, header included, not decoded pixels; D3DX needs them
    // whole.
    replacePixels(data);
    m_ddsSize = size;
    return true;
}

tqInt32 tqgCubemapTextureDX9::getFormatFactor()
{
    return m_hasAlpha ? 8 : 4;
}

tqInt32 tqgCubemapTextureDX9::getRowSize(tqInt32)
{
    // The product is formed in 64 bits so that a large width cannot overflow it: 256 pixels at 24
    // bits give 768 bytes. The level plays no part.
    return m_numMipLevels > 0 ? tqInt32(tqInt64(m_width) * m_bitsPerPixel / 8) : 0;
}

void* tqgCubemapTextureDX9::lock(tqInt32 level, tqBool discard)
{
    if (!m_deviceFlag || m_cubeTexture == nullptr)
    {
        return nullptr;
    }
    // Only the positive X face is locked, and the row pitch is not handed back.
    D3DLOCKED_RECT rect = {};
    const HRESULT result = m_cubeTexture->LockRect(D3DCUBEMAP_FACE_POSITIVE_X, tqUint32(level), &rect,
                                                   nullptr, discard ? D3DLOCK_DISCARD : 0);
    return tqgDX9Failed(result) ? nullptr : rect.pBits;
}

void tqgCubemapTextureDX9::unlock(tqInt32 level)
{
    // Tests the same flag as lock, so the flag must not change between the two calls.
    if (m_deviceFlag && m_cubeTexture != nullptr)
    {
        m_cubeTexture->UnlockRect(D3DCUBEMAP_FACE_POSITIVE_X, tqUint32(level));
    }
}

void tqgCubemapTextureDX9::release()
{
    if (m_cubeTexture != nullptr)
    {
        m_cubeTexture->Release();
        m_cubeTexture = nullptr;
    }
}

tqBool tqgCubemapTextureDX9::realize(tqBool dynamic)
{
    if (tqgDX9D3DX.D3DXCreateCubeTextureFromFileInMemory == nullptr || m_pixels == nullptr || m_ddsSize < 1)
    {
        return false;
    }
    // The old texture goes first: D3DX writes over the pointer, and its reference would be lost.
    release();
    const HRESULT result = tqgDX9D3DX.D3DXCreateCubeTextureFromFileInMemory(
        m_d3dDevice, m_pixels, tqUint32(m_ddsSize), &m_cubeTexture);
    m_deviceFlag = dynamic;
    m_managed = !dynamic;
    if (tqgDX9Failed(result) || m_cubeTexture == nullptr)
    {
        release();
        return false;
    }
    D3DSURFACE_DESC desc = {};
    if (!tqgDX9Failed(m_cubeTexture->GetLevelDesc(0, &desc)))
    {
        m_width = tqInt32(desc.Width);
        m_height = tqInt32(desc.Height);
    }
    m_mipmapped = m_cubeTexture->GetLevelCount() > 1;
    // Cube maps stay managed whatever was asked, and are drawn as opaque colour.
    m_deviceFlag = 0;
    m_hasAlpha = false;
    m_alphaUsed = false;
    m_bitsPerPixel = 24;
    return true;
}

void tqgCubemapTextureDX9::bind(tqInt32 stage, tqInt32 mode)
{
    m_d3dDevice->SetTexture(tqUint32(stage), m_cubeTexture);
    tqgDX9SetAddressing(m_d3dDevice, stage, *this, false);
    tqgDX9SetStageOperations(m_d3dDevice, stage, mode);
    // Without a mip chain there is nothing to filter between; with one, the mip filter already set
    // on the sampler stays.
    if (m_numMipLevels <= 1)
    {
        m_d3dDevice->SetSamplerState(tqUint32(stage), D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
}

void tqgCubemapTextureDX9::unbind(tqInt32 stage)
{
    // The false matches bind, which leaves the W address mode alone.
    tqgDX9UnbindStage(m_d3dDevice, stage, *this, false);
}
