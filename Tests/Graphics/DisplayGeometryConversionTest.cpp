/*
 * Tests the conversion of display shapes into render geometry by building small shapes, converting
 * them and checking the numbers that come out. Most tests go through the fixture's convert, which
 * runs the conversion, copies the vertices and triangle corners into a Built and drops its
 * references to both the shape and the result, so the checks work on plain copies. Tests that need
 * the shape or the geometry afterwards call the conversion directly and release both themselves.
 * Expected values are worked out by hand or from the shape's own mesh. The context's lock depth
 * must be back at zero after a conversion, whether it succeeds or returns null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "Common/Base/Math/Quaternion/tqQuaternion.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Graphics/Common/Convert/tqgConvertDisplayGeometry.h"
#include "Graphics/Common/Geometry/tqgGeometry.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Lumo/Display/tqDisplayGeometries.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgVertexSet VS;

struct Vertex
{
    // Eight floats in a row, 32 bytes without padding. bitsOf copies the struct whole into eight
    // 32-bit words, so a change of size here must be matched there.
    float p[3], n[3], uv[2];
};

// What a conversion built: the one face set's vertices and its one primitive, and the corners of its
// triangles as the primitive reads them from the vertices.
struct Built
{
    // convert appends to both vectors and does not clear them, so a Built can take only one
    // successful conversion. A failed one leaves it untouched.
    std::vector<Vertex> vertices;
    std::vector<Vertex> corners;
    tqUint16 format = 0;
    tqInt32 materialFaceSets = 0;
    tqInt32 faceSets = 0;
    tqInt32 primitives = 0;
    // The starting values from here on are meant to differ from a plausible result, so a field
    // that was not filled in shows up in the checks.
    tqUint16 type = 0xFFFF;
    bool indexed = true;
    tqUint32 firstVertex = 0xFFFFFFFF;
    tqInt32 count = -1;
};

// The base class supplies m_context, whose vertex sets can be locked and read back. The helpers
// here cover conversions that yield one material entry with one face set and one primitive, since
// convert looks only at element 0 of each list.
class DisplayGeometryConversionTest : public tqgRecordingTest
{
protected:
    // Converts, reads back what was built and releases the result; the shape is released too.
    bool convert(tqDisplayGeometry* shape, Built& out, const tqTransform* transform = nullptr,
                 float scale = 1.0f, bool corners = false)
    {
        tqgGeometry* geometry = tqgConvertDisplayGeometry(shape, m_context, transform, scale, corners);
        // Dropped before the null check, so the shape is released on failure too. The caller must
        // pass a reference it owns and must not use the pointer afterwards.
        shape->removeReference();
        // Checked ahead of the early return, so a conversion that gives up halfway must also have
        // undone its locks.
        EXPECT_EQ(m_context->getLockDepth(), 0);
        if (geometry == nullptr)
        {
            return false;
        }
        // One reference means the caller is the sole owner, so the single removeReference at the
        // end is enough to let the geometry go.
        EXPECT_EQ(geometry->getReferenceCount(), 1);
        EXPECT_TRUE(geometry->m_matAlphaFaceSets.isEmpty());
        out.materialFaceSets = geometry->m_matSolidFaceSets.getSize();
        const tqgMaterialFaceSet* entry = geometry->m_matSolidFaceSets[0];
        EXPECT_EQ(entry->m_material, nullptr);
        out.faceSets = entry->m_faceSets.getSize();
        tqgFaceSet* faceSet = entry->m_faceSets[0];
        out.primitives = faceSet->m_primitives.getSize();
        const tqgPrimitive& primitive = *faceSet->m_primitives[0];
        out.type = primitive.m_type;
        out.indexed = primitive.m_indices != nullptr;
        out.firstVertex = primitive.m_firstVertex;
        out.count = primitive.m_numIndices;
        tqgVertexSet* set = faceSet->m_vertexSet;
        out.format = set->m_format;
        set->lock(VS::LOCK_READ, 0, -1);
        for (tqInt32 v = 0; v < set->m_numVertices; ++v)
        {
            // Zeroed first, because a format without normals or texture coordinates gives a null
            // component pointer and skips the copy. Those fields then hold zeros rather than
            // leftover bits, which would upset the bitwise comparison.
            Vertex vertex{};
            const float* p =
                reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_POSITION, v));
            const float* n =
                reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_NORMAL, v));
            const float* t =
                reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_TEXCOORD0, v));
            std::copy(p, p + 3, vertex.p);
            if (n != nullptr)
            {
                std::copy(n, n + 3, vertex.n);
            }
            if (t != nullptr)
            {
                std::copy(t, t + 2, vertex.uv);
            }
            out.vertices.push_back(vertex);
        }
        set->unlock(0, -1);
        // Flattens the primitive into one vertex per corner, so that corners 3t to 3t + 2 are
        // triangle t. An indexed primitive looks each corner up in m_indices; an unindexed one
        // reads consecutive vertices from m_firstVertex. The grouping in threes holds for triangle
        // lists, not for strips.
        for (tqInt32 i = 0; i < primitive.m_numIndices; ++i)
        {
            const size_t v =
                primitive.m_indices != nullptr ? primitive.m_indices[i] : primitive.m_firstVertex + size_t(i);
            // EXPECT_LT records a failure but carries on, so the next line still needs its own
            // bounds test and substitutes a zero vertex.
            EXPECT_LT(v, out.vertices.size());
            out.corners.push_back(v < out.vertices.size() ? out.vertices[v] : Vertex{});
        }
        geometry->removeReference();
        return true;
    }

    static tqDisplayConvex* convex(std::vector<tqVector4> points,
                                   std::vector<std::array<tqUint32, 3>> triangles)
    {
        // Vertices and indices go into the mesh unchecked, which lets tests build meshes whose
        // indices are out of range. The returned shape carries a reference that the caller must
        // release or hand to convert.
        tqTriangleGeometry* mesh = new tqTriangleGeometry();
        for (const tqVector4& p : points)
        {
            mesh->m_vertices.pushBack(p);
        }
        for (const auto& t : triangles)
        {
            mesh->addTriangle(t[0], t[1], t[2]);
        }
        return new tqDisplayConvex(mesh);
    }
};

// Gives a key that orders and compares by bit pattern, as a set needs. Unlike comparing floats,
// this keeps 0.0 and -0.0 apart and treats identical NaN patterns as equal.
std::vector<tqUint32> bitsOf(const Vertex& v)
{
    std::vector<tqUint32> bits(8);
    std::memcpy(bits.data(), &v, sizeof(v));
    return bits;
}

// The tolerance is absolute and applies to each component separately. A NaN component fails, since
// it is not near anything.
void expectVec(const float* got, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got[0], x, tolerance);
    EXPECT_NEAR(got[1], y, tolerance);
    EXPECT_NEAR(got[2], z, tolerance);
}

TEST_F(DisplayGeometryConversionTest, BoxBecomesTwentyFourVerticesUnderThirtySixCornersWithFaceNormals)
{
    Built built;
    ASSERT_TRUE(convert(new tqDisplayBox(tqVector4(1, 2, 3)), built));
    EXPECT_EQ(built.materialFaceSets, 1);
    EXPECT_EQ(built.faceSets, 1);
    EXPECT_EQ(built.primitives, 1);
    EXPECT_EQ(built.format, 0x45);
    EXPECT_EQ(built.type, tqgPrimitive::TYPE_TRIANGLE_LIST);
    EXPECT_TRUE(built.indexed);
    EXPECT_EQ(built.firstVertex, 0u);
    EXPECT_EQ(built.count, 36);
    ASSERT_EQ(built.corners.size(), 36u);
    // Each face's two triangles share two corners: four vertices a face.
    EXPECT_EQ(built.vertices.size(), 24u);
    // Triangles 0 and 1 are the +z face: (3, 2, 1) and (3, 1, 0) of the box's vertex list.
    expectVec(built.corners[0].p, -1, -2, 3);
    expectVec(built.corners[1].p, 1, -2, 3);
    expectVec(built.corners[2].p, 1, 2, 3);
    // Corners 3 and 4 repeat box vertices 3 and 1, already checked as corners 0 and 2, so corner 5
    // is the only new position in the second triangle.
    expectVec(built.corners[5].p, -1, 2, 3);
    for (int v = 0; v < 6; ++v)
    {
        expectVec(built.corners[v].n, 0, 0, 1);
    }
    // Every face normal is one of the six axes, the same on the three corners, and points away from
    // the centre.
    for (size_t t = 0; t < 12; ++t)
    {
        const Vertex* tri = &built.corners[3 * t];
        for (int k = 1; k < 3; ++k)
        {
            expectVec(tri[k].n, tri[0].n[0], tri[0].n[1], tri[0].n[2]);
        }
        // The box is centred on the origin, so the dot product of an outward normal with a point
        // on its face is the half extent along that axis. For the +z face at (-1, -2, 3) it is 3;
        // reversed winding would give -3.
        const float outward =
            tri[0].n[0] * tri[0].p[0] + tri[0].n[1] * tri[0].p[1] + tri[0].n[2] * tri[0].p[2];
        EXPECT_GT(outward, 0.0f) << t;
        // For a unit vector the absolute components add up to 1 only when it lies along an axis. A
        // slanted one such as (0.707, 0.707, 0) would give about 1.414.
        EXPECT_NEAR(std::fabs(tri[0].n[0]) + std::fabs(tri[0].n[1]) + std::fabs(tri[0].n[2]), 1.0f, 1e-6f);
    }
}

TEST_F(DisplayGeometryConversionTest, EveryMeshKindConvertsCornerByCorner)
{
    const tqVector4 zero(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    struct Row
    {
        const char* name;
        // Called twice for each row: one shape supplies the mesh to compare with, the other goes
        // to convert, which releases it. Both must therefore build the same mesh from the same
        // arguments.
        std::function<tqDisplayGeometry*()> make;
    };
    const Row rows[] = {
        {"plane", [=] { return new tqDisplayPlane(y, x, zero, tqVector4(2, 2, 2, 2)); }},
        {"semicircle", [=] { return new tqDisplaySemiCircle(zero, z, x, 0.0f, 3.14159f, 2.0f, 4); }},
        {"cone", [=] { return new tqDisplayCone(0.5f, 2.0f, 4, z, tqVector4(1, 2, 3)); }},
        {"aabb", [=] { return new tqDisplayAABB(zero, tqVector4(1, 2, 3)); }},
        {"box", [=] { return new tqDisplayBox(tqVector4(1, 2, 3)); }},
        {"capsule", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 4, 2); }},
        {"cylinder", [=] { return new tqDisplayCylinder(zero, tqVector4(0, 0, 4), 1.0f, 4, 2); }},
        {"convex",
         []
         {
             return convex({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                           {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The oracle: the shape's own mesh, built by a second shape of the same kind.
        tqDisplayGeometry* reference = row.make();
        reference->buildGeometry();
        // This refers to the mesh held by the reference shape, so that shape is released only
        // after the last comparison.
        const tqTriangleGeometry& mesh = *reference->getGeometry();
        Built built;
        ASSERT_TRUE(convert(row.make(), built));
        const tqInt32 n = mesh.m_triangles.getSize();
        ASSERT_EQ(built.corners.size(), size_t(3 * n));
        EXPECT_EQ(built.count, 3 * n);
        // Corners equal bit for bit share one vertex, and only those.
        std::set<std::vector<tqUint32>> distinct;
        for (const Vertex& corner : built.corners)
        {
            distinct.insert(bitsOf(corner));
        }
        EXPECT_TRUE(built.indexed);
        // Every corner is read from some vertex, so equal counts prove two things at once: no
        // vertex is stored twice, and none is stored without being used by a corner.
        EXPECT_EQ(built.vertices.size(), distinct.size());
        for (tqInt32 t = 0; t < n; ++t)
        {
            const tqVector4* c[3];
            for (int k = 0; k < 3; ++k)
            {
                c[k] = &mesh.m_vertices[tqInt32(mesh.m_triangles[t].m_indices[k])];
                // Corner 3t + k must be index k of mesh triangle t, so a dropped or reordered
                // triangle, or a changed winding, fails here.
                expectVec(built.corners[3 * t + k].p, (*c[k])(0), (*c[k])(1), (*c[k])(2));
            }
            // The normal: (b - a) x (c - a) made unit, worked out here component by component.
            const float e1[3] = {(*c[1])(0) - (*c[0])(0), (*c[1])(1) - (*c[0])(1), (*c[1])(2) - (*c[0])(2)};
            const float e2[3] = {(*c[2])(0) - (*c[0])(0), (*c[2])(1) - (*c[0])(1), (*c[2])(2) - (*c[0])(2)};
            float nrm[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                            e1[0] * e2[1] - e1[1] * e2[0]};
            const float len = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
            for (int k = 0; k < 3; ++k)
            {
                // A triangle with almost no area has no usable direction, and dividing by its
                // length would blow up rounding errors. The normal such triangles receive is
                // checked in the degenerate triangle test.
                if (len > 1e-5f)
                {
                    expectVec(built.corners[3 * t + k].n, nrm[0] / len, nrm[1] / len, nrm[2] / len, 1e-4f);
                }
            }
        }
        reference->removeReference();
    }
}

TEST_F(DisplayGeometryConversionTest, PlanarTextureCoordinatesFollowTheDominantAxisWithItsTieRule)
{
    // Each row is a normal and the coordinates it should select. The sign of the normal plays no
    // part, as (0, -1, 0) shows. On ties x wins over y and z, and y wins over z: (0, 1, -1) takes
    // (x, z) = (2, 6), halved to (1, 3).
    struct Row
    {
        float n[3];
        float u, v;
    };
    // Position (2, 4, 6), scale 1: x takes (y, z), y takes (x, z), z takes (x, y), halved.
    const Row rows[] = {{{0, 0, 1}, 1, 2},          {{1, 1, 0}, 2, 3},  {{0, -1, 0}, 1, 3},
                        {{1, 1, 1}, 2, 3},          {{0, 1, -1}, 1, 3}, {{-0.5f, 0, 0.5f}, 2, 3},
                        {{0.1f, 0.2f, -0.9f}, 1, 2}};
    for (const Row& row : rows)
    {
        float u, v;
        tqgPlanarTexCoord(tqVector4(2, 4, 6), tqVector4(row.n[0], row.n[1], row.n[2]), 1.0f, u, v);
        EXPECT_FLOAT_EQ(u, row.u) << row.n[0] << "," << row.n[1] << "," << row.n[2];
        EXPECT_FLOAT_EQ(v, row.v);
    }
    float u, v;
    // Coordinates grow in proportion to the scale: (x, y) = (2, 4) times 3 / 2 gives (3, 6).
    tqgPlanarTexCoord(tqVector4(2, 4, 6), tqVector4(0, 0, 1), 3.0f, u, v);
    EXPECT_FLOAT_EQ(u, 3.0f);
    EXPECT_FLOAT_EQ(v, 6.0f);
}

TEST_F(DisplayGeometryConversionTest, ConvertedCornersGetPlanarOrCornerCoordinates)
{
    // Normal (0, 0, 1), and a triangle in the plane x + y = 6 whose normal ties x and y.
    auto make = [] {
        // Both triangles start at mesh vertex 0. The second has edges (1, -1, 0) and (0, 0, 1),
        // whose cross product is (-1, -1, 0). Corners 0 and 3 thus share a position but need
        // different normals and coordinates, so they cannot share a vertex.
        return convex({{2, 4, 6}, {3, 4, 6}, {2, 5, 6}, {3, 3, 6}, {2, 4, 7}}, {{0, 1, 2}, {0, 3, 4}});
    };
    Built planar;
    ASSERT_TRUE(convert(make(), planar));
    EXPECT_FLOAT_EQ(planar.corners[0].uv[0], 1.0f);
    EXPECT_FLOAT_EQ(planar.corners[0].uv[1], 2.0f);
    expectVec(planar.corners[3].n, -std::sqrt(0.5f), -std::sqrt(0.5f), 0.0f);
    // The tie goes to x, so the corner (2, 4, 6) is projected to (y, z) = (4, 6) and halved to (2,
    // 3).
    EXPECT_FLOAT_EQ(planar.corners[3].uv[0], 2.0f);
    EXPECT_FLOAT_EQ(planar.corners[3].uv[1], 3.0f);

    Built cornered;
    ASSERT_TRUE(convert(make(), cornered, nullptr, 1.0f, true));
    // With the corners flag set, coordinates depend only on a corner's place in its triangle and
    // not on position or normal. Corner 4, for example, is the second of triangle 1 and gets (1,
    // 0).
    const float want[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    for (size_t v = 0; v < cornered.corners.size(); ++v)
    {
        EXPECT_EQ(cornered.corners[v].uv[0], want[v % 3][0]) << v;
        EXPECT_EQ(cornered.corners[v].uv[1], want[v % 3][1]) << v;
    }
}

TEST_F(DisplayGeometryConversionTest, TransformMovesOnlyTheTextureCoordinates)
{
    // A quarter turn about z and a shift by (2, 0, 0): the +z triangle's corner (2, 4, 6) lands on
    // (-2, 2, 6) with the normal still +z, so its coordinates are (-1, 1); the stored corner stays.
    tqQuaternion q;
    q.setAxisAngle(tqVector4(0, 0, 1), 1.5707964f);
    // The rotation is applied before the shift: (2, 4, 6) turns to (-4, 2, 6) and then moves to
    // (-2, 2, 6). Shifting first would end at (-4, 4, 6) and give coordinates (-2, 2) instead of
    // (-1, 1).
    const tqTransform transform(q, tqVector4(2, 0, 0));
    Built built;
    ASSERT_TRUE(convert(convex({{2, 4, 6}, {3, 4, 6}, {2, 5, 6}}, {{0, 1, 2}}), built, &transform, 1.0f));
    expectVec(built.corners[0].p, 2, 4, 6);
    expectVec(built.corners[0].n, 0, 0, 1);
    EXPECT_NEAR(built.corners[0].uv[0], -1.0f, 1e-5f);
    EXPECT_NEAR(built.corners[0].uv[1], 1.0f, 1e-5f);
}

TEST_F(DisplayGeometryConversionTest, DegenerateTrianglesKeepTheirCornersWithNormalX)
{
    // The first triangle has two equal corners. The second is only nearly degenerate: one edge is
    // 5e-6 long and the cross product about 7e-6, yet it too must get the fallback normal. The
    // third is an ordinary triangle, showing that its neighbours do not affect it.
    Built built;
    ASSERT_TRUE(convert(convex({{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 5e-6f}, {1, 0, 0}, {0, 1, 0}},
                               {{0, 1, 2}, {0, 3, 2}, {0, 4, 5}}),
                        built));
    // Nine corners for three triangles: degenerate ones are kept, so corner positions still line
    // up with the mesh's triangle numbers.
    ASSERT_EQ(built.corners.size(), 9u);
    for (int v = 0; v < 6; ++v)
    {
        expectVec(built.corners[v].n, 1, 0, 0);
    }
    expectVec(built.corners[6].n, 0, 0, 1);
}

TEST_F(DisplayGeometryConversionTest, CornersBeyondWhatSixteenBitIndicesAddressStayUnindexed)
{
    // Triangles of three vertices of their own, none shared: as many distinct corners as corners.
    const auto separate = [](int triangles)
    {
        std::vector<tqVector4> points;
        std::vector<std::array<tqUint32, 3>> list;
        for (int t = 0; t < triangles; ++t)
        {
            const float x = float(t);
            // Triangles start one unit apart and are half a unit wide, so no two share a point.
            // These coordinates are exact in float at the sizes used, so the corners stay distinct
            // bit for bit.
            points.insert(points.end(), {{x, 0, 0}, {x + 0.5f, 0, 0}, {x, 1, 0}});
            list.push_back({tqUint32(3 * t), tqUint32(3 * t + 1), tqUint32(3 * t + 2)});
        }
        return convex(points, list);
    };
    struct Row
    {
        int triangles;
        bool indexed;
    };
    // Corner counts come in threes, so these are the neighbouring counts on either side of the
    // 65536 vertices that a 16-bit index can tell apart.
    for (const Row& row : {Row{21845, true}, Row{21846, false}}) // 65535 and 65538 corners
    {
        Built built;
        ASSERT_TRUE(convert(separate(row.triangles), built));
        EXPECT_EQ(built.indexed, row.indexed) << row.triangles;
        EXPECT_EQ(built.vertices.size(), size_t(3 * row.triangles));
        ASSERT_EQ(built.corners.size(), size_t(3 * row.triangles));
        // The last corner has the highest vertex number, so an index cut to 16 bits would show
        // here: 65537 would wrap round to 1 and read a point of the first triangle.
        expectVec(built.corners.back().p, float(row.triangles - 1), 1, 0);
    }
}

TEST_F(DisplayGeometryConversionTest, NonDegenerateNeedsEveryEdgeAndTheAreaAboveTheTolerance)
{
    // Ordered comparisons with NaN are false. A NaN corner is therefore rejected only if the check
    // asks whether a size is above the tolerance; asking whether it is below would let the
    // triangle through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        tqVector4 a, b, c;
        bool result;
    };
    const Row rows[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},
        {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, false},     // two equal corners
        {{0, 0, 0}, {1e-5f, 0, 0}, {0, 1, 0}, false}, // |b - a|^2 = 1e-10 is not above it
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, false},     // collinear: no area
        {{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}, false},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(tqgIsTriangleNonDegenerate(row.a, row.b, row.c, 1e-10f), row.result);
    }
    tqVector4 n;
    // The result is the plain cross product, not made unit: edges (2, 0, 0) and (0, 3, 0) give
    // length 6, twice the area of 3. The fourth components of 7 must not leak into the result.
    tqgTriangleNormal(n, tqVector4(0, 0, 0, 7), tqVector4(2, 0, 0, 7), tqVector4(0, 3, 0, 7));
    expectVec(&n(0), 0, 0, 6);
    EXPECT_EQ(n(3), 0.0f);
}

TEST_F(DisplayGeometryConversionTest, SphereIsTheEightByEightSphereAtItsTranslationWhateverItsRotation)
{
    tqDisplaySphere* sphere = new tqDisplaySphere(tqVector4(1, 2, 3, 1.5f), 77, -5);
    tqQuaternion q;
    // If this turn were applied, the pole would tilt away from straight up and its z would drop
    // from 7.5 to about 6 + 1.5 * cos(0.8) = 7.05.
    q.setAxisAngle(tqVector4(1, 0, 0), 0.8f);
    sphere->getTransform().setRotation(q);
    // Differs from the constructor's (1, 2, 3), so the distances measured below tell which of the
    // two positions the conversion uses.
    sphere->getTransform().setTranslation(tqVector4(-4, 5, 6, 1.5f));
    tqgGeometry* geometry = tqgConvertDisplayGeometry(sphere, m_context, nullptr, 1.0f, false);
    sphere->removeReference();
    ASSERT_NE(geometry, nullptr);
    ASSERT_EQ(geometry->m_matSolidFaceSets.getSize(), 1);
    tqgFaceSet* faceSet = geometry->m_matSolidFaceSets[0]->m_faceSets[0];
    tqgVertexSet* set = faceSet->m_vertexSet;
    // The count holds although 77 and -5 were passed to the constructor, so those arguments must
    // not steer the tessellation.
    EXPECT_EQ(set->m_numVertices, 81);
    ASSERT_EQ(faceSet->m_primitives.getSize(), 1);
    EXPECT_EQ(faceSet->m_primitives[0]->m_type, tqgPrimitive::TYPE_TRIANGLE_STRIP);
    set->lock(VS::LOCK_READ, 0, -1);
    for (tqInt32 v = 0; v < 81; ++v)
    {
        const float* p =
            reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_POSITION, v));
        // Offset from the centre (-4, 5, 6), hence the plus sign on x.
        const float d[3] = {p[0] + 4.0f, p[1] - 5.0f, p[2] - 6.0f};
        EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.5f, 1e-5f) << v;
    }
    // The pole sits straight above the centre: the rotation is not applied.
    expectVec(reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_POSITION, 0)), -4, 5,
              7.5f);
    set->unlock(0, -1);
    geometry->removeReference();
}

TEST_F(DisplayGeometryConversionTest, MissingOrEmptyOrBadMeshesConvertToNullWithTheLockBalanced)
{
    // One Built serves all these calls because the failing ones return before writing to it; only
    // the last call fills it.
    Built built;
    EXPECT_FALSE(convert(new tqDisplayConvex(nullptr), built));
    EXPECT_FALSE(convert(convex({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}), built));
    // Indices a server sent that name vertices the mesh does not have.
    EXPECT_FALSE(convert(convex({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 1, 3}}), built));
    // As a signed 32-bit value this index is -1, so a bounds check that tests only for values too
    // large after a signed conversion would miss it.
    EXPECT_FALSE(convert(convex({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0xFFFFFFFFu, 1, 2}}), built));
    // A cone with no segments builds an empty mesh.
    EXPECT_FALSE(convert(new tqDisplayCone(0.5f, 2.0f, 0, tqVector4(0, 0, 1), tqVector4(0, 0, 0)), built));
    // The context locks as usual afterwards.
    m_context->lock();
    EXPECT_EQ(m_context->getLockDepth(), 1);
    m_context->unlock();
    EXPECT_TRUE(convert(convex({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), built));
}

TEST_F(DisplayGeometryConversionTest, MeshIsBuiltOnceAndKeptWithTheShape)
{
    tqDisplayBox* box = new tqDisplayBox(tqVector4(1, 1, 1));
    // The mesh does not exist until a conversion asks for it. The direct calls that follow keep
    // the box alive, whereas convert would release it.
    EXPECT_EQ(box->getGeometry(), nullptr);
    tqgGeometry* first = tqgConvertDisplayGeometry(box, m_context, nullptr, 1.0f, false);
    const tqTriangleGeometry* mesh = box->getGeometry();
    ASSERT_NE(mesh, nullptr);
    tqgGeometry* second = tqgConvertDisplayGeometry(box, m_context, nullptr, 1.0f, false);
    // The same mesh pointer after both calls shows that the second conversion reused it. The
    // render geometries are separate objects, so each is released on its own.
    EXPECT_EQ(box->getGeometry(), mesh);
    EXPECT_NE(first, second);
    first->removeReference();
    second->removeReference();
    box->removeReference();
}

TEST_F(DisplayGeometryConversionTest, SmoothBuildSharesVerticesWithAreaWeightedNormals)
{
    // Two triangles over a square folded along its diagonal; vertex 0 and 2 are shared.
    tqDisplayConvex* shape =
        convex({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 1}, {5, 5, 5}}, {{0, 1, 2}, {0, 2, 3}});
    tqgGeometry* geometry = tqgBuildSmoothGeometry(*shape->getGeometry(), m_context, nullptr, 1.0f, true);
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(m_context->getLockDepth(), 0);
    tqgFaceSet* faceSet = geometry->m_matSolidFaceSets[0]->m_faceSets[0];
    // The indices match the mesh's own, and all five vertices are kept in order, including vertex
    // 4, which no triangle uses. Unlike the flat conversion, corners are not split by face.
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]), (std::vector<tqUint16>{0, 1, 2, 0, 2, 3}));
    tqgVertexSet* set = faceSet->m_vertexSet;
    ASSERT_EQ(set->m_numVertices, 5);
    set->lock(VS::LOCK_READ, 0, -1);
    // Returns a pointer into the locked vertex data, so it may be used only between the lock and
    // the unlock.
    auto normalOf = [set](tqInt32 v)
    { return reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_NORMAL, v)); };
    // Vertex 1 only in the flat triangle; vertex 0 takes (0, 0, 4) + (2, -2, 4) made unit.
    expectVec(normalOf(1), 0, 0, 1);
    // The summed cross products are (2, -2, 8). Adding them before normalising is what gives the
    // larger triangle more weight; averaging unit normals would give another direction.
    const float len = std::sqrt(4.0f + 4.0f + 64.0f);
    expectVec(normalOf(0), 2.0f / len, -2.0f / len, 8.0f / len);
    expectVec(normalOf(4), 1, 0, 0); // in no triangle
    const float* uv = reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_TEXCOORD0, 4));
    EXPECT_EQ(uv[0], 4.0f);
    EXPECT_EQ(uv[1], 1.0f);
    set->unlock(0, -1);
    geometry->removeReference();
    // The shape's mesh is changed in place, so the next build sees index 9 in a mesh of five
    // vertices. It must return null with its locks undone, which leaves only the shape to release.
    shape->getGeometry()->m_triangles[0].m_indices[2] = 9;
    EXPECT_EQ(tqgBuildSmoothGeometry(*shape->getGeometry(), m_context, nullptr, 1.0f, false), nullptr);
    EXPECT_EQ(m_context->getLockDepth(), 0);
    shape->removeReference();
}
} // namespace
