#pragma once
// A closed cylinder between two points, in the coordinates of its end points (its own transform is not
// applied). It has no wireframe.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplayCylinder : public tqDisplayGeometry
{
public:
    tqDisplayCylinder(const tqVector4& start, const tqVector4& end, tqReal radius,
                      tqInt32 circumferentialCount, tqInt32 axialCount);

    const tqVector4& getStart() const { return m_start; }
    const tqVector4& getEnd() const { return m_end; }
    tqReal getRadius() const { return m_radius; }
    tqInt32 getCircumferentialCount() const { return m_circumferentialCount; }
    tqInt32 getAxialCount() const { return m_axialCount; }

    void getWireframeGeometry(tqArray<tqVector4>& points) const override;
    void buildGeometry() override;

    tqVector4 m_start;
    tqVector4 m_end;
    tqReal m_radius;
    tqInt32 m_circumferentialCount;
    tqInt32 m_axialCount;
};
