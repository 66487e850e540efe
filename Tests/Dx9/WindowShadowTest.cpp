// The Direct3D 9 window's shadow map: its size rule, the mode the device allows and its define, the
// texture matrix, and what the pass's begin, end and unbind leave on the device, with the debug panels.

#include <cmath>
#include <string>

#include "Dx9/Support/tqgDX9WindowTestUtil.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Light/tqgLight.h"

namespace
{
// Follows the window's shadow map from its size and mode to the device state around a pass. A pass
// runs as begin, end and unbind: begin turns drawing into the map, end brings the window's own
// targets back and binds the map to a texture stage, and unbind puts that stage back to its
// defaults. The matrix test and part of the size test use windows that were never opened, while
// the rest read states and calls from the recording device. Some tests write m_shadowMapMode
// directly to reach the float map.
class WindowShadowTest : public tqgDX9WindowTest
{
protected:
    std::vector<std::string> defines()
    {
        tqArray<const char*> list;
        m_window->appendShadowDefines(list);
        std::vector<std::string> out;
        for (const char* name : list)
        {
            // The list holds a null pointer as its end mark, which cannot be made into a string;
            // "(end)" lets a test check that it is there and comes last.
            out.push_back(name != nullptr ? name : "(end)");
        }
        return out;
    }
};

TEST_F(WindowShadowTest, SizesAreBoundedRoundedUpAndAtLeastThirtyTwo)
{
    tqgWindowDX9PC fresh;
    fresh.setShadowMapSize(3000);
    EXPECT_EQ(fresh.getShadowMapSize(), 1024u) << "a fresh window keeps its 1024";
    const struct
    {
        tqUint32 size;
        tqUint32 expected;
    } rows[] = {{0, 1024}, {3000, 1024}, {100, 128}, {5, 32}, {2048, 2048}, {2049, 2048}, {1, 32}};
    tqgWindowDX9PC window;
    // All rows share one window, so their order matters. A size above 2048 leaves the old value:
    // 3000 keeps 1024, and 2049 keeps the 2048 of the row before. Smaller ones go up to a power of
    // two, so 100 becomes 128, while 5 would give 8 and is raised to 32.
    for (const auto& row : rows)
    {
        window.setShadowMapSize(row.size);
        EXPECT_EQ(window.getShadowMapSize(), row.expected) << row.size;
    }

    // A map that exists is made again in the new size.
    ASSERT_TRUE(open());
    ASSERT_NE(m_window->m_shadowColourTexture, nullptr);
    tqgRecordingLog::clear();
    m_window->setShadowMapSize(100);
    const tqgDX9Calls made = callsOf({"CreateTexture"});
    // Colour and depth textures are both made again, since they are attached together in a pass
    // and must agree in size.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0].find("CreateTexture(128,128,1,0x00000001,21,0"), std::string::npos) << made[0];
    EXPECT_NE(made[1].find("CreateTexture(128,128,1,0x00000002,202,0"), std::string::npos) << made[1];
}

TEST_F(WindowShadowTest, TheModeFollowsTheDepthTexturesTheDeviceTakes)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(m_window->getShadowMapMode(), 2);
    EXPECT_EQ(defines(), (std::vector<std::string>{"TQG_SHADOWS_HARDWARE", "(end)"}));
    // Written by hand to see the define of a mode that this device does not choose by itself.
    m_window->m_shadowMapMode = 4;
    EXPECT_EQ(defines(), (std::vector<std::string>{"TQG_SHADOWS_FLOATMAP", "(end)"}));
    m_window->removeReference();
    m_window = nullptr;

    tqgDX9RecordingScript script = tqgDX9RecordingScript::standard();
    // Only the depth texture is refused. The same format is still allowed as a plain surface, so
    // the window can open with its own depth buffer.
    script.checkDeviceFormat =
        [](tqUint32, D3DDEVTYPE, D3DFORMAT, tqUint32, D3DRESOURCETYPE type, D3DFORMAT f)
    { return type == D3DRTYPE_TEXTURE && f == D3DFMT_D24S8 ? D3DERR_NOTAVAILABLE : D3D_OK; };
    tqgDX9RecordingDirect3D::currentScript() = script;
    ASSERT_TRUE(open());
    EXPECT_EQ(m_window->getShadowMapMode(), 1);
    EXPECT_EQ(defines(), (std::vector<std::string>{"TQG_SHADOWS_NONE", "(end)"}));
    EXPECT_EQ(m_window->m_shadowDepthTexture, nullptr) << "no map without depth textures";
}

