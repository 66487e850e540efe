#pragma once
// Reads the value encodings of the debug protocol and creates the display geometries they describe.
// Little-endian, never byte-swapped. Everything read here comes from a server or a movie file: a read
// that runs past the end leaves the archive not ok, and a geometry that cannot be read whole is not
// created.

#include "Common/Base/System/Io/Archive/tqIArchive.h"
#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplaySerializeIStream : public tqIArchive
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_DISPLAY_STREAM);

    explicit tqDisplaySerializeIStream(tqStreamReader* reader);

    // Three f32; w becomes 0.
    void readVector3(tqVector4& v);
    // Three f32 translation (w becomes 1), four f32 quaternion x, y, z, w from which the rotation is
    // built.
    void readTransform(tqTransform& t);
    // The same, handing back the seven floats it was made of.
    void readTransform(tqTransform& t, float wire[7]);
    // The transform that readTransform makes of the wire's translation and rotation, for payloads
    // already in memory.
    static void setTransformFromWire(tqTransform& t, float x, float y, float z, const tqQuaternion& rotation)
    {
        t.getRotation().setFromQuaternion(rotation);
        t.setTranslation(tqVector4(x, y, z, 1.0f));
    }
    void readTriangle(tqUint32 indices[3]);

    // Appends the counted vertices (w 0) and triangles. A count above TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS
    // is skipped over rather than read, and triangles that name a vertex the mesh does not have are
    // dropped, so the mesh is always sound. False when the data ended early.
    tqBool readTriangleGeometry(tqTriangleGeometry& mesh);

    // Reads the type byte and creates the geometry of that kind (one reference, the caller's). out is
    // null for a type byte outside the known kinds, when the fields could not be read whole, or when
    // the thread memory refuses.
    void readGeometry(tqDisplayGeometry*& out);

protected:
    // Skips count elements of elemSize bytes; false when the data ended first.
    tqBool skipElements(tqUint32 count, tqInt32 elemSize);

private:
    // The fields of a geometry of that type after its transform, and the geometry made of them; null
    // as readGeometry says.
    tqDisplayGeometry* readGeometryFields(tqUint8 type);
    tqDisplayGeometry* readSphere();
    tqDisplayGeometry* readCone();
    tqDisplayGeometry* readSemiCircle();
    tqDisplayGeometry* readConvex();
    tqDisplayGeometry* readPlane();
    tqDisplayGeometry* readCapsuleOrCylinder(tqBool capsule);
};
