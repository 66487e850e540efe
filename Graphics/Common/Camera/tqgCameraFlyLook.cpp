#include <cmath>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"

namespace
{
const float s_radiansPerUnit = 0.005f;
// The cosine between view direction and up beyond which a look is refused (about 11.5 degrees).
const float s_maxUpCosine = 0.98f;
} // namespace

void tqgCamera::flyLook(float yaw, float pitch)
{
    float v[3];
    tqgVec3Sub(v, m_to, m_from);
    float right[3];
    if (m_handedness == LEFT_HANDED)
    {
        tqgVec3Cross(right, m_up, v);
    }
    else
    {
        tqgVec3Cross(right, v, m_up);
    }
    tqgVec3Normalize(right);
    float q1[4], q2[4], q[4];
    tqgQuatFromAxisAngle(q1, yaw * -s_radiansPerUnit, m_up);
    tqgQuatFromAxisAngle(q2, pitch * s_radiansPerUnit, right);
    tqgQuatMultiply(q, q1, q2);
    float turned[3];
    tqgQuatRotateVec3(turned, q, v);
    const float length = tqgVec3Length(turned);
    // A view along up (or a degenerate one) is no view: keep the camera.
    if (!(length > 0.0f) || std::fabs(tqgVec3Dot(turned, m_up)) / length > s_maxUpCosine)
    {
        return;
    }
    tqgVec3Add(m_to, m_from, turned);
}
