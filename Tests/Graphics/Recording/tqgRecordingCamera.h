#pragma once
// The recording back end's camera: the creators' default camera; apply logs the context it loads into.

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgRecordingCamera : public tqgCamera
{
public:
    tqgRecordingCamera();
    static tqgCamera* create();

    void apply(tqgDisplayContext* context) override;

    tqgRecordedName m_name;
};
