#pragma once
// The recording back end's window: makes and releases its (imaginary) render context, clears,
// presents and pumps messages by logging.

#include "Graphics/Common/Window/tqgWindow.h"
#include "Tests/Graphics/Recording/tqgRecordingLog.h"

class tqgRecordingWindow : public tqgWindow
{
public:
    tqgRecordingWindow();

    static tqgWindow* create();

    tqBool beginContext() override;
    tqBool endContext() override;
    void clearBuffers() override;
    void swapBuffers() override;
    tqUint32 peekMessages(tqBool noDrag) override;

    tqgRecordedName m_name;
};
