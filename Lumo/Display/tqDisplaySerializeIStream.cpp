/*
 * Turns bytes of the debug protocol into display shapes. readGeometry takes the type byte, then a
 * transform for the kinds that carry one, and hands over to readGeometryFields, which picks the
 * reader for the kind. The data has no field markers, so reads must keep the order in which
 * tqDisplaySerializeOStream writes. Errors gather in the archive's state: most kinds read all
 * their fields and test isOk() once before creating the shape, while mesh counts are tested before
 * they steer a loop.
 */
#include "Lumo/Display/tqDisplaySerializeIStream.h"

#include <algorithm>

#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/System/Io/Reader/tqStreamReader.h"
#include "Lumo/Display/tqDisplayGeometries.h"

namespace
{
enum
{
    // Vertices or triangles read per piece: storage grows with the bytes that are really there,
    // whatever count the data announces.
    READ_PIECE = 256
};
} // namespace

tqDisplaySerializeIStream::tqDisplaySerializeIStream(tqStreamReader* reader) : tqIArchive(reader, false) {}

void tqDisplaySerializeIStream::readVector3(tqVector4& v)
{
    // Separate statements fix the order of the reads; as arguments of one call they could run in
    // any order and swap the coordinates.
    const tqReal x = readFloat32();
    const tqReal y = readFloat32();
    const tqReal z = readFloat32();
    v.set(x, y, z, 0.0f);
}

void tqDisplaySerializeIStream::readTransform(tqTransform& t)
{
    float f[7];
    readTransform(t, f);
}

void tqDisplaySerializeIStream::readTransform(tqTransform& t, float f[7])
{
    // Translation and rotation are seven consecutive floats on the wire, read in one piece.
    std::fill(f, f + 7, 0.0f);
    readArrayFloat32(f, 7);
    if (!isOk())
    {
        // After a short read the quaternion is set to 0, 0, 0, 1, no rotation, so that
        // setFromQuaternion never gets a zero or half-read one. The translation keeps what the
        // read left, so callers still have to test isOk().
        f[3] = f[4] = f[5] = 0.0f;
        f[6] = 1.0f;
    }
    setTransformFromWire(t, f[0], f[1], f[2], tqQuaternion(f[3], f[4], f[5], f[6]));
}

void tqDisplaySerializeIStream::readTriangle(tqUint32 indices[3])
{
    indices[0] = read32u();
    indices[1] = read32u();
    indices[2] = read32u();
}

tqBool tqDisplaySerializeIStream::skipElements(tqUint32 count, tqInt32 elemSize)
{
    // The product needs 64 bits: 0xFFFFFFFF elements of 12 bytes are 51539607540 bytes. As skip
    // takes an int, they go in pieces of at most 1 << 30, here 48 of them.
    tqUint64 left = tqUint64(count) * tqUint64(elemSize);
    while (left > 0)
    {
        const int piece = left > (1u << 30) ? (1 << 30) : int(left);
        if (m_reader == nullptr || m_reader->skip(piece) != piece)
        {
            return false;
        }
        left -= tqUint64(piece);
    }
    return isOk();
}

