#pragma once
// The values of single members that the client sends to the server when the user edits an object.

#include "Common/Base/tqBaseTypes.h"

// Bytes of a member value of that type in a layout whose pointers have bytesInPointer bytes: 1 for
// bool, char and 8-bit integers, 2 for 16-bit integers, 4 for 32-bit integers and reals, 8 for 64-bit
// integers, 16 for a vector; an unsigned long takes a pointer's width. 0 for every other type.
tqUint32 tqLumoMemberTypeSize(tqInt32 type, tqInt32 bytesInPointer = 4);

// Copies a value of that type with the bytes of each element reversed (a vector's four components each
// on its own); writes nothing for a type without a size.
void tqLumoSwapMemberValue(const void* source, tqInt32 type, void* destination, tqInt32 bytesInPointer = 4);
