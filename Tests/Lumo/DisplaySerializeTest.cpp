// The display encoding: value fields against bytes worked out by hand, every geometry kind through
// encode and decode at its wire size, and decoding of data that a hostile or broken server could send.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Lumo/Display/tqDisplayGeometries.h"
#include "Lumo/Display/tqDisplaySerializeIStream.h"
#include "Lumo/Display/tqDisplaySerializeOStream.h"
#include "Lumo/Protocol/tqLumoPacketReader.h"
#include "Tests/Lumo/Support/tqDisplayTestStreams.h"

namespace
{
// Turns display values and geometries into bytes and back, and checks both directions. The
// fixture's encode runs a writing callback over a string writer, and decodeGeometry reads one
// geometry from a string, so a test can chain them for a round trip or feed the decoder bytes
// built by hand. Geometries, readers and writers are reference counted; Unref lets a unique_ptr
// hold one reference to a geometry and give it back. The convex helpers put counts and data
// together independently, which lets a count disagree with the data behind it.
struct Unref
{
    void operator()(tqReferencedObject* o) const
    {
        if (o != nullptr)
        {
            o->removeReference();
        }
    }
};
// Owns the reference that a new or decoded geometry starts with, so a test that returns early on a
// failed ASSERT still releases it.
typedef std::unique_ptr<tqDisplayGeometry, Unref> GeometryPtr;

// The identity transform at a translation of (0, 0, 0): seven f32.
const char* const IDENTITY = "00000000 00000000 00000000 00000000 00000000 00000000 0000803f";

class DisplaySerializeTest : public ::testing::Test
{
protected:
    // Encodes with one stream over a string writer.
    std::string encode(const std::function<void(tqDisplaySerializeOStream&)>& write)
    {
        // The writer outlives the stream through the reference held here, because its bytes are
        // read after the stream is gone.
        tqDisplayStringWriter* writer = new tqDisplayStringWriter();
        std::string bytes;
        {
            // The inner scope destroys the stream before the bytes are copied, so anything it
            // passes on at its end is included.
            tqDisplaySerializeOStream out(writer);
            write(out);
            // An EXPECT does not leave the helper, so the bytes are returned even when the stream
            // reports an error and the caller's comparison still runs.
            EXPECT_TRUE(out.isOk());
        }
        bytes = writer->m_bytes;
        writer->removeReference();
        return bytes;
    }

    std::string encodeGeometry(const tqDisplayGeometry& g)
    {
        return encode([&](tqDisplaySerializeOStream& out) { out.writeGeometry(g); });
    }

    // Decodes one geometry from the bytes the way the client does (a strict packet reader); bytesLeft
    // gets what the decoder did not consume.
    GeometryPtr decodeGeometry(const std::string& bytes, int* bytesLeft = nullptr, bool* ok = nullptr)
    {
        tqLumoPacketReader* reader = new tqLumoPacketReader(bytes.data(), int(bytes.size()));
        // Starting from null makes a decoder that leaves the pointer untouched count as one that
        // gave no geometry.
        tqDisplayGeometry* g = nullptr;
        {
            // The state is asked for inside the scope, while the stream exists; the reader has its
            // own reference and can be asked for its remaining bytes afterwards.
            tqDisplaySerializeIStream in(reader);
            in.readGeometry(g);
            if (ok != nullptr)
            {
                *ok = in.isOk();
            }
        }
        if (bytesLeft != nullptr)
        {
            *bytesLeft = reader->getBytesLeft();
        }
        reader->removeReference();
        // The caller takes over the decoded object's reference; a null result becomes an empty
        // pointer.
        return GeometryPtr(g);
    }

