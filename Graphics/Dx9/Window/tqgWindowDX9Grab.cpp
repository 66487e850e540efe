/*
 * Copies the current render target into system memory, either for a caller's buffer or for a BMP
 * file. Both public methods go through copyBackBuffer, which resolves a multisampled target, has
 * the device copy it to a lockable surface and turns the rows upside down. grabFrame keeps its
 * bitmap buffer in the window between calls, and the destructor frees it.
 */
#include <cstring>

#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Dx9/Loader/tqgDX9Loader.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

namespace
{
enum
{
    SOURCE_PIXEL_BYTES = 4
};

template <typename T> void releaseIfSet(T* object)
{
    if (object != nullptr)
    {
        object->Release();
    }
}

// Pixel formats the copy reads: blue, green, red and one more byte.
tqBool isFourBytePixel(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}
} // namespace

tqBool tqgWindowDX9::copyBackBuffer(tqUint8* destination, tqUint32 rowPitch, tqUint32 pixelStride)
{
    // Three bytes are written per pixel, so a smaller stride would make neighbouring pixels
    // overlap.
    if (m_d3dDevice == nullptr || destination == nullptr || pixelStride < 3)
    {
        return false;
    }
    IDirect3DSurface9* target = nullptr;
    // This reads whatever target is bound to slot 0 at the moment, and the call adds a reference
    // that the end of the method gives back.
    if (tqgDX9Failed(m_d3dDevice->GetRenderTarget(0, &target)) || target == nullptr)
    {
        return false;
    }
    D3DSURFACE_DESC desc = {};
    IDirect3DTexture9* resolved = nullptr;
    IDirect3DSurface9* source = target;
    IDirect3DSurface9* resolvedLevel = nullptr;
    IDirect3DSurface9* copy = nullptr;
    // The loops below run over the window's size, so a smaller target, such as a bound shadow map,
    // is refused rather than read past its end.
    tqBool ok = !tqgDX9Failed(target->GetDesc(&desc)) && isFourBytePixel(desc.Format) &&
                desc.Width >= m_width && desc.Height >= m_height;
    if (ok && desc.MultiSampleType != D3DMULTISAMPLE_NONE && tqgDX9D3DX.D3DXLoadSurfaceFromSurface != nullptr)
    {
        // The device cannot read a multisampled target back: resolve it into a plain one first.
        ok = !tqgDX9Failed(m_d3dDevice->CreateTexture(desc.Width, desc.Height, 1, D3DUSAGE_RENDERTARGET,
                                                      desc.Format, D3DPOOL_DEFAULT, &resolved, nullptr)) &&
             !tqgDX9Failed(resolved->GetSurfaceLevel(0, &resolvedLevel)) &&
             !tqgDX9Failed(tqgDX9D3DX.D3DXLoadSurfaceFromSurface(resolvedLevel, nullptr, nullptr, target,
                                                                 nullptr, nullptr, D3DX_FILTER_NONE, 0));
        // Also set when a step above failed; ok is false then and the null source is not used.
        source = resolvedLevel;
    }
    // GetRenderTargetData needs a system memory surface of the same size and format as its source,
    // hence the target's own description. The chain stops at the first failure.
    ok = ok &&
         !tqgDX9Failed(m_d3dDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                                D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
         !tqgDX9Failed(m_d3dDevice->GetRenderTargetData(source, copy));
    D3DLOCKED_RECT locked = {};
    if (ok && !tqgDX9Failed(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)) && locked.pBits != nullptr &&
        locked.Pitch >= tqInt32(desc.Width * SOURCE_PIXEL_BYTES))
    {
        const tqUint8* bits = static_cast<const tqUint8*>(locked.pBits);
        for (tqUint32 y = 0; y < m_height; ++y)
        {
            const tqUint8* from = bits + size_t(y) * size_t(locked.Pitch);
            // With a height of 3, source row 0 lands in destination row 2 and source row 2 in row
            // 0. The source steps by the locked pitch, which may exceed the width times 4.
            tqUint8* to = destination + size_t(m_height - 1 - y) * rowPitch;
            for (tqUint32 x = 0; x < m_width; ++x)
            {
                // Takes blue, green and red and drops the fourth byte. With a stride of 4 the
                // destination's fourth byte keeps its old value.
                std::memcpy(to + size_t(x) * pixelStride, from + size_t(x) * SOURCE_PIXEL_BYTES, 3);
            }
        }
        copy->UnlockRect();
    }
    else
    {
        ok = false;
    }
    // Success and failure meet here, so each object still null is skipped, and the texture goes
    // after the surface taken from it.
    releaseIfSet(copy);
    releaseIfSet(resolvedLevel);
    releaseIfSet(resolved);
    target->Release();
    return ok;
}

tqBool tqgWindowDX9::readBackBuffer(void* destination, tqInt32 rowPitch, tqInt32 pixelStride)
{
    // A negative value would become a huge unsigned step and send the copy far outside the
    // destination.
    if (rowPitch < 0 || pixelStride < 0)
    {
        return false;
    }
    return copyBackBuffer(static_cast<tqUint8*>(destination), tqUint32(rowPitch), tqUint32(pixelStride));
}

tqBool tqgWindowDX9::grabFrame(const char* fileName)
{
    tqOstream stream(fileName);
    if (stream.getStreamWriter() == nullptr || !stream.isOk())
    {
        return false;
    }
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and become 16. The sum
    // is done in 64 bits so that a large size cannot wrap before the test.
    const tqUint64 rowSize = (tqUint64(m_width) * 3 + 3) & ~tqUint64(3);
    const tqUint64 size64 = rowSize * m_height;
    // The upper limit is the largest size that fits the allocator's signed 32-bit argument; zero
    // means an empty window.
    if (size64 == 0 || size64 > 0x7FFFFFFF)
    {
        return false;
    }
    const tqUint32 size = tqUint32(size64);
    if (size != m_readBackBufferSize)
    {
        tqThreadMemory& memory = tqThreadMemory::getInstance();
        if (m_readBackBuffer != nullptr)
        {
            memory.alignedDeallocate(m_readBackBuffer);
        }
        m_readBackBuffer =
            static_cast<tqUint8*>(memory.alignedAllocate(16, tqInt32(size), TQ_MEMORY_CLASS_GRAPHICS));
        // A failed allocation records size 0, so the next grab tries again instead of using a null
        // buffer.
        m_readBackBufferSize = m_readBackBuffer != nullptr ? size : 0;
        if (m_readBackBuffer == nullptr)
        {
            return false;
        }
        // The copy never writes the row padding: it stays zero from here on.
        std::memset(m_readBackBuffer, 0, size);
    }
    if (!copyBackBuffer(m_readBackBuffer, tqUint32(rowSize), 3))
    {
        return false;
    }
    const tqBool written =
        writeBMP(tqInt32(m_width), tqInt32(m_height), m_readBackBuffer, stream.getStreamWriter());
    stream.flush();
    // The flush comes first so that a write error it brings up still turns the result to false.
    return written && stream.isOk();
}
