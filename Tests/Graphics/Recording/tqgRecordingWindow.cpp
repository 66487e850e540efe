/*
 * Answers each window call with a log entry and a fixed result: both context calls report success
 * and the message pump returns 1.
 */
#include "Tests/Graphics/Recording/tqgRecordingWindow.h"

tqgRecordingWindow::tqgRecordingWindow() : m_name("window", this) {}

tqgWindow* tqgRecordingWindow::create()
{
    return new tqgRecordingWindow();
}

tqBool tqgRecordingWindow::beginContext()
{
    m_name.record("beginContext");
    return true;
}

tqBool tqgRecordingWindow::endContext()
{
    m_name.record("endContext");
    return true;
}

void tqgRecordingWindow::clearBuffers()
{
    m_name.record("clearBuffers");
}

void tqgRecordingWindow::swapBuffers()
{
    m_name.record("swapBuffers");
}

tqUint32 tqgRecordingWindow::peekMessages(tqBool noDrag)
{
    // The flag is logged as "1" or "0", so a test can tell the two kinds of call apart.
    m_name.record("peekMessages", noDrag ? "1" : "0");
    return 1;
}
