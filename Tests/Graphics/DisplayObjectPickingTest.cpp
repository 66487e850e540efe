/*
 * Checks on random data that the camera's project and unProject and the display object's ray test
 * agree with each other. A trial places a random triangle with a random rigid transform, projects
 * its world centroid to a pixel, turns that pixel back into a world ray and expects a hit close to
 * the centroid. The hit point comes back in object space, so it goes through the same matrix
 * before the comparison. The small vector and matrix helpers are the test's own, which keeps the
 * expected values independent of the code under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Material/tqgMaterialFaceSet.h"
#include "Support/tqgGeometryTestUtil.h"

namespace
{
typedef tqgRecordingTest DisplayObjectPickingTest;

struct V3
{
    float x, y, z;
};
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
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

// The column-major matrix of the unit quaternion (x, y, z, w), then the translation.
void rigid(const float q[4], V3 t, float m[16])
{
    // The quaternion must have unit length, or the matrix would not be a pure rotation. A quarter
    // turn about z, with z and w both the square root of one half, gives 0, 1, 0, 0 as the first
    // four values: x turns into +y.
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float values[16] = {1 - 2 * (y * y + z * z),
                              2 * (x * y + w * z),
                              2 * (x * z - w * y),
                              0,
                              2 * (x * y - w * z),
                              1 - 2 * (x * x + z * z),
                              2 * (y * z + w * x),
                              0,
                              2 * (x * z + w * y),
                              2 * (y * z - w * x),
                              1 - 2 * (x * x + y * y),
                              0,
                              t.x,
                              t.y,
                              t.z,
                              1};
    std::copy(values, values + 16, m);
}

// Treats p as a point with a fourth coordinate of 1, so the translation in m[12] to m[14] is
// added. The bottom row is not read, which suits the matrices that rigid makes.
V3 apply(const float m[16], V3 p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

TEST_F(DisplayObjectPickingTest, RandomObjectsAreHitAtTheProjectedCentreOfAVisibleTriangle)
{
    const tqInt32 width = 1600, height = 1200;
    tqgCamera* camera = tqgCamera::s_create();
    const V3 eye{camera->m_from[0], camera->m_from[1], camera->m_from[2]};
    // The fixed seed repeats the same draws on the same standard library, so the trial number in a
    // failure message can be found again.
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    tqInt32 tested = 0;
    // Unsuitable draws are thrown away, so there are up to 400 attempts for 200 tested triangles.
    for (int trial = 0; trial < 400 && tested < 200; ++trial)
    {
        V3 corners[3];
        for (V3& c : corners)
        {
            c = {unit(random), unit(random), unit(random)};
        }
        float q[4] = {unit(random), unit(random), unit(random), unit(random)};
        const float qn = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        // Dividing by a very small length would magnify rounding errors, and a length of 0 would
        // give no rotation at all.
        if (qn < 0.1f)
        {
            continue;
        }
        for (float& c : q)
        {
            c /= qn;
        }
        float m[16];
        rigid(q, {2 * unit(random), 2 * unit(random), 2 * unit(random)}, m);
        V3 world[3] = {apply(m, corners[0]), apply(m, corners[1]), apply(m, corners[2])};
        V3 normal = cross(world[1] - world[0], world[2] - world[0]);
        // The cross product of two edges has twice the triangle's area as its length. Divided by
        // the perimeter, this gives the radius of the inscribed circle: a 3-4-5 triangle has 12 /
        // 12 = 1. The filter below asks for at least 0.1.
        const float area2 = length(normal);
        const float perimeter =
            length(world[1] - world[0]) + length(world[2] - world[1]) + length(world[0] - world[2]);
        const V3 centroid{(world[0].x + world[1].x + world[2].x) / 3,
                          (world[0].y + world[1].y + world[2].y) / 3,
                          (world[0].z + world[1].z + world[2].z) / 3};
        const V3 toEye = eye - centroid;
        // The cosine of the angle between the normal and the direction to the eye. The limit of
        // 0.3 below leaves out triangles turned more than about 72 degrees away, and a negative
        // value means that the back is seen.
        const float facing = dot(normal, toEye) / (area2 * length(toEye));
        // Skinny or edge-on triangles leave no room around the centre for a pixel's rounding.
        if (area2 / perimeter < 0.1f || std::fabs(facing) < 0.3f)
        {
            continue;
        }
        // Swapping two corners reverses the winding and so the normal. The centroid does not
        // depend on the corner order and stays valid.
        if (facing < 0.0f)
        {
            std::swap(corners[1], corners[2]); // the ray test is one-sided: face the camera
        }
        ++tested;
        SCOPED_TRACE(trial);

        tqgDisplayObject* object = tqgDisplayObject::s_create();
        tqgFaceSet* faceSet = tqgMakeFaceSet(m_context, {{corners[0].x, corners[0].y, corners[0].z},
                                                         {corners[1].x, corners[1].y, corners[1].z},
                                                         {corners[2].x, corners[2].y, corners[2].z}});
        faceSet->addPrimitive(tqgMakeConsecutivePrimitive(tqgPrimitive::TYPE_TRIANGLE_LIST, 0, 3));
        tqgMaterialFaceSet* entry = tqgMaterialFaceSet::s_create();
        entry->addFaceSet(faceSet);
        tqgGeometry* geometry = tqgGeometry::s_create();
        geometry->addMaterialFaceSet(entry);
        object->addGeometry(geometry);
        // The containers keep references of their own, so after these three releases the object is
        // the last holder and its removal frees the whole chain.
        geometry->removeReference();
        entry->removeReference();
        faceSet->removeReference();
        object->setTransform(m, false);

        const float c[3] = {centroid.x, centroid.y, centroid.z};
        float window[3];
        camera->project(c, width, height, window);
        // Depths 0 and 1 are the two ends the ray is built from below, so the centroid has to lie
        // between them to be on that stretch.
        ASSERT_GT(window[2], 0.0f);
        ASSERT_LT(window[2], 1.0f);
        // Rounding to a whole pixel moves the ray off the centroid by up to half a pixel each way.
        // The triangle filter and the tolerance of 0.03 at the end leave room for that.
        const tqInt32 px = tqInt32(std::lround(window[0])), py = tqInt32(std::lround(window[1]));
        float nearPoint[3], farPoint[3];
        camera->unProject(px, py, 0.0f, width, height, nearPoint);
        camera->unProject(px, py, 1.0f, width, height, farPoint);
        // Origin first, then direction. The direction is the unnormalised step from the near to
        // the far point; the test compares points and so does not depend on the unit of the hit
        // distance.
        const float ray[6] = {nearPoint[0],
                              nearPoint[1],
                              nearPoint[2],
                              farPoint[0] - nearPoint[0],
                              farPoint[1] - nearPoint[1],
                              farPoint[2] - nearPoint[2]};
        tqgDisplayObjectHit hit;
        ASSERT_EQ(object->intersectRay(ray, 0, hit), 1);
        EXPECT_EQ(hit.m_geometry, 0);
        const V3 at = apply(m, {hit.m_point[0], hit.m_point[1], hit.m_point[2]});
        EXPECT_LT(length(at - centroid), 0.03f);
        object->removeReference();
    }
    // Keeps the test from passing on almost nothing if the filters ever reject most of the draws.
    EXPECT_GE(tested, 100);
    camera->removeReference();
}
} // namespace
