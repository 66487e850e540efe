#pragma once
// What a capsule and a cylinder share: a circle of a radius swept from a start point to an end point,
// with the mesh's counts around the axis and along it. They are sent alike; only their meshes differ.
// Neither has a wireframe.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplaySweptShape : public tqDisplayGeometry
{
public:
    const tqVector4& getStart() const { return m_start; }
    const tqVector4& getEnd() const { return m_end; }
    tqReal getRadius() const { return m_radius; }
    tqInt32 getCircumferentialCount() const { return m_circumferentialCount; }
    tqInt32 getAxialCount() const { return m_axialCount; }

    void getWireframeGeometry(tqArray<tqVector4>& points) const override { (void)points; }

    tqVector4 m_start;
    tqVector4 m_end;
    tqReal m_radius;
    tqInt32 m_circumferentialCount;
    tqInt32 m_axialCount;

protected:
    tqDisplaySweptShape(tqInt32 type, const tqVector4& start, const tqVector4& end, tqReal radius,
                        tqInt32 circumferentialCount, tqInt32 axialCount)
        : tqDisplayGeometry(type), m_start(start), m_end(end), m_radius(radius),
          m_circumferentialCount(circumferentialCount), m_axialCount(axialCount)
    {
    }
};
