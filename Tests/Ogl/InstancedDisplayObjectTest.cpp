// The instanced display object on a real llvmpipe context: the instance rows as the multitexture entry
// point hears them, the model-view matrix each instance is drawn under, the capacity rules and the
// instanced ray test. The face set below records each draw; the vertex set is the recording back end's,
// which keeps positions in memory for the ray test.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <vector>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Ogl/DisplayObject/tqgInstancedDisplayObjectOGL.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Tests/Graphics/Recording/tqgRecordingResources.h"
#include "Tests/Graphics/Support/tqgGeometryTestUtil.h"
#include "Tests/Ogl/Support/tqgOglFakeCg.h"

namespace
{
struct Row
{
    GLenum unit;
    float values[4];
};
std::vector<Row> s_rows;

void APIENTRY recordMultiTexCoord(GLenum unit, GLfloat a, GLfloat b, GLfloat c, GLfloat d)
{
    s_rows.push_back({unit, {a, b, c, d}});
}

// Records, per draw, the translation of the model-view matrix.
class RecordingFaceSet : public tqgFaceSet
{
public:
    void draw(tqgDisplayContext*) override
    {
        float modelView[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        m_translations.push_back({modelView[12], modelView[13], modelView[14]});
        m_rowsBefore.push_back(s_rows.size());
    }
    std::vector<tqgTestPoint> m_translations;
    std::vector<size_t> m_rowsBefore; // rows recorded before the draw
};

// Column-major: a translation, and a quarter turn about z followed by it.
std::vector<float> translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}
std::vector<float> turnedAbout(float x, float y, float z)
{
    return {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

class OglInstanced : public tqgOglFakeCgTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open(false));
        m_savedMultiTexCoord = tqgExtensionEntryPoints.glMultiTexCoord4fARB;
        tqgExtensionEntryPoints.glMultiTexCoord4fARB = recordMultiTexCoord;
        s_rows.clear();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        m_object = static_cast<tqgInstancedDisplayObjectOGL*>(tqgInstancedDisplayObject::s_create(nullptr));
    }
    void TearDown() override
    {
        tqgExtensionEntryPoints.glMultiTexCoord4fARB = m_savedMultiTexCoord;
        if (m_object)
        {
            m_object->removeReference();
        }
        if (m_context)
        {
            m_context->setCurrentVertexSet(nullptr);
        }
        tqgOglFakeCgTest::TearDown();
    }

    // One geometry with one material face set of faceSets recording face sets over a vertex set of
    // format holding one triangle in the z = 0 plane, facing +z.
    void addGeometry(tqUint16 format, int faceSets = 1)
    {
        tqgVertexSet* vertexSet = new tqgRecordingVertexSet(m_context);
        tqgFillPositions(vertexSet, {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, format);
        tqgMaterialFaceSet* materialFaceSet = tqgMaterialFaceSet::s_create();
        for (int i = 0; i < faceSets; ++i)
        {
            RecordingFaceSet* faceSet = new RecordingFaceSet;
            faceSet->setVertexSet(vertexSet);
            faceSet->addPrimitive(tqgMakePrimitive(0, {0, 1, 2}));
            materialFaceSet->addFaceSet(faceSet);
            m_faceSets.push_back(faceSet);
            faceSet->removeReference();
        }
        vertexSet->removeReference();
        tqgGeometry* geometry = tqgGeometry::s_create();
        geometry->addMaterialFaceSet(materialFaceSet);
        materialFaceSet->removeReference();
        m_object->addGeometry(geometry);
        geometry->removeReference();
    }
    void addInstances(const std::vector<std::vector<float>>& transforms)
    {
        m_object->setMaxInstances(tqInt32(transforms.size()), true);
        m_object->m_numInstances = 0;
        for (const std::vector<float>& m : transforms)
        {
            EXPECT_TRUE(m_object->addInstance(m.data()));
        }
    }

    PFNGLMULTITEXCOORD4FARBPROC m_savedMultiTexCoord = nullptr;
    tqgInstancedDisplayObjectOGL* m_object = nullptr;
    std::vector<RecordingFaceSet*> m_faceSets;
};

TEST_F(OglInstanced, RowsGoToTheUnitsAfterTheVertexSets)
{
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS_ARB, &units);
    ASSERT_EQ(units, 8); // llvmpipe's
    addGeometry(tqgVertexSet::FORMAT_POSITION | tqgVertexSet::FORMAT_TEXCOORD0 |
                tqgVertexSet::FORMAT_TEXCOORD1);
    addInstances({translation(1, 2, 3), translation(4, 5, 6)});
    m_object->render(m_context);

