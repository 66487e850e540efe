/*
 * Tests vector, quaternion, matrix and colour functions against results worked out by hand. Cases
 * that yield a list of floats sit in a table: each row runs a function on fixed inputs, and one
 * test compares what it returns with the expected list. Refusing a singular matrix, normalizing a
 * zero vector and exact copying have tests of their own. Matrices are column-major with the
 * translation in elements 12 to 14, and quaternions are stored as x, y, z, w.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Graphics/Common/Math/tqgMathFunctions.h"

namespace
{
const float kHalfRoot2 = 0.70710678f;

// The expected list sets how many elements are read, so actual must point to at least that many. A
// tolerance of 0 asks for exact equality.
void expectNear(const float* actual, const std::vector<float>& expected, float tolerance = 1e-5f)
{
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
    }
}

// A rotation of 90 degrees about z followed by the translation (1, 2, 3), column-major: x goes to y.
const float kRigid[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};

// One row per case: a name, the function run on fixed inputs, and the result worked out by hand.
struct Case
{
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture. They can still use kRigid,
    // which lives at namespace scope.
    std::vector<float> (*run)();
    std::vector<float> expected;
};

const Case kCases[] = {
    {"quaternion of 90 degrees about z turns x into y",
     []
     {
         // A quaternion holds the half angle: sin 45 degrees in z and cos 45 degrees in w.
         const float q[4] = {0, 0, kHalfRoot2, kHalfRoot2};
         const float v[3] = {1, 0, 0};
         float out[3];
         tqgQuatRotateVec3(out, q, v);
         return std::vector<float>(out, out + 3);
     },
     {0, 1, 0}},
    {"quaternion rotation equals the rotation matrix of the same turn (120 degrees about (1,1,1))",
     []
     {
         // 120 degrees about the diagonal cycles the axes: (x, y, z) -> (z, x, y).
         const float axis[3] = {1, 1, 1};
         float q[4];
         // The angle is 120 degrees in radians. Its half has sine 0.866, which divided by the axis
         // length 1.732 gives 0.5, and cosine 0.5, so q is (0.5, 0.5, 0.5, 0.5).
         tqgQuatFromAxisAngle(q, 2.0943951f, axis);
         const float v[3] = {1, 2, 3};
         float out[3];
         tqgQuatRotateVec3(out, q, v);
         return std::vector<float>(out, out + 3);
     },
     {3, 1, 2}},
    {"axis-angle with an axis of length 2 gives a unit quaternion",
     []
     {
         const float axis[3] = {0, 0, 2};
         float q[4];
         // Half of pi has sine 1 and cosine 0. If the axis were not normalized, z would come out
         // as 2.
         tqgQuatFromAxisAngle(q, 3.14159265f, axis);
         return std::vector<float>(q, q + 4);
     },
     {0, 0, 1, 0}},
    {"Hamilton product i j = k",
     []
     {
         const float i[4] = {1, 0, 0, 0};
         const float j[4] = {0, 1, 0, 0};
         float out[4];
         tqgQuatMultiply(out, i, j);
         return std::vector<float>(out, out + 4);
     },
     {0, 0, 1, 0}},
    {"Hamilton product of (1,2,3,4) and (5,6,7,8)",
     []
     {
         const float a[4] = {1, 2, 3, 4};
         const float b[4] = {5, 6, 7, 8};
         float out[4];
         tqgQuatMultiply(out, a, b);
         return std::vector<float>(out, out + 4);
     },
     // vector: a x b = (-4, 8, -4), + 4 (5,6,7) + 8 (1,2,3) = (24, 48, 48); real: 32 - 38 = -6
     {24, 48, 48, -6}},
    {"rigid inverse times the matrix is the identity",
     []
     {
         float inverse[16];
         float product[16];
         tqgMat4InvertRigid(inverse, kRigid);
         // The inverse stands on the left, so the product first applies kRigid and then undoes it.
         tqgMat4Multiply(product, inverse, kRigid);
         return std::vector<float>(product, product + 16);
     },
     {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"rigid inverse: rotation transposed, translation -(R^T t)",
     []
     {
         float inverse[16];
         tqgMat4InvertRigid(inverse, kRigid);
         return std::vector<float>(inverse, inverse + 16);
     },
     // R^T turns y into x; R^T (1, 2, 3) = (2, -1, 3).
     {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -2, 1, -3, 1}},
    {"projective divide by w",
     []
     {
         // Scales by 2 and puts x into w (row 3 = (1, 0, 0, 1)).
         const float m[16] = {2, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
         const float p[3] = {1, 2, 3};
         float out[3];
         tqgVec3TransformProjective(out, p, m);
         return std::vector<float>(out, out + 3);
     },
     // (2, 4, 6) / (1 + 1)
     {1, 2, 3}},
    {"projective transform of a point by the rigid matrix",
     []
     {
         const float p[3] = {1, 0, 0};
         float out[3];
         // The turn takes (1, 0, 0) to (0, 1, 0) and the translation adds (1, 2, 3). Here w stays
         // 1, so the divide changes nothing.
         tqgVec3TransformProjective(out, p, kRigid);
         return std::vector<float>(out, out + 3);
     },
     {1, 3, 3}},
    {"ARGB 0x80FF4000 unpacked into r, g, b, a",
     []
     {
         float out[4];
         // Alpha is the top byte of the packed value but the last output: 0x80 is 128, 0xFF red,
         // 0x40 is 64 for green, and blue is 0.
         tqgColorFromPackedARGB(out, 0x80FF4000);
         return std::vector<float>(out, out + 4);
     },
     {1.0f, 64.0f / 255.0f, 0.0f, 128.0f / 255.0f}},
    {"product a b applies b first (column vectors)",
     []
     {
         // a translates by (5, 0, 0), b scales by 2: a b maps (1, 1, 1) to (7, 2, 2).
         const float a[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
         const float b[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
         float ab[16];
         tqgMat4Multiply(ab, a, b);
         const float p[3] = {1, 1, 1};
         float out[3];
         tqgVec3TransformProjective(out, p, ab);
         return std::vector<float>(out, out + 3);
     },
     {7, 2, 2}},
    {"transpose",
     []
     {
         float m[16];
         for (int i = 0; i < 16; ++i)
         {
             m[i] = float(i);
         }
         // Input and output are the same array, so the function must not overwrite an element
         // before it has read it.
         tqgMat4Transpose(m, m);
         return std::vector<float>(m, m + 16);
     },
     {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}},
    {"local translation moves along the matrix's own axes",
     []
     {
         float m[16];
         // The translation works in place and kRigid is const, so a copy is needed.
         for (int i = 0; i < 16; ++i)
         {
             m[i] = kRigid[i];
         }
         const float v[3] = {1, 0, 0};
         // The matrix's own x axis points along world y, so one step along it takes (1, 2, 3) to
         // (1, 3, 3).
         tqgMat4TranslateLocal(m, v);
         return std::vector<float>(m + 12, m + 16);
     },
     {1, 3, 3, 1}},
    {"general inverse of a scale-and-translate matrix",
     []
     {
         const float m[16] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 1, 2, 3, 1};
         float out[16];
         // The determinant is 2 * 4 * 0.5 = 4, far above the limit of 0.001. The translation
         // becomes (-1/2, -2/4, -3/0.5). EXPECT is used because ASSERT cannot return from a
         // function that yields a value.
         EXPECT_TRUE(tqgMat4Invert(out, m, 0.001f));
         return std::vector<float>(out, out + 16);
     },
     {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 2, 0, -0.5f, -0.5f, -6, 1}},
    {"sub, add, scale, length, normalize",
     []
     {
         const float a[3] = {4, 6, 3};
         const float b[3] = {1, 2, 3};
         float d[3];
         float s[3];
         tqgVec3Sub(d, a, b); // (3, 4, 0)
         tqgVec3Add(s, a, b); // (5, 8, 6)
         tqgVec3Scale(s, s, 0.5f);
         const float length = tqgVec3Length(d);
         // Normalizing changes d in place and returns the length it had before, so both lengths
         // are 5 and d becomes (0.6, 0.8, 0).
         const float former = tqgVec3Normalize(d);
         return std::vector<float>{d[0], d[1], d[2], s[0], s[1], s[2], length, former};
     },
     {0.6f, 0.8f, 0, 2.5f, 4, 3, 5, 5}},
};

TEST(GraphicsMath, HandWorkedCases)
{
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<float> actual = c.run();
        // ASSERT, because a shorter result would make expectNear read past its end.
        ASSERT_EQ(actual.size(), c.expected.size());
        expectNear(actual.data(), c.expected);
    }
}

TEST(GraphicsMath, SingularInverseLeavesOutputUnchanged)
{
    // Determinant 1e-8 (scale 1e-4, 1e-4, 1).
    const float m[16] = {1e-4f, 0, 0, 0, 0, 1e-4f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float out[16];
    for (int i = 0; i < 16; ++i)
    {
        // A marker that does not occur in the matrix, so a partly written result would show.
        out[i] = 42.0f;
    }
    // The determinant lies under the limit of 1e-6 passed here, so the call has to refuse.
    EXPECT_FALSE(tqgMat4Invert(out, m, 1e-6f));
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(out[i], 42.0f);
    }
}

TEST(GraphicsMath, NormalizingZeroVectorKeepsItFinite)
{
    float v[3] = {0, 0, 0};
    // Dividing by the zero length would give NaN, which fails the comparisons with 0 below.
    EXPECT_EQ(tqgVec3Normalize(v), 0.0f);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
}

TEST(GraphicsMath, IdentityAndCopy)
{
    float m[16];
    tqgMat4Identity(m);
    expectNear(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 0.0f);
    float c[16];
    tqgMat4Copy(c, kRigid);
    expectNear(c, std::vector<float>(kRigid, kRigid + 16), 0.0f);
}
} // namespace
