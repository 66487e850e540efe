#pragma once
// Small pieces of class-table text shared by the header, source, class and defaults writers.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"

class tqClass;
class tqOstream;

namespace tqClassTableText
{
// Descriptor texts may be null; they are written as empty texts.
inline const char* text(const char* s)
{
    return s != nullptr ? s : "";
}

const char* nameOf(const tqClass& klass);
tqBool isNotSerializable(const tqClass& klass);

inline tqBool contains(const tqStringMap& map, const char* key)
{
    return map.findKey(key) < map.getCapacity();
}

// "\textern tqClass <name>Class; /* 0x<signature> */": the signature of the whole chain as eight
// upper-case hexadecimal digits.
void writeExternLine(tqOstream& out, const tqClass& klass);
} // namespace tqClassTableText
