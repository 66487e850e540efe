/*
 * Sends a material's colours to OpenGL's fixed function when the context's mode asks for it, then
 * runs the common application in either mode. The specular colour and shininess last sent are
 * remembered in the context, so repeated materials cost no extra OpenGL calls.
 */
#include "Graphics/Ogl/Material/tqgMaterialOGL.h"

#include <GL/gl.h>

#include <algorithm>

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"

tqgMaterial* tqgMaterialOGL::create()
{
    return new tqgMaterialOGL();
}

void tqgMaterialOGL::apply(tqgDisplayContext* context, tqUint32 vertexFlags)
{
    if ((context->m_materialMode & tqgDisplayContext::MATERIAL_MODE_FIXED_FUNCTION) != 0)
    {
        const float specular[4] = {m_specular[0], m_specular[1], m_specular[2], 1.0f};
        const float shininess =
            m_specularPower < float(MAX_SHININESS) ? m_specularPower : float(MAX_SHININESS);
        glColor4fv(m_diffuse);
        // Another kind of context has no such memory, and the values are then sent each time.
        tqgDisplayContextOGL* ogl = dynamic_cast<tqgDisplayContextOGL*>(context);
        if (ogl == nullptr || !std::equal(specular, specular + 4, ogl->m_sentSpecular))
        {
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
            if (ogl != nullptr)
            {
                std::copy(specular, specular + 4, ogl->m_sentSpecular);
            }
        }
        // The capped value is compared and stored, so after a power of 200 a power of 128 sends
        // nothing.
        if (ogl == nullptr || shininess != ogl->m_sentShininess)
        {
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
            if (ogl != nullptr)
            {
                ogl->m_sentShininess = shininess;
            }
        }
    }
    tqgMaterial::apply(context, vertexFlags);
}
