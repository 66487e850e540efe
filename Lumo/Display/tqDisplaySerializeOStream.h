#pragma once
// Writes the value encodings of the debug protocol: vectors, transforms, triangle meshes, display
// geometries and short texts, little-endian and never byte-swapped.

#include "Common/Base/System/Io/Archive/tqOArchive.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplayCone;
class tqDisplayPlane;
class tqDisplaySemiCircle;
class tqDisplaySphere;
class tqDisplaySweptShape;

class tqDisplaySerializeOStream : public tqOArchive
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_DISPLAY_STREAM);

    enum
    {
        // Room of the buffer that a buffered stream puts in front of its writer: enough for a whole
        // ordinary message, so that it reaches the writer in one write.
        BUFFER_SIZE = 8192,
        // The most bytes a str16 can carry; longer texts are cut to their first this many bytes.
        MAX_STR16_LENGTH = 0xFFFF
    };

    // Writes straight to the writer, or through a new buffer in front of it that only this stream
    // holds, so that the buffered bytes reach the writer when the stream is flushed or destroyed.
    explicit tqDisplaySerializeOStream(tqStreamWriter* writer, tqBool buffered = false);

    // x, y and z as three f32.
    void writeVector3(const tqVector4& v);
    // The translation as three f32, then the rotation as a unit quaternion x, y, z, w.
    void writeTransform(const tqTransform& t);
    void writeTriangle(const tqUint32 indices[3]);
    // u32 vertex count, the vertices as vec3, u32 triangle count, the triangles as three u32.
    void writeTriangleGeometry(const tqTriangleGeometry& mesh);
    // The type byte, then the kind's fields; a type outside the known kinds writes the type byte only.
    void writeGeometry(const tqDisplayGeometry& geometry);
    // u16 byte count, then the bytes of the text cut to MAX_STR16_LENGTH (a null text is empty).
    void writeStr16(const char* text);

    static tqUint64 getTriangleGeometrySize(const tqTriangleGeometry& mesh);
    // Bytes of writeGeometry, the type byte included.
    static tqUint64 getGeometrySize(const tqDisplayGeometry& geometry);
    // The byte count that writeStr16 writes for the text.
    static tqUint16 getStr16Length(const char* text);

private:
    // The fields of a geometry of each kind, after its type byte.
    void writeSphereFields(const tqDisplaySphere& g);
    void writeConeFields(const tqDisplayCone& g);
    void writeSemiCircleFields(const tqDisplaySemiCircle& g);
    void writeConvexFields(const tqDisplayGeometry& geometry);
    void writePlaneFields(const tqDisplayPlane& g);
    void writeSweptShapeFields(const tqDisplaySweptShape& g);
};
