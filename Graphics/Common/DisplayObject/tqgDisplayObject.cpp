/*
 * Keeps geometries in three lists by transparency and draws them under one transform. addGeometry
 * files each geometry and widens m_status, which renderGeometries later uses to choose between
 * drawing a single list and the mixed path with its depth-write changes. render wraps that in the
 * matrix push and pop and in the temporary state overrides. Each list entry owns one reference,
 * which the destructor releases.
 */
#include "Graphics/Common/DisplayObject/tqgDisplayObject.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/DisplayContext/tqgDisplayContext.h"
#include "Graphics/Common/Math/tqgMathFunctions.h"
#include "Graphics/Common/Object/tqgMemoryStatistics.h"
#include "Graphics/Common/Viewport/tqgViewport.h"

tqgDisplayObject* (*tqgDisplayObject::s_create)() = nullptr;

// constinit makes the descriptor constant-initialised, so it is ready before any dynamic
// initialiser runs.
constinit const tqClass tqgDisplayObjectClass("tqgDisplayObject", nullptr, sizeof(tqgDisplayObject), nullptr,
                                              0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);

namespace
{
// Gives up the one reference each entry holds, then empties the list so that no released pointer
// stays in it.
void releaseAll(tqArray<tqgGeometry*>& list)
{
    for (tqgGeometry* geometry : list)
    {
        geometry->removeReference();
    }
    list.clearAndDeallocate();
}

void renderAll(const tqArray<tqgGeometry*>& list, tqgDisplayContext* context)
{
    for (tqgGeometry* geometry : list)
    {
        geometry->render(context);
    }
}

void printList(tqOstream& stream, const char* title, const tqArray<tqgGeometry*>& list)
{
    // The title starts with the closing bracket of the one opened here, so two solid geometries
    // print as "[2] Solid Geoms:".
    stream << "\t[" << list.getSize() << title;
    for (const tqgGeometry* geometry : list)
    {
        geometry->print(stream);
    }
}
} // namespace

tqgDisplayObject::tqgDisplayObject()
    : m_isIdentity(true), m_showAxes(false), m_noDepthTest(false), m_noDepthWrite(false), m_wireframe(false),
      m_noCull(false), m_localOffset{0.0f, 0.0f, 0.0f}, m_noOffset(true),
      m_status(STATUS_EMPTY), m_boxCentre{0.0f, 0.0f, 0.0f}, m_boxHalfExtents{0.0f, 0.0f, 0.0f},
      m_boundingRadius(-1.0f), m_flags(FLAG_DEFAULT), m_reserved{0, 0}
{
    tqgMat4Identity(m_transform);
}

tqgDisplayObject::~tqgDisplayObject()
{
    releaseAll(m_solidGeometries);
    releaseAll(m_alphaGeometries);
    releaseAll(m_mixedGeometries);
}

const tqClass* tqgDisplayObject::getClassType() const
{
    return &tqgDisplayObjectClass;
}

tqgDisplayObject* tqgDisplayObject::create()
{
    return new tqgDisplayObject();
}

// The status bits accumulate: a solid geometry (1) followed by an alpha one (2) leaves m_status at
// 3. The list is chosen from the geometry's flags at this moment, so a later change of those flags
// does not move it.
void tqgDisplayObject::addGeometry(tqgGeometry* geometry)
{
    geometry->addReference();
    const tqUint32 status = geometry->m_transparencyFlags;
    m_status |= status;
    if (status == STATUS_SOLID)
    {
        m_solidGeometries.pushBack(geometry);
    }
    else if (status == STATUS_ALPHA)
    {
        m_alphaGeometries.pushBack(geometry);
    }
    else
    {
        m_mixedGeometries.pushBack(geometry);
    }
}

