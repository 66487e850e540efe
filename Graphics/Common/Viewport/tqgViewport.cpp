/*
 * Keeps a viewport's pixel rectangle, its camera's aspect and the context's render state in step.
 * Resizing and changing the camera both go through fitCameraAspect before computeProjection, so
 * the new aspect is already stored when the projection is computed. setAsCurrent then passes the
 * state and camera to the context under its lock.
 */
#include "Graphics/Common/Viewport/tqgViewport.h"

#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Window/tqgWindow.h"

tqgViewport* (*tqgViewport::s_create)(tqgWindow* owner) = nullptr;

namespace
{
// A window whose aspect is at least this is wide; a narrow window that asked for the wide aspect gets
// cameras 4/3 wider than their rectangle.
const float s_wideRatio = 1.7f;
// An 800 by 600 window has an aspect of 1.3333, which this raises to about 1.7778, or 16:9.
const float s_wideFactor = 1.3333334f;
} // namespace

tqgViewport::tqgViewport(tqgWindow* owner)
    : m_x0(0), m_y0(0), m_x1(0), m_y1(0), m_fx0(0.0f), m_fy0(0.0f), m_fx1(1.0f), m_fy1(1.0f),
      m_absolute(false), m_camera(tqgCamera::s_create != nullptr ? tqgCamera::s_create() : nullptr),
      m_owner(owner), m_attachment(nullptr), m_navigationMode(NAVIGATION_FLY), m_mouseMapping(0),
      m_navigationEnabled(true), m_acceptsInput(true), m_invertLook(false), m_flyUp{0.0f, 1.0f, 0.0f},
      m_heldButtons(0), m_heldPadButtons(0), m_stateBits(0x3B), m_cullMode(2), m_blendMode(1), m_panSpeed(10),
      m_dollySpeed(10), m_trackballDollySpeed(10), m_secondarySpeeds{10, 10}, m_flySpeed(10),
      m_extraSpeed(10), m_absolutePan(false), m_secondaryFlag(false)
{
    // Without an owner the rectangle stays 0 by 0 and the camera is left as its creator made it.
    if (m_owner == nullptr)
    {
        return;
    }
    const tqUint32 width = m_owner->m_width;
    const tqUint32 height = m_owner->m_height;
    m_x1 = tqInt32(width);
    m_y1 = tqInt32(height);
    // A window not yet sized keeps the camera's own aspect rather than 0 / 0.
    if (m_camera != nullptr && height != 0)
    {
        // The new rectangle covers the whole window, so the window's aspect is also the
        // rectangle's.
        float aspect = float(width) / float(height);
        if (m_owner->m_wideAspect && aspect <= s_wideRatio)
        {
            aspect *= s_wideFactor;
        }
        m_camera->m_aspect = aspect;
    }
    if (m_camera != nullptr)
    {
        m_camera->computeModelView(false);
        m_camera->computeProjection();
    }
}

tqgViewport::~tqgViewport()
{
    tqgReplaceReference(m_camera, static_cast<tqgCamera*>(nullptr));
    tqgReplaceReference(m_attachment, static_cast<tqgReferencedObject*>(nullptr));
}

tqBool tqgViewport::isWideWindow(const tqgWindow* window)
{
    // A height of 0 gives infinity (wide) or, for 0 by 0, NaN (not wide): no trap either way.
    return float(window->m_width) / float(window->m_height) >= s_wideRatio;
}

void tqgViewport::fitCameraAspect()
{
    const tqInt32 height = m_y1 - m_y0;
    // A rectangle without height has no aspect; the camera keeps the last one.
    if (m_camera == nullptr || height == 0)
    {
        return;
    }
    float aspect = float(m_x1 - m_x0) / float(height);
    // The test looks at the window, not the rectangle: a 400 by 600 half of an 800 by 600 window
    // goes from 0.6667 to 0.8889.
    if (m_owner != nullptr && m_owner->m_wideAspect && !isWideWindow(m_owner))
    {
        aspect *= s_wideFactor;
    }
    m_camera->m_aspect = aspect;
}

void tqgViewport::updateExtents()
{
    if (!m_absolute && m_owner != nullptr)
    {
        const float width = float(m_owner->m_width);
        const float height = float(m_owner->m_height);
        // The conversion cuts towards zero, and viewports sharing a fraction share the edge: at
        // width 801, 0.5 gives 400 both as one's right side and as its neighbour's left, leaving
        // no gap.
        m_x0 = tqInt32(width * m_fx0);
        m_y0 = tqInt32(height * m_fy0);
        m_x1 = tqInt32(width * m_fx1);
        m_y1 = tqInt32(height * m_fy1);
    }
    if (m_camera != nullptr)
    {
        fitCameraAspect();
        m_camera->computeProjection();
    }
}

void tqgViewport::setAsCurrent(tqgDisplayContext* context)
{
    // One lock spans the pointer, the state and the camera, so a thread that takes the same lock
    // never finds the switch half done.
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

void tqgViewport::setCamera(tqgCamera* camera)
{
    // The swap comes first because the calls below work on m_camera, by then the new one. A null
    // camera is allowed and leaves the viewport without any.
    tqgReplaceReference(m_camera, camera);
    if (m_camera != nullptr)
    {
        fitCameraAspect();
        m_camera->computeModelView(false);
        m_camera->computeProjection();
    }
}

void tqgViewport::setAttachment(tqgReferencedObject* object)
{
    // With no owner or no context there is nothing to lock, and the attachment is swapped
    // directly.
    tqgDisplayContext* context = m_owner != nullptr ? m_owner->m_displayContext : nullptr;
    if (context != nullptr)
    {
        context->lock();
    }
    tqgReplaceReference(m_attachment, object);
    if (context != nullptr)
    {
        context->unlock();
    }
}
