#pragma once
// A capsule between two points: a cylinder closed by half-spheres. Its transform is baked into its
// mesh; it has no wireframe.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplayCapsule : public tqDisplayGeometry
{
public:
    tqDisplayCapsule(const tqVector4& start, const tqVector4& end, tqReal radius,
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
