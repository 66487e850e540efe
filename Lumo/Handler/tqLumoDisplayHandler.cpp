/*
 * Passes commands about lasting objects to the application and gathers immediate points and lines
 * in the arrays of the write side. Both displayGeometry forms go through addGeometryLines, which
 * hands each wireframe segment to addLine, so buffer and line callback treat it like any other
 * line. Readers see the read side only, and a new frame reaches them when step calls
 * stepImmediate. Points and lines share the two side indices and therefore change sides together.
 * The command methods return 0 whether or not a callback is set or a record could be stored.
 */
#include "Lumo/Handler/tqLumoDisplayHandler.h"

#include "Lumo/Display/tqDisplayGeometry.h"

// The two indices must differ, or arriving immediates would show up in the set being drawn;
// stepImmediate keeps them 0 and 1 in some order.
tqLumoDisplayHandler::tqLumoDisplayHandler() : m_writeSide(0), m_readSide(1) {}

tqLumoDisplayHandler::~tqLumoDisplayHandler()
{
    for (int side = 0; side < 2; ++side)
    {
        m_points[side].clearAndDeallocate();
        m_lines[side].clearAndDeallocate();
    }
}

tqInt32 tqLumoDisplayHandler::addGeometry(const tqArray<tqDisplayGeometry*>* geometries,
                                          const tqTransform* transform, tqUint64 id, tqUint32 tag)
{
    if (m_addGeometry.m_function != nullptr)
    {
        m_addGeometry.m_function(geometries, transform, id, tag, m_addGeometry.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::updateGeometryColor(tqUint32 color, tqUint64 id, tqUint32 tag)
{
    if (m_updateColor.m_function != nullptr)
    {
        m_updateColor.m_function(color, id, tag, m_updateColor.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::restoreGeometryColor(tqUint64 id, tqUint32 tag)
{
    if (m_restoreColor.m_function != nullptr)
    {
        m_restoreColor.m_function(id, tag, m_restoreColor.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::removeGeometry(tqUint64 id, tqUint32 tag)
{
    if (m_removeGeometry.m_function != nullptr)
    {
        m_removeGeometry.m_function(id, tag, m_removeGeometry.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::showGeometry(tqUint64 id)
{
    if (m_showGeometry.m_function != nullptr)
    {
        m_showGeometry.m_function(id, m_showGeometry.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::hideGeometry(tqUint64 id)
{
    if (m_hideGeometry.m_function != nullptr)
    {
        m_hideGeometry.m_function(id, m_hideGeometry.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::resetDisplay(tqInt32 flag)
{
    if (m_resetDisplay.m_function != nullptr)
    {
        m_resetDisplay.m_function(flag, m_resetDisplay.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::addPoint(const tqVector4* position, tqUint32 color, tqUint32 tag)
{
    tqArray<tqLumoImmPoint>& points = m_points[m_writeSide];
    tqLumoImmPoint* point = points.expandBy(1);
    // When the array cannot grow, the point is dropped and the callback does not hear of it.
    if (point == nullptr)
    {
        return 0;
    }
    point->m_x = position->m_quad[0];
    point->m_y = position->m_quad[1];
    point->m_z = position->m_quad[2];
    point->m_color = color;
    // Called after all fields are set, because the callback gets the stored record itself and not
    // a copy.
    if (m_immPoint.m_function != nullptr)
    {
        m_immPoint.m_function(point, tag, m_immPoint.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::addLine(const tqVector4* start, const tqVector4* end, tqUint32 color,
                                      tqUint32 tag)
{
    tqArray<tqLumoImmLine>& lines = m_lines[m_writeSide];
    tqLumoImmLine* line = lines.expandBy(1);
    if (line == nullptr)
    {
        return 0;
    }
    line->m_startX = start->m_quad[0];
    line->m_startY = start->m_quad[1];
    line->m_startZ = start->m_quad[2];
    line->m_endX = end->m_quad[0];
    line->m_endY = end->m_quad[1];
    line->m_endZ = end->m_quad[2];
    line->m_color = color;
    if (m_immLine.m_function != nullptr)
    {
        m_immLine.m_function(line, tag, m_immLine.m_user);
    }
    return 0;
}

tqInt32 tqLumoDisplayHandler::displayGeometryWithTransform(const tqArray<tqDisplayGeometry*>* geometries,
                                                           const tqTransform* transform, tqUint32 color,
                                                           tqUint32 tag)
{
    // A null transform means that the geometry is already in place: its points are used unmoved.
    addGeometryLines(geometries, transform != nullptr ? *transform : tqTransform::getIdentity(), color, tag);
    return 0;
}

tqInt32 tqLumoDisplayHandler::displayGeometry(const tqArray<tqDisplayGeometry*>* geometries, tqUint32 color,
                                              tqUint32 tag)
{
    addGeometryLines(geometries, tqTransform::getIdentity(), color, tag);
    return 0;
}

void tqLumoDisplayHandler::addGeometryLines(const tqArray<tqDisplayGeometry*>* geometries,
                                            const tqTransform& transform, tqUint32 color, tqUint32 tag)
{
    if (geometries == nullptr)
    {
        return;
    }
    tqArray<tqVector4> segments;
    for (tqDisplayGeometry* geometry : *geometries)
    {
        if (geometry == nullptr)
        {
            continue;
        }
        // Kinds without a wireframe leave the array as it is: it must not hold the last one's points.
        segments.clear();
        geometry->getWireframeGeometry(segments);
        // Two points make one segment, and an odd last point is ignored. With 5 points k starts at
        // 5 / 2 - 1 = 1, joining points 2 and 3, then 0 and 1; with no points it starts at -1 and
        // nothing is drawn.
        for (tqInt32 k = segments.getSize() / 2 - 1; k >= 0; --k)
        {
            tqVector4 p0;
            tqVector4 p1;
            p0.setTransformedPoint(transform, segments[2 * k]);
            p1.setTransformedPoint(transform, segments[2 * k + 1]);
            addLine(&p1, &p0, color, tag);
        }
    }
}

void tqLumoDisplayHandler::step(tqReal frameTime)
{
    (void)frameTime;
    stepImmediate();
}

void tqLumoDisplayHandler::stepImmediate()
{
    // The old read side is emptied before the swap because it becomes the write side; clearing
    // m_readSide after the swap would erase the frame that just ended. With write 0 and read 1,
    // side 1 is emptied, then write becomes 1 and read 0. A reference taken from getCurrentPoints
    // or getCurrentLines before the step now names the side being filled, so fetch it again for
    // each frame.
    m_points[m_readSide].clear();
    m_lines[m_readSide].clear();
    m_writeSide = m_readSide;
    m_readSide = 1 - m_readSide;
}
