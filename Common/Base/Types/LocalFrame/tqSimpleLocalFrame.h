#pragma once
// The local frame of the library: a transform, owned references to child frames, a parent pointer
// without reference, an optional shared group and a name that the frame does not own. Frames normally
// come from loaded data; a frame built in code starts as an identity root without children.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Types/LocalFrame/tqLocalFrame.h"

class tqSimpleLocalFrame : public tqLocalFrame
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_BASE);

    tqSimpleLocalFrame();
    // Removes one reference from every child (in index order) and from the group.
    ~tqSimpleLocalFrame();
    tqSimpleLocalFrame(const tqSimpleLocalFrame&) = delete;
    tqSimpleLocalFrame& operator=(const tqSimpleLocalFrame&) = delete;

    void getLocalTransform(tqTransform& transform) const override;
    void setLocalTransform(const tqTransform& transform) override;
    void getLocalPosition(tqVector4& position) const override;
    void getNearbyFrames(const tqVector4& point, tqReal maxDistance,
                         tqLocalFrameCollector& collector) const override;
    const char* getName() const override;
    tqLocalFrame* getParentFrame() const override;
    void setParentFrame(tqLocalFrame* parent) override;
    int getNumChildFrames() const override;
    tqLocalFrame* getChildFrame(int index) const override;
    tqLocalFrameGroup* getGroup() const override;
    // References the new group before releasing the old, so setting the same group again is safe.
    void setGroup(tqLocalFrameGroup* group) override;

    // Per-type functions for objects loaded in place: finishing installs the virtual table (the loaded
    // bytes are the object's state), cleaning up runs the destructor without freeing the memory.
    static void finishLoadedObject(void* object, int flag);
    static void cleanupLoadedObject(void* object);
    static const void* getVtable();

    tqTransform m_transform;
    tqArray<tqLocalFrame*> m_children; // one reference held on each
    tqLocalFrame* m_parentFrame;       // no reference held
    tqLocalFrameGroup* m_group;        // one reference held
    const char* m_name;                // not owned
};
