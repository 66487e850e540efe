#pragma once
// The forms in which class tables define their member, enum and enum-item arrays. The descriptor records
// are plain aggregates themselves, so these are the same types: a table's arrays are the descriptor
// records, and a table written as brace-initialised arrays plus constexpr tqClass constructors is
// constant-initialised, with no code running at start-up.
//
//   static tqInternalClassMember fooClass_Members[] = {
//       TQ_MEMBER("count", nullptr, nullptr, TYPE_INT32, TYPE_VOID, 0, 0, Foo, m_count),
//   };
//   constinit tqClass fooClass("foo", nullptr, sizeof(Foo), nullptr, 0, nullptr, 0, fooClass_Members,
//                              TQ_ARRAY_COUNT(fooClass_Members), nullptr, nullptr, 0, 0);
//
// Counts come from the arrays, never a second literal; offsets are checked to fit the member's
// 16 bits at compile time.

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

typedef tqClassMember tqInternalClassMember;
typedef tqClassEnum tqInternalClassEnum;
typedef tqClassEnumItem tqInternalClassEnumItem;

#include <cstddef>

// The number of elements of an array (not a pointer), as the descriptors count.
#define TQ_ARRAY_COUNT(ARRAY) tqInt32(sizeof(ARRAY) / sizeof((ARRAY)[0]))

// A member offset, refused at compile time when it does not fit the descriptor's 16 bits.
template <std::size_t OFFSET> constexpr tqUint16 tqCheckedMemberOffset()
{
    static_assert(OFFSET <= 0xFFFF, "a member offset must fit the 16 bits of its descriptor");
    return tqUint16(OFFSET);
}
#define TQ_MEMBER_OFFSET(TYPE, FIELD) tqCheckedMemberOffset<offsetof(TYPE, FIELD)>()

// One member record: name, struct class, enum, type and subtype (names of tqClassMember's types),
// C-array size, flags, and the owning type and field whose offset it takes. No attributes.
#define TQ_MEMBER(NAME, CLASS, ENUM, TYPE, SUBTYPE, CARRAY, FLAGS, OWNER, FIELD)                             \
    {                                                                                                        \
        NAME, CLASS, ENUM, tqClassMember::TYPE, tqClassMember::SUBTYPE, CARRAY, FLAGS,                       \
            TQ_MEMBER_OFFSET(OWNER, FIELD), nullptr                                                          \
    }

// Offsets in classes with a virtual table are what this compiler gives them; they are fixed by the ABI.
// Files of tables include this header; so the warning is off for them alone.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
