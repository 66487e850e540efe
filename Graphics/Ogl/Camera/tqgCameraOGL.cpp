/*
 * Makes a camera current for OpenGL: the projection and view go into the fixed-function matrices,
 * and the same pair goes to the shader context when there is one.
 */
#include "Graphics/Ogl/Camera/tqgCameraOGL.h"

#include <GL/gl.h>

#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Ogl/DisplayContext/tqgDisplayContextOGL.h"

namespace
{
const float s_from[3] = {4.0f, 10.0f, 2.0f};
const float s_to[3] = {0.0f, 0.0f, 0.0f};
const float s_up[3] = {0.0f, 0.0f, 1.0f};
} // namespace

tqgCameraOGL::tqgCameraOGL() : tqgCamera(s_from, s_to, s_up, 45.0f) {}

tqgCamera* tqgCameraOGL::create()
{
    return new tqgCameraOGL();
}

void tqgCameraOGL::apply(tqgDisplayContext* context)
{
    const float* projection = getProjectionMatrix();
    const float* view = getViewMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    // Loading the view replaced the current model-view matrix, so world matrices recorded for an
    // earlier view no longer match it.
    static_cast<tqgDisplayContextOGL*>(context)->clearWorldMatrixStack();
    if (context->m_shaderContext)
    {
        context->m_shaderContext->setProjectionMatrix(projection);
        context->m_shaderContext->setViewMatrix(view);
    }
}
