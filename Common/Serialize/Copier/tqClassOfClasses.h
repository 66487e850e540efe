#pragma once
// The descriptors of the descriptor records themselves: tqClass (the class of every class descriptor
// written or copied as an object), tqClassMember, tqClassEnum and tqClassEnumItem.

#include "Common/Serialize/Classes/tqBaseClasses.h"

inline const tqClass* tqGetClassOfClasses()
{
    return &tqClassClass;
}

inline const tqClass* tqGetClassMemberClass()
{
    return &tqClassMemberClass;
}

inline const tqClass* tqGetClassEnumClass()
{
    return &tqClassEnumClass;
}

inline const tqClass* tqGetClassEnumItemClass()
{
    return &tqClassEnumItemClass;
}
