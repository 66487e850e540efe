/*
 * Pins down how a material holds its colours, textures and shader collection, and what applying it
 * asks of the display context. The fixture supplies recording resources whose calls land in a log;
 * calls() returns that log and empties it. The apply tests first put the context into a chosen
 * state, because for blending and texturing the material issues a call only where current and
 * wanted state differ. Objects are reference counted, so each test also releases what it created,
 * after detaching it from the context where needed.
 */
#include <gtest/gtest.h>

#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgDisplayContext DC;

// The texture's alphaUsed flag, where textures have it; false when they do not (yet).
class MaterialTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because m_window and m_context are used right after it.
        tqgRecordingTest::SetUp();
        m_viewport = new tqgViewport(m_window);
        m_context->m_currentViewport = m_viewport;
    }
    void TearDown() override
    {
        // The context gets a raw pointer without a reference being added, so it is cleared before
        // the viewport is released. Otherwise the base tear-down would run with a dangling
        // pointer.
        m_context->m_currentViewport = nullptr;
        m_viewport->removeReference();
        tqgRecordingTest::TearDown();
    }

    tqgViewport* m_viewport = nullptr;
};

TEST_F(MaterialTest, ANewMaterialIsOpaqueWhiteWithoutTextures)
{
    tqgMaterial* m = makeMaterial("m");
    EXPECT_EQ(m->getNumTextures(), 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m->m_diffuse[i], 1.0f);
    }
    EXPECT_EQ(m->m_specular[0], 0.0f);
    EXPECT_EQ(m->m_specularPower, 20.0f);
    // Stage modes start at 1 for every stage, even though no texture has been added yet.
    for (tqUint16 mode : m->m_textureModes)
    {
        EXPECT_EQ(mode, 1);
    }
    EXPECT_EQ(m->m_transparent, 0);
    EXPECT_EQ(m->m_shaderCollection, nullptr);
    m->removeReference();
}

// The limit is strict: 0.99 still counts as opaque, while 0.9899 does not. A low diffuse alpha
// reports the flag value 1, and m_transparent only says whether the flags are non-zero.
TEST_F(MaterialTest, DiffuseAlphaBelowPointNinetyNineIsTransparent)
{
    struct Row
    {
        float alpha;
        tqUint32 flags;
    };
    const Row rows[] = {{1.0f, 0}, {0.99f, 0}, {0.9899f, 1}, {0.5f, 1}, {0.0f, 1}};
    tqgMaterial* m = makeMaterial("m");
    for (const Row& row : rows)
    {
        m->setDiffuseColor(0.2f, 0.3f, 0.4f, row.alpha);
        EXPECT_EQ(m->getTransparencyFlags(), row.flags) << row.alpha;
        EXPECT_EQ(m->m_transparent, row.flags != 0) << row.alpha;
    }
    EXPECT_EQ(m->m_diffuse[1], 0.3f);
    m->removeReference();
}

TEST_F(MaterialTest, TheFirstTexturesAlphaMakesTheMaterialTransparent)
{
    tqgTexture* alpha = makeTexture("alpha");
    tqgTexture* plain = makeTexture("plain");
    // Set before the texture is added, because m_transparent is read straight after addTexture.
    alpha->m_alphaUsed = true;
    tqgMaterial* first = makeMaterial("first");
    EXPECT_TRUE(first->addTexture(alpha));
    EXPECT_EQ(first->m_transparent, 1);
    // Texture alpha reports 2 where a low diffuse alpha reports 1, so the two causes can be told
    // apart.
    EXPECT_EQ(first->getTransparencyFlags(), 2u);
    // Only the first texture counts.
    tqgMaterial* second = makeMaterial("second");
    second->addTexture(plain);
    second->addTexture(alpha);
    EXPECT_EQ(second->m_transparent, 0);
    EXPECT_EQ(second->getTransparencyFlags(), 0u);
    first->removeReference();
    second->removeReference();
    alpha->removeReference();
    plain->removeReference();
}

TEST_F(MaterialTest, AddTextureHoldsAReferencePerStageUpToEight)
{
    tqgTexture* t = makeTexture("t");
    tqgMaterial* m = makeMaterial("m");
    // The alpha goes in before any texture, so the check of m_transparent further down shows that
    // adding an opaque texture does not reset the flag.
    m->setDiffuseColor(1.0f, 1.0f, 1.0f, 0.5f);
    for (int stage = 0; stage < 8; ++stage)
    {
        EXPECT_TRUE(m->addTexture(t));
    }
    EXPECT_FALSE(m->addTexture(t));
    EXPECT_EQ(m->getNumTextures(), 8);
    // One reference is the test's own and eight belong to the stages, even though all stages hold
    // the same texture. The refused ninth call must not take one.
    EXPECT_EQ(t->getReferenceCount(), 9);
    // The first texture recomputed the flag from the alpha that was already set.
    EXPECT_EQ(m->m_transparent, 1);
    m->removeReference();
    // Destroying the material gives back all eight stage references, which leaves the test's own.
    EXPECT_EQ(t->getReferenceCount(), 1);
    t->removeReference();
}

