/*
 * Turns pixels or a whole DDS file held in memory into a Direct3D 9 texture. Loading only fills
 * m_pixels; realize then creates the device object, and bind puts it on a stage. m_ddsSize selects
 * the path: above 0, m_pixels is a DDS file for D3DX to parse, otherwise it is raw texels that
 * holdsLevels measures and copyLevels converts. release drops the device objects but leaves the
 * pixels, so realize can run again. At most one of m_texture and m_volumeTexture is set, and the
 * methods that use them test the volume first.
 */
#include "Graphics/Dx9/Texture/tqgTextureDX9.h"

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/Texture/tqgDX9TextureStage.h"
#include "Graphics/Dx9/Util/tqgDX9ReadStream.h"

namespace
{
// Both readers count as one feature: with either entry point missing, loadFromFile passes DDS
// names to the base class, and loadDDS and realizeDDS refuse.
tqBool ddsReadersAvailable()
{
    return tqgDX9D3DX.D3DXCreateTextureFromFileInMemoryEx != nullptr &&
           tqgDX9D3DX.D3DXCreateVolumeTextureFromFileInMemoryEx != nullptr;
}

// Next mip size, rounded down but never below 1: 5 gives 2, then 1, then 1 again. A 256 x 4 image
// thus keeps a height of 1 while its width still shrinks.
tqInt32 half(tqInt32 value)
{
    return value > 1 ? value / 2 : 1;
}
} // namespace

// The device pointer is only borrowed: release leaves it alone, so the device has to outlive the
// texture. A MaxAnisotropy of 1 means no anisotropic filtering, hence the test for more than 1.
tqgTextureDX9::tqgTextureDX9(tqgDisplayContext* context)
    : tqgTexture(context), m_texture(nullptr), m_volumeTexture(nullptr),
      m_d3dDevice(tqgDX9Context(context)->getDevice()), m_managed(true),
      m_anisotropyAvailable(tqgDX9Context(context)->getDeviceCaps().MaxAnisotropy > 1), m_ddsSize(0)
{
    // This back end wraps in W too unless told otherwise.
    m_wrapW = 2;
}

tqgTextureDX9::~tqgTextureDX9()
{
    release();
}

tqgTexture* tqgTextureDX9::create(tqgDisplayContext* context)
{
    return new tqgTextureDX9(context);
}

tqBool tqgTextureDX9::loadFromFile(const char* fileName, void* module)
{
    // Null and names shorter than four characters are refused before the extension test or the
    // base class sees them.
    if (fileName == nullptr || std::char_traits<char>::length(fileName) < 4)
    {
        return false;
    }
    if (ddsReadersAvailable() && tqgDX9IsDdsName(fileName))
    {
        tqIstream stream(fileName);
        stream.m_memSizeAndFlags = 0; // on the stack
        return loadDDS(stream);
    }
    return tqgTexture::loadFromFile(fileName, module);
}

// Stores the file unparsed. Width, height, format and level count are known only after realizeDDS
// has run, so a caller cannot rely on them between the two calls.
tqBool tqgTextureDX9::loadDDS(tqIstream& is)
{
    m_ddsSize = 0;
    if (!ddsReadersAvailable())
    {
        return false;
    }
    tqInt32 size = 0;
    tqUint8* data = tqgDX9ReadWholeStream(is, size);
    if (data == nullptr)
    {
        return false;
    }
    // The block becomes the texture's pixels here, so it is not freed in this method.
    replacePixels(data);
    m_ddsSize = tqUint32(size);
    return true;
}

tqInt32 tqgTextureDX9::getFormatFactor()
{
    return m_hasAlpha ? 8 : 4;
}

// Bytes in a row of the stored image, not the device's pitch: 256 texels of 24 bits give 768. The
// product is taken in 64 bits so that a large width cannot overflow before the division. Without
// levels the result is 0.
tqInt32 tqgTextureDX9::getRowSize(tqInt32)
{
    return m_numMipLevels > 0 ? tqInt32(tqInt64(m_width) * m_bitsPerPixel / 8) : 0;
}

// Null covers three cases alike: the texture is not dynamic, it has no device object, or the
// device refused the lock. Only a non-null result needs a matching unlock of the same level.
void* tqgTextureDX9::lock(tqInt32 level, tqBool discard)
{
    if (!m_deviceFlag)
    {
        return nullptr;
    }
    const tqUint32 flags = discard ? D3DLOCK_DISCARD : 0;
    if (m_volumeTexture != nullptr)
    {
        D3DLOCKED_BOX box = {};
        return tqgDX9Failed(m_volumeTexture->LockBox(tqUint32(level), &box, nullptr, flags)) ? nullptr
                                                                                             : box.pBits;
    }
    if (m_texture != nullptr)
    {
        D3DLOCKED_RECT rect = {};
        return tqgDX9Failed(m_texture->LockRect(tqUint32(level), &rect, nullptr, flags)) ? nullptr
                                                                                         : rect.pBits;
    }
    return nullptr;
}

