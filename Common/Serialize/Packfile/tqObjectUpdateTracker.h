#pragma once
// Records, while objects are loaded and changed, what is needed to replace or remove a loaded object
// later: where every pointer to it lies, which memory belongs to the load, and which class each object
// must finally be finished as. The version conversion replaces objects through it.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqClass;

class tqObjectUpdateTracker : public tqReferencedObject
{
public:
    // A block from tqThreadMemory::allocate that is freed with the loaded data.
    virtual void addAllocation(void* block) = 0;
    // A block from tqThreadMemory::allocateChunk that is freed with the loaded data.
    virtual void addChunk(void* address, tqInt32 size, tqInt32 memoryClass) = 0;
    // Makes the pointer at location hold newObject (may be null) and keeps the records right.
    virtual void objectPointedBy(void* newObject, void* location) = 0;
    // Every recorded pointer to oldObject gets newObject (may be null); newClass, when given, is the class
    // newObject must be finished as.
    virtual void replaceObject(void* oldObject, void* newObject, const tqClass* newClass) = 0;
    // Records, or overwrites, the class the object must be finished as. The name is not copied.
    virtual void addFinish(void* object, const char* className) = 0;
    virtual void removeFinish(void* object) = 0;
};
