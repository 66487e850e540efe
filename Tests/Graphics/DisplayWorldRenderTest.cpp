#include <gtest/gtest.h>

#include <algorithm>

#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Support/tqgDisplayWorldTestUtil.h"
#include "Tests/Graphics/Recording/tqgRecordingLight.h"

namespace
{
typedef tqgDisplayObject DO;
typedef tqgRecordingLog L;

// The material the world makes for planar shadows logs what it is applied with.
class ShadowMaterial : public tqgRecordingMaterial
{
public:
    // Has the signature of the tqgMaterial::s_create hook, so a test can assign it there. The name
    // set here becomes the prefix of the logged line, which the planar shadow test searches for.
    static tqgMaterial* create()
    {
        ShadowMaterial* m = new ShadowMaterial();
        m->m_name.set("shadowMaterial");
        return m;
    }
    // Records before handing on to the base class, so the line shows the context as the caller
    // prepared it, not as the base apply leaves it.
    void apply(tqgDisplayContext* context, tqUint32 flags) override
    {
        m_name.record("apply", L::number(flags) + ",diffuse=" + L::reals(m_diffuse, 4) +
                                   ",state=" + L::hex(context->m_stateBits) +
                                   ",blend=" + L::number(context->m_blendMode) +
                                   ",materialMode=" + L::number(context->m_materialMode));
        tqgMaterial::apply(context, flags);
    }
};

class DisplayWorldRenderTest : public tqgDisplayWorldTest
{
protected:
    // The fixture's own reference to the light manager goes first, while the world and context of
    // the base fixture still exist.
    void TearDown() override
    {
        if (m_lights != nullptr)
        {
            m_lights->removeReference();
        }
        tqgDisplayWorldTest::TearDown();
    }
    // A light manager with one active directional light carrying `projections` planar shadow
    // projections, whose matrices are the identity with element 0 set to 10, 20, ...
    tqgLight* giveLights(int projections)
    {
        m_lights = tqgLightManager::s_create();
        tqgLight* light = tqgLight::s_create();
        // The cast holds only while tqgLight::s_create makes tqgRecordingLight objects, as it must
        // in this fixture.
        static_cast<tqgRecordingLight*>(light)->m_name.set("sun");
        light->m_type = tqgLight::TYPE_DIRECTIONAL;
        light->m_direction[2] = -1.0f;
        for (int i = 0; i < projections; ++i)
        {
            tqgShadowProjection projection = {};
            for (int k = 0; k < 4; ++k)
            {
                // Steps of 5 walk the diagonal of a 4x4 matrix: elements 0, 5, 10 and 15.
                projection.m_matrix[5 * k] = 1.0f;
            }
            // Element 0 tells the projections apart in the log: the first logs 10, the second 20.
            projection.m_matrix[0] = 10.0f * float(i + 1);
            light->m_shadowProjections.pushBack(projection);
        }
        m_lights->m_lights.pushBack(light);
        // The active set is computed after the light is in the list, since a set computed earlier
        // could not contain it.
        m_lights->computeActiveSet(m_camera->m_from);
        m_world->setLightManager(m_lights);
        return light;
    }
    // The log lines that name one of the given operations.
    static tqgCalls only(const tqgCalls& log, std::initializer_list<const char*> operations)
    {
        // Matches by substring, so "ShadowMap" picks up the begin, end and unbind calls alike. Log
        // order is kept, and the break stops a line that matches two operations from being listed
        // twice.
        tqgCalls out;
        for (const std::string& line : log)
        {
            for (const char* op : operations)
            {
                if (line.find(op) != std::string::npos)
                {
                    out.push_back(line);
                    break;
                }
            }
        }
        return out;
    }
    // Sets the state bits and makes the viewport current so that the context takes them over, then
    // empties the log so that this setup does not show up in the next comparison.
    void setViewportState(tqUint16 bits)
    {
        m_viewport->m_stateBits = bits;
        m_viewport->setAsCurrent(m_context);
        calls();
    }

