/*
 * Checks ray queries, bounding boxes, copying, printing and transforming of face sets, starting
 * with the single ray and triangle test that hits rest on. Most tests fill a small face set with
 * known points, add indexed or consecutive primitives, and compare the hit record or box with
 * values worked out by hand. Table-driven tests build a fresh face set for each row and release it
 * before the next. Hit records and boxes are filled in beforehand, where it matters, so that
 * values left untouched can be told from values written.
 */
#include <gtest/gtest.h>

#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgRecordingTest FaceSetTest;
typedef tqgPrimitive P;

// With these corners, u is simply the x of the hit point and v its y, so the expected values below
// can be read off the rays.
const float C0[3] = {0.0f, 0.0f, 0.0f};
const float C1[3] = {1.0f, 0.0f, 0.0f};
const float C2[3] = {0.0f, 1.0f, 0.0f};

TEST(RayTriangleIntersectTest, OneSidedHitsWithTheirBarycentrics)
{
    // The triangle (C0, C1, C2) faces +z: its corners run counter-clockwise seen from above.
    struct Row
    {
        const char* name;
        // Origin in the first three floats, direction in the last three. With a direction of
        // length 1, t is the distance: from z = 2 straight down to the plane gives 2.
        float ray[6];
        bool hit;
        float t, u, v;
    };
    // Edges count as inside: u = 0, v = 0 and u + v = 1 all hit. Rows that miss carry zeros for t,
    // u and v, which are not compared.
    const Row rows[] = {
        {"front, inside", {0.25f, 0.5f, 2.0f, 0.0f, 0.0f, -1.0f}, true, 2.0f, 0.25f, 0.5f},
        {"back side", {0.25f, 0.5f, -2.0f, 0.0f, 0.0f, 1.0f}, false, 0, 0, 0},
        {"edge u = 0", {0.0f, 0.5f, 1.0f, 0.0f, 0.0f, -1.0f}, true, 1.0f, 0.0f, 0.5f},
        {"edge v = 0", {0.5f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f}, true, 1.0f, 0.5f, 0.0f},
        {"edge u + v = 1", {0.5f, 0.5f, 1.0f, 0.0f, 0.0f, -1.0f}, true, 1.0f, 0.5f, 0.5f},
        {"outside u + v > 1", {0.75f, 0.5f, 1.0f, 0.0f, 0.0f, -1.0f}, false, 0, 0, 0},
        {"outside u < 0", {-0.1f, 0.5f, 1.0f, 0.0f, 0.0f, -1.0f}, false, 0, 0, 0},
        // det = 1e-7: below the 1e-6 threshold although the ray does cross the plane.
        {"near parallel", {-1.0f, 0.5f, 0.0000001f, 1.0f, 0.0f, -0.0000001f}, false, 0, 0, 0},
        {"in the plane", {-1.0f, 0.25f, 0.0f, 1.0f, 0.0f, 0.0f}, false, 0, 0, 0},
        // Behind the origin: a hit with negative t, which callers refuse.
        {"behind", {0.25f, 0.25f, 1.0f, 0.0f, 0.0f, 1.0f}, false, 0, 0, 0},
        {"behind, facing", {0.25f, 0.25f, -1.0f, 0.0f, 0.0f, -1.0f}, true, -1.0f, 0.25f, 0.25f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // 99 is no row's expected value, so a hit that failed to write one of its results is
        // noticed.
        float t = 99.0f, u = 99.0f, v = 99.0f;
        ASSERT_EQ(tqgRayTriangleIntersect(row.ray, C0, C1, C2, t, u, v), row.hit);
        // On a miss only the return value is checked; nothing here relies on what t, u and v then
        // hold.
        if (row.hit)
        {
            EXPECT_FLOAT_EQ(t, row.t);
            EXPECT_FLOAT_EQ(u, row.u);
            EXPECT_FLOAT_EQ(v, row.v);
        }
    }
}

// Two facing triangles over the unit square at heights 1 and 3, seen from z = 10 looking down.
const std::vector<tqgTestPoint> s_twoLayers = {
    {0, 0, 1}, {4, 0, 1}, {0, 4, 1}, // 0 1 2: low
    {0, 0, 3}, {4, 0, 3}, {0, 4, 3}, // 3 4 5: high
};
// Starts at height 10, so the layer at 3 is hit at t = 7 and the layer at 1 at t = 9.
const float s_down[6] = {0.5f, 0.5f, 10.0f, 0.0f, 0.0f, -1.0f};

TEST_F(FaceSetTest, ListsGiveTheNearestHitAndCountEachAcceptedOne)
{
    struct Row
    {
        const char* name;
        std::initializer_list<tqUint16> indices;
        // The number of hits accepted as nearer than the best so far, not of triangles crossed.
        // With the far layer first, 9 and then 7 are both accepted, giving 2; with the near layer
        // first, 9 is refused after 7, giving 1.
        tqInt32 count;
        tqgFaceSetHit hit;
    };
    // The last index of the tie row starts a triangle that is never completed and must be ignored.
    // The last row expects the values put into the record before the call, since a query without
    // hits leaves it alone.
    const Row rows[] = {
        {"far first", {0, 1, 2, 3, 4, 5}, 2, {7.0f, 0, 1, {3, 4, 5}}},
        {"near first", {3, 4, 5, 0, 1, 2}, 1, {7.0f, 0, 0, {3, 4, 5}}},
        // The same triangle twice: the tie keeps the first.
        {"tie", {3, 4, 5, 3, 4, 5, 0}, 1, {7.0f, 0, 0, {3, 4, 5}}},
        // Wound clockwise from above: seen from the back.
        {"back faces", {0, 2, 1, 3, 5, 4}, 0, {-1.0f, -1, -1, {-1, -1, -1}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, s_twoLayers);
        faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, row.indices));
        // Matches the expected record of the row without hits, so any write to it there fails the
        // test.
        tqgFaceSetHit hit = {-1.0f, -1, -1, {-1, -1, -1}};
        EXPECT_EQ(faceSet->intersectRay(s_down, hit), row.count);
        EXPECT_FLOAT_EQ(hit.m_t, row.hit.m_t);
        EXPECT_EQ(hit.m_primitive, row.hit.m_primitive);
        EXPECT_EQ(hit.m_triangle, row.hit.m_triangle);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(hit.m_corners[k], row.hit.m_corners[k]);
        }
        faceSet->removeReference();
    }
}

