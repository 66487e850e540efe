/*
 * Encodes shapes and meshes in the layout that tqDisplaySerializeIStream reads back, and short
 * texts with a length in front. writeGeometry puts out the type byte and passes the shape's fields
 * to the vector, transform and mesh writers, mostly through one method per kind. The size
 * functions work out the byte counts without writing, so a field added to a kind has to be added
 * to its size and to the reader as well. Buffering is settled once, in the constructor.
 */
#include "Lumo/Display/tqDisplaySerializeOStream.h"

#include <cstring>

#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/System/Io/Writer/Buffered/tqBufferedStreamWriter.h"
#include "Lumo/Display/tqDisplayGeometries.h"

namespace
{
// Encoded sizes of the kinds, the type byte included; the convex adds its mesh.
const tqUint64 s_geometrySizes[10] = {1, 53, 41, 25, 37, 53, 29, 41, 65, 65};

tqStreamWriter* makeWriter(tqStreamWriter* writer, tqBool buffered)
{
    // A null writer stays null rather than getting a buffer with nothing behind it.
    if (!buffered || writer == nullptr)
    {
        return writer;
    }
    return new tqBufferedStreamWriter(writer, tqDisplaySerializeOStream::BUFFER_SIZE);
}
} // namespace

tqDisplaySerializeOStream::tqDisplaySerializeOStream(tqStreamWriter* writer, tqBool buffered)
    : tqOArchive(makeWriter(writer, buffered), false)
{
    // Creation gives the buffer one reference and the archive adds a second, so one is dropped. An
    // unbuffered writer is left alone, as the caller's reference is not this stream's to release.
    if (buffered && m_writer != nullptr)
    {
        // The archive added its own reference: it now holds the only one.
        m_writer->removeReference();
    }
}

void tqDisplaySerializeOStream::writeVector3(const tqVector4& v)
{
    // w is not sent, so a value kept there, such as a sphere's radius, needs a write of its own.
    writeFloat32(v(0));
    writeFloat32(v(1));
    writeFloat32(v(2));
}

void tqDisplaySerializeOStream::writeTransform(const tqTransform& t)
{
    // Seven floats, 28 bytes, in the order the reader takes them in one piece.
    writeVector3(t.getTranslation());
    tqQuaternion q;
    q.setFromRotation(t.getRotation());
    writeFloat32(q.m_vec(0));
    writeFloat32(q.m_vec(1));
    writeFloat32(q.m_vec(2));
    writeFloat32(q.m_vec(3));
}

void tqDisplaySerializeOStream::writeTriangle(const tqUint32 indices[3])
{
    write32u(indices[0]);
    write32u(indices[1]);
    write32u(indices[2]);
}

void tqDisplaySerializeOStream::writeTriangleGeometry(const tqTriangleGeometry& mesh)
{
    write32u(tqUint32(mesh.m_vertices.getSize()));
    for (const tqVector4& v : mesh.m_vertices)
    {
        writeVector3(v);
    }
    write32u(tqUint32(mesh.m_triangles.getSize()));
    for (const tqTriangleGeometry::Triangle& t : mesh.m_triangles)
    {
        writeTriangle(t.m_indices);
    }
}

void tqDisplaySerializeOStream::writeGeometry(const tqDisplayGeometry& geometry)
{
    const tqInt32 type = geometry.getType();
    write8u(tqUint8(type));
    // The casts below are unchecked: getType() must name the shape's real class.
    switch (type)
    {
    case TQ_DISPLAY_GEOMETRY_SPHERE:
        writeSphereFields(static_cast<const tqDisplaySphere&>(geometry));
        break;
    case TQ_DISPLAY_GEOMETRY_BOX:
    {
        const tqDisplayBox& g = static_cast<const tqDisplayBox&>(geometry);
        writeTransform(g.getTransform());
        writeVector3(g.getHalfExtents());
        break;
    }
    case TQ_DISPLAY_GEOMETRY_AABB:
    {
        const tqDisplayAABB& g = static_cast<const tqDisplayAABB&>(geometry);
        writeVector3(g.getMinimum());
        writeVector3(g.getMaximum());
        break;
    }
    case TQ_DISPLAY_GEOMETRY_CONE:
        writeConeFields(static_cast<const tqDisplayCone&>(geometry));
        break;
    case TQ_DISPLAY_GEOMETRY_SEMICIRCLE:
        writeSemiCircleFields(static_cast<const tqDisplaySemiCircle&>(geometry));
        break;
    case TQ_DISPLAY_GEOMETRY_CONVEX:
        // Passed as the base type, since the mesh sits in the base class.
        writeConvexFields(geometry);
        break;
    case TQ_DISPLAY_GEOMETRY_PLANE:
        writePlaneFields(static_cast<const tqDisplayPlane&>(geometry));
        break;
    case TQ_DISPLAY_GEOMETRY_CAPSULE:
    case TQ_DISPLAY_GEOMETRY_CYLINDER:
        writeSweptShapeFields(static_cast<const tqDisplaySweptShape&>(geometry));
        break;
    default:
        break;
    }
}