    // Null until giveLights() runs; from then on it holds one reference, which TearDown() or the
    // test itself must release.
    tqgLightManager* m_lights = nullptr;
};

// The last three arguments of render() are culling, shadows and the exclusion of flagged objects.
// "hidden" is missing from each row, so its flag holds even with culling off, while "outside"
// appears just in the two rows without culling.
TEST_F(DisplayWorldRenderTest, CullingAndExclusionFlags)
{
    added("plain", {m_stone});
    added("hidden", {m_stone}, 0, 0, 0, DO::FLAG_NEVER_DRAWN);
    added("flagged", {m_stone}, 0, 0, 0, DO::FLAG_EXCLUDABLE);
    added("outside", {m_stone}, 500.0f, -800.0f, 0.0f);
    added("unculled", {m_stone}, 500.0f, -800.0f, 0.0f, DO::FLAG_NEVER_CULLED);
    tqgDisplayObject* point = added("point", {m_stone}, 500.0f, -800.0f, 0.0f, DO::FLAG_BOX_FIXED);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    point->setAABB(origin, origin); // radius 0: always visible
    struct Row
    {
        bool cull, excludeFlagged;
        tqgNames drawn;
    };
    const Row rows[] = {
        {true, false, {"plain", "flagged", "unculled", "point"}},
        {true, true, {"plain", "unculled", "point"}},
        {false, false, {"plain", "flagged", "outside", "unculled", "point"}},
        {false, true, {"plain", "outside", "unculled", "point"}},
    };
    // The same world is rendered for each row, so the log is emptied first; otherwise a row would
    // also count the draws of earlier ones.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.cull) + std::to_string(row.excludeFlagged));
        calls();
        m_world->render(m_context, row.cull, false, row.excludeFlagged);
        EXPECT_EQ(drawn(calls()), row.drawn);
    }
}

// The objects are added in an order that differs from the drawing order, so the expected names can
// only come from the filing into lists. "m" has two materials and is drawn in two parts, logged as
// "m" and "m1".
TEST_F(DisplayWorldRenderTest, SolidThenMixedThenAlphaWithoutDepthWritesAndUnlitObjectsLast)
{
    added("a", {m_glass}, 0.1f);
    added("m", {m_stone, m_glass}, 0.2f);
    added("au", {m_glass}, 0.3f, 0, 0, DO::FLAG_NO_LIGHTING);
    added("su", {m_stone}, 0.4f, 0, 0, DO::FLAG_NO_LIGHTING);
    added("s", {m_stone}, 0.5f);
    m_world->m_depthSortTransparent = false;
    // The viewport's state has lighting and depth writes on.
    calls();
    m_world->render(m_context, true, false, false);
    const tqgCalls log = calls();
    EXPECT_EQ(drawn(log), (tqgNames{"s", "m", "m1", "a", "su", "au"}));
    const tqgCalls outer = only(log, {"setLightingEnabled", "a.draw", "au.draw", "su.draw", "s.draw"});
    EXPECT_EQ(outer, (tqgCalls{"s.draw(context)", "a.draw(context)", "context.setLightingEnabled(0)",
                               "su.draw(context)", "au.draw(context)", "context.setLightingEnabled(1)"}));
    // Depth writes go off around each alpha list and come back on after it.
    const auto at = [&](const std::string& line)
    { return std::find(log.begin(), log.end(), line) - log.begin(); };
    for (const char* name : {"a", "au"})
    {
        const auto draw = at(std::string(name) + ".draw(context)");
        const auto off =
            std::find(log.rbegin() + (log.size() - draw), log.rend(), "context.setDepthWriteEnabled(0)");
        const auto on = std::find(log.begin() + draw, log.end(), "context.setDepthWriteEnabled(1)");
        EXPECT_NE(off, log.rend()) << name;
        EXPECT_NE(on, log.end()) << name;
    }
    EXPECT_EQ(log.back(), "window.endContext()");

    // Without lighting: one pass in list order.
    setViewportState(0x3A);
    // 0x3A is the 0x3B used elsewhere with the lowest bit, lighting, cleared. With no separate
    // unlit pass, "su" comes before "s" simply because it was added first.
    m_world->render(m_context, true, false, false);
    const tqgCalls unlit = calls();
    EXPECT_EQ(drawn(unlit), (tqgNames{"su", "s", "m", "m1", "a", "au"}));
    EXPECT_TRUE(only(unlit, {"setLightingEnabled"}).empty());
}

