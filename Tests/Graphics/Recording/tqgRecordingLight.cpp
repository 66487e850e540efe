/*
 * Logs each apply without touching a device, for example "light1.apply(context1,0)" when
 * m_hardwareIndex is 0.
 */
#include "Tests/Graphics/Recording/tqgRecordingLight.h"

tqgRecordingLight::tqgRecordingLight() : m_name("light", this) {}

tqgLight* tqgRecordingLight::create()
{
    return new tqgRecordingLight();
}

void tqgRecordingLight::apply(tqgDisplayContext* context)
{
    m_name.record("apply", tqgRecordedNameOf(context) + "," + tqgRecordingLog::number(m_hardwareIndex));
}
