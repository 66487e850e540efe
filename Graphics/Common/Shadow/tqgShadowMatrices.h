#pragma once
// Matrix builders of the shadow-map path. They follow the left-handed convention of the back end that
// draws shadow maps: the camera looks along +z and clip depth runs from 0 at zNear to 1 at zFar.
// Matrices are column-major (element 4 c + r is row r of column c) and multiply column vectors;
// elements a builder does not name are 0.

// Elements 0 = 2 zn / w, 5 = 2 zn / h, 10 = zf / (zf - zn), 11 = 1, 14 = zn zf / (zn - zf).
void tqgMat4Perspective(float out[16], float width, float height, float zNear, float zFar);
// h = 2 zn tan(fovY / 2), w = h aspect, then tqgMat4Perspective.
void tqgMat4PerspectiveFov(float out[16], float fovY, float aspect, float zNear, float zFar);
void tqgMat4OrthoOffCenter(float out[16], float left, float right, float bottom, float top, float zNear,
                           float zFar);
// z = normalise(at - eye), x = normalise(up x z), y = z x x; rows (x, -x.eye), (y, -y.eye),
// (z, -z.eye), (0, 0, 0, 1).
void tqgMat4LookAt(float out[16], const float eye[3], const float at[3], const float up[3]);
