// A lit, textured mesh drawn through the back end (vertex set, face set, light, material, texture)
// reads back the same pixels with buffer objects, without them, and as drawn here directly with
// fixed-function calls from the same numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Light/tqgLight.h"
#include "Graphics/Common/Material/tqgMaterial.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Tests/Ogl/Support/tqgOglResourceTest.h"

namespace
{
// Draws one quad twice through the engine's objects and once with immediate-mode OpenGL, then
// compares the images byte for byte. The constants are the single source of numbers for both
// paths, so a change to one of them reaches both. Each drawing function starts with clear, ends
// its drawing with readBack, and undoes the bindings it made before returning the pixels. The
// immediate-mode image is the reference, and it is first checked for enough distinct colours to
// make the comparison worth something.
typedef tqgVertexSet VS;

const int SIZE = 24;
// A quad short of the window's edges, each corner's normal leaning its own way.
const float s_positions[4][3] = {{-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {-0.8f, 0.8f, 0}, {0.8f, 0.8f, 0}};
const float s_normals[4][3] = {{-0.5f, -0.3f, 1}, {0.6f, -0.2f, 1}, {-0.1f, 0.7f, 1}, {0.4f, 0.5f, 1}};
const float s_uvs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// Two counter-clockwise triangles that share the edge from corner 1 to corner 2. Both paths use
// this order, because splitting the quad along the other diagonal would interpolate the lighting
// differently.
const tqUint16 s_indices[6] = {0, 1, 2, 2, 1, 3};
// 2 x 2 RGB texels, bottom row first.
const tqUint8 s_texels[12] = {255, 255, 255, 200, 60, 60, 60, 200, 60, 60, 60, 200};
const float s_diffuse[4] = {0.9f, 0.8f, 0.6f, 1.0f};
const float s_specular[3] = {0.6f, 0.6f, 0.6f};
const float s_power = 12.0f;
const float s_direction[3] = {0.3f, -0.2f, -1.0f};
const float s_lightDiffuse[3] = {0.9f, 0.9f, 0.8f};
const float s_lightAmbient[3] = {0.2f, 0.2f, 0.25f};
const float s_lightSpecular[3] = {1.0f, 1.0f, 1.0f};

class OglLitTexturedMesh : public tqgOglResourceTest
{
protected:
    // Replaces the base class's SetUp, so that the window has the size that clear and readBack
    // assume.
    void SetUp() override { openWindow(SIZE, SIZE); }

    // Both paths must start from the same state or their images could not be compared. Depth test
    // and culling are turned off, so the quad is drawn whatever its winding or depth; lighting and
    // texturing are turned on.
    void clear()
    {
        glViewport(0, 0, SIZE, SIZE);
        m_window->m_clearColor[0] = m_window->m_clearColor[1] = m_window->m_clearColor[2] = 0.0f;
        m_window->clearBuffers();
        m_context->setDepthTestEnabled(false);
        m_context->setCullFaceEnabled(false);
        m_context->setLightingEnabled(true);
        m_context->setTexture2DEnabled(true);
    }
    std::vector<tqUint8> readBack()
    {
        std::vector<tqUint8> pixels(SIZE * SIZE * 4);
        // Rows are packed without padding, so the image takes exactly 24 * 24 * 4 = 2304 bytes,
        // the size of the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Builds the scene from engine objects, draws it and returns the pixels. Every object is
    // created anew on each call, so the second call, made after the buffer entry points are
    // nulled, sets up its vertex and face sets without them.
    std::vector<tqUint8> drawThroughBackEnd()
    {
        clear();
        tqgTexture* texture = tqgTexture::s_create(m_context);
        texture->allocateImage(2, 2, false, false, s_texels);
        // This filter must give the same sampling as GL_NEAREST in drawDirectly.
        texture->m_filter = 1;
        EXPECT_TRUE(texture->realize(false));
        tqgMaterial* material = tqgMaterial::s_create();
        material->setDiffuseColor(s_diffuse[0], s_diffuse[1], s_diffuse[2], s_diffuse[3]);
        std::copy(s_specular, s_specular + 3, material->m_specular);
        material->m_specularPower = s_power;
        material->addTexture(texture);
        // The counterpart of GL_MODULATE in drawDirectly; the images match only if the lit colour
        // is multiplied by the texel.
        material->m_textureModes[0] = 1;
        // Gives up the test's own reference; from here the material has to keep the texture alive
        // until the draw. The vertex set is handed to the face set in the same way.
        texture->removeReference();
        tqgLight* light = tqgLight::s_create();
        light->m_hardwareIndex = 0;
        light->m_type = tqgLight::TYPE_DIRECTIONAL;
        std::copy(s_direction, s_direction + 3, light->m_direction);
        std::copy(s_lightDiffuse, s_lightDiffuse + 3, light->m_diffuse);
        std::copy(s_lightAmbient, s_lightAmbient + 3, light->m_ambient);
        std::copy(s_lightSpecular, s_lightSpecular + 3, light->m_specular);

        tqgVertexSet* vertexSet = tqgVertexSet::s_create(m_context);
        vertexSet->allocate(4, VS::FORMAT_POSITION | VS::FORMAT_NORMAL | VS::FORMAT_TEXCOORD0, false);
        vertexSet->lock(VS::LOCK_WRITE, 0, -1);
        for (tqInt32 i = 0; i < 4; ++i)
        {
            vertexSet->setVertexComponent(VS::COMPONENT_POSITION, i, s_positions[i]);
            vertexSet->setVertexComponent(VS::COMPONENT_NORMAL, i, s_normals[i]);
            vertexSet->setVertexComponent(VS::COMPONENT_TEXCOORD0, i, s_uvs[i]);
        }
        vertexSet->unlock(0, -1);
        tqgFaceSet* faceSet = tqgFaceSet::s_create(m_context);
        faceSet->setVertexSet(vertexSet);
        vertexSet->removeReference();
        tqgPrimitive* primitive = new tqgPrimitive();
        // Has to come before the copy, which writes six indices into the primitive's array.
        primitive->setNumIndices(6, true);
        std::copy(s_indices, s_indices + 6, primitive->m_indices);
        faceSet->addPrimitive(primitive);
        faceSet->realize(nullptr);

        // The material textures only what the current viewport asks to be textured.
        tqgViewport* viewport = tqgViewport::s_create(m_window);
        viewport->m_stateBits |= tqgDisplayContext::STATE_TEXTURE_2D;
        m_context->m_currentViewport = viewport;
        light->apply(m_context);
        material->apply(m_context, 0);
        faceSet->draw(m_context);
        const std::vector<tqUint8> pixels = readBack();

        // The context was left referring to objects used by the draw. Its vertex set, texture and
        // viewport are reset before the references are dropped, so that it does not go on using
        // them in the next draw.
        m_context->setCurrentVertexSet(nullptr);
        m_context->setSoleTexture(nullptr, 0);
        m_context->m_currentViewport = nullptr;
        viewport->removeReference();
        glDisable(GL_LIGHT0);
        faceSet->removeReference();
        material->removeReference();
        light->removeReference();
        return pixels;
    }

    // Draws the reference image without any engine drawing object; only the shared state set in
    // clear goes through the context.
    std::vector<tqUint8> drawDirectly()
    {
        clear();
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // A row of two RGB texels is 6 bytes long. Under the default alignment of 4, OpenGL would
        // look for the second row at byte 8 instead of byte 6 and read past the end of the array.
        // The default is put back after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, s_texels);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        // OpenGL wants the vector towards the light, so the direction of travel is negated: (0.3,
        // -0.2, -1) becomes (-0.3, 0.2, 1). The w of 0 makes the light directional.
        const float position[4] = {-s_direction[0], -s_direction[1], -s_direction[2], 0.0f};
        const float diffuse[4] = {s_lightDiffuse[0], s_lightDiffuse[1], s_lightDiffuse[2], 1.0f};
        const float ambient[4] = {s_lightAmbient[0], s_lightAmbient[1], s_lightAmbient[2], 1.0f};
        const float specular[4] = {s_lightSpecular[0], s_lightSpecular[1], s_lightSpecular[2], 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
        glEnable(GL_LIGHT0);
        const float materialSpecular[4] = {s_specular[0], s_specular[1], s_specular[2], 1.0f};
        // The diffuse colour is given as the current colour, which is also where the light and
        // material test finds it after a material is applied.
        glColor4fv(s_diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s_power);
        glBegin(GL_TRIANGLES);
        for (tqUint16 index : s_indices)
        {
            // Normal and texture coordinate must precede glVertex3fv, which emits the vertex with
            // whatever values are current.
            glNormal3fv(s_normals[index]);
            glTexCoord2fv(s_uvs[index]);
            glVertex3fv(s_positions[index]);
        }
        glEnd();
        const std::vector<tqUint8> pixels = readBack();
        glDisable(GL_LIGHT0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &name);
        return pixels;
    }

    static int countDistinct(const std::vector<tqUint8>& pixels)
    {
        std::vector<tqUint32> seen;
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            // Packs red, green and blue into one integer and leaves alpha out: 200, 60, 60 becomes
            // 0x3C3CC8. The plain search through the colours seen is fast enough for 576 pixels.
            const tqUint32 p =
                tqUint32(pixels[i]) | tqUint32(pixels[i + 1]) << 8 | tqUint32(pixels[i + 2]) << 16;
            if (std::find(seen.begin(), seen.end(), p) == seen.end())
            {
                seen.push_back(p);
            }
        }
        return int(seen.size());
    }
};

TEST_F(OglLitTexturedMesh, BackEndWithAndWithoutBuffersMatchesTheFixedFunctionReference)
{
    const std::vector<tqUint8> reference = drawDirectly();
    // Lighting varies across the quad and the texels differ: far more than background and four colours.
    ASSERT_GT(countDistinct(reference), 20);
    const std::vector<tqUint8> withBuffers = drawThroughBackEnd();
    // Comes after the first back-end image, because nothing in this test brings the entry points
    // back.
    nullEntryPoints(FEATURE_BUFFERS);
    const std::vector<tqUint8> withoutBuffers = drawThroughBackEnd();
    // Every byte must be equal, with no tolerance, so all paths must hand the renderer the same
    // numbers.
    EXPECT_EQ(withBuffers, reference);
    EXPECT_EQ(withoutBuffers, reference);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
} // namespace
