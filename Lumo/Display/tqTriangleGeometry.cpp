/*
 * Compacts the triangle array in place: kept never passes i, so no unread triangle is overwritten.
 */
#include "Lumo/Display/tqTriangleGeometry.h"

tqInt32 tqTriangleGeometry::removeInvalidTriangles()
{
    const tqInt32 n = m_triangles.getSize();
    tqInt32 kept = 0;
    for (tqInt32 i = 0; i < n; i++)
    {
        if (isTriangleValid(m_triangles[i]))
        {
            m_triangles[kept++] = m_triangles[i];
        }
    }
    m_triangles.setSize(kept);
    return n - kept;
}
