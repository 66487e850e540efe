#include "Lumo/Display/Kinds/tqDisplayCylinder.h"

#include "Common/Base/Math/Quaternion/tqQuaternion.h"

namespace
{
// Two triangles per step of each of the n sides, then a fan closing each end. Vertex 0 is the centre
// of the end, 1 the centre of the start, then m + 1 points along each side.
void addCylinderTriangles(tqTriangleGeometry& mesh, tqInt32 n, tqInt32 m)
{
    const tqUint32 un = tqUint32(n);
    const tqUint32 um = tqUint32(m);
    auto index = [um](tqUint32 j, tqUint32 k) { return 2 + j * (um + 1) + k; };
    for (tqUint32 j = 0; j < un; j++)
    {
        const tqUint32 jn = (j + 1) % un;
        for (tqUint32 k = 0; k < um; k++)
        {
            mesh.addTriangle(index(j, k), index(jn, k), index(j, k + 1));
            mesh.addTriangle(index(j, k + 1), index(jn, k), index(jn, k + 1));
        }
    }
    for (tqUint32 j = 0; j < un; j++)
    {
        mesh.addTriangle(0, index((j + 1) % un, 0), index(j, 0));
    }
    for (tqUint32 j = 0; j < un; j++)
    {
        mesh.addTriangle(1, index(j, um), index((j + 1) % un, um));
    }
}
} // namespace

tqDisplayCylinder::tqDisplayCylinder(const tqVector4& start, const tqVector4& end, tqReal radius,
                                     tqInt32 circumferentialCount, tqInt32 axialCount)
    : tqDisplaySweptShape(TQ_DISPLAY_GEOMETRY_CYLINDER, start, end, radius, circumferentialCount, axialCount)
{
}

void tqDisplayCylinder::buildGeometry()
{
    tqTriangleGeometry* mesh = createGeometry();
    const tqInt32 n = m_circumferentialCount;
    const tqInt32 m = m_axialCount;
    // An axial count of 0 makes the step infinite; a negative circumferential count has no meaning. Each
    // factor is bounded first, so that the products cannot overflow.
    if (mesh == nullptr || m < 1 || n < 0 || !isWithinLimit(m) || !isWithinLimit(n) ||
        !isWithinLimit(2 + tqInt64(n) * (tqInt64(m) + 1)) ||
        !isWithinLimit(2 * tqInt64(n) * (tqInt64(m) + 1)))
    {
        return;
    }
    const tqInt64 numVertices = 2 + tqInt64(n) * (tqInt64(m) + 1);
    const tqInt64 numTriangles = 2 * tqInt64(n) * m + 2 * tqInt64(n);
    if (mesh->m_vertices.reserveExactly(tqInt32(numVertices)) != TQ_SUCCESS ||
        mesh->m_triangles.reserveExactly(tqInt32(numTriangles)) != TQ_SUCCESS)
    {
        return;
    }

    tqVector4 step;
    step.setSub4(m_start, m_end);
    step.mul4(1.0f / tqReal(m));
    tqVector4 d = step;
    d.normalize3();

    tqVector4 reference(1, 0, 0);
    if (tqMath::fabs(d(0)) > 0.5f)
    {
        reference.set(0, 1, 0);
    }
    else if (tqMath::fabs(d(1)) > 0.5f)
    {
        reference.set(0, 0, 1);
    }
    tqVector4 radial;
    radial.setCross(d, reference);
    radial.normalize3();
    radial.mul4(m_radius);

    mesh->m_vertices.pushBack(m_end);
    tqVector4 startPoint = m_end;
    startPoint.addMul4(tqReal(m), step);
    mesh->m_vertices.pushBack(startPoint);
    for (tqInt32 j = 0; j < n; j++)
    {
        tqQuaternion turn;
        turn.setAxisAngle(d, tqReal(j) * 6.2831855f / tqReal(n));
        tqVector4 r;
        r.setRotatedDir(turn, radial);
        for (tqInt32 k = 0; k <= m; k++)
        {
            tqVector4 p;
            p.setAdd4(m_end, r);
            p.addMul4(tqReal(k), step);
            mesh->m_vertices.pushBack(p);
        }
    }

    addCylinderTriangles(*mesh, n, m);
}
