#pragma once
// A rectangle around a centre, spanned by the direction and (normal x direction), each scaled by the
// extents component by component.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplayPlane : public tqDisplayGeometry
{
public:
    tqDisplayPlane(const tqVector4& normal, const tqVector4& direction, const tqVector4& center,
                   const tqVector4& extents);

    void setParameters(const tqVector4& normal, const tqVector4& direction, const tqVector4& center,
                       const tqVector4& extents);

    const tqVector4& getNormal() const { return m_normal; }
    const tqVector4& getCenter() const { return m_center; }
    const tqVector4& getDirection() const { return m_direction; }
    const tqVector4& getExtents() const { return m_extents; }
    // The one extent value the wire carries (every component of the extents holds it).
    tqReal getExtent() const { return m_extents(0); }

    // p0 = c + U + V, p1 = c - U + V, p2 = c + U - V, p3 = c - U - V.
    void getCorners(tqVector4 corners[4]) const;

    void getWireframeGeometry(tqArray<tqVector4>& points) const override;
    void buildGeometry() override;

    tqVector4 m_normal;
    tqVector4 m_center;
    tqVector4 m_direction;
    tqVector4 m_extents;
};
