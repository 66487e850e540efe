#pragma once
// The lateral surface of a cone: generators from the apex at the half-angle around the axis, ending on
// a ring at the given length. The base is open.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplayCone : public tqDisplayGeometry
{
public:
    tqDisplayCone();
    tqDisplayCone(tqReal halfAngle, tqReal length, tqInt32 numSegments, const tqVector4& axis,
                  const tqVector4& apex);

    void setParameters(tqReal halfAngle, tqReal length, tqInt32 numSegments, const tqVector4& axis,
                       const tqVector4& apex);

    const tqVector4& getApex() const { return m_apex; }
    const tqVector4& getAxis() const { return m_axis; }
    tqReal getHalfAngle() const { return m_halfAngle; }
    tqReal getLength() const { return m_length; }
    tqInt32 getNumSegments() const { return m_numSegments; }

    // A unit vector perpendicular to the axis, formed from the axis components.
    static void computePerpendicular(const tqVector4& axis, tqVector4& perpendicular);

    void getWireframeGeometry(tqArray<tqVector4>& points) const override;
    void buildGeometry() override;

    tqVector4 m_apex;
    tqVector4 m_axis;
    tqInt32 m_numSegments;
    tqReal m_halfAngle;
    tqReal m_length;

protected:
    enum
    {
        // Cones up to this many segments need no allocation for their ring.
        INLINE_RING_POINTS = 256
    };

    // The segment count, or 0 when it lies outside 1 to what the limit allows.
    tqInt32 getUsableSegments() const;
    void computeRing(tqArray<tqVector4>& ring, tqInt32 n) const;
};