void tqgTextureDX9::unlock(tqInt32 level)
{
    if (!m_deviceFlag)
    {
        return;
    }
    if (m_volumeTexture != nullptr)
    {
        m_volumeTexture->UnlockBox(tqUint32(level));
    }
    else if (m_texture != nullptr)
    {
        m_texture->UnlockRect(tqUint32(level));
    }
}

// Clears each pointer after its release, so repeated calls are harmless; realize counts on this
// when it starts over and when creation fails.
void tqgTextureDX9::release()
{
    if (m_texture != nullptr)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
    if (m_volumeTexture != nullptr)
    {
        m_volumeTexture->Release();
        m_volumeTexture = nullptr;
    }
}

tqBool tqgTextureDX9::realize(tqBool dynamic)
{
    // A DDS file may have no bit depth yet, since only realizeDDS finds it out; raw pixels without
    // one cannot be measured.
    if (m_pixels == nullptr || (m_ddsSize == 0 && m_bitsPerPixel == 0))
    {
        return false;
    }
    // The old object goes before any further check, so a realize refused below leaves the texture
    // without a device object.
    release();
    if (m_ddsSize > 0)
    {
        return realizeDDS(dynamic);
    }
    // Grey images are not made here.
    if (m_bitsPerPixel < 24)
    {
        return false;
    }
    if (m_mipmapped)
    {
        // Comes before the level count is read and measured, since both must describe the chain as
        // it stands after this call.
        generateMipmaps();
    }
    // At least 1, because Direct3D takes a level count of 0 as a request for the full chain, which
    // copyLevels would not fill.
    const tqInt32 levels = m_numMipLevels > 0 ? m_numMipLevels : 1;
    const tqInt32 texelBytes = m_hasAlpha ? 4 : 3;
    if (!holdsLevels(levels, texelBytes))
    {
        return false;
    }
    // lock and unlock work only while m_deviceFlag is set. Managed textures are restored by
    // Direct3D after a reset; those in the default pool are lost and have to be realized again.
    m_deviceFlag = dynamic;
    m_managed = !dynamic;
    const tqUint32 usage = dynamic ? D3DUSAGE_DYNAMIC : 0;
    const D3DPOOL pool = dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    HRESULT result;
    if (m_depth > 0)
    {
        result = m_d3dDevice->CreateVolumeTexture(tqUint32(m_width), tqUint32(m_height), tqUint32(m_depth),
                                                  tqUint32(levels), usage, D3DFMT_A8R8G8B8, pool,
                                                  &m_volumeTexture, nullptr);
    }
    else
    {
        result = m_d3dDevice->CreateTexture(tqUint32(m_width), tqUint32(m_height), tqUint32(levels), usage,
                                            D3DFMT_A8R8G8B8, pool, &m_texture, nullptr);
    }
    if (tqgDX9Failed(result) || (m_texture == nullptr && m_volumeTexture == nullptr))
    {
        release();
        return false;
    }
    // A level whose lock fails is skipped inside copyLevels and does not make realize fail.
    copyLevels(levels);
    return true;
}

// Adds up the bytes copyLevels will read and compares them with what the image block holds. It
// must pass before copyLevels, which does no bounds checks of its own.
tqBool tqgTextureDX9::holdsLevels(tqInt32 levels, tqInt32 texelBytes) const
{
    if (m_width <= 0 || m_height <= 0 || m_depth < 0)
    {
        return false;
    }
    // Level 0 as the image was stored; a chain the core built after it lies in a block of twice its size
    // (as the core counts its image memory). Levels counted by hand without that chain are not held.
    const tqInt64 level0 = tqInt64(m_width) * m_height * (m_depth > 0 ? m_depth : 1) * (m_bitsPerPixel / 8);
    // For 256 x 256 at 24 bits, level 0 takes 196608 bytes and a built chain counts as 393216.
    // Nine levels need 262143 and pass. Two levels without a built chain need 245760 against
    // 196608 and are refused.
    const tqBool chainBuilt = m_mipmapped && m_numMipLevels > 1 && level0 > 12;
    const tqInt64 held = chainBuilt ? level0 * 2 : level0;
    tqInt64 needed = 0;
    tqInt32 w = m_width;
    tqInt32 h = m_height;
    tqInt32 d = m_depth > 0 ? m_depth : 1;
    for (tqInt32 level = 0; level < levels; ++level)
    {
        // Uses the texel size copyLevels steps by, not m_bitsPerPixel: a 24-bit image flagged as
        // having alpha would be read at 4 bytes a texel and is refused here.
        needed += tqInt64(w) * h * d * texelBytes;
        w = half(w);
        h = half(h);
        d = half(d);
    }
    return needed <= held;
}

