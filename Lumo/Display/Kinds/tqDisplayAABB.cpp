/*
 * Turns a minimum and a maximum corner into a box, either as line segments or as a triangle mesh.
 * Both routes pick their points from constant tables of corner bits through one helper. The
 * wireframe is worked out at each call, while the mesh keeps the corners it was built from until
 * buildGeometry runs again.
 */
#include "Lumo/Display/Kinds/tqDisplayAABB.h"

namespace
{
// A corner named by three bits, 0 taking the minimum and 1 the maximum of x, y and z.
struct Corner
{
    int m_x;
    int m_y;
    int m_z;
};

// Chooses each component on its own: with a = (0, 0, 0) and b = (2, 3, 4), the corner {1, 0, 1}
// gives (2, 0, 4).
tqVector4 cornerPoint(const tqVector4& a, const tqVector4& b, const Corner& c)
{
    return tqVector4(c.m_x ? b(0) : a(0), c.m_y ? b(1) : a(1), c.m_z ? b(2) : a(2), 0.0f);
}
} // namespace

tqDisplayAABB::tqDisplayAABB(const tqVector4& minimum, const tqVector4& maximum)
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_AABB)
{
    setParameters(minimum, maximum);
}

void tqDisplayAABB::setParameters(const tqVector4& minimum, const tqVector4& maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void tqDisplayAABB::getWireframeGeometry(tqArray<tqVector4>& points) const
{
    // The three edges at the minimum corner, the three at the maximum corner, then the other six.
    static const Corner s_segments[12][2] = {
        {{0, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {0, 0, 1}}, {{0, 0, 0}, {1, 0, 0}}, {{1, 1, 1}, {1, 1, 0}},
        {{1, 1, 1}, {0, 1, 1}}, {{1, 1, 1}, {1, 0, 1}}, {{0, 1, 0}, {1, 1, 0}}, {{0, 1, 0}, {0, 1, 1}},
        {{1, 1, 0}, {1, 0, 0}}, {{0, 1, 1}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 1}}, {{1, 0, 1}, {1, 0, 0}}};
    // Twelve edges with two end points each make 24 points.
    if (points.setSize(24) != TQ_SUCCESS)
    {
        return;
    }
    for (int i = 0; i < 12; i++)
    {
        points[2 * i] = cornerPoint(m_minimum, m_maximum, s_segments[i][0]);
        points[2 * i + 1] = cornerPoint(m_minimum, m_maximum, s_segments[i][1]);
    }
}

void tqDisplayAABB::buildGeometry()
{
    tqTriangleGeometry* mesh = createGeometry();
    if (mesh == nullptr)
    {
        return;
    }
    static const Corner s_vertices[8] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0},
                                         {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
    // The indices refer to the order of s_vertices, so the two tables must change together. Each
    // triangle is wound counter-clockwise seen from outside, provided the minimum does not exceed
    // the maximum.
    static const tqUint32 s_triangles[12][3] = {{0, 3, 1}, {1, 3, 2}, {2, 6, 5}, {5, 1, 2},
                                                {5, 6, 4}, {4, 6, 7}, {7, 3, 0}, {0, 4, 7},
                                                {0, 1, 4}, {4, 1, 5}, {2, 3, 6}, {6, 3, 7}};
    mesh->m_vertices.reserveExactly(8);
    for (const Corner& c : s_vertices)
    {
        mesh->m_vertices.pushBack(cornerPoint(m_minimum, m_maximum, c));
    }
    mesh->m_triangles.reserveExactly(12);
    for (const auto& t : s_triangles)
    {
        mesh->addTriangle(t[0], t[1], t[2]);
    }
}