// Indices are stored as read, without an offset for vertices already present, so they fit only a
// mesh that starts empty. A false return leaves the pieces appended so far in the mesh; readConvex
// then drops it whole.
tqBool tqDisplaySerializeIStream::readTriangleGeometry(tqTriangleGeometry& mesh)
{
    const tqUint32 numVertices = read32u();
    if (!isOk())
    {
        return false;
    }
    if (!tqDisplayGeometry::isWithinLimit(numVertices))
    {
        // Skipping three floats per vertex brings the stream to the triangle count. In a mesh that
        // started empty, removeInvalidTriangles then drops the triangles too.
        if (!skipElements(numVertices, 12))
        {
            return false;
        }
    }
    else
    {
        float xyz[3 * READ_PIECE];
        for (tqUint32 done = 0; done < numVertices;)
        {
            // 600 vertices, for example, come as 256, 256 and 88. done never passes the count, so
            // the subtraction cannot wrap.
            const tqUint32 piece =
                numVertices - done < READ_PIECE ? numVertices - done : tqUint32(READ_PIECE);
            readArrayFloat32(xyz, int(3 * piece));
            if (!isOk())
            {
                return false;
            }
            tqVector4* v = mesh.m_vertices.expandBy(tqInt32(piece));
            if (v == nullptr)
            {
                return false;
            }
            for (tqUint32 i = 0; i < piece; i++)
            {
                v[i].set(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], 0.0f);
            }
            done += piece;
        }
    }

    const tqUint32 numTriangles = read32u();
    if (!isOk())
    {
        return false;
    }
    if (!tqDisplayGeometry::isWithinLimit(numTriangles))
    {
        if (!skipElements(numTriangles, 12))
        {
            return false;
        }
    }
    else
    {
        tqUint32 indices[3 * READ_PIECE];
        for (tqUint32 done = 0; done < numTriangles;)
        {
            const tqUint32 piece =
                numTriangles - done < READ_PIECE ? numTriangles - done : tqUint32(READ_PIECE);
            readArray32(indices, int(3 * piece));
            if (!isOk())
            {
                return false;
            }
            tqTriangleGeometry::Triangle* t = mesh.m_triangles.expandBy(tqInt32(piece));
            if (t == nullptr)
            {
                return false;
            }
            for (tqUint32 i = 0; i < piece; i++)
            {
                t[i].m_indices[0] = indices[3 * i];
                t[i].m_indices[1] = indices[3 * i + 1];
                t[i].m_indices[2] = indices[3 * i + 2];
            }
            done += piece;
        }
    }
    // Has to wait until the vertices are in, since whether an index is valid depends on their
    // final number.
    mesh.removeInvalidTriangles();
    return true;
}

void tqDisplaySerializeIStream::readGeometry(tqDisplayGeometry*& out)
{
    out = nullptr;
    const tqUint8 type = read8u();
    if (!isOk())
    {
        return;
    }
    tqTransform transform = tqTransform::getIdentity();
    // Must agree with the kinds for which the writer calls writeTransform; a kind missing here
    // would have its transform's 28 bytes read as fields. An unknown type takes no bytes beyond
    // its own.
    const tqBool hasTransform = type == TQ_DISPLAY_GEOMETRY_SPHERE || type == TQ_DISPLAY_GEOMETRY_BOX ||
                                type == TQ_DISPLAY_GEOMETRY_CONVEX || type == TQ_DISPLAY_GEOMETRY_CAPSULE ||
                                type == TQ_DISPLAY_GEOMETRY_CYLINDER;
    if (hasTransform)
    {
        // No test here: after a short read the archive stays not ok and the field reader returns
        // null.
        readTransform(transform);
    }

    tqDisplayGeometry* geometry = readGeometryFields(type);
    if (geometry != nullptr && hasTransform)
    {
        // Replaces the sphere's own placement at its centre as well.
        geometry->setTransform(transform);
    }
    out = geometry;
}

tqDisplayGeometry* tqDisplaySerializeIStream::readGeometryFields(tqUint8 type)
{
    switch (type)
    {
    case TQ_DISPLAY_GEOMETRY_SPHERE:
        return readSphere();
    case TQ_DISPLAY_GEOMETRY_BOX:
    {
        tqVector4 halfExtents;
        readVector3(halfExtents);
        return isOk() ? new tqDisplayBox(halfExtents) : nullptr;
    }
    case TQ_DISPLAY_GEOMETRY_AABB:
    {
        tqVector4 minimum;
        tqVector4 maximum;
        readVector3(minimum);
        readVector3(maximum);
        return isOk() ? new tqDisplayAABB(minimum, maximum) : nullptr;
    }
    case TQ_DISPLAY_GEOMETRY_CONE:
        return readCone();
    case TQ_DISPLAY_GEOMETRY_SEMICIRCLE:
        return readSemiCircle();
    case TQ_DISPLAY_GEOMETRY_CONVEX:
        return readConvex();
    case TQ_DISPLAY_GEOMETRY_PLANE:
        return readPlane();
    // Both kinds have the same fields in the same order; only the class created differs.
    case TQ_DISPLAY_GEOMETRY_CAPSULE:
    case TQ_DISPLAY_GEOMETRY_CYLINDER:
        return readCapsuleOrCylinder(type == TQ_DISPLAY_GEOMETRY_CAPSULE);
    default:
        return nullptr;
    }
}