TEST_F(WindowShadowTest, TheTextureMatrixSqueezesLookupsInsideTheBorder)
{
    tqgWindowDX9PC window;
    // With true the light-space matrix is used, an identity in a new window, so the result is the
    // border transform alone. It maps x = -1 to 2.5 / 1024 and x = 1 to 1022.5 / 1024, the centres
    // of the outermost texels inside a border of two. The y scale is negative because texture rows
    // run downwards.
    const float* t = window.getShadowTextureMatrix(true);
    // s = 1024: k = 1020 / 1024, o = 0.5 + 0.5 / 1024.
    const float expected[16] = {0.498046875f,   0, 0, 0, 0, -0.498046875f, 0, 0, 0, 0, 1, 0, 0.50048828125f,
                                0.50048828125f, 0, 1};
    for (int i = 0; i < 16; ++i)
    {
        // Exact comparison works because these values are fractions over powers of two, which a
        // float holds without rounding.
        EXPECT_EQ(t[i], expected[i]) << i;
    }
    // The shadow matrix comes first: a scale by 2 and a move by 1 along x.
    const float scaleMove[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1};
    std::memcpy(window.m_shadowUtils.m_eyeToShadow, scaleMove, sizeof(scaleMove));
    t = window.getShadowTextureMatrix(false);
    EXPECT_EQ(t[0], 0.99609375f);
    EXPECT_EQ(t[5], -0.99609375f);
    EXPECT_EQ(t[10], 2.0f);
    // 1 * 0.498046875 + 0.50048828125. In the opposite order the offset would be doubled and moved
    // by 1, giving 2.0009765625.
    EXPECT_EQ(t[12], 0.99853515625f);
    EXPECT_EQ(t[13], 0.50048828125f);
    EXPECT_EQ(t[15], 1.0f);
    EXPECT_EQ(window.getShadowTextureMatrix(true)[12], 0.50048828125f)
        << "the light-space matrix is still the identity";
}

