#pragma once
// The triangle mesh of a display geometry: vertices (x, y and z used) and triangles of three vertex
// indices whose front side is the one from which the corners run counter-clockwise.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqTriangleGeometry : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_GEOMETRY);

    struct Triangle
    {
        tqUint32 m_indices[3];

        bool operator==(const Triangle& other) const
        {
            return m_indices[0] == other.m_indices[0] && m_indices[1] == other.m_indices[1] &&
                   m_indices[2] == other.m_indices[2];
        }
    };

    tqTriangleGeometry() {}

    void addTriangle(tqUint32 i0, tqUint32 i1, tqUint32 i2)
    {
        Triangle t;
        t.m_indices[0] = i0;
        t.m_indices[1] = i1;
        t.m_indices[2] = i2;
        m_triangles.pushBack(t);
    }

    // True when every index of triangle t names one of the vertices.
    tqBool isTriangleValid(const Triangle& t) const
    {
        const tqUint32 n = tqUint32(m_vertices.getSize());
        return t.m_indices[0] < n && t.m_indices[1] < n && t.m_indices[2] < n;
    }

    // Drops the triangles that name a vertex the mesh does not have, keeping the order of the others.
    // Returns how many were dropped.
    tqInt32 removeInvalidTriangles();

    tqArray<tqVector4> m_vertices;
    tqArray<Triangle> m_triangles;
};
