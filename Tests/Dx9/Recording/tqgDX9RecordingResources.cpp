/*
 * Keeps Direct3D resources in plain memory, so that code under test can lock and fill them and
 * tests can look at the bytes. Textures build one image per level through tqgDX9MakeChain and pass
 * their locks on to it; the image checks the area and flags and works out the address. Buffers do
 * the same over a single byte array. Each resource carries a state with its device, usage and
 * pool, which also keeps the device's default-pool count. Lock calls settle the result, log it,
 * and fill the caller's structure only on success.
 */
#include "Tests/Dx9/Recording/tqgDX9RecordingResources.h"

#include <algorithm>
#include <cstring>

#include "Tests/Dx9/Recording/tqgDX9RecordingDevice.h"

typedef tqgRecordingLog L;

namespace
{
std::string rectText(const RECT* rect)
{
    if (rect == nullptr)
    {
        return "null";
    }
    return "[" + L::number(rect->left) + "," + L::number(rect->top) + "," + L::number(rect->right) + "," +
           L::number(rect->bottom) + "]";
}

// Halves once per level and never goes below 1: a size of 5 gives 5, 2, 1, 1. level has to stay
// below 32, as a wider shift of a 32-bit value is undefined.
tqUint32 levelSize(tqUint32 size, tqUint32 level)
{
    return std::max<tqUint32>(1, size >> level);
}

// Clears the whole structure first, so fields not set here read as zero and not as what the caller
// left in them. desc must not be null.
void describe(const tqgDX9RecordingImage& image, const tqgDX9RecordingResourceState& state,
              D3DRESOURCETYPE type, D3DSURFACE_DESC* desc)
{
    *desc = D3DSURFACE_DESC();
    desc->Format = image.format;
    desc->Type = type;
    desc->Usage = state.usage;
    desc->Pool = state.pool;
    desc->Width = image.width;
    desc->Height = image.height;
}
} // namespace

// Image locks use this to turn a left edge into a byte offset, so a format with another size needs
// its own case. Formats not listed count as four bytes, D3DFMT_A8R8G8B8 and D3DFMT_D24S8 among
// them.
tqUint32 tqgDX9BytesPerTexel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_P8:
    case D3DFMT_R3G3B2:
    case D3DFMT_A4L4:
    case D3DFMT_A1:
        return 1;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8L8:
    case D3DFMT_A8P8:
    case D3DFMT_L16:
    case D3DFMT_INDEX16:
    case D3DFMT_D16:
    case D3DFMT_D15S1:
        return 2;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A16B16G16R16:
    case D3DFMT_G32R32F:
        return 8;
    case D3DFMT_A32B32G32R32F:
        return 16;
    default:
        return 4;
    }
}

// The order matters: the slice pitch comes from the row pitch, and the storage from the slice
// pitch. The padding makes rows longer than their texels, so code that steps by width times texel
// size instead of by the pitch writes to the wrong place and shows up in a test.
tqgDX9RecordingImage::tqgDX9RecordingImage(tqUint32 w, tqUint32 h, tqUint32 d, D3DFORMAT f)
    : width(w), height(h), depth(d), format(f)
{
    pitch = tqInt32(rowBytes() + TQG_DX9_RECORDING_ROW_PADDING);
    slicePitch = pitch * tqInt32(height);
    bytes.assign(size_t(slicePitch) * depth, 0);
}

// Refusals come before any change, so a failed lock leaves both the bytes and the lock flag alone.
// front and back form a half-open range of slices; flat images pass 0 and 1. An image takes one
// lock at a time, even for areas that do not overlap.
HRESULT tqgDX9RecordingImage::lock(const RECT* rect, tqUint32 front, tqUint32 back, tqUint32 flags,
                                   tqBool dynamic, void** bits)
{
    if (bits == nullptr || locked || front >= back || back > depth)
    {
        return D3DERR_INVALIDCALL;
    }
    RECT area = {0, 0, tqInt32(width), tqInt32(height)};
    if (rect != nullptr)
    {
        area = *rect;
        // Right and bottom are exclusive, and empty or reversed areas are refused. On a 64x64
        // image {32,0,64,64} is accepted, while {32,0,65,64} and {32,0,32,64} are not.
        if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
            area.right > tqInt32(width) || area.bottom > tqInt32(height))
        {
            return D3DERR_INVALIDCALL;
        }
    }
    if (flags & D3DLOCK_DISCARD)
    {
        // Discarding is granted only to dynamic resources.
        if (!dynamic)
        {
            return D3DERR_INVALIDCALL;
        }
        // Marks the whole image, not just the locked area, so a test can see which bytes were not
        // written again after the discard.
        std::fill(bytes.begin(), bytes.end(), tqUint8(TQG_DX9_RECORDING_DISCARD_MARKER));
    }
    // The address is built from slices, rows and texels in turn: slice 0, top 2 and left 3 in a
    // four-byte format start at 2 * pitch + 12. Widening to size_t before multiplying keeps large
    // images from overflowing 32 bits.
    locked = true;
    *bits = bytes.data() + size_t(front) * slicePitch + size_t(area.top) * pitch +
            size_t(area.left) * tqgDX9BytesPerTexel(format);
    return D3D_OK;
}

