#pragma once
// The recording device's resources. Their contents live in memory: an image level keeps its rows with a
// pitch wider than a row (TQG_DX9_RECORDING_ROW_PADDING more), so code that copies with the width
// instead of the pitch shows. A DISCARD lock hands out TQG_DX9_RECORDING_DISCARD_MARKER in every byte,
// as the old contents are gone; it is refused on a resource that is not dynamic. Locks of a range
// outside the resource, a second lock and an unlock without a lock fail.
//
// Each resource holds a reference on its device; default-pool resources are counted by the device,
// which refuses Reset while any lives.

#include <memory>
#include <vector>

#include "Tests/Dx9/Recording/tqgDX9RecordingObject.h"

class tqgDX9RecordingDevice;

enum
{
    TQG_DX9_RECORDING_ROW_PADDING = 16,
    TQG_DX9_RECORDING_DISCARD_MARKER = 0xA5
};

// Bytes of one texel (one index for an index format).
tqUint32 tqgDX9BytesPerTexel(D3DFORMAT format);

// One level of a texture, a cube face level, a surface or a volume level.
struct tqgDX9RecordingImage
{
    tqgDX9RecordingImage(tqUint32 width, tqUint32 height, tqUint32 depth, D3DFORMAT format);

    tqUint32 rowBytes() const { return width * tqgDX9BytesPerTexel(format); }

    // Locks rect (null: all) of slice range [front, back); fails outside the image or when locked.
    HRESULT lock(const RECT* rect, tqUint32 front, tqUint32 back, tqUint32 flags, tqBool dynamic,
                 void** bits);
    HRESULT unlock();

    tqUint32 width;
    tqUint32 height;
    tqUint32 depth;
    D3DFORMAT format;
    tqInt32 pitch;
    tqInt32 slicePitch;
    std::vector<tqUint8> bytes;
    tqBool locked = false;
};

typedef std::shared_ptr<tqgDX9RecordingImage> tqgDX9RecordingImagePtr;

// The count of live default-pool resources of a device, shared with its resources so that one may
// outlive the device without touching freed memory.
struct tqgDX9RecordingPoolCount
{
    int defaultPoolResources = 0;
};

// What every resource shares: its device, usage and pool, and its place in the device's counts.
class tqgDX9RecordingResourceState
{
public:
    // counted: whether a default-pool resource counts against Reset (the swap chain's own do not).
    tqgDX9RecordingResourceState(tqgDX9RecordingDevice* device, tqUint32 usage, D3DPOOL pool,
                                 tqBool counted = true);
    ~tqgDX9RecordingResourceState();
    tqgDX9RecordingResourceState(const tqgDX9RecordingResourceState&) = delete;
    tqgDX9RecordingResourceState& operator=(const tqgDX9RecordingResourceState&) = delete;

    tqBool dynamic() const { return (usage & D3DUSAGE_DYNAMIC) != 0; }
    // The device, referenced for the caller.
    HRESULT getDevice(IDirect3DDevice9** out) const;

    // Not referenced: a resource used after its device is gone is the caller's fault.
    tqgDX9RecordingDevice* device;
    std::shared_ptr<tqgDX9RecordingPoolCount> poolCount;
    tqUint32 usage;
    D3DPOOL pool;
};

// Level sizes of a chain: levels 0 gives the whole chain down to 1 by 1.
std::vector<tqgDX9RecordingImagePtr> tqgDX9MakeChain(tqUint32 width, tqUint32 height, tqUint32 depth,
                                                     tqUint32 levels, D3DFORMAT format);

class tqgDX9RecordingSurface : public tqgDX9Recorded<IDirect3DSurface9>
{
public:
    tqgDX9RecordingSurface(tqgDX9RecordingDevice* device, tqgDX9RecordingImagePtr image, tqUint32 usage,
                           D3DPOOL pool, tqBool counted = true);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, tqUint32 flags) override;
    HRESULT UnlockRect() override;

    tqgDX9RecordingImagePtr m_image;
    tqgDX9RecordingResourceState m_state;
};

