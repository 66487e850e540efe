/*
 * Builds the triangle mesh of a sphere from the twelve corners and twenty faces of an icosahedron.
 * buildGeometry scales the corners to the radius, fills the mesh and hands each face to subdivide,
 * which splits it and pushes the new vertices out to the sphere. The vertices stay relative to the
 * origin, because the constructor gives the centre to the transform alone.
 */
#include "Lumo/Display/Kinds/tqDisplaySphere.h"

namespace
{
// The sum points the same way as the midpoint, so it needs no halving: normalizing drops its
// length and the radius sets the new one.
tqVector4 scaledMidpoint(const tqVector4& a, const tqVector4& b, tqReal radius)
{
    tqVector4 m;
    m.setAdd4(a, b);
    m.normalize3();
    m.mul4(radius);
    m.clearW();
    return m;
}

// Splits triangle t into four, the corner triangles appended and t becoming the middle one, then
// splits each of those again until the depth is used up.
void subdivide(tqTriangleGeometry& mesh, tqInt32 t, tqInt32 depth, tqReal radius)
{
    // Each pass splits t and recurses into the three corner triangles, then goes round again for
    // the middle one, which kept index t. From depth 2 a triangle takes 1 + 4 splits, which add 15
    // triangles and 15 vertices.
    while (depth != 0)
    {
        // Copied: appending may move the triangle storage.
        const tqTriangleGeometry::Triangle tri = mesh.m_triangles[t];
        const tqUint32 i0 = tri.m_indices[0];
        const tqUint32 i1 = tri.m_indices[1];
        const tqUint32 i2 = tri.m_indices[2];
        const tqUint32 v = tqUint32(mesh.m_vertices.getSize());
        const tqInt32 f = mesh.m_triangles.getSize();

        const tqVector4 m01 =
            scaledMidpoint(mesh.m_vertices[tqInt32(i0)], mesh.m_vertices[tqInt32(i1)], radius);
        const tqVector4 m12 =
            scaledMidpoint(mesh.m_vertices[tqInt32(i1)], mesh.m_vertices[tqInt32(i2)], radius);
        const tqVector4 m02 =
            scaledMidpoint(mesh.m_vertices[tqInt32(i0)], mesh.m_vertices[tqInt32(i2)], radius);
        mesh.m_vertices.pushBack(m01);
        mesh.m_vertices.pushBack(m12);
        mesh.m_vertices.pushBack(m02);

        mesh.addTriangle(i0, v, v + 2);
        mesh.addTriangle(v, i1, v + 1);
        mesh.addTriangle(v + 2, v + 1, i2);
        if (mesh.m_triangles.getSize() != f + 3 || mesh.m_vertices.getSize() != tqInt32(v) + 3)
        {
            return; // out of memory: stop rather than name vertices that are not there
        }
        // Taken only after the appends, which could have left an earlier reference dangling.
        tqTriangleGeometry::Triangle& middle = mesh.m_triangles[t];
        middle.m_indices[0] = v;
        middle.m_indices[1] = v + 1;
        middle.m_indices[2] = v + 2;

        depth--;
        subdivide(mesh, f, depth, radius);
        subdivide(mesh, f + 1, depth, radius);
        subdivide(mesh, f + 2, depth, radius);
    }
}
} // namespace

tqDisplaySphere::tqDisplaySphere(const tqVector4& centerAndRadius, tqInt32 firstInteger,
                                 tqInt32 secondInteger)
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_SPHERE), m_centerAndRadius(centerAndRadius),
      m_firstInteger(firstInteger), m_secondInteger(secondInteger)
{
    m_transform.setTranslation(centerAndRadius);
}

void tqDisplaySphere::getWireframeGeometry(tqArray<tqVector4>& points) const
{
    (void)points;
}

void tqDisplaySphere::buildGeometry()
{
    tqTriangleGeometry* mesh = createGeometry();
    if (mesh == nullptr)
    {
        return;
    }
    const tqReal r = getRadius();
    // 1 / sqrt(1 + g^2) and g / sqrt(1 + g^2) for the golden ratio g.
    const tqReal s = 0.5257311f * r;
    const tqReal t = 0.8506508f * r;
    // Every corner has one s and one t, and s^2 + t^2 = r^2: for r = 2 that is about 1.106 + 2.894
    // = 4.
    const tqVector4 icosahedron[12] = {tqVector4(-s, 0, t), tqVector4(s, 0, t),   tqVector4(-s, 0, -t),
                                       tqVector4(s, 0, -t), tqVector4(0, t, s),   tqVector4(0, t, -s),
                                       tqVector4(0, -t, s), tqVector4(0, -t, -s), tqVector4(t, s, 0),
                                       tqVector4(-t, s, 0), tqVector4(t, -s, 0),  tqVector4(-t, -s, 0)};
    // Corners run counter-clockwise seen from outside, so two neighbours cross their shared edge
    // in opposite directions (4 to 0 in the first face, 0 to 4 in the second). subdivide keeps
    // this order.
    static const tqUint32 s_faces[20][3] = {{1, 4, 0},  {4, 9, 0},  {4, 5, 9},  {8, 5, 4},  {1, 8, 4},
                                            {1, 10, 8}, {10, 3, 8}, {8, 3, 5},  {3, 2, 5},  {3, 7, 2},
                                            {3, 10, 7}, {10, 6, 7}, {6, 11, 7}, {6, 0, 11}, {6, 1, 0},
                                            {10, 1, 6}, {11, 0, 9}, {2, 11, 9}, {5, 2, 9},  {11, 2, 7}};
    // 12 + 20 x 15 vertices and 20 x 16 triangles at depth 2.
    mesh->m_vertices.reserveExactly(312);
    mesh->m_triangles.reserveExactly(320);
    for (const tqVector4& v : icosahedron)
    {
        mesh->m_vertices.pushBack(v);
    }
    for (const auto& f : s_faces)
    {
        mesh->addTriangle(f[0], f[1], f[2]);
    }
    // The loop below reads triangles 0 to 19, so an incomplete base is emptied instead of split.
    if (mesh->m_triangles.getSize() != 20)
    {
        mesh->m_vertices.clear();
        mesh->m_triangles.clear();
        return;
    }
    // The bound is the fixed 20, not the growing size: appended triangles land behind these and
    // were already split by the recursion.
    for (tqInt32 i = 0; i < 20; i++)
    {
        subdivide(*mesh, i, SUBDIVISION_DEPTH, r);
    }
}
