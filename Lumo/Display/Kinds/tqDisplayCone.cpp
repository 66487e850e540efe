/*
 * Produces a cone's open side surface from its apex, axis, half-angle and length. One ring of
 * points is computed by tilting the axis and turning the result step by step; the wireframe and
 * the mesh both join that ring to the apex. A segment count outside the usable range gives no
 * lines and an empty mesh.
 */
#include "Lumo/Display/Kinds/tqDisplayCone.h"

#include "Common/Base/Math/Quaternion/tqQuaternion.h"

tqDisplayCone::tqDisplayCone()
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_CONE), m_numSegments(0), m_halfAngle(0.0f), m_length(0.0f)
{
    m_apex.setZero4();
    m_axis.setZero4();
}

tqDisplayCone::tqDisplayCone(tqReal halfAngle, tqReal length, tqInt32 numSegments, const tqVector4& axis,
                             const tqVector4& apex)
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_CONE)
{
    setParameters(halfAngle, length, numSegments, axis, apex);
}

void tqDisplayCone::setParameters(tqReal halfAngle, tqReal length, tqInt32 numSegments, const tqVector4& axis,
                                  const tqVector4& apex)
{
    m_apex = apex;
    m_axis = axis;
    m_numSegments = numSegments;
    m_halfAngle = halfAngle;
    m_length = length;
}

// Drops the component of smallest magnitude, swaps the other two and negates one, so the dot
// product with the axis is zero. Dropping the smallest keeps the result well away from zero length
// before it is normalised. For the axis (0, 0, 1) the last branch gives (0, 1, 0).
void tqDisplayCone::computePerpendicular(const tqVector4& axis, tqVector4& perpendicular)
{
    const tqReal x = axis(0);
    const tqReal y = axis(1);
    const tqReal z = axis(2);
    const tqReal ax = tqMath::fabs(x);
    const tqReal ay = tqMath::fabs(y);
    const tqReal az = tqMath::fabs(z);
    if (ay < ax)
    {
        if (az < ay)
        {
            perpendicular.set(y, -x, 0.0f);
        }
        else
        {
            perpendicular.set(z, 0.0f, -x);
        }
    }
    else if (az < ax)
    {
        perpendicular.set(-y, x, 0.0f);
    }
    else
    {
        perpendicular.set(0.0f, z, -y);
    }
    perpendicular.normalize3();
}

tqInt32 tqDisplayCone::getUsableSegments() const
{
    // The wireframe, 4n points, is the largest of the counts.
    const tqInt32 n = m_numSegments;
    // Widened before multiplying: a count of 2^30 would wrap to 0 in 32 bits and pass the limit.
    return n >= 1 && isWithinLimit(4 * tqInt64(n)) ? n : 0;
}

void tqDisplayCone::computeRing(tqArray<tqVector4>& ring, tqInt32 n) const
{
    if (ring.setSize(n) != TQ_SUCCESS)
    {
        ring.clear();
        return;
    }
    tqVector4 perpendicular;
    computePerpendicular(m_axis, perpendicular);

    tqQuaternion tilt;
    tilt.setAxisAngle(perpendicular, m_halfAngle);
    tqVector4 generator;
    // The generator is the axis tilted by the half-angle. With a unit axis the length therefore
    // runs along the slope, not the axis: length 2 at 60 degrees puts the ring 1 along the axis
    // from the apex.
    generator.setRotatedDir(tilt, m_axis);

    tqQuaternion turn;
    turn.setAxisAngle(m_axis, 6.2831855f / tqReal(n));
    // The first point is not repeated at the end, so callers must close the ring themselves.
    for (tqInt32 k = 0; k < n; k++)
    {
        ring[k] = m_apex;
        ring[k].addMul4(m_length, generator);
        tqVector4 next;
        next.setRotatedDir(turn, generator);
        generator = next;
    }
}

void tqDisplayCone::getWireframeGeometry(tqArray<tqVector4>& points) const
{
    const tqInt32 n = getUsableSegments();
    tqInplaceArray<tqVector4, INLINE_RING_POINTS> ring;
    computeRing(ring, n);
    // Taken from the ring, not from n, because computeRing leaves it empty when its allocation
    // fails.
    const tqInt32 count = ring.getSize();
    if (points.setSize(4 * count) != TQ_SUCCESS)
    {
        return;
    }
    for (tqInt32 k = 0; k < count; k++)
    {
        points[4 * k] = m_apex;
        points[4 * k + 1] = ring[k];
        points[4 * k + 2] = ring[k];
        // The modulo joins the last ring point back to the first.
        points[4 * k + 3] = ring[(k + 1) % count];
    }
}

void tqDisplayCone::buildGeometry()
{
    tqTriangleGeometry* mesh = createGeometry();
    const tqInt32 n = getUsableSegments();
    if (mesh == nullptr || n == 0)
    {
        return;
    }
    // The ring is written straight into the mesh as vertices 0 to n - 1, which makes the apex,
    // pushed next, vertex n.
    computeRing(mesh->m_vertices, n);
    if (mesh->m_vertices.getSize() != n)
    {
        return;
    }
    mesh->m_vertices.pushBack(m_apex);
    mesh->m_triangles.reserveExactly(n);
    const tqUint32 apex = tqUint32(n);
    for (tqUint32 k = 0; k + 1 < apex; k++)
    {
        mesh->addTriangle(apex, k + 1, k);
    }
    // Closes the surface between the last ring point and point 0, with the same winding as the
    // loop.
    mesh->addTriangle(apex, 0, apex - 1);
}