TEST_F(FaceSetTest, HitRecordNamesThePrimitive)
{
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, s_twoLayers);
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2}));
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {3, 4, 5}));
    tqgFaceSetHit hit;
    // The best distance carries over from one primitive to the next: 9 in the first, then 7 in the
    // second, hence 2. The triangle number starts again at 0 in each primitive.
    EXPECT_EQ(faceSet->intersectRay(s_down, hit), 2);
    EXPECT_EQ(hit.m_primitive, 1);
    EXPECT_EQ(hit.m_triangle, 0);
    faceSet->removeReference();
}

// A zigzag of four triangles in the plane z = 0, every one facing +z when wound as a strip.
const std::vector<tqgTestPoint> s_stripPoints = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0},
                                                 {1, 1, 0}, {2, 0, 0}, {2, 1, 0}};

TEST_F(FaceSetTest, StripsFlipOddTrianglesAndSkipDegenerateOnesWithTheirParity)
{
    struct Row
    {
        const char* name;
        std::initializer_list<tqUint16> indices;
        float x, y; // where the downward ray passes
        tqInt32 count;
        // Counted by place in the strip, with degenerate triangles included: for 0 1 1 2 3 the hit
        // triangle is number 2, though it is the first one with any area.
        tqInt32 triangle;
        // Corners come back in the order tested, not in strip order. Triangle 1 of strip 1 0 3 2
        // reads 0, 3, 2 but is reported as 0, 2, 3.
        tqInt32 corners[3];
    };
    const Row rows[] = {
        // Triangle 0 (0, 1, 2) is wound clockwise from above: a strip starting this way faces -z.
        {"even triangle", {1, 0, 3, 2}, 0.25f, 0.5f, 1, 0, {1, 0, 3}},
        {"odd triangle tested as (a, c, b)", {1, 0, 3, 2}, 0.75f, 0.5f, 1, 1, {0, 2, 3}},
        // (0, 1, 1) and (1, 1, 2) are skipped but flip the parity twice: triangle 2 is tested as (1, 2, 3)
        // and faces +z; its odd-wound reading (1, 3, 2) would face away.
        {"degenerate strip", {0, 1, 1, 2, 3}, 0.75f, 0.5f, 1, 2, {1, 2, 3}},
        {"two indices", {0, 1}, 0.25f, 0.25f, 0, -1, {-1, -1, -1}},
    };
    const float up = 5.0f;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, s_stripPoints);
        faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, row.indices));
        const float ray[6] = {row.x, row.y, up, 0.0f, 0.0f, -1.0f};
        tqgFaceSetHit hit = {-1.0f, -1, -1, {-1, -1, -1}};
        EXPECT_EQ(faceSet->intersectRay(ray, hit), row.count);
        EXPECT_EQ(hit.m_triangle, row.triangle);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(hit.m_corners[k], row.corners[k]);
        }
        faceSet->removeReference();
    }
}