    tqTestMemory m_memory;
};

TEST_F(DisplaySerializeTest, ValueFieldsAreLittleEndianAndUnswapped)
{
    tqTransform t = tqTransform::getIdentity();
    t.setTranslation(tqVector4(1, 2, 3));
    // 180 degrees about x: the quaternion (1, 0, 0, 0) exactly.
    tqTransform flip = tqTransform::getIdentity();
    flip.getRotation().setFromQuaternion(tqQuaternion(1, 0, 0, 0));
    // The middle index has four different bytes, so it shows the order on the wire: 0x01020304 is
    // sent as 04 03 02 01.
    const tqUint32 triangle[3] = {1, 0x01020304, 0xFFFFFFFF};
    struct Case
    {
        const char* m_name;
        std::function<void(tqDisplaySerializeOStream&)> m_write;
        const char* m_hex;
    };
    // Worked by hand, -1 is 0xBF800000 and is sent as 00 00 80 bf. A str16 is a two-byte count,
    // low byte first, and then the characters without a terminator, so "abc" takes five bytes;
    // null and empty text give the same two zero bytes.
    const std::vector<Case> cases = {
        {"vec3 drops w", [](tqDisplaySerializeOStream& o) { o.writeVector3(tqVector4(1, -1, 0.5f, 9)); },
         "0000803f 000080bf 0000003f"},
        {"identity rotation is quaternion (0, 0, 0, 1)",
         [&](tqDisplaySerializeOStream& o) { o.writeTransform(t); },
         "0000803f 00000040 00004040 00000000 00000000 00000000 0000803f"},
        {"half turn about x", [&](tqDisplaySerializeOStream& o) { o.writeTransform(flip); },
         "00000000 00000000 00000000 0000803f 00000000 00000000 00000000"},
        {"triangle", [&](tqDisplaySerializeOStream& o) { o.writeTriangle(triangle); },
         "01000000 04030201 ffffffff"},
        {"str16", [](tqDisplaySerializeOStream& o) { o.writeStr16("abc"); }, "0300 616263"},
        {"empty str16", [](tqDisplaySerializeOStream& o) { o.writeStr16(""); }, "0000"},
        {"null str16", [](tqDisplaySerializeOStream& o) { o.writeStr16(nullptr); }, "0000"},
    };
    for (const Case& c : cases)
    {
        // The expected text is parsed and printed again, so spaces in the table do not matter and
        // a mismatch shows as hex.
        EXPECT_EQ(tqDisplayToHex(encode(c.m_write)), tqDisplayToHex(tqDisplayHex(c.m_hex))) << c.m_name;
    }
}

TEST_F(DisplaySerializeTest, GeometriesAgainstHandWorkedBytes)
{
    tqTriangleGeometry* mesh = new tqTriangleGeometry();
    mesh->m_vertices.pushBack(tqVector4(1, 2, 3));
    // All three corners name the one vertex, which keeps the convex bytes short; the encoder sends
    // such a triangle as it is.
    mesh->addTriangle(0, 0, 0);
    struct Case
    {
        const char* m_name;
        GeometryPtr m_geometry;
        std::string m_hex;
    };
    // A plain array, because a vector filled from a braced list copies its elements and
    // GeometryPtr can only be moved. The wire order differs from the constructor order in places:
    // the cone sends position and axis before its sizes, the semicircle sends 2.0 ahead of 0.5 and
    // 1.0, and the plane sends its centre first and one extent out of four.
    Case cases[] = {
        {"sphere", GeometryPtr(new tqDisplaySphere(tqVector4(1, 2, 3, 0.5f), 7, -1)),
         // The constructor places the sphere at its centre (with the radius in w, which is not sent).
         "01 0000803f 00000040 00004040 00000000 00000000 00000000 0000803f"
         " 0000003f 0000803f 00000040 00004040 07000000 ffffffff"},
        {"box", GeometryPtr(new tqDisplayBox(tqVector4(1, 2, 3))),
         std::string("02 ") + IDENTITY + " 0000803f 00000040 00004040"},
        {"aabb", GeometryPtr(new tqDisplayAABB(tqVector4(-1, 0, 0), tqVector4(1, 2, 3))),
         "03 000080bf 00000000 00000000 0000803f 00000040 00004040"},
        {"cone", GeometryPtr(new tqDisplayCone(0.5f, 2.0f, 6, tqVector4(0, 0, 1), tqVector4(1, 2, 3))),
         "04 0000803f 00000040 00004040 00000000 00000000 0000803f 0000003f 00000040 06000000"},
        {"semicircle",
         GeometryPtr(new tqDisplaySemiCircle(tqVector4(1, 2, 3), tqVector4(0, 0, 1), tqVector4(1, 0, 0), 0.5f,
                                             1.0f, 2.0f, 3)),
         "05 0000803f 00000040 00004040 00000000 00000000 0000803f 0000803f 00000000 00000000"
         " 00000040 0000003f 0000803f 03000000"},
        {"convex", GeometryPtr(new tqDisplayConvex(mesh)),
         std::string("06 ") + IDENTITY +
             " 01000000 0000803f 00000040 00004040 01000000 00000000 00000000 00000000"},
        {"plane",
         GeometryPtr(new tqDisplayPlane(tqVector4(0, 1, 0), tqVector4(1, 0, 0), tqVector4(1, 2, 3),
                                        tqVector4(0.5f, 0.5f, 0.5f, 0.5f))),
         "07 0000803f 00000040 00004040 00000000 0000803f 00000000 0000803f 00000000 00000000 0000003f"},
        {"capsule", GeometryPtr(new tqDisplayCapsule(tqVector4(1, 2, 3), tqVector4(-1, 0, 0), 0.5f, 8, 2)),
         std::string("08 ") + IDENTITY +
             " 0000003f 0000803f 00000040 00004040 000080bf 00000000 00000000 08000000 02000000"},
        {"cylinder", GeometryPtr(new tqDisplayCylinder(tqVector4(1, 2, 3), tqVector4(-1, 0, 0), 0.5f, 8, 2)),
         std::string("09 ") + IDENTITY +
             " 0000003f 0000803f 00000040 00004040 000080bf 00000000 00000000 08000000 02000000"},
    };
    for (const Case& c : cases)
    {
        const std::string expected = tqDisplayHex(c.m_hex);
        EXPECT_EQ(tqDisplayToHex(encodeGeometry(*c.m_geometry)), tqDisplayToHex(expected)) << c.m_name;
        // The size worked out without writing must agree with the bytes actually written, for the
        // same object.
        EXPECT_EQ(tqDisplaySerializeOStream::getGeometrySize(*c.m_geometry), expected.size()) << c.m_name;
    }
}

TEST_F(DisplaySerializeTest, EveryKindRoundTripsAtItsWireSize)
{
    // A transform that is not the identity, for the kinds that carry one.
    tqTransform placed;
    // A turn of 0.7 about z gives a rotation that, unlike the identity, would show a transposed
    // matrix or a lost component.
    placed.getRotation().setAxisAngle(tqVector4(0, 0, 1), 0.7f);
    placed.setTranslation(tqVector4(4, -5, 6));
    struct Case
    {
        const char* m_name;
        // A factory instead of a finished object keeps the case copyable, as the vector needs, and
        // builds each geometry only when its turn comes.
        std::function<tqDisplayGeometry*()> m_make;
        // Type byte plus payload. A sphere is 1 + 28 (transform) + 4 (radius) + 12 (centre) + 8
        // (two integers) = 53; the convex is 29 + 4 + 8*12 + 4 + 12*12 = 277.
        tqUint64 m_size;
    };
    const std::vector<Case> cases = {
        {"sphere", [] { return new tqDisplaySphere(tqVector4(1, 2, 3, 4), 5, 6); }, 53},
        {"box", [] { return new tqDisplayBox(tqVector4(1, 2, 3)); }, 41},
        {"aabb", [] { return new tqDisplayAABB(tqVector4(1, 2, 3), tqVector4(4, 5, 6)); }, 25},
        {"cone", [] { return new tqDisplayCone(0.3f, 2, 12, tqVector4(0, 1, 0), tqVector4(1, 2, 3)); }, 37},
        {"semicircle",
         []
         {
             return new tqDisplaySemiCircle(tqVector4(1, 2, 3), tqVector4(0, 0, 1), tqVector4(1, 0, 0), 0.1f,
                                            2.0f, 3.0f, 9);
         },
         53},
        {"convex, 8 vertices and 12 triangles",
         []
         {
             tqDisplayAABB box(tqVector4(0, 0, 0), tqVector4(1, 2, 3));
             box.buildGeometry();
             tqTriangleGeometry* mesh = box.getGeometry();
             // The box is a local and gives up its mesh when the lambda returns. The extra
             // reference is the one handed to the convex, which keeps the mesh alive.
             mesh->addReference();
             return new tqDisplayConvex(mesh);
         },
         277},
        {"empty convex", [] { return new tqDisplayConvex(new tqTriangleGeometry()); }, 37},
        {"plane",
         []
         {
             return new tqDisplayPlane(tqVector4(0, 1, 0), tqVector4(1, 0, 0), tqVector4(1, 2, 3),
                                       tqVector4(5, 5, 5, 5));
         },
         41},
        {"capsule", [] { return new tqDisplayCapsule(tqVector4(1, 2, 3), tqVector4(3, 2, 1), 0.5f, 8, 3); },
         65},
        {"cylinder", [] { return new tqDisplayCylinder(tqVector4(1, 2, 3), tqVector4(3, 2, 1), 0.5f, 8, 3); },
         65},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        GeometryPtr original(c.m_make());
        const tqInt32 type = original->getType();
        // The other kinds send no transform, so one set on them would be lost; they are expected
        // to decode with the identity.
        const bool carriesTransform = type == TQ_DISPLAY_GEOMETRY_SPHERE || type == TQ_DISPLAY_GEOMETRY_BOX ||
                                      type == TQ_DISPLAY_GEOMETRY_CONVEX ||
                                      type == TQ_DISPLAY_GEOMETRY_CAPSULE ||
                                      type == TQ_DISPLAY_GEOMETRY_CYLINDER;
        if (carriesTransform)
        {
            original->setTransform(placed);
        }
        const std::string bytes = encodeGeometry(*original);
        ASSERT_EQ(bytes.size(), c.m_size);
        ASSERT_EQ(tqDisplaySerializeOStream::getGeometrySize(*original), c.m_size);

        // Starts at -1, so a count that was never filled in cannot pass for zero bytes left.
        int left = -1;
        GeometryPtr decoded = decodeGeometry(bytes, &left);
        ASSERT_NE(decoded.get(), nullptr);
        EXPECT_EQ(left, 0) << "the decoder reads exactly the geometry";
        EXPECT_EQ(decoded->getType(), type);
        EXPECT_TRUE(decoded->getTransform().isApproximatelyEqual(
            carriesTransform ? placed : tqTransform::getIdentity(), 1e-6f));
        // Everything else travels bit for bit: encoding the decoded shape again gives the same bytes,
        // apart from the rotation, which goes through a matrix and back.
        const std::string again = encodeGeometry(*decoded);
        ASSERT_EQ(again.size(), bytes.size());
        // Byte 0 is the type and bytes 1 to 12 the translation, so the rotation takes bytes 13 to
        // 28. Without a transform the end is 0, the range is empty and every byte is compared.
        const size_t rotationStart = 1 + 12;
        const size_t rotationEnd = carriesTransform ? 1 + 28 : 0;
        for (size_t i = 0; i < bytes.size(); i++)
        {
            if (i >= rotationStart && i < rotationEnd)
            {
                continue;
            }
            ASSERT_EQ(again[i], bytes[i]) << "byte " << i;
        }
    }
}

TEST_F(DisplaySerializeTest, SphereAndPlaneFieldsSurviveDecoding)
{
    // A sphere keeps its transform, radius, centre and both integers.
    tqTransform t = tqTransform::getIdentity();
    // Differs from the centre (1, 2, 3), so a placement left over from the constructor would be
    // noticed.
    t.setTranslation(tqVector4(7, 8, 9));
    GeometryPtr sphere(new tqDisplaySphere(tqVector4(1, 2, 3, 0.25f), -4, 99));
    sphere->setTransform(t);
    GeometryPtr s = decodeGeometry(encodeGeometry(*sphere));
    ASSERT_NE(s.get(), nullptr);
    // The cast is unchecked and relies on the sphere's type byte having produced a sphere.
    const tqDisplaySphere& ds = static_cast<const tqDisplaySphere&>(*s);
    EXPECT_EQ(ds.getCenterAndRadius()(0), 1.0f);
    EXPECT_EQ(ds.getCenterAndRadius()(1), 2.0f);
    EXPECT_EQ(ds.getCenterAndRadius()(2), 3.0f);
    EXPECT_EQ(ds.getRadius(), 0.25f);
    EXPECT_EQ(ds.getFirstInteger(), -4);
    EXPECT_EQ(ds.getSecondInteger(), 99);
    // The received transform replaces the placement at the centre; its translation gets w = 1.
    EXPECT_EQ(ds.getTransform().getTranslation()(0), 7.0f);
    EXPECT_EQ(ds.getTransform().getTranslation()(3), 1.0f);
    // A tolerance of zero is possible here because the quaternion (0, 0, 0, 1) turns into the
    // identity matrix without rounding.
    EXPECT_TRUE(
        ds.getTransform().getRotation().isApproximatelyEqual(tqTransform::getIdentity().getRotation(), 0.0f));

    // A plane written with extent 5 reads back with all four extents 5.
    GeometryPtr plane(new tqDisplayPlane(tqVector4(0, 1, 0), tqVector4(1, 0, 0), tqVector4(1, 2, 3),
                                         tqVector4(5, 5, 5, 5)));
    GeometryPtr p = decodeGeometry(encodeGeometry(*plane));
    ASSERT_NE(p.get(), nullptr);
    const tqVector4& extents = static_cast<const tqDisplayPlane&>(*p).getExtents();
    // One extent travels, so the decoder has to copy it into the other three.
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(extents(i), 5.0f);
    }
    // Vectors read with w = 0; kinds without a transform keep the identity.
    EXPECT_EQ(static_cast<const tqDisplayPlane&>(*p).getCenter()(3), 0.0f);
    EXPECT_TRUE(p->getTransform().isApproximatelyEqual(tqTransform::getIdentity(), 0.0f));
}

