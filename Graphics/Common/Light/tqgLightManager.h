#pragma once
// The lights of a display world and the active set loaded into the hardware slots. Each frame it makes
// itself the shader context's light manager. The lights and the active set join this class with the
// light work.

#include "Graphics/Common/Object/tqgReferencedObject.h"

class tqgLightManager : public tqgReferencedObject
{
public:
    tqgLightManager();
    ~tqgLightManager() override;

    // The shared creator, the same whichever back end is loaded.
    static tqgLightManager* create();
    static tqgLightManager* (*s_create)();
};
