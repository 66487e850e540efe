#pragma once
// Values of reflected members as version functions read and write them: integers by the member's
// laid-out size (a release may hold a count in 16 bits that the next one holds in 32), the contents of
// array members, and arrays that a version function fills for the converted object.
//
// Storage made here comes from the calling thread's thread memory and goes to the loader's update
// tracker at once, so the loaded file's owner frees it with the rest; arrays that hold it therefore
// carry both top capacity bits (not owned by the array).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"

class tqClass;
class tqObjectUpdateTracker;

namespace tqVersionMembers
{
// The capacity word of an array whose storage the tracker owns: both top bits set.
constexpr tqInt32 TRACKED_ARRAY_FLAGS = tqInt32(0xC0000000u);

// The integer of size 1, 2, 4 or 8 bytes at address, sign-extended when isSigned (8 bytes as they
// stand). The caller keeps size to those four.
tqInt64 loadSizedInteger(const void* address, int size, tqBool isSigned);
// Stores the low size bytes of value (1, 2, 4 or 8) at address.
void storeSizedInteger(void* address, int size, tqInt64 value);

// The object's member of that name when it has that type (and that size in bytes when size is above
// 0); an invalid view, still named, otherwise.
tqMemberAccess typedMember(const tqVariant& object, const char* name, tqClassMember::Type type, int size = 0);
// The same for a member of the struct that embedded views; embedded itself when it is not valid.
tqMemberAccess typedMember(const tqMemberAccess& embedded, const char* name, tqClassMember::Type type);

// True for the member types from TYPE_BOOL to TYPE_UINT32 in the type order (bool, char and the 8- to
// 32-bit integers) and for enums and flags; the 64-bit types are not among them.
tqBool isIntegerUpTo32Bits(tqClassMember::Type type);

// The address of the object's member of that name when it is exactly size bytes long; null otherwise,
// so a value of that size is never copied past the member.
void* sizedAddress(const tqVariant& object, const char* name, int size);

// Element i of an integer, boolean, enum or flags member of 1, 2, 4 or 8 bytes (signed types
// sign-extended). False, value untouched, for an invalid view or any other type or size.
tqBool readInteger(const tqMemberAccess& member, tqInt64& value, int i = 0);
// Stores the low bytes of value into element i of such a member, by its size; false when it is none.
tqBool writeInteger(const tqMemberAccess& member, tqInt64 value, int i = 0);

// By name: element i of the object's integer member, or otherwise when readInteger finds none.
tqInt64 integerOf(const tqVariant& object, const char* member, tqInt64 otherwise = 0, int i = 0);
// By name: writeInteger into the object's member.
tqBool setInteger(const tqVariant& object, const char* member, tqInt64 value, int i = 0);

// The embedded object of a TYPE_STRUCT member with the member's class; a null variant when the object
// has no such member or the member holds no struct.
tqVariant embeddedStruct(const tqVariant& object, const char* member);

// The storage, element count, element size and element class (struct elements) of a member of type
// TYPE_ARRAY or TYPE_SIMPLEARRAY.
struct ArrayContents
{
    char* m_data = nullptr;
    tqInt32 m_count = 0;
    int m_elementSize = 0;
    tqClassMember::Type m_elementType = tqClassMember::TYPE_VOID;
    const tqClass* m_elementClass = nullptr;

    // Integer element i by the element size, sign-extended for signed element types; 0 when the
    // elements are not integers of 1, 2, 4 or 8 bytes. The caller keeps i below m_count.
    tqInt64 integerAt(tqInt32 i) const;
};
// False for an invalid view or a member of another type; a count below 0 or storage without a
// positive element size reads as empty.
tqBool getArrayContents(const tqMemberAccess& member, ArrayContents& contents);
// By name: the contents of the object's array member; empty when getArrayContents finds none.
ArrayContents arrayOf(const tqVariant& object, const char* member);

// Gives the array member (TYPE_ARRAY or TYPE_SIMPLEARRAY) new zero-filled storage for count elements of
// its element size, from the thread memory with memoryClass, handed to the tracker with addChunk. A
// TYPE_ARRAY member gets size = capacity = count and TRACKED_ARRAY_FLAGS. Returns the storage; null
// with the member left empty (no storage, count 0) when count is 0 or below, the size cannot be
// expressed, or the memory is refused; null with nothing changed for a member of another type.
void* makeTrackedArray(const tqMemberAccess& member, tqInt32 count, tqInt32 memoryClass,
                       tqObjectUpdateTracker& tracker);
} // namespace tqVersionMembers
