// Display geometries: the vertex, triangle and wireframe counts and orders of every kind, the points
// that the tessellation rules give for hand-worked cases, and what out-of-limit counts build.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Lumo/Display/tqDisplayGeometries.h"
#include "Lumo/Display/Util/tqBuildCapsuleGeometry.h"
#include "Lumo/Display/Util/tqTriangleGeometryUtil.h"

namespace
{
// This is an absolute tolerance, so expected coordinates need at least four correct decimals. The
// cone's 1.9589 stands for 1 + 2 sin 0.5 = 1.958851 and is off by about 0.00005, which still
// passes.
const tqReal EPS = 1e-4f;

// Geometries are reference counted, so the smart pointer gives back the reference from creation
// instead of calling delete. std::unique_ptr skips the deleter for a null pointer, so o is not
// null when called that way.
struct Unref
{
    void operator()(tqReferencedObject* o) const { o->removeReference(); }
};
typedef std::unique_ptr<tqDisplayGeometry, Unref> GeometryPtr;

// Only the first three components are compared; a test that cares about the fourth checks it
// separately. The checks are non-fatal, so one call can report several wrong coordinates.
void expectPoint(const tqVector4& v, tqReal x, tqReal y, tqReal z, const std::string& what)
{
    EXPECT_NEAR(v(0), x, EPS) << what;
    EXPECT_NEAR(v(1), y, EPS) << what;
    EXPECT_NEAR(v(2), z, EPS) << what;
}

// The indices must match position by position. A rotated triple such as (1, 2, 0) for (0, 1, 2)
// has the same winding but still fails, because the tests fix the emission order too.
void expectTriangle(const tqTriangleGeometry& mesh, tqInt32 i, tqUint32 a, tqUint32 b, tqUint32 c)
{
    // A fatal assertion in a helper returns from the helper only. It protects the element access
    // below, while the calling test carries on.
    ASSERT_LT(i, mesh.m_triangles.getSize());
    const tqTriangleGeometry::Triangle& t = mesh.m_triangles[i];
    EXPECT_EQ(t.m_indices[0], a) << "triangle " << i;
    EXPECT_EQ(t.m_indices[1], b) << "triangle " << i;
    EXPECT_EQ(t.m_indices[2], c) << "triangle " << i;
}

tqTransform translation(tqReal x, tqReal y, tqReal z)
{
    tqTransform t = tqTransform::getIdentity();
    t.setTranslation(tqVector4(x, y, z));
    return t;
}

class DisplayGeometryTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test and destroys it after the test body has
    // returned. The geometries are locals of the body, so they are released while this member
    // still exists.
    tqTestMemory m_memory;
};

// One row per shape: what it builds and draws. A wireframe of -1 means the kind leaves the array as it
// is (no wireframe).
struct CountCase
{
    const char* m_name;
    // A factory rather than an object, so that a geometry is created only when its row runs. The
    // caller receives the reference and must release it.
    std::function<tqDisplayGeometry*()> m_make;
    tqInt32 m_vertices;
    tqInt32 m_triangles;
    tqInt32 m_wireframePoints;
};