// Walks the lists in order and takes each size off the index. With 2 solid and 3 alpha geometries,
// index 4 fails against 2, becomes 2 and returns the third alpha geometry.
tqgGeometry* tqgDisplayObject::getGeometry(tqInt32 index) const
{
    // A negative index would pass the size test below and read before the start of a list.
    if (index < 0)
    {
        return nullptr;
    }
    for (const tqArray<tqgGeometry*>* list : {&m_solidGeometries, &m_alphaGeometries, &m_mixedGeometries})
    {
        if (index < list->getSize())
        {
            return (*list)[index];
        }
        index -= list->getSize();
    }
    return nullptr;
}

tqInt32 tqgDisplayObject::getNumGeometries() const
{
    return m_solidGeometries.getSize() + m_alphaGeometries.getSize() + m_mixedGeometries.getSize();
}

// The caller must pass isIdentity as true only for an identity matrix, because render then skips
// the matrix altogether.
void tqgDisplayObject::setTransform(const float matrix[16], tqBool isIdentity)
{
    tqgMat4Copy(m_transform, matrix);
    if (!m_noOffset)
    {
        tqgMat4TranslateLocal(m_transform, m_localOffset);
        // The offset may have moved even an identity matrix, so the caller's flag cannot be kept;
        // with it set, render would drop the offset.
        m_isIdentity = false;
        return;
    }
    m_isIdentity = isIdentity;
}

// Derives the status from the lists alone, so unlike addGeometry it can also clear bits. One mixed
// geometry is enough for 3, and three empty lists give 0.
void tqgDisplayObject::computeStatus()
{
    if (!m_mixedGeometries.isEmpty())
    {
        m_status = STATUS_MIXED;
        return;
    }
    m_status = (m_solidGeometries.isEmpty() ? 0u : tqUint32(STATUS_SOLID)) |
               (m_alphaGeometries.isEmpty() ? 0u : tqUint32(STATUS_ALPHA));
}

// The matrix is pushed first so that the axes and the geometries share the object's space. The pop
// depends on the same m_isIdentity test as the push, so the flag must not change while the
// geometries draw.
void tqgDisplayObject::render(tqgDisplayContext* context)
{
    if (!m_isIdentity)
    {
        context->pushMatrix();
        context->multMatrix(m_transform);
    }
    if (m_showAxes)
    {
        context->drawAxes(true);
    }
    // Read before the overrides are applied, so that the bits of the surrounding pass can be put
    // back at the end.
    const tqUint16 previous = context->m_stateBits;
    const tqBool overrides = m_noDepthTest || m_noDepthWrite || m_wireframe || m_noCull;
    if (overrides)
    {
        // Works on a copy of the bits. For example, 0x3B with m_noDepthTest and m_wireframe loses
        // 0x08 and gains 0x40, giving 0x73.
        tqUint16 bits = previous;
        bits &= m_noDepthTest ? ~tqUint16(tqgDisplayContext::STATE_DEPTH_TEST) : 0xFFFF;
        bits &= m_noDepthWrite ? ~tqUint16(tqgDisplayContext::STATE_DEPTH_WRITE) : 0xFFFF;
        bits |= m_wireframe ? tqUint16(tqgDisplayContext::STATE_WIREFRAME) : 0;
        bits &= m_noCull ? ~tqUint16(tqgDisplayContext::STATE_CULL_FACE) : 0xFFFF;
        context->setCurrentState(bits, context->m_cullMode, context->m_blendMode);
    }
    renderGeometries(context);
    if (!m_isIdentity)
    {
        context->popMatrix();
    }
    if (overrides)
    {
        // Only the state bits go back to their earlier values; the cull and blend modes are passed
        // as they now stand, so a change made during drawing remains.
        context->setCurrentState(previous, context->m_cullMode, context->m_blendMode);
    }
}

// An object of one kind draws its list without touching depth writes. Status 3 needs the ordered
// path, and status 0 also ends there.
void tqgDisplayObject::renderGeometries(tqgDisplayContext* context)
{
    if (m_status == STATUS_SOLID)
    {
        renderAll(m_solidGeometries, context);
    }
    else if (m_status == STATUS_ALPHA)
    {
        renderAll(m_alphaGeometries, context);
    }
    else
    {
        renderMixed(context);
    }
}