HRESULT tqgDX9RecordingImage::unlock()
{
    if (!locked)
    {
        return D3DERR_INVALIDCALL;
    }
    locked = false;
    return D3D_OK;
}

// A levels value of 0 asks for the full chain down to 1x1x1: 8x2 gives 8x2, 4x1, 2x1 and 1x1. Any
// other value is taken as it is, so 8x2 with 6 levels ends in three 1x1 images.
std::vector<tqgDX9RecordingImagePtr> tqgDX9MakeChain(tqUint32 width, tqUint32 height, tqUint32 depth,
                                                     tqUint32 levels, D3DFORMAT format)
{
    std::vector<tqgDX9RecordingImagePtr> chain;
    for (tqUint32 level = 0; levels == 0 || level < levels; ++level)
    {
        const tqUint32 w = levelSize(width, level);
        const tqUint32 h = levelSize(height, level);
        const tqUint32 d = levelSize(depth, level);
        chain.push_back(std::make_shared<tqgDX9RecordingImage>(w, h, d, format));
        // The only way out of the loop when levels is 0. It is always reached, since each size
        // gets to 1 after at most 31 halvings.
        if (levels == 0 && w == 1 && h == 1 && d == 1)
        {
            break;
        }
    }
    return chain;
}

tqgDX9RecordingResourceState::tqgDX9RecordingResourceState(tqgDX9RecordingDevice* d, tqUint32 u, D3DPOOL p,
                                                           tqBool counted)
    : device(d), usage(u), pool(p)
{
    // poolCount stays null for resources that do not count, and the destructor goes by that, so
    // each increment is matched by exactly one decrement.
    if (counted && pool == D3DPOOL_DEFAULT)
    {
        poolCount = device->m_pool;
        ++poolCount->defaultPoolResources;
    }
}

tqgDX9RecordingResourceState::~tqgDX9RecordingResourceState()
{
    if (poolCount)
    {
        --poolCount->defaultPoolResources;
    }
}

HRESULT tqgDX9RecordingResourceState::getDevice(IDirect3DDevice9** out) const
{
    if (out == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // Uses hold() and not AddRef(), so the log shows GetDevice without an extra AddRef line. The
    // reference belongs to the caller, who has to release it.
    device->hold();
    *out = device;
    return D3D_OK;
}

// The image is shared: a surface made for a texture level sees the same bytes as the texture and
// keeps them alive if it outlasts it.
tqgDX9RecordingSurface::tqgDX9RecordingSurface(tqgDX9RecordingDevice* device, tqgDX9RecordingImagePtr image,
                                               tqUint32 usage, D3DPOOL pool, tqBool counted)
    : tqgDX9Recorded("d3dSurface"), m_image(std::move(image)), m_state(device, usage, pool, counted)
{
}

HRESULT tqgDX9RecordingSurface::GetDevice(IDirect3DDevice9** device)
{
    record("GetDevice");
    return m_state.getDevice(device);
}

HRESULT tqgDX9RecordingSurface::GetDesc(D3DSURFACE_DESC* desc)
{
    record("GetDesc");
    describe(*m_image, m_state, D3DRTYPE_SURFACE, desc);
    return D3D_OK;
}

HRESULT tqgDX9RecordingSurface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, tqUint32 flags)
{
    void* bits = nullptr;
    // The lock flag sits in the shared image, so while a texture level is locked through its
    // surface, locking that level through the texture fails, and the other way round.
    const HRESULT result = m_image->lock(rect, 0, 1, flags, m_state.dynamic(), &bits);
    record("LockRect", rectText(rect) + "," + L::hex(flags) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        locked->Pitch = m_image->pitch;
        locked->pBits = bits;
    }
    return result;
}