TEST_F(MaterialTest, EqualityHasAToleranceOfOneHundredth)
{
    tqgTexture* t = makeTexture("t");
    tqgTexture* u = makeTexture("u");
    tqgShaderCollection* collection = tqgShaderCollection::s_create();
    struct Row
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; the second texture
        // and the collection are passed in instead.
        void (*change)(tqgMaterial& m, tqgTexture* u, tqgShaderCollection* c);
        bool equal;
    };
    // Each row changes one thing on one of two equal materials. Colours compare within the
    // tolerance, specular power and the transparent flag do not count, and a stage mode counts
    // only where the stage holds a texture.
    const Row rows[] = {
        {"unchanged", [](tqgMaterial&, tqgTexture*, tqgShaderCollection*) {}, true},
        {"diffuse 0.009 off",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_diffuse[2] += 0.009f; }, true},
        {"diffuse 0.011 off",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_diffuse[2] += 0.011f; }, false},
        {"alpha 0.011 off",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_diffuse[3] -= 0.011f; }, false},
        {"specular 0.009 off",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_specular[0] += 0.009f; }, true},
        {"specular 0.011 off",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_specular[1] -= 0.011f; }, false},
        {"specular power",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_specularPower = 90.0f; }, true},
        {"transparent flag", [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_transparent = 1; },
         true},
        {"another texture",
         [](tqgMaterial& m, tqgTexture* other, tqgShaderCollection*) { m.addTexture(other); }, false},
        {"another stage mode",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_textureModes[0] = 2; }, false},
        {"mode past the textures",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection*) { m.m_textureModes[5] = 2; }, true},
        {"a shader collection",
         [](tqgMaterial& m, tqgTexture*, tqgShaderCollection* c) { m.setShaderCollection(c); }, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgMaterial* a = makeMaterial("a");
        tqgMaterial* b = makeMaterial("b");
        for (tqgMaterial* m : {a, b})
        {
            m->setDiffuseColor(0.5f, 0.5f, 0.5f, 1.0f);
            // One texture each puts stage 0 in use and leaves stage 5 empty, which the two stage
            // mode rows rely on.
            m->addTexture(t);
        }
        row.change(*b, u, collection);
        EXPECT_EQ(a->isEqual(*b), row.equal);
        // Asked the other way round as well, since the comparison has to be symmetric.
        EXPECT_EQ(b->isEqual(*a), row.equal);
        a->removeReference();
        b->removeReference();
    }
    // Released only after the loop, because all rows share the collection and both textures.
    collection->removeReference();
    t->removeReference();
    u->removeReference();
}

// The target starts with kept at stage 1 while the source has it at stage 0. Assignment therefore
// both gives back and takes a reference on the same texture, which must survive this.
TEST_F(MaterialTest, AssignmentReplacesTexturesAndCollectionWithTheirReferences)
{
    tqgTexture* kept = makeTexture("kept");
    tqgTexture* dropped = makeTexture("dropped");
    tqgTexture* added = makeTexture("added");
    tqgShaderCollection* collection = tqgShaderCollection::s_create();
    tqgMaterial* source = makeMaterial("source");
    source->addTexture(kept);
    source->addTexture(added);
    source->m_textureModes[1] = 2;
    source->m_textureModes[7] = 3;
    source->setShaderCollection(collection);
    source->setDiffuseColor(0.1f, 0.2f, 0.3f, 0.4f);
    source->m_specular[2] = 0.7f;
    source->m_specularPower = 5.0f;
    source->m_reserved = 9;
    source->m_secondFlag = 1;
    tqgMaterial* target = makeMaterial("target");
    target->addTexture(dropped);
    target->addTexture(kept);
    // From here on the materials alone keep the textures alive. Only the target holds dropped, so
    // the test does not touch that pointer after the assignment.
    kept->removeReference();
    dropped->removeReference();
    added->removeReference();

    *target = *source;
    EXPECT_EQ(target->getNumTextures(), 2);
    EXPECT_EQ(target->m_textures[0], kept);
    EXPECT_EQ(target->m_textures[1], added);
    // One reference from the source and one from the target: the target's earlier reference to
    // kept has been given back.
    EXPECT_EQ(kept->getReferenceCount(), 2);
    EXPECT_EQ(added->getReferenceCount(), 2);
    // The test, the source and the target hold one each.
    EXPECT_EQ(collection->getReferenceCount(), 3);
    EXPECT_EQ(target->m_textureModes[1], 2);
    // Modes are copied for all stages, even for stage 7, which has no texture.
    EXPECT_EQ(target->m_textureModes[7], 3);
    EXPECT_EQ(target->m_transparent, 1);
    // The source has 1 here, but assignment leaves this flag as it was in the target, unlike
    // m_reserved below.
    EXPECT_EQ(target->m_secondFlag, 0);
    EXPECT_EQ(target->m_diffuse[3], 0.4f);
    EXPECT_EQ(target->m_specular[2], 0.7f);
    EXPECT_EQ(target->m_specularPower, 5.0f);
    EXPECT_EQ(target->m_reserved, 9u);
    EXPECT_TRUE(target->isEqual(*source));
    // Assigning a material to itself keeps every texture alive.
    *target = *target;
    EXPECT_EQ(kept->getReferenceCount(), 2);
    // The list type is spelled out because pointers to different classes give no common type to
    // deduce. Releasing both materials also drops the last references to kept and added.
    for (tqReferencedObject* o : std::initializer_list<tqReferencedObject*>{target, source, collection})
    {
        o->removeReference();
    }
}

