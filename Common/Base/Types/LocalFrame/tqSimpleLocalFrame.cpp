/*
 * Keeps one node of a frame tree and answers distance queries over its subtree. A query point
 * arrives in the parent's space, is compared with this frame's translation, and is then moved into
 * this frame's space before it goes to the children. The destructor and setGroup keep the counts
 * on children and group in balance, while the parent pointer is left uncounted. The static
 * functions serve objects loaded in place, which need finishLoadedObject before a virtual call.
 */
#include "Common/Base/Types/LocalFrame/tqSimpleLocalFrame.h"

#include <cstring>

#include "Common/Base/Types/LocalFrame/tqLocalFrameCollector.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrameGroup.h"

namespace
{
// Nesting of getNearbyFrames on this thread, so that a cyclic loaded tree ends instead of overflowing
// the stack.
thread_local int t_nearbyDepth = 0;
} // namespace

tqSimpleLocalFrame::tqSimpleLocalFrame()
    : m_transform(tqTransform::getIdentity()), m_parentFrame(nullptr), m_group(nullptr), m_name(nullptr)
{
}

tqSimpleLocalFrame::~tqSimpleLocalFrame()
{
    for (int i = 0; i < m_children.getSize(); ++i)
    {
        if (m_children[i] != nullptr)
        {
            m_children[i]->removeReference();
        }
    }
    if (m_group != nullptr)
    {
        m_group->removeReference();
    }
    // The children's storage goes with the array unless it is not owned (loaded data).
}

void tqSimpleLocalFrame::getLocalTransform(tqTransform& transform) const
{
    transform = m_transform;
}

void tqSimpleLocalFrame::setLocalTransform(const tqTransform& transform)
{
    m_transform = transform;
}

void tqSimpleLocalFrame::getLocalPosition(tqVector4& position) const
{
    position = m_transform.getTranslation();
}

void tqSimpleLocalFrame::getNearbyFrames(const tqVector4& point, tqReal maxDistance,
                                         tqLocalFrameCollector& collector) const
{
    tqVector4 difference;
    // length3 leaves out w, so the w of the point does not matter. A frame at (3,0,0) and a point
    // at (3,4,0) give distance 4.
    difference.setSub4(point, m_transform.getTranslation());
    const tqReal distance = difference.length3();
    // A NaN distance compares false and does not qualify.
    if (distance <= maxDistance)
    {
        collector.addFrame(this, distance);
    }
    // A frame that fails the distance test does not end the walk, since its children may lie
    // nearer. At the depth limit the frame itself has already been tested and only its children
    // are left out.
    if (m_children.getSize() == 0 || t_nearbyDepth >= MAX_FRAME_DEPTH)
    {
        return;
    }
    tqVector4 local;
    // With translation (3,0,0) and no rotation, point (5,0,0) becomes (2,0,0) for the children.
    local.setTransformedInversePoint(m_transform, point);
    t_nearbyDepth++;
    for (int i = 0; i < m_children.getSize(); ++i)
    {
        if (m_children[i] != nullptr)
        {
            m_children[i]->getNearbyFrames(local, maxDistance, collector);
        }
    }
    t_nearbyDepth--;
}

const char* tqSimpleLocalFrame::getName() const
{
    return m_name;
}

tqLocalFrame* tqSimpleLocalFrame::getParentFrame() const
{
    return m_parentFrame;
}

void tqSimpleLocalFrame::setParentFrame(tqLocalFrame* parent)
{
    m_parentFrame = parent;
}

int tqSimpleLocalFrame::getNumChildFrames() const
{
    return m_children.getSize();
}

tqLocalFrame* tqSimpleLocalFrame::getChildFrame(int index) const
{
    return m_children[index];
}

tqLocalFrameGroup* tqSimpleLocalFrame::getGroup() const
{
    return m_group;
}

void tqSimpleLocalFrame::setGroup(tqLocalFrameGroup* group)
{
    if (group != nullptr)
    {
        group->addReference();
    }
    if (m_group != nullptr)
    {
        m_group->removeReference();
    }
    m_group = group;
}

void tqSimpleLocalFrame::finishLoadedObject(void* object, int)
{
    if (object != nullptr)
    {
        const void* vtable = getVtable();
        std::memcpy(object, &vtable, sizeof(vtable));
    }
}

void tqSimpleLocalFrame::cleanupLoadedObject(void* object)
{
    if (object != nullptr)
    {
        // The destructor is virtual, so this call already goes through the installed table
        // pointer.
        static_cast<tqSimpleLocalFrame*>(object)->~tqSimpleLocalFrame();
    }
}

const void* tqSimpleLocalFrame::getVtable()
{
    // The table pointer is the first word of every object of the class; a stack instance shows it.
    static const void* const s_vtable = []
    {
        // The prototype has no children and no group, so its destruction releases nothing.
        tqSimpleLocalFrame prototype;
        const void* vtable;
        std::memcpy(&vtable, static_cast<const void*>(&prototype), sizeof(vtable));
        return vtable;
    }();
    return s_vtable;
}
