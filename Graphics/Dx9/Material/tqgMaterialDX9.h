#pragma once
// A material on Direct3D 9: its colours become the device's fixed-function material, then the common
// application (blending, textures, shaders) runs. The device sees no ambient or emissive colour.

#include "Graphics/Common/Material/tqgMaterial.h"

class tqgMaterialDX9 : public tqgMaterial
{
public:
    static tqgMaterial* create();

    void apply(tqgDisplayContext* context, tqUint32 vertexFlags) override;
};