TEST_F(WindowShadowTest, APassDrawsDepthIntoTheMapBindsItAndUnbindsIt)
{
    ASSERT_TRUE(open());
    tqgCamera* camera = tqgCamera::s_create();
    tqgLight* light = tqgLight::s_create();
    tqgDisplayContextDX9* context = tqgDX9Context(m_window->m_displayContext);
    // A bias unlike the one the pass sets, so that the check after endShadowMapPass shows it was
    // put back.
    context->setDepthBias(0.25f);
    tqgRecordingLog::clear();

    m_window->beginShadowMapPass(nullptr, camera, light, true);
    EXPECT_EQ(context->getDepthBias(), 32.0f);
    EXPECT_EQ(context->getSlopeScaledDepthBias(), 1.5f);
    EXPECT_EQ(device()->renderState(D3DRS_COLORWRITEENABLE), 0);
    const std::string depthSurface = tqgRecordedNameOf(m_window->m_shadowDepthSurface);
    const std::string colourSurface = tqgRecordedNameOf(m_window->m_shadowColourSurface);
    // Clear reaches only as far as the viewport, so the whole map is cleared first and the
    // viewport is narrowed afterwards to 1024 - 2 * 2 = 1020. The two-texel border thus keeps the
    // far depth of 1, which clamped lookups at the edge then read.
    EXPECT_EQ(callsOf({"SetDepthStencilSurface", "SetRenderTarget", "SetViewport", "Clear"}),
              (tqgDX9Calls{
                  "device.SetDepthStencilSurface(" + depthSurface + ")",
                  "device.SetRenderTarget(0," + colourSurface + ")", "device.SetViewport(0,0,1024,1024,0,1)",
                  "device.Clear(0,0x00000002,0x00FFFFFF,1,0)", "device.SetViewport(2,2,1020,1020,0,1)"}));

    EXPECT_EQ(m_window->endShadowMapPass(1, false), 1);
    EXPECT_EQ(context->getDepthBias(), 0.25f);
    EXPECT_EQ(device()->renderState(D3DRS_COLORWRITEENABLE), 0xF);
    EXPECT_EQ(device()->renderState(D3DRS_STENCILENABLE), 0);
    // Stage 1 computes its coordinates from the eye-space position and uses no set from the
    // vertices, so stages 2 and 3 take sets 1 and 2.
    EXPECT_EQ(device()->textureStageState(1, D3DTSS_TEXCOORDINDEX), tqInt64(D3DTSS_TCI_CAMERASPACEPOSITION));
    EXPECT_EQ(device()->textureStageState(2, D3DTSS_TEXCOORDINDEX), 1);
    EXPECT_EQ(device()->textureStageState(3, D3DTSS_TEXCOORDINDEX), 2);
    // Four components with a division by the last one, as a projected lookup needs.
    EXPECT_EQ(device()->textureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), 4 + 256);
    EXPECT_EQ(device()->samplerState(1, D3DSAMP_MAGFILTER), tqInt64(D3DTEXF_LINEAR));
    EXPECT_EQ(device()->samplerState(1, D3DSAMP_ADDRESSU), tqInt64(D3DTADDRESS_CLAMP));
    EXPECT_EQ(device()->samplerState(1, D3DSAMP_MIPFILTER), tqInt64(D3DTEXF_NONE));
    EXPECT_EQ(device()->m_transforms.at(D3DTS_TEXTURE0 + 1).m[12], 0.50048828125f);
    const std::string depthTexture = tqgRecordedNameOf(m_window->m_shadowDepthTexture);
    const tqgDX9Calls bound = callsOf({"SetTexture", "SetDepthStencilSurface", "SetRenderTarget"});
    ASSERT_GE(bound.size(), 3u);
    // The device's own targets come back.
    EXPECT_NE(bound[0].find(".depthStencil)"), std::string::npos) << bound[0];
    EXPECT_NE(bound[1].find(".backBuffer)"), std::string::npos) << bound[1];
    // The map is bound only after the device's own targets are back, since a texture must not be
    // sampled while it is still being drawn into.
    EXPECT_EQ(bound[2], "device.SetTexture(1," + depthTexture + ")");

    m_window->unbindShadowMap();
    EXPECT_EQ(device()->textureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS), 0);
    for (tqUint32 s = 0; s < 4; ++s)
    {
        // Each stage reads the set of its own number again, which undoes the shift on stages 2 and
        // 3.
        EXPECT_EQ(device()->textureStageState(s, D3DTSS_TEXCOORDINDEX), s);
    }
    EXPECT_EQ(device()->samplerState(1, D3DSAMP_ADDRESSV), tqInt64(D3DTADDRESS_WRAP));
    EXPECT_EQ(device()->m_transforms.at(D3DTS_TEXTURE0 + 1).m[12], 0.0f);

    // The float map filters by points; the debug display writes colour and clears it red.
    m_window->m_shadowMapMode = 4;
    m_window->setShadowMapDebugDisplay(true);
    tqgRecordingLog::clear();
    m_window->beginShadowMapPass(nullptr, camera, light, true);
    EXPECT_EQ(device()->renderState(D3DRS_COLORWRITEENABLE), 0xF);
    // Flag 3 is the depth flag 2 of the first pass plus 1 for the colour target.
    EXPECT_EQ(callsOf({"Clear"}), tqgDX9Calls{"device.Clear(0,0x00000003,0x00FF0000,1,0)"});
    // The map goes to stage 0 this time, so the filter is checked on sampler 0.
    m_window->endShadowMapPass(0, true);
    EXPECT_EQ(device()->samplerState(0, D3DSAMP_MINFILTER), tqInt64(D3DTEXF_POINT));

    // The panels: 128 pixels each from the origin, the second one pixel right of the first.
    m_window->m_marginX = 10;
    m_window->m_marginY = 20;
    // Drawn vertices pile up over the test, and with the debug display on unbinding draws the
    // panels, so the count is taken just before it.
    const size_t before = device()->m_drawnVertices.size();
    m_window->unbindShadowMap();
    ASSERT_EQ(device()->m_drawnVertices.size(), before + 2);
    for (int panel = 0; panel < 2; ++panel)
    {
        const std::vector<tqUint8>& bytes = device()->m_drawnVertices[before + size_t(panel)];
        ASSERT_EQ(bytes.size(), 6 * sizeof(tqgDX9ImmediateVertex));
        std::vector<tqgDX9ImmediateVertex> v(6);
        std::memcpy(v.data(), bytes.data(), bytes.size());
        // The second panel starts at 10 + 128 + 1 = 139.
        const float x0 = panel == 0 ? 10.0f : 139.0f;
        // The bounds start reversed so that the first vertex sets them all; comparing extents
        // keeps the check free of the order of the corners.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const tqgDX9ImmediateVertex& vertex : v)
        {
            minX = std::min(minX, vertex.position[0]);
            maxX = std::max(maxX, vertex.position[0]);
            minY = std::min(minY, vertex.position[1]);
            maxY = std::max(maxY, vertex.position[1]);
            EXPECT_EQ(vertex.position[2], -0.01f);
            EXPECT_EQ(vertex.texCoord[1], vertex.position[1] == 20.0f ? 0.0f : 1.0f);
        }
        EXPECT_EQ(minX, x0);
        EXPECT_EQ(maxX, x0 + 128.0f);
        EXPECT_EQ(minY, 20.0f);
        EXPECT_EQ(maxY, 148.0f);
    }
    light->removeReference();
    camera->removeReference();
}

TEST_F(WindowShadowTest, WithoutADepthSurfaceThePassDoesNothing)
{
    ASSERT_TRUE(open());
    // The window stays open and only its map is dropped, so a pass that carried on regardless
    // would show in the recorded calls.
    m_window->releaseShadowMap();
    tqgCamera* camera = tqgCamera::s_create();
    tqgRecordingLog::clear();
    m_window->beginShadowMapPass(nullptr, camera, nullptr, true);
    EXPECT_TRUE(callsOf({"GetDepthStencilSurface", "SetRenderTarget", "Clear"}).empty());
    EXPECT_EQ(m_window->m_shadowMapMode, 0) << "released: found again when asked";
    camera->removeReference();
}

} // namespace