HRESULT tqgDX9RecordingSurface::UnlockRect()
{
    const HRESULT result = m_image->unlock();
    record("UnlockRect", "->" + tqgDX9ResultText(result));
    return result;
}

// m_surfaces takes its size from m_levels, so m_levels has to be declared before it in the class.
// The slots start null and are filled by GetSurfaceLevel on demand.
tqgDX9RecordingTexture::tqgDX9RecordingTexture(tqgDX9RecordingDevice* device, tqUint32 width, tqUint32 height,
                                               tqUint32 levels, tqUint32 usage, D3DFORMAT format,
                                               D3DPOOL pool)
    : tqgDX9Recorded("d3dTexture"), m_levels(tqgDX9MakeChain(width, height, 1, levels, format)),
      m_surfaces(m_levels.size(), nullptr), m_state(device, usage, pool)
{
}

tqgDX9RecordingTexture::~tqgDX9RecordingTexture()
{
    for (tqgDX9RecordingSurface* surface : m_surfaces)
    {
        if (surface != nullptr)
        {
            // Gives up only the texture's own reference; a surface that someone else still holds
            // lives on.
            surface->drop();
        }
    }
}

HRESULT tqgDX9RecordingTexture::GetDevice(IDirect3DDevice9** device)
{
    record("GetDevice");
    return m_state.getDevice(device);
}

tqUint32 tqgDX9RecordingTexture::GetLevelCount()
{
    record("GetLevelCount");
    return tqUint32(m_levels.size());
}

HRESULT tqgDX9RecordingTexture::GetLevelDesc(tqUint32 level, D3DSURFACE_DESC* desc)
{
    const HRESULT result = level < m_levels.size() && desc != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    record("GetLevelDesc", L::number(level) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        describe(*m_levels[level], m_state, D3DRTYPE_SURFACE, desc);
    }
    return result;
}

HRESULT tqgDX9RecordingTexture::GetSurfaceLevel(tqUint32 level, IDirect3DSurface9** surface)
{
    const HRESULT result = level < m_levels.size() && surface != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    // A level's surface is made once and kept, so repeated calls return the same object under the
    // same name in the log. It has to exist before the log line below, which prints that name.
    if (result == D3D_OK && m_surfaces[level] == nullptr)
    {
        // The level's bytes are the texture's: the texture counts in the pool, not the surface.
        m_surfaces[level] =
            new tqgDX9RecordingSurface(m_state.device, m_levels[level], m_state.usage, m_state.pool, false);
    }
    record("GetSurfaceLevel",
           L::number(level) + "->" +
               (result == D3D_OK ? m_surfaces[level]->m_name.get() : tqgDX9ResultText(result)));
    if (result == D3D_OK)
    {
        // The surface's first reference belongs to the texture and this one to the caller, so the
        // count is 2 after the first call.
        m_surfaces[level]->hold();
        *surface = m_surfaces[level];
    }
    return result;
}

HRESULT tqgDX9RecordingTexture::LockRect(tqUint32 level, D3DLOCKED_RECT* locked, const RECT* rect,
                                         tqUint32 flags)
{
    void* bits = nullptr;
    // The level is checked before it is used as an index; a bad one is logged and refused and
    // never reaches the image.
    const HRESULT result = level < m_levels.size() && locked != nullptr
                               ? m_levels[level]->lock(rect, 0, 1, flags, m_state.dynamic(), &bits)
                               : D3DERR_INVALIDCALL;
    record("LockRect",
           L::number(level) + "," + rectText(rect) + "," + L::hex(flags) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        locked->Pitch = m_levels[level]->pitch;
        locked->pBits = bits;
    }
    return result;
}

HRESULT tqgDX9RecordingTexture::UnlockRect(tqUint32 level)
{
    const HRESULT result = level < m_levels.size() ? m_levels[level]->unlock() : D3DERR_INVALIDCALL;
    record("UnlockRect", L::number(level) + "->" + tqgDX9ResultText(result));
    return result;
}

// Depth shrinks along with width and height: 4x4x4 with levels 0 gives sizes 4, 2 and 1, three
// levels in all.
tqgDX9RecordingVolumeTexture::tqgDX9RecordingVolumeTexture(tqgDX9RecordingDevice* device, tqUint32 width,
                                                           tqUint32 height, tqUint32 depth, tqUint32 levels,
                                                           tqUint32 usage, D3DFORMAT format, D3DPOOL pool)
    : tqgDX9Recorded("d3dVolumeTexture"), m_levels(tqgDX9MakeChain(width, height, depth, levels, format)),
      m_state(device, usage, pool)
{
}

