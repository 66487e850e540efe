/*
 * Draws one shared piece of geometry many times from a flat array of transforms, and picks against
 * those same copies. render finds the first material face set and branches on the mode. Both
 * branches draw instance 0 through the material face set, which brings in the material, and then
 * repeat only the face sets for the others. setMaxInstances must make room before transforms can
 * be set or instances added. Drawing and picking both go through drawableInstances, so neither
 * reads beyond the array.
 */
#include "Graphics/Ogl/DisplayObject/tqgInstancedDisplayObjectOGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstring>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Graphics/Ogl/Extensions/tqgOGLExtensions.h"
#include "Graphics/Ogl/FaceSet/tqgFaceSetOGL.h"

namespace
{
constexpr float LARGEST_FLOAT = 3.4028235e38f;
// The largest count whose float total still fits a signed 32-bit integer: 134217727 instances make
// 2147483632 floats.
constexpr tqInt32 MAX_INSTANCES = 0x7FFFFFFF / tqgInstancedDisplayObjectOGL::FLOATS_PER_INSTANCE;

// The ray in the coordinates of the rigid transform m (column-major): origin and direction.
void toLocal(const float m[16], const float ray[6], float local[6])
{
    // The inverse rotation is the transpose; the inverse translation minus it times the translation.
    const float* o = ray;
    // The transform must be a pure rotation and translation, as a scale would make the transpose
    // differ from the inverse. With no rotation and a translation of (5, 0, 0), a ray origin of
    // (7, 0, 0) becomes (2, 0, 0). The direction is rotated only, so its length, and with it the
    // ray parameter t, means the same in each instance.
    const float* d = ray + 3;
    for (int row = 0; row < 3; ++row)
    {
        const float* column = m + 4 * row; // column row of m is row row of the inverse
        const float translation = -(column[0] * m[12] + column[1] * m[13] + column[2] * m[14]);
        local[row] = column[0] * o[0] + column[1] * o[1] + column[2] * o[2] + translation;
        local[3 + row] = column[0] * d[0] + column[1] * d[1] + column[2] * d[2];
    }
}
} // namespace

tqgInstancedDisplayObject* tqgInstancedDisplayObjectOGL::create(tqgDisplayContext*)
{
    return new tqgInstancedDisplayObjectOGL();
}

tqgInstancedDisplayObjectOGL::tqgInstancedDisplayObjectOGL() {}

tqgInstancedDisplayObjectOGL::~tqgInstancedDisplayObjectOGL()
{
    m_transforms.clearAndDeallocate();
}

void tqgInstancedDisplayObjectOGL::setMaxInstances(tqInt32 count, tqBool)
{
    // A refused count leaves the array, the room and the number of instances as they were.
    if (count < 1 || count > MAX_INSTANCES)
    {
        return;
    }
    m_transforms.setSize(count * FLOATS_PER_INSTANCE, 0.0f);
    m_maxInstances = count;
    if (m_numInstances > count)
    {
        m_numInstances = count;
    }
    else if (m_numInstances < 1)
    {
        // There is room for this copy because count is at least 1 here. The array must be resized
        // before it, as a new object holds no floats.
        m_numInstances = 1;
        std::memcpy(m_transforms.begin(), m_transform, sizeof(m_transform));
    }
}

void tqgInstancedDisplayObjectOGL::setInstancingMode(tqUint8 mode)
{
    m_instancingMode = mode;
}

void tqgInstancedDisplayObjectOGL::setInstanceTransform(const float matrix[16], tqInt32 index)
{
    // The bound is the room, not the number of instances, so a transform may be written ahead of
    // use. Doing so does not raise m_numInstances, and the instance stays undrawn until that count
    // reaches it.
    if (index < 0 || index >= m_maxInstances)
    {
        return;
    }
    std::memcpy(m_transforms.begin() + index * FLOATS_PER_INSTANCE, matrix,
                FLOATS_PER_INSTANCE * sizeof(float));
}

const float* tqgInstancedDisplayObjectOGL::getInstanceTransform(tqInt32 index)
{
    if (index < 0 || index >= m_maxInstances)
    {
        return nullptr;
    }
    // The pointer leads into m_transforms itself, so later writes to the instance show through it.
    // Don't keep it across setMaxInstances, which resizes the array.
    return m_transforms.begin() + index * FLOATS_PER_INSTANCE;
}

tqBool tqgInstancedDisplayObjectOGL::addInstance(const float matrix[16])
{
    // Past this test the index lies within the room, so setInstanceTransform cannot refuse it and
    // the count rises only with a transform stored.
    if (m_numInstances < 0 || m_numInstances >= m_maxInstances)
    {
        return false;
    }
    setInstanceTransform(matrix, m_numInstances);
    ++m_numInstances;
    return true;
}