// The lambdas run after this function has returned, so they capture the vectors below by copy.
// Capturing by reference would leave them dangling.
std::vector<CountCase> countCases()
{
    const tqVector4 zero(0, 0, 0);
    const tqVector4 x(1, 0, 0);
    const tqVector4 y(0, 1, 0);
    const tqVector4 z(0, 0, 1);
    // With n segments a semicircle has n + 2 vertices, n triangles and 2n wireframe points; a cone
    // has n + 1, n and 4n. A cylinder of n sides and h height steps has 2 + n(h + 1) vertices and
    // 2nh + 2n triangles, so 4x2 gives 14 and 24. A capsule adds cap rings: 4x2 has five rings of
    // four plus two poles, 22 vertices, and 4 + 4 * 8 + 4 = 40 triangles. Zero height steps act as
    // one for the capsule but build nothing for the cylinder.
    return {
        {"plane", [=] { return new tqDisplayPlane(y, x, zero, tqVector4(2, 2, 2, 2)); }, 5, 4, 12},
        {"semicircle 4", [=] { return new tqDisplaySemiCircle(zero, z, x, 0.0f, 3.14159f, 2.0f, 4); }, 6, 4,
         8},
        {"semicircle 0", [=] { return new tqDisplaySemiCircle(zero, z, x, 0.0f, 3.14159f, 2.0f, 0); }, 2, 0,
         0},
        {"cone 4", [=] { return new tqDisplayCone(0.5f, 2.0f, 4, z, zero); }, 5, 4, 16},
        {"cone 1", [=] { return new tqDisplayCone(0.5f, 2.0f, 1, z, zero); }, 2, 1, 4},
        {"cone 300", [=] { return new tqDisplayCone(0.5f, 2.0f, 300, z, zero); }, 301, 300, 1200},
        {"aabb", [=] { return new tqDisplayAABB(zero, tqVector4(1, 2, 3)); }, 8, 12, 24},
        {"box", [=] { return new tqDisplayBox(tqVector4(1, 2, 3)); }, 8, 12, 24},
        {"sphere", [=] { return new tqDisplaySphere(tqVector4(0, 0, 0, 2), 0, 0); }, 312, 320, -1},
        {"capsule 4x2", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 4, 2); }, 22, 40,
         -1},
        {"capsule 3x2", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 3, 2); }, 11, 18,
         -1},
        {"capsule 4x1", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 4, 1); }, 18, 32,
         -1},
        {"capsule 4x0", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 4, 0); }, 18, 32,
         -1},
        {"capsule 2x1", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 2, 1); }, 6, 8, -1},
        {"cylinder 4x2", [=] { return new tqDisplayCylinder(zero, tqVector4(0, 0, 4), 1.0f, 4, 2); }, 14, 24,
         -1},
        {"cylinder 0x2", [=] { return new tqDisplayCylinder(zero, tqVector4(0, 0, 4), 1.0f, 0, 2); }, 2, 0,
         -1},
        // Counts outside the ranges the tessellations are defined for: nothing at all.
        {"cone 0", [=] { return new tqDisplayCone(0.5f, 2.0f, 0, z, zero); }, 0, 0, 0},
        {"cone -3", [=] { return new tqDisplayCone(0.5f, 2.0f, -3, z, zero); }, 0, 0, 0},
        {"cone huge", [=] { return new tqDisplayCone(0.5f, 2.0f, 0x7FFFFFFF, z, zero); }, 0, 0, 0},
        {"semicircle -1", [=] { return new tqDisplaySemiCircle(zero, z, x, 0.0f, 1.0f, 2.0f, -1); }, 0, 0, 0},
        {"semicircle huge", [=] { return new tqDisplaySemiCircle(zero, z, x, 0.0f, 1.0f, 2.0f, 1 << 30); }, 0,
         0, 0},
        {"capsule 1x2", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 1, 2); }, 0, 0, -1},
        {"capsule 0x2", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 0, 2); }, 0, 0, -1},
        {"capsule -8x2", [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, -8, 2); }, 0, 0,
         -1},
        {"capsule huge",
         [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 0x7FFFFFFF, 0x7FFFFFFF); }, 0, 0,
         -1},
        {"cylinder 4x0", [=] { return new tqDisplayCylinder(zero, tqVector4(0, 0, 4), 1.0f, 4, 0); }, 0, 0,
         -1},
        {"cylinder -1x2", [=] { return new tqDisplayCylinder(zero, tqVector4(0, 0, 4), 1.0f, -1, 2); }, 0, 0,
         -1},
        {"cylinder huge",
         [=] { return new tqDisplayCylinder(zero, tqVector4(0, 0, 4), 1.0f, 1 << 16, 1 << 16); }, 0, 0, -1},
        {"cylinder largest",
         [=] { return new tqDisplayCylinder(zero, tqVector4(0, 0, 4), 1.0f, 0x7FFFFFFF, 0x7FFFFFFF); }, 0, 0,
         -1},
        {"capsule largest axial",
         [=] { return new tqDisplayCapsule(zero, tqVector4(0, 0, 4), 1.0f, 4, 0x7FFFFFFF); }, 0, 0, -1},
    };
}

// Runs each table row through the same life cycle: no mesh at first, then a build, then the mesh
// counts, the index check and the wireframe. The assertions are fatal, so one failing row ends the
// loop; the trace names that row.
TEST_F(DisplayGeometryTest, EveryKindBuildsItsCountsAndOnlyValidIndices)
{
    for (const CountCase& c : countCases())
    {
        SCOPED_TRACE(c.m_name);
        GeometryPtr g(c.m_make());
        ASSERT_NE(g.get(), nullptr);
        EXPECT_EQ(g->getGeometry(), nullptr) << "no mesh before building";
        g->buildGeometry();
        const tqTriangleGeometry* mesh = g->getGeometry();
        // The rows with rejected counts pass through here as well, so such a count must still
        // produce a mesh, only an empty one.
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->m_vertices.getSize(), c.m_vertices);
        EXPECT_EQ(mesh->m_triangles.getSize(), c.m_triangles);
        for (const tqTriangleGeometry::Triangle& t : mesh->m_triangles)
        {
            ASSERT_TRUE(mesh->isTriangleValid(t));
        }

        // The kinds with a wireframe replace the array's contents; the others leave it alone.
        tqArray<tqVector4> points;
        // A marker that shows whether the call below replaced the array. For a row expecting 0
        // wireframe points, the marker itself has to be gone.
        points.pushBack(tqVector4(7, 7, 7));
        g->getWireframeGeometry(points);
        if (c.m_wireframePoints < 0)
        {
            ASSERT_EQ(points.getSize(), 1);
            expectPoint(points[0], 7, 7, 7, "earlier content");
        }
        else
        {
            EXPECT_EQ(points.getSize(), c.m_wireframePoints);
        }
    }
}

