#pragma once
// A named coordinate frame placed relative to a parent frame; frames form trees (skeleton bones, sensors,
// attachment points). This is the interface; tqSimpleLocalFrame is the implementation. The order of the
// virtual operations is part of the interface.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Math/Transform/tqTransform.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqLocalFrameCollector;
class tqLocalFrameGroup;

class tqLocalFrame : public tqReferencedObject
{
public:
    // Walks up and down frame trees stop after this many levels: trees come from loaded data, whose
    // parent and child pointers may form a cycle.
    enum
    {
        MAX_FRAME_DEPTH = 1024
    };

    tqLocalFrame() {}
    virtual ~tqLocalFrame() {}

    // The transform from this frame's space to its parent's (rotation, then translation).
    virtual void getLocalTransform(tqTransform& transform) const = 0;
    virtual void setLocalTransform(const tqTransform& transform) = 0;
    // The translation of the local transform.
    virtual void getLocalPosition(tqVector4& position) const;
    // Reports to the collector every frame of this subtree whose origin lies within maxDistance of point
    // (given in the space of this frame's parent), parents before children.
    virtual void getNearbyFrames(const tqVector4& point, tqReal maxDistance,
                                 tqLocalFrameCollector& collector) const = 0;
    virtual const char* getName() const = 0;
    virtual tqLocalFrame* getParentFrame() const = 0;
    // Stores the pointer only: no reference changes, and the frame is not added to the parent's children.
    virtual void setParentFrame(tqLocalFrame* parent) = 0;
    virtual int getNumChildFrames() const = 0;
    // No range check.
    virtual tqLocalFrame* getChildFrame(int index) const = 0;
    virtual tqLocalFrameGroup* getGroup() const = 0;
    virtual void setGroup(tqLocalFrameGroup* group) = 0;

    // The transform from this frame's space to the root's, composed from the root down.
    void getTransformToRoot(tqTransform& transform) const;
    // This frame's origin in the root's space (w 0).
    void getPositionInRoot(tqVector4& position) const;
};
