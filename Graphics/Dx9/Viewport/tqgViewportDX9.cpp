/*
 * Turns corner coordinates with rows counted from the window's bottom into the device's top-down
 * rectangle, then lets the base class finish.
 */
#include "Graphics/Dx9/Viewport/tqgViewportDX9.h"

#include "Graphics/Common/Window/tqgWindow.h"
#include "Graphics/Dx9/DisplayContext/tqgDisplayContextDX9.h"

namespace
{
// A rectangle reaching outside the window or turned inside out gives no huge unsigned extent.
tqUint32 nonNegative(tqInt64 value)
{
    return value > 0 ? tqUint32(value) : 0u;
}
} // namespace

tqgViewport* tqgViewportDX9::create(tqgWindow* owner)
{
    return new tqgViewportDX9(owner);
}

void tqgViewportDX9::setAsCurrent(tqgDisplayContext* context)
{
    const tqInt64 windowHeight = m_owner != nullptr ? tqInt64(m_owner->m_height) : 0;
    D3DVIEWPORT9 viewport;
    viewport.X = nonNegative(m_x0);
    // In a 600-row window a viewport from y 100 to 400 starts at device row 200 and is 300 high.
    viewport.Y = nonNegative(windowHeight - m_y1);
    viewport.Width = nonNegative(tqInt64(m_x1) - m_x0);
    viewport.Height = nonNegative(tqInt64(m_y1) - m_y0);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    tqgDX9Context(context)->getDevice()->SetViewport(&viewport);
    tqgViewport::setAsCurrent(context);
}