TEST_F(FaceSetTest, UnindexedListsStartAtTheirFirstVertexForRaysAndBoxes)
{
    // Vertices 0 to 2 lie in the way at z = 3; the primitive uses 10 to 12 at z = 1.
    std::vector<tqgTestPoint> points(13, tqgTestPoint{0, 0, 0});
    points[0] = {0, 0, 3};
    points[1] = {4, 0, 3};
    points[2] = {0, 4, 3};
    points[10] = {0, 0, 1};
    points[11] = {4, 0, 1};
    points[12] = {0, 4, 1};
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, points);
    // Had the first vertex been ignored, the ray would hit the triangle at z = 3 with t = 7
    // instead of 9.
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_LIST, 10, 3));
    tqgFaceSetHit hit;
    ASSERT_EQ(faceSet->intersectRay(s_down, hit), 1);
    EXPECT_FLOAT_EQ(hit.m_t, 9.0f);
    // Corners are vertex numbers within the whole set, not offsets from the primitive's first
    // vertex.
    EXPECT_EQ(hit.m_corners[0], 10);
    EXPECT_EQ(hit.m_corners[2], 12);
    // computeAABB widens the box it is given, so this one starts inside out: the first point then
    // replaces every bound.
    float min[3] = {1e9f, 1e9f, 1e9f}, max[3] = {-1e9f, -1e9f, -1e9f};
    faceSet->computeAABB(min, max);
    EXPECT_EQ(min[2], 1.0f);
    EXPECT_EQ(max[2], 1.0f);
    EXPECT_EQ(max[0], 4.0f);
    faceSet->removeReference();
}

TEST_F(FaceSetTest, IndicesPastTheVertexCountAreNeverRead)
{
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, s_twoLayers);
    // The first triangle is skipped because of 60000 but still counts, so the hit below is
    // triangle 1.
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {3, 4, 60000, 0, 1, 2}));
    // Index 6 is just one past the last vertex, 5, and both triangles of this strip use it, so the
    // high layer is never hit.
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {3, 4, 6, 5}));
    // Vertices 4 to 7 of a six-vertex set: only the first two exist.
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_LIST, 4, 3));
    tqgFaceSetHit hit;
    ASSERT_EQ(faceSet->intersectRay(s_down, hit), 1);
    EXPECT_EQ(hit.m_triangle, 1);
    EXPECT_EQ(hit.m_corners[0], 0);
    float min[3] = {1e9f, 1e9f, 1e9f}, max[3] = {-1e9f, -1e9f, -1e9f};
    faceSet->computeAABB(min, max);
    EXPECT_EQ(max[0], 4.0f);
    EXPECT_EQ(max[1], 4.0f);
    // The box goes by single indices, the ray by whole triangles: vertices 3 and 4 at z = 3 still
    // widen the box although their triangles are skipped.
    EXPECT_EQ(max[2], 3.0f);
    faceSet->removeReference();
}

