// Mesh utilities: enclosed volume, matrix transform of vertices, and welding with its remap tables.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Lumo/Display/Util/tqTriangleGeometryUtil.h"

namespace
{
// Builds small meshes by hand, runs one mesh utility on them and compares the result with numbers
// worked out beforehand. makeUnitCube supplies the closed mesh for the volume test and for the
// weld that finds nothing to merge, and toVector turns a remap table into something that compares
// and prints as a whole. The utilities change the mesh in place, so later checks in a test start
// from what earlier calls left behind.
class DisplayGeometryUtilTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};

// A unit cube from 0 to 1 with outward counter-clockwise triangles.
void makeUnitCube(tqTriangleGeometry& mesh)
{
    // The bits of i are the coordinates: bit 0 is x, bit 1 is y and bit 2 is z, so vertex 6 is (0,
    // 1, 1). The w of 5 would disturb the volume if it were read.
    for (int i = 0; i < 8; i++)
    {
        mesh.m_vertices.pushBack(tqVector4(tqReal(i & 1), tqReal((i >> 1) & 1), tqReal((i >> 2) & 1), 5.0f));
    }
    // Two triangles per side. {0, 2, 1} runs (0,0,0), (0,1,0), (1,0,0), whose normal points to -z,
    // out of the cube; a face turned around would spoil the volume of 1.
    const tqUint32 faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                   {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
    {
        mesh.addTriangle(f[0], f[1], f[2]);
    }
}

std::vector<tqInt32> toVector(const tqArray<tqInt32>& a)
{
    return std::vector<tqInt32>(a.begin(), a.end());
}

TEST_F(DisplayGeometryUtilTest, VolumeIsSignedByWinding)
{
    tqTriangleGeometry empty;
    EXPECT_EQ(tqComputeTriangleGeometryVolume(empty), 0.0f);

    tqTriangleGeometry cube;
    makeUnitCube(cube);
    EXPECT_NEAR(tqComputeTriangleGeometryVolume(cube), 1.0f, 1e-6f);

    // The fourth component is not read, and the volume does not depend on where the cube is.
    const tqReal move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, -4, 5, 1};
    // The matrix is stored column by column, so elements 12 to 14 hold the translation (3, -4, 5).
    // Rounding grows away from the origin, and the tolerance is ten times wider from here on.
    tqTransformVertices(move, cube.m_vertices);
    EXPECT_NEAR(tqComputeTriangleGeometryVolume(cube), 1.0f, 1e-5f);

    for (tqTriangleGeometry::Triangle& t : cube.m_triangles)
    {
        // Exchanging two corners reverses the winding of a face, which flips the sign of the whole
        // sum: 1 becomes -1.
        std::swap(t.m_indices[1], t.m_indices[2]);
    }
    EXPECT_NEAR(tqComputeTriangleGeometryVolume(cube), -1.0f, 1e-5f);

    // A triangle that names a missing vertex adds nothing and reads nothing.
    cube.addTriangle(0, 1, 99);
    EXPECT_NEAR(tqComputeTriangleGeometryVolume(cube), -1.0f, 1e-5f);
}

TEST_F(DisplayGeometryUtilTest, TransformTakesEveryVertexAsAPoint)
{
    tqArray<tqVector4> vertices;
    // The w values 0 and 7 differ from 1 on purpose: multiplied in, they would drop the
    // translation or scale it by seven.
    vertices.pushBack(tqVector4(1, 2, 3, 0));
    vertices.pushBack(tqVector4(-1, 0, 2, 7));
    // Columns: x' = 2x + 1, y' = z + 2, z' = -y + 3, w' = 1.
    const tqReal m[16] = {2, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 1, 2, 3, 1};
    // Vertex 0 becomes (2*1 + 1, 3 + 2, -2 + 3) = (3, 5, 1), and vertex 1 becomes (2*-1 + 1, 2 +
    // 2, 0 + 3) = (-1, 4, 3).
    tqTransformVertices(m, vertices);
    const tqReal expected[2][4] = {{3, 5, 1, 1}, {-1, 4, 3, 1}};
    for (int i = 0; i < 2; i++)
    {
        for (int c = 0; c < 4; c++)
        {
            EXPECT_FLOAT_EQ(vertices[i](c), expected[i][c]) << "vertex " << i << " component " << c;
        }
    }
    // The fourth row gives the new w from x, y and z.
    const tqReal projective[16] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 4};
    tqTransformVertices(projective, vertices);
    // The second transform ran on the output of the first, so x, y and z are 3, 5 and 1, and the
    // new w is 20.
    EXPECT_FLOAT_EQ(vertices[0](3), 3 + 2 * 5 + 3 * 1 + 4);
}

