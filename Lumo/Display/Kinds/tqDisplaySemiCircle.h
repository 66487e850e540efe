#pragma once
// An arc of a circle about the normal, from the start angle to the end angle, angle 0 lying along the
// perpendicular; its mesh is a fan from the centre.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplaySemiCircle : public tqDisplayGeometry
{
public:
    tqDisplaySemiCircle();
    tqDisplaySemiCircle(const tqVector4& center, const tqVector4& normal, const tqVector4& perpendicular,
                        tqReal startAngle, tqReal endAngle, tqReal radius, tqInt32 numSegments);

    void setParameters(tqReal radius, tqReal startAngle, tqReal endAngle, tqInt32 numSegments,
                       const tqVector4& center, const tqVector4& normal, const tqVector4& perpendicular);

    const tqVector4& getNormal() const { return m_normal; }
    const tqVector4& getPerpendicular() const { return m_perpendicular; }
    const tqVector4& getCenter() const { return m_center; }
    tqReal getStartAngle() const { return m_startAngle; }
    tqReal getEndAngle() const { return m_endAngle; }
    tqReal getRadius() const { return m_radius; }
    tqInt32 getNumSegments() const { return m_numSegments; }

    // The segment count's arc points (count + 1 of them), or false when the count is negative or too
    // large.
    tqBool getArcPoints(tqArray<tqVector4>& points) const;

    void getWireframeGeometry(tqArray<tqVector4>& points) const override;
    void buildGeometry() override;

    tqVector4 m_normal;
    tqVector4 m_perpendicular;
    tqVector4 m_center;
    tqReal m_startAngle;
    tqReal m_endAngle;
    tqReal m_radius;
    tqInt32 m_numSegments;
};
