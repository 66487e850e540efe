#include "Graphics/Ogl/Material/tqgMaterialOGL.h"

#include <GL/gl.h>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"

tqgMaterial* tqgMaterialOGL::create()
{
    return new tqgMaterialOGL();
}

void tqgMaterialOGL::apply(tqgDisplayContext* context, tqUint32 vertexFlags)
{
    if ((context->m_materialMode & tqgDisplayContext::MATERIAL_MODE_FIXED_FUNCTION) != 0)
    {
        const float specular[4] = {m_specular[0], m_specular[1], m_specular[2], 1.0f};
        glColor4fv(m_diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS,
                    m_specularPower < float(MAX_SHININESS) ? m_specularPower : float(MAX_SHININESS));
    }
    tqgMaterial::apply(context, vertexFlags);
}