TEST_F(DisplaySerializeTest, UnknownTypeBytesGiveNoGeometry)
{
    // Zero lies below the first kind, 10 and 11 just above the last one, which is 9; 0x80 and 0xFF
    // are negative where char is signed.
    for (int type : {0, 10, 11, 0x80, 0xFF})
    {
        std::string bytes(1, char(type));
        // The zeros are as many as the payload of a capsule, the longest kind of fixed size, so a
        // null result comes from the type byte and not from missing data.
        bytes += std::string(64, '\0');
        EXPECT_EQ(decodeGeometry(bytes).get(), nullptr) << "type " << type;
    }
    // The writer's counterpart: an unknown kind is its type byte alone.
    class Unknown : public tqDisplayGeometry
    {
    public:
        Unknown() : tqDisplayGeometry(12) {}
        void getWireframeGeometry(tqArray<tqVector4>&) const override {}
        void buildGeometry() override {}
    };
    Unknown unknown;
    EXPECT_EQ(tqDisplaySerializeOStream::getGeometrySize(unknown), 1u);
    // Kind 12 is written as 0x0c, and encode also expects the stream to stay in order: an unknown
    // kind is no stream error.
    EXPECT_EQ(encodeGeometry(unknown), std::string(1, '\x0c'));
}

TEST_F(DisplaySerializeTest, EveryCutOfEveryKindDecodesToNothing)
{
    tqTriangleGeometry* mesh = new tqTriangleGeometry();
    // Three vertices and a triangle give the convex cuts inside both counts, between vertices and
    // within the indices.
    for (int i = 0; i < 3; i++)
    {
        mesh->m_vertices.pushBack(tqVector4(tqReal(i), 1, 2));
    }
    mesh->addTriangle(0, 1, 2);
    GeometryPtr kinds[] = {
        GeometryPtr(new tqDisplaySphere(tqVector4(1, 2, 3, 4), 5, 6)),
        GeometryPtr(new tqDisplayBox(tqVector4(1, 2, 3))),
        GeometryPtr(new tqDisplayAABB(tqVector4(1, 2, 3), tqVector4(4, 5, 6))),
        GeometryPtr(new tqDisplayCone(0.3f, 2, 12, tqVector4(0, 1, 0), tqVector4(1, 2, 3))),
        GeometryPtr(
            new tqDisplaySemiCircle(tqVector4(1, 2, 3), tqVector4(0, 0, 1), tqVector4(1, 0, 0), 0, 2, 3, 9)),
        GeometryPtr(new tqDisplayConvex(mesh)),
        GeometryPtr(new tqDisplayPlane(tqVector4(0, 1, 0), tqVector4(1, 0, 0), tqVector4(1, 2, 3),
                                       tqVector4(5, 5, 5, 5))),
        GeometryPtr(new tqDisplayCapsule(tqVector4(1, 2, 3), tqVector4(3, 2, 1), 0.5f, 8, 3)),
        GeometryPtr(new tqDisplayCylinder(tqVector4(1, 2, 3), tqVector4(3, 2, 1), 0.5f, 8, 3)),
    };
    for (const GeometryPtr& g : kinds)
    {
        const std::string bytes = encodeGeometry(*g);
        // Runs from empty input up to one byte short of the whole; the full length is left out
        // because it decodes. The convex has 29 + 4 + 36 + 4 + 12 = 85 bytes and so 85 cuts.
        for (size_t cut = 0; cut < bytes.size(); cut++)
        {
            bool ok = true;
            EXPECT_EQ(decodeGeometry(bytes.substr(0, cut), nullptr, &ok).get(), nullptr)
                << "type " << g->getType() << " cut at " << cut;
            // A shortage must also show in the stream's state, so that a caller can tell it from
            // data that was read in full.
            EXPECT_FALSE(ok);
        }
    }
}

