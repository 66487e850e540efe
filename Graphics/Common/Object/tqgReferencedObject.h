#pragma once
// Base of the graphics objects. Every graphics object comes from the calling thread's thread memory
// under the graphics memory class, so a creator's `new` records the block size and the deleting
// destructor gives the block back with the same class, whichever back end made the object.
//
// Sharing rule for every setter that replaces a held graphics object: reference the new object first,
// then release the old one, then store. Handing a setter the object it already holds is then safe: its
// count never passes through zero.

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqgReferencedObject : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_GRAPHICS);
};

// The sharing rule with the plain reference operations. T is any graphics class.
template <typename T> void tqgReplaceReference(T*& slot, T* object)
{
    if (object != nullptr)
    {
        object->addReference();
    }
    if (slot != nullptr)
    {
        slot->removeReference();
    }
    slot = object;
}

// The same with the operations that honour the reference lock's mode, for objects that other threads
// may share (shader collections).
template <typename T> void tqgReplaceReferenceLocked(T*& slot, T* object)
{
    if (object != nullptr)
    {
        object->addReferenceLocked();
    }
    if (slot != nullptr)
    {
        slot->removeReferenceLocked();
    }
    slot = object;
}
