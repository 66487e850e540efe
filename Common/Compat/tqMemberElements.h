#pragma once
// How many elements of a member's fixed array the walks over loaded objects may visit.

#include "Common/Base/Reflection/Class/tqClass.h"

// The elements (cArraySize, at least 1) that lie within an object of klass. The structure layout gives
// arrays, simple arrays, homogeneous arrays and variants the room of one element whatever their fixed
// count, so a walk that took the count alone could run past the object.
inline int tqCountElementsWithin(const tqClassMember& member, const tqClass& klass)
{
    const int n = member.getCstyleArraySize() > 0 ? member.getCstyleArraySize() : 1;
    const int size = member.getSizeInBytes();
    if (size <= 0)
    {
        return 0;
    }
    const int room = klass.getObjectSize() - member.getOffset();
    const int fit = room / (size / n);
    return fit < n ? (fit > 0 ? fit : 0) : n;
}
