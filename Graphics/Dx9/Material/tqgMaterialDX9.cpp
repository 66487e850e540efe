/*
 * Sets the device's fixed-function material when the context's mode asks for it, then hands over
 * to the base class, which runs in either case.
 */
#include "Graphics/Dx9/Material/tqgMaterialDX9.h"

#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

tqgMaterial* tqgMaterialDX9::create()
{
    return new tqgMaterialDX9();
}

void tqgMaterialDX9::apply(tqgDisplayContext* context, tqUint32 vertexFlags)
{
    if ((context->m_materialMode & tqgDisplayContext::MATERIAL_MODE_FIXED_FUNCTION) != 0)
    {
        // Zeroed first, so the fields not set below, Ambient and Emissive, reach the device as
        // zero.
        D3DMATERIAL9 material = {};
        material.Diffuse = D3DCOLORVALUE{m_diffuse[0], m_diffuse[1], m_diffuse[2], m_diffuse[3]};
        // The fourth specular float is the exponent, on the device as in the material.
        material.Specular = D3DCOLORVALUE{m_specular[0], m_specular[1], m_specular[2], m_specularPower};
        material.Power = m_specularPower;
        tqgDX9Context(context)->getDevice()->SetMaterial(&material);
    }
    tqgMaterial::apply(context, vertexFlags);
}
