/*
 * Checks the geometry that a face set generates or rewrites: spheres built as one strip,
 * primitives merged by kind, and vertices expanded so that index lists are no longer needed. Each
 * test builds a face set from the fixture's m_context, adds primitives or calls buildSphere, runs
 * one operation, and then compares index lists and vertex data with values worked out by hand.
 * Vertex data is read between lock and unlock on the set, and the face set's reference is released
 * at the end. The winding test also casts rays before and after the merge, because index lists
 * alone do not show which way a triangle faces.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgRecordingTest FaceSetShapesTest;
typedef tqgPrimitive P;
typedef tqgVertexSet VS;

// The pointer leads into the set's own storage, so callers here use it between lock and unlock.
// The position is looked up per vertex because the stride depends on the layout under test.
const float* positionAt(tqgVertexSet* set, tqInt32 vertex)
{
    return reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_POSITION, vertex));
}

TEST_F(FaceSetShapesTest, EightByEightSphereIsOneStripOverEightyOneVerticesAtTheRadius)
{
    for (auto layout :
         {tqgRecordingVertexSet::LAYOUT_INTERLEAVED, tqgRecordingVertexSet::LAYOUT_SEPARATE_RUNS})
    {
        SCOPED_TRACE(int(layout));
        tqgLayoutGuard guard(layout);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {});
        const float centre[3] = {1.0f, -2.0f, 3.0f};
        const float radius = 2.5f;
        faceSet->buildSphere(centre, radius, 8, 8, 1, false, false);
        tqgVertexSet* set = faceSet->m_vertexSet;
        // Eight rings and eight segments give 9 rows of 9 columns, so vertex = row * 9 + column.
        // The last column repeats the first position so that the texture can end at 1 where it
        // began at 0.
        EXPECT_EQ(set->m_numVertices, 81);
        EXPECT_EQ(set->m_format, VS::FORMAT_POSITION | VS::FORMAT_NORMAL | VS::FORMAT_TEXCOORD0);
        ASSERT_EQ(faceSet->m_primitives.getSize(), 1);
        const tqgPrimitive& strip = *faceSet->m_primitives[0];
        EXPECT_EQ(strip.m_type, P::TYPE_TRIANGLE_STRIP);
        // Eight bands, each with 9 columns of two indices: 8 * 9 * 2 = 144. A wrong count must
        // stop the test, since entries up to 143 are read below.
        ASSERT_EQ(strip.m_numIndices, 144);
        // Band 0 forward from the pole row, band 1 backward from the end of row 2.
        const std::vector<tqUint16> indices = tqgIndicesOf(strip);
        EXPECT_EQ(std::vector<tqUint16>(indices.begin(), indices.begin() + 4),
                  (std::vector<tqUint16>{0, 9, 1, 10}));
        // Entries 16 and 17 close band 0 at column 8 (rows 0 and 1). Band 1 then starts at column
        // 8 with row 2 before row 1, so no repeated joining indices are needed.
        EXPECT_EQ(std::vector<tqUint16>(indices.begin() + 16, indices.begin() + 22),
                  (std::vector<tqUint16>{8, 17, 26, 17, 25, 16}));
        // Band 7 runs backward too: it ends with row 8 column 0, then row 7 column 0.
        EXPECT_EQ(indices[142], 72);
        EXPECT_EQ(indices[143], 63);

        set->lock(VS::LOCK_READ, 0, -1);
        const float* pole = positionAt(set, 0);
        EXPECT_FLOAT_EQ(pole[0], 1.0f);
        EXPECT_FLOAT_EQ(pole[1], -2.0f);
        EXPECT_FLOAT_EQ(pole[2], 5.5f);
        // Vertex 80 is the last one of row 8, the opposite pole: 3 - 2.5 = 0.5.
        EXPECT_NEAR(positionAt(set, 80)[2], 0.5f, 1e-5f);
        for (tqInt32 v = 0; v < 81; ++v)
        {
            const float* p = positionAt(set, v);
            const float d = std::sqrt((p[0] - 1.0f) * (p[0] - 1.0f) + (p[1] + 2.0f) * (p[1] + 2.0f) +
                                      (p[2] - 3.0f) * (p[2] - 3.0f));
            EXPECT_NEAR(d, radius, 1e-5f) << v;
        }
        // Row 4 column 2: on the equator at a quarter turn, texture coordinates (2/8, 4/8).
        const float* equator = positionAt(set, 4 * 9 + 2);
        // Vertex 38 lies a full radius along +y from the centre: -2 + 2.5 = 0.5, with x and z left
        // at the centre's values.
        EXPECT_NEAR(equator[0], 1.0f, 1e-5f);
        EXPECT_NEAR(equator[1], 0.5f, 1e-5f);
        EXPECT_NEAR(equator[2], 3.0f, 1e-5f);
        const float* uv =
            reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_TEXCOORD0, 4 * 9 + 2));
        EXPECT_FLOAT_EQ(uv[0], 0.25f);
        EXPECT_FLOAT_EQ(uv[1], 0.5f);
        set->unlock(0, -1);
        faceSet->removeReference();
    }
}

TEST_F(FaceSetShapesTest, SphereOptionsAddTheirComponentsAndWhite)
{
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {});
    const float centre[3] = {0, 0, 0};
    faceSet->buildSphere(centre, 1.0f, 2, 3, 4, true, true);
    tqgVertexSet* set = faceSet->m_vertexSet;
    EXPECT_EQ(set->m_format, 0x01FFu);
    // Two rings and three segments differ on purpose, so swapped arguments show up: (2 + 1) * (3 +
    // 1) = 12 vertices, and two bands of 4 columns give 16 indices.
    EXPECT_EQ(set->m_numVertices, 12);
    EXPECT_EQ(faceSet->m_primitives[0]->m_numIndices, 2 * 2 * 4);
    set->lock(VS::LOCK_READ, 0, -1);
    EXPECT_EQ(*reinterpret_cast<const tqUint32*>(set->getVertexComponentData(VS::COMPONENT_COLOR, 7)),
              0xFFFFFFFFu);
    set->unlock(0, -1);
    // No rings: nothing is built.
    tqgFaceSet* empty = tqgMakeFaceSet(m_context, {});
    empty->buildSphere(centre, 1.0f, 0, 8, 1, false, false);
    EXPECT_EQ(empty->m_primitives.getSize(), 0);
    empty->removeReference();
    faceSet->removeReference();
}

TEST_F(FaceSetShapesTest, ThreeStripsOfFourJoinIntoOneOfSixteen)
{
    // All points coincide because only the index lists matter here; twelve of them keep every
    // index in range.
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, std::vector<tqgTestPoint>(12, tqgTestPoint{0, 0, 0}));
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {0, 1, 2, 3}));
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {4, 5, 6, 7}));
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {8, 9, 10, 11}));
    tqgVertexSet* before = faceSet->m_vertexSet;
    faceSet->mergePrimitives();
    ASSERT_EQ(faceSet->m_primitives.getSize(), 1);
    EXPECT_EQ(faceSet->m_primitives[0]->m_type, P::TYPE_TRIANGLE_STRIP);
    // Each join repeats the last index of one strip and the first of the next, adding two: 12 + 2
    // * 2 = 16. The triangles across a join, such as (2, 3, 3) and (3, 3, 4), have no area. Strip
    // 4 5 6 7 starts at entry 6, an even place, so its winding holds.
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]),
              (std::vector<tqUint16>{0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8, 8, 9, 10, 11}));
    // Indexed before: the vertices stay.
    EXPECT_EQ(faceSet->m_vertexSet, before);
    faceSet->removeReference();
}

TEST_F(FaceSetShapesTest, AStripAfterOneOfOddLengthKeepsItsWinding)
{
    // Strip (0, 1, 2) and strip (3, 4, 5, 6), every triangle facing +z on its own.
    tqgFaceSet* faceSet = tqgMakeFaceSet(
        m_context, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {11, 1, 0}});
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {0, 1, 2}));
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {3, 4, 5, 6}));
    // One spot inside each triangle: the single one of the first strip, then the even and the odd
    // one of the second.
    const float spots[3][2] = {{0.2f, 0.2f}, {10.2f, 0.2f}, {10.8f, 0.8f}};
    const auto hits = [faceSet](const float spot[2])
    {
        // Rays hit front faces only, so a triangle flipped by the merge would turn its count from
        // 1 to 0.
        const float ray[6] = {spot[0], spot[1], 5.0f, 0.0f, 0.0f, -1.0f};
        tqgFaceSetHit hit;
        return faceSet->intersectRay(ray, hit);
    };
    for (const float* spot : spots)
    {
        EXPECT_EQ(hits(spot), 1);
    }
    faceSet->mergePrimitives();
    ASSERT_EQ(faceSet->m_primitives.getSize(), 1);
    // The first strip has three indices, so index 2 is repeated once more than usual. Without
    // that, vertex 3 would begin its strip at entry 5, an odd place, and both of its triangles
    // would face away.
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]), (std::vector<tqUint16>{0, 1, 2, 2, 2, 3, 3, 4, 5, 6}));
    for (const float* spot : spots)
    {
        EXPECT_EQ(hits(spot), 1) << spot[0] << "," << spot[1];
    }
    faceSet->removeReference();
}

TEST_F(FaceSetShapesTest, ListsJoinByWholeTrianglesBesideTheStrips)
{
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, std::vector<tqgTestPoint>(10, tqgTestPoint{0, 0, 0}));
    // The fourth index makes no whole triangle and is dropped. If it were kept, the corners of the
    // next list would shift by one.
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2, 9}));
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {5, 6, 7}));
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_LIST, 3, 3));
    faceSet->mergePrimitives();
    ASSERT_EQ(faceSet->m_primitives.getSize(), 2);
    EXPECT_EQ(faceSet->m_primitives[0]->m_type, P::TYPE_TRIANGLE_LIST);
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]), (std::vector<tqUint16>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[1]), (std::vector<tqUint16>{5, 6, 7}));
    // One primitive, or two of different kinds: nothing to join.
    tqgPrimitive* first = faceSet->m_primitives[0];
    faceSet->mergePrimitives();
    EXPECT_EQ(faceSet->m_primitives[0], first);
    faceSet->removeReference();
}

TEST_F(FaceSetShapesTest, UnindexedPrimitivesJoinAndExpandBackIntoVertices)
{
    std::vector<tqgTestPoint> points;
    for (int i = 0; i < 8; ++i)
    {
        // x equals the vertex number, so a position read back later names its source vertex.
        // Vertices 3 and 4 belong to neither strip and vanish in the expansion.
        points.push_back({float(i), 0, 0});
    }
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, points);
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_STRIP, 0, 3));
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_STRIP, 5, 3));
    faceSet->mergePrimitives();
    // Joined strip 0 1 2 2 2 5 5 6 7 (the first strip has odd length), expanded: nine vertices in that
    // order, no index list.
    ASSERT_EQ(faceSet->m_primitives.getSize(), 1);
    const tqgPrimitive& joined = *faceSet->m_primitives[0];
    EXPECT_EQ(joined.m_indices, nullptr);
    EXPECT_EQ(joined.m_firstVertex, 0u);
    EXPECT_EQ(joined.m_numIndices, 9);
    // Fetched only after the merge, which has changed the vertex count from eight to nine.
    tqgVertexSet* set = faceSet->m_vertexSet;
    EXPECT_EQ(set->getReferenceCount(), 1);
    ASSERT_EQ(set->m_numVertices, 9);
    set->lock(VS::LOCK_READ, 0, -1);
    const float expected[9] = {0, 1, 2, 2, 2, 5, 5, 6, 7};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(positionAt(set, i)[0], expected[i]) << i;
    }
    set->unlock(0, -1);
    faceSet->removeReference();
}

TEST_F(FaceSetShapesTest, ExpandingWritesTheSourceMapAndZeroesBadIndices)
{
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    // Index 999 is past the three vertices: its output vertex is still made, but its map entry is
    // -1 and its position zero.
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {2, 0, 999}));
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_LIST, 1, 2));
    tqArray<tqInt32> map;
    faceSet->expandVertices(&map);
    EXPECT_EQ(std::vector<tqInt32>(map.begin(), map.end()), (std::vector<tqInt32>{2, 0, -1, 1, 2}));
    // The first primitive wrote output vertices 0 to 2, so this one moves from first vertex 1 to
    // 3.
    EXPECT_EQ(faceSet->m_primitives[1]->m_firstVertex, 3u);
    EXPECT_EQ(faceSet->m_primitives[1]->m_numIndices, 2);
    tqgVertexSet* set = faceSet->m_vertexSet;
    set->lock(VS::LOCK_READ, 0, -1);
    // Source vertex n has y = n + 1, so the map 2, 0, -1, 1, 2 reads back as 3, 1, 0, 2, 3.
    const float expected[5] = {3, 1, 0, 2, 3};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(positionAt(set, i)[1], expected[i]) << i;
    }
    set->unlock(0, -1);
    map.clearAndDeallocate();
    faceSet->removeReference();
}
} // namespace
