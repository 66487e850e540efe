#pragma once
// Builds the mesh of a capsule: a cylinder of the radius between start and end closed by two
// half-spheres, with rings of circumferentialCount points. A circumferential count below 2, or counts
// whose mesh would pass TQ_DISPLAY_GEOMETRY_MAX_ELEMENTS, give an empty mesh. The new mesh replaces
// (and releases) whatever *meshInOut held; it is null only when the thread memory refuses.

#include "Lumo/Display/tqDisplayGeometry.h"

void tqBuildCapsuleGeometry(const tqVector4& start, const tqVector4& end, tqReal radius, tqInt32 axialCount,
                            tqInt32 circumferentialCount, const tqTransform& transform,
                            tqTriangleGeometry** meshInOut);
