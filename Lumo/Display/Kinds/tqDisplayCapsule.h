#pragma once
// A capsule between two points: a cylinder closed by half-spheres. Its transform is baked into its
// mesh.

#include "Lumo/Display/Kinds/tqDisplaySweptShape.h"

class tqDisplayCapsule : public tqDisplaySweptShape
{
public:
    tqDisplayCapsule(const tqVector4& start, const tqVector4& end, tqReal radius,
                     tqInt32 circumferentialCount, tqInt32 axialCount);

    void buildGeometry() override;
};