// The plane, semicircle and cone are absent because their meshes are open and enclose no volume.
TEST_F(DisplayGeometryTest, ClosedKindsFaceOutwards)
{
    // An outward counter-clockwise closed mesh has a positive volume; the exact boxes check every
    // triangle's winding at once.
    struct VolumeCase
    {
        const char* m_name;
        std::function<tqDisplayGeometry*()> m_make;
        // Both bounds are inclusive. The round shapes need a range because their flat facets cut
        // inside the true surface.
        tqReal m_low;
        tqReal m_high;
    };
    const tqReal pi = 3.14159265f;
    // The box takes half extents, hence 2 * 4 * 6 = 48, while the other box spans its two corners,
    // 1 * 2 * 3 = 6. For the round kinds the upper bound is the exact solid, which a mesh with its
    // vertices on that convex surface cannot exceed. The capsule's is 4 pi for the shaft plus 4/3
    // pi for the two caps, about 16.76, with a lower bound of about 13.40.
    const std::vector<VolumeCase> cases = {
        {"aabb", [] { return new tqDisplayAABB(tqVector4(0, 0, 0), tqVector4(1, 2, 3)); }, 6.0f - EPS,
         6.0f + EPS},
        {"box", [] { return new tqDisplayBox(tqVector4(1, 2, 3)); }, 48.0f - EPS, 48.0f + EPS},
        // A twice-subdivided icosahedron holds a little less than its sphere.
        {"sphere", [] { return new tqDisplaySphere(tqVector4(0, 0, 0, 2), 0, 0); }, 0.9f * 4 / 3 * pi * 8,
         4.0f / 3 * pi * 8},
        {"capsule", [] { return new tqDisplayCapsule(tqVector4(0, 0, 0), tqVector4(0, 0, 4), 1, 16, 2); },
         0.8f * (4 * pi + 4.0f / 3 * pi), 4 * pi + 4.0f / 3 * pi},
        {"cylinder", [] { return new tqDisplayCylinder(tqVector4(0, 0, 0), tqVector4(0, 0, 4), 1, 16, 2); },
         0.9f * 4 * pi, 4 * pi},
    };
    for (const VolumeCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        GeometryPtr g(c.m_make());
        g->buildGeometry();
        const tqReal v = tqComputeTriangleGeometryVolume(*g->getGeometry());
        EXPECT_GE(v, c.m_low);
        EXPECT_LE(v, c.m_high);
    }
}

TEST_F(DisplayGeometryTest, PlaneCornersSidesDiagonalsAndFan)
{
    const tqReal e = 2.0f;
    GeometryPtr g(new tqDisplayPlane(tqVector4(0, 1, 0), tqVector4(1, 0, 0), tqVector4(1, 2, 3),
                                     tqVector4(e, e, e, e)));
    tqArray<tqVector4> points;
    g->getWireframeGeometry(points);
    ASSERT_EQ(points.getSize(), 12);
    // N x D = (0, 0, -1): p0 = c + (e, 0, -e), p1 = c + (-e, 0, -e), p2 = c + (e, 0, e), p3 = c + (-e, 0, e).
    const tqReal p[4][3] = {{3, 2, 1}, {-1, 2, 1}, {3, 2, 5}, {-1, 2, 5}};
    // The corners are numbered in a zigzag, not around the rim: 1 and 2 are opposite, as are 3 and
    // 0. The segments 1-2 and 3-0 are therefore the diagonals, and the last two, 0-2 and 1-3, are
    // sides. Together the six segments join each pair of corners once.
    const int order[12] = {0, 1, 1, 2, 2, 3, 3, 0, 0, 2, 1, 3};
    for (int i = 0; i < 12; i++)
    {
        expectPoint(points[i], p[order[i]][0], p[order[i]][1], p[order[i]][2],
                    "wireframe " + std::to_string(i));
    }
    g->buildGeometry();
    const tqTriangleGeometry& mesh = *g->getGeometry();
    for (int i = 0; i < 4; i++)
    {
        expectPoint(mesh.m_vertices[i], p[i][0], p[i][1], p[i][2], "vertex " + std::to_string(i));
    }
    expectPoint(mesh.m_vertices[4], 1, 2, 3, "centre");
    // Each triangle covers one side of the square with the centre as its middle index. They face
    // along the plane's normal: for (2, 4, 3) the edges are (-2, 0, -2) and (-4, 0, 0), and their
    // cross product is (0, 8, 0).
    expectTriangle(mesh, 0, 2, 4, 3);
    expectTriangle(mesh, 1, 0, 4, 2);
    expectTriangle(mesh, 2, 1, 4, 0);
    expectTriangle(mesh, 3, 3, 4, 1);
}