// A convex as a server might send it: transform, then the counts and whatever data follows.
std::string convexBytes(tqUint32 numVertices, const std::string& vertices, tqUint32 numTriangles,
                        const std::string& triangles)
{
    // Copies the number as it lies in memory, which matches the wire on a little-endian host.
    auto u32 = [](tqUint32 v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    return tqDisplayHex(std::string("06 ") + IDENTITY) + u32(numVertices) + vertices + u32(numTriangles) +
           triangles;
}

// Vertex i is (i, 0, 1) in twelve bytes; w is not part of the encoding. Three vertices take 36
// bytes.
std::string vertexBytes(int n)
{
    std::string bytes;
    for (int i = 0; i < n; i++)
    {
        const float xyz[3] = {float(i), 0.0f, 1.0f};
        bytes.append(reinterpret_cast<const char*>(xyz), 12);
    }
    return bytes;
}

// Takes the indices as one flat list, three to a triangle. The count is passed to convexBytes
// separately and may contradict this list.
std::string triangleBytes(const std::vector<tqUint32>& indices)
{
    return std::string(reinterpret_cast<const char*>(indices.data()), indices.size() * 4);
}

TEST_F(DisplaySerializeTest, ConvexTrianglesBeyondTheVerticesAreDropped)
{
    // With three vertices the valid indices are 0 to 2. (0, 1, 2) and (2, 1, 0) stay, while (0, 1,
    // 3) is one too far and 0xFFFFFFFF would slip through a signed comparison as -1.
    const std::string bytes =
        convexBytes(3, vertexBytes(3), 4, triangleBytes({0, 1, 2, 0, 1, 3, 2, 1, 0, 0xFFFFFFFF, 0, 1}));
    int left = -1;
    GeometryPtr g = decodeGeometry(bytes, &left);
    ASSERT_NE(g.get(), nullptr);
    // Dropped triangles are still consumed, so whatever follows the geometry in a packet stays in
    // step.
    EXPECT_EQ(left, 0);
    const tqTriangleGeometry& mesh = *g->getGeometry();
    EXPECT_EQ(mesh.m_vertices.getSize(), 3);
    ASSERT_EQ(mesh.m_triangles.getSize(), 2);
    // The survivors close up: the third triangle sent is now at index 1.
    EXPECT_EQ(mesh.m_triangles[1].m_indices[0], 2u);
    EXPECT_EQ(mesh.m_vertices[2](3), 0.0f);
}

TEST_F(DisplaySerializeTest, ConvexCountsThatTheDataCannotHoldGiveNoGeometry)
{
    struct Case
    {
        const char* m_name;
        std::string m_bytes;
    };
    // The counts are chosen around the size arithmetic. 0x40000000 triangles of 12 bytes make
    // 0x300000000, which is 0 in 32 bits and would look as if it fitted. A count of 3 with two
    // vertices leaves 24 + 4 = 28 bytes where 36 are needed, and the last case ends right after
    // the vertices.
    const std::vector<Case> cases = {
        {"vertex count far beyond the data", convexBytes(0xFFFFFFFFu, vertexBytes(2), 0, "")},
        {"vertex count one beyond the data", convexBytes(3, vertexBytes(2), 0, "")},
        {"triangle count far beyond the data",
         convexBytes(3, vertexBytes(3), 0x40000000u, triangleBytes({0, 1, 2}))},
        {"no triangle count", convexBytes(3, vertexBytes(3), 0, "").substr(0, 29 + 4 + 36)},
    };
    for (const Case& c : cases)
    {
        bool ok = true;
        EXPECT_EQ(decodeGeometry(c.m_bytes, nullptr, &ok).get(), nullptr) << c.m_name;
        EXPECT_FALSE(ok) << c.m_name;
    }
}

TEST_F(DisplaySerializeTest, ConvexCountsAboveTheLimitAreSkippedToAnEmptyMesh)
{
    // The data is all there, but a mesh this large is not built: the geometry stays readable (the
    // packet goes on after it) and its mesh is empty.
    const int n = TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS + 1;
    // The vertex bytes are really present, so this is not the shortage of the previous test. The
    // four letters at the end stand for the rest of a packet.
    const std::string bytes =
        convexBytes(tqUint32(n), std::string(size_t(n) * 12, '\0'), 1, triangleBytes({0, 0, 0})) + "tail";
    int left = -1;
    GeometryPtr g = decodeGeometry(bytes, &left);
    ASSERT_NE(g.get(), nullptr);
    // Four bytes left means that the oversized vertex block and the triangle were both read past,
    // ending exactly at "tail".
    EXPECT_EQ(left, 4);
    EXPECT_EQ(g->getGeometry()->m_vertices.getSize(), 0);
    EXPECT_EQ(g->getGeometry()->m_triangles.getSize(), 0) << "its triangles name vertices that were not kept";
}

TEST_F(DisplaySerializeTest, BufferedStreamHandsAWholeMessageOverInOneWrite)
{
    tqDisplayStringWriter* target = new tqDisplayStringWriter();
    {
        tqDisplaySerializeOStream out(target, true);
        // With buffering on, the stream writes to a buffer of its own and not to the target
        // directly.
        EXPECT_NE(out.getStreamWriter(), target);
        // 100 vectors of 12 bytes make the 1200 bytes expected below.
        for (int i = 0; i < 100; i++)
        {
            out.writeVector3(tqVector4(1, 2, 3));
        }
        EXPECT_EQ(target->m_numWrites, 0) << "nothing passes before a flush";
        EXPECT_EQ(target->getReferenceCount(), 2) << "the buffer holds the target";
    }
    // The end of the scope destroyed the stream, which flushed the buffer as a single write.
    EXPECT_EQ(target->m_numWrites, 1);
    EXPECT_EQ(target->m_bytes.size(), 1200u);
    EXPECT_EQ(target->getReferenceCount(), 1) << "the buffer went with the stream";
    target->removeReference();
}

TEST_F(DisplaySerializeTest, StreamReportsAWriterThatRefuses)
{
    tqDisplayRefusingWriter* writer = new tqDisplayRefusingWriter();
    {
        tqDisplaySerializeOStream out(writer);
        // The call itself reports nothing here; the refusal is seen through isOk.
        out.writeVector3(tqVector4(1, 2, 3));
        EXPECT_FALSE(out.isOk());
    }
    writer->removeReference();
}

TEST_F(DisplaySerializeTest, Str16IsCutToItsLargestCount)
{
    // Longer than a 16-bit count can say. Merely cutting the count to 16 bits would give 70000 -
    // 65536 = 4464 and leave the reader out of step with the text.
    const std::string longText(70000, 'q');
    const std::string bytes = encode([&](tqDisplaySerializeOStream& o) { o.writeStr16(longText.c_str()); });
    ASSERT_EQ(bytes.size(), 2u + 65535u);
    EXPECT_EQ(bytes.substr(0, 2), tqDisplayHex("ffff"));
    // The three lengths lie above, at and just below the limit, and only the first is shortened.
    EXPECT_EQ(tqDisplaySerializeOStream::getStr16Length(longText.c_str()), 65535);
    EXPECT_EQ(tqDisplaySerializeOStream::getStr16Length(std::string(65535, 'q').c_str()), 65535);
    EXPECT_EQ(tqDisplaySerializeOStream::getStr16Length(std::string(65534, 'q').c_str()), 65534);
}
} // namespace
