#pragma once
// An empty singleton that holds the place of the first one created at start-up.

#include "Common/Base/Object/tqReferencedObject.h"
#include "Common/Base/Object/tqSingleton.h"

class tqDummySingleton : public tqReferencedObject, public tqSingleton<tqDummySingleton>
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    static tqReferencedObject* create();
};
