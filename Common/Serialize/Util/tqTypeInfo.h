#pragma once
// The per-type functions that make loaded bytes into a live object and destroy one again: a static
// record per type. Types with a virtual table have a finish function that puts the table into an object
// loaded in place, and the table's address (filled at start-up, as it is known only then).

#include "Common/Base/tqBaseTypes.h"

class tqTypeInfo
{
public:
    // flag is 1 when the object was loaded from a packfile.
    typedef void (*FinishLoadedObjectFunction)(void* object, int flag);
    // Destroys the object in place without freeing its memory.
    typedef void (*CleanupLoadedObjectFunction)(void* object);

    const char* getTypeName() const { return m_typeName; }
    const void* getVtable() const { return m_vtable; }
    tqBool hasFinishFunction() const { return m_finishLoadedObjectFunction != nullptr; }

    void finishLoadedObject(void* object, int flag) const
    {
        if (m_finishLoadedObjectFunction != nullptr)
        {
            m_finishLoadedObjectFunction(object, flag);
        }
    }
    void cleanupLoadedObject(void* object) const
    {
        if (m_cleanupLoadedObjectFunction != nullptr)
        {
            m_cleanupLoadedObjectFunction(object);
        }
    }

    const char* m_typeName;
    FinishLoadedObjectFunction m_finishLoadedObjectFunction;
    CleanupLoadedObjectFunction m_cleanupLoadedObjectFunction;
    const void* m_vtable;
};
