// The bridge's reference content of a frame: grid, axis arrows, immediates, the selection's brackets
// and its point of interest.

#include <cmath>

#include "App/Display/CTQGDisplayHandler.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Graphics/Common/Camera/tqgCamera.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Viewport/tqgViewport.h"
#include "Graphics/Common/Window/tqgWindow.h"
#include "Lumo/Client/tqLumoClient.h"

namespace
{
// Draws reference content as coloured line and point groups through m_displayContext.
// DrawImmediate runs the pass: it notes the context's state, sets its own, calls DrawGrid and
// DrawAxes when enabled, emits the client's immediate points and lines, calls DrawSelection if an
// object is selected, then puts the state back. DrawGrid and DrawAxes take the context lock
// themselves although DrawImmediate already holds it, so lock calls have to nest. DrawSelection
// takes no lock and sets no state of its own, so it relies on its caller for both. Inside a group,
// each setCurrentPosition adds a vertex with the current colour.
typedef tqgDisplayContext DC;

// One stroke of an axis arrow, in units of the arrow's length: 1 is the tip, before scaling.
struct Segment
{
    float from[3], to[3];
};

// A shaft from 0 to 1, two strokes back to 0.85 for the head, then two crossing strokes between
// 1.1 and 1.2 for the letter. The whole drawing therefore reaches 1.2 times the scale, not 1.0.
const Segment AXIS_X[] = {{{0, 0, 0}, {1, 0, 0}},
                          {{1, 0, 0}, {0.85f, 0.1f, 0}},
                          {{1, 0, 0}, {0.85f, -0.1f, 0}},
                          {{1.1f, 0.1f, 0}, {1.2f, -0.1f, 0}},
                          {{1.2f, 0.1f, 0}, {1.1f, -0.1f, 0}}};
// The letter lies on its side in the XY plane: two arms meet at (0, 1.15) and the stem runs on to
// x = -0.1.
const Segment AXIS_Y[] = {{{0, 0, 0}, {0, 1, 0}},           {{0, 1, 0}, {0.1f, 0.85f, 0}},
                          {{0, 1, 0}, {-0.1f, 0.85f, 0}},   {{0.1f, 1.1f, 0}, {0, 1.15f, 0}},
                          {{0.1f, 1.2f, 0}, {0, 1.15f, 0}}, {{0, 1.15f, 0}, {-0.1f, 1.15f, 0}}};
// This arrow lies in the XZ plane, and its letter is two strokes parallel to the axis joined by a
// diagonal.
const Segment AXIS_Z[] = {{{0, 0, 0}, {0, 0, 1}},
                          {{0, 0, 1}, {0.1f, 0, 0.85f}},
                          {{0, 0, 1}, {-0.1f, 0, 0.85f}},
                          {{0.1f, 0, 1.1f}, {0.1f, 0, 1.2f}},
                          {{0.1f, 0, 1.2f}, {-0.1f, 0, 1.1f}},
                          {{-0.1f, 0, 1.1f}, {-0.1f, 0, 1.2f}}};

// Scales about the origin only. To put the axes elsewhere, the caller sets a translation on the
// matrix stack first, as DrawCornerAxes does.
void emitScaled(DC* context, const float p[3], float scale)
{
    const float q[3] = {p[0] * scale, p[1] * scale, p[2] * scale};
    context->setCurrentPosition(q);
}

// N comes from the table itself, so strokes can be added to a table without a count to keep in
// step. The colour is set once and holds for all its vertices.
template <size_t N> void drawSegments(DC* context, const Segment (&segments)[N], tqUint32 colour, float scale)
{
    context->setCurrentColorPacked(colour);
    for (const Segment& segment : segments)
    {
        emitScaled(context, segment.from, scale);
        emitScaled(context, segment.to, scale);
    }
}

void emitLine(DC* context, const float a[3], const float b[3])
{
    context->setCurrentPosition(a);
    context->setCurrentPosition(b);
}
} // namespace

// The scale is the shaft's length in current matrix units. DrawImmediate passes 1.0 for the world
// axes, while DrawCornerAxes passes a length worked out from pixels.
void CTQGDisplayHandler::DrawAxes(float scale)
{
    m_displayContext->lock();
    m_displayContext->beginGroup(DC::GROUP_LINES);
    drawSegments(m_displayContext, AXIS_X, 0xFFFF0000, scale);
    drawSegments(m_displayContext, AXIS_Y, 0xFF00FF00, scale);
    drawSegments(m_displayContext, AXIS_Z, 0xFF0000FF, scale);
    m_displayContext->endGroup(0);
    m_displayContext->unlock();
}