HRESULT tqgDX9RecordingVolumeTexture::GetDevice(IDirect3DDevice9** device)
{
    record("GetDevice");
    return m_state.getDevice(device);
}

tqUint32 tqgDX9RecordingVolumeTexture::GetLevelCount()
{
    record("GetLevelCount");
    return tqUint32(m_levels.size());
}

HRESULT tqgDX9RecordingVolumeTexture::LockBox(tqUint32 level, D3DLOCKED_BOX* locked, const D3DBOX* box,
                                              tqUint32 flags)
{
    HRESULT result = D3DERR_INVALIDCALL;
    void* bits = nullptr;
    if (level < m_levels.size() && locked != nullptr)
    {
        tqgDX9RecordingImage& image = *m_levels[level];
        if (box == nullptr)
        {
            // No box means all slices of this level, whose depth may already be smaller than that
            // of level 0.
            result = image.lock(nullptr, 0, image.depth, flags, m_state.dynamic(), &bits);
        }
        else if (box->Right <= 0x7FFFFFFFu && box->Bottom <= 0x7FFFFFFFu)
        {
            // The test above keeps Right and Bottom from turning negative in the cast. Left and
            // Top need no such test: a value too large for tqInt32 becomes negative and image.lock
            // refuses it.
            const RECT rect = {tqInt32(box->Left), tqInt32(box->Top), tqInt32(box->Right),
                               tqInt32(box->Bottom)};
            // Front 1 and Back 3 cover slices 1 and 2, and the returned address starts one slice
            // pitch into the image.
            result = image.lock(&rect, box->Front, box->Back, flags, m_state.dynamic(), &bits);
        }
    }
    record("LockBox", L::number(level) + "," + L::hex(flags) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        locked->RowPitch = m_levels[level]->pitch;
        locked->SlicePitch = m_levels[level]->slicePitch;
        locked->pBits = bits;
    }
    return result;
}

HRESULT tqgDX9RecordingVolumeTexture::UnlockBox(tqUint32 level)
{
    const HRESULT result = level < m_levels.size() ? m_levels[level]->unlock() : D3DERR_INVALIDCALL;
    record("UnlockBox", L::number(level) + "->" + tqgDX9ResultText(result));
    return result;
}

tqgDX9RecordingCubeTexture::tqgDX9RecordingCubeTexture(tqgDX9RecordingDevice* device, tqUint32 edge,
                                                       tqUint32 levels, tqUint32 usage, D3DFORMAT format,
                                                       D3DPOOL pool)
    : tqgDX9Recorded("d3dCubeTexture"), m_state(device, usage, pool)
{
    // Every face gets a chain of its own with the same sizes, which is why face 0 can answer for
    // the level count and the level descriptions.
    for (auto& face : m_faces)
    {
        face = tqgDX9MakeChain(edge, edge, 1, levels, format);
    }
}

HRESULT tqgDX9RecordingCubeTexture::GetDevice(IDirect3DDevice9** device)
{
    record("GetDevice");
    return m_state.getDevice(device);
}

tqUint32 tqgDX9RecordingCubeTexture::GetLevelCount()
{
    record("GetLevelCount");
    return tqUint32(m_faces[0].size());
}

HRESULT tqgDX9RecordingCubeTexture::GetLevelDesc(tqUint32 level, D3DSURFACE_DESC* desc)
{
    const HRESULT result = level < m_faces[0].size() && desc != nullptr ? D3D_OK : D3DERR_INVALIDCALL;
    record("GetLevelDesc", L::number(level) + "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        describe(*m_faces[0][level], m_state, D3DRTYPE_SURFACE, desc);
    }
    return result;
}

HRESULT tqgDX9RecordingCubeTexture::LockRect(D3DCUBEMAP_FACES face, tqUint32 level, D3DLOCKED_RECT* locked,
                                             const RECT* rect, tqUint32 flags)
{
    void* bits = nullptr;
    // The face is checked before m_faces is indexed with it. Each level of each face has its own
    // lock flag, so several can be locked at once.
    const HRESULT result = face < 6 && level < m_faces[face].size() && locked != nullptr
                               ? m_faces[face][level]->lock(rect, 0, 1, flags, m_state.dynamic(), &bits)
                               : D3DERR_INVALIDCALL;
    record("LockRect", L::number(face) + "," + L::number(level) + "," + rectText(rect) + "," + L::hex(flags) +
                           "->" + tqgDX9ResultText(result));
    if (result == D3D_OK)
    {
        locked->Pitch = m_faces[face][level]->pitch;
        locked->pBits = bits;
    }
    return result;
}

