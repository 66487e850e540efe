// Effect-script post processing over the recording device and the fake D3DX effect: the script
// commands, the targets an effect declares, the two phases the window runs, resets, and the window's
// list of effects.

#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Dx9/Support/tqgDX9ObjectTestUtil.h"
#include "Graphics/Dx9/PostEffect/tqgPostEffectDX9.h"
#include "Graphics/Dx9/Window/tqgWindowDX9.h"

namespace
{
typedef tqgRecordingLog L;
typedef tqgPostEffectDX9 E;

// Clearing, swapping and message polling do nothing here, so a Clear in the log comes from an
// effect's script and not from the window's own frame.
class TestWindow : public tqgWindowDX9
{
public:
    void clearBuffers() override {}
    void swapBuffers() override {}
    tqUint32 peekMessages(tqBool) override { return 0; }
};

// The type has to be D3DXPT_STRING, because the recording effect's GetString refuses a value of
// another type and the script would then not be read.
tqgDX9RecordingEffectValue stringValue(const char* name, const char* text)
{
    tqgDX9RecordingEffectValue v;
    v.name = name;
    v.type = D3DXPT_STRING;
    v.text = text;
    return v;
}

class PostEffectTest : public tqgDX9ObjectTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the window and torn down after it, so the window lives
        // wholly within the base's lifetime.
        tqgDX9ObjectTest::SetUp();
        m_window = new TestWindow();
        // The back buffer differs from the window size, so a target sized from the wrong one shows
        // up. The odd sizes also test rounding: 801 * 0.5 = 400.5 becomes 400, and 601 * 0.5 =
        // 300.5 becomes 300.
        m_window->m_presentParameters.BackBufferWidth = 801;
        m_window->m_presentParameters.BackBufferHeight = 601;
        m_window->m_width = 640;
        m_window->m_height = 480;
        // This is only the default. A test that wants other scripts calls scriptEffect again
        // before load(), because the recording effect copies its contents when it is created.
        scriptEffect("Technique=Main;", "RenderColorTarget=Blur;",
                     "RenderColorTarget0=Blur;Clear=Color;Draw=Buffer;RenderColorTarget=;");
    }
    void TearDown() override
    {
        m_window->removeReference();
        tqgDX9ObjectTest::TearDown();
    }
    // An effect with a half-size colour target Blur, a depth target Depth, a size parameter, and the
    // technique Main of one pass.
    static void scriptEffect(const char* main, const char* technique, const char* pass)
    {
        tqgDX9RecordingEffectValue script;
        script.name = "Script";
        script.annotations = {stringValue("Script", main)};
        tqgDX9RecordingEffectValue blur;
        blur.name = "Blur";
        blur.type = D3DXPT_TEXTURE;
        tqgDX9RecordingEffectValue ratio;
        ratio.name = "ViewportRatio";
        ratio.floats = {0.5f, 0.5f};
        blur.annotations = {ratio};
        tqgDX9RecordingEffectValue depth;
        depth.name = "Depth";
        depth.type = D3DXPT_TEXTURE2D;
        depth.semantic = "RENDERDEPTHSTENCILTARGET";
        tqgDX9RecordingEffectValue size;
        size.name = "Size";
        size.semantic = "VIEWPORTPIXELSIZE";
        size.floats = {0, 0};
        tqgDX9RecordingTechnique main_;
        main_.name = "Main";
        main_.annotations = {stringValue("Script", technique)};
        main_.passes = {tqgDX9RecordingPass{{stringValue("Script", pass)}}};
        // The order fixes the handles by index: the script is p0, Blur p1, Depth p2 and Size p3.
        // Tests compare log lines that contain "p1", so a parameter put in front of Blur would
        // break them.
        tqgDX9RecordingD3DX::script().effectParameters = {script, blur, depth, size};
        tqgDX9RecordingD3DX::script().effectTechniques = {main_};
    }
    // A loaded effect; the test owns the reference.
    E* load()
    {
        E* effect = new E(m_context);
        // The fake D3DXCreateEffect does not read the source, it only logs the size. The effect's
        // contents come from scriptEffect.
        tqIstream stream("fx-source", 9);
        EXPECT_TRUE(effect->loadFromStream(stream, m_window));
        return effect;
    }
    static std::string surfaceOf(const E::Target* target)
    {
        // GetSurfaceLevel adds a reference to the surface, so it is released as soon as its name
        // is read. Otherwise the reset test would count it as a live resource.
        IDirect3DSurface9* surface = nullptr;
        target->m_texture->GetSurfaceLevel(0, &surface);
        const std::string name = tqgRecordedNameOf(surface);
        surface->Release();
        return name;
    }
    // The effect's calls since the last look, without their results.
    static tqgDX9Calls effectCalls(const std::vector<std::string>& lines)
    {
        tqgDX9Calls out;
        for (const std::string& line : lines)
        {
            // A search from the end that may only start at position 0 is a test for a prefix. It
            // drops the lines of the device and those that begin with "d3dx.".
            if (line.rfind("effect", 0) == 0)
            {
                std::string call = line.substr(line.find('.') + 1);
                // The result follows the last arrow, so the cut takes the closing bracket with it
                // and one is put back: "Begin(0->result)" becomes "Begin(0)". A call logged
                // without an arrow, such as "EndPass()", stays as it is.
                const size_t result = call.rfind("->");
                out.push_back(result != std::string::npos ? call.substr(0, result) + ")" : call);
            }
        }
        return out;
    }

    TestWindow* m_window = nullptr;
};