TEST_F(DisplayGeometryUtilTest, WeldMergesWithinToleranceOnEveryAxis)
{
    struct Case
    {
        const char* m_name;
        std::vector<tqVector4> m_vertices;
        tqReal m_tolerance;
        // Indexed by old vertex, giving the index in the welded array. In the no-chaining case old
        // vertex 2 is kept but moves down to index 1.
        std::vector<tqInt32> m_remap;
        tqInt32 m_size;
    };
    // A comparison with NaN is false, so such a vertex is not even equal to an identical copy of
    // itself.
    const tqReal nan = std::numeric_limits<tqReal>::quiet_NaN();
    const std::vector<Case> cases = {
        {"exactly the tolerance apart", {tqVector4(0, 0, 0), tqVector4(0.5f, 0.5f, 0.5f)}, 0.5f, {0, 0}, 1},
        {"one axis beyond", {tqVector4(0, 0, 0), tqVector4(0.5f, 0.5f, 0.5001f)}, 0.5f, {0, 1}, 2},
        {"w is not compared", {tqVector4(1, 1, 1, 0), tqVector4(1, 1, 1, 9)}, 0.0f, {0, 0}, 1},
        // Q joins P; R is within reach of Q but not of P and is never compared with a merged vertex.
        {"no chaining",
         {tqVector4(0, 0, 0), tqVector4(0.4f, 0, 0), tqVector4(0.8f, 0, 0)},
         0.5f,
         {0, 0, 1},
         2},
        {"joins the first kept match",
         {tqVector4(0, 0, 0), tqVector4(5, 0, 0), tqVector4(0.1f, 0, 0), tqVector4(5.1f, 0, 0),
          tqVector4(0, 0, 0.1f)},
         0.2f,
         {0, 1, 0, 1, 0},
         2},
        {"not a number never matches",
         {tqVector4(nan, 0, 0), tqVector4(nan, 0, 0), tqVector4(0, 0, 0)},
         1.0f,
         {0, 1, 2},
         3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        tqTriangleGeometry mesh;
        for (const tqVector4& v : c.m_vertices)
        {
            mesh.m_vertices.pushBack(v);
        }
        tqArray<tqInt32> vertexRemap;
        tqArray<tqInt32> triangleRemap;
        tqWeldTriangleGeometryWithRemap(mesh, c.m_tolerance, vertexRemap, triangleRemap);
        EXPECT_EQ(toVector(vertexRemap), c.m_remap);
        EXPECT_EQ(mesh.m_vertices.getSize(), c.m_size);
        // The mesh has no triangles, so their table must come back empty while the vertex table is
        // filled.
        EXPECT_EQ(triangleRemap.getSize(), 0);
    }
}

TEST_F(DisplayGeometryUtilTest, WeldRemapsTrianglesThenDropsRepeatsInTheSameOrder)
{
    tqTriangleGeometry mesh;
    const tqReal xs[6] = {0, 1, 2, 0, 1, 2}; // vertices 3, 4 and 5 repeat 0, 1 and 2
    for (tqReal x : xs)
    {
        mesh.m_vertices.pushBack(tqVector4(x, 0, 0));
    }
    mesh.addTriangle(0, 1, 2);
    mesh.addTriangle(3, 4, 5); // the same as triangle 0 once welded
    mesh.addTriangle(1, 2, 0); // the same corners in another order: kept
    mesh.addTriangle(0, 2, 1); // the other winding: kept
    mesh.addTriangle(0, 3, 1); // degenerate after welding: kept
    mesh.addTriangle(4, 5, 3); // repeats triangle 2
    tqArray<tqInt32> vertexRemap;
    tqArray<tqInt32> triangleRemap;
    // Indices are rewritten first: triangle 1 turns from (3, 4, 5) into (0, 1, 2) and maps to 0.
    // Triangle 5 turns from (4, 5, 3) into (1, 2, 0), which was kept as new triangle 1.
    tqWeldTriangleGeometryWithRemap(mesh, 0.01f, vertexRemap, triangleRemap);

    EXPECT_EQ(toVector(vertexRemap), (std::vector<tqInt32>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(toVector(triangleRemap), (std::vector<tqInt32>{0, 0, 1, 2, 3, 1}));
    ASSERT_EQ(mesh.m_vertices.getSize(), 3);
    ASSERT_EQ(mesh.m_triangles.getSize(), 4);
    const tqUint32 expected[4][3] = {{0, 1, 2}, {1, 2, 0}, {0, 2, 1}, {0, 0, 1}};
    for (int i = 0; i < 4; i++)
    {
        for (int k = 0; k < 3; k++)
        {
            EXPECT_EQ(mesh.m_triangles[i].m_indices[k], expected[i][k]) << "triangle " << i;
        }
    }
}

TEST_F(DisplayGeometryUtilTest, WeldWithNothingToMergeKeepsArraysAndCapacities)
{
    tqTriangleGeometry mesh;
    makeUnitCube(mesh);
    // Spare room beyond the eight vertices makes an unwanted shrink visible. The capacity is read
    // back afterwards, not assumed to be 13.
    mesh.m_vertices.reserve(13);
    const tqVector4* vertexData = mesh.m_vertices.begin();
    const tqInt32 vertexCapacity = mesh.m_vertices.getCapacity();
    const tqInt32 triangleCapacity = mesh.m_triangles.getCapacity();
    tqArray<tqInt32> vertexRemap;
    tqArray<tqInt32> triangleRemap;
    // Earlier contents of the tables are replaced.
    vertexRemap.pushBack(42);
    tqWeldTriangleGeometryWithRemap(mesh, 0.1f, vertexRemap, triangleRemap);
    EXPECT_EQ(toVector(vertexRemap), (std::vector<tqInt32>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(triangleRemap.getSize(), 12);
    for (tqInt32 i = 0; i < 12; i++)
    {
        EXPECT_EQ(triangleRemap[i], i);
    }
    // An unchanged pointer shows that the vertices were not moved to new storage.
    EXPECT_EQ(mesh.m_vertices.begin(), vertexData);
    EXPECT_EQ(mesh.m_vertices.getCapacity(), vertexCapacity);
    EXPECT_EQ(mesh.m_triangles.getCapacity(), triangleCapacity);
    EXPECT_NEAR(tqComputeTriangleGeometryVolume(mesh), 1.0f, 1e-6f);
}

TEST_F(DisplayGeometryUtilTest, WeldShrinksStorageToThePowerOfTwoAboveTheCount)
{
    struct Case
    {
        tqInt32 m_capacity;
        tqInt32 m_expectedCapacity;
    };
    // Five vertices welded to three: the power of two above 3 is 4.
    const Case cases[] = {{8, 4}, {5, 4}, {16, 4}};
    for (const Case& c : cases)
    {
        tqTriangleGeometry mesh;
        // The exact reserve sets the starting capacity that the case names; the assertion after
        // the pushes confirms that it did not grow.
        mesh.m_vertices.reserveExactly(c.m_capacity);
        const tqReal xs[5] = {0, 1, 0, 2, 1};
        for (tqReal x : xs)
        {
            mesh.m_vertices.pushBack(tqVector4(x, 0, 0));
        }
        ASSERT_EQ(mesh.m_vertices.getCapacity(), c.m_capacity);
        tqWeldTriangleGeometry(mesh, 0.0f);
        ASSERT_EQ(mesh.m_vertices.getSize(), 3);
        EXPECT_EQ(mesh.m_vertices.getCapacity(), c.m_expectedCapacity) << "from capacity " << c.m_capacity;
        // Survivors keep the order of their first appearance, also after moving to smaller
        // storage: 0, 1, 0, 2, 1 becomes 0, 1, 2.
        EXPECT_EQ(mesh.m_vertices[0](0), 0.0f);
        EXPECT_EQ(mesh.m_vertices[1](0), 1.0f);
        EXPECT_EQ(mesh.m_vertices[2](0), 2.0f);
    }
    // Six vertices welded to five in capacity 6: the power of two above 5 is 8, more than the capacity,
    // so the storage stays.
    tqTriangleGeometry mesh;
    mesh.m_vertices.reserveExactly(6);
    for (int i = 0; i < 6; i++)
    {
        mesh.m_vertices.pushBack(tqVector4(tqReal(i == 5 ? 0 : i), 0, 0));
    }
    // Taken after the last push, because a push that grows the array could move it.
    const tqVector4* data = mesh.m_vertices.begin();
    tqWeldTriangleGeometry(mesh, 0.0f);
    EXPECT_EQ(mesh.m_vertices.getSize(), 5);
    EXPECT_EQ(mesh.m_vertices.getCapacity(), 6);
    EXPECT_EQ(mesh.m_vertices.begin(), data);
}

TEST_F(DisplayGeometryUtilTest, WeldLeavesIndicesThatNameNoVertexAlone)
{
    tqTriangleGeometry mesh;
    mesh.m_vertices.pushBack(tqVector4(0, 0, 0));
    mesh.m_vertices.pushBack(tqVector4(0, 0, 0));
    // Index 1 merges into 0, but 77 has no entry in a remap table of two vertices and must pass
    // through unchanged.
    mesh.addTriangle(0, 1, 77);
    tqWeldTriangleGeometry(mesh, 0.0f);
    ASSERT_EQ(mesh.m_triangles.getSize(), 1);
    EXPECT_EQ(mesh.m_triangles[0].m_indices[0], 0u);
    EXPECT_EQ(mesh.m_triangles[0].m_indices[1], 0u);
    EXPECT_EQ(mesh.m_triangles[0].m_indices[2], 77u);
}
} // namespace
