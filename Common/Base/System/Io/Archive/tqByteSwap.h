#pragma once
// Byte reversal of the 2-, 4- and 8-byte elements of archives.

#include "Common/Base/tqBaseTypes.h"

#include <utility>

// Reverses every element of elemSize bytes in place; other element sizes are left alone.
inline void tqByteSwapElements(void* data, int elemSize, int count)
{
    if (elemSize != 2 && elemSize != 4 && elemSize != 8)
    {
        return;
    }
    tqUint8* p = static_cast<tqUint8*>(data);
    for (int e = 0; e < count; ++e, p += elemSize)
    {
        for (int i = 0, j = elemSize - 1; i < j; ++i, --j)
        {
            std::swap(p[i], p[j]);
        }
    }
}
