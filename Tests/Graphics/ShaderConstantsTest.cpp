/*
 * Checks which constants a shader context sends to a shader, with what values and in what order,
 * by comparing recorded calls with lists written by hand. Each test registers semantics on a
 * shader, calls setShaderConstants directly or by making the shader current, and reads the log
 * through calls(), which yields only what was logged since the last reading. Lights reach the
 * shader context through prepareLights and the material through setMaterial; a test that leaves
 * these out checks the case without a source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Light/tqgLightManager.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Support/tqgGraphicsTestUtil.h"
#include "Support/tqgShadowTestWindow.h"

namespace
{
typedef tqgShaderContext S;
const float kOrigin[3] = {0, 0, 0};

// A window with shadow answers of its own, its shader context, a vertex shader "vs", a light manager
// and a material.
class ShaderConstantsTest : public tqgRecordingTest
{
protected:
    void SetUp() override
    {
        tqgRecordingTest::SetUp();
        m_shadowWindow = new tqgShadowTestWindow;
        m_shadowWindow->m_shadowMapSize = 1024;
        m_shadowWindow->m_shadowViewDistance = 50;
        const float position[3] = {1, 2, 3};
        std::copy(position, position + 3, m_shadowWindow->m_shadowViewPosition);
        m_shadowWindow->initDisplayContext();
        m_ctx = m_shadowWindow->m_displayContext;
        // Two different values, so that a mix-up of the first and second parameter would show:
        // they are expected back as 2 and 3.
        m_ctx->setParameterPair(2, 3);
        m_sc = m_ctx->m_shaderContext;
        m_vs = makeVertexShader("vs");
        m_lights = tqgLightManager::s_create();
        m_material = makeMaterial("m");
        // Drops whatever setting up has logged, because the tests compare the whole log and not
        // just its end.
        tqgRecordingLog::clear();
    }
    // Releases in the fixture come before the base class's TearDown, the reverse of SetUp, so that
    // nothing made here is still held by the fixture when the base class finishes.
    void TearDown() override
    {
        m_vs->removeReference();
        m_lights->removeReference();
        m_material->removeReference();
        m_shadowWindow->removeReference();
        tqgRecordingTest::TearDown();
    }

    // The lists are copied whole, so each must fit its field; the tests pass three values for
    // each. The light goes into the manager's array with its creation reference, so callers use
    // the returned pointer without releasing it.
    tqgLight* addLight(tqUint16 type, std::vector<float> position, std::vector<float> direction,
                       std::vector<float> diffuse, float spotOuter)
    {
        tqgLight* light = tqgLight::s_create();
        light->m_type = type;
        std::copy(position.begin(), position.end(), light->m_position);
        std::copy(direction.begin(), direction.end(), light->m_direction);
        std::copy(diffuse.begin(), diffuse.end(), light->m_diffuse);
        light->m_spotOuter = spotOuter;
        m_lights->m_lights.pushBack(light);
        return light;
    }
    // Makes the active set and hands the shader context the manager, as each frame does.
    void prepareLights()
    {
        // Lights must be added before this point: the shader context walks the active set, not the
        // manager's full array. The set is computed first, then handed over.
        m_lights->computeActiveSet(kOrigin);
        m_lights->prepareLights(m_ctx);
        tqgRecordingLog::clear();
    }
    // Registers state constants of these semantics, each of the size its value has.
    void registerStates(tqgShader* shader, const std::vector<tqUint32>& semantics)
    {
        for (tqUint32 semantic : semantics)
        {
            // Four floats for a light's colour (16 bytes), three for other colours, positions and
            // directions (12), one for single numbers (4). The mask test works because each call
            // looks at one semantic at a time.
            const tqUint32 size =
                semantic == S::SEMANTIC_LIGHT_DIFFUSE ? 16
                : (semantic & (S::SEMANTIC_AMBIENT | S::SEMANTIC_DIFFUSE | S::SEMANTIC_SPECULAR |
                               S::SEMANTIC_LIGHT_POSITION | S::SEMANTIC_LIGHT_DIRECTION |
                               S::SEMANTIC_SHADOW_VIEW_POSITION))
                    ? 12
                    : 4;
            // Entries are numbered from 0 in the order of registration, and that number is what
            // sent() expects as its first argument.
            shader->registerConstant(semantic, size, -1);
        }
    }
    // Builds the log line for one entry, so sent(3, "8") gives "vs.setShaderConstants(3,8)". The
    // name is fixed, so a shader checked with it has to be called "vs".
    static std::string sent(tqInt32 entry, const std::string& values)
    {
        return "vs.setShaderConstants(" + std::to_string(entry) + "," + values + ")";
    }

    tqgShadowTestWindow* m_shadowWindow = nullptr;
    tqgDisplayContext* m_ctx = nullptr;
    tqgShaderContext* m_sc = nullptr;
    tqgShader* m_vs = nullptr;
    tqgLightManager* m_lights = nullptr;
    tqgMaterial* m_material = nullptr;
};

TEST_F(ShaderConstantsTest, EveryStateSemanticSendsItsValue)
{
    // (3, 0, 4) has length 5, so the unit direction toward this light is 0.6,0,0.8. Its own
    // direction is left at zero, which shows that a point light does not use it.
    addLight(tqgLight::TYPE_POINT, {3, 0, 4}, {0, 0, 0}, {0.5f, 0.25f, 1}, 30);
    // This direction has length 3, so the expected -1,2,2 also shows that it is only reversed and
    // not made unit, unlike the point light's.
    addLight(tqgLight::TYPE_DIRECTIONAL, {7, 8, 9}, {1, -2, -2}, {0.75f, 0.5f, 0.125f}, 45);
    m_lights->m_ambientColor[0] = 0.25f;
    m_lights->m_ambientColor[1] = 0.5f;
    m_lights->m_ambientColor[2] = 0.75f;
    prepareLights();
    // The fourth value is there to be left out: entry 1 is expected with the first three only.
    const float diffuse[4] = {0.125f, 0.25f, 0.375f, 0.5f};
    std::copy(diffuse, diffuse + 4, m_material->m_diffuse);
    m_material->m_specular[0] = 0.5f;
    m_material->m_specular[1] = 0.625f;
    m_material->m_specular[2] = 0.75f;
    m_material->m_specularPower = 8;
    m_sc->setMaterial(m_material);

    // The four light semantics come twice, so entries 8 to 11 describe the first light and 12 to
    // 15 the second. The position at the end asks for a third light and must produce no call.
    registerStates(
        m_vs, {S::SEMANTIC_AMBIENT, S::SEMANTIC_DIFFUSE, S::SEMANTIC_SPECULAR, S::SEMANTIC_SPECULAR_POWER,
               S::SEMANTIC_SHADOW_MAP_SIZE, S::SEMANTIC_SHADOW_VIEW_DISTANCE, S::SEMANTIC_PARAMETER_FIRST,
               S::SEMANTIC_PARAMETER_SECOND, S::SEMANTIC_LIGHT_POSITION, S::SEMANTIC_LIGHT_DIRECTION,
               S::SEMANTIC_LIGHT_DIFFUSE, S::SEMANTIC_LIGHT_SPOT_OUTER, S::SEMANTIC_LIGHT_POSITION,
               S::SEMANTIC_LIGHT_DIRECTION, S::SEMANTIC_LIGHT_DIFFUSE, S::SEMANTIC_LIGHT_SPOT_OUTER,
               S::SEMANTIC_SHADOW_VIEW_POSITION, S::SEMANTIC_LIGHT_COUNT, S::SEMANTIC_LIGHT_POSITION});
    m_sc->setShaderConstants(m_vs, false);
    EXPECT_EQ(calls(), (tqgCalls{
                           sent(0, "0.25,0.5,0.75"),
                           sent(1, "0.125,0.25,0.375"),
                           sent(2, "0.5,0.625,0.75"),
                           sent(3, "8"),
                           sent(4, "1024"),
                           sent(5, "50"),
                           sent(6, "2"),
                           sent(7, "3"),
                           sent(8, "3,0,4"),         // the point light's position
                           sent(9, "0.6,0,0.8"),     // toward it: its position made unit
                           sent(10, "0.5,0.25,1,1"), // its colour with alpha 1
                           sent(11, "30"),
                           sent(12, "7,8,9"),  // the second light
                           sent(13, "-1,2,2"), // a directional light shines against its direction
                           sent(14, "0.75,0.5,0.125,1"),
                           sent(15, "45"),
                           sent(16, "1,2,3"),
                           sent(17, "2"), // two active lights; entry 18 names a third, which is not there
                           "vs.constantsSet()",
                       }));
    // Sending also stores the colours in the context; later calls that send only changes are
    // measured against such stored values.
    EXPECT_EQ(m_sc->m_cachedDiffuse[2], 0.375f);
    EXPECT_EQ(m_sc->m_cachedSpecular[1], 0.625f);
    EXPECT_EQ(m_sc->m_cachedSpecularPower, 8.0f);
    EXPECT_EQ(m_sc->m_cachedAmbient[0], 0.25f);
}

TEST_F(ShaderConstantsTest, LightEntriesWalkTheActiveSet)
{
    // Light k: position (10 (k + 1), 0, 0), direction toward it (k + 1, 1, 1), red k + 1, spot 100 (k + 1).
    for (int k = 0; k < 3; ++k)
    {
        const float n = float(k + 1);
        // Spot lights, whose direction is reversed like a directional light's: (-n, -1, -1) is
        // sent as n,1,1. Every value contains n, so a wrong light shows up whichever kind of entry
        // names it.
        addLight(tqgLight::TYPE_SPOT, {10 * n, 0, 0}, {-n, -1, -1}, {n, 0, 0}, 100 * n);
    }
    prepareLights();
    // One letter per kind of entry, so a row reads as a string. X is spelled 'S' in the trace
    // output, the name S being taken by the type alias above.
    const char P = 'P', D = 'D', C = 'C', X = 'S';
    struct Row
    {
        std::string entries;
        std::vector<int> lights; // the light each entry names, -1 for none
    };
    // Read a row from left to right. In {P, P, D} the positions take lights 0 and 1, and the
    // direction joins light 1 instead of starting at 0. In {C, P, C} the first colour takes light
    // 0 without using it up: the position still gets light 0, and the last colour follows that
    // position. With three lights, a fourth step finds none.
    const Row rows[] = {
        {{X, X, X, X}, {0, 1, 2, -1}}, // on their own counter
        {{P, X, P, X}, {0, 0, 1, 1}},  // with the light of the last position
        {{D, C, D, C}, {0, 0, 1, 1}},  // or of the last direction
        {{P, P, D}, {0, 1, 1}},        // a direction after two positions: the later light
        {{P, D, P, D, C}, {0, 0, 1, 1, 1}},
        {{C, P, C}, {0, 0, 0}},
        {{P, P, P, P}, {0, 1, 2, -1}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.entries);
        // A new shader for each row, since entries add up on a shader and the numbering has to
        // start at 0 again.
        tqgShader* shader = makeVertexShader("vs");
        tqgCalls expected;
        for (size_t i = 0; i < row.entries.size(); ++i)
        {
            const char kind = row.entries[i];
            const tqUint32 semantic = kind == P   ? S::SEMANTIC_LIGHT_POSITION
                                      : kind == D ? S::SEMANTIC_LIGHT_DIRECTION
                                      : kind == C ? S::SEMANTIC_LIGHT_DIFFUSE
                                                  : S::SEMANTIC_LIGHT_SPOT_OUTER;
            registerStates(shader, {semantic});
            const int k = row.lights[i];
            // The entry stays registered and keeps its number; just no call is expected for it.
            if (k < 0)
            {
                continue;
            }
            const std::string n = std::to_string(k + 1);
            // The texts follow from the light's number: for k = 1, n is "2" and the values are
            // "20,0,0", "2,1,1", "2,0,0,1" and "200".
            const std::string value = kind == P   ? n + "0,0,0"
                                      : kind == D ? n + ",1,1"
                                      : kind == C ? n + ",0,0,1"
                                                  : n + "00";
            expected.push_back(sent(tqInt32(i), value));
        }
        expected.push_back("vs.constantsSet()");
        m_sc->setShaderConstants(shader, false);
        EXPECT_EQ(calls(), expected);
        shader->removeReference();
    }
}

TEST_F(ShaderConstantsTest, OnlyChangedSendsStaleMatricesAndColoursThatMoved)
{
    addLight(tqgLight::TYPE_POINT, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0);
    prepareLights();
    m_sc->setMaterial(m_material);
    registerStates(m_vs, {S::SEMANTIC_DIFFUSE, S::SEMANTIC_AMBIENT, S::SEMANTIC_SPECULAR_POWER,
                          S::SEMANTIC_LIGHT_POSITION, S::SEMANTIC_PARAMETER_FIRST});
    m_vs->registerExtendedConstant(S::SEMANTIC_WORLD_VIEW_PROJECTION, 64, -1); // entry 5
    m_vs->registerExtendedConstant(S::SEMANTIC_WORLD_INVERSE, 64, -1);         // entry 6

    // This full send fills the stored colours and derives both matrices, so the next call, which
    // sends only changes, has nothing to do but notify the shader.
    m_sc->setShaderConstants(m_vs, false);
    EXPECT_EQ(calls().size(), 8u); // every entry, then the notification
    m_sc->setShaderConstants(m_vs, true);
    EXPECT_EQ(calls(), (tqgCalls{"vs.constantsSet()"}));

    // Within the tolerance a colour counts as sent; beyond it, it goes again and alone.
    m_material->m_diffuse[1] += 0.00005f;
    m_sc->setShaderConstants(m_vs, true);
    EXPECT_EQ(calls(), (tqgCalls{"vs.constantsSet()"}));
    // Now 0.001 away from the 1 that was sent, against 0.00005 in the step before.
    m_material->m_diffuse[1] = 1.001f;
    // Takes effect without another prepareLights, because the ambient colour is read from the
    // manager when constants are sent. The other two components keep their 0.2.
    m_lights->m_ambientColor[2] = 0.5f;
    m_material->m_specularPower = 4;
    m_sc->setShaderConstants(m_vs, true);
    EXPECT_EQ(calls(),
              (tqgCalls{sent(0, "1,1.001,1"), sent(1, "0.2,0.2,0.5"), sent(2, "4"), "vs.constantsSet()"}));

    // A new view: world-view-projection is derived and sent again, the world inverse is not.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    // World and projection are still identities, so world-view-projection equals this view matrix,
    // which is what entry 5 is expected to carry.
    m_sc->setViewMatrix(view);
    m_sc->setShaderConstants(m_vs, true);
    EXPECT_EQ(calls(), (tqgCalls{sent(5, "1,0,0,0,0,1,0,0,0,0,1,0,0,0,-5,1"), "vs.constantsSet()"}));
    // A new world: both.
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
    // The translations add up: (2, 3, 4) and (0, 0, -5) give 2,3,-1 in entry 5. Entry 6 is the
    // world translation reversed, -2,-3,-4.
    m_sc->setWorldMatrix(world);
    m_sc->setShaderConstants(m_vs, true);
    EXPECT_EQ(calls(), (tqgCalls{sent(5, "1,0,0,0,0,1,0,0,0,0,1,0,2,3,-1,1"),
                                 sent(6, "1,0,0,0,0,1,0,0,0,0,1,0,-2,-3,-4,1"), "vs.constantsSet()"}));
}

TEST_F(ShaderConstantsTest, EntriesWithoutTheirSourceAreNotSent)
{
    // No light manager, no material: only what the context and its window give.
    registerStates(m_vs, {S::SEMANTIC_AMBIENT, S::SEMANTIC_DIFFUSE, S::SEMANTIC_SPECULAR_POWER,
                          S::SEMANTIC_LIGHT_POSITION, S::SEMANTIC_LIGHT_SPOT_OUTER, S::SEMANTIC_LIGHT_COUNT,
                          S::SEMANTIC_PARAMETER_SECOND, S::SEMANTIC_SHADOW_MAP_SIZE});
    m_vs->registerExtendedConstant(S::SEMANTIC_SHADOW_TEXTURE, 64, -1); // entry 8
    m_vs->registerExtendedConstant(S::SEMANTIC_VIEW, 64, -1);           // entry 9
    // The fixture owns a manager and a material, but neither was handed to the context here.
    // Entries 0 to 5 are therefore passed over, the light count too instead of being sent as 0,
    // and the later entries keep their numbers.
    m_sc->setShaderConstants(m_vs, false);
    const std::string identity = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1";
    EXPECT_EQ(calls(), (tqgCalls{sent(6, "3"), sent(7, "1024"), sent(9, identity), "vs.constantsSet()"}));

    // The window's shadow texture matrix, once there is one.
    m_shadowWindow->m_hasTextureMatrix = true;
    m_shadowWindow->m_textureMatrix[0] = 0.5f;
    m_sc->setShaderConstants(m_vs, false);
    const tqgCalls all = calls();
    // Entries 6, 7, 8 and 9 plus the notification make five, which puts entry 8 at index 2. The
    // check has to stop the test on failure, because that index is read next.
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[2], sent(8, "0.5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));

    // A shader context without a display context has no window and no parameters.
    tqgShaderContext* lone = tqgShaderContext::create(nullptr);
    // Just entry 9 remains, because the view matrix is stored in the shader context itself and
    // starts as the identity. Entry 8 drops out again although the window now has its matrix.
    lone->setShaderConstants(m_vs, false);
    EXPECT_EQ(calls(), (tqgCalls{sent(9, identity), "vs.constantsSet()"}));
    lone->removeReference();
}

TEST_F(ShaderConstantsTest, MakingAShaderCurrentSendsEverythingAndSettingItAgainOnlyWhatChanged)
{
    m_sc->setMaterial(m_material);
    registerStates(m_vs, {S::SEMANTIC_DIFFUSE, S::SEMANTIC_PARAMETER_FIRST});
    // The material is set before this, so its diffuse colour is there when the shader becomes
    // current. Binding comes first in the log, then the constants.
    m_ctx->setCurrentVertexShader(m_vs);
    EXPECT_EQ(calls(), (tqgCalls{"vs.bind()", sent(0, "1,1,1"), sent(1, "2"), "vs.constantsSet()"}));
    // Setting the same shader again neither binds it nor repeats unchanged values, but the shader
    // is still notified.
    m_ctx->setCurrentVertexShader(m_vs);
    EXPECT_EQ(calls(), (tqgCalls{"vs.constantsSet()"}));
    // Takes the shader out of the context before TearDown drops the fixture's reference to it.
    m_ctx->setCurrentVertexShader(nullptr);
}
} // namespace
