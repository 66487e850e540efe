/*
 * Exercises the display context as a cache of drawing state: it remembers what is set and bound,
 * calls down only where needed, and holds a reference to each bound object. Recording classes log
 * each call under the object's name, and calls() returns the log and empties it, so a bare calls()
 * throws away the set-up's entries. Most tests set a starting point, clear the log, make one
 * change and compare the exact sequence. The lock tests add a second thread to see who really
 * holds a context.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Support/tqgGraphicsTestUtil.h"

namespace
{
typedef tqgRecordingTest DisplayContextTest;

TEST_F(DisplayContextTest, WindowMakesItsContextThroughTheCreatorWithDefaultStates)
{
    // A second window beside the fixture's, since this test needs to watch the context being made.
    tqgWindow* window = tqgWindow::s_create();
    static_cast<tqgRecordingWindow*>(window)->m_name.set("w");
    ASSERT_TRUE(window->initDisplayContext());
    tqgDisplayContext* context = window->m_displayContext;
    ASSERT_NE(context, nullptr);
    // The name can be given only once the context exists, so the calls from the first
    // initialisation do not carry it. They are cleared from the log before the second one.
    static_cast<tqgRecordingDisplayContext*>(context)->m_name.set("c");
    EXPECT_EQ(context->m_owner, window);
    EXPECT_EQ(context->getReferenceCount(), 1);

    // A second call keeps the context and sets the defaults again under the lock.
    calls();
    ASSERT_TRUE(window->initDisplayContext());
    EXPECT_EQ(window->m_displayContext, context);
    // The values are already in place, yet all the setters are called, so initialisation does not
    // skip equal state. The window's begin and end enclose them because they run with the lock
    // held.
    EXPECT_EQ(calls(),
              (tqgCalls{"w.beginContext()", "c.setTexture2DEnabled(0)", "c.setCullFaceEnabled(0,mode=2)",
                        "c.setDepthTestEnabled(1)", "c.setDepthWriteEnabled(1)", "c.setLightingEnabled(0)",
                        "c.setWireframeEnabled(0)", "c.setBlendEnabled(0,mode=1)", "w.endContext()"}));
    // 0x08 is the depth test and 0x10 depth writing, the two setters called with 1 above.
    EXPECT_EQ(context->m_stateBits, 0x18);

    // The constructor's defaults.
    EXPECT_EQ(context->m_cullMode, 2);
    EXPECT_EQ(context->m_blendMode, 1);
    EXPECT_EQ(context->m_materialMode, 1u);
    EXPECT_EQ(context->m_passMode, 1);
    EXPECT_EQ(context->m_reservedStageCount, 0);
    EXPECT_EQ(context->m_maxAnisotropy, 1);
    EXPECT_EQ(context->m_maxImmediateVertices, 65535u);
    float a = 0;
    float b = 0;
    context->getParameterPair(&a, &b);
    EXPECT_EQ(a, 0.0001f);
    EXPECT_EQ(b, 0.0001f);
    EXPECT_EQ(context->countBoundTextures(), 0);
    EXPECT_EQ(context->m_lock.getSpinCount(), 1000u);
    // The window holds the only reference to its context, so this frees both.
    window->removeReference();
}

// One transition from a starting state to a target. Bits and modes are separate because a mode can
// change while its enable bit stays the same.
struct StateCase
{
    const char* name;
    tqUint16 fromBits, fromCull, fromBlend;
    tqUint16 toBits, toCull, toBlend;
    tqgCalls expected;
};

TEST_F(DisplayContextTest, SetCurrentStateCallsOnlyTheSettersOfWhatChangedInBitOrder)
{
    // Bits from low to high: 0x01 lighting, 0x02 texturing, 0x04 blending, 0x08 depth test, 0x10
    // depth write, 0x20 culling, 0x40 wireframe. A changed mode calls its setter even while its
    // bit is off. In the last row 0x05 to 0x42 differ in 0x47, which gives lighting, texturing,
    // blending and wireframe, and culling joins them only because its mode goes from 2 to 1.
    const StateCase cases[] = {
        {"equal state", 0x1C, 2, 1, 0x1C, 2, 1, {}},
        {"blend mode alone, blending on", 0x1C, 2, 1, 0x1C, 2, 2, {"context.setBlendEnabled(1,mode=2)"}},
        {"blend mode alone, blending off", 0x18, 2, 1, 0x18, 2, 2, {"context.setBlendEnabled(0,mode=2)"}},
        {"cull mode alone", 0x38, 2, 1, 0x38, 1, 1, {"context.setCullFaceEnabled(1,mode=1)"}},
        {"every bit on",
         0x00,
         2,
         1,
         0x7F,
         2,
         1,
         {"context.setLightingEnabled(1)", "context.setTexture2DEnabled(1)",
          "context.setBlendEnabled(1,mode=1)", "context.setDepthTestEnabled(1)",
          "context.setDepthWriteEnabled(1)", "context.setCullFaceEnabled(1,mode=2)",
          "context.setWireframeEnabled(1)"}},
        {"every bit off",
         0x7F,
         2,
         1,
         0x00,
         2,
         1,
         {"context.setLightingEnabled(0)", "context.setTexture2DEnabled(0)",
          "context.setBlendEnabled(0,mode=1)", "context.setDepthTestEnabled(0)",
          "context.setDepthWriteEnabled(0)", "context.setCullFaceEnabled(0,mode=2)",
          "context.setWireframeEnabled(0)"}},
        {"some bits and the cull mode",
         0x05,
         2,
         1,
         0x42,
         1,
         1,
         {"context.setLightingEnabled(0)", "context.setTexture2DEnabled(1)",
          "context.setBlendEnabled(0,mode=1)", "context.setCullFaceEnabled(0,mode=1)",
          "context.setWireframeEnabled(1)"}},
    };
    for (const StateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Brings the context to the starting state whatever the previous row left, so the rows do
        // not depend on each other.
        m_context->setCurrentState(c.fromBits, c.fromCull, c.fromBlend);
        // Without the right starting state the expected calls mean nothing, so the test stops
        // here.
        ASSERT_EQ(m_context->m_stateBits, c.fromBits);
        calls();
        m_context->setCurrentState(c.toBits, c.toCull, c.toBlend);
        EXPECT_EQ(calls(), c.expected);
        EXPECT_EQ(m_context->m_stateBits, c.toBits);
        EXPECT_EQ(m_context->m_cullMode, c.toCull);
        EXPECT_EQ(m_context->m_blendMode, c.toBlend);
    }
}

TEST_F(DisplayContextTest, ReapplyCallsEverySetterWithTheCurrentBits)
{
    // 0x25 is lighting, blending and culling. All seven setters are expected, the four for bits
    // that are off included, so this call pushes the state down again even where nothing has
    // changed.
    m_context->setCurrentState(0x25, 2, 1);
    calls();
    m_context->reapplyCurrentState();
    EXPECT_EQ(calls(), (tqgCalls{"context.setLightingEnabled(1)", "context.setTexture2DEnabled(0)",
                                 "context.setBlendEnabled(1,mode=1)", "context.setDepthTestEnabled(0)",
                                 "context.setDepthWriteEnabled(0)", "context.setCullFaceEnabled(1,mode=2)",
                                 "context.setWireframeEnabled(0)"}));
}

TEST_F(DisplayContextTest, BlendModeSwitchesBlendingOnAgainOnlyWhileItIsOn)
{
    m_context->setCurrentState(0x18, 2, 1);
    calls();
    // Blending is off in 0x18, so the new mode is only stored. The device learns of it with the
    // next setBlendEnabled call, which carries the mode.
    m_context->setBlendMode(2);
    EXPECT_EQ(calls(), tqgCalls{});
    EXPECT_EQ(m_context->m_blendMode, 2);

    // 0x1C adds the blend bit 0x04, so the mode change now has to reach the device at once.
    m_context->setCurrentState(0x1C, 2, 2);
    calls();
    m_context->setBlendMode(1);
    EXPECT_EQ(calls(), tqgCalls{"context.setBlendEnabled(1,mode=1)"});
}

TEST_F(DisplayContextTest, TextureStagesMoveUpPastTheReservedStage)
{
    struct Row
    {
        tqInt32 reserved;
        tqInt32 hardware[4]; // hardware stage of requested stages 0 to 3
    };
    // The value acts as a one-based position: 0 reserves nothing, 1 reserves hardware stage 0 and
    // 2 reserves hardware stage 1. Stages below the reserved one keep their number and the others
    // move up by one, so with 2 stage 0 stays and stage 1 becomes 2.
    const Row rows[] = {{0, {0, 1, 2, 3}}, {1, {1, 2, 3, 4}}, {2, {0, 2, 3, 4}}};
    tqgTexture* t = makeTexture("t");
    for (const Row& row : rows)
    {
        // Changed only while no stage holds a texture, so each unbind goes to the same hardware
        // stage as its bind.
        m_context->m_reservedStageCount = row.reserved;
        for (tqInt32 stage = 0; stage < 4; ++stage)
        {
            SCOPED_TRACE(testing::Message() << "reserved " << row.reserved << " stage " << stage);
            const std::string h = std::to_string(row.hardware[stage]);
            m_context->setTexture(stage, t, 1);
            m_context->setTexture(stage, t, 1); // already there: nothing
            m_context->setTexture(stage, nullptr, 1);
            // One bind for two equal calls, and the unbind names the shifted stage, not the
            // requested one.
            EXPECT_EQ(calls(), (tqgCalls{"t.bind(" + h + ",1)", "t.unbind(" + h + ")"}));
        }
    }
    // The unbinds gave back the context's references, leaving the test's own.
    EXPECT_EQ(t->getReferenceCount(), 1);
    t->removeReference();
}

TEST_F(DisplayContextTest, SetTextureReplacesTheStagesTexture)
{
    tqgTexture* a = makeTexture("a");
    tqgTexture* b = makeTexture("b");
    m_context->setTexture(1, a, 1);
    m_context->setTexture(1, b, 2);
    // The old texture leaves the stage before the new one is bound, and its reference goes with
    // it.
    EXPECT_EQ(calls(), (tqgCalls{"a.bind(1,1)", "a.unbind(1)", "b.bind(1,2)"}));
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_EQ(b->getReferenceCount(), 2);
    EXPECT_EQ(m_context->countBoundTextures(), 1);
    // Out of range stages are ignored.
    m_context->setTexture(8, a, 1);
    // Valid stages run from 0 to 7. The value 8 is the first one past the end.
    m_context->setTexture(-1, a, 1);
    EXPECT_EQ(calls(), tqgCalls{});
    a->removeReference();
    b->removeReference();
}

TEST_F(DisplayContextTest, SoleTextureEmptiesEveryStageAndBindsStageZero)
{
    struct Row
    {
        tqInt32 reserved;
        tqgCalls expected;
    };
    // Occupied stages are emptied in rising order before the new bind. With reservation 2, stages
    // 0, 2 and 5 sit on hardware 0, 3 and 6, and the sole texture goes to hardware 0.
    const Row rows[] = {
        {0, {"a.unbind(0)", "b.unbind(2)", "a.unbind(5)", "s.bind(0,3)"}},
        {1, {"a.unbind(1)", "b.unbind(3)", "a.unbind(6)", "s.bind(1,3)"}},
        {2, {"a.unbind(0)", "b.unbind(3)", "a.unbind(6)", "s.bind(0,3)"}},
    };
    tqgTexture* a = makeTexture("a");
    tqgTexture* b = makeTexture("b");
    tqgTexture* s = makeTexture("s");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "reserved " << row.reserved);
        m_context->m_reservedStageCount = row.reserved;
        m_context->setTexture(0, a, 1);
        m_context->setTexture(2, b, 1);
        m_context->setTexture(5, a, 1);
        calls();
        m_context->setSoleTexture(s, 3);
        EXPECT_EQ(calls(), row.expected);
        EXPECT_EQ(m_context->countBoundTextures(), 1);
        // The array is indexed by the requested stage. With reservation 1 the texture is bound on
        // hardware stage 1 but still stored in slot 0.
        EXPECT_EQ(m_context->m_textures[0], s);
        // Empties the stages before the next row changes the reservation.
        m_context->setSoleTexture(nullptr, 1);
        EXPECT_EQ(m_context->countBoundTextures(), 0);
        calls();
    }
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_EQ(s->getReferenceCount(), 1);
    a->removeReference();
    b->removeReference();
    s->removeReference();
}

TEST_F(DisplayContextTest, SoleTextureHandedTheTextureItHoldsKeepsItAlive)
{
    tqgTexture* t = makeTexture("t");
    m_context->setTexture(0, t, 1);
    t->removeReference(); // the context holds the only reference now
    calls();
    // Emptying the stages first would drop the last reference and destroy the texture about to be
    // bound, so the call has to hold its own reference until the bind is done. The log shows that
    // the unbind still happens.
    m_context->setSoleTexture(t, 1);
    EXPECT_EQ(calls(), (tqgCalls{"t.unbind(0)", "t.bind(0,1)"}));
    EXPECT_EQ(t->getReferenceCount(), 1);
    EXPECT_EQ(m_context->m_textures[0], t);
}

TEST_F(DisplayContextTest, CurrentMaterialIsAppliedOnlyWhenMaterialOrFlagsChange)
{
    tqgMaterial* m = makeMaterial("m");
    // The second, identical call must not apply the material again. In the default material mode
    // the shader context receives the material too, which accounts for the third reference.
    m_context->setCurrentMaterial(m, 3);
    m_context->setCurrentMaterial(m, 3);
    EXPECT_EQ(calls(), tqgCalls{"m.apply(context,3)"});
    EXPECT_EQ(m_context->m_shaderContext->m_material, m);
    EXPECT_EQ(m->getReferenceCount(), 3); // test, context, shader context

    // Held only by the context and its shader context: new flags apply it again and it survives.
    m->removeReference();
    // Same material, different flags, so the pair counts as changed. Both holders set the object
    // they already hold, and neither may let the count reach 0 on the way.
    m_context->setCurrentMaterial(m, 5);
    EXPECT_EQ(calls(), tqgCalls{"m.apply(context,5)"});
    EXPECT_EQ(m->getReferenceCount(), 2);
    EXPECT_EQ(m_context->m_currentMaterialFlags, 5u);

    // Gives up the last two references, so m must not be used after this.
    m_context->setCurrentMaterial(nullptr, 0);
    EXPECT_EQ(m_context->m_currentMaterial, nullptr);
    EXPECT_EQ(m_context->m_shaderContext->m_material, nullptr);
}

TEST_F(DisplayContextTest, MaterialOutsideFixedFunctionModeStaysAwayFromTheShaderContext)
{
    tqgMaterial* m = makeMaterial("m");
    tqgShader* vs = makeVertexShader("vs");
    // Mode 1 is the default, in which the shader context follows the current material. The mode is
    // switched before the material is set because that is when it is consulted.
    m_context->m_materialMode = 2;
    m_context->setCurrentVertexShader(vs);
    m_context->setCurrentMaterial(m, 1);
    EXPECT_EQ(m_context->m_shaderContext->m_material, nullptr);
    calls();
    // Clearing it leaves the shaders alone in this mode.
    m_context->setCurrentMaterial(nullptr, 0);
    EXPECT_EQ(calls(), tqgCalls{});
    // In the default mode the same clearing call would have unbound this shader, as the next test
    // shows.
    EXPECT_EQ(m_context->m_vertexShader, vs);
    m->removeReference();
    vs->removeReference();
}

TEST_F(DisplayContextTest, ClearingTheMaterialClearsShadersAndTexturing)
{
    struct Row
    {
        const char* name;
        tqUint16 stateBits;
        tqInt32 reserved;
        tqgCalls expected;
    };
    // 0x1A is 0x18 with the texturing bit 0x02 added. With the bit off, clearing the material
    // leaves the bound texture alone. With it on, stage 0 is emptied, but texturing itself is
    // switched off only when no stage is reserved. Textures go before shaders, and the vertex
    // shader before the pixel shader.
    const Row rows[] = {
        {"texturing off", 0x18, 0, {"vs.unbind()", "ps.unbind()"}},
        {"texturing on",
         0x1A,
         0,
         {"context.setTexture2DEnabled(0)", "t.unbind(0)", "vs.unbind()", "ps.unbind()"}},
        {"texturing on, a stage reserved", 0x1A, 1, {"t.unbind(1)", "vs.unbind()", "ps.unbind()"}},
    };
    tqgMaterial* m = makeMaterial("m");
    tqgShader* vs = makeVertexShader("vs");
    tqgShader* ps = makePixelShader("ps");
    tqgTexture* t = makeTexture("t");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_context->m_reservedStageCount = row.reserved;
        // The material first: applying it sets texturing as it needs, and the state under test follows.
        m_context->setCurrentMaterial(m, 1);
        m_context->setCurrentState(row.stateBits, 2, 1);
        m_context->setTexture(0, t, 1);
        m_context->setCurrentVertexShader(vs);
        m_context->setCurrentPixelShader(ps);
        calls();
        m_context->setCurrentMaterial(nullptr, 0);
        EXPECT_EQ(calls(), row.expected);
        EXPECT_EQ(m_context->m_vertexShader, nullptr);
        EXPECT_EQ(m_context->m_pixelShader, nullptr);
        // In the first row the texture is still bound at this point. It has to go while that row's
        // reservation is in force. In the other rows the stage is already empty.
        m_context->setTexture(0, nullptr, 1);
        calls();
    }
    m->removeReference();
    vs->removeReference();
    ps->removeReference();
    t->removeReference();
}

TEST_F(DisplayContextTest, ShadersAreSwappedAndHaveTheirConstantsSetEachTime)
{
    tqgShader* a = makeVertexShader("a");
    tqgShader* b = makeVertexShader("b");
    tqgShader* p = makePixelShader("p");
    m_context->setCurrentVertexShader(a);
    m_context->setCurrentVertexShader(a);
    m_context->setCurrentVertexShader(b);
    m_context->setCurrentPixelShader(p);
    // Refreshes the constants of both current shaders without binding either, the vertex shader
    // first.
    m_context->setShaderConstants(true);
    m_context->setCurrentVertexShader(nullptr);
    m_context->setCurrentPixelShader(nullptr);
    // Setting the same shader twice binds it once but sets its constants both times. Setting null
    // unbinds and sets no constants.
    EXPECT_EQ(calls(), (tqgCalls{"a.bind()", "a.constantsSet()", "a.constantsSet()", "a.unbind()", "b.bind()",
                                 "b.constantsSet()", "p.bind()", "p.constantsSet()", "b.constantsSet()",
                                 "p.constantsSet()", "b.unbind()", "p.unbind()"}));
    EXPECT_EQ(a->getReferenceCount(), 1);
    EXPECT_EQ(b->getReferenceCount(), 1);
    a->removeReference();
    b->removeReference();
    p->removeReference();
}

TEST_F(DisplayContextTest, VertexSetsAndBlendMatrixSetsChangeOnlyWhenDifferent)
{
    tqgVertexSet* a = makeVertexSet("a");
    tqgVertexSet* b = makeVertexSet("b");
    tqgBlendMatrixSet* x = makeBlendMatrixSet("x");
    tqgBlendMatrixSet* y = makeBlendMatrixSet("y");
    m_context->setCurrentVertexSet(a);
    m_context->setCurrentVertexSet(a);
    m_context->setCurrentVertexSet(b);
    m_context->setCurrentVertexSet(nullptr);
    m_context->setCurrentBlendMatrixSet(x);
    m_context->setCurrentBlendMatrixSet(x);
    m_context->setCurrentBlendMatrixSet(y);
    m_context->setCurrentBlendMatrixSet(nullptr);
    // A vertex set is bound and unbound, while a blend matrix set is only uploaded. Replacing or
    // clearing a blend matrix set therefore logs nothing for the old one.
    EXPECT_EQ(calls(),
              (tqgCalls{"a.bind()", "a.unbind()", "b.bind()", "b.unbind()", "x.upload()", "y.upload()"}));
    // The four objects have different types, so the list is given the common base explicitly. A
    // count of 1 shows that the context kept no reference after the null calls.
    for (tqReferencedObject* o : std::initializer_list<tqReferencedObject*>{a, b, x, y})
    {
        EXPECT_EQ(o->getReferenceCount(), 1);
        o->removeReference();
    }
}

TEST_F(DisplayContextTest, ShaderCollectionOverrideHandedTheOneItHoldsKeepsItAlive)
{
    tqgShaderCollection* collection = tqgShaderCollection::s_create();
    m_context->setShaderCollectionOverride(collection);
    collection->removeReference();
    // The context is the sole owner here, so the setter must take the new reference before it
    // drops the old one, even though both are the same object.
    m_context->setShaderCollectionOverride(collection);
    EXPECT_EQ(m_context->getShaderCollectionOverride(), collection);
    EXPECT_EQ(collection->getReferenceCount(), 1);
}

// One group of six vertices, two for each line, with the colour set once before each pair. The
// packed colour has alpha in its top byte, followed by red, green and blue. Both axis tests share
// the list.
const tqgCalls kAxisLines = {"context.beginGroup(1)",
                             "context.setCurrentColorPacked(0xFFFF0000)",
                             "context.setCurrentPosition(0,0,0)",
                             "context.setCurrentPosition(1,0,0)",
                             "context.setCurrentColorPacked(0xFF00FF00)",
                             "context.setCurrentPosition(0,0,0)",
                             "context.setCurrentPosition(0,1,0)",
                             "context.setCurrentColorPacked(0xFF0000FF)",
                             "context.setCurrentPosition(0,0,0)",
                             "context.setCurrentPosition(0,0,1)",
                             "context.endGroup(0)"};

TEST_F(DisplayContextTest, DrawAxesDrawsThreeUnitLinesInRedGreenBlue)
{
    m_context->setCurrentState(0x7F, 2, 1);
    calls();
    // With false the axes are drawn under whatever state is current, so no setter appears in the
    // log.
    m_context->drawAxes(false);
    EXPECT_EQ(calls(), kAxisLines);
    EXPECT_EQ(m_context->m_stateBits, 0x7F);
}

TEST_F(DisplayContextTest, DrawAxesWithRestoreDrawsWithDepthTestAloneAndRestores)
{
    m_context->setCurrentState(0x7F, 2, 1);
    calls();
    // The drawing state is 0x08, the depth test alone. Going from 0x7F to 0x08 and back changes
    // six bits each way, and the depth test setter is never called because its bit stays on
    // throughout.
    m_context->drawAxes(true);
    tqgCalls expected = {"context.setLightingEnabled(0)",        "context.setTexture2DEnabled(0)",
                         "context.setBlendEnabled(0,mode=1)",    "context.setDepthWriteEnabled(0)",
                         "context.setCullFaceEnabled(0,mode=2)", "context.setWireframeEnabled(0)"};
    expected.insert(expected.end(), kAxisLines.begin(), kAxisLines.end());
    expected.insert(expected.end(),
                    {"context.setLightingEnabled(1)", "context.setTexture2DEnabled(1)",
                     "context.setBlendEnabled(1,mode=1)", "context.setDepthWriteEnabled(1)",
                     "context.setCullFaceEnabled(1,mode=2)", "context.setWireframeEnabled(1)"});
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(m_context->m_stateBits, 0x7F);
}

// Runs lock() on another thread and tells whether it got the lock within the wait.
class LockProbe
{
public:
    // The thread starts in the constructor body, after both flags have their initial values, so it
    // cannot read them too early.
    explicit LockProbe(tqgDisplayContext* context) : m_context(context)
    {
        m_thread = std::thread(
            [this]
            {
                m_context->lock();
                m_acquired = true;
                // Keeps the lock once it has it, until the destructor asks for its release.
                while (!m_release)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                m_context->unlock();
            });
    }
    // Waits for the thread, which ends only after it has had the lock. The testing thread must
    // therefore give up its own hold before the probe goes out of scope, or both would wait for
    // ever.
    ~LockProbe()
    {
        m_release = true;
        m_thread.join();
    }
    // Checks about once a millisecond and returns as soon as the lock is taken, so a long limit
    // costs time only on failure. The real wait can exceed the number given, because each sleep
    // may overrun.
    bool acquiredWithin(int milliseconds)
    {
        for (int waited = 0; waited < milliseconds && !m_acquired; ++waited)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_acquired;
    }

private:
    tqgDisplayContext* m_context;
    std::atomic<bool> m_acquired{false};
    std::atomic<bool> m_release{false};
    std::thread m_thread;
};

TEST_F(DisplayContextTest, NestedLocksEnterOnceAndMakeTheContextCurrentOnce)
{
    m_context->lock();
    m_context->lock();
    EXPECT_EQ(m_context->getLockDepth(), 2);
    // Depth goes from 2 to 1. Only the step from 0 to 1 makes the context current and only the
    // step back to 0 ends it, so the log so far has a single entry.
    m_context->unlock();
    EXPECT_EQ(calls(), tqgCalls{"window.beginContext()"});
    {
        LockProbe other(m_context);
        EXPECT_FALSE(other.acquiredWithin(50)); // still held after the inner unlock
        m_context->unlock();
        EXPECT_TRUE(other.acquiredWithin(5000));
    }
    // The first entry is this thread's outer unlock, the other two are the probe's own lock and
    // unlock. The log is read after the probe's scope has closed, when its thread has finished
    // writing.
    EXPECT_EQ(calls(), (tqgCalls{"window.endContext()", "window.beginContext()", "window.endContext()"}));
    EXPECT_EQ(m_context->getLockDepth(), 0);
}

TEST_F(DisplayContextTest, UnlockWithoutLockDoesNothing)
{
    // The depth must stay at 0. If it dropped to -1, the next lock would not count as the
    // outermost one and would not make the context current.
    m_context->unlock();
    EXPECT_EQ(calls(), tqgCalls{});
    m_context->lock();
    m_context->unlock();
    EXPECT_EQ(calls(), (tqgCalls{"window.beginContext()", "window.endContext()"}));
}

TEST_F(DisplayContextTest, HoldingOneContextDoesNotLockAnother)
{
    tqgWindow* second = tqgWindow::s_create();
    static_cast<tqgRecordingWindow*>(second)->m_name.set("second");
    m_context->lock();
    // Making a context while one is held leaves the held one's depth alone.
    second->initDisplayContext();
    tqgDisplayContext* other = second->m_displayContext;
    // Initialising the second context locks and unlocks that context, so the depth has to be kept
    // for each context. A count shared by all of them would be disturbed here.
    EXPECT_EQ(m_context->getLockDepth(), 1);
    calls();

    other->lock();
    EXPECT_EQ(calls(), tqgCalls{"second.beginContext()"});
    EXPECT_EQ(other->getLockDepth(), 1);
    {
        LockProbe probe(other);
        EXPECT_FALSE(probe.acquiredWithin(50)); // this thread really holds the second context
        // Must come before the probe's scope ends, because its destructor waits for the lock to be
        // handed over.
        other->unlock();
        EXPECT_TRUE(probe.acquiredWithin(5000));
    }
    // The first context was held through all the work on the second and is released last, which
    // shows that the two locks do not depend on each other.
    m_context->unlock();
    EXPECT_EQ(m_context->getLockDepth(), 0);
    {
        LockProbe probe(m_context); // the first context was left: no deadlock for others
        EXPECT_TRUE(probe.acquiredWithin(5000));
    }
    second->removeReference();
}

TEST_F(DisplayContextTest, DestructionReleasesEverythingBound)
{
    tqgTexture* t = makeTexture("t");
    tqgMaterial* m = makeMaterial("m");
    tqgShader* vs = makeVertexShader("vs");
    tqgShader* ps = makePixelShader("ps");
    tqgVertexSet* v = makeVertexSet("v");
    tqgBlendMatrixSet* b = makeBlendMatrixSet("b");
    tqgShaderCollection* c = tqgShaderCollection::s_create();
    m_context->setTexture(3, t, 1);
    m_context->setCurrentMaterial(m, 1);
    m_context->setCurrentVertexShader(vs);
    m_context->setCurrentPixelShader(ps);
    m_context->setCurrentVertexSet(v);
    m_context->setCurrentBlendMatrixSet(b);
    m_context->setShaderCollectionOverride(c);
    calls();

    // The window is the context's only owner, so this destroys the context with everything still
    // bound. m_context dangles from here on and the test does not use it again.
    m_window->removeReference();
    m_window = tqgWindow::s_create(); // for the fixture's tear-down
    // Textures, shaders and the vertex set are unbound on the way out. The material, blend matrix
    // set and shader collection are only released, which the counts below check.
    EXPECT_EQ(calls(), (tqgCalls{"t.unbind(3)", "vs.unbind()", "ps.unbind()", "v.unbind()"}));
    for (tqReferencedObject* o : std::initializer_list<tqReferencedObject*>{t, m, vs, ps, v, b, c})
    {
        EXPECT_EQ(o->getReferenceCount(), 1);
        o->removeReference();
    }
}
} // namespace
