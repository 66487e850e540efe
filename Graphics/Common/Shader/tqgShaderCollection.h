#pragma once
// The (vertex shader, pixel shader) pairs from which a material picks the pair that fits the current
// state. A display context can hold one as an override of every material's own. The pairs and the
// choice join this class with the shader work.

#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgShaderCollection : public tqgReferencedObject
{
public:
    tqgShaderCollection();
    ~tqgShaderCollection() override;

    // The shared creator, the same whichever back end is loaded.
    static tqgShaderCollection* create();
    static tqgShaderCollection* (*s_create)();
};
