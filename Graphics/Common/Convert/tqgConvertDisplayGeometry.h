#pragma once
// The bridge from the wire to the screen: a display geometry that a server sent becomes a tqgGeometry
// that the display world draws. A sphere becomes the library's own sphere; every other kind is built
// from its triangle mesh as a flat-shaded triangle list (one normal per triangle, generated texture
// coordinates) whose equal corners share one vertex through 16-bit indices. The client deletes its decoded
// geometries when its add callback returns, so the conversion runs inside that callback. Every graphics
// object is made through the creators, so the same code serves every back end.
//
// The mesh's counts and indices come from the server: a mesh whose triangles name a vertex it does not
// have, or that is too large to address, converts to null instead of being read out of bounds.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Math/Vector/tqVector4.h"

class tqDisplayGeometry;
class tqDisplaySphere;
class tqTransform;
class tqTriangleGeometry;
class tqgDisplayContext;
class tqgGeometry;

// A new geometry (one reference for the caller) or null. transform, when given, affects only the
// texture coordinates; the application passes (geometry, context, null, 1.0, false). A shape without a
// mesh builds it once and keeps it.
tqgGeometry* tqgConvertDisplayGeometry(tqDisplayGeometry* geometry, tqgDisplayContext* context,
                                       const tqTransform* transform, float textureScale,
                                       tqBool cornerTexCoords);
// The 8-ring, 8-segment sphere at the translation of the shape's transform; its rotation, integer
// fields and mesh are not used. Takes no lock.
tqgGeometry* tqgConvertDisplaySphere(const tqDisplaySphere* sphere, tqgDisplayContext* context);
// Three corners per triangle, format position, texture set 0 and normal; corners equal in all three
// share a vertex (a box's 36 corners are 24 vertices), unless the distinct ones are more than 16-bit
// indices address, when every corner has its own and the list is unindexed. Null for a mesh without
// triangles or with bad indices. Holds the context's lock throughout.
tqgGeometry* tqgBuildFlatGeometry(const tqTriangleGeometry& mesh, tqgDisplayContext* context,
                                  const tqTransform* transform, float textureScale, tqBool cornerTexCoords);
// One vertex per mesh vertex with area-weighted normals and a 16-bit index list; nothing in the
// program calls it. Null for bad indices or more vertices than 16-bit indices address.
tqgGeometry* tqgBuildSmoothGeometry(const tqTriangleGeometry& mesh, tqgDisplayContext* context,
                                    const tqTransform* transform, float textureScale, tqBool cornerTexCoords);

// (b - a) x (c - a), fourth component 0.
void tqgTriangleNormal(tqVector4& out, const tqVector4& a, const tqVector4& b, const tqVector4& c);
// The three squared edge lengths and the length of (b - a) x (c - a) all exceed the tolerance; a value
// that is not a number fails.
tqBool tqgIsTriangleNonDegenerate(const tqVector4& a, const tqVector4& b, const tqVector4& c,
                                  float tolerance);
// The position projected along the normal's dominant axis (ties to x, then y), times scale x 0.5.
void tqgPlanarTexCoord(const tqVector4& position, const tqVector4& normal, float scale, float& u, float& v);
