/*
 * Draws one textured square in immediate mode. render saves the context's states, picks the
 * fixed-function or the Cg path, and hands drawQuad the programs in use. drawQuad takes the
 * square's axes from the current camera or from the object's own orientation, adds any turn from
 * turnTowards to the model-view matrix, and emits the four corners. Programs are looked up only
 * after the material is set, because setting it can change the context's shaders.
 */
#include "Graphics/Ogl/DisplayObject/tqgBillboardDisplayObjectOGL.h"

#include <GL/gl.h>

#include <cmath>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Ogl/DisplayObject/tqgOGLRenderStateGuard.h"
#include "Graphics/Ogl/Loader/tqgOGLLoader.h"
#include "Graphics/Ogl/Shader/tqgShaderOGL.h"

namespace
{
// Cosines beyond this limit, within about 0.8 degrees of straight ahead or straight behind, cause
// no turn. This also keeps rounding from handing acos a value outside -1 to 1.
constexpr float TURN_LIMIT = 0.9999f;
constexpr float DEGREES_PER_RADIAN = 57.2958f;

// False for a zero vector, which then stays as it is.
bool normalise(float v[3])
{
    // The test is written as a negation so that a NaN length is refused as well as zero, and
    // nothing is divided by it.
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0f))
    {
        return false;
    }
    v[0] /= length, v[1] /= length, v[2] /= length;
    return true;
}

// (a, b) per corner, in the order of the texture coordinates (0, 0), (1, 0), (1, 1), (0, 1): the
// corner is position + a size R + b size U.
const float ANCHOR_CORNERS[5][4][2] = {
    {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
    {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 1}},
    {{0, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0, 0.5f}},
    {{-1, -0.5f}, {0, -0.5f}, {0, 0.5f}, {-1, 0.5f}},
    {{-0.5f, -1}, {0.5f, -1}, {0.5f, 0}, {-0.5f, 0}},
};
const float CORNER_UV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
} // namespace

tqgBillboardDisplayObject* tqgBillboardDisplayObjectOGL::create()
{
    return new tqgBillboardDisplayObjectOGL();
}

void tqgBillboardDisplayObjectOGL::render(tqgDisplayContext* context)
{
    // The guard's destructor gives the states back on each return path below. The shaders, the
    // material and the current colour are not among what it holds.
    tqgOGLRenderStateGuard guard(context);
    if (!m_useShaders)
    {
        context->setCurrentVertexShader(nullptr);
        context->setCurrentPixelShader(nullptr);
        context->setLightingEnabled(false);
        context->setBlendEnabled(false);
        drawQuad(context, nullptr, nullptr);
        return;
    }
    context->setCullFaceEnabled(false);
    tqgOGLApplyBlendKind(context, m_blendKind);
    tqgOGLApplyDepthKind(context, m_depthKind);
    if (m_material != context->m_currentMaterial)
    {
        context->setCurrentMaterial(m_material, 0);
    }
    if (!tqgCg.cgGetNamedParameter)
    {
        return;
    }
    drawQuad(context, tqgCgProgramOf(context->m_vertexShader), tqgCgProgramOf(context->m_pixelShader));
}

void tqgBillboardDisplayObjectOGL::turnTowards(const float from[3])
{
    const float* p = m_position;
    // The quad faces +z until orientation 1 turns it toward the camera's horizontal direction.
    float d[3] = {0.0f, 0.0f, 1.0f};
    if (m_orientationMode == 1)
    {
        float horizontal[3] = {from[0] - p[0], 0.0f, from[2] - p[2]};
        if (!normalise(horizontal))
        {
            return; // the camera straight above or below: no direction to turn to
        }
        d[0] = horizontal[0], d[1] = horizontal[1], d[2] = horizontal[2];
        // With the camera level along +x, d is (1, 0, 0) and c is 0, so the turn is 90 degrees
        // about +y, which carries +z onto +x.
        const float c = d[2];
        if (c > -TURN_LIMIT && c < TURN_LIMIT)
        {
            // (0, 0, 1) x d
            glRotatef(std::acos(c) * DEGREES_PER_RADIAN, -d[1], d[0], 0.0f);
        }
    }
    float e[3] = {from[0] - p[0], from[1] - p[1], from[2] - p[2]};
    if (!normalise(e))
    {
        return;
    }
    const float c = d[0] * e[0] + d[1] * e[1] + d[2] * e[2];
    if (c > -TURN_LIMIT && c < TURN_LIMIT)
    {
        // A positive turn about x carries +z toward -y, hence the positive axis for a camera below
        // and the negative one for a camera above. OpenGL applies the latest rotation to the
        // vertices first, so this tilt acts before the horizontal turn.
        glRotatef(std::acos(c) * DEGREES_PER_RADIAN, e[1] < 0.0f ? 1.0f : -1.0f, 0.0f, 0.0f);
    }
}

void tqgBillboardDisplayObjectOGL::drawQuad(tqgDisplayContext* context, tqgCgProgram vertexProgram,
                                            tqgCgProgram fragmentProgram)
{
    context->setCurrentVertexSet(nullptr);
    tqgCamera* camera = context->m_currentViewport ? context->m_currentViewport->m_camera : nullptr;
    if (!camera)
    {
        return;
    }
    const float* view = camera->getViewMatrix();
    // The view matrix is column-major, so elements 0, 4, 8 form its first row, the camera's right
    // axis in world coordinates, and 1, 5, 9 its second, the up axis.
    float right[3] = {view[0], view[4], view[8]};
    float up[3] = {view[1], view[5], view[9]};
    tqgCgSetFloatParameter(vertexProgram, "time", m_time);
    tqgCgSetFloatParameter(fragmentProgram, "time", m_time);

    glColor3fv(m_colour);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (m_orientationMode == 1 || m_orientationMode == 2)
    {
        turnTowards(camera->m_from);
    }
    else if (m_orientationMode == 3)
    {
        const float* o = m_orientation;
        right[0] = o[0], right[1] = o[3], right[2] = o[6];
        up[0] = o[1], up[1] = o[4], up[2] = o[7];
    }
    if (m_anchor < 5)
    {
        glBegin(GL_QUADS);
        for (int corner = 0; corner < 4; ++corner)
        {
            // With size 2, anchor 0 runs from -2 to 2 on both axes, a square 4 wide centred on the
            // position. Anchor 1 is 2 wide and stands on the position, with b from 0 to 2.
            const float a = ANCHOR_CORNERS[m_anchor][corner][0] * m_size;
            const float b = ANCHOR_CORNERS[m_anchor][corner][1] * m_size;
            float q[3];
            for (int k = 0; k < 3; ++k)
            {
                q[k] = m_position[k] + a * right[k] + b * up[k];
            }
            // The texture coordinate must come before the vertex, since glVertex takes the
            // coordinate current at that moment.
            glTexCoord2fv(CORNER_UV[corner]);
            glVertex3fv(q);
        }
        glEnd();
    }
    glPopMatrix();
}
