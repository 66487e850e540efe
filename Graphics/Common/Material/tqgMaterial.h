#pragma once
// Base of the back ends' materials. The display context hands the material it makes current to apply,
// which sets the device colours (back end), blending, textures and shaders. The colours, textures and
// the base part of apply join this class with the material work.

#include "Common/Base/tqBaseTypes.h"
#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgDisplayContext;

class tqgMaterial : public tqgReferencedObject
{
public:
    tqgMaterial();
    ~tqgMaterial() override;

    // vertexFlags describe the vertices about to be drawn: 1 vertex colours, 2 tangents, 4 blend weights.
    // The back ends set their device colours and then call the base.
    virtual void apply(tqgDisplayContext* context, tqUint32 vertexFlags);

    // The back end's creator; no argument.
    static tqgMaterial* (*s_create)();
};
