/*
 * Small fixed-size products on raw float and double arrays, with no state kept between calls.
 * Functions that may work in place finish their arithmetic in locals and store last, while the
 * double matrix product writes straight to its output. A ray is six floats, origin then direction,
 * and its two halves go through different transforms.
 */
#include "Graphics/Common/Math/tqgMathHelpers.h"

#include "Graphics/Common/Math/tqgMathFunctions.h"

float tqgVec3Dot(const float a[3], const float b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void tqgVec3Cross(float out[3], const float a[3], const float b[3])
{
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void tqgVec3Rotate(float out[3], const float v[3], const float matrix[16])
{
    float r[3];
    for (int row = 0; row < 3; ++row)
    {
        r[row] = matrix[row] * v[0] + matrix[4 + row] * v[1] + matrix[8 + row] * v[2];
    }
    out[0] = r[0];
    out[1] = r[1];
    out[2] = r[2];
}

void tqgVec3RotateInPlace(float v[3], const float matrix[16])
{
    tqgVec3Rotate(v, v, matrix);
}

void tqgRayTransform(float ray[6], const float matrix[16])
{
    tqgVec3TransformProjective(ray, ray, matrix);
    // The direction is not made unit again, so a matrix that scales also changes its length.
    tqgVec3RotateInPlace(ray + 3, matrix);
}

void tqgVec4Copy(float dst[4], const float src[4])
{
    for (int i = 0; i < 4; ++i)
    {
        dst[i] = src[i];
    }
}

void tqgMat4TransformVec4(float out[4], const float v[4], const float m[16])
{
    float r[4];
    for (int row = 0; row < 4; ++row)
    {
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
    tqgVec4Copy(out, r);
}

void tqgPlaneFromPoints(float out[4], const float p0[3], const float p1[3], const float p2[3])
{
    float e1[3], e2[3], n[3];
    tqgVec3Sub(e1, p1, p0);
    tqgVec3Sub(e2, p2, p0);
    tqgVec3Cross(n, e1, e2);
    // When the cross product is exactly zero (coincident points, for instance), normalising leaves
    // it so and the plane comes out as four zeros.
    tqgVec3Normalize(n);
    out[0] = n[0];
    out[1] = n[1];
    out[2] = n[2];
    // With this sign a point p is on the plane when n . p equals d: the plane z = 5 with normal
    // (0, 0, 1) gives d = 5.
    out[3] = tqgVec3Dot(n, p0);
}

void tqgBoxCentre(const float box[6], float out[3])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        out[axis] = (box[axis] + box[3 + axis]) * 0.5f;
    }
}

void tqgMat4ToDouble(double dst[16], const float src[16])
{
    for (int i = 0; i < 16; ++i)
    {
        dst[i] = src[i];
    }
}

void tqgMat4dMultiply(double out[16], const double a[16], const double b[16])
{
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                sum += a[4 * k + r] * b[4 * c + k];
            }
            // Stored while later sums still read element 0 of both inputs, hence the ban on
            // aliasing.
            out[4 * c + r] = sum;
        }
    }
}

void tqgMat4dTransformVec4(double out[4], const double v[4], const double m[16])
{
    double r[4];
    for (int row = 0; row < 4; ++row)
    {
        r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    }
    for (int i = 0; i < 4; ++i)
    {
        out[i] = r[i];
    }
}

tqBool tqgRayHitsSphere(const float origin[3], const float direction[3], const float centre[3], float radius)
{
    float v[3];
    tqgVec3Sub(v, origin, centre);
    // The test measures distance properly only for a unit direction. Origin (0, 0, -5), direction
    // (0, 0, 1), centre 0 and radius 1 give b = -5, c = 24 and 25 - 24 > 0, a hit; the opposite
    // direction gives the same answer, since b is squared.
    const float b = tqgVec3Dot(v, direction);
    const float c = tqgVec3Dot(v, v) - radius * radius;
    return b * b - c > 0.0f;
}
