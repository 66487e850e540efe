/*
 * Overrides the instance operations with empty bodies, so the count stays at the 1 set in the
 * constructor, where the base's setNumInstances would store 0 for want of capacity.
 */
#include "Graphics/Common/DisplayObject/tqgNullInstancedDisplayObject.h"

tqgNullInstancedDisplayObject::tqgNullInstancedDisplayObject()
{
    m_numInstances = 1;
}

void tqgNullInstancedDisplayObject::setMaxInstances(tqInt32, tqBool) {}

void tqgNullInstancedDisplayObject::setNumInstances(tqInt32) {}

void tqgNullInstancedDisplayObject::setInstancingMode(tqUint8) {}

void tqgNullInstancedDisplayObject::setInstanceTransform(const float*, tqInt32) {}

const float* tqgNullInstancedDisplayObject::getInstanceTransform(tqInt32)
{
    return nullptr;
}
