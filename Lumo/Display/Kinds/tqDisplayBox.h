#pragma once
// A box of half extents about the origin of its own frame, placed by the shape's transform, which is
// baked into both its wireframe and its mesh.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplayBox : public tqDisplayGeometry
{
public:
    tqDisplayBox();
    explicit tqDisplayBox(const tqVector4& halfExtents);

    void setParameters(const tqVector4& halfExtents, const tqTransform& transform);

    const tqVector4& getHalfExtents() const { return m_halfExtents; }

    void getWireframeGeometry(tqArray<tqVector4>& points) const override;
    void buildGeometry() override;

    tqVector4 m_halfExtents;
};