tqInt32 tqgInstancedDisplayObjectOGL::rowUnitFor(tqUint16 format)
{
    // Texture coordinate sets are counted from set 0 up to the first one absent; a set after a gap
    // is not counted. Two sets and a tangent make 3, which is raised to 5, while four sets with
    // tangent and binormal make 6, so the rows begin at unit 6.
    tqInt32 units = 0;
    for (tqUint16 bit = tqgVertexSet::FORMAT_TEXCOORD0;
         bit <= tqgVertexSet::FORMAT_TEXCOORD3 && (format & bit); bit = tqUint16(bit << 1))
    {
        ++units;
    }
    units += (format & tqgVertexSet::FORMAT_TANGENT) ? 1 : 0;
    units += (format & tqgVertexSet::FORMAT_BINORMAL) ? 1 : 0;
    return units > MIN_ROW_UNIT ? units : tqInt32(MIN_ROW_UNIT);
}

tqgGeometry* tqgInstancedDisplayObjectOGL::firstGeometry() const
{
    // Solid geometries come first, then alpha, then mixed; only the first one found is drawn or
    // picked.
    for (const tqArray<tqgGeometry*>* list : {&m_solidGeometries, &m_alphaGeometries, &m_mixedGeometries})
    {
        if (!list->isEmpty())
        {
            return (*list)[0];
        }
    }
    return nullptr;
}

tqgMaterialFaceSet* tqgInstancedDisplayObjectOGL::firstMaterialFaceSet(tqgGeometry* geometry)
{
    if (!geometry)
    {
        return nullptr;
    }
    // A solid face set is preferred over an alpha one. Null means there is nothing to draw, and
    // render then returns.
    if (!geometry->m_matSolidFaceSets.isEmpty())
    {
        return geometry->m_matSolidFaceSets[0];
    }
    return geometry->m_matAlphaFaceSets.isEmpty() ? nullptr : geometry->m_matAlphaFaceSets[0];
}

tqInt32 tqgInstancedDisplayObjectOGL::drawableInstances() const
{
    // The smaller of the instance count and the whole transforms in the array. The result may be
    // zero or negative, so callers test for less than 1.
    const tqInt32 held = m_transforms.getSize() / FLOATS_PER_INSTANCE;
    return m_numInstances < held ? m_numInstances : held;
}

tqgFaceSetOGL* tqgInstancedDisplayObjectOGL::singleFaceSet(tqgMaterialFaceSet* materialFaceSet)
{
    // The cast yields null for a face set of another kind, which sends drawAgain down its general
    // path.
    return materialFaceSet->m_faceSets.getSize() == 1
               ? dynamic_cast<tqgFaceSetOGL*>(materialFaceSet->m_faceSets[0])
               : nullptr;
}

void tqgInstancedDisplayObjectOGL::drawAgain(tqgDisplayContext* context, tqgMaterialFaceSet* materialFaceSet,
                                             tqgFaceSetOGL* single)
{
    if (single)
    {
        // This shortcut binds nothing, so the caller must have called bindVertexSet on the face
        // set beforehand.
        single->drawPrimitives();
        return;
    }
    for (tqgFaceSet* faceSet : materialFaceSet->m_faceSets)
    {
        faceSet->draw(context);
    }
}

void tqgInstancedDisplayObjectOGL::render(tqgDisplayContext* context)
{
    tqgMaterialFaceSet* materialFaceSet = firstMaterialFaceSet(firstGeometry());
    // The face set list must not be empty, because renderRows reads its first entry without a
    // further test.
    if (!materialFaceSet || materialFaceSet->m_faceSets.isEmpty() || drawableInstances() < 1)
    {
        return;
    }
    if (m_instancingMode == INSTANCING_ROWS_AS_TEXTURE_COORDS)
    {
        renderRows(context, materialFaceSet);
    }
    else if (m_instancingMode == INSTANCING_MATRIX_PER_INSTANCE)
    {
        renderMatrices(context, materialFaceSet);
    }
}

