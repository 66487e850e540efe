/*
 * Translates a texture's wrap, coordinate and filter settings into Direct3D 9 sampler and stage
 * states, and looks up DDS formats and names. tqgDX9SetAddressing and tqgDX9SetStageOperations
 * serve a bind; tqgDX9UnbindStage later reads the same texture's fields to decide which states to
 * put back, so those fields must not change in between. Nothing is remembered here: the settings
 * live in the texture and on the device.
 */
#include "Graphics/Dx9/Texture/tqgDX9TextureStage.h"

#include <strings.h>

#include <cstring>

namespace
{
tqUint32 addressOf(tqUint16 wrap)
{
    // 1 clamps; any other value wraps, 2 included.
    return wrap == 1 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
}

struct DdsFormatRow
{
    D3DFORMAT format;
    tqUint16 bits;
    tqBool alpha;
};

// For the block-compressed formats the bits are an average: a DXT1 block packs 16 pixels into 8
// bytes, so 4 bits each, and the other DXT formats take 16 bytes, so 8.
const DdsFormatRow s_ddsFormats[] = {
    {D3DFMT_R8G8B8, 24, false},
    {D3DFMT_A8R8G8B8, 32, true},
    {D3DFMT_X8R8G8B8, 32, false},
    {D3DFMT_R5G6B5, 16, false},
    {D3DFMT_X1R5G5B5, 16, false},
    {D3DFMT_A1R5G5B5, 16, true},
    {D3DFMT_A4R4G4B4, 16, true},
    {D3DFMT_R3G3B2, 8, false},
    {D3DFMT_A8, 8, true},
    {D3DFMT_A8R3G3B2, 16, true},
    {D3DFMT_X4R4G4B4, 16, false},
    {D3DFMT_A2B10G10R10, 32, true},
    {D3DFMT_A8B8G8R8, 32, true},
    {D3DFMT_X8B8G8R8, 32, false},
    {D3DFMT_G16R16, 32, false},
    {D3DFMT_A2R10G10B10, 32, true},
    {D3DFMT_A16B16G16R16, 64, true},
    {D3DFMT_A8P8, 16, true},
    {D3DFMT_P8, 8, false},
    {D3DFMT_L8, 8, false},
    {D3DFMT_A8L8, 16, true},
    {D3DFMT_A4L4, 8, true},
    {D3DFMT_L16, 16, false},
    {D3DFMT_R32F, 32, false},
    {D3DFMT_G32R32F, 64, false},
    {D3DFMT_A32B32G32R32F, 128, true},
    {D3DFMT_A1, 1, true},
    {D3DFMT_DXT1, 4, false},
    {D3DFMT_DXT2, 8, true},
    {D3DFMT_DXT3, 8, true},
    {D3DFMT_DXT4, 8, true},
    {D3DFMT_DXT5, 8, true},
};
} // namespace

void tqgDX9SetAddressing(IDirect3DDevice9* device, tqInt32 stage, const tqgTexture& texture, tqBool withW)
{
    const tqUint32 s = tqUint32(stage);
    device->SetSamplerState(s, D3DSAMP_ADDRESSU, addressOf(texture.m_wrapU));
    device->SetSamplerState(s, D3DSAMP_ADDRESSV, addressOf(texture.m_wrapV));
    if (withW)
    {
        device->SetSamplerState(s, D3DSAMP_ADDRESSW, addressOf(texture.m_wrapW));
    }
    // The low bits carry the coordinate set and the high bits the generation mode, so stage 1 with
    // mode 2 gives 0x00010001. Values without a case leave the state as it is.
    switch (texture.m_texCoordGeneration)
    {
    case 2:
        device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s | D3DTSS_TCI_CAMERASPACENORMAL);
        break;
    case 4:
        device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s | D3DTSS_TCI_CAMERASPACEPOSITION);
        break;
    case 8:
        device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s | D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        break;
    default:
        break;
    }
}

void tqgDX9SetStageOperations(IDirect3DDevice9* device, tqInt32 stage, tqInt32 mode)
{
    const tqUint32 s = tqUint32(stage);
    // Mode 1 multiplies by the current colour; any other takes the texture alone.
    device->SetTextureStageState(s, D3DTSS_COLOROP, mode == 1 ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
    device->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void tqgDX9UnbindStage(IDirect3DDevice9* device, tqInt32 stage, const tqgTexture& texture, tqBool withW)
{
    const tqUint32 s = tqUint32(stage);
    device->SetTexture(s, nullptr);
    // Stage 0 keeps its operations. Disabling the colour operation of a later stage also ends the
    // cascade for the stages after it.
    if (stage > 0)
    {
        device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    }
    // 2 already means wrapping, so there is nothing to put back.
    if (texture.m_wrapU != 2)
    {
        device->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    }
    if (texture.m_wrapV != 2)
    {
        device->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    }
    if (withW && texture.m_wrapW != 2)
    {
        device->SetSamplerState(s, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
    }
    // By default each stage reads the coordinate set of its own number.
    if (texture.m_texCoordGeneration != 1)
    {
        device->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
    }
}

void tqgDX9SetFilters(IDirect3DDevice9* device, tqInt32 stage, const tqgTexture& texture,
                      tqBool anisotropyAvailable)
{
    const tqUint32 s = tqUint32(stage);
    tqUint32 magnification;
    tqUint32 minification;
    tqUint32 mip;
    switch (texture.m_filter)
    {
    case 1:
        magnification = minification = D3DTEXF_POINT;
        // With a single level there is nothing to choose between, so mip filtering is off.
        mip = texture.m_numMipLevels > 1 ? D3DTEXF_POINT : D3DTEXF_NONE;
        break;
    case 2:
        magnification = minification = D3DTEXF_LINEAR;
        mip = texture.m_numMipLevels > 1 ? D3DTEXF_LINEAR : D3DTEXF_NONE;
        break;
    case 4:
        magnification = D3DTEXF_LINEAR;
        // Anisotropy is asked for in minification only, and falls back to linear where the device
        // lacks it.
        minification = anisotropyAvailable ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
        mip = texture.m_numMipLevels > 1 ? D3DTEXF_LINEAR : D3DTEXF_NONE;
        break;
    default:
        // An unknown mode leaves all three filters as they were.
        return;
    }
    device->SetSamplerState(s, D3DSAMP_MAGFILTER, magnification);
    device->SetSamplerState(s, D3DSAMP_MINFILTER, minification);
    device->SetSamplerState(s, D3DSAMP_MIPFILTER, mip);
}

tqBool tqgDX9DdsFormatBits(D3DFORMAT format, tqUint16& bitsPerPixel, tqBool& hasAlpha)
{
    for (const DdsFormatRow& row : s_ddsFormats)
    {
        if (row.format == format)
        {
            bitsPerPixel = row.bits;
            hasAlpha = row.alpha;
            return true;
        }
    }
    return false;
}

tqBool tqgDX9IsDdsName(const char* fileName)
{
    const size_t length = fileName != nullptr ? std::strlen(fileName) : 0;
    // No dot is asked for: "a.DDS" and "xdds" pass, while "dds" alone is too short. The length
    // test comes first so that the pointer never falls before the start, and a null name counts as
    // length 0.
    return length >= 4 && ::strcasecmp(fileName + length - 3, "dds") == 0;
}
