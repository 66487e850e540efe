/*
 * Sets up, resizes, draws and tears down what the back ends' windows have in common. initialize
 * creates the display context first, because the viewports, the shadow map and the back end's own
 * setup are then made under its lock. After that, resize refits the viewports to the window and
 * renderViewports draws the world into them one by one. The viewport list and the overlay viewport
 * hold references that the destructor gives back before it lets go of the context.
 */
#include "Graphics/Common/Window/tqgWindow.h"

#include <cstring>

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayWorld/tqgDisplayWorld.h"
#include "Graphics/Common/Texture/tqgTexture.h"
#include "Graphics/Common/Viewport/tqgViewport.h"

// Null until a creator is assigned, which has to happen before a window is made through it.
tqgWindow* (*tqgWindow::s_create)() = nullptr;

namespace
{
const float s_wideAspect = 1.7777778f; // 16 / 9
} // namespace

// The current viewport index starts at 0 while the list is empty, so getViewport returns null
// until the first append, and that viewport then becomes the current one without further calls.
tqgWindow::tqgWindow()
    : m_width(0), m_height(0), m_wideAspect(false), m_fullscreen(false), m_backEndFlag(true), m_marginX(0),
      m_marginY(0), m_windowHandle(0), m_parentHandle(0), m_displayContext(nullptr), m_currentViewport(0),
      m_frameTime(0.0f), m_clearColor{0.3f, 0.3f, 0.4f}, m_edgeDragEnabled(true), m_showViewportBorders(true),
      m_bevelledBorders(false), m_heldButtons(0), m_previousHeldButtons(0), m_mouseX(0), m_mouseY(0),
      m_previousMouseX(0), m_previousMouseY(0), m_mouseChanged(false), m_pads{}, m_keys{}, m_previousKeys{},
      m_keysChanged(false), m_showCursorOverlay(false), m_cursorTexture(nullptr), m_padCursorX(0),
      m_padCursorY(0), m_padDrivesCursor(false), m_reservedFlag(false), m_showLogoOverlay(true),
      m_logoTexture(nullptr), m_overlayViewport(nullptr)
{
}

tqgWindow::~tqgWindow()
{
    for (tqgViewport* viewport : m_viewports)
    {
        viewport->removeReference();
    }
    m_viewports.clear();
    // These entries point at viewports without holding references, so they must not outlive the
    // list.
    m_draggedEdges.clear();
    tqgReplaceReference(m_overlayViewport, static_cast<tqgViewport*>(nullptr));
    tqgReplaceReference(m_cursorTexture, static_cast<tqgTexture*>(nullptr));
    tqgReplaceReference(m_logoTexture, static_cast<tqgTexture*>(nullptr));
    if (m_displayContext != nullptr)
    {
        m_displayContext->lock();
        m_displayContext->setTexture(0, nullptr, 1);
        // The viewports it pointed at are gone.
        m_displayContext->m_currentViewport = nullptr;
        m_displayContext->unlock();
        // The unlock has to come first, since this may release the last reference and destroy the
        // context.
        m_displayContext->removeReference();
        m_displayContext = nullptr;
    }
}

tqBool tqgWindow::initialize(tqUint32 flags, tqUint32, tqUint32 width, tqUint32 height, const char*,
                             tqUlong windowHandle, tqUlong parentHandle)
{
    m_width = width;
    m_height = height;
    m_fullscreen = (flags & INITIALIZE_FULLSCREEN) != 0;
    m_windowHandle = windowHandle;
    m_parentHandle = parentHandle;
    // Must precede the lock below, which uses the context without a null test; the context's
    // creator has to be installed by now.
    initDisplayContext();
    tqgDisplayContext* context = m_displayContext;
    context->lock();

    tqgViewport* viewport = tqgViewport::s_create(this);
    if (m_wideAspect && viewport->m_camera != nullptr)
    {
        // The projection is recomputed because changing the aspect alone does not update it.
        viewport->m_camera->m_aspect = s_wideAspect;
        viewport->m_camera->computeProjection();
    }
    viewport->setAsCurrent(context);
    // The list takes over the reference from s_create, so none is released here, unlike for the
    // overlay below.
    appendViewport(viewport);

    tqgViewport* overlay = tqgViewport::s_create(this);
    tqgReplaceReference(m_overlayViewport, overlay);
    // tqgReplaceReference took a reference of its own, so the one from s_create is dropped and the
    // member holds the only one.
    overlay->removeReference();
    m_overlayViewport->m_stateBits = 0;
    makeOverlayCamera();

    // Mode 1 means no shadow maps; the call is virtual, so a back end's override decides.
    if (getShadowMapMode() != 1)
    {
        createShadowMap();
    }
    // Comes last but still under the lock, so a back end finds both viewports and any shadow map
    // in place.
    initializeBackEnd();
    context->unlock();
    return true;
}

