#pragma once
// The recording back end's viewport: making it current logs the context (where a real back end also
// sets the device viewport), then does what every viewport does.

#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgRecordingViewport : public tqgViewport
{
public:
    explicit tqgRecordingViewport(tqgWindow* owner);
    static tqgViewport* create(tqgWindow* owner);

    void setAsCurrent(tqgDisplayContext* context) override;

    tqgRecordedName m_name;
};
