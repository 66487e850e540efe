/*
 * Builds a camera with a fixed viewpoint, looking from (4, 10, 2) at the origin with z up, whose
 * apply only writes a log line.
 */
#include "Tests/Graphics/Recording/tqgRecordingCamera.h"

namespace
{
const float s_from[3] = {4.0f, 10.0f, 2.0f};
const float s_to[3] = {0.0f, 0.0f, 0.0f};
const float s_up[3] = {0.0f, 0.0f, 1.0f};
} // namespace

tqgRecordingCamera::tqgRecordingCamera() : tqgCamera(s_from, s_to, s_up, 45.0f), m_name("camera", this) {}

tqgCamera* tqgRecordingCamera::create()
{
    return new tqgRecordingCamera();
}

void tqgRecordingCamera::apply(tqgDisplayContext* context)
{
    m_name.record("apply", tqgRecordedNameOf(context));
}