TEST_F(PostEffectTest, TargetsTakeTheBackBufferSizeTimesTheirRatio)
{
    E* effect = load();
    const tqgDX9Calls made = deviceCalls({"CreateTexture"});
    ASSERT_EQ(made.size(), 2u);
    // The last argument is cut off before the comparison. Blur is created with the render target
    // usage and Depth with the depth stencil usage, both in the default pool. Depth has no
    // ViewportRatio and so gets the full 801 by 601.
    EXPECT_EQ(made[0].substr(0, made[0].rfind(',')), "CreateTexture(400,300,1,0x00000001,21,0");
    EXPECT_EQ(made[1].substr(0, made[1].rfind(',')), "CreateTexture(801,601,1,0x00000002,203,0");
    ASSERT_EQ(effect->m_targets.getSize(), 2);
    EXPECT_STREQ(effect->m_targets[0].m_name, "Blur");
    EXPECT_NE(effect->findTarget("Depth"), nullptr);
    // A target's name has to match in full, a leading part of it finds nothing.
    EXPECT_EQ(effect->findTarget("Blu"), nullptr);
    EXPECT_NE(effect->m_viewportSizeParameter, nullptr);
    effect->removeReference();
}

TEST_F(PostEffectTest, ScriptCommandsAsATable)
{
    E* effect = load();
    const std::string blur = surfaceOf(effect->findTarget("Blur"));
    const std::string depth = surfaceOf(effect->findTarget("Depth"));
    // The saved surfaces are what a script returns to when its value is empty or names no target.
    const std::string back = tqgRecordedNameOf(effect->m_savedRenderTarget);
    const std::string backDepth = tqgRecordedNameOf(effect->m_savedDepthStencil);
    struct Row
    {
        const char* script;
        tqBool pass;
        tqgDX9Calls calls;
    };
    // In a pass, a key that goes on after RenderColorTarget, with a 0 or a space, still counts; in
    // a technique it does not. Spaces are not trimmed from values, so " Blur" names no target and
    // the saved one is set. A value without its closing semicolon is lost, so "Clear=Color" clears
    // nothing.
    const Row rows[] = {
        {"RenderColorTarget0=Blur;", true, {"SetRenderTarget(0," + blur + ")"}},
        {"RenderColorTarget0=Blur;", false, {}},
        {"RenderColorTarget=Blur;", false, {"SetRenderTarget(0," + blur + ")"}},
        {"RenderColorTarget=;", true, {"SetRenderTarget(0," + back + ")"}},
        {"RenderColorTarget=Nowhere;", true, {"SetRenderTarget(0," + back + ")"}},
        {"RenderColorTarget = Blur;", true, {"SetRenderTarget(0," + back + ")"}},
        {"RenderColorTarget = Blur;", false, {}},
        {"RenderDepthStencilTarget=Depth;", false, {"SetDepthStencilSurface(" + depth + ")"}},
        {"RenderDepthStencilTarget=;", true, {"SetDepthStencilSurface(" + backDepth + ")"}},
        {"Clear=Color", true, {}},
        {"Clear=Color;", true, {"Clear(0,0x00000001,0xFF000000," + L::real(1.0f) + ",0)"}},
        {"Clear=Depth;", true, {"Clear(0,0x00000002,0xFF000000," + L::real(1.0f) + ",0)"}},
        {"Clear=Color;", false, {}},
        {"Draw=Buffer;", true, {"SetFVF(0x00000102)", "DrawPrimitiveUP(4,2,20)"}},
        {"Draw=Buffer", true, {}},
        {"Clear;Draw=Buffer;", true, {}}, // a command without "=" ends the script
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.script) + (row.pass ? " in a pass" : " in a technique"));
        tqgRecordingLog::clear();
        // The return value tells which kind of script ran, not whether it did anything: rows
        // without a device call give the same result as the others of their kind.
        if (row.pass)
        {
            EXPECT_TRUE(effect->runPassScript(row.script));
        }
        else
        {
            EXPECT_FALSE(effect->runTechniqueScript(row.script));
        }
        EXPECT_EQ(
            deviceCalls({"SetRenderTarget", "SetDepthStencilSurface", "Clear", "SetFVF", "DrawPrimitiveUP"}),
            row.calls);
    }
    // The quad as six vertices of (x, y, z, u, v).
    const float quad[30] = {1,  -1, 0.9f, 1, 1, -1, -1, 0.9f, 0, 1, -1, 1,  0.9f, 0, 0,
                            -1, 1,  0.9f, 0, 0, 1,  1,  0.9f, 1, 0, 1,  -1, 0.9f, 1, 1};
    // Two triangles of three vertices at 20 bytes are 120 bytes, the size of 30 floats. The size
    // is asserted first because memcmp would read past the end of a shorter record.
    ASSERT_EQ(m_device->m_drawnVertices.back().size(), sizeof(quad));
    EXPECT_EQ(std::memcmp(m_device->m_drawnVertices.back().data(), quad, sizeof(quad)), 0);
    effect->removeReference();
}