TEST_F(DisplayGeometryTest, SemiCircleArcAndCentreFan)
{
    GeometryPtr g(new tqDisplaySemiCircle(tqVector4(10, 0, 0), tqVector4(0, 0, 1), tqVector4(1, 0, 0), 0.0f,
                                          3.14159265f, 2.0f, 4));
    // Four segments over half a turn give steps of 45 degrees and five points. The second point is
    // 10 + 2 cos 45 = 11.41421 in x and 2 sin 45 = 1.41421 in y.
    const tqReal arc[5][3] = {
        {12, 0, 0}, {11.41421f, 1.41421f, 0}, {10, 2, 0}, {8.58579f, 1.41421f, 0}, {8, 0, 0}};
    tqArray<tqVector4> points;
    g->getWireframeGeometry(points);
    ASSERT_EQ(points.getSize(), 8);
    // The wireframe is a list of separate segments, so an inner arc point appears twice, as the
    // end of one segment and the start of the next. No radii to the centre are drawn.
    for (int k = 0; k < 4; k++)
    {
        expectPoint(points[2 * k], arc[k][0], arc[k][1], arc[k][2], "segment start " + std::to_string(k));
        expectPoint(points[2 * k + 1], arc[k + 1][0], arc[k + 1][1], arc[k + 1][2],
                    "segment end " + std::to_string(k));
    }
    g->buildGeometry();
    const tqTriangleGeometry& mesh = *g->getGeometry();
    ASSERT_EQ(mesh.m_vertices.getSize(), 6);
    for (int k = 0; k < 5; k++)
    {
        expectPoint(mesh.m_vertices[k], arc[k][0], arc[k][1], arc[k][2], "arc " + std::to_string(k));
    }
    expectPoint(mesh.m_vertices[5], 10, 0, 0, "centre last");
    // The order is centre, next point, current point. With the arc turning counter-clockwise about
    // +z, these triangles face -z, against the normal that was passed in.
    expectTriangle(mesh, 0, 5, 1, 0);
    expectTriangle(mesh, 1, 5, 2, 1);
    expectTriangle(mesh, 2, 5, 3, 2);
    expectTriangle(mesh, 3, 5, 4, 3);
}

TEST_F(DisplayGeometryTest, ConeRingWireframeAndOpenFan)
{
    const tqVector4 apex(1, 2, 3);
    GeometryPtr g(new tqDisplayCone(0.5f, 2.0f, 4, tqVector4(0, 0, 1), apex));
    // The arguments 0.5 and 2.0 act as half angle and slant length. The ring radius is 2 sin 0.5 =
    // 0.9589 and its height above the apex is 2 cos 0.5 = 1.7552, so z = 4.7552. A length of 2
    // along the axis would have put the ring at z = 5.
    const tqReal ring[4][3] = {
        {1.9589f, 2, 4.7552f}, {1, 2.9589f, 4.7552f}, {0.0411f, 2, 4.7552f}, {1, 1.0411f, 4.7552f}};
    tqArray<tqVector4> points;
    g->getWireframeGeometry(points);
    ASSERT_EQ(points.getSize(), 16);
    for (int k = 0; k < 4; k++)
    {
        // The modulo closes the ring: after generator 3 the next ring point is point 0.
        const int next = (k + 1) % 4;
        const std::string what = "generator " + std::to_string(k);
        expectPoint(points[4 * k], 1, 2, 3, what);
        expectPoint(points[4 * k + 1], ring[k][0], ring[k][1], ring[k][2], what);
        expectPoint(points[4 * k + 2], ring[k][0], ring[k][1], ring[k][2], what);
        expectPoint(points[4 * k + 3], ring[next][0], ring[next][1], ring[next][2], what);
    }
    g->buildGeometry();
    const tqTriangleGeometry& mesh = *g->getGeometry();
    ASSERT_EQ(mesh.m_vertices.getSize(), 5);
    expectPoint(mesh.m_vertices[4], 1, 2, 3, "apex last");
    // The order apex, next, current makes the sides face outwards, since the apex lies below the
    // ring here. The four triangles are the whole mesh; nothing covers the base.
    expectTriangle(mesh, 0, 4, 1, 0);
    expectTriangle(mesh, 1, 4, 2, 1);
    expectTriangle(mesh, 2, 4, 3, 2);
    expectTriangle(mesh, 3, 4, 0, 3);
}