// Depends on the window size, so resize calls it again after each change to a nonzero size.
void tqgWindow::makeOverlayCamera()
{
    tqgCamera* camera = m_overlayViewport != nullptr ? m_overlayViewport->m_camera : nullptr;
    if (camera == nullptr)
    {
        return;
    }
    // One unit per pixel, the origin at the bottom-left corner.
    camera->m_orthoLeft = 0.0f;
    camera->m_orthoRight = float(m_width) + 1.0f;
    camera->m_orthoBottom = 0.0f;
    camera->m_orthoTop = float(m_height) + 1.0f;
    camera->m_orthoNear = 0.0f;
    camera->m_orthoFar = 2.0f;
    camera->computeModelView(true);
    camera->m_projectionMode = tqgCamera::PROJECTION_ORTHOGRAPHIC;
    camera->computeProjection();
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

tqBool tqgWindow::resize(tqUint32 width, tqUint32 height)
{
    // Compared before the members are overwritten, or no change would ever be seen.
    const tqBool changed = width != m_width || height != m_height;
    m_width = width;
    m_height = height;
    // The callback already finds the new size in the window, but the viewports still have their
    // old extents. It also hears of a change to size 0, which returns before any refit.
    if (changed && m_resizeCallback.m_function != nullptr)
    {
        m_resizeCallback.m_function(this, width, height, m_resizeCallback.m_userData);
    }
    // A minimised window has no size to fit the viewports to.
    if (width == 0 || height == 0)
    {
        return true;
    }
    // The refit runs even when the size is unchanged.
    if (m_overlayViewport != nullptr)
    {
        m_overlayViewport->updateExtents();
        makeOverlayCamera();
    }
    for (tqgViewport* viewport : m_viewports)
    {
        viewport->updateExtents();
    }
    return true;
}

tqgViewport* tqgWindow::getViewport(tqInt32 index) const
{
    return index >= 0 && index < m_viewports.getSize() ? m_viewports[index] : nullptr;
}

void tqgWindow::appendViewport(tqgViewport* viewport)
{
    // The viewport must not be null: the loops over this list use its entries without a test.
    m_viewports.pushBack(viewport);
}

// Reaches only the viewports in the list at this moment; one appended later keeps its own speeds
// until the next call.
void tqgWindow::setNavigationSpeeds(tqInt32 pan, tqInt32 dolly, tqInt32 trackballDolly, tqBool absolutePan)
{
    for (tqgViewport* viewport : m_viewports)
    {
        viewport->m_panSpeed = pan;
        viewport->m_dollySpeed = dolly;
        viewport->m_trackballDollySpeed = trackballDolly;
        viewport->m_absolutePan = absolutePan;
    }
}

void tqgWindow::setSecondarySpeeds(tqInt32 a, tqInt32 b, tqBool flag)
{
    for (tqgViewport* viewport : m_viewports)
    {
        viewport->m_secondarySpeeds[0] = a;
        viewport->m_secondarySpeeds[1] = b;
        viewport->m_secondaryFlag = flag;
    }
}

void tqgWindow::renderViewports(tqgDisplayWorld* world)
{
    tqgDisplayContext* context = m_displayContext;
    if (context == nullptr)
    {
        return;
    }
    // The world's lock before the context's, the order every drawing path takes them in.
    if (world != nullptr)
    {
        world->lock();
    }
    context->lock();
    // A window without area draws nothing, yet both locks are still taken and released in pairs.
    if (m_width != 0 && m_height != 0)
    {
        for (tqgViewport* viewport : m_viewports)
        {
            viewport->setAsCurrent(context);
            if (world != nullptr)
            {
                world->render(context, true, false, false);
            }
        }
        // The loop leaves the last viewport current: with three viewports and index 0 selected,
        // the context would otherwise stay on the third.
        makeCurrentViewportCurrent(context);
    }
    context->unlock();
    if (world != nullptr)
    {
        world->unlock();
    }
}

tqUint16 tqgWindow::getOverlayViewportStateBits()
{
    return m_overlayViewport != nullptr ? m_overlayViewport->m_stateBits : 0;
}

void tqgWindow::setOverlayViewportStateBits(tqUint16 bits)
{
    if (m_overlayViewport != nullptr)
    {
        m_overlayViewport->m_stateBits = bits;
    }
}

void tqgWindow::makeOverlayViewportCurrent(tqgDisplayContext* context)
{
    if (m_overlayViewport != nullptr)
    {
        m_overlayViewport->setAsCurrent(context);
    }
}

void tqgWindow::makeCurrentViewportCurrent(tqgDisplayContext* context)
{
    // With an index of -1 this is null, and the context stays on the viewport last made current.
    tqgViewport* viewport = getViewport(m_currentViewport);
    if (viewport != nullptr)
    {
        viewport->setAsCurrent(context);
    }
}