// Draws 101 lines each way on the plane through the origin across the up axis. The checks come
// before the lock, so the early return has nothing to release.
void CTQGDisplayHandler::DrawGrid(tqInt32 windowViewport)
{
    tqgWindow* window = m_displayContext->m_owner;
    tqgViewport* viewport = window != nullptr ? window->getViewport(windowViewport) : nullptr;
    if (viewport == nullptr || viewport->m_camera == nullptr)
    {
        return;
    }
    m_displayContext->lock();
    const tqgCamera* camera = viewport->m_camera;
    // Brings any integer into 0 to 2, negatives too: -1 gives (-1 + 3) % 3 = 2. The other two axes
    // follow in cyclic order, so up = 1 gives u = 2 and v = 0.
    const tqInt32 up = ((m_upAxis % 3) + 3) % 3;
    const tqInt32 u = (up + 1) % 3;
    const tqInt32 v = (up + 2) % 3;
    tqBool far = false;
    if (viewport->m_navigationMode == tqgViewport::NAVIGATION_TRACKBALL)
    {
        float d[3];
        tqgVec3Sub(d, camera->m_to, camera->m_from);
        // Compares squares to spare the root: 2500 is a distance of 50 between eye and target.
        // Outside trackball mode the eye's height along the up axis is tested against the same 50.
        far = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 2500.0f;
    }
    else
    {
        far = std::fabs(camera->m_from[up]) > 50.0f;
    }
    const float s = far ? 10.0f : 1.0f;
    // Snaps the centre to a multiple of ten spacings, so the stronger lines stay at fixed world
    // positions as the target moves. With s = 1, a target at 37 gives 30 and one at -3 gives -10,
    // because floor rounds down, not toward zero.
    const float cu = std::floor(camera->m_to[u] / (10.0f * s)) * 10.0f * s;
    const float cv = std::floor(camera->m_to[v] / (10.0f * s)) * 10.0f * s;
    m_displayContext->beginGroup(DC::GROUP_LINES);
    for (tqInt32 i = -50; i <= 50; ++i)
    {
        m_displayContext->setCurrentColorPacked(i % 10 == 0 ? 0xA0A0A0A0 : 0x80808080);
        float a[3] = {0, 0, 0};
        float b[3] = {0, 0, 0};
        a[u] = cu - 50.0f * s;
        b[u] = cu + 50.0f * s;
        // The first line runs along u at a fixed v. The second reuses both arrays with the roles
        // swapped, so all four u and v entries must be overwritten before it is emitted.
        a[v] = b[v] = cv + float(i) * s;
        emitLine(m_displayContext, a, b);
        a[v] = cv - 50.0f * s;
        b[v] = cv + 50.0f * s;
        a[u] = b[u] = cu + float(i) * s;
        emitLine(m_displayContext, a, b);
    }
    m_displayContext->endGroup(0);
    m_displayContext->unlock();
}

void CTQGDisplayHandler::DrawImmediate(tqInt32 windowViewport)
{
    // Read before setCurrentState below replaces them, and needed for the restore at the end.
    const tqUint16 stateBits = m_displayContext->m_stateBits;
    const tqUint16 cullMode = m_displayContext->m_cullMode;
    const tqUint16 blendMode = m_displayContext->m_blendMode;
    m_displayContext->lock();
    m_displayContext->setCurrentState(DC::STATE_BLENDING | DC::STATE_DEPTH_TEST | DC::STATE_DEPTH_WRITE,
                                      cullMode, 1);
    if (m_gridEnabled)
    {
        DrawGrid(windowViewport);
    }
    if (m_axesEnabled)
    {
        DrawAxes(1.0f);
    }
    const tqArray<tqLumoImmPoint>* points = tqLumoImmGetCurrentPoints();
    // An absent or empty list opens no group at all.
    if (points != nullptr && !points->isEmpty())
    {
        m_displayContext->beginGroup(DC::GROUP_POINTS);
        for (tqInt32 i = 0; i < points->getSize(); ++i)
        {
            const tqLumoImmPoint& point = (*points)[i];
            const float p[3] = {point.m_x, point.m_y, point.m_z};
            m_displayContext->setCurrentColorPacked(point.m_color);
            m_displayContext->setCurrentPosition(p);
        }
        m_displayContext->endGroup(0);
    }
    const tqArray<tqLumoImmLine>* lines = tqLumoImmGetCurrentLines();
    if (lines != nullptr && !lines->isEmpty())
    {
        m_displayContext->beginGroup(DC::GROUP_LINES);
        for (tqInt32 i = 0; i < lines->getSize(); ++i)
        {
            const tqLumoImmLine& line = (*lines)[i];
            const float a[3] = {line.m_startX, line.m_startY, line.m_startZ};
            const float b[3] = {line.m_endX, line.m_endY, line.m_endZ};
            m_displayContext->setCurrentColorPacked(line.m_color);
            m_displayContext->setCurrentPosition(a);
            m_displayContext->setCurrentColorPacked(line.m_color);
            m_displayContext->setCurrentPosition(b);
        }
        m_displayContext->endGroup(0);
    }
    // DrawSelection uses the object without a null test, so this check is its precondition.
    if (m_selectedObject != nullptr)
    {
        DrawSelection();
    }
    m_displayContext->setCurrentState(stateBits, cullMode, blendMode);
    // Depth writing is switched on last, whatever the saved bits held.
    m_displayContext->setDepthWriteEnabled(true);
    m_displayContext->unlock();
}

