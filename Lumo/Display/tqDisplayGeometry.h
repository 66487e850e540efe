#pragma once
// Base of the nine shapes that travel in the debug protocol's geometry commands. A shape turns itself
// into line segments (immediate drawing) or into a triangle mesh (persistent display objects).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"
#include "Lumo/Display/tqTriangleGeometry.h"

// The kinds; the numbers are the geometry type byte on the wire.
enum tqDisplayGeometryType
{
    TQ_DISPLAY_GEOMETRY_SPHERE = 1,
    TQ_DISPLAY_GEOMETRY_BOX = 2,
    TQ_DISPLAY_GEOMETRY_AABB = 3,
    TQ_DISPLAY_GEOMETRY_CONE = 4,
    TQ_DISPLAY_GEOMETRY_SEMICIRCLE = 5,
    TQ_DISPLAY_GEOMETRY_CONVEX = 6,
    TQ_DISPLAY_GEOMETRY_PLANE = 7,
    TQ_DISPLAY_GEOMETRY_CAPSULE = 8,
    TQ_DISPLAY_GEOMETRY_CYLINDER = 9
};

// Shapes arrive from a server, whose counts are not to be trusted: one packet of a few dozen bytes
// could otherwise ask for a mesh of billions of vertices. No shape builds, and no received mesh holds,
// more than this many vertices, triangles or wireframe points; a shape whose counts would pass it
// (or lie outside the range its tessellation is defined for) builds an empty mesh and wireframe.
enum
{
    TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS = 1 << 20
};

class tqDisplayGeometry : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_GRAPHICS);

    explicit tqDisplayGeometry(tqInt32 type);
    // Releases the mesh.
    ~tqDisplayGeometry() override;

    // Line segments, two consecutive points each. The plane, semicircle, cone, AABB and box replace
    // the array's contents, the convex appends to them, and the sphere, capsule and cylinder leave the
    // array as it is (they have no wireframe).
    virtual void getWireframeGeometry(tqArray<tqVector4>& points) const = 0;

    // Creates the triangle mesh and stores it as the shape's mesh.
    virtual void buildGeometry() = 0;

    tqTriangleGeometry* getGeometry() const { return m_geometry; }
    const tqTransform& getTransform() const { return m_transform; }
    tqTransform& getTransform() { return m_transform; }
    void setTransform(const tqTransform& t) { m_transform = t; }
    tqInt32 getType() const { return m_type; }

    // True when a count of elements stays within TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS.
    static tqBool isWithinLimit(tqInt64 count)
    {
        return count >= 0 && count <= TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS;
    }

protected:
    // A new empty mesh stored as the shape's mesh (a previous one is released, so that building twice
    // loses no memory); null when the thread memory refuses.
    tqTriangleGeometry* createGeometry();

public:
    tqTriangleGeometry* m_geometry;
    tqTransform m_transform;
    tqInt32 m_type;
};
