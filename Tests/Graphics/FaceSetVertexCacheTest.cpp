/*
 * Checks how tqgFaceSet::optimizeVertexCache reorders an indexed triangle list. Triangles of a
 * grid, in row order or shuffled, go into a primitive through listOf, are reordered on the face
 * set and come back through trianglesOf. The result is judged twice: sorted, it must equal the
 * sorted input, and a simulated vertex cache must miss no more often on it than on the input. A
 * second test checks that other kinds, strips and primitives without an index array come out
 * unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgRecordingTest FaceSetVertexCacheTest;
typedef tqgPrimitive P;

// Comparison is corner by corner, so {0, 2, 1} and {2, 1, 0} count as different although they are
// the same triangle with the same winding.
typedef std::array<tqUint16, 3> Triangle;

// A grid of cells x cells quads, two triangles each, row by row.
std::vector<Triangle> gridTriangles(tqInt32 cells)
{
    std::vector<Triangle> triangles;
    const tqInt32 width = cells + 1;
    for (tqInt32 j = 0; j < cells; ++j)
    {
        for (tqInt32 i = 0; i < cells; ++i)
        {
            // The corners of one cell: a and b on row j, c and d above them. With cells = 1 the
            // width is 2, so a to d are 0 to 3 and the triangles are {0, 2, 1} and {1, 2, 3}.
            // Indices stay within 16 bits up to 255 cells.
            const tqUint16 a = tqUint16(j * width + i), b = tqUint16(a + 1), c = tqUint16(a + width),
                           d = tqUint16(c + 1);
            triangles.push_back({a, c, b});
            triangles.push_back({b, c, d});
        }
    }
    return triangles;
}

std::vector<Triangle> shuffled(std::vector<Triangle> triangles)
{
    // A fixed seed gives the same shuffle on each run, so the miss ratios compared below do not
    // vary.
    tqUint32 seed = 99;
    for (size_t i = triangles.size() - 1; i > 0; --i)
    {
        // The unsigned product wraps at 32 bits by design. The low bits of such a generator repeat
        // after short periods, so the index is taken from the bits above the lowest eight.
        seed = seed * 1664525u + 1013904223u;
        std::swap(triangles[i], triangles[(seed >> 8) % (i + 1)]);
    }
    return triangles;
}

// Misses per triangle of a first-in first-out cache of the given size: the oracle the order is for.
double averageCacheMissRatio(const std::vector<Triangle>& triangles, size_t cacheSize)
{
    std::deque<tqUint16> cache;
    size_t misses = 0;
    for (const Triangle& t : triangles)
    {
        for (tqUint16 v : t)
        {
            // A hit leaves the vertex at its place in the queue, which makes this first-in
            // first-out and not least recently used.
            if (std::find(cache.begin(), cache.end(), v) == cache.end())
            {
                ++misses;
                cache.push_back(v);
                if (cache.size() > cacheSize)
                {
                    cache.pop_front();
                }
            }
        }
    }
    // For the two triangles of a single cell, {0, 2, 1} and {1, 2, 3}, four vertices miss, which
    // gives 4 / 2 = 2.0.
    return double(misses) / double(triangles.size());
}

tqgPrimitive* listOf(const std::vector<Triangle>& triangles)
{
    tqgPrimitive* list = new tqgPrimitive();
    // Must come before the copy, which writes straight into m_indices.
    list->setNumIndices(tqInt32(3 * triangles.size()), true);
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        std::copy(triangles[i].begin(), triangles[i].end(), list->m_indices + 3 * i);
    }
    return list;
}

std::vector<Triangle> trianglesOf(const tqgPrimitive& list)
{
    std::vector<Triangle> triangles;
    // The bound i + 2 drops an incomplete triangle at the end: 7 indices give two triangles.
    for (tqInt32 i = 0; i + 2 < list.m_numIndices; i += 3)
    {
        triangles.push_back({list.m_indices[i], list.m_indices[i + 1], list.m_indices[i + 2]});
    }
    return triangles;
}

TEST_F(FaceSetVertexCacheTest, ReorderedGridIsAPermutationThatMissesTheCacheNoMoreOften)
{
    struct Row
    {
        const char* name;
        tqInt32 kind;
        size_t cacheSize;
        std::vector<Triangle> input;
    };
    // 20 x 20 cells make 800 triangles over 21 x 21 = 441 vertices, the number of points given to
    // the face set below. As each vertex misses at least once, no order can get below 441 / 800,
    // about 0.55.
    const std::vector<Triangle> grid = gridTriangles(20);
    const Row rows[] = {
        {"kind 1, row order", 1, 16, grid},
        {"kind 1, shuffled", 1, 16, shuffled(grid)},
        {"kind 3, row order", 3, 24, grid},
        {"kind 3, shuffled", 3, 24, shuffled(grid)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, std::vector<tqgTestPoint>(441));
        faceSet->addPrimitive(listOf(row.input));
        faceSet->optimizeVertexCache(row.kind);
        const std::vector<Triangle> output = trianglesOf(*faceSet->m_primitives[0]);
        // Every triangle once, each with its corners in their order (so its winding is kept).
        std::vector<Triangle> sortedIn = row.input, sortedOut = output;
        std::sort(sortedIn.begin(), sortedIn.end());
        std::sort(sortedOut.begin(), sortedOut.end());
        EXPECT_EQ(sortedOut, sortedIn);
        const double before = averageCacheMissRatio(row.input, row.cacheSize);
        const double after = averageCacheMissRatio(output, row.cacheSize);
        EXPECT_LE(after, before);
        // The row order misses about once per triangle (1.05 for this grid), a shuffle nearly three
        // times; the new order well below either.
        EXPECT_LT(after, 0.9) << before;
        faceSet->removeReference();
    }
}

TEST_F(FaceSetVertexCacheTest, OtherKindsAndStripsAreLeftAsTheyAre)
{
    const std::vector<Triangle> input = shuffled(gridTriangles(4));
    for (tqInt32 kind : {0, 2, 4, -1})
    {
        SCOPED_TRACE(kind);
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, std::vector<tqgTestPoint>(25));
        faceSet->addPrimitive(listOf(input));
        faceSet->optimizeVertexCache(kind);
        // Compared without sorting, so even a mere change of order would fail here.
        EXPECT_EQ(trianglesOf(*faceSet->m_primitives[0]), input);
        faceSet->removeReference();
    }
    tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, std::vector<tqgTestPoint>(8));
    faceSet->addPrimitive(tqgMakePrimitive(P::TYPE_TRIANGLE_STRIP, {5, 0, 6, 1, 7, 2}));
    faceSet->addPrimitive(tqgMakeConsecutivePrimitive(P::TYPE_TRIANGLE_LIST, 0, 6));
    faceSet->optimizeVertexCache(1);
    EXPECT_EQ(tqgIndicesOf(*faceSet->m_primitives[0]), (std::vector<tqUint16>{5, 0, 6, 1, 7, 2}));
    // This primitive runs over consecutive vertices and has no index array; the call must not give
    // it one.
    EXPECT_EQ(faceSet->m_primitives[1]->m_indices, nullptr);
    faceSet->removeReference();
}
} // namespace
