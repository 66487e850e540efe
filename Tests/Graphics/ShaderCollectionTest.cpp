#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderCollection.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Support/tqgGraphicsTestUtil.h"
#include "Support/tqgShadowTestWindow.h"

namespace
{
const float kOrigin[3] = {0, 0, 0};

// A collection of pairs named "p0", "p1", ... (shaders "p<i>v" and "p<i>p") in a window whose shadow-map
// mode the test chooses, and a light manager with as many active lights as asked.
class ShaderCollectionTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_shadowWindow = new tqgShadowTestWindow;
        m_shadowWindow->initDisplayContext();
        m_ctx = m_shadowWindow->m_displayContext;
        m_collection = tqgShaderCollection::s_create();
        m_lights = tqgLightManager::s_create();
        m_ctx->m_shaderContext->setLightManager(m_lights);
        tqgRecordingLog::clear();
    }
    void TearDown() override
    {
        m_collection->removeReference();
        m_lights->removeReference();
        m_shadowWindow->removeReference();
        tqgRecordingTest::TearDown();
    }

    void addPair(tqUint32 vertexFlags, tqUint32 pixelFlags)
    {
        const std::string name = "p" + std::to_string(m_collection->getNumPairs());
        tqgShader* vs = makeVertexShader((name + "v").c_str());
        tqgShader* ps = makePixelShader((name + "p").c_str());
        vs->m_featureFlags = vertexFlags;
        ps->m_featureFlags = pixelFlags;
        m_collection->m_pairs.pushBack(tqgShaderPair{vs, ps}); // takes over the creators' references
    }
    void setActiveLights(int count)
    {
        for (int i = m_lights->m_lights.getSize(); i < count; ++i)
        {
            m_lights->m_lights.pushBack(tqgLight::s_create());
        }
        m_lights->computeActiveSet(kOrigin);
    }
    // The name of the chosen pair, "false" when there is none.
    std::string select(tqUint32 vertexFlags)
    {
        tqgShaderPair pair = {nullptr, nullptr};
        if (!m_collection->selectShaders(m_ctx, vertexFlags, pair))
        {
            return "false";
        }
        const std::string name = tqgRecordedNameOf(pair.m_vertexShader);
        EXPECT_EQ(tqgRecordedNameOf(pair.m_pixelShader), name.substr(0, name.size() - 1) + "p");
        return name.substr(0, name.size() - 1);
    }

    tqgShadowTestWindow* m_shadowWindow = nullptr;
    tqgDisplayContext* m_ctx = nullptr;
    tqgShaderCollection* m_collection = nullptr;
    tqgLightManager* m_lights = nullptr;
};

TEST_F(ShaderCollectionTest, OnePairIsTheAnswerWhateverTheStateAndNoPairsNone)
{
    EXPECT_EQ(select(0), "false");
    addPair(0x4003, 0x10); // fits nothing asked below
    m_ctx->m_passMode = 2;
    EXPECT_EQ(select(1), "p0");
    m_ctx->m_passMode = 1;
    setActiveLights(5);
    m_ctx->setLightingEnabled(true);
    EXPECT_EQ(select(4), "p0");
}

TEST_F(ShaderCollectionTest, TheLightCountPrefersAnExactOrLargerMatch)
{
    struct Row
    {
        std::vector<tqUint32> handled; // lights per pair, the pixel shader's bits
        int activeLights;
        tqBool lighting;
        const char* expected;
    };
    const Row rows[] = {
        {{1, 3, 2}, 2, true, "p2"},  // exact, after a short and a larger pair
        {{1, 3}, 2, true, "p1"},     // one more than needed beats one short
        {{4, 3}, 2, true, "p1"},     // the fewest more
        {{3, 3}, 2, true, "p0"},     // the first of equals
        {{1}, 2, true, "p0"},        // a short pair only as the last resort ...
        {{1, 0, 1}, 3, true, "p0"},  // ... the first such, and never a pair without lights
        {{0, 2}, 2, false, "p0"},    // without lighting: the pair that handles no lights
        {{0, 2, 0}, 2, false, "p2"}, // the last of them
        {{0, 2}, 0, true, "p0"},     // lighting on but no active light: nothing is wanted
        {{2, 3}, 2, false, "p0"},    // nothing fits: the first pair
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        m_collection->removeReference();
        m_collection = tqgShaderCollection::s_create();
        for (tqUint32 lights : row.handled)
        {
            addPair(0, lights);
        }
        tqgLightManager* fresh = tqgLightManager::s_create();
        m_ctx->m_shaderContext->setLightManager(fresh);
        m_lights->removeReference();
        m_lights = fresh;
        setActiveLights(row.activeLights);
        m_ctx->setLightingEnabled(row.lighting);
        EXPECT_EQ(select(0), row.expected);
    }
}

