/*
 * Translates a light's settings into the device's light structure, loads it into the slot given by
 * its hardware index and switches that slot on or off.
 */
#include "Graphics/Dx9/Light/tqgLightDX9.h"

#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

namespace
{
// Cone half-angles in degrees become the device's full cone angles in radians, with pi taken as 3.14
// as lights set up for this back end were tuned with.
constexpr float SPOT_ANGLE_FACTOR = 3.14f / 90.0f;

D3DCOLORVALUE opaque(const float rgb[3])
{
    return D3DCOLORVALUE{rgb[0], rgb[1], rgb[2], 1.0f};
}

D3DVECTOR vector(const float xyz[3])
{
    return D3DVECTOR{xyz[0], xyz[1], xyz[2]};
}
} // namespace

tqgLight* tqgLightDX9::create()
{
    return new tqgLightDX9();
}

void tqgLightDX9::apply(tqgDisplayContext* context)
{
    // Checked while the index is still signed: -1 would turn into 4294967295 in the cast below.
    if (m_hardwareIndex < 0 || m_hardwareIndex > 7)
    {
        return;
    }
    D3DLIGHT9 light = {};
    // Any type other than spot or directional is loaded as a point light.
    light.Type = m_type == TYPE_SPOT          ? D3DLIGHT_SPOT
                 : m_type == TYPE_DIRECTIONAL ? D3DLIGHT_DIRECTIONAL
                                              : D3DLIGHT_POINT;
    light.Diffuse = opaque(m_diffuse);
    light.Specular = opaque(m_specular);
    light.Ambient = opaque(m_ambient);
    light.Position = vector(m_position);
    light.Direction = vector(m_direction);
    light.Range = tqgLightMaxRange;
    light.Falloff = 1.0f;
    // A constant factor of 1 alone means no fading with distance up to the range.
    light.Attenuation0 = 1.0f;
    light.Attenuation1 = 0.0f;
    light.Attenuation2 = 0.0f;
    // A half-angle of 30 degrees gives about 1.047 radians; 90 gives 3.14, just under the device's
    // limit of pi.
    light.Theta = m_spotInner * SPOT_ANGLE_FACTOR;
    light.Phi = m_spotOuter * SPOT_ANGLE_FACTOR;
    IDirect3DDevice9* device = tqgDX9Context(context)->getDevice();
    const tqUint32 index = tqUint32(m_hardwareIndex);
    device->SetLight(index, &light);
    device->LightEnable(index, (context->m_stateBits & tqgDisplayContext::STATE_LIGHTING) != 0 ? 1 : 0);
}