// Squared distances from the camera are 377 for the far place, 120 for the origin and 5 for the
// near place, hence far, mid, near.
TEST_F(DisplayWorldRenderTest, TransparentListsAreSortedBackToFrontWhenTheCameraMoves)
{
    // The camera looks from (4, 10, 2) at the origin.
    tqgDisplayObject* near = added("near", {m_glass}, 3.0f, 8.0f, 2.0f);
    tqgDisplayObject* far = added("far", {m_glass}, -3.0f, -8.0f, 0.0f);
    added("mid", {m_glass});
    added("mNear", {m_stone, m_glass}, 3.0f, 8.0f, 2.0f);
    added("mFar", {m_stone, m_glass}, -3.0f, -8.0f, 0.0f);
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(names(m_world->getAlphaObjects()), (tqgNames{"far", "mid", "near"}));
    EXPECT_EQ(names(m_world->getMixedObjects()), (tqgNames{"mFar", "mNear"}));
    EXPECT_FLOAT_EQ(m_world->m_lastSortFrom[1], 10.0f);

    // Moved behind the world's back, so that a sort shows: the near and the far object trade places.
    const auto tradePlaces = [&] { std::swap(near->m_transform, far->m_transform); };
    tradePlaces();
    // A shift of 0.00005 per coordinate is too small to cause a sort, so the list keeps its old
    // order although the two objects have traded places.
    for (float& c : m_camera->m_from)
    {
        c += 0.00005f;
    }
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(names(m_world->getAlphaObjects()), (tqgNames{"far", "mid", "near"}));
    // A further 0.001 along one axis is enough. "near" now stands at the far place, so it moves to
    // the front of the list.
    m_camera->m_from[0] += 0.001f;
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(names(m_world->getAlphaObjects()), (tqgNames{"near", "mid", "far"}));

    // Without depth sorting the order stays as it is.
    m_world->m_depthSortTransparent = false;
    // The places are traded back and the camera moves by a whole unit, so a sort would give far,
    // mid, near; the unchanged order shows that none took place.
    tradePlaces();
    m_camera->m_from[1] += 1.0f;
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(names(m_world->getAlphaObjects()), (tqgNames{"near", "mid", "far"}));
}

// The camera stays put between the renders, so its movement cannot trigger the sort; the additions
// must. Each new object lands at the end of the list although it is the farthest, so a missed sort
// would show.
TEST_F(DisplayWorldRenderTest, AnAdditionSortsAgainAlsoWithTheCameraAtTheOrigin)
{
    for (float& c : m_camera->m_from)
    {
        c = 0.0f;
    }
    added("one", {m_glass}, 1.0f);
    m_world->render(m_context, false, false, false);
    added("five", {m_glass}, 5.0f);
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(names(m_world->getAlphaObjects()), (tqgNames{"five", "one"}));
    // The solid list is empty and the alpha list holds two objects, so index 2 is the end of the
    // alpha list. This covers insertion as well as addition.
    m_world->insertDisplayObject(object("nine", {m_glass}, 0.0f, 9.0f), 2);
    m_world->render(m_context, false, false, false);
    EXPECT_EQ(names(m_world->getAlphaObjects()), (tqgNames{"nine", "five", "one"}));
}

TEST_F(DisplayWorldRenderTest, PlanarShadowsDrawEachCasterOncePerProjectionInBlackAtAQuarter)
{
    // Must be set before the world makes its shadow material, or the apply would not be logged
    // under the name searched for below.
    tqgMaterial::s_create = ShadowMaterial::create;
    giveLights(2);
    added("caster", {m_stone}, 0, 0, 0, DO::FLAG_SHADOW_CASTER);
    added("other", {m_stone}, 0.5f);
    added("away", {m_stone}, 500.0f, -800.0f, 0.0f, DO::FLAG_SHADOW_CASTER);
    calls();
    const tqUint16 before = m_context->m_stateBits;
    m_world->render(m_context, true, true, false);
    const tqgCalls log = calls();
    // One normal draw each for "caster" and "other", then "caster" once for each of the two
    // projections. "away" casts too, but is culled and so gets neither a draw nor a shadow.
    EXPECT_EQ(drawn(log), (tqgNames{"caster", "other", "caster", "caster"}));
    const std::string first =
        "context.multMatrix(" +
        L::reals(std::vector<float>{10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}.data(), 16) + ")";
    const std::string second =
        "context.multMatrix(" +
        L::reals(std::vector<float>{20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}.data(), 16) + ")";
    const auto shadowStart = std::find_if(
        log.begin(), log.end(), [](const std::string& l) { return l.rfind("shadowMaterial.apply", 0) == 0; });
    ASSERT_NE(shadowStart, log.end());
    // Applied with flags 0 in the shadow state: blending, depth test and culling alone, blend mode 1.
    EXPECT_EQ(*shadowStart,
              "shadowMaterial.apply(0,diffuse=0,0,0,0.25,state=0x0000002C,blend=1,materialMode=1)");
    // Cut off at the first shadow apply, so the pushes and draws of the normal pass stay out of
    // the comparison.
    const tqgCalls shadowPart(shadowStart, log.end());
    // The outer push and pop enclose a projection, the inner pair the object. Popping the outer
    // one before the next projection keeps the matrix with 20 from being multiplied onto the one
    // with 10.
    EXPECT_EQ(only(shadowPart, {"context.pushMatrix", "context.popMatrix", "context.multMatrix(10",
                                "context.multMatrix(20", ".draw("}),
              (tqgCalls{"context.pushMatrix()", first, "context.pushMatrix()", "caster.draw(context)",
                        "context.popMatrix()", "context.popMatrix()", "context.pushMatrix()", second,
                        "context.pushMatrix()", "caster.draw(context)", "context.popMatrix()",
                        "context.popMatrix()"}));
    // The state from before comes back.
    EXPECT_EQ(m_context->m_stateBits, before);
    EXPECT_EQ(m_context->m_materialMode, 1u);
    EXPECT_EQ(m_context->m_currentMaterial, nullptr);
}

