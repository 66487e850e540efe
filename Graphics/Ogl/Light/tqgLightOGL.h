#pragma once
// A light loaded into one of OpenGL's eight fixed-function lights and switched on there. A directional
// light shines along its direction, so OpenGL is given the way towards it; only a spot light has a cone,
// and one whose two cone angles are equal has a hard edge (exponent 0).

#include "Graphics/Common/Light/tqgLight.h"

class tqgLightOGL : public tqgLight
{
public:
    static tqgLight* create();

    // Nothing for a slot outside 0 to 7. The context is not used.
    void apply(tqgDisplayContext* context) override;
};
