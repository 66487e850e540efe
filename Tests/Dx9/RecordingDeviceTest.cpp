// The recording device and fake D3DX that the back end's tests stand on: scripted adapters and answers,
// resources in memory with wide pitches, DISCARD marker bytes, locks outside a resource refused, Reset
// refused while the default pool is in use, one call log with the graphics core, and the D3DX scripts.

#include <cstring>

#include "Support/tqgDX9TestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

namespace
{
// TEST_F takes its first argument both as the fixture class and as the suite name, so the alias
// runs these tests on the shared fixture under a name of their own.
typedef tqgDX9RecordingTest RecordingDeviceTest;

// Adapter 0 keeps the script's defaults and adapter 1 gets values of its own, so an answer taken
// from the wrong adapter shows.
TEST_F(RecordingDeviceTest, AdaptersModesCapsAndChecksAnswerFromTheScript)
{
    tqgDX9RecordingScript& script = tqgDX9RecordingDirect3D::currentScript();
    // Copying adapter 0 gives the second adapter a complete set of values; only the fields the
    // test asks about are then changed.
    script.adapters.push_back(script.adapters[0]);
    std::strcpy(script.adapters[1].identifier.Description, "Second");
    script.adapters[1].modes = {
        {800, 600, 60, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, D3DFMT_R5G6B5}};
    script.adapters[1].refCaps.MaxActiveLights = 3;
    script.adapters[1].monitor = reinterpret_cast<HMONITOR>(0x42);
    // Only the pair of adapter 1 and the reference device is refused. The two CheckDeviceType
    // calls below differ in the device type alone, so they show that the script receives the
    // arguments of the call.
    script.checkDeviceType = [](tqUint32 adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, tqInt32)
    { return adapter == 1 && type == D3DDEVTYPE_REF ? D3DERR_NOTAVAILABLE : D3D_OK; };
    script.checkDepthStencilMatch = [](tqUint32, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT depth)
    { return depth == D3DFMT_D24S8 ? D3D_OK : D3DERR_NOTAVAILABLE; };

    IDirect3D9* direct3d = tqgDX9RecordingDirect3DCreate9(D3D_SDK_VERSION);
    // The name is read while the object lives, as the log is compared only after the Release.
    const std::string d3d = tqgRecordedNameOf(direct3d);
    EXPECT_EQ(direct3d->GetAdapterCount(), 2u);
    D3DADAPTER_IDENTIFIER9 identifier;
    EXPECT_EQ(direct3d->GetAdapterIdentifier(1, 0, &identifier), D3D_OK);
    EXPECT_STREQ(identifier.Description, "Second");
    EXPECT_LT(direct3d->GetAdapterIdentifier(2, 0, &identifier), 0);
    EXPECT_EQ(direct3d->GetAdapterModeCount(1, D3DFMT_R5G6B5), 2u);
    D3DDISPLAYMODE mode;
    // The index counts within the asked format, not within the whole list. The R5G6B5 modes are
    // 800x600 and 640x480, so index 1 is the mode that stands third in the script, and index 2 is
    // already past the end.
    EXPECT_EQ(direct3d->EnumAdapterModes(1, D3DFMT_R5G6B5, 1, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 640u);
    EXPECT_LT(direct3d->EnumAdapterModes(1, D3DFMT_R5G6B5, 2, &mode), 0);
    D3DCAPS9 caps;
    EXPECT_EQ(direct3d->GetDeviceCaps(1, D3DDEVTYPE_REF, &caps), D3D_OK);
    EXPECT_EQ(caps.MaxActiveLights, 3u);
    EXPECT_EQ(direct3d->CheckDeviceType(1, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 1),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3d->CheckDeviceType(1, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 1), D3D_OK);
    EXPECT_EQ(
        direct3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16),
        D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                          D3DRTYPE_SURFACE, D3DFMT_D24S8),
              D3D_OK);
    EXPECT_EQ(direct3d->GetAdapterMonitor(1), reinterpret_cast<HMONITOR>(0x42));
    direct3d->Release();