TEST_F(MaterialTest, PrintWritesColoursAndTransparency)
{
    tqgMaterial* m = makeMaterial("m");
    m->setDiffuseColor(0.5f, 0.25f, 1.0f, 0.5f);
    m->m_specular[0] = 0.125f;
    // Values are written with six decimals, and the specular colour has three components where the
    // diffuse colour has four.
    EXPECT_EQ(tqgPrinted([m](tqOstream& s) { m->print(s); }),
              "\t\t\t\t\tTexture: \n"
              "\t\t\t\t\t[0.500000 0.250000 1.000000 0.500000] diffuse color\n"
              "\t\t\t\t\t[0.125000 0.000000 0.000000] specular color\n"
              "\t\t\t\t\t[transparent]\n");
    m->setDiffuseColor(0.5f, 0.25f, 1.0f, 1.0f);
    // Only the last line depends on the alpha in this way, so a search for it is enough.
    EXPECT_NE(tqgPrinted([m](tqOstream& s) { m->print(s); }).find("\t\t\t\t\t[opaque]\n"), std::string::npos);
    m->removeReference();
}

// Recorded apply sequences: blending, textures per stage and stages cleared past the material's.
TEST_F(MaterialTest, ApplySetsBlendingAndTexturesAsFarAsTheyDiffer)
{
    tqgTexture* t0 = makeTexture("t0");
    tqgTexture* t1 = makeTexture("t1");
    tqgTexture* stale = makeTexture("stale");
    tqgMaterial* m = makeMaterial("m");
    m->addTexture(t0);
    m->addTexture(t1);
    m->m_textureModes[1] = 2;
    m->setDiffuseColor(1.0f, 1.0f, 1.0f, 0.5f);
    m_context->setCurrentState(DC::STATE_DEPTH_TEST, 2, 1);
    // t0 already sits at stage 0 with the mode the material wants, so no bind is expected for it.
    // The stale texture sits at stage 3, past the material's two, and has to be cleared.
    m_context->setTexture(0, t0, 1);
    m_context->setTexture(3, stale, 1);
    calls();
    m->apply(m_context, 0);
    // The log gives stage and mode: t1.bind(1,2) is stage 1 with the mode 2 set above. Blending is
    // expected because the diffuse alpha is 0.5.
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)", "context.setBlendEnabled(1,mode=1)",
                                 "context.setTexture2DEnabled(1)", "t1.bind(1,2)", "stale.unbind(3)"}));
    // Everything is as the material wants it: nothing more.
    m->apply(m_context, 0);
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)"}));
    // An opaque material switches blending off again.
    m->setDiffuseColor(1.0f, 1.0f, 1.0f, 1.0f);
    m->apply(m_context, 0);
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)", "context.setBlendEnabled(0,mode=1)"}));
    // Takes the textures off the context before the test gives up its references to them.
    m_context->setSoleTexture(nullptr, 1);
    for (tqReferencedObject* o : std::initializer_list<tqReferencedObject*>{m, t0, t1, stale})
    {
        o->removeReference();
    }
}

