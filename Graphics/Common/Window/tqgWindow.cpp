#include "Graphics/Common/Window/tqgWindow.h"

#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"

tqgWindow* (*tqgWindow::s_create)() = nullptr;

tqgWindow::tqgWindow() : m_width(0), m_height(0), m_displayContext(nullptr) {}

tqgWindow::~tqgWindow()
{
    if (m_displayContext != nullptr)
    {
        m_displayContext->removeReference();
    }
}

tqBool tqgWindow::initDisplayContext()
{
    if (m_displayContext == nullptr)
    {
        m_displayContext = tqgDisplayContext::s_create(this);
    }
    tqgDisplayContext* context = m_displayContext;
    context->lock();
    context->setTexture2DEnabled(false);
    context->setCullFaceEnabled(false);
    context->setDepthTestEnabled(true);
    context->setDepthWriteEnabled(true);
    context->setLightingEnabled(false);
    context->setWireframeEnabled(false);
    context->setBlendEnabled(false);
    context->unlock();
    return true;
}

tqBool tqgWindow::move(tqInt32, tqInt32)
{
    return false;
}

tqBool tqgWindow::beginContext()
{
    return true;
}

tqBool tqgWindow::endContext()
{
    return true;
}

tqUint16 tqgWindow::getShadowMapMode()
{
    return 1;
}

tqUint32 tqgWindow::getShadowMapSize()
{
    return 0;
}

const float* tqgWindow::getShadowViewPosition()
{
    static const float origin[3] = {0.0f, 0.0f, 0.0f};
    return origin;
}

float tqgWindow::getShadowViewDistance()
{
    return 0.0f;
}

const float* tqgWindow::getShadowTextureMatrix(tqBool)
{
    return nullptr;
}

void tqgWindow::beginShadowMapPass(tqgDisplayWorld*, tqgCamera*, tqgLight*, tqBool) {}

tqInt32 tqgWindow::endShadowMapPass(tqInt32, tqBool)
{
    return -1;
}

void tqgWindow::unbindShadowMap() {}

tqUint16 tqgWindow::getOverlayViewportStateBits()
{
    return 0;
}

void tqgWindow::setOverlayViewportStateBits(tqUint16) {}

void tqgWindow::makeOverlayViewportCurrent(tqgDisplayContext*) {}

void tqgWindow::makeCurrentViewportCurrent(tqgDisplayContext*) {}