// Three draws are the normal one plus one for each of two projections; a single draw means that no
// shadow was drawn. Each later row takes away one condition.
TEST_F(DisplayWorldRenderTest, NoPlanarShadowsWithoutTheirConditions)
{
    added("caster", {m_stone}, 0, 0, 0, DO::FLAG_SHADOW_CASTER);
    struct Row
    {
        const char* name;
        bool lights, shadows, wireframe;
        size_t draws;
    };
    const Row rows[] = {{"all met", true, true, false, 3},
                        {"not asked", true, false, false, 1},
                        {"no light manager", false, true, false, 1},
                        {"wireframe", true, true, true, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The world lets go of the old manager before the test drops its own reference, and
        // giveLights() would otherwise overwrite m_lights and lose that reference.
        m_world->setLightManager(nullptr);
        if (m_lights != nullptr)
        {
            m_lights->removeReference();
            m_lights = nullptr;
        }
        if (row.lights)
        {
            giveLights(2);
        }
        // 0x7B is 0x3B with the wireframe bit 0x40 added.
        setViewportState(row.wireframe ? 0x7B : 0x3B);
        m_world->render(m_context, true, row.shadows, false);
        EXPECT_EQ(drawn(calls()).size(), row.draws);
    }
}

// The map pass draws "caster", "mapped" and even "hidden", whose caster flag counts there although
// the main pass skips it. "plain" and "unlit" carry neither shadow flag and stay out of it.
TEST_F(DisplayWorldRenderTest, ShadowMapPassInModeTwo)
{
    m_window->m_shadowMapMode = 2;
    m_window->m_shadowStage = 0;
    giveLights(1);
    added("caster", {m_stone}, 0, 0, 0, DO::FLAG_SHADOW_CASTER);
    added("mapped", {m_stone}, 0.5f, 0, 0, DO::FLAG_SHADOW_MAP);
    added("plain", {m_stone}, 0.2f);
    added("unlit", {m_stone}, 0.3f, 0, 0, DO::FLAG_NO_LIGHTING);
    added("hidden", {m_stone}, 0.4f, 0, 0, DO::FLAG_NEVER_DRAWN | DO::FLAG_SHADOW_CASTER);
    calls();
    m_world->render(m_context, true, true, false);
    const tqgCalls log = calls();
    // "caster" is drawn once in the map pass and once in the main pass. A third draw would mean
    // that the light's planar projection had been used as well, which this mode must not do.
    EXPECT_EQ(only(log, {"ShadowMap", "camera.apply", ".draw(", "setLightingEnabled", "setTexture2DEnabled"}),
              (tqgCalls{"window.beginShadowMapPass(world,camera,sun,1,pass=2,reserved=0)",
                        "context.setTexture2DEnabled(0)", "context.setLightingEnabled(0)",
                        "caster.draw(context)", "mapped.draw(context)", "hidden.draw(context)",
                        "window.endShadowMapPass(0,0,pass=4,reserved=0)",
                        // The viewport made current again brings its state back.
                        "context.setLightingEnabled(1)", "context.setTexture2DEnabled(1)",
                        "camera.apply(context)", "caster.draw(context)", "mapped.draw(context)",
                        "plain.draw(context)", "context.setLightingEnabled(0)", "unlit.draw(context)",
                        "context.setLightingEnabled(1)", "window.unbindShadowMap(pass=1,reserved=0)"}));
    EXPECT_EQ(m_context->m_passMode, 1);
    EXPECT_EQ(m_context->m_reservedStageCount, 0);

    // Without a light that casts, no pass and no planar shadows either.
    m_lights->m_lights[0]->markInactive();
    // Marking the light inactive is followed by a new active set, so that the manager no longer
    // offers it to the render.
    m_lights->computeActiveSet(m_camera->m_from);
    m_world->render(m_context, true, true, false);
    const tqgCalls none = calls();
    EXPECT_TRUE(only(none, {"ShadowMap"}).empty());
    EXPECT_EQ(drawn(none), (tqgNames{"caster", "mapped", "plain", "unlit"}));
}
} // namespace