// Reads the source as tightly packed texels, level after level and slice after slice, while the
// destination follows the pitches the device reports, which may be wider than the row.
void tqgTextureDX9::copyLevels(tqInt32 levels)
{
    const tqUint8* source = m_pixels;
    const tqInt32 texelBytes = m_hasAlpha ? 4 : 3;
    tqInt32 w = m_width;
    tqInt32 h = m_height;
    tqInt32 d = m_depth > 0 ? m_depth : 1;
    for (tqInt32 level = 0; level < levels; ++level)
    {
        tqUint8* bits = nullptr;
        tqInt64 pitch = 0;
        tqInt64 slicePitch = 0;
        if (m_volumeTexture != nullptr)
        {
            D3DLOCKED_BOX box = {};
            if (!tqgDX9Failed(m_volumeTexture->LockBox(tqUint32(level), &box, nullptr, 0)))
            {
                bits = static_cast<tqUint8*>(box.pBits);
                pitch = box.RowPitch;
                slicePitch = box.SlicePitch;
            }
        }
        else
        {
            D3DLOCKED_RECT rect = {};
            if (!tqgDX9Failed(m_texture->LockRect(tqUint32(level), &rect, nullptr, 0)))
            {
                bits = static_cast<tqUint8*>(rect.pBits);
                pitch = rect.Pitch;
            }
        }
        for (tqInt32 z = 0; z < d; ++z)
        {
            for (tqInt32 y = 0; y < h; ++y)
            {
                // A null row means the level could not be locked. The loops still run, because
                // source has to move past that level for the next one to start at the right texel.
                tqUint8* row = bits != nullptr ? bits + y * pitch + z * slicePitch : nullptr;
                for (tqInt32 x = 0; x < w; ++x, source += texelBytes)
                {
                    if (row != nullptr)
                    {
                        // A8R8G8B8 lies in memory as blue, green, red, alpha, so red and blue
                        // change places: source bytes 10, 20, 30 without alpha become 30, 20, 10,
                        // 255.
                        row[4 * x + 0] = source[2];
                        row[4 * x + 1] = source[1];
                        row[4 * x + 2] = source[0];
                        row[4 * x + 3] = m_hasAlpha ? source[3] : 0xFF;
                    }
                }
            }
        }
        if (bits != nullptr)
        {
            m_volumeTexture != nullptr ? m_volumeTexture->UnlockBox(tqUint32(level))
                                       : m_texture->UnlockRect(tqUint32(level));
        }
        w = half(w);
        h = half(h);
        d = half(d);
    }
}

// Lets D3DX create and fill the texture straight from the file bytes, then takes the image's
// description from what it found. The fields describing the image change only on success.
tqBool tqgTextureDX9::realizeDDS(tqBool dynamic)
{
    if (!ddsReadersAvailable())
    {
        return false;
    }
    D3DXIMAGE_INFO info = {};
    HRESULT result;
    // The depth known beforehand picks the reader, and the depth found afterwards is written back,
    // so it also picks the reader for the next realize.
    if (m_depth > 0)
    {
        result = tqgDX9D3DX.D3DXCreateVolumeTextureFromFileInMemoryEx(
            m_d3dDevice, m_pixels, m_ddsSize, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
            D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &m_volumeTexture);
    }
    else
    {
        result = tqgDX9D3DX.D3DXCreateTextureFromFileInMemoryEx(
            m_d3dDevice, m_pixels, m_ddsSize, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &m_texture);
    }
    m_deviceFlag = dynamic;
    m_managed = !dynamic;
    if (tqgDX9Failed(result))
    {
        release();
        return false;
    }
    m_width = tqInt32(info.Width);
    m_height = tqInt32(info.Height);
    // Only a volume file keeps a depth: a 2-D file realized again after a reset must reach the 2-D
    // reader, not the volume one.
    m_depth = info.ResourceType == D3DRTYPE_VOLUMETEXTURE ? tqInt32(info.Depth) : 0;
    m_numMipLevels = tqInt32(info.MipLevels);
    m_mipmapped = info.MipLevels > 1;
    tqgDX9DdsFormatBits(info.Format, m_bitsPerPixel, m_hasAlpha);
    // Has to follow the format call, which settles m_hasAlpha.
    m_alphaUsed = m_hasAlpha;
    return true;
}

void tqgTextureDX9::bind(tqInt32 stage, tqInt32 mode)
{
    // With no device object this sets a null texture, which empties the stage. The casts give both
    // pointers their common base type, which the conditional needs.
    m_d3dDevice->SetTexture(tqUint32(stage), m_volumeTexture != nullptr
                                                 ? static_cast<IDirect3DBaseTexture9*>(m_volumeTexture)
                                                 : static_cast<IDirect3DBaseTexture9*>(m_texture));
    // Addressing is told whether the texture is a volume, since only then does a third coordinate
    // matter.
    tqgDX9SetAddressing(m_d3dDevice, stage, *this, m_volumeTexture != nullptr);
    tqgDX9SetFilters(m_d3dDevice, stage, *this, m_anisotropyAvailable);
    tqgDX9SetStageOperations(m_d3dDevice, stage, mode);
}

void tqgTextureDX9::unbind(tqInt32 stage)
{
    tqgDX9UnbindStage(m_d3dDevice, stage, *this, true);
}
