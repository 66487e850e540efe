// The base window's answers to the back-end queries: no shaders, no shadow maps, no frame grabs.

#include "Graphics/Common/Window/tqgWindow.h"

// The base cannot move anything and says so.
tqBool tqgWindow::move(tqInt32, tqInt32)
{
    return false;
}

// Succeeds without doing anything, so callers that test the result carry on.
tqBool tqgWindow::beginContext()
{
    return true;
}

tqBool tqgWindow::endContext()
{
    return true;
}

void tqgWindow::waitMessage() {}

// Sets the current, previous and pad cursor positions together. A jump made by the program then
// does not look like a mouse movement, and the next processMouseMove measures its step from here.
void tqgWindow::setMousePosition(tqInt32 x, tqInt32 y)
{
    m_mouseX = m_previousMouseX = m_padCursorX = x;
    m_mouseY = m_previousMouseY = m_padCursorY = y;
}

void tqgWindow::showCursor(tqBool) {}

tqBool tqgWindow::hasGamePad()
{
    return true;
}

tqUint32 tqgWindow::getVertexShaderMinorVersion()
{
    return 0;
}

tqUint32 tqgWindow::getVertexShaderMajorVersion()
{
    return 0;
}

tqUint32 tqgWindow::getPixelShaderMinorVersion()
{
    return 0;
}

tqUint32 tqgWindow::getPixelShaderMajorVersion()
{
    return 0;
}

// Both shader kinds must reach the asked version. With the zeros above, only a request for 0
// succeeds.
tqBool tqgWindow::supportsShaderModel(tqUint32 major)
{
    return getPixelShaderMajorVersion() >= major && getVertexShaderMajorVersion() >= major;
}

void tqgWindow::appendShadowDefines(tqArray<const char*>& defines)
{
    defines.pushBack("TQG_SHADOWS_NONE");
    defines.pushBack(nullptr);
}

tqBool tqgWindow::isShaderCompilerAvailable()
{
    return false;
}

tqUint16 tqgWindow::getShadowMapMode()
{
    return 1;
}

void tqgWindow::createShadowMap() {}

void tqgWindow::beginShadowMapPass(tqgDisplayWorld*, tqgCamera*, tqgLight*, tqBool) {}

tqInt32 tqgWindow::endShadowMapPass(tqInt32, tqBool)
{
    return -1;
}

void tqgWindow::unbindShadowMap() {}

void tqgWindow::releaseShadowMap() {}

void tqgWindow::setShadowMapSize(tqUint32) {}

tqUint32 tqgWindow::getShadowMapSize()
{
    return 0;
}

// Answered from m_shadowUtils, which setShadowView fills, so it does not depend on a shadow map
// being there.
const float* tqgWindow::getShadowViewPosition()
{
    return m_shadowUtils.getShadowViewPosition();
}

float tqgWindow::getShadowViewDistance()
{
    return m_shadowUtils.getShadowViewDistance();
}

// Null means there is no matrix; callers must test before reading sixteen floats.
const float* tqgWindow::getShadowMatrix()
{
    return nullptr;
}

// Both outputs are always written. Mode 1, the answer above, keeps the first pair; mode 2 changes
// only outB, and mode 8 changes both. Each value is a single bit of its own, so the two can be
// combined in one mask.
void tqgWindow::getShadowShaderFlags(tqUint32& outA, tqUint32& outB)
{
    outA = 0x10000;
    outB = 0x40000;
    const tqUint16 mode = getShadowMapMode();
    if (mode == 2)
    {
        outB = 0x80000;
    }
    else if (mode == 8)
    {
        outA = 0x20000;
        outB = 0x100000;
    }
}

const float* tqgWindow::getShadowTextureMatrix(tqBool)
{
    return nullptr;
}

void tqgWindow::setShadowView(tqUint16 mode, tqgCamera* camera)
{
    m_shadowUtils.setShadowViewMode(mode);
    m_shadowUtils.setShadowCamera(camera);
}

void tqgWindow::setShadowMapDebugDisplay(tqBool) {}

void tqgWindow::applyPostEffects() {}

tqInt32 tqgWindow::initializeBackEnd()
{
    return 1;
}

tqInt32 tqgWindow::getMaxTextureBlendStages()
{
    return 1;
}

tqInt32 tqgWindow::getAdapterIndex()
{
    return 0;
}

tqBool tqgWindow::grabFrame(const char*)
{
    return false;
}

// On false the caller's memory has not been written, so its contents must not be used as an image.
tqBool tqgWindow::readBackBuffer(void*, tqInt32, tqInt32)
{
    return false;
}
