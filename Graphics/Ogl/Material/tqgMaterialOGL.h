#pragma once
// A material on OpenGL's fixed function: the diffuse colour as the current colour (colour material
// follows it), the specular colour and the shininess, which OpenGL caps at 128; then the common
// application (blending, textures, shaders).

#include "Graphics/Common/Material/tqgMaterial.h"

class tqgMaterialOGL : public tqgMaterial
{
public:
    enum
    {
        MAX_SHININESS = 128
    };

    static tqgMaterial* create();

    void apply(tqgDisplayContext* context, tqUint32 vertexFlags) override;
};
