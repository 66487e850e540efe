#include "Lumo/Display/Kinds/tqDisplayCapsule.h"

#include "Lumo/Display/Util/tqBuildCapsuleGeometry.h"

tqDisplayCapsule::tqDisplayCapsule(const tqVector4& start, const tqVector4& end, tqReal radius,
                                   tqInt32 circumferentialCount, tqInt32 axialCount)
    : tqDisplayGeometry(TQ_DISPLAY_GEOMETRY_CAPSULE), m_start(start), m_end(end), m_radius(radius),
      m_circumferentialCount(circumferentialCount), m_axialCount(axialCount)
{
}

void tqDisplayCapsule::getWireframeGeometry(tqArray<tqVector4>& points) const
{
    (void)points;
}

void tqDisplayCapsule::buildGeometry()
{
    tqBuildCapsuleGeometry(m_start, m_end, m_radius, m_axialCount, m_circumferentialCount, m_transform,
                           &m_geometry);
}
