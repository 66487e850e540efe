#pragma once
// Free operations on the triangle mesh of a display geometry: enclosed volume, a matrix transform of
// the vertices, and welding of near vertices and repeated triangles.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Lumo/Display/tqTriangleGeometry.h"

// The signed enclosed volume: positive for a closed mesh whose triangles run counter-clockwise seen
// from outside. Triangles that name a vertex the mesh does not have add nothing.
tqReal tqComputeTriangleGeometryVolume(const tqTriangleGeometry& mesh);

// Transforms every vertex as a point (w taken as 1) by a 4x4 matrix in column order, m[12..14] being
// the translation; the fourth row gives the new w.
void tqTransformVertices(const tqReal matrix[16], tqArray<tqVector4>& vertices);

// Merges every vertex that lies within the tolerance on x, y and z of an earlier kept vertex into it,
// then drops every triangle whose three indices repeat an earlier kept triangle in the same order. The
// remap tables get one entry per old vertex and per old triangle: the index that took its place.
void tqWeldTriangleGeometryWithRemap(tqTriangleGeometry& mesh, tqReal tolerance,
                                     tqArray<tqInt32>& vertexRemap, tqArray<tqInt32>& triangleRemap);

void tqWeldTriangleGeometry(tqTriangleGeometry& mesh, tqReal tolerance);
