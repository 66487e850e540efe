// Tangent frames from the texture mapping: per triangle the directions in which s and t grow, summed
// at the corners and made perpendicular to each vertex's normal.

#include <cmath>

#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

namespace
{
// One per vertex, holding plain sums: nothing is normalised before writeFrame, so a triangle over
// which the texture is stretched further pulls harder on its corners.
struct Accumulator
{
    float tangent[3];
    float binormal[3];
};

const float* component(tqgVertexSet& set, tqInt32 which, tqUint32 vertex)
{
    return reinterpret_cast<const float*>(set.getVertexComponentData(which, tqInt32(vertex)));
}

void addTriangle(tqgVertexSet& set, tqInt32 texComponent, const tqUint32 v[3], tqArray<Accumulator>& sums)
{
    const float* p0 = component(set, tqgVertexSet::COMPONENT_POSITION, v[0]);
    const float* p1 = component(set, tqgVertexSet::COMPONENT_POSITION, v[1]);
    const float* p2 = component(set, tqgVertexSet::COMPONENT_POSITION, v[2]);
    const float* t0 = component(set, texComponent, v[0]);
    const float* t1 = component(set, texComponent, v[1]);
    const float* t2 = component(set, texComponent, v[2]);
    float e1[3], e2[3];
    tqgVec3Sub(e1, p1, p0);
    tqgVec3Sub(e2, p2, p0);
    const float s1 = t1[0] - t0[0], u1 = t1[1] - t0[1];
    const float s2 = t2[0] - t0[0], u2 = t2[1] - t0[1];
    // Solves e1 = s1 T + u1 B and e2 = s2 T + u2 B for the directions T and B; the determinant d
    // is negative where the mapping is mirrored. With e1 = (2, 0, 0), e2 = (0, 2, 0), s1 = u2 =
    // 0.5 and u1 = s2 = 0, d is 0.25, r is 4 and T comes to (4, 0, 0): four units of length for
    // one unit of s.
    const float d = s1 * u2 - s2 * u1;
    // A mapping that squeezes the triangle to a line has no direction to divide by.
    const float r = std::fabs(d) <= 0.0001f ? 1.0f : 1.0f / d;
    for (tqInt32 c = 0; c < 3; ++c)
    {
        Accumulator& sum = sums[tqInt32(v[c])];
        for (int k = 0; k < 3; ++k)
        {
            sum.tangent[k] += (u2 * e1[k] - u1 * e2[k]) * r;
            sum.binormal[k] += (s1 * e2[k] - s2 * e1[k]) * r;
        }
    }
}

void accumulatePrimitive(tqgVertexSet& set, tqInt32 texComponent, const tqgPrimitive& primitive,
                         tqArray<Accumulator>& sums)
{
    const tqBool strip = primitive.m_type != tqgPrimitive::TYPE_TRIANGLE_LIST;
    const tqInt32 triangles = primitive.getNumTriangles();
    for (tqInt32 j = 0; j < triangles; ++j)
    {
        // The odd triangles of a strip are not turned round here: swapping two corners flips the
        // sign of d and of both numerators, so whenever r is 1 / d the result is the same.
        const tqInt32 base = strip ? j : 3 * j;
        const tqUint32 v[3] = {primitive.getVertex(base), primitive.getVertex(base + 1),
                               primitive.getVertex(base + 2)};
        const tqUint32 count = tqUint32(set.m_numVertices);
        // Triangles with a repeated corner span no area, and a vertex number at or past count
        // would reach outside both the vertex data and sums.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2] || v[0] >= count || v[1] >= count || v[2] >= count)
        {
            continue;
        }
        addTriangle(set, texComponent, v, sums);
    }
}

// x' = normalised (x - (n . x) n) into x's own component; the other one n x x' or x' x n, whichever
// keeps the side on which the other sum lay.
void writeFrame(tqgVertexSet& set, tqInt32 vertex, const Accumulator& sum)
{
    const float* n = component(set, tqgVertexSet::COMPONENT_NORMAL, tqUint32(vertex));
    // The tangent leads unless its sum is shorter than about 0.32, as when opposite directions
    // cancel at a vertex; then the binormal leads and the tangent is derived from it.
    const tqBool tangentFirst = tqgVec3Dot(sum.tangent, sum.tangent) > 0.1f;
    const float* x = tangentFirst ? sum.tangent : sum.binormal;
    const float* y = tangentFirst ? sum.binormal : sum.tangent;
    const float nx = tqgVec3Dot(n, x);
    // The result is perpendicular to n only if n has unit length. With n = (0, 0, 1) and x = (3,
    // 0, 4), nx is 4 and xPrime is (3, 0, 0), which normalises to (1, 0, 0).
    float xPrime[3] = {x[0] - nx * n[0], x[1] - nx * n[1], x[2] - nx * n[2]};
    tqgVec3Normalize(xPrime);
    float nCrossX[3], other[3];
    // x serves as well as xPrime for this test: the two differ by a multiple of n, which adds
    // nothing to a cross product with n, and only the sign against y matters.
    tqgVec3Cross(nCrossX, n, x);
    if (tqgVec3Dot(nCrossX, y) >= 0.0f)
    {
        tqgVec3Cross(other, n, xPrime);
    }
    else
    {
        tqgVec3Cross(other, xPrime, n);
    }
    set.setVertexComponent(tangentFirst ? tqgVertexSet::COMPONENT_TANGENT : tqgVertexSet::COMPONENT_BINORMAL,
                           vertex, xPrime);
    set.setVertexComponent(tangentFirst ? tqgVertexSet::COMPONENT_BINORMAL : tqgVertexSet::COMPONENT_TANGENT,
                           vertex, other);
}
} // namespace

void tqgFaceSet::computeTangentSpace(tqInt32 texSet)
{
    if (m_vertexSet == nullptr || m_vertexSet->m_numVertices <= 0 || texSet < 0 || texSet > 3)
    {
        return;
    }
    tqgVertexSet& set = *m_vertexSet;
    const tqUint32 format = set.m_format;
    const tqInt32 texComponent = tqgVertexSet::COMPONENT_TEXCOORD0 + texSet;
    // The tangent and binormal must already be part of the format: they are filled in here, not
    // added.
    if (!set.hasComponent(texComponent) ||
        (format & (tqgVertexSet::FORMAT_COLOR | tqgVertexSet::FORMAT_TEXCOORD0)) == 0 ||
        !set.hasComponent(tqgVertexSet::COMPONENT_TANGENT) ||
        !set.hasComponent(tqgVertexSet::COMPONENT_BINORMAL) ||
        !set.hasComponent(tqgVertexSet::COMPONENT_NORMAL))
    {
        return;
    }
    if (set.lock(tqgVertexSet::LOCK_READ_WRITE, 0, -1) == nullptr)
    {
        set.unlock(0, -1);
        return;
    }
    tqArray<Accumulator> sums;
    if (sums.setSize(set.m_numVertices, Accumulator{{0, 0, 0}, {0, 0, 0}}) != TQ_SUCCESS)
    {
        set.unlock(0, -1);
        return;
    }
    // Every primitive is summed before the first frame is written, so a vertex shared between
    // primitives gets one frame blended from the triangles of both.
    for (const tqgPrimitive* primitive : m_primitives)
    {
        accumulatePrimitive(set, texComponent, *primitive, sums);
    }
    for (tqInt32 vertex = 0; vertex < set.m_numVertices; ++vertex)
    {
        writeFrame(set, vertex, sums[vertex]);
    }
    set.unlock(0, -1);
}
