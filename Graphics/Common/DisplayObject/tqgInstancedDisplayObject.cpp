/*
 * Keeps the instance count within the capacity that a derived class provides, and caches a picking
 * radius. setNumInstances raises the capacity through the virtual setMaxInstances, which has to
 * update m_maxInstances for the growing to go on.
 */
#include "Graphics/Common/DisplayObject/tqgInstancedDisplayObject.h"

#include <cmath>

#include "Graphics/Common/Geometry/tqgGeometry.h"

tqgInstancedDisplayObject* (*tqgInstancedDisplayObject::s_create)(tqgDisplayContext*) = nullptr;

tqgInstancedDisplayObject::tqgInstancedDisplayObject()
    : m_instancingMode(INSTANCING_ROWS_AS_TEXTURE_COORDS), m_maxInstances(0), m_numInstances(0),
      m_instanceOffset(0), m_reservedInstanceWord(0), m_instanceRadius(-1.0f)
{
    m_flags |= FLAG_INSTANCED;
}

tqgInstancedDisplayObject::~tqgInstancedDisplayObject()
{
    m_instanceData.clearAndDeallocate();
}

tqInt32 tqgInstancedDisplayObject::reservedOperation(void*)
{
    return 0;
}

void tqgInstancedDisplayObject::setNumInstances(tqInt32 count)
{
    // With a capacity of 4, a count of 10 asks for 8, then 16, and stores 10; with a capacity of 0
    // it asks for 10 at once.
    while (count > m_maxInstances)
    {
        const tqInt32 before = m_maxInstances;
        // Doubling 0 asks for 0, and doubling past the largest count overflows: both ask for count.
        setMaxInstances(before > 0 && before <= 0x3FFFFFFF ? 2 * before : count, true);
        if (m_maxInstances <= before)
        {
            count = m_maxInstances;
            break;
        }
    }
    m_numInstances = count;
}

void tqgInstancedDisplayObject::setInstance(const float matrix[16], tqInt32 index)
{
    setInstanceTransform(matrix, index);
}

float tqgInstancedDisplayObject::instanceRadius(tqgGeometry& geometry)
{
    // The initial -1 means not worked out yet. A 3 by 4 by 0 box gives 5, which later calls return
    // whatever geometry they pass.
    if (m_instanceRadius <= 0.0f)
    {
        if (!geometry.m_aabbValid)
        {
            geometry.computeAABB();
        }
        const float dx = geometry.m_aabbMax[0] - geometry.m_aabbMin[0];
        const float dy = geometry.m_aabbMax[1] - geometry.m_aabbMin[1];
        const float dz = geometry.m_aabbMax[2] - geometry.m_aabbMin[2];
        m_instanceRadius = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return m_instanceRadius;
}
