/*
 * Turns a display shape into drawable geometry and supplies the triangle arithmetic for it. A
 * sphere goes to its own converter; the mesh of any other shape goes to the flat builder, which
 * uses the helpers here for normals, the degenerate test and texture coordinates. The helpers keep
 * no state and write only to their out parameters.
 */
#include "Graphics/Common/Convert/tqgConvertDisplayGeometry.h"

#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "Lumo/Display/Kinds/tqDisplaySphere.h"
#include "Lumo/Display/tqDisplayGeometry.h"
#include "Lumo/Display/tqTriangleGeometry.h"

tqgGeometry* tqgConvertDisplayGeometry(tqDisplayGeometry* geometry, tqgDisplayContext* context,
                                       const tqTransform* transform, float textureScale,
                                       tqBool cornerTexCoords)
{
    // The type is tested before a mesh is asked for, so a sphere does not trigger buildGeometry.
    if (geometry->getType() == TQ_DISPLAY_GEOMETRY_SPHERE)
    {
        return tqgConvertDisplaySphere(static_cast<const tqDisplaySphere*>(geometry), context);
    }
    if (geometry->getGeometry() == nullptr)
    {
        geometry->buildGeometry();
    }
    const tqTriangleGeometry* mesh = geometry->getGeometry();
    if (mesh == nullptr)
    {
        return nullptr;
    }
    return tqgBuildFlatGeometry(*mesh, context, transform, textureScale, cornerTexCoords);
}

tqgGeometry* tqgConvertDisplaySphere(const tqDisplaySphere* sphere, tqgDisplayContext* context)
{
    const tqVector4& translation = sphere->getTransform().getTranslation();
    const float centre[3] = {translation(0), translation(1), translation(2)};
    tqgGeometry* geometry = tqgGeometry::s_create();
    geometry->createMaterialFaceSet(context);
    tqgMaterialFaceSet* entry = !geometry->m_matSolidFaceSets.isEmpty() ? geometry->m_matSolidFaceSets[0]
                                                                        : geometry->m_matAlphaFaceSets[0];
    tqgFaceSet* faceSet = entry->m_faceSets[0];
    faceSet->buildSphere(centre, sphere->getRadius(), 8, 8, 1, false, false);
    faceSet->realize(nullptr);
    return geometry;
}

// Not normalised: the length is twice the triangle's area, so summing the results per vertex
// weights them by area. Swapping b and c flips the direction.
void tqgTriangleNormal(tqVector4& out, const tqVector4& a, const tqVector4& b, const tqVector4& c)
{
    tqVector4 ab, ac;
    ab.setSub4(b, a);
    ac.setSub4(c, a);
    out.setCross(ab, ac);
    out(3) = 0.0f;
}

// Edge lengths are compared squared but the cross product is not: a tolerance of 1e-10 asks for
// edges longer than 1e-5 and for twice the area above 1e-10.
tqBool tqgIsTriangleNonDegenerate(const tqVector4& a, const tqVector4& b, const tqVector4& c, float tolerance)
{
    tqVector4 ab, ac, bc, normal;
    ab.setSub4(b, a);
    ac.setSub4(c, a);
    bc.setSub4(c, b);
    normal.setCross(ab, ac);
    // Written as "exceeds" so that a NaN, which compares false, fails.
    return ab.lengthSquared3() > tolerance && ac.lengthSquared3() > tolerance &&
           bc.lengthSquared3() > tolerance && normal.length3() > tolerance;
}

void tqgPlanarTexCoord(const tqVector4& position, const tqVector4& normal, float scale, float& u, float& v)
{
    const float ax = normal(0) < 0.0f ? -normal(0) : normal(0);
    const float ay = normal(1) < 0.0f ? -normal(1) : normal(1);
    const float az = normal(2) < 0.0f ? -normal(2) : normal(2);
    int first = 0, second = 1; // the z axis dominates
    // The tests are negated so that ties go to the earlier axis: (0.6, 0.6, 0) counts as x and
    // maps y and z, while (0, 0, 1) takes neither branch and maps x and y.
    if (!(ax < ay) && !(ax < az))
    {
        first = 1;
        second = 2;
    }
    else if (!(ay < az))
    {
        first = 0;
        second = 2;
    }
    u = position(first) * scale * 0.5f;
    v = position(second) * scale * 0.5f;
}
