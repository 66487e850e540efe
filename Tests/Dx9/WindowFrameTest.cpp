// The Direct3D 9 window's frames: clearing and presenting, a lost device skipped until it can be reset,
// the order of a reset with every default-pool resource given up and made again, and resizes.

#include <string>

#include "Dx9/Support/tqgDX9WindowTestUtil.h"
#include "Graphics/Dx9/Texture/tqgTextureDX9.h"
#include "Graphics/Dx9/VertexSet/tqgVertexSetDX9.h"

namespace
{
// Logs both events; may hold a default-pool texture it forgets to give up.
class Handler : public tqgWindowDX9ResetEventHandler
{
public:
    // Writes to the same log as the recording device, so the position of the notifications among
    // the device calls can be checked.
    void onDeviceLost() override { tqgRecordingLog::record("handler.onDeviceLost()"); }
    void onDeviceReset() override { tqgRecordingLog::record("handler.onDeviceReset()"); }
};

class WindowFrameTest : public tqgDX9WindowTest
{
protected:
    // Narrows the log to the calls that make up a frame or a reset. State and resource calls are
    // left out, so tests can compare complete lists without depending on them.
    static tqgDX9Calls frameCalls()
    {
        return callsOf({"TestCooperativeLevel", "Clear", "BeginScene", "EndScene", "Present", "Reset",
                        "GetAdapterDisplayMode"});
    }
};

TEST_F(WindowFrameTest, AFrameClearsInTheClearColourAndPresents)
{
    ASSERT_TRUE(open());
    tqgRecordingLog::clear();
    EXPECT_TRUE(m_window->clearFrame());
    EXPECT_TRUE(m_window->presentFrame());
    EXPECT_EQ(frameCalls(),
              (tqgDX9Calls{"device.TestCooperativeLevel()", "device.Clear(0,0x00000003,0xFF4C4C66,1,0)",
                           "device.BeginScene()", "device.EndScene()", "device.Present()"}));

    // Depth writes switched off by the last frame come back on before the clear.
    m_window->m_displayContext->setDepthWriteEnabled(false);
    device()->m_name.set("device");
    tqgRecordingLog::clear();
    EXPECT_TRUE(m_window->clearFrame());
    EXPECT_EQ(device()->renderState(D3DRS_ZWRITEENABLE), 1);
    EXPECT_NE(m_window->m_displayContext->m_stateBits & tqgDisplayContext::STATE_DEPTH_WRITE, 0);
    // Ends the scene that clearFrame began, so the next clearFrame starts from a closed one.
    m_window->presentFrame();

    // The clear is unaffected by this, and the failure shows only in the result of presentFrame.
    device()->failCall("Present");
    EXPECT_TRUE(m_window->clearFrame());
    EXPECT_FALSE(m_window->presentFrame());
}

TEST_F(WindowFrameTest, ALostDeviceSkipsFramesUntilItCanBeResetThenResetsOnce)
{
    ASSERT_TRUE(open());
    for (int i = 0; i < 3; ++i)
    {
        // Answers are used up in order, one for each clearFrame: three times lost, then ready to
        // be reset.
        device()->queueCooperativeLevel(D3DERR_DEVICELOST);
    }
    device()->queueCooperativeLevel(D3DERR_DEVICENOTRESET);
    tqgRecordingLog::clear();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(m_window->clearFrame()) << "frame " << i;
    }
    // A skipped frame asks for the device's state and does nothing else. No scene is begun, so
    // there is nothing to present.
    EXPECT_EQ(frameCalls(), tqgDX9Calls(3, "device.TestCooperativeLevel()"));
    // The same call resets the device and goes on to clear, so the frame in which the device
    // returns is drawn.
    EXPECT_TRUE(m_window->clearFrame());
    const tqgDX9Calls calls = frameCalls();
    // After the reset the shadow map's mode is found again, which reads the display mode once more.
    ASSERT_EQ(calls.size(), 6u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "device.TestCooperativeLevel()");
    EXPECT_NE(calls[1].find(".GetAdapterDisplayMode(0)"), std::string::npos) << calls[1];
    EXPECT_EQ(calls[2], "device.Reset(640x480)");
    EXPECT_EQ(calls[4], "device.Clear(0,0x00000003,0xFF4C4C66,1,0)");
    EXPECT_EQ(calls[5], "device.BeginScene()");
}