HRESULT tqgDX9RecordingCubeTexture::UnlockRect(D3DCUBEMAP_FACES face, tqUint32 level)
{
    const HRESULT result =
        face < 6 && level < m_faces[face].size() ? m_faces[face][level]->unlock() : D3DERR_INVALIDCALL;
    record("UnlockRect", L::number(face) + "," + L::number(level) + "->" + tqgDX9ResultText(result));
    return result;
}

template <typename Interface>
tqgDX9RecordingBuffer<Interface>::tqgDX9RecordingBuffer(const char* kind, tqgDX9RecordingDevice* device,
                                                        tqUint32 length, tqUint32 usage, D3DPOOL pool)
    : tqgDX9Recorded<Interface>(kind), m_bytes(length, 0), m_state(device, usage, pool)
{
}

template <typename Interface> HRESULT tqgDX9RecordingBuffer<Interface>::GetDevice(IDirect3DDevice9** device)
{
    // The base class depends on the template parameter, so record is found only when named through
    // this.
    this->record("GetDevice");
    return m_state.getDevice(device);
}

template <typename Interface>
HRESULT tqgDX9RecordingBuffer<Interface>::Lock(tqUint32 offset, tqUint32 size, void** data, tqUint32 flags)
{
    const tqUint64 length = m_bytes.size();
    // A size of 0 means up to the end of the buffer. The sum is made in 64 bits: offset 16 with
    // size 0xFFFFFFF8 would wrap to 8 in 32 bits and pass the length check.
    const tqUint64 end = size == 0 ? length : tqUint64(offset) + size;
    HRESULT result = D3D_OK;
    // An offset equal to the length is refused too, so a buffer of length 0 can never be locked.
    if (data == nullptr || m_locked || offset >= length || end > length)
    {
        result = D3DERR_INVALIDCALL;
    }
    else if ((flags & D3DLOCK_DISCARD) && !m_state.dynamic())
    {
        result = D3DERR_INVALIDCALL;
    }
    this->record("Lock", L::number(offset) + "," + L::number(size) + "," + L::hex(flags) + "->" +
                             tqgDX9ResultText(result));
    if (result != D3D_OK)
    {
        return result;
    }
    if (flags & D3DLOCK_DISCARD)
    {
        // Marks the whole buffer whatever range was asked for: a discarding lock of bytes 20 to 49
        // in a 100-byte buffer overwrites all 100.
        std::fill(m_bytes.begin(), m_bytes.end(), tqUint8(TQG_DX9_RECORDING_DISCARD_MARKER));
    }
    m_locked = true;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

template <typename Interface> HRESULT tqgDX9RecordingBuffer<Interface>::Unlock()
{
    const HRESULT result = m_locked ? D3D_OK : D3DERR_INVALIDCALL;
    // The flag ends up cleared either way; the result above was taken from its old value, so it
    // has to be read first.
    m_locked = false;
    this->record("Unlock", "->" + tqgDX9ResultText(result));
    return result;
}

// Fills in usage, pool and size only; the remaining fields read as zero.
template <typename Interface> HRESULT tqgDX9RecordingBuffer<Interface>::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *desc = D3DVERTEXBUFFER_DESC{};
    desc->Usage = m_state.usage;
    desc->Pool = m_state.pool;
    desc->Size = tqUint32(m_bytes.size());
    return D3D_OK;
}

// The member functions are defined in this source file, so other files can link only to the
// instances named here. A buffer over another interface needs its own line.
template class tqgDX9RecordingBuffer<IDirect3DVertexBuffer9>;
template class tqgDX9RecordingBuffer<IDirect3DIndexBuffer9>;

// Copies the elements, so the caller's array need not outlive the call. That array must end with
// an element whose Stream is 0xFF, or the loop reads past it; a null pointer gives an empty list.
tqgDX9RecordingDeclaration::tqgDX9RecordingDeclaration(const D3DVERTEXELEMENT9* elements)
    : tqgDX9Recorded("declaration")
{
    // The end marker is kept too: a declaration must end with it.
    for (const D3DVERTEXELEMENT9* e = elements; e != nullptr; ++e)
    {
        // Stored before the test, so the marker goes in as well: position, normal and end marker
        // make three entries.
        m_elements.push_back(*e);
        if (e->Stream == 0xFF)
        {
            break;
        }
    }
}
