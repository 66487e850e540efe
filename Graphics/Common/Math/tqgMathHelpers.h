#pragma once
// The vector helpers of the display objects, the matrix helpers of the camera (also in double precision,
// for unprojection that must not lose the far plane's digits) and the ray-sphere test of culling and
// picking. Conventions as in tqgMathFunctions.h: column-major matrices, column vectors; outputs may
// alias inputs except where a function says otherwise.

#include "Common/Base/tqBaseTypes.h"

float tqgVec3Dot(const float a[3], const float b[3]);
// out = a x b.
void tqgVec3Cross(float out[3], const float a[3], const float b[3]);

// out = the upper 3x3 part of the matrix applied to v (a direction: no translation).
void tqgVec3Rotate(float out[3], const float v[3], const float matrix[16]);
void tqgVec3RotateInPlace(float v[3], const float matrix[16]);
// Origin transformed as a point with the projective divide, direction rotated as a vector.
void tqgRayTransform(float ray[6], const float matrix[16]);
void tqgVec4Copy(float dst[4], const float src[4]);

// out = m v for a 4-vector.
void tqgMat4TransformVec4(float out[4], const float v[4], const float m[16]);
// The plane through three points: n = normalise((p1 - p0) x (p2 - p0)), d = n . p0; out = (n, d).
void tqgPlaneFromPoints(float out[4], const float p0[3], const float p1[3], const float p2[3]);
// (minimum + maximum) / 2 per axis of a box (minimum x, y, z, then maximum).
void tqgBoxCentre(const float box[6], float out[3]);

void tqgMat4ToDouble(double dst[16], const float src[16]);
// out = a b; out must not alias a or b.
void tqgMat4dMultiply(double out[16], const double a[16], const double b[16]);
void tqgMat4dTransformVec4(double out[4], const double v[4], const double m[16]);

// True when the line of the ray passes strictly within the radius of the centre:
// (v . d)^2 - (v . v - r^2) > 0 with v = origin - centre; the direction is used as given.
tqBool tqgRayHitsSphere(const float origin[3], const float direction[3], const float centre[3], float radius);