TEST_F(WindowFrameTest, AResetGivesUpEveryDefaultPoolResourceFirstAndSendsTheStateBitsAgain)
{
    ASSERT_TRUE(open());
    tqgDisplayContext* context = m_window->m_displayContext;
    Handler handler;
    m_window->addResetEventHandler(&handler);
    m_window->addResetEventHandler(&handler); // listed once

    tqgTextureDX9* texture = static_cast<tqgTextureDX9*>(tqgTexture::s_create(context));
    // Two by two pixels of three bytes each make the 12 bytes.
    const tqUint8 rgb[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(texture->setImageData(2, 2, 0, 3, rgb));
    ASSERT_TRUE(texture->realize(true));
    tqgVertexSetDX9* set = static_cast<tqgVertexSetDX9*>(tqgVertexSet::s_create(context));
    set->allocate(3, 0x0001, true);
    // Lighting and wireframe are switched on so that sending them again after the reset can be
    // recognised in the log.
    context->setLightingEnabled(true);
    context->setWireframeEnabled(true);
    ASSERT_NE(m_window->m_shadowDepthTexture, nullptr);

    // The names are taken as strings now, because the reset releases these objects and the
    // pointers no longer lead to them afterwards.
    const std::string shadowDepth = tqgRecordedNameOf(m_window->m_shadowDepthTexture);
    const std::string dynamicTexture = tqgRecordedNameOf(texture->m_texture);
    const std::string buffer = tqgRecordedNameOf(set->m_vertexBuffer);
    tqgRecordingLog::clear();
    EXPECT_EQ(m_window->resetDevice(), D3D_OK);
    const std::vector<std::string> log = tqgRecordingLog::take();
    // Gives the index of the first log line that starts with the prefix, or -1. Calling rfind with
    // position 0 can match only at the start of the line.
    auto at = [&log](const std::string& prefix)
    {
        for (size_t i = 0; i < log.size(); ++i)
        {
            if (log[i].rfind(prefix, 0) == 0)
            {
                return int(i);
            }
        }
        return -1;
    };
    // The same search, beginning behind a given line. The calls looked for here count only if they
    // come after the reset.
    auto after = [&log](int from, const std::string& prefix)
    {
        for (size_t i = size_t(from + 1); i < log.size(); ++i)
        {
            if (log[i].rfind(prefix, 0) == 0)
            {
                return int(i);
            }
        }
        return -1;
    };
    const int shadowGone = at(shadowDepth + ".Release");
    const int textureGone = at(dynamicTexture + ".Release");
    const int bufferGone = at(buffer + ".Release");
    const int lost = at("handler.onDeviceLost");
    const int reset = at("device.Reset(640x480->ok)");
    // State 137 is D3DRS_LIGHTING, and state 8 in the next line is D3DRS_FILLMODE with 2 for
    // wireframe.
    const int lighting = after(reset, "device.SetRenderState(137,1");
    const int wireframe = after(reset, "device.SetRenderState(8,2");
    const int shadowMade = after(reset, "device.CreateTexture(1024,1024,1,0x00000002");
    const int textureMade = after(reset, "device.CreateTexture(2,2");
    const int bufferMade = after(reset, "device.CreateVertexBuffer");
    const int restored = at("handler.onDeviceReset");
    // Everything in the default pool goes before the handlers hear of the loss, and all of it is
    // back before they hear of the reset, so a handler can use the window's resources in
    // onDeviceReset.
    const std::vector<int> order = {shadowGone, textureGone, bufferGone,  lost,       reset,   lighting,
                                    wireframe,  shadowMade,  textureMade, bufferMade, restored};
    for (size_t i = 0; i < order.size(); ++i)
    {
        // A missing step has index -1, which would pass as smaller than its successor, so presence
        // is checked first.
        ASSERT_GE(order[i], 0) << "step " << i << " missing";
        // Step 6 is not compared with step 5, as the order of the two state calls does not matter.
        if (i > 0 && i != 6)
        {
            EXPECT_LT(order[i - 1], order[i]) << "step " << i;
        }
    }
    EXPECT_EQ(std::count(log.begin(), log.end(), "handler.onDeviceLost()"), 1);

    // A default-pool resource nobody gives up makes the reset fail, and the frame with it.
    IDirect3DTexture9* forgotten = nullptr;
    // Created directly on the device, so the window does not know of it. Direct3D 9 refuses a
    // reset while a default-pool resource is alive.
    device()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &forgotten,
                            nullptr);
    EXPECT_TRUE(tqgDX9Failed(m_window->resetDevice()));
    device()->queueCooperativeLevel(D3DERR_DEVICENOTRESET);
    EXPECT_FALSE(m_window->clearFrame());
    forgotten->Release();

    // The handler is a local object, so it has to leave the window's list before the test ends.
    // One removal empties the list although it was added twice.
    m_window->removeResetEventHandler(&handler);
    EXPECT_EQ(m_window->m_resetEventHandlers.getSize(), 0);
    // The set and the texture were created on the window's context and are released while the
    // window still exists.
    set->removeReference();
    texture->removeReference();
}

