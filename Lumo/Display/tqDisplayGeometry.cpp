/*
 * Keeps a shape's single reference to its mesh: createGeometry releases the old mesh before
 * storing a new one, and the destructor releases whichever remains.
 */
#include "Lumo/Display/tqDisplayGeometry.h"

tqDisplayGeometry::tqDisplayGeometry(tqInt32 type)
    : m_geometry(nullptr), m_transform(tqTransform::getIdentity()), m_type(type)
{
}

tqDisplayGeometry::~tqDisplayGeometry()
{
    if (m_geometry != nullptr)
    {
        m_geometry->removeReference();
        m_geometry = nullptr;
    }
}

tqTriangleGeometry* tqDisplayGeometry::createGeometry()
{
    if (m_geometry != nullptr)
    {
        m_geometry->removeReference();
    }
    m_geometry = new tqTriangleGeometry();
    return m_geometry;
}