TEST_F(FaceSetTest, AlignedAndPlainBoxPathsAgree)
{
    // No index names the fourth point, so 100 must not show up in the box.
    const std::vector<tqgTestPoint> points = {{1, -2, 3}, {-4, 5, 0.5f}, {2, 2, -6}, {100, 100, 100}};
    struct Row
    {
        const char* name;
        tqgRecordingVertexSet::Layout layout;
        tqUint16 format;
        bool aligned;
    };
    const tqUint16 position = tqgVertexSet::FORMAT_POSITION;
    // The colour of the stride-16 layout is the fourth float the aligned path reads and drops: white,
    // packed, is a NaN as a float, and must not reach the box.
    const Row rows[] = {
        {"runs of four floats", tqgRecordingVertexSet::LAYOUT_SEPARATE_RUNS, position, true},
        {"interleaved stride 12", tqgRecordingVertexSet::LAYOUT_INTERLEAVED, position, false},
        {"interleaved stride 16", tqgRecordingVertexSet::LAYOUT_INTERLEAVED,
         tqUint16(position | tqgVertexSet::FORMAT_COLOR), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgLayoutGuard layout(row.layout);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, points, row.format);
        faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2}));
        tqgVertexSet* set = faceSet->m_vertexSet;
        set->lock(tqgVertexSet::LOCK_WRITE, 0, -1);
        const tqUint32 white = 0xFFFFFFFF;
        for (tqInt32 v = 0; v < 4; ++v)
        {
            // Run for every row, though only the last format has a colour; the other two must give
            // the same box regardless.
            set->setVertexComponent(tqgVertexSet::COMPONENT_COLOR, v, &white);
        }
        // A stride of 12 cannot keep every position on a 16-byte boundary, while strides of 16
        // can. The check makes sure each row really takes the path it is meant for.
        EXPECT_EQ(set->isComponentAligned(0, 16), row.aligned);
        set->unlock(0, -1);
        // The start box already reaches past the points on some sides.
        float min[3] = {0.0f, -1.0f, -10.0f}, max[3] = {0.0f, 1.0f, 10.0f};
        faceSet->computeAABB(min, max);
        // The lowest x of the three indexed points, below the start value 0. In z the points span
        // only -6 to 3, so the start bounds -10 and 10 stay.
        EXPECT_EQ(min[0], -4.0f);
        EXPECT_EQ(min[1], -2.0f);
        EXPECT_EQ(min[2], -10.0f);
        EXPECT_EQ(max[0], 2.0f);
        EXPECT_EQ(max[1], 5.0f);
        EXPECT_EQ(max[2], 10.0f);
        faceSet->removeReference();
    }
}

TEST_F(FaceSetTest, PrimitiveCopiesAddTheirOffsetModulo65536)
{
    tqgPrimitive* source = tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {0, 1, 65535, 100});
    tqgPrimitive copy;
    copy.copy(*source, 70000);
    EXPECT_EQ(copy.m_type, P::TYPE_TRIANGLE_STRIP);
    // 0 + 70000 - 65536 = 4464, and 65535 + 70000 = 135535, less 2 * 65536, is 4463.
    EXPECT_EQ(tqgIndicesOf(copy), (std::vector<tqUint16>{4464, 4465, 4463, 4564}));
    EXPECT_NE(copy.m_indices, source->m_indices);
    tqgPrimitive* consecutive = tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_LIST, 5, 9);
    copy.copy(*consecutive, 70000);
    // The copy held an index list until now; taking over a consecutive primitive must leave it
    // without one.
    EXPECT_EQ(copy.m_indices, nullptr);
    // The first vertex is wider than 16 bits, so 5 + 70000 does not wrap as the indices do.
    EXPECT_EQ(copy.m_firstVertex, 70005u);
    EXPECT_EQ(copy.m_numIndices, 9);
    // The same count keeps the list.
    const tqUint16* list = source->m_indices;
    source->setNumIndices(4, true);
    EXPECT_EQ(source->m_indices, list);
    source->setNumIndices(2, true);
    EXPECT_EQ(source->m_numIndices, 2);
    // Neither primitive was handed to a face set, so the test deletes both itself.
    delete source;
    delete consecutive;
}

// Reports a count chosen by the test, so that addPrimitive can be given device index objects of
// known size.
class CountingIndexObject : public tqgDeviceIndexObject
{
public:
    explicit CountingIndexObject(tqInt32 count) : m_count(count) {}
    tqInt32 getCount() const override { return m_count; }
    tqInt32 m_count;
};

TEST_F(FaceSetTest, AddPrimitiveKeepsTheLargestDeviceCountAndClearsTheMarks)
{
    tqgFaceSet* faceSet = tqgFaceSet::s_create(m_context);
    faceSet->m_flags = 0xE;
    tqgPrimitive* strip = tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {0, 1, 2});
    strip->m_deviceIndexObject = new CountingIndexObject(12);
    faceSet->addPrimitive(strip);
    // 0xE sets bits 0x2, 0x4 and 0x8. Adding a strip clears 0x4 and 0x8 but leaves 0x2.
    EXPECT_EQ(faceSet->m_flags, 0x2u);
    EXPECT_EQ(faceSet->m_maxDeviceIndexCount, 12);
    tqgPrimitive* list = tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2});
    list->m_deviceIndexObject = new CountingIndexObject(7);
    // Set again because the strip has already cleared two of the bits; adding a list clears 0x2 as
    // well.
    faceSet->m_flags = 0xE;
    faceSet->addPrimitive(list);
    EXPECT_EQ(faceSet->m_flags, 0u);
    // 7 is less than 12, so the larger count from the strip stays.
    EXPECT_EQ(faceSet->m_maxDeviceIndexCount, 12);
    faceSet->removeReference();
}

