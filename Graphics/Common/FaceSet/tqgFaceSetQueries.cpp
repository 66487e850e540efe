// Boxes and ray hits of a face set: the readers of vertex data at index values, each checked against
// the vertex count.

#include <immintrin.h>

#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"

namespace
{
// The output must not be one of the inputs: out[0] is written before a[0] and b[0] are read.
void cross(float out[3], const float a[3], const float b[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Both callers use this between lock and unlock, with a vertex already checked against the count.
const float* positionOf(tqgVertexSet& set, tqUint32 vertex)
{
    return reinterpret_cast<const float*>(
        set.getVertexComponentData(tqgVertexSet::COMPONENT_POSITION, tqInt32(vertex)));
}

// Walks the triangles of one primitive as the ray test sees them, with the corners in the order tested.
// Triangles with a corner at or past numVertices are not visited; strips skip triangles with two equal
// corners, the winding parity still advancing.
template <typename Visit>
void forEachTriangle(const tqgPrimitive& primitive, tqInt32 numVertices, Visit visit)
{
    const tqInt32 count = primitive.m_numIndices;
    const auto inside = [numVertices](tqUint32 v) { return v < tqUint32(numVertices); };
    if (primitive.m_type == tqgPrimitive::TYPE_TRIANGLE_LIST)
    {
        // Integer division drops leftover indices: 8 indices give 2 triangles.
        for (tqInt32 k = 0; k < count / 3; ++k)
        {
            const tqUint32 a = primitive.getVertex(3 * k), b = primitive.getVertex(3 * k + 1);
            const tqUint32 c = primitive.getVertex(3 * k + 2);
            if (inside(a) && inside(b) && inside(c))
            {
                visit(k, a, b, c);
            }
        }
        return;
    }
    if (count < 3)
    {
        return;
    }
    // The strip is read through a sliding window: a and b carry over, so each step fetches one new
    // entry.
    tqUint32 a = primitive.getVertex(0), b = primitive.getVertex(1);
    for (tqInt32 k = 0; k < count - 2; ++k)
    {
        const tqUint32 c = primitive.getVertex(k + 2);
        if (a != b && b != c && a != c && inside(a) && inside(b) && inside(c))
        {
            if ((k & 1) == 0)
            {
                visit(k, a, b, c);
            }
            else
            {
                // Swapping the last two corners undoes the alternating winding of a strip: entries
                // 0, 1, 2, 3 give (0, 1, 2) and then (1, 3, 2).
                visit(k, a, c, b);
            }
        }
        // The window moves on after skipped triangles too, so k, which the ray hit reports, counts
        // them as well.
        a = b;
        b = c;
    }
}
} // namespace

// The ray is an origin followed by a direction, which need not be normalised; t is measured in
// lengths of that direction and can be negative. The hit point is c0 + u * edge1 + v * edge2. On a
// miss t, u and v are left unwritten.
tqBool tqgRayTriangleIntersect(const float ray[6], const float c0[3], const float c1[3], const float c2[3],
                               float& t, float& u, float& v)
{
    const float* origin = ray;
    const float* direction = ray + 3;
    float edge1[3], edge2[3], p[3], s[3], q[3];
    for (int i = 0; i < 3; ++i)
    {
        edge1[i] = c1[i] - c0[i];
        edge2[i] = c2[i] - c0[i];
        s[i] = origin[i] - c0[i];
    }
    cross(p, direction, edge2);
    const float det = dot(edge1, p);
    // The test is one-sided. With corners (0,0,0), (1,0,0), (0,1,0), the direction (0,0,-1) gives
    // det = 1 and passes, while (0,0,1) gives -1 and is rejected. Rays parallel to the triangle
    // and degenerate triangles end here too, so the divisions below have a positive divisor.
    if (det < 1e-6f)
    {
        return false;
    }
    const float uu = dot(s, p);
    // uu and vv are still scaled by det, so they are compared with det instead of 1, and the
    // division waits until the hit is certain.
    if (uu < 0.0f || uu > det)
    {
        return false;
    }
    cross(q, s, edge1);
    const float vv = dot(direction, q);
    if (vv < 0.0f || uu + vv > det)
    {
        return false;
    }
    t = dot(edge2, q) / det;
    u = uu / det;
    v = vv / det;
    return true;
}

// Finds the nearest hit over all primitives. The result counts how often a nearer hit replaced the
// best one, so it depends on the order: distances 5, 3, 4 return 2, but 3, 4, 5 return 1. When it
// is zero, hit has not been written.
tqInt32 tqgFaceSet::intersectRay(const float ray[6], tqgFaceSetHit& hit)
{
    if (m_vertexSet == nullptr || m_primitives.isEmpty())
    {
        return 0;
    }
    tqgVertexSet& set = *m_vertexSet;
    if (set.lock(tqgVertexSet::LOCK_READ, 0, -1) == nullptr)
    {
        set.unlock(0, -1);
        return 0;
    }
    float best = 3.4028235e38f;
    tqInt32 count = 0;
    for (tqInt32 p = 0; p < m_primitives.getSize(); ++p)
    {
        forEachTriangle(*m_primitives[p], set.m_numVertices,
                        [&](tqInt32 k, tqUint32 a, tqUint32 b, tqUint32 c)
                        {
                            float t, u, v;
                            // Hits at or behind the origin are dropped, and of two equal distances
                            // the first one found stays.
                            if (tqgRayTriangleIntersect(ray, positionOf(set, a), positionOf(set, b),
                                                        positionOf(set, c), t, u, v) &&
                                t > 0.0f && t < best)
                            {
                                ++count;
                                best = t;
                                // The corners are stored in the order tested, so an odd strip
                                // triangle has its last two swapped compared with the strip.
                                hit = {t, p, k, {tqInt32(a), tqInt32(b), tqInt32(c)}};
                            }
                        });
    }
    set.unlock(0, -1);
    return count;
}

// Grows the box passed in, so the caller must initialise min and max. Only vertices that a
// primitive refers to count, and without a valid one the box keeps its values.
void tqgFaceSet::computeAABB(float min[3], float max[3])
{
    if (m_vertexSet == nullptr || m_primitives.isEmpty())
    {
        return;
    }
    tqgVertexSet& set = *m_vertexSet;
    if (set.lock(tqgVertexSet::LOCK_READ, 0, -1) == nullptr)
    {
        set.unlock(0, -1);
        return;
    }
    // A negative count is clamped first, as the conversion to unsigned would turn it into a huge
    // limit.
    const tqUint32 numVertices = tqUint32(set.m_numVertices > 0 ? set.m_numVertices : 0);
    // The aligned path reads four floats of each position at once; the fourth lane is dropped. Those
    // 16 bytes must also lie inside the vertex (or the run element), or the last read would pass the end.
    const tqInt64 room =
        set.m_interleaved
            ? tqInt64(set.m_stride) - set.m_componentOffset[tqgVertexSet::COMPONENT_POSITION]
            : tqgVertexSet::getElementSize(set.m_componentType[tqgVertexSet::COMPONENT_POSITION]);
    // For example, a stride of 32 with the position at offset 16 leaves exactly 16 bytes and
    // qualifies; a separate run of 12-byte elements takes the plain path.
    const tqBool aligned = set.isComponentAligned(tqgVertexSet::COMPONENT_POSITION, 16) && room >= 16;
    // Both registers start from the caller's box, so the aligned path extends it just as the plain
    // path does.
    __m128 low = _mm_setr_ps(min[0], min[1], min[2], 0.0f);
    __m128 high = _mm_setr_ps(max[0], max[1], max[2], 0.0f);
    for (const tqgPrimitive* primitive : m_primitives)
    {
        for (tqInt32 i = 0; i < primitive->m_numIndices; ++i)
        {
            const tqUint32 vertex = primitive->getVertex(i);
            if (vertex >= numVertices)
            {
                continue;
            }
            const float* p = positionOf(set, vertex);
            if (aligned)
            {
                const __m128 point = _mm_load_ps(p);
                // (point < low ? point : low) lane by lane, like the plain path, NaN included.
                low = _mm_min_ps(point, low);
                high = _mm_max_ps(point, high);
                continue;
            }
            for (int axis = 0; axis < 3; ++axis)
            {
                // A NaN coordinate fails both comparisons and leaves the bounds as they were.
                max[axis] = p[axis] > max[axis] ? p[axis] : max[axis];
                min[axis] = p[axis] < min[axis] ? p[axis] : min[axis];
            }
        }
    }
    // The plain path has already updated min and max in place; only the register results still
    // need copying out.
    if (aligned)
    {
        alignas(16) float lowOut[4], highOut[4];
        _mm_store_ps(lowOut, low);
        _mm_store_ps(highOut, high);
        for (int axis = 0; axis < 3; ++axis)
        {
            min[axis] = lowOut[axis];
            max[axis] = highOut[axis];
        }
    }
    set.unlock(0, -1);
}
