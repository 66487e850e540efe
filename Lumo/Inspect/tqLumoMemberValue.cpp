/*
 * Gives the byte width of a member value and copies such a value into the opposite byte order; the
 * copy takes its width from the size function, so both agree on which types have one.
 */
#include "Lumo/Inspect/tqLumoMemberValue.h"

#include "Common/Base/Reflection/Member/tqClassMember.h"

tqUint32 tqLumoMemberTypeSize(tqInt32 type, tqInt32 bytesInPointer)
{
    switch (type)
    {
    case tqClassMember::TYPE_BOOL:
    case tqClassMember::TYPE_CHAR:
    case tqClassMember::TYPE_INT8:
    case tqClassMember::TYPE_UINT8:
        return 1;
    case tqClassMember::TYPE_INT16:
    case tqClassMember::TYPE_UINT16:
        return 2;
    case tqClassMember::TYPE_INT32:
    case tqClassMember::TYPE_UINT32:
    case tqClassMember::TYPE_REAL:
        return 4;
    case tqClassMember::TYPE_ULONG:
        // Pointer-wide on the server: 4 bytes on a 32-bit server, 8 on a 64-bit one.
        return bytesInPointer == 8 ? 8 : 4;
    case tqClassMember::TYPE_INT64:
    case tqClassMember::TYPE_UINT64:
        return 8;
    case tqClassMember::TYPE_VECTOR4:
        return 16;
    default:
        return 0;
    }
}

void tqLumoSwapMemberValue(const void* source, tqInt32 type, void* destination, tqInt32 bytesInPointer)
{
    const tqUint32 size = tqLumoMemberTypeSize(type, bytesInPointer);
    // A vector is reversed within each 4-byte component, so the components keep their places: byte
    // 4 comes from byte 7, not from byte 11. For a type of size 0 the step is 0 too, but the loop
    // then never starts.
    const tqUint32 element = type == tqClassMember::TYPE_VECTOR4 ? 4 : size;
    const tqUint8* from = static_cast<const tqUint8*>(source);
    tqUint8* to = static_cast<tqUint8*>(destination);
    for (tqUint32 start = 0; start < size; start += element)
    {
        for (tqUint32 b = 0; b < element; b++)
        {
            to[start + b] = from[start + element - 1 - b];
        }
    }
}
