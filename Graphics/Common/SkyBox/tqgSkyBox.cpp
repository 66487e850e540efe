/*
 * Draws a cube around the camera as the scene's backdrop. Rendering first turns, scales and moves
 * the eight corners, then tests each corner against the camera's frustum planes, and finally sends
 * the faces that survive as two triangles each. The corner, index and texture-coordinate tables
 * depend on one another's order, and the face order also matches the texture and colour arrays.
 * The context stays locked from the first state change until the state bits are restored.
 */
#include "Graphics/Common/SkyBox/tqgSkyBox.h"

#include <algorithm>
#include <cmath>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Math/tqgMathHelpers.h"
#include "Graphics/Common/Texture/tqgTexture.h"

tqgSkyBox* (*tqgSkyBox::s_create)() = nullptr;

namespace
{
// Corners 0 to 3 have z = -1 and 4 to 7 have z = 1, with corner 7 - i the mirror of corner i. The
// face table indexes this order.
const float s_unitCorners[tqgSkyBox::NUM_CORNERS][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                                                        {1, -1, 1},   {1, 1, 1},   {-1, 1, 1}, {-1, -1, 1}};

const tqInt32 s_faceCorners[tqgSkyBox::NUM_FACES][tqgSkyBox::INDICES_PER_FACE] = {
    {2, 5, 6, 6, 1, 2}, {0, 7, 3, 3, 7, 4}, {0, 1, 6, 0, 6, 7},
    {3, 4, 5, 3, 5, 2}, {0, 3, 1, 1, 3, 2}, {6, 5, 4, 6, 4, 7}};

// Entry [face][k] belongs to the corner in s_faceCorners[face][k]; a corner used by both triangles
// of a face repeats its coordinates, so the two tables must be changed together.
const float s_faceTexCoords[tqgSkyBox::NUM_FACES][tqgSkyBox::INDICES_PER_FACE][2] = {
    {{1, 0}, {1, 1}, {0, 1}, {0, 1}, {0, 0}, {1, 0}}, {{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 0}},
    {{1, 0}, {1, 1}, {0, 1}, {1, 0}, {0, 1}, {0, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}},
    {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}}, {{1, 1}, {0, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 0}}};

const tqUint16 s_offStates = tqgDisplayContext::STATE_LIGHTING | tqgDisplayContext::STATE_DEPTH_TEST |
                             tqgDisplayContext::STATE_DEPTH_WRITE;

// Whether the face lies wholly outside one plane: all six of its corner indices outside it.
tqBool isFaceCulled(const tqBool outside[tqgSkyBox::NUM_CORNERS][tqgCamera::NUM_PLANES], tqInt32 face)
{
    // All corners must be outside the same plane. Corners outside different planes prove nothing,
    // because a large face can still cross the view between them.
    for (tqInt32 plane = 0; plane < tqgCamera::NUM_PLANES; ++plane)
    {
        tqBool all = true;
        for (tqInt32 k = 0; k < tqgSkyBox::INDICES_PER_FACE && all; ++k)
        {
            all = outside[s_faceCorners[face][k]][plane];
        }
        if (all)
        {
            return true;
        }
    }
    return false;
}
} // namespace

tqgSkyBox::tqgSkyBox() : m_up{0.0f, 1.0f, 0.0f}
{
    for (tqInt32 face = 0; face < NUM_FACES; ++face)
    {
        m_faceTextures[face] = nullptr;
        m_faceColors[face] = 0xFFFFFFFFu;
    }
}

tqgSkyBox::~tqgSkyBox()
{
    for (tqgTexture*& texture : m_faceTextures)
    {
        tqgReplaceReference(texture, static_cast<tqgTexture*>(nullptr));
    }
}

tqgSkyBox* tqgSkyBox::create()
{
    return new tqgSkyBox();
}

