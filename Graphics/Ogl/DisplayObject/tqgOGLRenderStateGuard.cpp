/*
 * Saves a display context's state bits, cull mode and blend mode on construction and puts them
 * back on destruction, and turns blend and depth kinds into context calls. The context must
 * outlive the guard.
 */
#include "Graphics/Ogl/DisplayObject/tqgOGLRenderStateGuard.h"

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"

tqgOGLRenderStateGuard::tqgOGLRenderStateGuard(tqgDisplayContext* context)
    : m_context(context), m_stateBits(context->m_stateBits), m_cullMode(context->m_cullMode),
      m_blendMode(context->m_blendMode)
{
}

tqgOGLRenderStateGuard::~tqgOGLRenderStateGuard()
{
    m_context->setCurrentState(m_stateBits, m_cullMode, m_blendMode);
}

tqBool tqgOGLApplyBlendKind(tqgDisplayContext* context, tqUint8 blendKind)
{
    if (blendKind == 0)
    {
        context->setBlendEnabled(false);
        return false;
    }
    if (blendKind == 1 || blendKind == 4)
    {
        context->setBlendMode(blendKind == 1 ? 2 : 1);
        context->setBlendEnabled(true);
        return true;
    }
    // Other kinds return false just as kind 0 does, but blending may still be on.
    return false;
}

void tqgOGLApplyDepthKind(tqgDisplayContext* context, tqUint8 depthKind)
{
    if (depthKind == 0 || depthKind == 1)
    {
        context->setDepthWriteEnabled(false);
        context->setDepthTestEnabled(depthKind == 1);
    }
}
