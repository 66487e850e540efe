/*
 * Approximates an arc by equal angular steps and offers it as a chain of segments or as a fan of
 * triangles from the centre. getArcPoints does the shared work and checks the segment count; the
 * two outputs only connect its points, and neither uses them when it returns false.
 */
#include "Lumo/Display/Kinds/tqDisplaySemiCircle.h"

#include "Common/Base/Math/Quaternion/tqQuaternion.h"

tqDisplaySemiCircle::tqDisplaySemiCircle()
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_SEMICIRCLE), m_startAngle(0.0f), m_endAngle(0.0f), m_radius(0.0f),
      m_numSegments(0)
{
    m_normal.setZero4();
    m_perpendicular.setZero4();
    m_center.setZero4();
}

tqDisplaySemiCircle::tqDisplaySemiCircle(const tqVector4& center, const tqVector4& normal,
                                         const tqVector4& perpendicular, tqReal startAngle, tqReal endAngle,
                                         tqReal radius, tqInt32 numSegments)
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_SEMICIRCLE)
{
    // The order differs from this constructor's: the radius comes before the two angles. All three
    // are tqReal, so a mix-up would still compile.
    setParameters(radius, startAngle, endAngle, numSegments, center, normal, perpendicular);
}

void tqDisplaySemiCircle::setParameters(tqReal radius, tqReal startAngle, tqReal endAngle,
                                        tqInt32 numSegments, const tqVector4& center, const tqVector4& normal,
                                        const tqVector4& perpendicular)
{
    m_normal = normal;
    m_perpendicular = perpendicular;
    m_center = center;
    m_startAngle = startAngle;
    m_endAngle = endAngle;
    m_radius = radius;
    m_numSegments = numSegments;
}

tqBool tqDisplaySemiCircle::getArcPoints(tqArray<tqVector4>& points) const
{
    const tqInt32 n = m_numSegments;
    // The wireframe holds 2n points, the largest of the counts.
    if (n < 0 || !isWithinLimit(2 * tqInt64(n) + 2) || points.setSize(n + 1) != TQ_SUCCESS)
    {
        // Emptied so that a failed call leaves no points from earlier use.
        points.clear();
        return false;
    }
    // Negative when the end angle is below the start angle, which makes the arc run the other way.
    // From 0 to pi with 2 segments the step is pi/2, giving points at 0, 90 and 180 degrees.
    const tqReal step = (m_endAngle - m_startAngle) / tqReal(n);

    tqVector4 radial;
    // The radius is exact only if the perpendicular has unit length and lies at right angles to
    // the normal.
    radial.setMul4(m_radius, m_perpendicular);
    tqQuaternion start;
    start.setAxisAngle(m_normal, m_startAngle);
    tqVector4 offset;
    offset.setRotatedDir(start, radial);
    points[0].setAdd4(m_center, offset);

    // Each point is the previous one turned about the centre by one step.
    tqQuaternion turn;
    turn.setAxisAngle(m_normal, step);
    for (tqInt32 k = 1; k <= n; k++)
    {
        tqVector4 previous;
        // The rotation acts about the origin, so the centre is taken off first and added back
        // afterwards.
        previous.setSub4(points[k - 1], m_center);
        offset.setRotatedDir(turn, previous);
        points[k].setAdd4(m_center, offset);
    }
    return true;
}

void tqDisplaySemiCircle::getWireframeGeometry(tqArray<tqVector4>& points) const
{
    tqArray<tqVector4> arc;
    // A failed arc counts as 0 segments, which empties the output too.
    const tqInt32 n = getArcPoints(arc) ? m_numSegments : 0;
    if (points.setSize(2 * n) != TQ_SUCCESS)
    {
        return;
    }
    for (tqInt32 k = 0; k < n; k++)
    {
        points[2 * k] = arc[k];
        points[2 * k + 1] = arc[k + 1];
    }
}

void tqDisplaySemiCircle::buildGeometry()
{
    tqTriangleGeometry* mesh = createGeometry();
    if (mesh == nullptr || !getArcPoints(mesh->m_vertices))
    {
        return;
    }
    const tqUint32 n = tqUint32(m_numSegments);
    // The arc fills vertices 0 to n, so the centre becomes vertex n + 1.
    mesh->m_vertices.pushBack(m_center);
    mesh->m_triangles.reserveExactly(tqInt32(n));
    for (tqUint32 k = 0; k < n; k++)
    {
        // With a rising angle this winding faces against the normal.
        mesh->addTriangle(n + 1, k + 1, k);
    }
}