TEST_F(WindowFrameTest, OnlyAChangedNonEmptyClientAreaResetsTheDevice)
{
    ASSERT_TRUE(open());
    tqgRecordingLog::clear();
    EXPECT_TRUE(m_window->checkResize(false));
    // Only the height is zero, which is enough for the area to count as empty. The size is then
    // kept and no reset takes place.
    m_desktop.m_clientHeight = 0; // minimised
    EXPECT_TRUE(m_window->checkResize(false));
    EXPECT_TRUE(m_window->resize(640, 0));
    EXPECT_TRUE(callsOf({"Reset"}).empty());
    // The desktop reports the same size that is passed to resize, as it would after a real change
    // of the window.
    m_desktop.m_clientWidth = 800;
    m_desktop.m_clientHeight = 600;
    EXPECT_TRUE(m_window->resize(800, 600));
    EXPECT_EQ(callsOf({"Reset"}), tqgDX9Calls{"device.Reset(800x600)"});
    EXPECT_EQ(m_window->m_width, 800u);
    // The description of the back buffer is read again after the reset and must not keep the old
    // width.
    EXPECT_EQ(m_window->m_backBufferDesc.Width, 800u);
    device()->failCall("Reset");
    m_desktop.m_clientWidth = 900;
    // A changed size leads to a reset, and the failure of that reset becomes the result of resize.
    EXPECT_FALSE(m_window->resize(900, 600));
}

TEST_F(WindowFrameTest, SwitchingToFullScreenAndBackResetsTheDeviceAndForcingAWindowMakesANewOne)
{
    ASSERT_TRUE(open());
    tqgRecordingLog::clear();
    EXPECT_EQ(m_window->toggleFullscreen(), D3D_OK);
    EXPECT_TRUE(m_window->m_fullscreen);
    EXPECT_EQ(device()->m_parameters.Windowed, 0);
    EXPECT_EQ(device()->m_parameters.FullScreen_RefreshRateInHz, 60u);
    EXPECT_EQ(m_desktop.m_style, tqgWindowDX9PC::STYLE_FULLSCREEN);
    EXPECT_EQ(m_window->toggleFullscreen(), D3D_OK);
    EXPECT_FALSE(m_window->m_fullscreen);
    EXPECT_EQ(device()->m_parameters.Windowed, 1);
    // Both switches keep 640 by 480, so here it is the change of mode and not of size that causes
    // the two resets.
    EXPECT_EQ(callsOf({"Reset"}), (tqgDX9Calls{"device.Reset(640x480)", "device.Reset(640x480)"}));

    EXPECT_EQ(m_window->forceWindowed(), D3D_OK);
    ASSERT_NE(m_window->m_d3dDevice, nullptr);
    // The device of the first start bears the name "device", so a different name proves that it
    // was replaced and not reset.
    EXPECT_NE(tqgRecordedNameOf(m_window->m_d3dDevice), "device") << "a new device";
    // The context survives the change and has to be pointed at the new device, or its later calls
    // would go to the old one.
    EXPECT_EQ(tqgDX9Context(m_window->m_displayContext)->getDevice(), m_window->m_d3dDevice)
        << "the context draws through the new device";
    EXPECT_TRUE(m_desktop.m_boxes.empty());
    // A complete frame shows that the new device can be used without a further reset.
    EXPECT_TRUE(m_window->clearFrame());
    m_window->presentFrame();
}

} // namespace
