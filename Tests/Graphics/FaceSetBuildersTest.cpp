/*
 * Checks the face set builders for planes, boxes, cylinders and spheres by building each shape
 * into an empty face set and reading the result back. Vertex and index counts are compared with
 * hand-worked numbers, and triangles are unrolled as they would be drawn to see that they and
 * their normals face outward. Further tests pin down positions, texture coordinates and index
 * order of a plane, and the tangent frames. Vertex data is read between lock and unlock, and the
 * helpers that take a whole set do their own locking.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgRecordingTest FaceSetBuildersTest;
typedef tqgPrimitive P;
typedef tqgVertexSet VS;

struct V3
{
    float x, y, z;
};

V3 sub(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// Operand order matters: swapping a and b turns the result round, and the facing tests rely on its
// direction.
V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float length(V3 a)
{
    return std::sqrt(dot(a, a));
}

// Reads three floats straight from the vertex data. The caller has to lock the set first and pass
// a component at least three floats wide.
V3 component(tqgVertexSet* set, tqInt32 which, tqInt32 vertex)
{
    const float* f = reinterpret_cast<const float*>(set->getVertexComponentData(which, vertex));
    return {f[0], f[1], f[2]};
}

// The triangles of every primitive as drawn: strips with odd triangles turned, degenerate ones left out.
std::vector<std::array<tqInt32, 3>> drawnTriangles(const tqgFaceSet& faceSet)
{
    std::vector<std::array<tqInt32, 3>> out;
    for (const tqgPrimitive* primitive : faceSet.m_primitives)
    {
        const tqBool strip = primitive->m_type == P::TYPE_TRIANGLE_STRIP;
        // Works through getNumTriangles and getVertex, so primitives with and without an index
        // array are handled alike.
        for (tqInt32 j = 0; j < primitive->getNumTriangles(); ++j)
        {
            // A strip starts a new triangle at each index, a list at every third: triangle 2
            // begins at index 2 in a strip and at 6 in a list.
            const tqInt32 base = strip ? j : 3 * j;
            std::array<tqInt32, 3> t = {tqInt32(primitive->getVertex(base)),
                                        tqInt32(primitive->getVertex(base + 1)),
                                        tqInt32(primitive->getVertex(base + 2))};
            // The winding of a strip alternates. For the strip 0, 3, 1, 4, triangle 1 reads (3, 1,
            // 4) and is turned to (1, 3, 4), so that all results can be judged by one rule.
            if (strip && (j & 1) == 1)
            {
                std::swap(t[0], t[1]);
            }
            // Triangles that repeat a vertex have no area and no facing.
            if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2])
            {
                out.push_back(t);
            }
        }
    }
    return out;
}

// Every triangle of area faces away from the given point (a closed convex shape around it, or a plane
// beside it), and so do the normals of its corners.
void expectFacingAwayFrom(tqgFaceSet* faceSet, V3 inside)
{
    tqgVertexSet* set = faceSet->m_vertexSet;
    set->lock(VS::LOCK_READ, 0, -1);
    tqInt32 counted = 0;
    for (const std::array<tqInt32, 3>& t : drawnTriangles(*faceSet))
    {
        const V3 p0 = component(set, VS::COMPONENT_POSITION, t[0]);
        const V3 p1 = component(set, VS::COMPONENT_POSITION, t[1]);
        const V3 p2 = component(set, VS::COMPONENT_POSITION, t[2]);
        // Its direction follows the winding and its length is twice the triangle's area, which the
        // next test uses to find triangles without area.
        const V3 n = cross(sub(p1, p0), sub(p2, p0));
        if (length(n) < 1e-6f)
        {
            continue; // collinear corners where strip bands join
        }
        ++counted;
        const V3 centroid = {(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3, (p0.z + p1.z + p2.z) / 3};
        // Points from the inside point to the middle of the triangle. That gives an outward
        // direction for a convex shape but would not for one with hollows.
        const V3 out = sub(centroid, inside);
        EXPECT_GT(dot(n, out), 0.0f) << t[0] << "," << t[1] << "," << t[2];
        for (tqInt32 corner : t)
        {
            // Corner normals are checked against the triangle's outward direction and need not
            // equal its face normal, as on a cylinder's curved side.
            EXPECT_GT(dot(component(set, VS::COMPONENT_NORMAL, corner), out), 0.0f) << corner;
        }
    }
    // Without this, a mesh whose triangles were all skipped would pass.
    EXPECT_GT(counted, 0);
    set->unlock(0, -1);
}

// One shape with its expected vertex count and its primitives in the order they are built.
struct CountRow
{
    const char* name;
    std::function<void(tqgFaceSet*)> build;
    tqInt32 vertices;
    std::vector<std::pair<tqUint16, tqInt32>> primitives; // type, index count
};

TEST_F(FaceSetBuildersTest, VertexAndIndexCountsFollowTheShapesFormulas)
{
    const float o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    // A plane of 3 by 2 cells has 4 * 3 = 12 vertices and a strip of 2 bands with 2 * 4 indices.
    // The 1, 2, 3 box has 2 * (6 + 12 + 8) = 52 vertices, as faces share none, and 22 cells of 6
    // indices. The capped cylinder has 3 rings of 9 vertices, the seam being repeated, plus 9 per
    // cap: 45. Its side strip takes 2 * 18 indices and each cap 8.
    const CountRow rows[] = {
        {"plane 3 x 2", [&](tqgFaceSet* f) { f->buildPlane(o, x, y, 3, 2, 1, false, false); }, 12, {{1, 16}}},
        {"plane 1 x 1", [&](tqgFaceSet* f) { f->buildPlane(o, x, y, 1, 1, 0, false, false); }, 4, {{1, 4}}},
        {"box 1, 2, 3",
         [&](tqgFaceSet* f) { f->buildBox(o, x, y, z, 1, 2, 3, 1, false, false); },
         52,
         {{0, 132}}},
        {"box 2, 2, 2",
         [&](tqgFaceSet* f) { f->buildBox(o, x, y, z, 2, 2, 2, 0, false, false); },
         54,
         {{0, 144}}},
        {"capped cylinder",
         [&](tqgFaceSet* f) { f->buildCylinder(o, z, 1.0f, 0.5f, 2, 8, true, 1, false, false); },
         45,
         {{1, 36}, {1, 8}, {1, 8}}},
        {"start radius 0.05: no start cap",
         [&](tqgFaceSet* f) { f->buildCylinder(o, z, 0.05f, 1.0f, 1, 6, true, 1, false, false); },
         21,
         {{1, 14}, {1, 6}}},
        {"cone: no end cap",
         [&](tqgFaceSet* f) { f->buildCylinder(o, z, 1.0f, 0.0f, 3, 4, true, 1, false, false); },
         25,
         {{1, 30}, {1, 4}}},
        {"uncapped",
         [&](tqgFaceSet* f) { f->buildCylinder(o, z, 1.0f, 1.0f, 1, 3, false, 0, false, false); },
         8,
         {{1, 8}}},
    };
    for (const CountRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {});
        row.build(faceSet);
        EXPECT_EQ(faceSet->m_vertexSet->m_numVertices, row.vertices);
        std::vector<std::pair<tqUint16, tqInt32>> primitives;
        for (const tqgPrimitive* primitive : faceSet->m_primitives)
        {
            primitives.emplace_back(primitive->m_type, primitive->m_numIndices);
            for (tqInt32 i = 0; i < primitive->m_numIndices; ++i)
            {
                // An index must stay inside the vertex set; the primitive's index count alone
                // would not show a stray one.
                EXPECT_LT(primitive->m_indices[i], row.vertices);
            }
        }
        // Compares order as well as content: the side comes before the caps.
        EXPECT_EQ(primitives, row.primitives);
        faceSet->removeReference();
    }
}

TEST_F(FaceSetBuildersTest, TrianglesAndNormalsFaceOutward)
{
    struct Row
    {
        const char* name;
        std::function<void(tqgFaceSet*)> build;
        V3 inside;
    };
    const float origin[3] = {1, 2, 3}, u[3] = {2, 0, 0}, v[3] = {0, 0, -1};
    const float a[3] = {2, 0, 0}, b[3] = {0, 3, 0}, c[3] = {0, 0, 4};
    const float start[3] = {1, 1, 1}, end[3] = {1, 4, 1}, slanted[3] = {3, 2, 5};
    // For the solids the inside point is the middle, such as (1 + 1, 2 + 1.5, 3 + 2) for the box.
    // The plane has no inside, so its point lies 8 units off on the +y side, and facing away from
    // it means facing -y. The cylinders run along different axes because the ring directions have
    // to be worked out from the axis.
    const Row rows[] = {
        // edgeV x edgeU = (0, -2, 0): the plane faces -y.
        {"plane", [&](tqgFaceSet* f) { f->buildPlane(origin, u, v, 3, 2, 1, false, false); }, {2, 10, 2.5f}},
        {"box", [&](tqgFaceSet* f) { f->buildBox(origin, a, b, c, 2, 1, 3, 1, false, false); }, {2, 3.5f, 5}},
        {"cylinder along y",
         [&](tqgFaceSet* f) { f->buildCylinder(start, end, 1.0f, 1.0f, 2, 12, true, 1, false, false); },
         {1, 2.5f, 1}},
        {"truncated cone on a slant",
         [&](tqgFaceSet* f) { f->buildCylinder(start, slanted, 1.5f, 0.5f, 3, 9, true, 1, false, false); },
         {2, 1.5f, 3}},
        {"cylinder along x",
         [&](tqgFaceSet* f)
         {
             const float e[3] = {5, 1, 1};
             f->buildCylinder(start, e, 0.5f, 0.5f, 1, 5, true, 0, false, false);
         },
         {3, 1, 1}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {});
        row.build(faceSet);
        expectFacingAwayFrom(faceSet, row.inside);
        faceSet->removeReference();
    }
}

TEST_F(FaceSetBuildersTest, PlaneVerticesLieOnTheGridWithTheirCoordinates)
{
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {});
    const float origin[3] = {1, 2, 3}, u[3] = {4, 0, 0}, v[3] = {0, 0, -2};
    // Two cells by one give 3 columns and 2 rows, so vertex 5 is 1 * 3 + 2, the far corner.
    faceSet->buildPlane(origin, u, v, 2, 1, 2, true, true);
    tqgVertexSet* set = faceSet->m_vertexSet;
    EXPECT_EQ(set->m_format, 0x01CFu);
    set->lock(VS::LOCK_READ, 0, -1);
    // Row 1, column 2: origin + v + u; coordinates (2 / 3, 1 / 2) in both sets.
    const V3 p = component(set, VS::COMPONENT_POSITION, 5);
    // The far corner is (1, 2, 3) + (4, 0, 0) + (0, 0, -2) = (5, 2, 1).
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, 1.0f);
    for (tqInt32 texSet = 0; texSet < 2; ++texSet)
    {
        const float* uv =
            reinterpret_cast<const float*>(set->getVertexComponentData(VS::COMPONENT_TEXCOORD0 + texSet, 5));
        // The divisor is the number of vertices along the side, not of cells, so the far corner
        // ends at 2/3 and 1/2 rather than at 1. Both texture sets get the same values.
        EXPECT_FLOAT_EQ(uv[0], 2.0f / 3.0f);
        EXPECT_FLOAT_EQ(uv[1], 0.5f);
    }
    const V3 n = component(set, VS::COMPONENT_NORMAL, 5);
    // v x u is (0, -8, 0), which comes out as -y at unit length.
    EXPECT_FLOAT_EQ(n.y, -1.0f);
    // No colour is passed to the builder, which fills the component with all bits set.
    EXPECT_EQ(*reinterpret_cast<const tqUint32*>(set->getVertexComponentData(VS::COMPONENT_COLOR, 5)),
              0xFFFFFFFFu);
    set->unlock(0, -1);
    // Zigzag: band 0 forward over rows 0 and 1.
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]), (std::vector<tqUint16>{0, 3, 1, 4, 2, 5}));
    faceSet->removeReference();
}

// The tangent frame of every vertex the predicate picks is unit, perpendicular to the normal and to
// itself.
void expectOrthonormalFrames(tqgVertexSet* set, const std::function<tqBool(tqInt32)>& picked)
{
    set->lock(VS::LOCK_READ, 0, -1);
    for (tqInt32 vertex = 0; vertex < set->m_numVertices; ++vertex)
    {
        // Lets the caller leave out vertices for which no frame can be worked out.
        if (!picked(vertex))
        {
            continue;
        }
        const V3 n = component(set, VS::COMPONENT_NORMAL, vertex);
        const V3 t = component(set, VS::COMPONENT_TANGENT, vertex);
        const V3 b = component(set, VS::COMPONENT_BINORMAL, vertex);
        // Tolerances rather than equality, because the frames come from normalised float
        // arithmetic.
        EXPECT_NEAR(length(t), 1.0f, 1e-4f) << vertex;
        EXPECT_NEAR(length(b), 1.0f, 1e-4f) << vertex;
        EXPECT_NEAR(dot(t, n), 0.0f, 1e-4f) << vertex;
        EXPECT_NEAR(dot(b, n), 0.0f, 1e-4f) << vertex;
        EXPECT_NEAR(dot(t, b), 0.0f, 1e-4f) << vertex;
    }
    set->unlock(0, -1);
}

TEST_F(FaceSetBuildersTest, TangentFramesOfATexturedPlaneAreOrthonormalAndFollowTheMapping)
{
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {});
    // v is deliberately not perpendicular to u (their dot product is 1), so taking the two edges
    // as the frame would fail the perpendicularity check.
    const float origin[3] = {0, 0, 0}, u[3] = {2, 0, 0}, v[3] = {0.5f, 3, 0.25f};
    faceSet->buildPlane(origin, u, v, 4, 3, 1, false, true);
    tqgVertexSet* set = faceSet->m_vertexSet;
    expectOrthonormalFrames(set, [](tqInt32) { return true; });
    // s grows along u: the tangent is u's direction, the normal's side of the plane decides nothing.
    set->lock(VS::LOCK_READ, 0, -1);
    for (tqInt32 vertex = 0; vertex < set->m_numVertices; ++vertex)
    {
        const V3 t = component(set, VS::COMPONENT_TANGENT, vertex);
        // With its unit length already checked, x near 1 means the tangent is u's own direction;
        // the skew in v has to be taken out of the binormal.
        EXPECT_NEAR(t.x, 1.0f, 1e-4f);
    }
    set->unlock(0, -1);
    faceSet->removeReference();
}

TEST_F(FaceSetBuildersTest, EveryBuilderWithTangentsFillsTheFrame)
{
    const float o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    tqgFaceSet* sphere = tqgMakeFaceSet(m_context, {});
    // 8 by 8 gives 9 rows of 9 vertices. Rows 0 and 8 are the poles, which leaves vertices 9 to 71
    // to check.
    sphere->buildSphere(o, 2.0f, 8, 8, 1, false, true);
    // The poles' corners meet in one point: only the rows between them have a mapping to follow.
    expectOrthonormalFrames(sphere->m_vertexSet, [](tqInt32 vertex) { return vertex >= 9 && vertex < 72; });
    sphere->removeReference();
    tqgFaceSet* box = tqgMakeFaceSet(m_context, {});
    box->buildBox(o, x, y, z, 2, 2, 2, 1, true, true);
    expectOrthonormalFrames(box->m_vertexSet, [](tqInt32) { return true; });
    box->removeReference();
    tqgFaceSet* cylinder = tqgMakeFaceSet(m_context, {});
    // The side takes 3 * 9 = 27 vertices and each cap 9 more, so the unused seam copies are
    // vertices 35 and 44.
    cylinder->buildCylinder(o, z, 1.0f, 1.0f, 2, 8, true, 1, false, true);
    // Each cap repeats the seam vertex of its rim, which no triangle uses.
    expectOrthonormalFrames(cylinder->m_vertexSet,
                            [](tqInt32 vertex) { return vertex < 27 || (vertex - 27) % 9 != 8; });
    cylinder->removeReference();
}

TEST_F(FaceSetBuildersTest, TangentSpaceNeedsTheTextureSetAndBothFrameBits)
{
    struct Row
    {
        const char* name;
        tqInt32 numTexSets;
        tqBool withTangents;
        tqInt32 texSet;
    };
    // Each row lacks one thing the computation needs: the texture set asked for, or room in the
    // format for the tangent and binormal.
    const Row rows[] = {
        {"no such texture set", 1, true, 1},
        {"no texture set at all", 0, true, 0},
        {"no frame bits", 1, false, 0},
        {"a set number past the last", 4, true, 4},
    };
    const float o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {});
        // Built without tangents, so that the builder does not compute a frame itself before the
        // call under test.
        faceSet->buildPlane(o, x, y, 1, 1, row.numTexSets, false, false);
        tqgVertexSet* set = faceSet->m_vertexSet;
        if (row.withTangents)
        {
            // The builder's own frame is zero until computeTangentSpace runs.
            set->allocate(4, tqUint16(set->m_format | VS::FORMAT_TANGENT | VS::FORMAT_BINORMAL), false);
        }
        // Discards what building recorded, so the check below sees just the calls made by
        // computeTangentSpace.
        calls();
        faceSet->computeTangentSpace(row.texSet);
        // Nothing recorded means the function gave up before working on the vertex buffer.
        EXPECT_TRUE(calls().empty());
        faceSet->removeReference();
    }
}
} // namespace
