/*
 * Vector, 4x4 matrix and quaternion arithmetic on plain float arrays. Matrices are column-major
 * and act on column vectors, so elements 12 to 14 hold the translation; quaternions are stored x,
 * y, z, w, and angles are in radians. The matrix products and inverses build their result in a
 * local array before writing it, so the output may be the same array as an input.
 */
#include "Graphics/Common/Math/tqgMathFunctions.h"

#include <cmath>
#include <cstring>

namespace
{
// Element of row r, column c of a column-major matrix.
inline float at(const float m[16], int r, int c)
{
    // Row 1 of column 3, the y translation, is 3 * 4 + 1 = 13.
    return m[c * 4 + r];
}
} // namespace

// Each component depends on its own index alone, so out may be a or b; the same holds for the sum
// and the scaling below.
void tqgVec3Sub(float out[3], const float a[3], const float b[3])
{
    for (int i = 0; i < 3; ++i)
    {
        out[i] = a[i] - b[i];
    }
}

void tqgVec3Add(float out[3], const float a[3], const float b[3])
{
    for (int i = 0; i < 3; ++i)
    {
        out[i] = a[i] + b[i];
    }
}

void tqgVec3Scale(float out[3], const float v[3], float s)
{
    for (int i = 0; i < 3; ++i)
    {
        out[i] = v[i] * s;
    }
}

float tqgVec3Length(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Works in place and returns the length from before the change: {3, 4, 0} returns 5 and becomes
// {0.6, 0.8, 0}. A zero vector is left as it is and returns 0, which tqgMat4FromAxisAngle uses to
// detect a missing axis.
float tqgVec3Normalize(float v[3])
{
    const float length = tqgVec3Length(v);
    if (length > 0.0f)
    {
        const float inverse = 1.0f / length;
        tqgVec3Scale(v, v, inverse);
    }
    return length;
}

void tqgVec3TransformProjective(float out[3], const float p[3], const float m[16])
{
    float r[4];
    for (int i = 0; i < 4; ++i)
    {
        // The point is taken with w = 1, so the translation column is added whole. All four sums
        // are finished before out is written, which lets out be p.
        r[i] = at(m, i, 0) * p[0] + at(m, i, 1) * p[1] + at(m, i, 2) * p[2] + at(m, i, 3);
    }
    // The transformed w must not be zero. A matrix with bottom row 0 0 0 1 gives w = 1 and the
    // division changes nothing; with w = 2, {2, 4, 6} becomes {1, 2, 3}.
    const float inverseW = 1.0f / r[3];
    for (int i = 0; i < 3; ++i)
    {
        out[i] = r[i] * inverseW;
    }
}

void tqgMat4Copy(float dst[16], const float src[16])
{
    // memmove permits dst and src to be the same or overlapping, which memcpy does not.
    std::memmove(dst, src, 16 * sizeof(float));
}

void tqgMat4Identity(float m[16])
{
    for (int i = 0; i < 16; ++i)
    {
        // The diagonal sits at 0, 5, 10 and 15, the multiples of 5.
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
}

// Computes a * b, so a point transformed by the result goes through b first and then a. Swapping
// the arguments generally gives another transform.
void tqgMat4Multiply(float out[16], const float a[16], const float b[16])
{
    float r[16];
    for (int c = 0; c < 4; ++c)
    {
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += at(a, row, k) * at(b, k, c);
            }
            r[c * 4 + row] = sum;
        }
    }
    tqgMat4Copy(out, r);
}

void tqgMat4Transpose(float out[16], const float in[16])
{
    float r[16];
    for (int c = 0; c < 4; ++c)
    {
        for (int row = 0; row < 4; ++row)
        {
            r[c * 4 + row] = at(in, c, row);
        }
    }
    tqgMat4Copy(out, r);
}

// Valid only for a rotation plus a translation, where the transpose of the 3x3 part is its
// inverse. A scale of 2 would stay 2 instead of becoming 0.5; such matrices need tqgMat4Invert.
void tqgMat4InvertRigid(float out[16], const float in[16])
{
    float r[16];
    for (int c = 0; c < 3; ++c)
    {
        for (int row = 0; row < 3; ++row)
        {
            r[c * 4 + row] = at(in, c, row);
        }
        r[c * 4 + 3] = 0.0f;
    }
    for (int row = 0; row < 3; ++row)
    {
        // The new translation is the old one negated and turned by the transposed rotation, so the
        // loop above must have filled r first. With no rotation, {5, 0, 0} becomes {-5, 0, 0}.
        r[12 + row] = -(at(r, row, 0) * in[12] + at(r, row, 1) * in[13] + at(r, row, 2) * in[14]);
    }
    r[15] = 1.0f;
    tqgMat4Copy(out, r);
}