TEST_F(PostEffectTest, TheCommandGrammar)
{
    struct Row
    {
        const char* text;
        tqInt32 consumed;
        const char* key;
        const char* value;
    };
    // The consumed count is where the next command starts: after 4 characters of "A=b;C=d;" comes
    // "C=d;". Without a semicolon the whole text is consumed and the value stays empty; without
    // "=" the key stays empty too. Spaces are kept on both sides.
    const Row rows[] = {{"A=b;C=d;", 4, "A", "b"}, {"A=;", 3, "A", ""},           {"A=b", 3, "A", ""},
                        {"Ab;", 3, "", ""},        {" A = b ;", 8, " A ", " b "}, {"=x;", 3, "", "x"}};
    for (const Row& row : rows)
    {
        std::string_view key, value;
        EXPECT_EQ(E::parseCommand(row.text, key, value), row.consumed) << row.text;
        EXPECT_EQ(key, row.key) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

TEST_F(PostEffectTest, TheSceneSetUpRedirectsAndReturnsFalseThePassesDraw)
{
    E* effect = load();
    m_window->addPostEffect(effect);
    const std::string blur = surfaceOf(effect->findTarget("Blur"));
    // Loading and surfaceOf have logged calls of their own, which must not count as calls of the
    // scene set-up.
    tqgRecordingLog::clear();
    EXPECT_FALSE(m_window->beginPostEffects()); // the frame clear still runs
    EXPECT_EQ(deviceCalls({"SetRenderTarget"}), tqgDX9Calls{"SetRenderTarget(0," + blur + ")"});
    EXPECT_EQ(effect->m_colourTargetSet, 1);

    m_window->applyPostEffects();
    const tqgDX9Calls calls = effectCalls(tqgRecordingLog::take());
    // This only looks for a call somewhere in the list, so the order of the calls is not checked
    // here.
    auto has = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) != calls.end(); };
    EXPECT_TRUE(has("Begin(0)"));
    EXPECT_TRUE(has("SetTexture(p1," + tqgRecordedNameOf(effect->findTarget("Blur")->m_texture) + ")"));
    EXPECT_TRUE(has("BeginPass(0)"));
    EXPECT_TRUE(has("SetTexture(p1,null)")); // unbound before it becomes the target
    // D3DX needs CommitChanges for a parameter changed between BeginPass and EndPass to reach the
    // device before the draw.
    EXPECT_TRUE(has("CommitChanges()"));
    EXPECT_TRUE(has("EndPass()"));
    EXPECT_TRUE(has("End()"));
    m_window->removeAllPostEffects();
    effect->removeReference();
}

