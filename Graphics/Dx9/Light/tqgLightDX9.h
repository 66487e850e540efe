#pragma once
// A light loaded into one of the device's eight light slots. The device switches it on only while the
// context's lighting bit is set.

#include "Graphics/Common/Light/tqgLight.h"

class tqgLightDX9 : public tqgLight
{
public:
    static tqgLight* create();

    void apply(tqgDisplayContext* context) override;
};
