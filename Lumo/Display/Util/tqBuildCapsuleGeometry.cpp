#include "Lumo/Display/Util/tqBuildCapsuleGeometry.h"

namespace
{
void appendRing(tqArray<tqVector4>& points, const tqVector4& center, const tqVector4 frame[3], tqReal height,
                tqReal ringRadius, tqInt32 n)
{
    for (tqInt32 j = 0; j < n; j++)
    {
        const tqReal f = tqReal(j) * 6.2831855f / tqReal(n);
        tqVector4 p = center;
        p.addMul4(ringRadius * tqMath::cos(f), frame[0]);
        p.addMul4(ringRadius * tqMath::sin(f), frame[1]);
        p.addMul4(height, frame[2]);
        points.pushBack(p);
    }
}

// A right-handed frame whose third axis is the capsule's axis (the world axes for an axis along z or
// of no length).
void axisFrame(const tqVector4& axis, tqReal length, tqVector4 frame[3])
{
    frame[0] = tqVector4(1, 0, 0);
    frame[1] = tqVector4(0, 1, 0);
    frame[2] = tqVector4(0, 0, 1);
    if (length > 0.0f)
    {
        tqVector4 d = axis;
        d.mul4(1.0f / length);
        if (tqMath::fabs(d(2)) < 0.99999f)
        {
            frame[2] = d;
            frame[1].setCross(d, tqVector4(0, 0, 1));
            frame[1].normalize3();
            frame[0].setCross(frame[1], d);
        }
    }
}

// The points from the pole at the end down to the pole at the start: h rings of n points on each
// half-sphere and m - 1 rings between them.
void appendCapsulePoints(tqArray<tqVector4>& points, const tqVector4& center, const tqVector4 frame[3],
                         tqReal length, tqReal radius, tqInt32 n, tqInt32 h, tqInt32 m)
{
    const tqReal quarterTurn = 1.5707964f;
    const tqReal halfLength = 0.5f * length;
    tqVector4 pole = center;
    pole.addMul4(halfLength + radius, frame[2]);
    points.pushBack(pole);
    for (tqInt32 i = h - 1; i >= 0; i--)
    {
        const tqReal b = tqReal(i) / tqReal(h) * quarterTurn;
        appendRing(points, center, frame, halfLength + radius * tqMath::sin(b), radius * tqMath::cos(b), n);
    }
    for (tqInt32 i = m - 1; i >= 1; i--)
    {
        appendRing(points, center, frame, -halfLength + length * tqReal(i) / tqReal(m), radius, n);
    }
    for (tqInt32 i = 0; i < h; i++)
    {
        const tqReal b = tqReal(i) / tqReal(h) * quarterTurn;
        appendRing(points, center, frame, -halfLength - radius * tqMath::sin(b), radius * tqMath::cos(b), n);
    }
    pole = center;
    pole.addMul4(-(halfLength + radius), frame[2]);
    points.pushBack(pole);
}

// A fan around each pole and two triangles between neighbouring points of neighbouring rings.
void addCapsuleTriangles(tqTriangleGeometry& mesh, tqInt32 n, tqInt64 rings, tqInt64 numVertices)
{
    const tqUint32 un = tqUint32(n);
    const tqUint32 lastRing = 1 + un * tqUint32(rings - 1);
    const tqUint32 secondPole = tqUint32(numVertices - 1);
    for (tqUint32 j = 0; j < un; j++)
    {
        mesh.addTriangle(0, 1 + j, 1 + (j + 1) % un);
    }
    for (tqUint32 ring = 0; ring + 1 < tqUint32(rings); ring++)
    {
        const tqUint32 a = 1 + ring * un;
        const tqUint32 b = a + un;
        for (tqUint32 j = 0; j < un; j++)
        {
            const tqUint32 jn = (j + 1) % un;
            mesh.addTriangle(a + j, b + j, b + jn);
            mesh.addTriangle(a + jn, a + j, b + jn);
        }
    }
    for (tqUint32 j = 0; j < un; j++)
    {
        mesh.addTriangle(lastRing + (j + 1) % un, lastRing + j, secondPole);
    }
}
} // namespace

void tqBuildCapsuleGeometry(const tqVector4& start, const tqVector4& end, tqReal radius, tqInt32 axialCount,
                            tqInt32 circumferentialCount, const tqTransform& transform,
                            tqTriangleGeometry** meshInOut)
{
    if (*meshInOut != nullptr)
    {
        (*meshInOut)->removeReference();
    }
    tqTriangleGeometry* mesh = new tqTriangleGeometry();
    *meshInOut = mesh;
    if (mesh == nullptr)
    {
        return;
    }

    const tqInt32 n = circumferentialCount;
    const tqInt32 h = n / 2;
    const tqInt32 m = axialCount > 1 ? axialCount : 1;
    const tqInt64 rings = 2 * tqInt64(h) + m - 1;
    // With fewer than two points per ring there are no rings, and the pole fans would name vertices
    // that do not exist. Each factor is bounded first, so that the products cannot overflow.
    if (n < 2 || !tqDisplayGeometry::isWithinLimit(n) || !tqDisplayGeometry::isWithinLimit(rings) ||
        !tqDisplayGeometry::isWithinLimit(2 + tqInt64(n) * rings) ||
        !tqDisplayGeometry::isWithinLimit(2 * tqInt64(n) * rings))
    {
        return;
    }
    const tqInt64 numVertices = 2 + tqInt64(n) * rings;
    const tqInt64 numTriangles = 2 * tqInt64(n) * rings;

    tqVector4 axis;
    axis.setSub4(end, start);
    axis.clearW();
    const tqReal length = axis.length3();
    tqVector4 center;
    center.setAdd4(start, end);
    center.mul4(0.5f);
    tqVector4 frame[3];
    axisFrame(axis, length, frame);

    tqArray<tqVector4> points;
    if (points.reserveExactly(tqInt32(numVertices)) != TQ_SUCCESS)
    {
        return;
    }
    appendCapsulePoints(points, center, frame, length, radius, n, h, m);
    if (mesh->m_vertices.reserveExactly(tqInt32(numVertices)) != TQ_SUCCESS ||
        mesh->m_triangles.reserveExactly(tqInt32(numTriangles)) != TQ_SUCCESS)
    {
        return;
    }
    for (const tqVector4& p : points)
    {
        tqVector4 q;
        q.setTransformedPoint(transform, p);
        mesh->m_vertices.pushBack(q);
    }
    addCapsuleTriangles(*mesh, n, rings, numVertices);
}
