#pragma once
// A closed cylinder between two points, in the coordinates of its end points (its own transform is not
// applied).

#include "Lumo/Display/Kinds/tqDisplaySweptShape.h"

class tqDisplayCylinder : public tqDisplaySweptShape
{
public:
    tqDisplayCylinder(const tqVector4& start, const tqVector4& end, tqReal radius,
                      tqInt32 circumferentialCount, tqInt32 axialCount);

    void buildGeometry() override;
};