tqBool tqgMat4Invert(float out[16], const float m[16], float epsilon)
{
    // Cofactors of the column-major matrix m, laid out so that inv = adj / det in the same order.
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expands along the first column of m, whose cofactors are the first row of the adjugate, so
    // no further products are needed.
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // The negated test also rejects a NaN determinant, and out is untouched on failure. The limit
    // is absolute: a uniform scale of 0.01 has a determinant of about 0.000001 and fails with an
    // epsilon of 0.00001, although it can be inverted.
    if (!(std::fabs(determinant) > epsilon))
    {
        return false;
    }
    const float scale = 1.0f / determinant;
    for (int i = 0; i < 16; ++i)
    {
        out[i] = inv[i] * scale;
    }
    return true;
}

// Moves along the matrix's own axes, the same as multiplying by a translation on the right. With a
// scale of 2, v = {1, 0, 0} adds 2 to m[12]. The bottom row is not updated, so it is meant for
// affine matrices.
void tqgMat4TranslateLocal(float m[16], const float v[3])
{
    for (int row = 0; row < 3; ++row)
    {
        m[12 + row] += at(m, row, 0) * v[0] + at(m, row, 1) * v[1] + at(m, row, 2) * v[2];
    }
}

void tqgQuatRotateVec3(float out[3], const float q[4], const float v[3])
{
    const float w = q[3];
    const float dot = q[0] * v[0] + q[1] * v[1] + q[2] * v[2];
    const float cross[3] = {q[1] * v[2] - q[2] * v[1], q[2] * v[0] - q[0] * v[2], q[0] * v[1] - q[1] * v[0]};
    // This short form of w * w minus the squared vector part holds only for a unit quaternion; q
    // is not normalised here.
    const float a = 2.0f * w * w - 1.0f;
    float r[3];
    for (int i = 0; i < 3; ++i)
    {
        // A quarter turn about z has z and w near 0.7071. For v = {1, 0, 0}, a and dot are 0 and
        // the cross term gives y = 2 * 0.7071 * 0.7071 = 1, so the result is {0, 1, 0}.
        r[i] = a * v[i] + 2.0f * dot * q[i] + 2.0f * w * cross[i];
    }
    for (int i = 0; i < 3; ++i)
    {
        out[i] = r[i];
    }
}

void tqgQuatFromAxisAngle(float out[4], float angle, const float axis[3])
{
    // The axis is made unit before it is scaled: normalising (axis sin, cos) as a whole would turn a
    // longer axis by a different angle. Without an axis there is no turn.
    const float length = tqgVec3Length(axis);
    if (!(length > 0.0f))
    {
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
        return;
    }
    // Dividing by the length makes the axis unit within the same product. An angle of pi about {0,
    // 0, 2} gives s = 0.5, hence z = 1 and w = 0.
    const float s = std::sin(angle * 0.5f) / length;
    const float q[4] = {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle * 0.5f)};
    // The norm is already 1 apart from rounding, so this just trims the remaining error.
    const float norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (int i = 0; i < 4; ++i)
    {
        out[i] = q[i] / norm;
    }
}

void tqgMat4FromAxisAngle(float angle, float axis[3], float out[16])
{
    // The caller's axis is normalised in place and stays so after the call. An axis of zero
    // length, or one holding a NaN, yields the identity.
    if (!(tqgVec3Normalize(axis) > 0.0f))
    {
        tqgMat4Identity(out);
        return;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis[0];
    const float y = axis[1];
    const float z = axis[2];
    const float m[16] = {t * x * x + c,
                         t * x * y - s * z,
                         t * x * z + s * y,
                         0.0f,
                         t * x * y + s * z,
                         t * y * y + c,
                         t * y * z - s * x,
                         0.0f,
                         t * x * z - s * y,
                         t * y * z + s * x,
                         t * z * z + c,
                         0.0f,
                         0.0f,
                         0.0f,
                         0.0f,
                         1.0f};
    for (int i = 0; i < 16; ++i)
    {
        out[i] = m[i];
    }
}

// Rotating by the product applies b first and then a. The cross-product terms change sign when the
// operands are swapped, so the order matters. The result is not normalised, and rounding can build
// up over long chains of products.
void tqgQuatMultiply(float out[4], const float a[4], const float b[4])
{
    const float r[4] = {
        a[1] * b[2] - a[2] * b[1] + a[3] * b[0] + b[3] * a[0],
        a[2] * b[0] - a[0] * b[2] + a[3] * b[1] + b[3] * a[1],
        a[0] * b[1] - a[1] * b[0] + a[3] * b[2] + b[3] * a[2],
        a[3] * b[3] - (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]),
    };
    for (int i = 0; i < 4; ++i)
    {
        out[i] = r[i];
    }
}

// The packed order is alpha, red, green, blue from the top byte down, while out is red, green,
// blue, alpha. For example, 0x80FF0000 gives {1, 0, 0, 0.502}.
void tqgColorFromPackedARGB(float out[4], tqUint32 argb)
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float((argb >> 24) & 0xFF) / 255.0f;
}