    // Per instance the first three rows of its matrix on units 5, 6 and 7, before its draw.
    ASSERT_EQ(s_rows.size(), 6u);
    const float expected[6][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3},
                                  {1, 0, 0, 4}, {0, 1, 0, 5}, {0, 0, 1, 6}};
    for (size_t i = 0; i < s_rows.size(); ++i)
    {
        EXPECT_EQ(s_rows[i].unit, GLenum(GL_TEXTURE5_ARB + i % 3)) << i;
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(s_rows[i].values[k], expected[i][k]) << i << " " << k;
        }
    }
    const RecordingFaceSet* faceSet = m_faceSets[0];
    ASSERT_EQ(faceSet->m_rowsBefore.size(), 2u);
    EXPECT_EQ(faceSet->m_rowsBefore[0], 3u);
    EXPECT_EQ(faceSet->m_rowsBefore[1], 6u);
    // The rows carry the instance: the model-view matrix stays the camera's.
    EXPECT_EQ(faceSet->m_translations[1].x, 0.0f);
}

TEST_F(OglInstanced, RowsNeverGoPastTheContextsUnits)
{
    // Four texture sets and both extra vector sets: the rows start at unit 6, and unit 8 does not exist.
    const tqUint16 format = 0x1 | 0x4 | 0x8 | 0x10 | 0x20 | 0x80 | 0x100;
    EXPECT_EQ(tqgInstancedDisplayObjectOGL::rowUnitFor(format), 6);
    EXPECT_EQ(tqgInstancedDisplayObjectOGL::rowUnitFor(0x1 | 0x4 | 0x10), 5); // a gap ends the sets
    addGeometry(format);
    addInstances({translation(1, 2, 3)});
    m_object->render(m_context);
    ASSERT_EQ(s_rows.size(), 2u);
    EXPECT_EQ(s_rows[0].unit, GLenum(GL_TEXTURE6_ARB));
    EXPECT_EQ(s_rows[1].unit, GLenum(GL_TEXTURE7_ARB));
    EXPECT_EQ(m_faceSets[0]->m_translations.size(), 1u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OglInstanced, ModeOneDrawsEachInstanceUnderItsMatrix)
{
    addGeometry(tqgVertexSet::FORMAT_POSITION, 2);
    addInstances({translation(1, 2, 3), translation(4, 5, 6), translation(7, 8, 9)});
    m_object->setInstancingMode(1);
    m_object->render(m_context);
    EXPECT_TRUE(s_rows.empty());
    for (const RecordingFaceSet* faceSet : m_faceSets)
    {
        ASSERT_EQ(faceSet->m_translations.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(faceSet->m_translations[i].x, 1.0f + 3 * i) << i;
            EXPECT_EQ(faceSet->m_translations[i].z, 3.0f + 3 * i) << i;
        }
    }
    // Every push was popped.
    float modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_EQ(modelView[12], 0.0f);
    ASSERT_NE(m_context->getTopWorldMatrix(), nullptr);
    EXPECT_EQ(m_context->getTopWorldMatrix()[12], 0.0f);
}

TEST_F(OglInstanced, OtherModesAndEmptyObjectsDrawNothing)
{
    m_object->setMaxInstances(1, true);
    m_object->render(m_context); // no geometry
    addGeometry(tqgVertexSet::FORMAT_POSITION);
    for (tqUint8 mode : {0, 3})
    {
        m_object->setInstancingMode(mode);
        m_object->render(m_context);
    }
    EXPECT_TRUE(m_faceSets[0]->m_translations.empty());
    EXPECT_TRUE(s_rows.empty());
}

TEST_F(OglInstanced, CapacityRules)
{
    // A new object given room gets instance 0 from its own transform.
    const std::vector<float> own = translation(9, 8, 7);
    m_object->setTransform(own.data(), false);
    m_object->setMaxInstances(4, true);
    EXPECT_EQ(m_object->m_numInstances, 1);
    EXPECT_EQ(m_object->m_transforms.getSize(), 64);
    EXPECT_EQ(std::memcmp(m_object->getInstanceTransform(0), own.data(), 64), 0);
    EXPECT_EQ(m_object->getInstanceTransform(4), nullptr);
    EXPECT_EQ(m_object->getInstanceTransform(-1), nullptr);

    m_object->setNumInstances(3);
    m_object->setMaxInstances(2, true);
    EXPECT_EQ(m_object->m_numInstances, 2);
    EXPECT_EQ(m_object->m_maxInstances, 2);
    EXPECT_EQ(m_object->m_transforms.getSize(), 32);

    // The room is full: addInstance refuses; setNumInstances grows it by doubling.
    const std::vector<float> other = translation(1, 1, 1);
    EXPECT_FALSE(m_object->addInstance(other.data()));
    EXPECT_EQ(m_object->m_numInstances, 2);
    m_object->setNumInstances(5);
    EXPECT_EQ(m_object->m_maxInstances, 8);
    EXPECT_EQ(m_object->m_numInstances, 5);
    EXPECT_TRUE(m_object->addInstance(other.data()));
    EXPECT_EQ(m_object->getInstanceTransform(5)[12], 1.0f);

    // From no room at all the count still fits, and a count below 1 is refused as a room.
    tqgInstancedDisplayObjectOGL* fresh =
        static_cast<tqgInstancedDisplayObjectOGL*>(tqgInstancedDisplayObject::s_create(nullptr));
    fresh->setNumInstances(3);
    EXPECT_GE(fresh->m_maxInstances, 3);
    EXPECT_EQ(fresh->m_numInstances, 3);
    fresh->setMaxInstances(0, true);
    EXPECT_GE(fresh->m_maxInstances, 3);
    fresh->removeReference();
}

TEST_F(OglInstanced, TheRayTestCountsEveryHitAndNamesTheNearestInstance)
{
    addGeometry(tqgVertexSet::FORMAT_POSITION);
    // Down -z at x 0.2: instance 0 is met at distance 5, instance 1 (turned a quarter about z) at 3.
    addInstances({translation(0, 0, 5), turnedAbout(0, 0, 7)});
    const float ray[6] = {0.2f, 0, 10, 0, 0, -1};
    tqgDisplayObjectHit hit = {};
    EXPECT_EQ(m_object->intersectRay(ray, 0, hit), 2);
    EXPECT_FLOAT_EQ(hit.m_geometryHit.m_faceSetHit.m_t, 3.0f);
    EXPECT_EQ(hit.m_geometry, 1);
    // In instance 1's own coordinates the ray runs down x 0, y -0.2.
    EXPECT_NEAR(hit.m_point[0], 0.0f, 1e-6);
    EXPECT_NEAR(hit.m_point[1], -0.2f, 1e-6);
    EXPECT_NEAR(hit.m_point[2], 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(m_object->m_instanceRadius, 2.8284271f); // the box's full diagonal

    // A line that passes every sphere by leaves the record as it was.
    tqgDisplayObjectHit untouched;
    std::memset(&untouched, 0x5A, sizeof(untouched));
    tqgDisplayObjectHit probe = untouched;
    const float miss[6] = {100, 100, 10, 0, 0, -1};
    EXPECT_EQ(m_object->intersectRay(miss, 0, probe), 0);
    EXPECT_EQ(std::memcmp(&probe, &untouched, sizeof(probe)), 0);
}
TEST_F(OglInstanced, AnOpenGLFaceSetIsDrawnOncePerInstanceByReadBack)
{
    // A unit square at the origin, through the back end's own face set and vertex set, drawn under
    // each instance's matrix.
    tqgVertexSet* vertexSet = tqgVertexSet::s_create(m_context);
    tqgFillPositions(vertexSet, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    tqgFaceSet* faceSet = tqgFaceSet::s_create(m_context);
    faceSet->setVertexSet(vertexSet);
    vertexSet->removeReference();
    faceSet->addPrimitive(tqgMakePrimitive(0, {0, 1, 2, 0, 2, 3}));
    tqgMaterialFaceSet* materialFaceSet = tqgMaterialFaceSet::s_create();
    materialFaceSet->addFaceSet(faceSet);
    faceSet->removeReference();
    tqgGeometry* geometry = tqgGeometry::s_create();
    geometry->addMaterialFaceSet(materialFaceSet);
    materialFaceSet->removeReference();
    m_object->addGeometry(geometry);
    geometry->removeReference();
    addInstances({translation(-2, -2, 0), translation(1, 1, 0)});
    m_object->setInstancingMode(1);

    glViewport(0, 0, 8, 8);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    m_context->setLightingEnabled(false);
    m_context->setTexture2DEnabled(false);
    m_context->setDepthTestEnabled(false);
    m_context->setCullFaceEnabled(false);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 1, 1);
    m_object->render(m_context);
    glFinish();

    // The 8 x 8 pbuffer at one pixel per unit: squares [-2, -1] and [1, 2] light pixels 2 and 5.
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const bool lit = (x == 2 && y == 2) || (x == 5 && y == 5);
            EXPECT_EQ(tqgOglReadPixel(x, y).m_rgba[0] > 128, lit) << x << ", " << y;
        }
    }
}
} // namespace