void tqDisplaySerializeOStream::writeSphereFields(const tqDisplaySphere& g)
{
    writeTransform(g.getTransform());
    writeFloat32(g.getRadius());
    writeVector3(g.getCenterAndRadius());
    write32(g.getFirstInteger());
    write32(g.getSecondInteger());
}

void tqDisplaySerializeOStream::writeConeFields(const tqDisplayCone& g)
{
    writeVector3(g.getApex());
    writeVector3(g.getAxis());
    writeFloat32(g.getHalfAngle());
    writeFloat32(g.getLength());
    write32(g.getNumSegments());
}

void tqDisplaySerializeOStream::writeSemiCircleFields(const tqDisplaySemiCircle& g)
{
    writeVector3(g.getCenter());
    writeVector3(g.getNormal());
    writeVector3(g.getPerpendicular());
    // Radius first, then both angles, as readSemiCircle expects.
    writeFloat32(g.getRadius());
    writeFloat32(g.getStartAngle());
    writeFloat32(g.getEndAngle());
    write32(g.getNumSegments());
}

void tqDisplaySerializeOStream::writeConvexFields(const tqDisplayGeometry& geometry)
{
    writeTransform(geometry.getTransform());
    const tqTriangleGeometry* mesh = geometry.getGeometry();
    if (mesh != nullptr)
    {
        writeTriangleGeometry(*mesh);
    }
    else
    {
        // Two zero counts make an empty mesh; they are the 8 bytes that getGeometrySize adds when
        // the mesh is null.
        write32u(0);
        write32u(0);
    }
}

void tqDisplaySerializeOStream::writePlaneFields(const tqDisplayPlane& g)
{
    writeVector3(g.getCenter());
    writeVector3(g.getNormal());
    writeVector3(g.getDirection());
    writeFloat32(g.getExtent());
}

void tqDisplaySerializeOStream::writeSweptShapeFields(const tqDisplaySweptShape& g)
{
    writeTransform(g.getTransform());
    writeFloat32(g.getRadius());
    writeVector3(g.getStart());
    writeVector3(g.getEnd());
    write32(g.getCircumferentialCount());
    write32(g.getAxialCount());
}

void tqDisplaySerializeOStream::writeStr16(const char* text)
{
    // No terminator follows the bytes, so a reader depends on this count alone. A text of 70000
    // bytes takes 2 + 65535.
    const tqUint16 n = getStr16Length(text);
    write16u(n);
    if (n > 0)
    {
        writeArrayGeneric(text, 1, n);
    }
}

tqUint64 tqDisplaySerializeOStream::getTriangleGeometrySize(const tqTriangleGeometry& mesh)
{
    // Vertices and triangles take 12 bytes each and the two counts 8: 8 vertices and 12 triangles
    // give 20 * 12 + 8 = 248. Widening before the sum keeps large counts from overflowing.
    return (tqUint64(mesh.m_vertices.getSize()) + tqUint64(mesh.m_triangles.getSize())) * 12 + 8;
}

tqUint64 tqDisplaySerializeOStream::getGeometrySize(const tqDisplayGeometry& geometry)
{
    const tqInt32 type = geometry.getType();
    // Keeps the type within the table; the 1 is the lone type byte that writeGeometry writes for
    // such a type.
    if (type < TQ_DISPLAY_GEOMETRY_SPHERE || type > TQ_DISPLAY_GEOMETRY_CYLINDER)
    {
        return 1;
    }
    // A sphere, for example, has type byte 1, transform 28, radius 4, centre 12 and two integers
    // 8, together 53.
    tqUint64 size = s_geometrySizes[type];
    if (type == TQ_DISPLAY_GEOMETRY_CONVEX)
    {
        const tqTriangleGeometry* mesh = geometry.getGeometry();
        size += mesh != nullptr ? getTriangleGeometrySize(*mesh) : 8;
    }
    return size;
}

// The bound also keeps the cast exact: an uncapped length of 70000 would become 4464.
tqUint16 tqDisplaySerializeOStream::getStr16Length(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    // Never looks further than the longest text a str16 holds.
    return tqUint16(strnlen(text, MAX_STR16_LENGTH));
}
