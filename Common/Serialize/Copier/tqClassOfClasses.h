#pragma once
// The descriptor of class tqClass: the class of every class descriptor written or copied as an object.

#include "Common/Base/Reflection/Class/tqClass.h"

extern tqClass tqClassClass __attribute__((weak));

inline const tqClass* tqGetClassOfClasses()
{
    return &tqClassClass;
}
