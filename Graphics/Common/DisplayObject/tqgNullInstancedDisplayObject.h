#pragma once
// An instanced display object that keeps no instances: one instance is counted, every instance
// operation does nothing and no instance transform exists. It stands where an instanced object is
// needed but nothing may be drawn per instance.

#include "Graphics/Common/DisplayObject/tqgInstancedDisplayObject.h"

class tqgNullInstancedDisplayObject : public tqgInstancedDisplayObject
{
public:
    // The instanced defaults with an instance count of 1.
    tqgNullInstancedDisplayObject();

    void setMaxInstances(tqInt32 count, tqBool grow) override;
    void setNumInstances(tqInt32 count) override;
    void setInstancingMode(tqUint8 mode) override;
    void setInstanceTransform(const float matrix[16], tqInt32 index) override;
    // Null for every index.
    const float* getInstanceTransform(tqInt32 index) override;
};
