#pragma once
// Fixtures of the geometry tests: vertex sets filled from position tables in either recording layout,
// primitives from index lists, and text captured from print operations.

#include <initializer_list>
#include <string>
#include <vector>

#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Graphics/Common/FaceSet/tqgFaceSet.h"
#include "Graphics/Common/VertexSet/tqgVertexSet.h"
#include "tqgGraphicsTestUtil.h"

// Sets the layout of recording vertex sets allocated while it lives.
class tqgLayoutGuard
{
public:
    explicit tqgLayoutGuard(tqgRecordingVertexSet::Layout layout)
        : m_previous(tqgRecordingVertexSet::s_layout)
    {
        tqgRecordingVertexSet::s_layout = layout;
    }
    ~tqgLayoutGuard() { tqgRecordingVertexSet::s_layout = m_previous; }
    tqgLayoutGuard(const tqgLayoutGuard&) = delete;
    tqgLayoutGuard& operator=(const tqgLayoutGuard&) = delete;

private:
    tqgRecordingVertexSet::Layout m_previous;
};

struct tqgTestPoint
{
    float x, y, z;
};

// Allocates the set with the positions (format position only, or the given format) and writes them.
inline void tqgFillPositions(tqgVertexSet* set, const std::vector<tqgTestPoint>& points,
                             tqUint16 format = tqgVertexSet::FORMAT_POSITION)
{
    set->allocate(tqInt32(points.size()), format, false);
    set->lock(tqgVertexSet::LOCK_DISCARD, 0, -1);
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float p[3] = {points[i].x, points[i].y, points[i].z};
        set->setVertexComponent(tqgVertexSet::COMPONENT_POSITION, tqInt32(i), p);
    }
    set->unlock(0, -1);
}

inline tqgPrimitive* tqgMakePrimitive(tqUint16 type, std::initializer_list<tqUint16> indices)
{
    tqgPrimitive* primitive = new tqgPrimitive();
    primitive->m_type = type;
    primitive->setNumIndices(tqInt32(indices.size()), true);
    tqInt32 i = 0;
    for (tqUint16 index : indices)
    {
        primitive->m_indices[i++] = index;
    }
    return primitive;
}

inline tqgPrimitive* tqgMakeConsecutivePrimitive(tqUint16 type, tqUint32 firstVertex, tqInt32 count)
{
    tqgPrimitive* primitive = new tqgPrimitive();
    primitive->m_type = type;
    primitive->m_firstVertex = firstVertex;
    primitive->setNumIndices(count, false);
    return primitive;
}

inline std::vector<tqUint16> tqgIndicesOf(const tqgPrimitive& primitive)
{
    return std::vector<tqUint16>(primitive.m_indices, primitive.m_indices + primitive.m_numIndices);
}

// What a print operation writes.
template <typename Print> std::string tqgPrinted(Print print)
{
    tqArray<char> text;
    {
        tqOstream stream(text);
        print(stream);
    }
    return std::string(text.begin(), size_t(text.getSize()));
}

// A face set from the creator over a new vertex set with the positions; the test owns the reference.
inline tqgFaceSet* tqgMakeFaceSet(tqgDisplayContext* context, const std::vector<tqgTestPoint>& points,
                                  tqUint16 format = tqgVertexSet::FORMAT_POSITION)
{
    tqgFaceSet* faceSet = tqgFaceSet::s_create(context);
    tqgVertexSet* set = tqgVertexSet::s_create(context);
    tqgFillPositions(set, points, format);
    faceSet->setVertexSet(set);
    set->removeReference();
    return faceSet;
}
