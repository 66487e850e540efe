/*
 * Draws a finite rectangle of a plane as lines or as a mesh facing along the normal. Both start
 * from the same four corners, computed afresh from the stored vectors, so the corner order in
 * getCorners governs the index tables of both.
 */
#include "Lumo/Display/Kinds/tqDisplayPlane.h"

tqDisplayPlane::tqDisplayPlane(const tqVector4& normal, const tqVector4& direction, const tqVector4& center,
                               const tqVector4& extents)
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_PLANE)
{
    setParameters(normal, direction, center, extents);
}

void tqDisplayPlane::setParameters(const tqVector4& normal, const tqVector4& direction,
                                   const tqVector4& center, const tqVector4& extents)
{
    m_normal = normal;
    m_center = center;
    m_direction = direction;
    m_extents = extents;
}

// The extents act as half sides: normal (0, 0, 1), direction (1, 0, 0) and extents of 2 about the
// origin give (2, 2), (-2, 2), (2, -2) and (-2, -2) in x and y.
void tqDisplayPlane::getCorners(tqVector4 corners[4]) const
{
    tqVector4 u;
    u.setMul4(m_direction, m_extents);
    tqVector4 v;
    v.setCross(m_normal, m_direction);
    v.setMul4(v, m_extents);

    corners[0].setAdd4(m_center, u);
    corners[0].add4(v);
    corners[1].setSub4(m_center, u);
    corners[1].add4(v);
    corners[2].setAdd4(m_center, u);
    corners[2].sub4(v);
    corners[3].setSub4(m_center, u);
    corners[3].sub4(v);
}

void tqDisplayPlane::getWireframeGeometry(tqArray<tqVector4>& points) const
{
    tqVector4 p[4];
    getCorners(p);
    // The four sides, then both diagonals.
    static const int s_segments[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
    if (points.setSize(12) != TQ_SUCCESS)
    {
        return;
    }
    // The table joins each pair of the four corners once, giving 12 points.
    for (int i = 0; i < 6; i++)
    {
        points[2 * i] = p[s_segments[i][0]];
        points[2 * i + 1] = p[s_segments[i][1]];
    }
}

void tqDisplayPlane::buildGeometry()
{
    tqTriangleGeometry* mesh = createGeometry();
    if (mesh == nullptr)
    {
        return;
    }
    tqVector4 p[4];
    getCorners(p);
    for (int i = 0; i < 4; i++)
    {
        mesh->m_vertices.pushBack(p[i]);
    }
    // Has to follow the four corners, since the triangles name the centre as vertex 4.
    mesh->m_vertices.pushBack(m_center);
    // A fan of four triangles around the centre.
    mesh->addTriangle(2, 4, 3);
    mesh->addTriangle(0, 4, 2);
    mesh->addTriangle(1, 4, 0);
    mesh->addTriangle(3, 4, 1);
}
