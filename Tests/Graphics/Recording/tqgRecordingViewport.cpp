/*
 * Logs the context's name before handing it to the base viewport, so this entry precedes anything
 * the base call may log.
 */
#include "Tests/Graphics/Recording/tqgRecordingViewport.h"

tqgRecordingViewport::tqgRecordingViewport(tqgWindow* owner) : tqgViewport(owner), m_name("viewport", this) {}

tqgViewport* tqgRecordingViewport::create(tqgWindow* owner)
{
    return new tqgRecordingViewport(owner);
}

void tqgRecordingViewport::setAsCurrent(tqgDisplayContext* context)
{
    m_name.record("setAsCurrent", tqgRecordedNameOf(context));
    tqgViewport::setAsCurrent(context);
}
