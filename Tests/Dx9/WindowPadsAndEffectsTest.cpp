// The desktop window's game pads and post effects: the pads opened by initialize with their 33 ms
// timer, polled on each timer message and the timer killed when none polls; the post effects' scene
// set-up before the frame clear, their targets around a device reset, and their release with the
// device.

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Dx9/Support/tqgDX9WindowTestUtil.h"
#include "Graphics/Dx9/PostEffect/tqgPostEffectDX9.h"
#include "PlatformInput/Support/tqFakeGamePad.h"
#include "Platform/Window/tqWindowMessages.h"

namespace
{
class WindowPadsTest : public tqgDX9WindowTest
{
protected:
    static std::vector<std::string> timerCalls()
    {
        std::vector<std::string> out;
        for (const std::string& line : tqgRecordingLog::take())
        {
            if (line.find("Timer(") != std::string::npos)
            {
                out.push_back(line);
            }
        }
        return out;
    }

    tqFakeGamePadSource m_source;
};

TEST_F(WindowPadsTest, APadStartsTheTimerAndEachTimerMessagePollsIt)
{
    auto pad = m_source.addDualStick(12);
    ASSERT_TRUE(open());
    EXPECT_TRUE(m_window->hasGamePad());
    EXPECT_EQ(timerCalls(), (std::vector<std::string>{"desktop.setTimer(4660,0,33)"}));
    pad->events = {{EV_KEY, BTN_JOYSTICK, 1}};
    m_window->handleMessage(VIEW_WINDOW, TQ_WM_TIMER, 0, 0);
    EXPECT_EQ(m_window->m_pads[0].m_buttons, 0x0002u);
    EXPECT_TRUE(timerCalls().empty());
    pad->unplugged = true;
    m_window->handleMessage(VIEW_WINDOW, TQ_WM_TIMER, 0, 0);
    EXPECT_EQ(timerCalls(), (std::vector<std::string>{"desktop.killTimer(4660,0)"}));
}

TEST_F(WindowPadsTest, WithoutAPadThereIsNoTimer)
{
    ASSERT_TRUE(open());
    EXPECT_FALSE(m_window->hasGamePad());
    EXPECT_TRUE(timerCalls().empty());
}

class WindowEffectsTest : public tqgDX9WindowTest
{
protected:
    // An effect whose technique sends the scene into its target Blur.
    tqgPostEffectDX9* loadEffect()
    {
        tqgDX9RecordingEffectValue annotation;
        annotation.name = "Script";
        annotation.type = D3DXPT_STRING;
        annotation.text = "Technique=Main;";
        tqgDX9RecordingEffectValue script;
        script.name = "Script";
        script.annotations = {annotation};
        tqgDX9RecordingEffectValue blur;
        blur.name = "Blur";
        blur.type = D3DXPT_TEXTURE;
        tqgDX9RecordingTechnique main;
        main.name = "Main";
        annotation.text = "RenderColorTarget=Blur;";
        main.annotations = {annotation};
        tqgDX9RecordingD3DX::script().effectParameters = {script, blur};
        tqgDX9RecordingD3DX::script().effectTechniques = {main};
        tqgPostEffectDX9* effect = new tqgPostEffectDX9(m_window->m_displayContext);
        tqIstream stream("fx", 2);
        EXPECT_TRUE(effect->loadFromStream(stream, m_window));
        return effect;
    }
};

TEST_F(WindowEffectsTest, AnEffectReplacesTheClearAndFollowsTheDevice)
{
    ASSERT_TRUE(open());
    tqgRecordingLog::clear();
    EXPECT_TRUE(m_window->clearFrame());
    EXPECT_EQ(callsOf({"Clear"}).size(), 1u);
    m_window->presentFrame();

    tqgPostEffectDX9* effect = loadEffect();
    m_window->addPostEffect(effect);
    tqgRecordingLog::clear();
    EXPECT_TRUE(m_window->clearFrame());
    // The scene goes into the effect's target, and the clear still runs there.
    const tqgDX9Calls calls = callsOf({"Clear", "SetRenderTarget"});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("device.SetRenderTarget(0,", 0), 0u);
    EXPECT_EQ(calls[1].rfind("device.Clear(", 0), 0u);
    m_window->presentFrame();

    const tqInt32 before = device()->liveDefaultPoolResources();
    m_window->invalidateDeviceObjects();
    EXPECT_EQ(effect->m_targets.getSize(), 0);
    EXPECT_LT(device()->liveDefaultPoolResources(), before);
    m_window->restoreDeviceObjects();
    EXPECT_EQ(effect->m_targets.getSize(), 1);

    EXPECT_EQ(effect->getReferenceCount(), 2);
    m_window->cleanup();
    EXPECT_TRUE(m_window->m_postEffects.isEmpty());
    EXPECT_EQ(effect->getReferenceCount(), 1);
    // Kept past its device, the effect does nothing more.
    EXPECT_FALSE(effect->execute(true));
    EXPECT_TRUE(effect->runPassScript("Draw=Buffer;"));
    effect->removeReference();
}
} // namespace