TEST_F(ShaderCollectionTest, VertexColoursAreGivenUpFirstThenTangentsThenTheFirstPairIsTaken)
{
    struct Row
    {
        std::vector<tqUint32> features;
        tqUint32 vertexFlags;
        const char* expected;
    };
    const Row rows[] = {
        {{0x2000, 0x4000, 0x5000}, 3, "p2"}, // colours and tangents: an exact pair
        {{0x2000, 0x4000, 0}, 3, "p1"},      // retried with tangents only
        {{0x1000, 0}, 3, "p1"},              // tangents go after colours: not the colours-only pair
        {{0x2000, 0x1000}, 2, "p0"},         // nothing without tangents either: the first pair
        {{0x4000, 0x1000}, 1, "p1"},         // colours alone
        {{0, 0x2000}, 4, "p1"},              // blend weights
        {{0, 0x4000}, 6, "p0"},              // blend weights are never given up
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        m_collection->removeReference();
        m_collection = tqgShaderCollection::s_create();
        for (tqUint32 features : row.features)
        {
            addPair(features, 0);
        }
        EXPECT_EQ(select(row.vertexFlags), row.expected);
    }
}

TEST_F(ShaderCollectionTest, TextureStagesMustMatchTheBoundTexturesAndTheirModes)
{
    addPair(0x10, 0);     // p0: stage 0 modulates
    addPair(0x10, 0x20);  // p1: stages 0 and 1 modulate
    addPair(0x10, 0x200); // p2: stage 0 modulates, stage 1 decals (the union of both shaders)
    addPair(0, 0);        // p3: no textures
    tqgTexture* a = makeTexture("a");
    tqgTexture* b = makeTexture("b");
    m_ctx->setTexture(0, a, 1);
    m_ctx->setTexture(1, b, 2);
    EXPECT_EQ(select(0), "p3"); // texturing off: no stage counts
    m_ctx->setTexture2DEnabled(true);
    EXPECT_EQ(select(0), "p1"); // no material: every stage modulates
    tqgMaterial* material = makeMaterial("m");
    material->m_textureModes[1] = 2;
    m_ctx->setCurrentMaterial(material, 0);
    // Applying the material binds its own textures (none); bind the two again under it.
    m_ctx->setTexture(0, a, 1);
    m_ctx->setTexture(1, b, 2);
    m_ctx->setTexture2DEnabled(true);
    EXPECT_EQ(select(0), "p2");
    m_ctx->setTexture(1, nullptr, 1);
    EXPECT_EQ(select(0), "p0");
    m_ctx->setCurrentMaterial(nullptr, 0);
    material->removeReference();
    a->removeReference();
    b->removeReference();
}

TEST_F(ShaderCollectionTest, ShadowPassesTakeTheirVariants)
{
    addPair(0, 0);                       // p0: plain
    addPair(0x10000, 0x10000);           // p1: into the shadow map
    addPair(0x20000, 0x20000);           // p2: into the shadow map, mode 8
    addPair(0x40000, 0x40000);           // p3: receives shadows
    addPair(0x80000, 0x80000);           // p4: receives shadows, mode 2
    addPair(0x100000, 0x100000);         // p5: receives shadows, mode 8
    addPair(0x10000 | 0x4000, 0x10000);  // p6: into the shadow map, with tangents
    addPair(0x40000 | 0x80000, 0x40000); // p7: a receiver with mode 2 in one shader only
    struct Row
    {
        tqUint16 passMode;
        tqUint16 shadowMode;
        tqUint32 vertexFlags;
        const char* expected;
    };
    const Row rows[] = {
        {1, 1, 0, "p0"}, {1, 8, 0, "p0"}, {2, 1, 0, "p1"}, {2, 2, 0, "p1"},
        {2, 8, 0, "p2"}, {2, 1, 2, "p6"}, {2, 1, 1, "p1"}, // only tangents count in the shadow-map pass
        {4, 1, 0, "p7"}, // the last receiver whose shaders agree on mode 2 being absent
        {4, 4, 0, "p7"}, {4, 2, 0, "p4"}, {4, 8, 0, "p5"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.passMode) + "/" + std::to_string(row.shadowMode) + "/" +
                     std::to_string(row.vertexFlags));
        m_ctx->m_passMode = row.passMode;
        m_shadowWindow->m_shadowMapMode = row.shadowMode;
        EXPECT_EQ(select(row.vertexFlags), row.expected);
    }
}