void tqgInstancedDisplayObjectOGL::renderRows(tqgDisplayContext* context, tqgMaterialFaceSet* materialFaceSet)
{
    PFNGLMULTITEXCOORD4FARBPROC multiTexCoord = tqgExtensionEntryPoints.glMultiTexCoord4fARB;
    const tqgVertexSet* vertexSet = materialFaceSet->m_faceSets[0]->m_vertexSet;
    const tqInt32 unit = rowUnitFor(vertexSet ? vertexSet->m_format : 0);
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_COORDS_ARB, &units);
    // Only three rows are sent, since the fourth row of a rigid transform is always 0, 0, 0, 1.
    // With 8 units and a first unit of 6, two rows fit. Without the entry point the count is 0,
    // and when the first unit lies beyond the last one it is negative; either way the loop below
    // sends nothing.
    const tqInt32 rows = multiTexCoord ? (units - unit < 3 ? units - unit : 3) : 0;
    const tqInt32 count = drawableInstances();
    tqgFaceSetOGL* single = singleFaceSet(materialFaceSet);
    for (tqInt32 k = 0; k < count; ++k)
    {
        const float* m = m_transforms.begin() + k * FLOATS_PER_INSTANCE;
        for (tqInt32 row = 0; row < rows; ++row)
        {
            // Stepping by four through a column-major matrix picks out a row: row 0 is elements 0,
            // 4, 8 and 12, with the x translation last. The values are current state that holds
            // for the vertices of the next draw, so they must be set before it.
            multiTexCoord(GLenum(GL_TEXTURE0_ARB + unit + row), m[row], m[4 + row], m[8 + row], m[12 + row]);
        }
        if (k > 0)
        {
            drawAgain(context, materialFaceSet, single);
            continue;
        }
        // Only instance 0 goes through the material. The vertex set is bound after this render so
        // that later instances can call drawPrimitives directly.
        materialFaceSet->render(context);
        if (single)
        {
            single->bindVertexSet(context);
        }
    }
}

void tqgInstancedDisplayObjectOGL::renderMatrices(tqgDisplayContext* context,
                                                  tqgMaterialFaceSet* materialFaceSet)
{
    const tqInt32 count = drawableInstances();
    // The matrix goes through the context rather than straight to OpenGL, so that its stack of
    // world matrices stays in step with the model-view stack.
    context->pushMatrix();
    context->multMatrix(m_transforms.begin());
    materialFaceSet->render(context);
    context->popMatrix();
    // Read after instance 0 is drawn, because rendering with the material can change the context's
    // vertex shader.
    const tqBool useConstants = context->m_vertexShader != nullptr;
    tqgFaceSetOGL* single = singleFaceSet(materialFaceSet);
    if (single)
    {
        single->bindVertexSet(context);
    }
    for (tqInt32 k = 1; k < count; ++k)
    {
        context->pushMatrix();
        context->multMatrix(m_transforms.begin() + k * FLOATS_PER_INSTANCE);
        if (useConstants)
        {
            // Each instance has a new world matrix, so a shader's constants are set again after
            // multMatrix and before the draw.
            context->setShaderConstants(true);
        }
        drawAgain(context, materialFaceSet, single);
        context->popMatrix();
    }
}

tqInt32 tqgInstancedDisplayObjectOGL::intersectRay(const float ray[6], tqInt32 mode, tqgDisplayObjectHit& hit)
{
    tqgGeometry* geometry = firstGeometry();
    const tqInt32 count = drawableInstances();
    if (!geometry || count < 1)
    {
        return 0;
    }
    // One radius serves all instances, as rigid transforms do not change the geometry's size.
    const float radius = instanceRadius(*geometry);
    float nearest = LARGEST_FLOAT;
    tqInt32 hits = 0;
    for (tqInt32 i = 0; i < count; ++i)
    {
        const float* m = m_transforms.begin() + i * FLOATS_PER_INSTANCE;
        // A cheap rejection before the full test; elements 12 to 14 are the instance's translation
        // and so the sphere's centre.
        if (!tqgRayHitsSphere(ray, ray + 3, m + 12, radius))
        {
            continue;
        }
        float local[6];
        toLocal(m, ray, local);
        tqgGeometryHit localHit = {};
        const tqInt32 n = geometry->intersectRay(local, mode, localHit);
        if (n <= 0)
        {
            continue;
        }
        // The returned count sums the hits of all instances, while hit describes only the nearest
        // with t above 0. Hits that all lie at or behind the origin are counted but leave hit
        // untouched.
        hits += n;
        const float t = localHit.m_faceSetHit.m_t;
        // The comparison is strict, so of two instances hit at the same t the one with the lower
        // index is kept.
        if (t > 0.0f && t < nearest)
        {
            nearest = t;
            hit.m_geometryHit = localHit;
            for (int k = 0; k < 3; ++k)
            {
                // The point is in the instance's own coordinates; a caller wanting world
                // coordinates must apply the transform of the instance whose index is stored in
                // m_geometry.
                hit.m_point[k] = local[k] + t * local[3 + k];
            }
            hit.m_geometry = i;
        }
    }
    return hits;
}