TEST_F(PostEffectTest, AMissingTechniqueOrScriptNeverDraws)
{
    // The three cases are a name the effect lacks, an empty name and a command without "=". The
    // scripts of technique and pass would both leave device calls if they were reached.
    const char* mains[] = {"Technique=Other;", "Technique=;", "Technique"};
    for (const char* main : mains)
    {
        SCOPED_TRACE(main);
        scriptEffect(main, "RenderColorTarget=Blur;", "Draw=Buffer;");
        E* effect = load();
        tqgRecordingLog::clear();
        EXPECT_FALSE(effect->execute(false));
        EXPECT_FALSE(effect->execute(true));
        EXPECT_EQ(deviceCalls({"SetRenderTarget", "DrawPrimitiveUP"}), tqgDX9Calls());
        effect->removeReference();
    }
}

TEST_F(PostEffectTest, AResetReleasesAndRemakesTheTargets)
{
    E* effect = load();
    effect->runTechniqueScript("RenderColorTarget=Blur;");
    EXPECT_GT(m_device->liveDefaultPoolResources(), 0);
    tqgRecordingLog::clear();
    effect->invalidateDeviceObjects();
    EXPECT_EQ(effect->m_targets.getSize(), 0);
    EXPECT_EQ(effect->m_savedRenderTarget, nullptr);
    // Direct3D 9 refuses a reset while a default pool resource is alive, so the targets and the
    // saved surfaces must all be let go here.
    EXPECT_EQ(m_device->liveDefaultPoolResources(), 0);
    EXPECT_EQ(effectCalls(tqgRecordingLog::take()), tqgDX9Calls{"OnLostDevice()"});
    effect->restoreDeviceObjects();
    EXPECT_EQ(effect->m_targets.getSize(), 2);
    EXPECT_NE(effect->m_savedRenderTarget, nullptr);
    EXPECT_EQ(deviceCalls({"CreateTexture"}).size(), 2u);
    effect->removeReference();
}

TEST_F(PostEffectTest, TheWindowsListHoldsAReferenceEachAndRemovesEveryMatchByName)
{
    E* a1 = new E(m_context);
    E* b = new E(m_context);
    E* a2 = new E(m_context);
    a1->setName("a");
    b->setName("b");
    a2->setName("a");
    m_window->addPostEffect(a1);
    m_window->addPostEffect(b);
    m_window->addPostEffect(a2);
    m_window->addPostEffect(nullptr);
    EXPECT_EQ(m_window->m_postEffects.getSize(), 3);
    // One reference belongs to the test and one to the list. The null added above is not counted
    // among the three entries.
    EXPECT_EQ(a1->getReferenceCount(), 2);
    // The two matches stand on either side of b, so a removal that stops at the first match or
    // skips entries would be noticed.
    m_window->removePostEffectsByName("a");
    ASSERT_EQ(m_window->m_postEffects.getSize(), 1);
    EXPECT_EQ(m_window->m_postEffects[0], b);
    EXPECT_EQ(a1->getReferenceCount(), 1);
    EXPECT_EQ(a2->getReferenceCount(), 1);
    m_window->removePostEffect(b);
    EXPECT_EQ(b->getReferenceCount(), 1);
    b->setName(nullptr);
    EXPECT_STREQ(b->getName(), "");
    for (E* e : {a1, b, a2})
    {
        e->removeReference();
    }
}

TEST_F(PostEffectTest, WithoutD3DXOrWithAStreamThatCannotSeekLoadingFails)
{
    // The entry point is a global that other tests use as well, so it is kept and put back.
    const tqgD3DXCreateEffectFunction create = tqgDX9D3DX.D3DXCreateEffect;
    tqgDX9D3DX.D3DXCreateEffect = nullptr;
    E* effect = new E(m_context);
    tqIstream stream("fx", 2);
    EXPECT_FALSE(effect->loadFromStream(stream, m_window));
    EXPECT_EQ(effect->m_effect, nullptr);
    tqgDX9D3DX.D3DXCreateEffect = create;
    tqIstream empty("", 0);
    // D3DXCreateEffect is back and the fake accepts a size of 0, so this failure comes from the
    // empty stream.
    EXPECT_FALSE(effect->loadFromStream(empty, m_window));
    effect->removeReference();
}
} // namespace