TEST_F(MaterialTest, ApplyWithoutTexturesTurnsTexturingOffOrEmptiesTheStages)
{
    struct Row
    {
        const char* name;
        tqUint16 viewportBits;
        bool withTexture;
        tqInt32 reserved;
        tqgCalls expected;
    };
    // The viewport values 0x3B and 0x39 differ only in the bit 0x02; without it even a material
    // with a texture has texturing switched off. With a stage reserved, texturing stays on and the
    // material's stages are emptied instead. The texture set at stage 0 is then unbound at 1,
    // shifted by the one reserved stage.
    const Row rows[] = {
        {"no textures", 0x3B, false, 0, {"m.apply(context,0)", "context.setTexture2DEnabled(0)"}},
        {"no textures, a stage reserved", 0x3B, false, 1, {"m.apply(context,0)", "t.unbind(1)"}},
        {"viewport without texturing",
         0x39,
         true,
         0,
         {"m.apply(context,0)", "context.setTexture2DEnabled(0)"}},
    };
    tqgTexture* t = makeTexture("t");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgMaterial* m = makeMaterial("m");
        if (row.withTexture)
        {
            m->addTexture(t);
        }
        m_viewport->m_stateBits = row.viewportBits;
        // Set before setTexture, so that placing the texture and clearing it work with the same
        // reserved count.
        m_context->m_reservedStageCount = row.reserved;
        // Texturing has to start switched on, or there would be nothing for apply to turn off.
        m_context->setCurrentState(DC::STATE_TEXTURE_2D, 2, 1);
        m_context->setTexture(0, t, 1);
        calls();
        m->apply(m_context, 0);
        EXPECT_EQ(calls(), row.expected);
        // Leaves the stages empty for the next row and for the release of t after the loop.
        m_context->setSoleTexture(nullptr, 1);
        m->removeReference();
    }
    t->removeReference();
}

// In pass modes 2 and 3 a half transparent material must not touch blending. Since the loop leaves
// blending off, mode 4 still has to switch it on, which proves that the pass mode alone held it
// back.
TEST_F(MaterialTest, ShadowMapPassesKeepTheirBlending)
{
    tqgMaterial* m = makeMaterial("m");
    m->setDiffuseColor(1.0f, 1.0f, 1.0f, 0.5f);
    for (tqUint16 passMode : {2, 3})
    {
        m_context->m_passMode = passMode;
        calls();
        m->apply(m_context, 0);
        EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)"})) << passMode;
    }
    m_context->m_passMode = 4;
    m->apply(m_context, 0);
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)", "context.setBlendEnabled(1,mode=1)"}));
    m->removeReference();
}

// The material wants blending and has no texture, while the context has texturing on, so
// fixed-function mode would produce calls. With m_materialMode at 0, apply records only itself and
// does not reach the shader context; with 1 it hands the material over.
TEST_F(MaterialTest, ApplyLeavesTheStateAloneWithoutFixedFunctionMode)
{
    tqgMaterial* m = makeMaterial("m");
    m->setDiffuseColor(1.0f, 1.0f, 1.0f, 0.5f);
    m_context->m_materialMode = 0;
    m_context->setCurrentState(DC::STATE_TEXTURE_2D, 2, 1);
    calls();
    m->apply(m_context, 0);
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)"}));
    EXPECT_EQ(m_context->m_shaderContext->m_material, nullptr);
    m_context->m_materialMode = 1;
    m->apply(m_context, 0);
    EXPECT_EQ(m_context->m_shaderContext->m_material, m);
    // Detaches the material from the shader context before the test gives up its reference.
    m_context->m_shaderContext->setMaterial(nullptr);
    m->removeReference();
}

TEST_F(MaterialTest, ShaderModesRefreshOrReplaceTheCurrentShaders)
{
    tqgShader* vs = makeVertexShader("vs");
    tqgShader* ps = makePixelShader("ps");
    // The name is a legal variable: override has a special meaning only in a member function
    // declaration.
    tqgShaderCollection* override = tqgShaderCollection::s_create();
    tqgMaterial* m = makeMaterial("m");
    m_context->setCurrentVertexShader(vs);
    m_context->setCurrentPixelShader(ps);
    // Discards whatever setting the two shaders recorded.
    calls();
    // 0x04: the current shaders are set again, so their constants are refreshed.
    m_context->m_materialMode = 0x04;
    m->apply(m_context, 0);
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)", "vs.constantsSet()", "ps.constantsSet()"}));
    // No collection of its own and no override asked for: the shaders stay.
    m_context->m_materialMode = 0;
    m->apply(m_context, 0);
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)"}));
    // 0x08: the override collection chooses; one without pairs finds nothing and unsets both.
    m_context->setShaderCollectionOverride(override);
    m_context->m_materialMode = 0x08;
    m->apply(m_context, 0);
    // Both shaders were still current from the steps before, so each is unbound exactly once.
    EXPECT_EQ(calls(), (tqgCalls{"m.apply(context,0)", "vs.unbind()", "ps.unbind()"}));
    EXPECT_EQ(m_context->m_vertexShader, nullptr);
    // Detached before its release below; the shaders need no such step, since the last apply
    // already unset them.
    m_context->setShaderCollectionOverride(nullptr);
    for (tqReferencedObject* o : std::initializer_list<tqReferencedObject*>{m, override, vs, ps})
    {
        o->removeReference();
    }
}
} // namespace
