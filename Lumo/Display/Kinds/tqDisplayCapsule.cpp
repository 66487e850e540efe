/*
 * Passes the capsule's stored shape to a shared builder, which gets the address of the geometry
 * pointer.
 */
#include "Lumo/Display/Kinds/tqDisplayCapsule.h"

#include "Lumo/Display/Util/tqBuildCapsuleGeometry.h"

tqDisplayCapsule::tqDisplayCapsule(const tqVector4& start, const tqVector4& end, tqReal radius,
                                   tqInt32 circumferentialCount, tqInt32 axialCount)
    : tqDisplaySweptShape(TQ_DISPLAY_GEOMETRY_CAPSULE, start, end, radius, circumferentialCount, axialCount)
{
}

void tqDisplayCapsule::buildGeometry()
{
    // The axial count goes before the circumferential count here, the reverse of the constructor's
    // order.
    tqBuildCapsuleGeometry(m_start, m_end, m_radius, m_axialCount, m_circumferentialCount, m_transform,
                           &m_geometry);
}
