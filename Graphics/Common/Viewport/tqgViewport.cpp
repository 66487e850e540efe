#include "Graphics/Common/Viewport/tqgViewport.h"

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"

tqgViewport::tqgViewport(tqgWindow* owner)
    : m_camera(tqgCamera::s_create != nullptr ? tqgCamera::s_create() : nullptr), m_owner(owner),
      m_stateBits(0x3B), m_cullMode(2), m_blendMode(1)
{
}

tqgViewport::~tqgViewport()
{
    if (m_camera != nullptr)
    {
        m_camera->removeReference();
    }
}

void tqgViewport::setAsCurrent(tqgDisplayContext* context)
{
    context->lock();
    context->m_currentViewport = this;
    if (context->m_stateBits != m_stateBits || context->m_cullMode != m_cullMode ||
        context->m_blendMode != m_blendMode)
    {
        context->setCurrentState(m_stateBits, m_cullMode, m_blendMode);
    }
    if (m_camera != nullptr)
    {
        m_camera->apply(context);
    }
    context->unlock();
}
