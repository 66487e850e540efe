#pragma once
// Receives the frames that tqLocalFrame::getNearbyFrames finds, a parent before its children, each with
// its distance measured in its parent's space. Callers supply the implementation.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqLocalFrame;

class tqLocalFrameCollector : public tqReferencedObject
{
public:
    virtual void addFrame(const tqLocalFrame* frame, tqReal distance) = 0;
};
