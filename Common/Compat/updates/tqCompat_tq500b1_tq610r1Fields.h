#pragma once
// By-name reads and writes that the version functions of the update steps from "Tarqo-5.0.0-b1" to
// "Tarqo-6.1.0-r1" share. These releases narrow bone indices from 32 to 16 bits, turn event structs
// into plain 32-bit ids, and hand array storage from an old object to its new form; every such value
// is reached by member name, so one function serves each release's layout.
//
// A member that is missing, or whose type or size is not the one asked for, reads as absent and is not
// written: nothing is ever written outside a member of the expected size.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"

class tqObjectUpdateTracker;

namespace tqCompat_tq500b1_tq610r1
{
// Element index of a bool, integer, enum or flags member of 1, 2 or 4 bytes per element, read without
// sign extension. False, value untouched, when there is no such member or element.
tqBool readUint(const tqVariant& object, const char* name, tqUint32& value, int index = 0);
// Stores the low bytes of value (as many as the member's element has) into such a member.
void writeUint(const tqVariant& object, const char* name, tqUint32 value, int index = 0);

tqBool readReal(const tqVariant& object, const char* name, tqReal& value);
void writeReal(const tqVariant& object, const char* name, tqReal value);
// A 16-byte member: a vector or a quaternion.
tqBool readVector(const tqVariant& object, const char* name, tqVector4& value);
void writeVector(const tqVariant& object, const char* name, const tqVector4& value);

// An event: the older releases keep an embedded struct whose "id" is the event, the newer a plain
// 32-bit id; either form is read.
tqBool readEventId(const tqVariant& object, const char* name, tqUint32& id);

// The embedded struct of that name (element index of a fixed array of structs) as {address, class};
// an empty variant when there is none.
tqVariant structMember(const tqVariant& object, const char* name, int index = 0);

// copyMember for an embedded struct that a release renamed, then every non-null pointer the copied
// struct holds (in nested structs too) is told to the tracker at its new place, so that the later
// replacement of the object it points at reaches the copy as well.
void copyStructMember(const tqVariant& source, const char* sourceMember, const tqVariant& destination,
                      const char* destinationMember, tqObjectUpdateTracker& tracker);

// The storage of an array member (TYPE_ARRAY or TYPE_SIMPLEARRAY): its data, element count and element
// size. False when the member is neither.
struct ArrayContents
{
    void* m_data;
    tqInt32 m_size;
    int m_elementSize;
};
tqBool readArray(const tqVariant& object, const char* name, ArrayContents& contents);

// Makes the array member use that storage. A TYPE_ARRAY gets capacity = size with the bits that mark
// the storage as not its own: the storage belongs to the loaded file, and a second owner would free it
// twice. False, nothing written, when the member is no array.
tqBool shareArray(const tqVariant& object, const char* name, void* data, tqInt32 size);

// Sorts elements first to last (inclusive) of elementSize bytes in place: the pivot is a copy of the
// middle element, i and j close in from both ends, and the left part is sorted by recursion while the
// right part continues in the loop. Equal keys therefore end in the order this walk gives, which the
// files written by these releases were sorted with. Elements of more than 64 bytes are left alone.
typedef tqBool (*LessFunction)(const void* a, const void* b);
void quickSort(void* elements, int elementSize, int first, int last, LessFunction less);
} // namespace tqCompat_tq500b1_tq610r1