TEST_F(ShaderCollectionTest, FindsShadersByExactFlagsAndHandsOutPairsByIndex)
{
    addPair(0x1001, 0x10);
    addPair(0x1001, 0x20);
    m_collection->m_pairs.pushBack(tqgShaderPair{nullptr, nullptr});
    EXPECT_EQ(tqgRecordedNameOf(m_collection->findVertexShader(0x1001)), "p0v");
    EXPECT_EQ(tqgRecordedNameOf(m_collection->findPixelShader(0x20)), "p1p");
    EXPECT_EQ(m_collection->findVertexShader(0x1000), nullptr);
    EXPECT_EQ(m_collection->findPixelShader(0), nullptr); // the empty pair has no shader to match
    EXPECT_EQ(m_collection->getNumPairs(), 3);
    EXPECT_EQ(tqgRecordedNameOf(m_collection->getPair(1)->m_pixelShader), "p1p");
    EXPECT_EQ(m_collection->getPair(3), nullptr);
    EXPECT_EQ(m_collection->getPair(-1), nullptr);
}

// Keeps the calls a collector hears as text.
class ListingCollector : public tqStatisticsCollector
{
public:
    ListingCollector() : tqStatisticsCollector(nullptr) {}
    void addReferencedObject(const char* name, const tqReferencedObject* object, tqInt32) override
    {
        m_lines.push_back(std::string(name) + "=" + tqgRecordedNameOf(object));
    }
    void addObject(const tqClass*, const char* name, const void*, tqInt32) override
    {
        m_lines.push_back(name);
    }
    void addChunk(MemoryType type, const char* name, const void*, tqInt32 used, tqInt32 allocated) override
    {
        m_lines.push_back(std::string(name) + ":" + std::to_string(type) + ":" + std::to_string(used) + "/" +
                          std::to_string(allocated));
    }
    void pushGroup(const char* name) override { m_lines.push_back(std::string("push ") + name); }
    void popGroup() override { m_lines.push_back("pop"); }

    std::vector<std::string> m_lines;
};

TEST_F(ShaderCollectionTest, MemoryStatisticsNameTheArrayAndEveryShader)
{
    ListingCollector empty;
    empty.m_memSizeAndFlags = 0;
    m_collection->collectMemoryStatistics(&empty, nullptr);
    EXPECT_TRUE(empty.m_lines.empty());

    addPair(0, 0);
    addPair(0, 0);
    m_collection->m_pairs.reserve(4);
    ListingCollector collector;
    collector.m_memSizeAndFlags = 0;
    m_collection->collectMemoryStatistics(&collector, nullptr);
    const std::string pairSize = std::to_string(sizeof(tqgShaderPair));
    EXPECT_EQ(collector.m_lines,
              (std::vector<std::string>{"shaders:3:" + std::to_string(2 * sizeof(tqgShaderPair)) + "/" +
                                            std::to_string(4 * sizeof(tqgShaderPair)),
                                        "shaders[].pixelShader=p0p", "shaders[].vertexShader=p0v",
                                        "shaders[].pixelShader=p1p", "shaders[].vertexShader=p1v"}));
}

TEST_F(ShaderCollectionTest, ReleasingTheCollectionReleasesEveryShaderOnce)
{
    addPair(0, 0);
    tqgShader* kept = m_collection->m_pairs[0].m_vertexShader;
    kept->addReference();
    m_collection->removeReference();
    m_collection = tqgShaderCollection::s_create();
    EXPECT_EQ(kept->getReferenceCount(), 1);
    kept->removeReference();
    // The fixture finds every other block given back.
}
} // namespace

// A material binds the pair that its own collection selects, or the context's override collection's
// when the context asks for it.
TEST_F(ShaderCollectionTest, AMaterialAppliesThePairItsCollectionSelects)
{
    addPair(0, 0); // p0
    tqgShaderCollection* override = tqgShaderCollection::s_create();
    tqgShader* vs = makeVertexShader("o0v");
    tqgShader* ps = makePixelShader("o0p");
    override->m_pairs.pushBack(tqgShaderPair{vs, ps});
    tqgMaterial* material = makeMaterial("m");
    material->setShaderCollection(m_collection);

    m_ctx->setCurrentMaterial(material, 0);
    EXPECT_EQ(tqgRecordedNameOf(m_ctx->m_vertexShader), "p0v");
    EXPECT_EQ(tqgRecordedNameOf(m_ctx->m_pixelShader), "p0p");

    m_ctx->setShaderCollectionOverride(override);
    m_ctx->m_materialMode |= 0x08;
    m_ctx->setCurrentMaterial(nullptr, 0);
    m_ctx->setCurrentMaterial(material, 0);
    EXPECT_EQ(tqgRecordedNameOf(m_ctx->m_vertexShader), "o0v");
    EXPECT_EQ(tqgRecordedNameOf(m_ctx->m_pixelShader), "o0p");

    m_ctx->m_materialMode &= ~0x08u;
    m_ctx->setShaderCollectionOverride(nullptr);
    m_ctx->setCurrentMaterial(nullptr, 0);
    m_ctx->setCurrentVertexShader(nullptr);
    m_ctx->setCurrentPixelShader(nullptr);
    material->removeReference();
    override->removeReference();
}
