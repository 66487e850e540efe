// The OpenGL light and material on llvmpipe, read back with glGetLightfv and glGetMaterialfv.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Tests/Ogl/Support/tqgOglResourceTest.h"

namespace
{
// Sets fields on a light or material, applies it to the context, and compares the resulting OpenGL
// state with expected numbers. The light tests cover the values loaded per kind of light and the
// slots that must be ignored; the material test covers colour, specular and the shininess limit.
// State left in the context carries over from one table row to the next, and some checks depend on
// that. Each test ends by checking that no OpenGL error was raised.
class OglLightMaterial : public tqgOglResourceTest
{
protected:
    static void expectLight(GLenum light, GLenum name, const std::vector<float>& expected)
    {
        // Starting from -9 makes a query that writes nothing fail the comparison. The expected
        // list may hold at most four values.
        float values[4] = {-9, -9, -9, -9};
        glGetLightfv(light, name, values);
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_FLOAT_EQ(values[i], expected[i]) << "value " << i;
        }
    }
};

TEST_F(OglLightMaterial, EachKindOfLightLoadsItsSlot)
{
    struct Row
    {
        const char* m_name;
        tqUint16 m_type;
        tqInt32 m_slot;
        float m_inner;
        float m_outer;
        std::vector<float> m_position;
        float m_cutoff;
        float m_exponent;
    };
    // The directional row expects the direction (0, 0, -1) negated, with w = 0. The other rows
    // expect the light's own position with w = 1. A cutoff of 180 is OpenGL's setting for a light
    // without a cone. The first spot takes its outer angle, 20, as cutoff and keeps exponent 5;
    // with both angles at 30 the exponent is expected to drop to 0.
    const Row rows[] = {
        {"directional", tqgLight::TYPE_DIRECTIONAL, 0, 10, 20, {0, 0, 1, 0}, 180, 0},
        {"point", tqgLight::TYPE_POINT, 3, 10, 20, {1, 2, 3, 1}, 180, 0},
        {"spot", tqgLight::TYPE_SPOT, 7, 10, 20, {1, 2, 3, 1}, 20, 5},
        {"spot, equal cone angles", tqgLight::TYPE_SPOT, 5, 30, 30, {1, 2, 3, 1}, 30, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_name);
        tqgLight* light = tqgLight::s_create();
        light->m_type = row.m_type;
        light->m_hardwareIndex = row.m_slot;
        const float position[3] = {1, 2, 3};
        const float direction[3] = {0, 0, -1};
        std::copy(position, position + 3, light->m_position);
        std::copy(direction, direction + 3, light->m_direction);
        // Each colour gets a different channel, so swapped colours would show up in the checks
        // below.
        light->m_diffuse[0] = 0.5f;
        light->m_ambient[1] = 0.25f;
        light->m_specular[2] = 0.75f;
        light->m_spotInner = row.m_inner;
        light->m_spotOuter = row.m_outer;
        light->m_spotExponent = 5;
        // Zero is also OpenGL's default, so 3 is loaded first; reading 0 afterwards proves that
        // apply wrote it.
        glLightf(GL_LIGHT0 + row.m_slot, GL_LINEAR_ATTENUATION, 3.0f);
        light->apply(m_context);
        const GLenum slot = GLenum(GL_LIGHT0 + row.m_slot);
        // The position goes through the model-view matrix, which is the identity here.
        expectLight(slot, GL_POSITION, row.m_position);
        expectLight(slot, GL_DIFFUSE, {0.5f, 0, 0, 1});
        expectLight(slot, GL_AMBIENT, {0, 0.25f, 0, 1});
        expectLight(slot, GL_SPECULAR, {0, 0, 0.75f, 1});
        expectLight(slot, GL_SPOT_CUTOFF, {row.m_cutoff});
        expectLight(slot, GL_SPOT_EXPONENT, {row.m_exponent});
        expectLight(slot, GL_CONSTANT_ATTENUATION, {1});
        expectLight(slot, GL_LINEAR_ATTENUATION, {0});
        expectLight(slot, GL_QUADRATIC_ATTENUATION, {0});
        if (row.m_type == tqgLight::TYPE_SPOT)
        {
            expectLight(slot, GL_SPOT_DIRECTION, {0, 0, -1});
        }
        EXPECT_TRUE(glIsEnabled(slot));
        glDisable(slot);
        light->removeReference();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglLightMaterial, ALightWithoutASlotLoadsNothing)
{
    // These are the nearest values on either side of the valid slots 0 to 7.
    for (tqInt32 slot : {-1, 8})
    {
        tqgLight* light = tqgLight::s_create();
        light->m_hardwareIndex = slot;
        light->m_diffuse[0] = 0.5f;
        light->apply(m_context);
        for (tqInt32 i = 0; i < 8; ++i)
        {
            EXPECT_FALSE(glIsEnabled(GLenum(GL_LIGHT0 + i)));
        }
        // Black is the initial diffuse colour of this light. Had slot 8 been clamped to the last
        // one, the red would read 0.5.
        expectLight(GL_LIGHT7, GL_DIFFUSE, {0, 0, 0, 1});
        light->removeReference();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglLightMaterial, MaterialSetsColourSpecularAndCappedShininess)
{
    struct Row
    {
        float m_power;
        float m_shininess;
    };
    // 127.5 must come through unrounded, 128 is the highest shininess OpenGL accepts, and 200 must
    // be cut to 128.
    const Row rows[] = {{20, 20}, {127.5f, 127.5f}, {128, 128}, {200, 128}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_power);
        tqgMaterial* material = tqgMaterial::s_create();
        material->setDiffuseColor(0.25f, 0.5f, 0.75f, 1.0f);
        material->m_specular[0] = 0.125f;
        material->m_specular[2] = 0.375f;
        material->m_specularPower = row.m_power;
        material->apply(m_context, 0);
        float specular[4] = {};
        float shininess = -1;
        float colour[4] = {};
        // Specular is read from the back face and shininess from the front, so loading only one
        // face would fail one of the checks. The diffuse colour is looked for in the current
        // colour.
        glGetMaterialfv(GL_BACK, GL_SPECULAR, specular);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(specular[0], 0.125f);
        EXPECT_FLOAT_EQ(specular[2], 0.375f);
        EXPECT_FLOAT_EQ(specular[3], 1.0f);
        EXPECT_FLOAT_EQ(shininess, row.m_shininess);
        EXPECT_FLOAT_EQ(colour[1], 0.5f);
        EXPECT_FLOAT_EQ(colour[2], 0.75f);
        material->removeReference();
    }
    // Outside the fixed-function mode the device's material is left alone.
    m_context->m_materialMode = 0;
    tqgMaterial* material = tqgMaterial::s_create();
    material->m_specularPower = 5;
    material->apply(m_context, 0);
    float shininess = -1;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    // 128 is left over from the last row, where 200 was capped; a load would have changed it to 5.
    EXPECT_FLOAT_EQ(shininess, 128.0f);
    material->removeReference();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
