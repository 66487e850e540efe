#include "Common/Base/Types/LocalFrame/tqLocalFrameGroup.h"

#include <cstring>

void tqLocalFrameGroup::finishLoadedObject(void* object, int)
{
    if (object != nullptr)
    {
        const void* vtable = getVtable();
        std::memcpy(object, &vtable, sizeof(vtable));
    }
}

void tqLocalFrameGroup::cleanupLoadedObject(void* object)
{
    if (object != nullptr)
    {
        static_cast<tqLocalFrameGroup*>(object)->~tqLocalFrameGroup();
    }
}

const void* tqLocalFrameGroup::getVtable()
{
    // The table pointer is the first word of every object of the class; a stack instance shows it.
    static const void* const s_vtable = []
    {
        tqLocalFrameGroup prototype;
        const void* vtable;
        std::memcpy(&vtable, static_cast<const void*>(&prototype), sizeof(vtable));
        return vtable;
    }();
    return s_vtable;
}