TEST_F(DisplayGeometryTest, ConePerpendicularFollowsTheStrictComparisons)
{
    // The all-equal case expects (0, 1, -1) scaled to unit length, so each part is 1/sqrt(2).
    const tqReal r = 1.0f / std::sqrt(2.0f);
    struct Case
    {
        tqVector4 m_axis;
        tqVector4 m_expected;
    };
    // The axes have ties on purpose, because strict comparisons send equal magnitudes to the last
    // branch. For (0, 0, 1), 0 < 0 is false and 1 < 0 is false, which leaves (0, z, -y) = (0, 1,
    // 0).
    const Case cases[] = {
        {tqVector4(3, 2, 1), tqVector4(2, -3, 0)}, // |y| < |x|, |z| < |y|: (y, -x, 0)
        {tqVector4(3, 1, 2), tqVector4(2, 0, -3)}, // |y| < |x|, not |z| < |y|: (z, 0, -x)
        {tqVector4(2, 3, 1), tqVector4(-3, 2, 0)}, // not |y| < |x|, |z| < |x|: (-y, x, 0)
        {tqVector4(1, 1, 1), tqVector4(0, r, -r)}, // all equal: (0, z, -y)
        {tqVector4(0, 0, 1), tqVector4(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        tqVector4 p;
        tqDisplayCone::computePerpendicular(c.m_axis, p);
        tqVector4 e = c.m_expected;
        // The table holds unnormalized vectors, while the result must have unit length even for an
        // axis that does not: for (3, 2, 1) it is (2, -3, 0) / sqrt(13).
        e.normalize3();
        expectPoint(p, e(0), e(1), e(2), "perpendicular");
    }
}

TEST_F(DisplayGeometryTest, AxisAlignedBoxEdgesAndFaces)
{
    GeometryPtr g(new tqDisplayAABB(tqVector4(0, 0, 0), tqVector4(1, 2, 3)));
    tqArray<tqVector4> points;
    g->getWireframeGeometry(points);
    ASSERT_EQ(points.getSize(), 24);
    expectPoint(points[0], 0, 0, 0, "first segment");
    expectPoint(points[1], 0, 2, 0, "first segment");
    expectPoint(points[6], 1, 2, 3, "fourth segment");
    expectPoint(points[7], 1, 2, 0, "fourth segment");
    expectPoint(points[22], 1, 0, 3, "last segment");
    expectPoint(points[23], 1, 0, 0, "last segment");
    for (const tqVector4& p : points)
    {
        // The fourth component is compared exactly, because expectPoint does not look at it.
        EXPECT_EQ(p(3), 0.0f);
    }

    g->buildGeometry();
    const tqTriangleGeometry& mesh = *g->getGeometry();
    // Vertices 0 to 3 go round the face y = 0 and 4 to 7 repeat the same x and z at y = 2, so
    // vertex i + 4 lies above vertex i.
    const tqReal v[8][3] = {{0, 0, 0}, {0, 0, 3}, {1, 0, 3}, {1, 0, 0},
                            {0, 2, 0}, {0, 2, 3}, {1, 2, 3}, {1, 2, 0}};
    for (int i = 0; i < 8; i++)
    {
        expectPoint(mesh.m_vertices[i], v[i][0], v[i][1], v[i][2], "vertex " + std::to_string(i));
    }
    expectTriangle(mesh, 0, 0, 3, 1);
    // The last triangle lies in the face x = 1. Its edges (0, -2, -3) and (0, 0, -3) have the
    // cross product (6, 0, 0), so it faces +x.
    expectTriangle(mesh, 11, 6, 3, 7);
    // Triangle 0 lies in the face y = 0 and faces -y.
    tqVector4 ab, ac, n;
    ab.setSub4(mesh.m_vertices[3], mesh.m_vertices[0]);
    ac.setSub4(mesh.m_vertices[1], mesh.m_vertices[0]);
    n.setCross(ab, ac);
    // The edges are (1, 0, 0) and (0, 0, 3), which gives n = (0, -3, 0). The other two components
    // come from products with exact zeros, so they can be compared without a tolerance.
    EXPECT_LT(n(1), 0.0f);
    EXPECT_EQ(n(0), 0.0f);
    EXPECT_EQ(n(2), 0.0f);
}

TEST_F(DisplayGeometryTest, BoxBakesItsTransformIntoWireframeAndMesh)
{
    GeometryPtr g(new tqDisplayBox(tqVector4(1, 2, 3)));
    g->setTransform(translation(10, 0, 0));
    tqArray<tqVector4> points;
    g->getWireframeGeometry(points);
    ASSERT_EQ(points.getSize(), 24);
    // The first three segments leave the same corner, (1, 2, 3) moved by 10 in x, and negate one
    // half extent at a time: x, then y, then z.
    expectPoint(points[0], 11, 2, 3, "segment 0");
    expectPoint(points[1], 9, 2, 3, "segment 0");
    expectPoint(points[2], 11, 2, 3, "segment 1");
    expectPoint(points[3], 11, -2, 3, "segment 1");
    expectPoint(points[4], 11, 2, 3, "segment 2");
    expectPoint(points[5], 11, 2, -3, "segment 2");
    // Every edge is parallel to an axis: its two ends differ in exactly one coordinate.
    for (int s = 0; s < 12; s++)
    {
        int differing = 0;
        for (int a = 0; a < 3; a++)
        {
            // The comparison is exact, so the two ends must agree to the last bit in the
            // coordinates they share, even after the transform.
            differing += points[2 * s](a) != points[2 * s + 1](a) ? 1 : 0;
        }
        EXPECT_EQ(differing, 1) << "segment " << s;
    }
    g->buildGeometry();
    const tqTriangleGeometry& mesh = *g->getGeometry();
    // The mesh numbers its corners differently from the wireframe: vertex 0 is the -x corner, at
    // 10 - 1 = 9, while the wireframe starts at the +x corner.
    expectPoint(mesh.m_vertices[0], 9, 2, 3, "vertex 0");
    expectPoint(mesh.m_vertices[6], 11, -2, -3, "vertex 6");
    expectTriangle(mesh, 0, 3, 2, 1);
    expectTriangle(mesh, 11, 1, 4, 0);
}

TEST_F(DisplayGeometryTest, SphereIsATwiceSubdividedIcosahedronAtItsRadius)
{
    // The last two arguments do not change the tessellation here: 11 and 12 give the same 312
    // vertices and 320 triangles as 0 and 0 in the count table.
    GeometryPtr g(new tqDisplaySphere(tqVector4(5, 6, 7, 2), 11, 12));
    // The constructor places the shape at its centre-and-radius vector.
    expectPoint(g->getTransform().getTranslation(), 5, 6, 7, "placement");
    // The translation keeps the whole vector, so its fourth component carries the radius rather
    // than a usual 0 or 1.
    EXPECT_EQ(g->getTransform().getTranslation()(3), 2.0f);
    g->buildGeometry();
    const tqTriangleGeometry& mesh = *g->getGeometry();
    // Splitting a triangle adds three vertices of its own, unshared with its neighbours: 12 + 20 *
    // 3 + 80 * 3 = 312. Sharing edge midpoints would give 162. The triangles grow fourfold per
    // pass, 20 to 80 to 320.
    ASSERT_EQ(mesh.m_vertices.getSize(), 312);
    ASSERT_EQ(mesh.m_triangles.getSize(), 320);
    for (const tqVector4& v : mesh.m_vertices)
    {
        // Lengths are measured from the origin although the shape is placed at (5, 6, 7). The
        // sphere mesh stays in local space and the placement is left to the transform, unlike the
        // box.
        ASSERT_NEAR(v.length3(), 2.0f, EPS);
    }
    expectPoint(mesh.m_vertices[0], -1.0514622f, 0, 1.7013016f, "icosahedron vertex 0");
    // The split vertex has length sqrt(0.382 + 1 + 2.618) = 2, so new points are pushed out onto
    // the sphere instead of staying on the flat edge.
    expectPoint(mesh.m_vertices[12], 0.618034f, 1.0f, 1.618034f, "first split vertex");
    expectTriangle(mesh, 0, 24, 25, 26);
    expectTriangle(mesh, 20, 15, 16, 17);
}

TEST_F(DisplayGeometryTest, CapsuleRingsPolesAndFans)
{
    GeometryPtr g(new tqDisplayCapsule(tqVector4(0, 0, 0), tqVector4(0, 0, 4), 1.0f, 4, 2));
    g->buildGeometry();
    const tqTriangleGeometry& mesh = *g->getGeometry();
    ASSERT_EQ(mesh.m_vertices.getSize(), 22);
    // One cap ring sits halfway up the quarter circle, at 45 degrees, so its radius and its height
    // above the rim are both 1/sqrt(2).
    const tqReal s = 0.70710678f;
    // Vertices run from the end point towards the start point, so the first pole is at 4 + 1 = 5
    // and the second at 0 - 1 = -1.
    expectPoint(mesh.m_vertices[0], 0, 0, 5, "first pole");
    expectPoint(mesh.m_vertices[1], s, 0, 4 + s, "cap ring");
    expectPoint(mesh.m_vertices[2], 0, s, 4 + s, "cap ring");
    expectPoint(mesh.m_vertices[3], -s, 0, 4 + s, "cap ring");
    expectPoint(mesh.m_vertices[4], 0, -s, 4 + s, "cap ring");
    // Two height steps give three shaft rings. Ring r starts at index 5 + 4r, after the pole and
    // the four cap ring vertices.
    const tqReal heights[3] = {4, 2, 0};
    for (int ring = 0; ring < 3; ring++)
    {
        expectPoint(mesh.m_vertices[5 + 4 * ring], 1, 0, heights[ring], "ring " + std::to_string(ring));
        expectPoint(mesh.m_vertices[6 + 4 * ring], 0, 1, heights[ring], "ring " + std::to_string(ring));
    }
    expectPoint(mesh.m_vertices[17], s, 0, -s, "start cap ring");
    expectPoint(mesh.m_vertices[21], 0, 0, -1, "second pole");
    ASSERT_EQ(mesh.m_triangles.getSize(), 40);
    // Triangles 0 to 3 fan around the first pole, and number 3 wraps from vertex 4 back to 1.
    // Numbers 4 to 35 fill the four bands between the five rings, eight per band, and 36 to 39 fan
    // around the second pole.
    expectTriangle(mesh, 0, 0, 1, 2);
    expectTriangle(mesh, 1, 0, 2, 3);
    expectTriangle(mesh, 2, 0, 3, 4);
    expectTriangle(mesh, 3, 0, 4, 1);
    expectTriangle(mesh, 4, 1, 5, 6);
    expectTriangle(mesh, 5, 2, 1, 6);
    expectTriangle(mesh, 39, 17, 20, 21);
}

TEST_F(DisplayGeometryTest, CapsuleFrameFollowsItsAxis)
{
    auto vertices = [](const tqVector4& start, const tqVector4& end)
    {
        tqTriangleGeometry* mesh = nullptr;
        // The builder takes the height steps before the sides, the reverse of tqDisplayCapsule: 2,
        // 4 here is the 4x2 capsule of the other tests.
        tqBuildCapsuleGeometry(start, end, 1.0f, 2, 4, tqTransform::getIdentity(), &mesh);
        std::vector<tqVector4> out(mesh->m_vertices.begin(), mesh->m_vertices.end());
        // The builder hands over a mesh that the caller owns, so it is released here, after its
        // vertices have been copied out.
        mesh->removeReference();
        return out;
    };
    // Along z the frame is the world's whatever the order of the end points.
    const std::vector<tqVector4> up = vertices(tqVector4(0, 0, 0), tqVector4(0, 0, 4));
    const std::vector<tqVector4> down = vertices(tqVector4(0, 0, 4), tqVector4(0, 0, 0));
    ASSERT_EQ(up.size(), down.size());
    for (size_t i = 0; i < up.size(); i++)
    {
        expectPoint(down[i], up[i](0), up[i](1), up[i](2), "swapped ends, vertex " + std::to_string(i));
    }
    // The first pole is at the upper end for a vertical axis, even when that is the start point: 0
    // + 1 = 1. Following the end point would have put it at -5.
    expectPoint(vertices(tqVector4(0, 0, 0), tqVector4(0, 0, -4))[0], 0, 0, 1, "first pole below");
    // Along x: e3 = x, e2 = x cross z = -y, e1 = e2 cross x = z; the rim rings are at x = 3 and 0.
    const std::vector<tqVector4> side = vertices(tqVector4(0, 0, 0), tqVector4(3, 0, 0));
    // Away from the vertical the first pole does follow the end point: 3 + 1 = 4.
    expectPoint(side[0], 4, 0, 0, "pole along x");
    expectPoint(side[5], 3, 0, 1, "first rim point along e1");
    expectPoint(side[6], 3, -1, 0, "second rim point along e2");
}

TEST_F(DisplayGeometryTest, CapsuleAppliesItsTransformAndReleasesAnEarlierMesh)
{
    GeometryPtr g(new tqDisplayCapsule(tqVector4(0, 0, 0), tqVector4(0, 0, 4), 1.0f, 4, 2));
    g->setTransform(translation(0, 10, 0));
    g->buildGeometry();
    // This pointer is good only until the next build, which releases the mesh. It is not compared
    // with the new one, since a new mesh may reuse the address.
    const tqTriangleGeometry* first = g->getGeometry();
    ASSERT_NE(first, nullptr);
    expectPoint(first->m_vertices[0], 0, 10, 5, "moved pole");
    // Building again gives a new mesh; the old one goes back to the thread memory.
    g->buildGeometry();
    ASSERT_NE(g->getGeometry(), nullptr);
    EXPECT_EQ(g->getGeometry()->m_vertices.getSize(), 22);
}

TEST_F(DisplayGeometryTest, CylinderColumnsAndCaps)
{
    GeometryPtr g(new tqDisplayCylinder(tqVector4(0, 0, 0), tqVector4(0, 0, 4), 1.0f, 4, 2));
    g->setTransform(translation(100, 0, 0)); // not applied
    g->buildGeometry();
    const tqTriangleGeometry& mesh = *g->getGeometry();
    ASSERT_EQ(mesh.m_vertices.getSize(), 14);
    // The two cap centres come first. Column c then holds three vertices from the end to the
    // start, so row r of column c has index 2 + 3c + r; column 3 begins at 11.
    expectPoint(mesh.m_vertices[0], 0, 0, 4, "end");
    expectPoint(mesh.m_vertices[1], 0, 0, 0, "start");
    expectPoint(mesh.m_vertices[2], 0, -1, 4, "column 0");
    expectPoint(mesh.m_vertices[3], 0, -1, 2, "column 0");
    expectPoint(mesh.m_vertices[4], 0, -1, 0, "column 0");
    expectPoint(mesh.m_vertices[5], -1, 0, 4, "column 1");
    expectPoint(mesh.m_vertices[8], 0, 1, 4, "column 2");
    ASSERT_EQ(mesh.m_triangles.getSize(), 24);
    // Each side takes four triangles, two per height step, so the sides fill 0 to 15 and the last
    // side begins at 12. The end cap is 16 to 19 and the start cap 20 to 23.
    expectTriangle(mesh, 0, 2, 5, 3);
    expectTriangle(mesh, 1, 3, 5, 6);
    // The last side pair wraps from column 3 to column 0; then the end cap and the start cap.
    expectTriangle(mesh, 12, 11, 2, 12);
    expectTriangle(mesh, 15, 13, 3, 4);
    expectTriangle(mesh, 16, 0, 5, 2);
    expectTriangle(mesh, 23, 1, 13, 4);
}

TEST_F(DisplayGeometryTest, ConvexAppendsThreeEdgesPerTriangleLastFirst)
{
    tqTriangleGeometry* mesh = new tqTriangleGeometry();
    for (int i = 0; i < 4; i++)
    {
        // Vertex i lies at x = i, so the x of a wireframe point shows which index it came from.
        mesh->m_vertices.pushBack(tqVector4(tqReal(i), 0, 0));
    }
    mesh->addTriangle(0, 1, 2);
    mesh->addTriangle(1, 2, 3);
    // The test never releases the mesh itself; it hands the reference from creation over to the
    // geometry.
    GeometryPtr g(new tqDisplayConvex(mesh));
    EXPECT_EQ(g->getGeometry(), mesh);

    tqArray<tqVector4> points;
    points.pushBack(tqVector4(-9, -9, -9));
    g->getWireframeGeometry(points);
    ASSERT_EQ(points.getSize(), 13);
    // Triangle (1, 2, 3) comes first as the edges 1-2, 1-3 and 2-3, then (0, 1, 2) in the same
    // pattern. The shared edge 1-2 is drawn twice, as there is no merging. The offset of 1 below
    // skips the earlier content, which is kept.
    const tqReal expectedX[12] = {1, 2, 1, 3, 2, 3, 0, 1, 0, 2, 1, 2};
    for (int i = 0; i < 12; i++)
    {
        EXPECT_EQ(points[1 + i](0), expectedX[i]) << "point " << i;
    }
    g->buildGeometry();
    EXPECT_EQ(g->getGeometry(), mesh) << "building keeps the received mesh";
}

TEST_F(DisplayGeometryTest, ConvexWithoutMeshOrWithBadIndicesDrawsOnlyWhatExists)
{
    GeometryPtr empty(new tqDisplayConvex(nullptr));
    tqArray<tqVector4> points;
    empty->getWireframeGeometry(points);
    EXPECT_EQ(points.getSize(), 0);

    tqTriangleGeometry* mesh = new tqTriangleGeometry();
    mesh->m_vertices.pushBack(tqVector4(0, 0, 0));
    mesh->m_vertices.pushBack(tqVector4(1, 0, 0));
    mesh->m_vertices.pushBack(tqVector4(0, 1, 0));
    mesh->addTriangle(0, 1, 2);
    // Index 3 equals the vertex count and is the first invalid value. The index 0xFFFFFFFF in the
    // next triangle would be -1 in a signed comparison and could slip below the count.
    mesh->addTriangle(0, 1, 3);
    mesh->addTriangle(0xFFFFFFFFu, 1, 2);
    GeometryPtr bad(new tqDisplayConvex(mesh));
    bad->getWireframeGeometry(points);
    // Only the first triangle is drawn, three edges of two points. A bad triangle is left out
    // whole, including its edge 0-1 with two valid ends.
    EXPECT_EQ(points.getSize(), 6);
}

TEST_F(DisplayGeometryTest, TriangleGeometryDropsTrianglesBeyondItsVertices)
{
    tqTriangleGeometry mesh;
    mesh.m_vertices.pushBack(tqVector4(0, 0, 0));
    mesh.m_vertices.pushBack(tqVector4(1, 0, 0));
    mesh.m_vertices.pushBack(tqVector4(0, 1, 0));
    mesh.addTriangle(0, 1, 2);
    mesh.addTriangle(2, 3, 0);
    mesh.addTriangle(2, 1, 0);
    mesh.addTriangle(0, 0, 0x80000000u);
    // The return value is the number removed. The survivors close up and keep their order, so (2,
    // 1, 0) moves from slot 2 to slot 1.
    EXPECT_EQ(mesh.removeInvalidTriangles(), 2);
    ASSERT_EQ(mesh.m_triangles.getSize(), 2);
    expectTriangle(mesh, 0, 0, 1, 2);
    expectTriangle(mesh, 1, 2, 1, 0);
}

TEST_F(DisplayGeometryTest, ConeOfMoreSegmentsThanItsInlineRingStillCloses)
{
    GeometryPtr g(new tqDisplayCone(0.3f, 1.0f, 400, tqVector4(0, 1, 0), tqVector4(0, 0, 0)));
    tqArray<tqVector4> points;
    g->getWireframeGeometry(points);
    ASSERT_EQ(points.getSize(), 1600);
    // The last ring segment returns to the first ring point.
    expectPoint(points[1599], points[1](0), points[1](1), points[1](2), "closing segment");
    // The points at 4k + 1 are the ring points and point 0 is the apex, so each distance must
    // equal the slant length of 1. A ring point left unset or overwritten would show up here.
    for (int k = 0; k < 400; k++)
    {
        tqVector4 d;
        d.setSub4(points[4 * k + 1], points[0]);
        ASSERT_NEAR(d.length3(), 1.0f, EPS) << "generator " << k;
    }
}
} // namespace
