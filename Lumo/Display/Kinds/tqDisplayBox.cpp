#include "Lumo/Display/Kinds/tqDisplayBox.h"

tqDisplayBox::tqDisplayBox() : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_BOX)
{
    m_halfExtents.setZero4();
}

tqDisplayBox::tqDisplayBox(const tqVector4& halfExtents)
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_BOX), m_halfExtents(halfExtents)
{
}

void tqDisplayBox::setParameters(const tqVector4& halfExtents, const tqTransform& transform)
{
    m_halfExtents = halfExtents;
    m_transform = transform;
}

void tqDisplayBox::getWireframeGeometry(tqArray<tqVector4>& points) const
{
    // Corner i negates x, y and z of the half extents for bits 0, 1 and 2 of i.
    tqVector4 corners[8];
    const tqVector4& h = m_halfExtents;
    for (int i = 0; i < 8; i++)
    {
        const tqVector4 local((i & 1) ? -h(0) : h(0), (i & 2) ? -h(1) : h(1), (i & 4) ? -h(2) : h(2), 0.0f);
        corners[i].setTransformedPoint(m_transform, local);
    }
    if (points.setSize(24) != TQ_SUCCESS)
    {
        return;
    }
    // Each edge joins two corners that differ in one bit, listed once from the lower-numbered corner.
    tqInt32 k = 0;
    for (int i = 0; i < 8; i++)
    {
        for (int b = 1; b <= 4; b <<= 1)
        {
            if (i < (i ^ b))
            {
                points[k++] = corners[i];
                points[k++] = corners[i ^ b];
            }
        }
    }
}

void tqDisplayBox::buildGeometry()
{
    tqTriangleGeometry* mesh = createGeometry();
    if (mesh == nullptr)
    {
        return;
    }
    // Signs of x, y and z of the half extents for each vertex.
    static const tqReal s_signs[8][3] = {{-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                                         {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    static const tqUint32 s_triangles[12][3] = {{3, 2, 1}, {3, 1, 0}, {6, 7, 4}, {6, 4, 5},
                                                {4, 7, 3}, {4, 3, 0}, {2, 6, 5}, {2, 5, 1},
                                                {7, 6, 2}, {7, 2, 3}, {1, 5, 4}, {1, 4, 0}};
    const tqVector4& h = m_halfExtents;
    mesh->m_vertices.reserveExactly(8);
    for (const auto& s : s_signs)
    {
        const tqVector4 local(s[0] * h(0), s[1] * h(1), s[2] * h(2), 0.0f);
        tqVector4 p;
        p.setTransformedPoint(m_transform, local);
        mesh->m_vertices.pushBack(p);
    }
    mesh->m_triangles.reserveExactly(12);
    for (const auto& t : s_triangles)
    {
        mesh->addTriangle(t[0], t[1], t[2]);
    }
}
