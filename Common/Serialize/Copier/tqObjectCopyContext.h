#pragma once
// The work of one tqObjectCopier::copyObject call, in files of its own: the class that walks the
// source object member by member through the plan of each (source, target) class pair, writing the
// target layout and recording its fixups.

#include "Common/Base/tqBaseTypes.h"

class tqClass;
class tqObjectCopier;
class tqRelocationInfo;
class tqStreamWriter;

namespace tqObjectCopierDetail
{
// Writes the object's body and out-of-line data at the writer's position, recording fixups in
// relocations. False when a class pair's plan could not be made for want of memory: the copy is then
// incomplete.
tqBool copyObjectTo(const tqObjectCopier& copier, tqStreamWriter* writer, tqRelocationInfo& relocations,
                    const void* source, const tqClass& sourceClass, const tqClass& targetClass);
} // namespace tqObjectCopierDetail
