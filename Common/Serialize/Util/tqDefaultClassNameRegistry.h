#pragma once
// The current release's class names, as a singleton. It starts empty and named with the current release
// tag; the built-in type registry fills it at start-up.

#include "Common/Base/Object/tqSingleton.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"

class tqDefaultClassNameRegistry : public tqDynamicClassNameRegistry,
                                   public tqSingleton<tqDefaultClassNameRegistry>
{
public:
    tqDefaultClassNameRegistry();

    // The singleton factory.
    static tqReferencedObject* create();
};