class tqgDX9RecordingTexture : public tqgDX9Recorded<IDirect3DTexture9>
{
public:
    tqgDX9RecordingTexture(tqgDX9RecordingDevice* device, tqUint32 width, tqUint32 height, tqUint32 levels,
                           tqUint32 usage, D3DFORMAT format, D3DPOOL pool);
    ~tqgDX9RecordingTexture() override;

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    tqUint32 GetLevelCount() override;
    HRESULT GetLevelDesc(tqUint32 level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(tqUint32 level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(tqUint32 level, D3DLOCKED_RECT* locked, const RECT* rect, tqUint32 flags) override;
    HRESULT UnlockRect(tqUint32 level) override;

    std::vector<tqgDX9RecordingImagePtr> m_levels;
    // Made at the first GetSurfaceLevel of a level; the texture holds one reference on each.
    std::vector<tqgDX9RecordingSurface*> m_surfaces;
    tqgDX9RecordingResourceState m_state;
};

class tqgDX9RecordingVolumeTexture : public tqgDX9Recorded<IDirect3DVolumeTexture9>
{
public:
    tqgDX9RecordingVolumeTexture(tqgDX9RecordingDevice* device, tqUint32 width, tqUint32 height,
                                 tqUint32 depth, tqUint32 levels, tqUint32 usage, D3DFORMAT format,
                                 D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    tqUint32 GetLevelCount() override;
    HRESULT LockBox(tqUint32 level, D3DLOCKED_BOX* locked, const D3DBOX* box, tqUint32 flags) override;
    HRESULT UnlockBox(tqUint32 level) override;

    std::vector<tqgDX9RecordingImagePtr> m_levels;
    tqgDX9RecordingResourceState m_state;
};

class tqgDX9RecordingCubeTexture : public tqgDX9Recorded<IDirect3DCubeTexture9>
{
public:
    tqgDX9RecordingCubeTexture(tqgDX9RecordingDevice* device, tqUint32 edge, tqUint32 levels, tqUint32 usage,
                               D3DFORMAT format, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    tqUint32 GetLevelCount() override;
    HRESULT GetLevelDesc(tqUint32 level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, tqUint32 level, D3DLOCKED_RECT* locked, const RECT* rect,
                     tqUint32 flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, tqUint32 level) override;

    // Six faces, each a chain.
    std::vector<tqgDX9RecordingImagePtr> m_faces[6];
    tqgDX9RecordingResourceState m_state;
};

// A vertex or index buffer: bytes with a length.
template <typename Interface> class tqgDX9RecordingBuffer : public tqgDX9Recorded<Interface>
{
public:
    tqgDX9RecordingBuffer(const char* kind, tqgDX9RecordingDevice* device, tqUint32 length, tqUint32 usage,
                          D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT Lock(tqUint32 offset, tqUint32 size, void** data, tqUint32 flags) override;
    HRESULT Unlock() override;
    // The vertex buffer's description; index buffers have no use for it.
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc);

    std::vector<tqUint8> m_bytes;
    tqBool m_locked = false;
    tqgDX9RecordingResourceState m_state;
};

typedef tqgDX9RecordingBuffer<IDirect3DVertexBuffer9> tqgDX9RecordingVertexBuffer;
typedef tqgDX9RecordingBuffer<IDirect3DIndexBuffer9> tqgDX9RecordingIndexBuffer;

// Objects without contents of their own: declarations and shaders.
class tqgDX9RecordingDeclaration : public tqgDX9Recorded<IDirect3DVertexDeclaration9>
{
public:
    explicit tqgDX9RecordingDeclaration(const D3DVERTEXELEMENT9* elements);
    // Up to and with the end marker.
    std::vector<D3DVERTEXELEMENT9> m_elements;
};

class tqgDX9RecordingVertexShader : public tqgDX9Recorded<IDirect3DVertexShader9>
{
public:
    tqgDX9RecordingVertexShader() : tqgDX9Recorded("d3dVertexShader") {}
};

class tqgDX9RecordingPixelShader : public tqgDX9Recorded<IDirect3DPixelShader9>
{
public:
    tqgDX9RecordingPixelShader() : tqgDX9Recorded("d3dPixelShader") {}
};
