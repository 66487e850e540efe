/*
 * Converts the camera's matrices to the device's conventions and loads them. The two getters each
 * rebuild a member array and return a pointer to it, so a result lasts only until the next call.
 * They belong together: the view flips eye-space z, and the projection expects it flipped. The
 * apply method refreshes both and hands them to setDeviceMatrices.
 */
#include "Graphics/Dx9/Camera/tqgCameraDX9.h"

#include <cstring>

#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Shader/tqgShaderContext.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

tqgCamera* tqgCameraDX9::create()
{
    const float from[3] = {4.0f, 10.0f, 2.0f};
    const float to[3] = {0.0f, 0.0f, 0.0f};
    const float up[3] = {0.0f, 0.0f, 1.0f};
    return new tqgCameraDX9(from, to, up, 45.0f);
}

const float* tqgCameraDX9::getViewMatrix()
{
    tqgMat4Copy(m_d3dView, m_view);
    // The row that yields eye-space z: the device looks along +z.
    for (int i : {2, 6, 10, 14})
    {
        m_d3dView[i] = -m_d3dView[i];
    }
    return m_d3dView;
}

const float* tqgCameraDX9::getProjectionMatrix()
{
    float* p = m_d3dProjection;
    tqgMat4Copy(p, m_projection);
    if (m_projectionMode == PROJECTION_PERSPECTIVE)
    {
        // These entries multiply eye-space z, which the view has negated, so they change sign with
        // it.
        p[8] = -p[8];
        p[9] = -p[9];
        if (m_handedness == RIGHT_HANDED)
        {
            p[11] = 1.0f;
            // With near 1 and far 5 this is 1.25, and p[14] becomes -1.25 after halving. Depth is
            // then 0 at z = 1 and (6.25 - 1.25) / 5 = 1 at z = 5.
            p[10] = m_far / (m_far - m_near);
        }
        else
        {
            p[11] = -1.0f;
            p[10] = m_far / (m_near - m_far);
        }
        p[14] *= 0.5f;
    }
    else
    {
        p[10] *= -0.5f;
        // With near 2 and far 10 the offset is -0.25 and the scale 0.125, so depth runs from 0 to
        // 1.
        p[14] = m_orthoNear / (m_orthoNear - m_orthoFar);
    }
    return p;
}

void tqgCameraDX9::apply(tqgDisplayContext* context)
{
    getProjectionMatrix();
    getViewMatrix();
    setDeviceMatrices(context, m_d3dView, m_d3dProjection);
}

void tqgCameraDX9::setDeviceMatrices(tqgDisplayContext* context, const float view[16],
                                     const float projection[16])
{
    IDirect3DDevice9* device = tqgDX9Context(context)->getDevice();
    D3DMATRIX matrix;
    std::memcpy(matrix.m, projection, sizeof(matrix.m));
    device->SetTransform(D3DTS_PROJECTION, &matrix);
    std::memcpy(matrix.m, view, sizeof(matrix.m));
    device->SetTransform(D3DTS_VIEW, &matrix);
    if (context->m_shaderContext != nullptr)
    {
        context->m_shaderContext->setProjectionMatrix(projection);
        context->m_shaderContext->setViewMatrix(view);
    }
}
