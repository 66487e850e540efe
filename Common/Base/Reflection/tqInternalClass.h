#pragma once
// The forms in which class tables define their member, enum and enum-item arrays. The descriptor records
// are plain aggregates themselves, so these are the same types: a table's arrays are the descriptor
// records, and a table written as brace-initialised arrays plus constexpr tqClass constructors is
// constant-initialised, with no code running at start-up.
//
//   static tqInternalClassMember fooClass_Members[] = {
//       {"count", nullptr, nullptr, tqClassMember::TYPE_INT32, tqClassMember::TYPE_VOID, 0, 0, 0, nullptr},
//   };
//   constinit tqClass fooClass("foo", nullptr, 0, nullptr, 0, nullptr, 0, fooClass_Members, 1, nullptr,
//                              nullptr, 0, 0);

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

typedef tqClassMember tqInternalClassMember;
typedef tqClassEnum tqInternalClassEnum;
typedef tqClassEnumItem tqInternalClassEnumItem;
