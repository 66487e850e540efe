#pragma once
// The graphics library's vector, matrix, quaternion and colour functions on plain float arrays.
// Matrices are 16 floats in column-major order (translation in elements 12 to 14) and multiply
// column vectors; quaternions are (x, y, z, w). Every output may alias an input.

#include "Common/Base/tqBaseTypes.h"

// out = a - b, out = a + b, out = s v.
void tqgVec3Sub(float out[3], const float a[3], const float b[3]);
void tqgVec3Add(float out[3], const float a[3], const float b[3]);
void tqgVec3Scale(float out[3], const float v[3], float s);
float tqgVec3Length(const float v[3]);

// Divides v by its length in place and returns the length it had. A zero vector has no direction: it
// is left as it is (dividing would fill it with NaN) and 0 is returned.
float tqgVec3Normalize(float v[3]);

// out = the x, y and z of m (p, 1), divided by that product's w.
void tqgVec3TransformProjective(float out[3], const float p[3], const float m[16]);

void tqgMat4Copy(float dst[16], const float src[16]);
void tqgMat4Identity(float m[16]);

// out = a b: the product that glMultMatrixf forms with a current and b given (b applies first).
void tqgMat4Multiply(float out[16], const float a[16], const float b[16]);
void tqgMat4Transpose(float out[16], const float in[16]);

// Inverse of a rotation-and-translation matrix: the 3x3 part transposed, the translation minus the
// given one rotated by the transposed part, last row (0, 0, 0, 1). Wrong for any other matrix.
void tqgMat4InvertRigid(float out[16], const float in[16]);

// General inverse by cofactors. False, with out unchanged, when |determinant| <= epsilon.
tqBool tqgMat4Invert(float out[16], const float m[16], float epsilon);

// The translation moves by v taken in the matrix's own axes: translation += (3x3 part) v.
void tqgMat4TranslateLocal(float m[16], const float v[3]);

// The rotation by angle about axis, written row by row: with c = cos, s = sin, t = 1 - c and the unit
// axis (x, y, z), rows (t x x + c, t x y - s z, t x z + s y, 0), (t x y + s z, t y y + c, t y z - s x, 0),
// (t x z - s y, t y z + s x, t z z + c, 0), (0, 0, 0, 1). The axis is normalised in place, so the
// caller's vector comes back unit. A zero axis has no direction: it is left as it is and the result is
// the identity.
void tqgMat4FromAxisAngle(float angle, float axis[3], float out[16]);

// Rotates v by the unit quaternion q: (2w^2 - 1) v + 2 (q . v) q + 2w (q x v) over q's x, y and z.
void tqgQuatRotateVec3(float out[3], const float q[4], const float v[3]);

// (axis sin(angle / 2), cos(angle / 2)) with the axis made unit first, so the axis need not be of unit
// length; the result is normalised as a 4-vector. A zero axis gives the identity (0, 0, 0, 1).
void tqgQuatFromAxisAngle(float out[4], float angle, const float axis[3]);

// The Hamilton product a b: vector part a x b + a.w b + b.w a, real part a.w b.w - a . b.
void tqgQuatMultiply(float out[4], const float a[4], const float b[4]);

// r, g, b, a of a 0xAARRGGBB value, each byte divided by 255.
void tqgColorFromPackedARGB(float out[4], tqUint32 argb);
