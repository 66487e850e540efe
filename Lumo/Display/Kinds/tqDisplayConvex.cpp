/*
 * Wraps a ready-made triangle mesh as a display shape and derives its wireframe from the
 * triangles.
 */
#include "Lumo/Display/Kinds/tqDisplayConvex.h"

tqDisplayConvex::tqDisplayConvex(tqTriangleGeometry* mesh) : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_CONVEX)
{
    m_geometry = mesh;
}

// Adds to the points already in the array, and adds nothing without a mesh. An edge shared by two
// triangles is emitted twice.
void tqDisplayConvex::getWireframeGeometry(tqArray<tqVector4>& points) const
{
    if (m_geometry == nullptr)
    {
        return;
    }
    const tqTriangleGeometry& mesh = *m_geometry;
    for (tqInt32 i = mesh.m_triangles.getSize() - 1; i >= 0; i--)
    {
        const tqTriangleGeometry::Triangle& t = mesh.m_triangles[i];
        // Must come before the vertex lookups below, which use the indices directly.
        if (!mesh.isTriangleValid(t))
        {
            continue;
        }
        const tqVector4& a = mesh.m_vertices[tqInt32(t.m_indices[0])];
        const tqVector4& b = mesh.m_vertices[tqInt32(t.m_indices[1])];
        const tqVector4& c = mesh.m_vertices[tqInt32(t.m_indices[2])];
        points.pushBack(a);
        points.pushBack(b);
        points.pushBack(a);
        points.pushBack(c);
        points.pushBack(b);
        points.pushBack(c);
    }
}

void tqDisplayConvex::buildGeometry() {}
