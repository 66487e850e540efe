#pragma once
// A convex shape whose triangle mesh is received whole, in the shape's own frame, and used unchanged.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplayConvex : public tqDisplayGeometry
{
public:
    // Takes over the caller's reference to the mesh (which may be null).
    explicit tqDisplayConvex(tqTriangleGeometry* mesh);

    // Appends three segments per triangle, the last triangle first; triangles that name a vertex the
    // mesh does not have are skipped.
    void getWireframeGeometry(tqArray<tqVector4>& points) const override;
    // The mesh arrived whole: nothing to build.
    void buildGeometry() override;
};
