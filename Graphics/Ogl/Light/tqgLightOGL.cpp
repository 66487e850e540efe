/*
 * Copies a light's fields into the OpenGL light slot named by its hardware index. Each apply
 * writes the position, colours, cone and attenuation, so nothing from the slot's former light
 * remains. OpenGL transforms positions and spot directions by the modelview matrix current at the
 * call, so the view must be loaded first.
 */
#include "Graphics/Ogl/Light/tqgLightOGL.h"

#include <GL/gl.h>

namespace
{
enum
{
    NUM_LIGHTS = 8
};

void setColour(GLenum light, GLenum name, const float rgb[3])
{
    const float rgba[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
    glLightfv(light, name, rgba);
}
} // namespace

tqgLight* tqgLightOGL::create()
{
    return new tqgLightOGL();
}

void tqgLightOGL::apply(tqgDisplayContext*)
{
    if (m_hardwareIndex < 0 || m_hardwareIndex >= NUM_LIGHTS)
    {
        return;
    }
    const GLenum light = GLenum(GL_LIGHT0 + m_hardwareIndex);
    if (m_type == TYPE_DIRECTIONAL)
    {
        // The zero w marks a direction: a light shining along (0, -1, 0) is sent as (0, 1, 0, 0).
        const float towards[4] = {-m_direction[0], -m_direction[1], -m_direction[2], 0.0f};
        glLightfv(light, GL_POSITION, towards);
    }
    else
    {
        const float position[4] = {m_position[0], m_position[1], m_position[2], 1.0f};
        glLightfv(light, GL_POSITION, position);
    }
    setColour(light, GL_DIFFUSE, m_diffuse);
    setColour(light, GL_AMBIENT, m_ambient);
    setColour(light, GL_SPECULAR, m_specular);
    if (m_type == TYPE_SPOT)
    {
        glLightfv(light, GL_SPOT_DIRECTION, m_direction);
        glLightf(light, GL_SPOT_CUTOFF, m_spotOuter);
        glLightf(light, GL_SPOT_EXPONENT, m_spotInner == m_spotOuter ? 0.0f : m_spotExponent);
    }
    else
    {
        // 180 degrees is OpenGL's value for no cone.
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        glLightf(light, GL_SPOT_EXPONENT, 0.0f);
    }
    glLightf(light, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(light, GL_LINEAR_ATTENUATION, 0.0f);
    glLightf(light, GL_QUADRATIC_ATTENUATION, 0.0f);
    glEnable(light);
}