    const tqgDX9Calls log = calls();
    // Entry 0 precedes GetAdapterCount, the first call on the object; the thirteen calls made on
    // it, from GetAdapterCount to Release, are entries 1 to 13. Refused calls take an entry as
    // well, so a call added above shifts the indices below.
    ASSERT_EQ(log.size(), 14u);
    EXPECT_EQ(log[1], d3d + ".GetAdapterCount()");
    EXPECT_EQ(log[5], d3d + ".EnumAdapterModes(1,23,1->ok)");
    EXPECT_EQ(log[8], d3d + ".CheckDeviceType(1,2,22,22,1->0x88760003)");
    EXPECT_EQ(log[13], d3d + ".Release()");
}

// Queued answers come out in the order they went in, one for each call, and an empty queue answers
// D3D_OK. The expected list starts with the first call after makeDevice, so making the device must
// leave nothing in it.
TEST_F(RecordingDeviceTest, TestCooperativeLevelAnswersTheScriptThenOk)
{
    tqgDX9RecordingDevice* device = makeDevice();
    device->queueCooperativeLevel(D3DERR_DEVICELOST);
    device->queueCooperativeLevel(D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    const std::string name = device->m_name.get();
    EXPECT_EQ(calls(), (tqgDX9Calls{name + ".TestCooperativeLevel(->0x88760001)",
                                    name + ".TestCooperativeLevel(->0x88760869)",
                                    name + ".TestCooperativeLevel(->ok)"}));
    device->Release();
}

// Width 5 makes rows of 15, 10 and 5 bytes for three of the formats, so neither a pitch rounded to
// four bytes nor one equal to the row would pass.
TEST_F(RecordingDeviceTest, TextureLevelsKeepTheirRowsWithAPitchWiderThanARow)
{
    tqgDX9RecordingDevice* device = makeDevice();
    const struct
    {
        D3DFORMAT format;
        tqInt32 rowBytes;
    } rows[] = {{D3DFMT_A8R8G8B8, 20}, {D3DFMT_R8G8B8, 15}, {D3DFMT_R5G6B5, 10}, {D3DFMT_L8, 5}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.format);
        IDirect3DTexture9* texture = nullptr;
        // Levels 0 asks for the whole chain. Each side is halved, rounded down and kept at 1 or
        // more.
        ASSERT_EQ(device->CreateTexture(5, 3, 0, 0, row.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        // 5x3, 2x1, 1x1.
        ASSERT_EQ(texture->GetLevelCount(), 3u);
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(1, &desc);
        EXPECT_EQ(desc.Width, 2u);
        EXPECT_EQ(desc.Height, 1u);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, row.rowBytes + 16);
        // Row y is filled with 0x30 + y, so a byte read later tells which row it came from. Only
        // the texels are written, not the padding, which the last check of the loop relies on.
        for (int y = 0; y < 3; ++y)
        {
            std::memset(static_cast<tqUint8*>(locked.pBits) + y * locked.Pitch, 0x30 + y,
                        size_t(row.rowBytes));
        }
        texture->UnlockRect(0);
        // A rectangle starts at its first texel; the rows kept what was written.
        const RECT lower = {1, 2, 3, 3};
        // The rectangle has left 1 and top 2, so the pointer must lead into the third row, which
        // holds 0x32. The earlier lock had to be undone first, as a second lock of a level fails.
        ASSERT_EQ(texture->LockRect(0, &locked, &lower, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(*static_cast<tqUint8*>(locked.pBits), 0x32);
        const tqgDX9RecordingImage& image = *static_cast<tqgDX9RecordingTexture*>(texture)->m_levels[0];
        // Two whole pitches plus one texel; the row is five texels wide, so rowBytes / 5 is the
        // size of one. For R8G8B8 that is 2 * 31 + 3 = 65.
        EXPECT_EQ(static_cast<tqUint8*>(locked.pBits) - image.bytes.data(),
                  2 * (row.rowBytes + 16) + row.rowBytes / 5);
        // The padding between rows was never written.
        EXPECT_EQ(image.bytes[size_t(row.rowBytes)], 0);
        texture->UnlockRect(0);
        texture->Release();
    }
    device->Release();
}

// The buffer is first filled with 0x11 and locked again with NOOVERWRITE, which must keep the
// contents. Only then does the DISCARD lock follow, so the marker bytes can only come from that
// lock.
TEST_F(RecordingDeviceTest, DiscardLocksHandOutMarkerBytesAndOnlyOnDynamicResources)
{
    tqgDX9RecordingDevice* device = makeDevice();
    IDirect3DVertexBuffer9* dynamic = nullptr;
    IDirect3DVertexBuffer9* fixed = nullptr;
    device->CreateVertexBuffer(32, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &dynamic, nullptr);
    device->CreateVertexBuffer(32, 0, 0, D3DPOOL_MANAGED, &fixed, nullptr);
    void* data = nullptr;
    // Size 0 locks from the offset to the end, here all 32 bytes, so the memset stays inside the
    // lock.
    ASSERT_EQ(dynamic->Lock(0, 0, &data, 0), D3D_OK);
    std::memset(data, 0x11, 32);
    dynamic->Unlock();
    ASSERT_EQ(dynamic->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    EXPECT_EQ(static_cast<tqUint8*>(data)[31], 0x11);
    dynamic->Unlock();
    // Only bytes 8 to 15 are locked, yet all 32 must hold the marker, since DISCARD gives up the
    // whole buffer and not just the range. The check reads m_bytes because data points at byte 8.
    ASSERT_EQ(dynamic->Lock(8, 8, &data, D3DLOCK_DISCARD), D3D_OK);
    const tqUint8* bytes = static_cast<tqgDX9RecordingVertexBuffer*>(dynamic)->m_bytes.data();
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(bytes[i], 0xA5) << i;
    }
    dynamic->Unlock();
    // The managed buffer was made with usage 0, without D3DUSAGE_DYNAMIC, so DISCARD is refused
    // although the range is valid.
    EXPECT_EQ(fixed->Lock(0, 0, &data, D3DLOCK_DISCARD), D3DERR_INVALIDCALL);

    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    // The last byte of the last row: four texels of four bytes end at byte 15, and with a pitch of
    // 32 the offset is 3 * 32 + 15 = 111.
    EXPECT_EQ(static_cast<tqUint8*>(locked.pBits)[locked.Pitch * 3 + 15], 0xA5);
    texture->UnlockRect(0);
    // A braced list in a range loop needs one element type, hence the casts to the common base.
    // The device comes last, after the resources made from it.
    for (IUnknown* object : {static_cast<IUnknown*>(dynamic), static_cast<IUnknown*>(fixed),
                             static_cast<IUnknown*>(texture), static_cast<IUnknown*>(device)})
    {
        object->Release();
    }
}

TEST_F(RecordingDeviceTest, LocksOutsideAResourceAndUnbalancedLocksFail)
{
    tqgDX9RecordingDevice* device = makeDevice();
    IDirect3DIndexBuffer9* buffer = nullptr;
    device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer, nullptr);
    // The buffer has 64 bytes. 60+4 ends exactly at the end and passes, 60+8 runs over it. Offset
    // 64 fails even with size 0, as no byte is left to lock. In the last case the 32-bit sum wraps
    // to 16, so a check that only compares offset + size with the length would let it through.
    const struct
    {
        tqUint32 offset, size;
        HRESULT result;
    } ranges[] = {{0, 0, D3D_OK},
                  {60, 4, D3D_OK},
                  {60, 8, D3DERR_INVALIDCALL},
                  {64, 1, D3DERR_INVALIDCALL},
                  {64, 0, D3DERR_INVALIDCALL},
                  {0xFFFFFFF0u, 32, D3DERR_INVALIDCALL}};
    for (const auto& range : ranges)
    {
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(range.offset, range.size, &data, 0), range.result)
            << range.offset << "+" << range.size;
        // Only a granted lock is undone. A refused one must leave the buffer unlocked, which the
        // failing Unlock after the loop confirms.
        if (range.result == D3D_OK)
        {
            EXPECT_EQ(buffer->Unlock(), D3D_OK);
        }
    }
    void* data = nullptr;
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    // The refused second lock leaves the first in force, so one Unlock is enough.
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3DERR_INVALIDCALL);
    buffer->Unlock();
    buffer->Release();

    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(8, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    // Against a level of 8x4, in the order left, top, right, bottom: one texel too wide, one row
    // too low, a negative left edge, an empty width (3 to 3), and a right edge left of the left
    // one.
    const RECT rects[] = {{0, 0, 9, 4}, {0, 0, 8, 5}, {-1, 0, 2, 2}, {3, 1, 3, 2}, {4, 2, 2, 3}};
    for (const RECT& rect : rects)
    {
        D3DLOCKED_RECT locked;
        EXPECT_EQ(texture->LockRect(0, &locked, &rect, 0), D3DERR_INVALIDCALL)
            << rect.left << "," << rect.top;
    }
    D3DLOCKED_RECT locked;
    // The texture has levels 0 and 1, so 2 is the first index past the chain. Level 1 measures
    // 4x2, and a rectangle covering it exactly is still inside.
    EXPECT_EQ(texture->LockRect(2, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    const RECT lastLevel = {0, 0, 4, 2};
    EXPECT_EQ(texture->LockRect(1, &locked, &lastLevel, 0), D3D_OK);
    texture->UnlockRect(1);
    texture->Release();
    device->Release();
}

// Reset is tried at each step: with only a managed texture alive, with two default-pool resources,
// with one, and with none. The refusal must last until the final one is gone.
TEST_F(RecordingDeviceTest, ResetIsRefusedWhileADefaultPoolResourceLives)
{
    tqgDX9RecordingDevice* device = makeDevice();
    // Starting from the device's own parameters keeps everything valid but the width, so a refused
    // Reset can only be due to the live resources.
    D3DPRESENT_PARAMETERS parameters = device->m_parameters;
    parameters.BackBufferWidth = 128;
    IDirect3DTexture9* managed = nullptr;
    IDirect3DVertexBuffer9* pooled = nullptr;
    IDirect3DSurface9* offscreen = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr);
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
    device->CreateVertexBuffer(16, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &pooled, nullptr);
    device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &offscreen, nullptr);
    // The vertex buffer and the offscreen surface count. The managed texture does not, and neither
    // do the surfaces of the device's own swap chain.
    EXPECT_EQ(device->liveDefaultPoolResources(), 2);
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    pooled->Release();
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    offscreen->Release();
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
    // The swap chain follows the new size.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 128u);
    backBuffer->Release();
    managed->Release();
    device->Release();
}

TEST_F(RecordingDeviceTest, BoundObjectsAreHeldUntilUnboundAndEveryObjectIsCountedWhileItLives)
{
    tqgDX9RecordingDevice* device = makeDevice();
    // Taken after makeDevice, so that the device and whatever it made for itself are part of the
    // starting value.
    const int live = tqgDX9RecordingLive::count();
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
    EXPECT_EQ(tqgDX9RecordingLive::count(), live + 1);
    // The binding adds a reference, so the Release below drops the count from two to one and the
    // texture lives on. Unbinding drops the last one, which destroys the texture and lets Reset
    // through.
    device->SetTexture(0, texture);
    texture->Release();
    // The device's binding keeps it, and so Reset is still refused.
    EXPECT_EQ(tqgDX9RecordingLive::count(), live + 1);
    D3DPRESENT_PARAMETERS parameters = device->m_parameters;
    EXPECT_EQ(device->Reset(&parameters), D3DERR_INVALIDCALL);
    device->SetTexture(0, nullptr);
    EXPECT_EQ(tqgDX9RecordingLive::count(), live);
    EXPECT_EQ(device->Reset(&parameters), D3D_OK);
    device->Release();
}

TEST_F(RecordingDeviceTest, DeviceCallsAndGraphicsCoreCallsShareOneLog)
{
    tqgDX9RecordingDevice* device = makeDevice();
    const std::string name = device->m_name.get();
    tqgRecordedName core("context", &name);
    core.set("context");
    core.record("setLightingEnabled", "0");
    device->SetRenderState(D3DRS_LIGHTING, 0);
    core.record("flush");
    // Two triangles of three vertices at 20 bytes each, 120 bytes in all, as much as the draw call
    // may read.
    const tqUint8 vertices[2 * 3 * 20] = {};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, 20);
    // The named call then answers E_FAIL, and it still appears in the log with that result.
    device->failCall("BeginScene");
    EXPECT_EQ(device->BeginScene(), E_FAIL);
    EXPECT_EQ(calls(), (tqgDX9Calls{"context.setLightingEnabled(0)", name + ".SetRenderState(137,0->ok)",
                                    "context.flush()", name + ".DrawPrimitiveUP(4,2,20->ok)",
                                    name + ".BeginScene(->0x80004005)"}));
    EXPECT_EQ(device->renderState(D3DRS_LIGHTING), 0);
    // A state that was never set reads as -1, which tells it apart from one set to 0 such as the
    // lighting above.
    EXPECT_EQ(device->renderState(D3DRS_ZENABLE), -1);
    device->Release();
}

