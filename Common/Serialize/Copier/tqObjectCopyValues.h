#pragma once
// The integer conversions of the object copier: a member whose integer type changed between two
// descriptions keeps its value in the new width and signedness, and a value that the new type cannot
// hold is saturated to the nearest one it can.

#include "Common/Base/tqBaseTypes.h"

class tqClass;
class tqClassMember;

namespace tqObjectCopierDetail
{
// How one element of a member holds an integer. Enums and flags hold the integer of their subtype.
struct IntegerForm
{
    int m_size;      // 1, 2, 4 or 8 bytes
    tqBool m_signed; //
    tqBool m_bool;   // 0 or 1
    tqBool m_char;   // a character: between it and another one-byte type the byte is kept
};

// False when elements of the member's type hold no integer (reals, pointers, arrays, structs, enums
// without an integer subtype). A tqUlong is an unsigned integer of the layout's pointer size.
tqBool getIntegerForm(const tqClassMember& member, int pointerSize, IntegerForm& form);
// The same for elements of an array member's subtype.
tqBool getElementIntegerForm(const tqClassMember& member, int pointerSize, IntegerForm& form);

// An integer of any form: its magnitude bits and whether it is below zero (then bits is its 64-bit
// two's complement).
struct IntegerValue
{
    tqUint64 m_bits;
    tqBool m_negative;
};

// The value that the form's bytes hold, given as the unsigned number those bytes make.
IntegerValue readInteger(tqUint64 raw, const IntegerForm& form);

// The unsigned number of target.m_size bytes that holds value in the target form; when the form cannot
// hold it, the nearest value it can. Returns whether the value fitted.
tqBool convertInteger(const IntegerValue& value, const IntegerForm& target, const IntegerForm& source,
                      tqUint64& raw);

// The value as decimal text, cut to fit and NUL-terminated.
void formatInteger(const IntegerValue& value, char* buffer, int size);

// Whether member index of klass, in the object of objectSize bytes at object laid out with pointers of
// pointerSize bytes, holds its default: the class's declared default where the layout is the host's,
// else zeros; arrays without elements, null pointers, structs whose members all hold theirs. A member
// that does not lie inside the object holds nothing, so it counts as holding its default.
tqBool holdsDefault(const char* object, tqInt64 objectSize, const tqClass& klass, int index, int pointerSize,
                    tqBool hostLayout, int depth);

// The member's type as a report names it ("tqInt32", "tqArray<tqReal>", "tqFoo[4]"), cut to fit and
// NUL-terminated.
void describeType(const tqClassMember& member, char* buffer, int size);
} // namespace tqObjectCopierDetail
