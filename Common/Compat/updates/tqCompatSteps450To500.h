#pragma once
// Member operations that the version functions of the steps from "Tarqo-4.5.0-b1" to "Tarqo-5.0.0-b1"
// share. Members are reached by name and integers with the width of their reflected type, so one function
// serves the layouts of both releases of a step whatever the host's pointer size.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqMemberAccess;
class tqObjectUpdateTracker;

namespace tqCompatSteps450To500
{
// Element index of an integer member: bool, char, the 8- to 64-bit integers, ulong and pointers as
// unsigned values, enums and flags by their storage, and members stored as zeros (TYPE_ZERO) by their
// subtype. Signed types are sign-extended. False, value untouched, when the object has no such member,
// its type is none of these, or index is not below its fixed element count (1 for a single value).
bool readInteger(const tqVariant& object, const char* member, tqInt64& value, int index = 0);

// Stores the low bytes of value in the element of such a member; false, nothing written, otherwise.
bool writeInteger(const tqVariant& object, const char* member, tqInt64 value, int index = 0);

// The real member's value; false, value untouched, when the object has no TYPE_REAL member of that name.
bool readReal(const tqVariant& object, const char* member, tqReal& value);

// Gives an array member (TYPE_ARRAY) zeroed storage for count elements of elementSize bytes from the
// thread memory (memory class 24), handed to the tracker with addChunk: size and capacity count, the
// capacity word marked as not owned, so that only the loaded file's owner frees the storage. With a
// count of 0 the array becomes empty without storage. Returns the storage, null when count is 0, the
// member is not an array or the memory is refused (the array is then left alone).
void* allocateTrackedArray(const tqMemberAccess& array, tqInt32 count, tqInt32 elementSize,
                           tqObjectUpdateTracker& tracker);

// Makes the new array member (TYPE_ARRAY) refer to the old one's elements: data pointer and count are
// copied, the capacity with the not-owned bits set whatever the old word held, so that neither array ever
// frees the shared storage. Only arrays whose elements have the same size share; false otherwise, with
// the new array left as it was.
bool shareArrayStorage(const tqVariant& oldObject, const tqVariant& newObject, const char* member);
} // namespace tqCompatSteps450To500