TEST_F(FaceSetTest, CloneSharesOrCopiesTheVertexSet)
{
    for (bool share : {true, false})
    {
        SCOPED_TRACE(share ? "shared" : "copied");
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, s_twoLayers);
        faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2}));
        faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_STRIP, 2, 4));
        tqgFaceSet* copy = faceSet->clone(m_context, share);
        EXPECT_EQ(copy->getReferenceCount(), 1);
        EXPECT_EQ(copy->m_vertexSet == faceSet->m_vertexSet, share);
        // Sharing adds the clone's reference to the same set, making 2; copying leaves each face
        // set as the one holder of its own.
        EXPECT_EQ(faceSet->m_vertexSet->getReferenceCount(), share ? 2 : 1);
        EXPECT_EQ(copy->m_vertexSet->getReferenceCount(), share ? 2 : 1);
        EXPECT_EQ(copy->m_vertexSet->m_numVertices, 6);
        ASSERT_EQ(copy->m_primitives.getSize(), 2);
        // Primitives are duplicated in both modes, so changing one in the clone does not touch the
        // original.
        EXPECT_NE(copy->m_primitives[0], faceSet->m_primitives[0]);
        EXPECT_EQ(tqgIndicesOf(*copy->m_primitives[0]), (std::vector<tqUint16>{0, 1, 2}));
        EXPECT_EQ(copy->m_primitives[1]->m_firstVertex, 2u);
        EXPECT_EQ(copy->m_primitives[1]->m_type, P::TYPE_TRIANGLE_STRIP);
        // The copy answers rays as the original does.
        tqgFaceSetHit a, b;
        EXPECT_EQ(faceSet->intersectRay(s_down, a), copy->intersectRay(s_down, b));
        EXPECT_EQ(a.m_t, b.m_t);
        copy->removeReference();
        faceSet->removeReference();
    }
}

TEST_F(FaceSetTest, PrintWritesPrimitiveAndVertexCounts)
{
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, s_twoLayers);
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {0, 1, 2}));
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_LIST, {3, 4, 5}));
    // Counts are padded to two places. The 6 is the size of the vertex set, which here happens to
    // equal the number of indices.
    EXPECT_EQ(tqgPrinted([faceSet](tqOstream& s) { faceSet->print(s); }),
              "\t\t\t\t\t[ 2] Primitives.\n\t\t\t\t\t[ 6] Vertices.\n");
    faceSet->removeReference();
}

TEST_F(FaceSetTest, TransformMovesPositionsAndTurnsNormals)
{
    tqgFaceSet* faceSet =
        tqgMakeFaceSet(m_context, {{1, 0, 0}}, tqgVertexSet::FORMAT_POSITION | tqgVertexSet::FORMAT_NORMAL);
    tqgVertexSet* set = faceSet->m_vertexSet;
    set->lock(tqgVertexSet::LOCK_WRITE, 0, -1);
    const float normal[3] = {1, 0, 0};
    set->setVertexComponent(tqgVertexSet::COMPONENT_NORMAL, 0, normal);
    // The write lock is released before transform runs, and a read lock is taken afterwards for
    // the results.
    set->unlock(0, -1);
    // A quarter turn about z, then a move by (0, 0, 5); column-major.
    const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    faceSet->transform(m);
    set->lock(tqgVertexSet::LOCK_READ, 0, -1);
    const float* p = reinterpret_cast<const float*>(set->getVertexComponentData(0, 0));
    const float* n = reinterpret_cast<const float*>(set->getVertexComponentData(6, 0));
    // (1, 0, 0) turns into (0, 1, 0) and then moves to (0, 1, 5). The normal takes the turn but
    // not the move, so its z stays 0.
    EXPECT_FLOAT_EQ(p[0], 0.0f);
    EXPECT_FLOAT_EQ(p[1], 1.0f);
    EXPECT_FLOAT_EQ(p[2], 5.0f);
    EXPECT_FLOAT_EQ(n[0], 0.0f);
    EXPECT_FLOAT_EQ(n[1], 1.0f);
    EXPECT_FLOAT_EQ(n[2], 0.0f);
    set->unlock(0, -1);
    faceSet->removeReference();
}
} // namespace