void tqgSkyBox::computeCorners(const tqgCamera& camera, float corners[NUM_CORNERS][3]) const
{
    // With far 100 the corners lie 50 along each axis and about 86.6 from the eye, so even they
    // stay nearer than the far distance.
    const float halfSize = camera.m_far * 0.5f;
    const float yAxis[3] = {0.0f, 1.0f, 0.0f};
    const float d = tqgVec3Dot(m_up, yAxis);
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // A unit up vector within about 18 degrees of y leaves the cube unturned.
    const tqBool rotate = d < 0.95f;
    if (rotate)
    {
        float axis[3];
        // The axis is square to both vectors: for up (1, 0, 0) it is (0, 0, -1), and a quarter
        // turn about it takes y onto x.
        tqgVec3Cross(axis, yAxis, m_up);
        if (tqgVec3Length(axis) <= 1e-6f && d < 0.0f)
        {
            // Straight down: every axis in the xz plane turns y onto up; a half turn about x keeps the
            // cube finite where the cross product has no direction.
            axis[0] = 1.0f;
            axis[1] = axis[2] = 0.0f;
        }
        // An up vector longer than unit would take acos outside its domain.
        tqgQuatFromAxisAngle(q, std::acos(std::clamp(d, -1.0f, 1.0f)), axis);
    }
    for (tqInt32 c = 0; c < NUM_CORNERS; ++c)
    {
        float p[3] = {s_unitCorners[c][0], s_unitCorners[c][1], s_unitCorners[c][2]};
        if (rotate)
        {
            tqgQuatRotateVec3(p, q, s_unitCorners[c]);
        }
        for (int k = 0; k < 3; ++k)
        {
            corners[c][k] = p[k] * halfSize + camera.m_from[k];
        }
    }
}

void tqgSkyBox::render(tqgDisplayContext* context, tqgCamera* camera)
{
    context->lock();
    const tqUint16 saved = context->m_stateBits;
    context->setCurrentState(tqUint16((saved & ~s_offStates) | tqgDisplayContext::STATE_TEXTURE_2D),
                             context->m_cullMode, context->m_blendMode);
    // The faces are drawn without shaders. Only the state bits are restored at the end, so a
    // caller that needs its shaders must set them again.
    context->setCurrentPixelShader(nullptr);
    context->setCurrentVertexShader(nullptr);

    float corners[NUM_CORNERS][3];
    computeCorners(*camera, corners);
    // The stored planes may lag behind the camera, and the culling below reads them directly.
    if (camera->m_frustumDirty)
    {
        camera->updateFrustumPlanes();
    }
    tqBool outside[NUM_CORNERS][tqgCamera::NUM_PLANES];
    for (tqInt32 c = 0; c < NUM_CORNERS; ++c)
    {
        for (tqInt32 plane = 0; plane < tqgCamera::NUM_PLANES; ++plane)
        {
            const float* p = camera->m_frustumPlanes[plane];
            // These planes point outwards and their fourth value is subtracted, unlike those of
            // tqgShadowFrustum, so a positive result means outside.
            outside[c][plane] = tqgVec3Dot(p, corners[c]) - p[3] > 0.0f;
        }
    }

    for (tqInt32 face = 0; face < NUM_FACES; ++face)
    {
        // The top byte is alpha. The test applies to textured faces too, so lowering a face's
        // alpha hides it altogether instead of blending it.
        if ((m_faceColors[face] >> 24) != 0xFFu || isFaceCulled(outside, face))
        {
            continue;
        }
        context->setCurrentColorPacked(m_faceColors[face]);
        tqgTexture* texture = m_faceTextures[face];
        if (texture != nullptr)
        {
            context->setSoleTexture(texture, 2);
            // Texturing is switched back on after a plain face only when the next face has a
            // texture; a skipped face in between would leave this one drawn without it.
            if ((context->m_stateBits & tqgDisplayContext::STATE_TEXTURE_2D) == 0)
            {
                context->setTexture2DEnabled(true);
            }
        }
        else
        {
            context->setTexture2DEnabled(false);
        }
        context->beginGroup(tqgDisplayContext::GROUP_TRIANGLES);
        for (tqInt32 k = 0; k < INDICES_PER_FACE; ++k)
        {
            context->setCurrentTextureCoord(s_faceTexCoords[face][k]);
            context->setCurrentPosition(corners[s_faceCorners[face][k]]);
        }
        context->endGroup(0);
        // Looks only at the very next face, and the last face has none after it; the check before
        // drawing covers the remaining cases.
        if (texture == nullptr && face + 1 < NUM_FACES && m_faceTextures[face + 1] != nullptr)
        {
            context->setTexture2DEnabled(true);
        }
    }

    // Puts back lighting, depth testing, depth writes and texturing as they were, before another
    // thread can take the lock.
    context->setCurrentState(saved, context->m_cullMode, context->m_blendMode);
    context->unlock();
}
