#pragma once
// The recording back end's light: apply logs the context and the hardware slot it loads.

#include "Graphics/Common/Light/tqgLight.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgRecordingLight : public tqgLight
{
public:
    tqgRecordingLight();
    static tqgLight* create();

    void apply(tqgDisplayContext* context) override;

    tqgRecordedName m_name;
};
