#pragma once
// A sphere: an icosahedron subdivided twice (320 triangles), centred on the origin of the shape's own
// frame; the shape's transform places it. It has no wireframe.

#include "Lumo/Display/tqDisplayGeometry.h"

class tqDisplaySphere : public tqDisplayGeometry
{
public:
    enum
    {
        SUBDIVISION_DEPTH = 2
    };

    // The centre in x, y and z and the radius in w; the transform starts as the identity rotation with
    // this vector as translation.
    tqDisplaySphere(const tqVector4& centerAndRadius, tqInt32 firstInteger, tqInt32 secondInteger);

    const tqVector4& getCenterAndRadius() const { return m_centerAndRadius; }
    tqReal getRadius() const { return m_centerAndRadius(3); }
    tqInt32 getFirstInteger() const { return m_firstInteger; }
    tqInt32 getSecondInteger() const { return m_secondInteger; }

    void getWireframeGeometry(tqArray<tqVector4>& points) const override;
    void buildGeometry() override;

    tqVector4 m_centerAndRadius;
    // Carried from the wire; this client does not use them.
    tqInt32 m_firstInteger;
    tqInt32 m_secondInteger;
};
