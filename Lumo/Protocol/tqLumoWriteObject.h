#pragma once
// Writing one reflected object as a serialized object block, as a debug server sends an inspected
// object. Nothing in the client sends objects; servers and tests do.

#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/tqBaseTypes.h"

class tqClass;
class tqOArchive;

// The object's bytes in the layout of targetRules, its pointers into what it owns as local fixups and its
// pointers to other objects as global fixups. Ids are addresses, as a server gives them: the block's id
// is the object's address and its class id that of its class descriptor; a global fixup names the object
// pointed at and the class of the pointer. TQ_FAILURE when the object could not be written.
tqResult tqLumoWriteObject(tqOArchive& out, const void* object, const tqClass& klass,
                           const tqStructureLayout::LayoutRules& targetRules);