tqDisplayGeometry* tqDisplaySerializeIStream::readSphere()
{
    const tqReal radius = readFloat32();
    tqVector4 center;
    readVector3(center);
    const tqInt32 first = read32();
    const tqInt32 second = read32();
    if (!isOk())
    {
        return nullptr;
    }
    // readVector3 has set w to 0, so the radius can go in only after it.
    center(3) = radius;
    return new tqDisplaySphere(center, first, second);
}

tqDisplayGeometry* tqDisplaySerializeIStream::readCone()
{
    tqVector4 apex;
    tqVector4 axis;
    readVector3(apex);
    readVector3(axis);
    const tqReal halfAngle = readFloat32();
    const tqReal length = readFloat32();
    const tqInt32 numSegments = read32();
    // The constructor takes the values in another order than the wire: half angle and length come
    // first, apex last.
    return isOk() ? new tqDisplayCone(halfAngle, length, numSegments, axis, apex) : nullptr;
}

tqDisplayGeometry* tqDisplaySerializeIStream::readSemiCircle()
{
    tqVector4 center;
    tqVector4 normal;
    tqVector4 perpendicular;
    readVector3(center);
    readVector3(normal);
    readVector3(perpendicular);
    const tqReal radius = readFloat32();
    const tqReal startAngle = readFloat32();
    const tqReal endAngle = readFloat32();
    const tqInt32 numSegments = read32();
    if (!isOk())
    {
        return nullptr;
    }
    // On the wire the radius precedes the angles, here it follows them; all three are tqReal, so a
    // mix-up would still compile.
    return new tqDisplaySemiCircle(center, normal, perpendicular, startAngle, endAngle, radius, numSegments);
}

tqDisplayGeometry* tqDisplaySerializeIStream::readConvex()
{
    tqTriangleGeometry* mesh = new tqTriangleGeometry();
    if (mesh == nullptr)
    {
        return nullptr;
    }
    if (!readTriangleGeometry(*mesh) || !isOk())
    {
        mesh->removeReference();
        return nullptr;
    }
    // The convex takes over the mesh's one reference, so it is released here only if no convex
    // could be created.
    tqDisplayGeometry* geometry = new tqDisplayConvex(mesh);
    if (geometry == nullptr)
    {
        mesh->removeReference();
    }
    return geometry;
}

tqDisplayGeometry* tqDisplaySerializeIStream::readPlane()
{
    tqVector4 center;
    tqVector4 normal;
    tqVector4 direction;
    readVector3(center);
    readVector3(normal);
    readVector3(direction);
    const tqReal extent = readFloat32();
    if (!isOk())
    {
        return nullptr;
    }
    tqVector4 extents;
    extents.setAll(extent);
    return new tqDisplayPlane(normal, direction, center, extents);
}

tqDisplayGeometry* tqDisplaySerializeIStream::readCapsuleOrCylinder(tqBool capsule)
{
    const tqReal radius = readFloat32();
    tqVector4 start;
    tqVector4 end;
    readVector3(start);
    readVector3(end);
    // Circumferential comes before axial, as in writeSweptShapeFields; both are tqInt32, so
    // swapped reads would go unnoticed.
    const tqInt32 circumferential = read32();
    const tqInt32 axial = read32();
    if (!isOk())
    {
        return nullptr;
    }
    if (capsule)
    {
        return new tqDisplayCapsule(start, end, radius, circumferential, axial);
    }
    return new tqDisplayCylinder(start, end, radius, circumferential, axial);
}
