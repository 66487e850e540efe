#pragma once
// A named tag that local frames can share; each frame that names the group holds a reference on it.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqLocalFrameGroup : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_BASE);

    // The name is not copied: it lives as long as the data it came from.
    explicit tqLocalFrameGroup(const char* name = nullptr) : m_name(name) {}
    tqLocalFrameGroup(const tqLocalFrameGroup&) = delete;
    tqLocalFrameGroup& operator=(const tqLocalFrameGroup&) = delete;

    const char* getName() const { return m_name; }

    // Per-type functions for objects loaded in place: finishing installs the virtual table (the loaded
    // bytes are the object's state), cleaning up runs the destructor without freeing the memory.
    static void finishLoadedObject(void* object, int flag);
    static void cleanupLoadedObject(void* object);
    static const void* getVtable();

    const char* m_name;
};
