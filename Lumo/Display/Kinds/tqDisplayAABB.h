#pragma once
// An axis-aligned box between a minimum and a maximum corner, in the coordinates of its corners (its
// own transform is not applied).

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplayAABB : public tqDisplayGeometry
{
public:
    tqDisplayAABB(const tqVector4& minimum, const tqVector4& maximum);

    void setParameters(const tqVector4& minimum, const tqVector4& maximum);

    const tqVector4& getMinimum() const { return m_minimum; }
    const tqVector4& getMaximum() const { return m_maximum; }

    void getWireframeGeometry(tqArray<tqVector4>& points) const override;
    void buildGeometry() override;

    tqVector4 m_minimum;
    tqVector4 m_maximum;
};
