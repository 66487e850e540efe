#include "Graphics/Dx9/DisplayObject/tqgBillboardDisplayObjectDX9.h"

#include <cmath>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Shader/tqgShader.h"
#include "Graphics/Common/Viewport/tqgViewport.h"

namespace
{
constexpr float TURN_LIMIT = 0.9999f;

// Column-major rotation by angle radians about a unit axis, right-handed.
void rotation(float out[16], const float axis[3], float angle)
{
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis[0], y = axis[1], z = axis[2];
    const float m[16] = {t * x * x + c,
                         t * x * y + s * z,
                         t * x * z - s * y,
                         0.0f,
                         t * x * y - s * z,
                         t * y * y + c,
                         t * y * z + s * x,
                         0.0f,
                         t * x * z + s * y,
                         t * y * z - s * x,
                         t * z * z + c,
                         0.0f,
                         0.0f,
                         0.0f,
                         0.0f,
                         1.0f};
    for (int i = 0; i < 16; ++i)
    {
        out[i] = m[i];
    }
}

// False for a zero vector, which then stays as it is.
bool normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0f))
    {
        return false;
    }
    v[0] /= length, v[1] /= length, v[2] /= length;
    return true;
}

void turn(tqgDisplayContext* context, float axisX, float axisY, float axisZ, float cosine)
{
    float axis[3] = {axisX, axisY, axisZ};
    if (!normalise(axis))
    {
        return;
    }
    float m[16];
    rotation(m, axis, std::acos(cosine));
    context->multMatrix(m);
}

// (a, b) per corner Q0 to Q3: the corner is p + a s R + b s U.
const float ANCHOR_CORNERS[5][4][2] = {
    {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
    {{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}, {-0.5f, 1}},
    {{0, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0, 0.5f}},
    {{-1, -0.5f}, {0, -0.5f}, {0, 0.5f}, {-1, 0.5f}},
    {{-0.5f, -1}, {0.5f, -1}, {0.5f, 0}, {-0.5f, 0}},
};

// Orientation modes 1 and 2, d pointing from the quad to the camera: mode 1 turns the quad about the
// vertical towards the camera, then both tilt it to face the camera. The tilt is measured from the
// horizontal direction towards the camera after the turn of mode 1, else from the quad's own facing,
// +Z. With the camera straight above or below, mode 1 has no direction to turn to: nothing turns.
void faceCamera(tqgDisplayContext* context, const float d[3], bool turnFirst)
{
    float n[3] = {0.0f, 0.0f, 1.0f};
    tqBool tilt = true;
    if (turnFirst)
    {
        float horizontal[3] = {d[0], 0.0f, d[2]};
        tilt = normalise(horizontal);
        if (tilt)
        {
            n[0] = horizontal[0], n[1] = horizontal[1], n[2] = horizontal[2];
            if (n[2] > -TURN_LIMIT && n[2] < TURN_LIMIT)
            {
                turn(context, -n[1], n[0], 0.0f, n[2]);
            }
        }
    }
    float m[3] = {d[0], d[1], d[2]};
    if (tilt && normalise(m))
    {
        const float c = m[0] * n[0] + m[1] * n[1] + m[2] * n[2];
        if (c > -TURN_LIMIT && c < TURN_LIMIT)
        {
            turn(context, m[1] >= 0.0f ? -1.0f : 1.0f, 0.0f, 0.0f, c);
        }
    }
}

// The quad of the anchor's corners about p, size along right and up, as one textured strip.
void drawCorners(tqgDisplayContext* context, const float p[3], const float right[3], const float up[3],
                 int anchor, float size)
{
    float q[4][3];
    for (int corner = 0; corner < 4; ++corner)
    {
        const float a = ANCHOR_CORNERS[anchor][corner][0] * size;
        const float b = ANCHOR_CORNERS[anchor][corner][1] * size;
        for (int k = 0; k < 3; ++k)
        {
            q[corner][k] = p[k] + a * right[k] + b * up[k];
        }
    }
    const int order[4] = {1, 0, 2, 3};
    const float uv[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    context->beginGroup(tqgDisplayContext::GROUP_TRIANGLE_STRIP);
    for (int i = 0; i < 4; ++i)
    {
        context->setCurrentTextureCoord(uv[i]);
        context->setCurrentPosition(q[order[i]]);
    }
    context->endGroup(1);
}
} // namespace

tqgBillboardDisplayObject* tqgBillboardDisplayObjectDX9::create()
{
    return new tqgBillboardDisplayObjectDX9();
}

void tqgBillboardDisplayObjectDX9::render(tqgDisplayContext* context)
{
    const tqUint16 stateBits = context->m_stateBits;
    const tqUint16 cullMode = context->m_cullMode;
    const tqUint16 blendMode = context->m_blendMode;
    if (!m_useShaders)
    {
        context->setCurrentVertexShader(nullptr);
        context->setCurrentPixelShader(nullptr);
        context->setLightingEnabled(false);
        context->setBlendEnabled(false);
        drawQuad(context, nullptr, nullptr);
    }
    else
    {
        context->setCullFaceEnabled(false);
        if (m_blendKind == 0)
        {
            context->setBlendEnabled(false);
        }
        else if (m_blendKind == 1 || m_blendKind == 4)
        {
            context->m_blendMode = m_blendKind == 1 ? 2 : 1;
            context->setBlendEnabled(true);
        }
        if (m_depthKind == 0 || m_depthKind == 1)
        {
            context->setDepthWriteEnabled(false);
            context->setDepthTestEnabled(m_depthKind == 1);
        }
        if (m_material != context->m_currentMaterial)
        {
            context->setCurrentMaterial(m_material, 0);
        }
        drawQuad(context, context->m_vertexShader, context->m_pixelShader);
    }
    context->setCurrentState(stateBits, cullMode, blendMode);
}

void tqgBillboardDisplayObjectDX9::drawQuad(tqgDisplayContext* context, tqgShader* vertexShader,
                                            tqgShader* pixelShader)
{
    context->setCurrentVertexSet(nullptr);
    tqgCamera* camera =
        context->m_currentViewport != nullptr ? context->m_currentViewport->m_camera : nullptr;
    if (camera == nullptr)
    {
        return;
    }
    const float* view = camera->m_view;
    float right[3] = {view[0], view[4], view[8]};
    float up[3] = {view[1], view[5], view[9]};
    for (tqgShader* shader : {vertexShader, pixelShader})
    {
        if (shader != nullptr)
        {
            shader->setConstantByName("time", &m_time);
        }
    }
    context->pushMatrix();
    const float* p = m_position;
    float d[3] = {camera->m_from[0] - p[0], camera->m_from[1] - p[1], camera->m_from[2] - p[2]};
    if (m_orientationMode == 1 || m_orientationMode == 2)
    {
        faceCamera(context, d, m_orientationMode == 1);
    }
    else if (m_orientationMode == 3)
    {
        const float* o = m_orientation;
        right[0] = o[0], right[1] = o[3], right[2] = o[6];
        up[0] = o[1], up[1] = o[4], up[2] = o[7];
    }
    if (m_anchor <= 4)
    {
        drawCorners(context, p, right, up, int(m_anchor), m_size);
    }
    context->popMatrix();
}
