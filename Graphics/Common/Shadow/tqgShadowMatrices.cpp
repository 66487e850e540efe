/*
 * Builds the projection and view matrices of the shadow-map path by writing straight into the
 * caller's array. Each builder sets all sixteen elements, so the array needs no preparation, and
 * the field-of-view form only works out a window size for the plain perspective one.
 */
#include "Graphics/Common/Shadow/tqgShadowMatrices.h"

#include <cmath>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

namespace
{
void clear(float out[16])
{
    for (int i = 0; i < 16; ++i)
    {
        out[i] = 0.0f;
    }
}
} // namespace

void tqgMat4Perspective(float out[16], float width, float height, float zNear, float zFar)
{
    clear(out);
    out[0] = 2.0f * zNear / width;
    out[5] = 2.0f * zNear / height;
    out[10] = zFar / (zFar - zNear);
    out[11] = 1.0f;
    out[14] = zNear * zFar / (zNear - zFar);
}

void tqgMat4PerspectiveFov(float out[16], float fovY, float aspect, float zNear, float zFar)
{
    const float height = 2.0f * zNear * std::tan(fovY * 0.5f);
    tqgMat4Perspective(out, height * aspect, height, zNear, zFar);
}

void tqgMat4OrthoOffCenter(float out[16], float left, float right, float bottom, float top, float zNear,
                           float zFar)
{
    clear(out);
    out[0] = 2.0f / (right - left);
    out[5] = 2.0f / (top - bottom);
    out[10] = 1.0f / (zFar - zNear);
    // With left 2 and right 6 the scale is 2 / 4 = 0.5 and this offset 8 / -4 = -2, so x = 2 lands
    // on -1 and x = 6 on 1.
    out[12] = (left + right) / (left - right);
    out[13] = (top + bottom) / (bottom - top);
    out[14] = zNear / (zNear - zFar);
    out[15] = 1.0f;
}

void tqgMat4LookAt(float out[16], const float eye[3], const float at[3], const float up[3])
{
    float z[3], x[3], y[3];
    tqgVec3Sub(z, at, eye);
    tqgVec3Normalize(z);
    // up must not be parallel to at - eye: the product would be zero and leave x without a
    // direction.
    tqgVec3Cross(x, up, z);
    tqgVec3Normalize(x);
    tqgVec3Cross(y, z, x);
    const float* rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
    {
        out[r] = rows[r][0];
        out[4 + r] = rows[r][1];
        out[8 + r] = rows[r][2];
        out[12 + r] = -tqgVec3Dot(rows[r], eye);
    }
    out[3] = 0.0f;
    out[7] = 0.0f;
    out[11] = 0.0f;
    out[15] = 1.0f;
}