// Draws three short strokes at each of the box's eight corners, 24 in all, and then the point of
// interest within the same line group.
void CTQGDisplayHandler::DrawSelection()
{
    tqgDisplayObject* object = m_selectedObject;
    // Written as a negation so that a NaN radius also leads to the box being computed, not just
    // zero or a negative one.
    if (!(object->m_boundingRadius > 0.0f))
    {
        object->computeAABB();
    }
    // A point in box coordinates (0 at the minimum corner, 1 at the maximum) to the world.
    auto emitBoxPoint = [&](const float t[3])
    {
        float p[3];
        for (int k = 0; k < 3; ++k)
        {
            // With centre 5 and half extent 2, t = 0 gives 3, t = 1 gives 7 and t = 0.25 gives 4.
            // Values outside 0 to 1 land outside the box.
            p[k] = object->m_boxCentre[k] - object->m_boxHalfExtents[k] +
                   2.0f * object->m_boxHalfExtents[k] * t[k];
        }
        if (!object->m_isIdentity)
        {
            float q[3];
            tqgVec3TransformProjective(q, p, object->m_transform);
            m_displayContext->setCurrentPosition(q);
        }
        else
        {
            m_displayContext->setCurrentPosition(p);
        }
    };
    m_displayContext->setCurrentColorPacked(0xFFFFFFFF);
    m_displayContext->beginGroup(DC::GROUP_LINES);
    for (int corner = 0; corner < 8; ++corner)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            // Along one edge of the corner: from just outside the corner to a quarter of the edge.
            float from[3], to[3];
            for (int k = 0; k < 3; ++k)
            {
                // Bit k of the corner number picks the maximum side on axis k: corner 5, binary
                // 101, is (1, 0, 1).
                from[k] = to[k] = ((corner >> k) & 1) != 0 ? 1.0f : 0.0f;
            }
            const bool high = ((corner >> axis) & 1) != 0;
            // Only the coordinate along the stroke changes. For corner 5 and axis 0 the stroke
            // runs from (1.01, 0, 1) to (0.75, 0, 1).
            from[axis] = high ? 1.01f : -0.01f;
            to[axis] = high ? 0.75f : 0.25f;
            emitBoxPoint(from);
            emitBoxPoint(to);
        }
    }
    if (m_hasPointOfInterest)
    {
        float p[3];
        // The point is held in the object's own space. The stroke offsets are added after the
        // transform, so they stay aligned to the world axes and 0.1 long however the object is
        // turned or scaled.
        tqgVec3TransformProjective(p, m_selectedPointOfInterest, object->m_transform);
        const struct
        {
            tqUint32 colour;
            float d[3];
        } strokes[] = {{0xFFFF0000, {0.1f, 0, 0}}, {0xFF00FF00, {0, 0.1f, 0}}, {0xFF0000FF, {0, 0, -0.1f}}};
        for (const auto& stroke : strokes)
        {
            const float q[3] = {p[0] + stroke.d[0], p[1] + stroke.d[1], p[2] + stroke.d[2]};
            m_displayContext->setCurrentColorPacked(stroke.colour);
            emitLine(m_displayContext, p, q);
        }
    }
    m_displayContext->endGroup(0);
}