void tqgDisplayObject::renderMixed(tqgDisplayContext* context)
{
    // The shadow pass writes depth for everything; otherwise solid parts follow the viewport's depth
    // writes and alpha parts are drawn without depth writes, so they do not hide each other.
    const tqBool shadowPass = context->m_passMode == 2;
    const tqUint16 depthWrite = tqgDisplayContext::STATE_DEPTH_WRITE;
    const tqgViewport* viewport = context->m_currentViewport;
    // Without a viewport the wanted bit is 0, so depth writes are switched off for the solid parts
    // outside the shadow pass.
    const tqUint16 wanted = viewport != nullptr ? tqUint16(viewport->m_stateBits & depthWrite) : 0;
    if ((m_status & STATUS_SOLID) != 0)
    {
        // Both sides are either 0 or 0x10, so the setter is called only when the state really
        // differs.
        if (!shadowPass && (context->m_stateBits & depthWrite) != wanted)
        {
            context->setDepthWriteEnabled(wanted != 0);
        }
        renderAll(m_solidGeometries, context);
    }
    // Drawn after the solid parts and before the alpha parts, with the depth-write state that is
    // current at this point.
    renderAll(m_mixedGeometries, context);
    if ((m_status & STATUS_ALPHA) != 0)
    {
        if (!shadowPass)
        {
            context->setDepthWriteEnabled(false);
        }
        renderAll(m_alphaGeometries, context);
        if (!shadowPass)
        {
            context->setDepthWriteEnabled(true);
        }
    }
}

void tqgDisplayObject::markFaceSetsForRebuild()
{
    for (const tqArray<tqgGeometry*>* list : {&m_solidGeometries, &m_alphaGeometries, &m_mixedGeometries})
    {
        for (tqgGeometry* geometry : *list)
        {
            geometry->markFaceSetsChanged();
        }
    }
}

void tqgDisplayObject::print(tqOstream& stream) const
{
    // An object without geometries has status 0 and prints as "unknown".
    const char* transparency = m_status == STATUS_SOLID   ? "opaque"
                               : m_status == STATUS_ALPHA ? "fully transparent"
                               : m_status == STATUS_MIXED ? "mixed"
                                                          : "unknown";
    stream << "\tName : [" << m_name << "].\n";
    stream << "\tTransparency : [" << transparency << "]\n";
    if (m_isIdentity)
    {
        stream << "\tMatrix : [Identity]\n";
    }
    else
    {
        stream << "\tMatrix : \n\t\t";
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                // The matrix is stored by columns, so row 0 reads elements 0, 4, 8 and 12, and the
                // translation appears as the last column.
                stream << m_transform[row + 4 * column] << " ";
            }
            stream << "\n\t\t";
        }
        stream << "\n";
    }
    printList(stream, "] Solid Geoms:\n\n", m_solidGeometries);
    printList(stream, "] Alpha Geoms:\n\n", m_alphaGeometries);
    printList(stream, "] Mixed Geoms:\n\n", m_mixedGeometries);
}

void tqgDisplayObject::collectMemoryStatistics(tqStatisticsCollector* collector, const tqClass*) const
{
    // The list buffers are reported apart from the geometries they point to, which follow under
    // the names ending in "[]".
    tqgReportArrayBuffer(collector, "solidGeoms", m_solidGeometries);
    tqgReportArrayBuffer(collector, "alphaGeoms", m_alphaGeometries);
    tqgReportArrayBuffer(collector, "mixedGeoms", m_mixedGeometries);
    tqgReportEntries(collector, "solidGeoms[]", m_solidGeometries);
    tqgReportEntries(collector, "alphaGeoms[]", m_alphaGeometries);
    tqgReportEntries(collector, "mixedGeoms[]", m_mixedGeometries);
    tqgReportArrayBuffer(collector, "Name", m_name.getArray());
}