// The same compile call is made twice with only the script changed in between, once to succeed and
// once to fail. Success fills code and table and leaves errors null; failure does the reverse.
TEST_F(RecordingDeviceTest, CompilingHandsOutCodeAndTheScriptedConstantsOrTheErrors)
{
    // Name, register set, first register and register count: the matrix takes registers 4 to 7 and
    // the light register 8.
    tqgDX9RecordingD3DX::script().constants = {{"g_mWorld", D3DXRS_FLOAT4, 4, 4},
                                               {"g_vLight", D3DXRS_FLOAT4, 8, 1}};
    // Entry points come as untyped addresses, as they do from a loaded library, so the function
    // type in the cast must match the real signature.
    auto compile = reinterpret_cast<tqgD3DXCompileShaderFunction>(
        tqgDX9RecordingD3DX::findEntryPoint("D3DXCompileShader"));
    ASSERT_NE(compile, nullptr);
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    ID3DXConstantTable* table = nullptr;
    const char source[] = "float4 main() : COLOR { return 1; }";
    ASSERT_EQ(compile(source, sizeof(source), nullptr, nullptr, "main", "ps_3_0", 0, &code, &errors, &table),
              D3D_OK);
    EXPECT_EQ(errors, nullptr);
    EXPECT_GT(code->GetBufferSize(), 0u);
    D3DXHANDLE light = table->GetConstantByName(nullptr, "g_vLight");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(table->GetConstantByName(nullptr, "g_missing"), nullptr);
    D3DXCONSTANT_DESC desc;
    // Goes in as the room in desc, one description, and comes back as the number found.
    tqUint32 count = 1;
    ASSERT_EQ(table->GetConstantDesc(light, &desc, &count), D3D_OK);
    EXPECT_EQ(desc.RegisterIndex, 8u);
    EXPECT_EQ(desc.RegisterCount, 1u);
    code->Release();
    table->Release();

    tqgDX9RecordingD3DX::script().compileResult = E_FAIL;
    tqgDX9RecordingD3DX::script().compileErrors = "error X3000: syntax error";
    EXPECT_EQ(compile(source, sizeof(source), nullptr, nullptr, "main", "ps_3_0", 0, &code, &errors, &table),
              E_FAIL);
    // Both pointers still held the released objects of the first compile, so null here shows that
    // a failing compile clears its outputs.
    EXPECT_EQ(code, nullptr);
    EXPECT_EQ(table, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_STREQ(static_cast<const char*>(errors->GetBufferPointer()), "error X3000: syntax error");
    errors->Release();
}

TEST_F(RecordingDeviceTest, ImageReadersHandOutTheScriptedInformationAndATextureOfThatSize)
{
    tqgDX9RecordingDevice* device = makeDevice();
    // Width 16, height 8, depth 1 and three levels. The reader takes these from the script and not
    // from the bytes, so a buffer with only the four-letter mark and zeros is enough.
    tqgDX9RecordingD3DX::script().imageInfo = {16, 8, 1, 3, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE};
    auto read = reinterpret_cast<tqgD3DXCreateTextureFromFileInMemoryExFunction>(
        tqgDX9RecordingD3DX::findEntryPoint("D3DXCreateTextureFromFileInMemoryEx"));
    const tqUint8 dds[128] = {'D', 'D', 'S', ' '};
    D3DXIMAGE_INFO info = {};
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(read(device, dds, sizeof(dds), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                   D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
              D3D_OK);
    EXPECT_EQ(info.Width, 16u);
    EXPECT_EQ(info.MipLevels, 3u);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    const tqgDX9Calls log = calls();
    // The reader's own entry, the CreateTexture it makes on the device, and the GetLevelCount from
    // the check above. The texture is still alive here because its name is needed for the
    // comparison.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "d3dx.D3DXCreateTextureFromFileInMemoryEx(128->ok)");
    // Everything before the first dot is the device's name and is cut off. In the rest, 21 is
    // D3DFMT_A8R8G8B8 and 1 is D3DPOOL_MANAGED.
    EXPECT_EQ(log[1].substr(log[1].find('.')),
              ".CreateTexture(16,8,3,0x00000000,21,1," + tqgRecordedNameOf(texture) + "->ok)");
    texture->Release();

    tqgDX9RecordingD3DX::script().imageResult = E_FAIL;
    EXPECT_EQ(read(device, dds, sizeof(dds), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                   D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &texture),
              E_FAIL);
    // The pointer still held the texture released above, so the failing reader must have written
    // the null.
    EXPECT_EQ(texture, nullptr);
    device->Release();
}

// The name Script is used for a parameter, for its annotation and for an annotation of the second
// pass, so a lookup that ignores the owner would hand out the wrong text.
TEST_F(RecordingDeviceTest, EffectsAreBuiltFromTheScriptedParametersAnnotationsTechniquesAndPasses)
{
    tqgDX9RecordingEffectValue scriptAnnotation;
    scriptAnnotation.name = "Script";
    scriptAnnotation.type = D3DXPT_STRING;
    scriptAnnotation.text = "Technique=Main;";
    tqgDX9RecordingEffectValue scriptParameter;
    scriptParameter.name = "Script";
    scriptParameter.annotations = {scriptAnnotation};
    tqgDX9RecordingEffectValue target;
    target.name = "Blur";
    target.type = D3DXPT_TEXTURE2D;
    tqgDX9RecordingTechnique main;
    main.name = "Main";
    tqgDX9RecordingEffectValue passScript = scriptAnnotation;
    passScript.text = "Draw=Buffer;";
    // The first pass has no annotations and the second has one, so the lookups below can tell the
    // passes apart.
    main.passes = {tqgDX9RecordingPass(), tqgDX9RecordingPass{{passScript}}};
    tqgDX9RecordingD3DX::script().effectParameters = {scriptParameter, target};
    tqgDX9RecordingD3DX::script().effectTechniques = {main};

    tqgDX9RecordingDevice* device = makeDevice();
    auto create = reinterpret_cast<tqgD3DXCreateEffectFunction>(
        tqgDX9RecordingD3DX::findEntryPoint("D3DXCreateEffect"));
    ID3DXEffect* effect = nullptr;
    // The source text is a placeholder; what the effect contains comes from the script, which
    // therefore has to be filled before this call.
    ASSERT_EQ(create(device, "fx", 2, nullptr, nullptr, 0, nullptr, &effect, nullptr), D3D_OK);
    D3DXHANDLE parameter = effect->GetParameterByName(nullptr, "Script");
    D3DXHANDLE annotation = effect->GetAnnotationByName(parameter, "Script");
    ASSERT_NE(annotation, nullptr);
    EXPECT_NE(annotation, parameter);
    const char* text = nullptr;
    ASSERT_EQ(effect->GetString(annotation, &text), D3D_OK);
    EXPECT_STREQ(text, "Technique=Main;");
    // The parameter was given neither a string type nor a text, only its annotation was, so asking
    // it for a string fails.
    EXPECT_LT(effect->GetString(parameter, &text), 0);
    D3DXPARAMETER_DESC desc;
    // Indices follow the order of effectParameters: 0 is Script, 1 is Blur, and 2 is past the end
    // and gives null.
    ASSERT_EQ(effect->GetParameterDesc(effect->GetParameter(nullptr, 1), &desc), D3D_OK);
    EXPECT_STREQ(desc.Name, "Blur");
    EXPECT_EQ(desc.Type, D3DXPT_TEXTURE2D);
    EXPECT_EQ(effect->GetParameter(nullptr, 2), nullptr);
    D3DXHANDLE technique = effect->GetTechniqueByName("Main");
    ASSERT_NE(technique, nullptr);
    EXPECT_EQ(effect->GetTechniqueByName("Other"), nullptr);
    // The technique is chosen before Begin, which then reports the number of its passes, two here.
    ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
    tqUint32 passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 2u);
    EXPECT_EQ(effect->GetAnnotationByName(effect->GetPass(technique, 0), "Script"), nullptr);
    ASSERT_EQ(effect->GetString(effect->GetAnnotationByName(effect->GetPass(technique, 1), "Script"), &text),
              D3D_OK);
    EXPECT_STREQ(text, "Draw=Buffer;");
    effect->End();
    effect->Release();

    tqgDX9RecordingD3DX::script().effectResult = E_FAIL;
    EXPECT_EQ(create(device, "fx", 2, nullptr, nullptr, 0, nullptr, &effect, nullptr), E_FAIL);
    // effect still held the released object, so null shows that a failed creation clears the
    // output.
    EXPECT_EQ(effect, nullptr);
    device->Release();
}
} // namespace
