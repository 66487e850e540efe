#pragma once
// The storage words shared by every tqArray<T>, and the out-of-line functions that do all of its
// reallocation. They work on raw bytes with an element size, so one copy serves every element type and
// code that only knows an array's address and element size (reflection, loaders) can use them too.

#include "Common/Base/tqBaseTypes.h"

class tqArrayBase
{
public:
    // Bits 0 to 29 of the capacity word.
    static constexpr tqInt32 CAPACITY_MASK = 0x3FFFFFFF;
    // The storage is not owned and is never freed by the array.
    static constexpr tqInt32 DONT_DEALLOCATE_FLAG = tqInt32(0x80000000u);
    // Carried over unchanged by every reallocation.
    static constexpr tqInt32 KEPT_FLAG = 0x40000000;
    static constexpr tqInt32 FLAG_MASK = DONT_DEALLOCATE_FLAG | KEPT_FLAG;

    tqInt32 getCapacity() const { return m_capacityAndFlags & CAPACITY_MASK; }
    tqInt32 getCapacityAndFlags() const { return m_capacityAndFlags; }
    tqBool isOwned() const { return (m_capacityAndFlags & DONT_DEALLOCATE_FLAG) == 0; }

    void* m_data;
    tqInt32 m_size;
    tqInt32 m_capacityAndFlags;
};

class tqArrayUtil
{
public:
    // Moves the elements to owned storage of exactly newCapacity elements. Fails (and leaves the array
    // as it was) when newCapacity is below the size, cannot be expressed, or the memory is refused.
    static tqResult reserve(tqArrayBase& array, tqInt32 newCapacity, tqInt32 elemSize);

    // Owned storage of twice the size, or 1 element when empty; called when size equals capacity.
    static tqResult reserveMore(tqArrayBase& array, tqInt32 elemSize);

    // Moves the elements into buffer (not owned) when one is given and the size is below newCapacity,
    // otherwise into owned storage of exactly newCapacity elements.
    static tqResult reduce(tqArrayBase& array, tqInt32 elemSize, void* buffer, tqInt32 newCapacity);

    // Owned storage for capacity elements, or null when it cannot be expressed or is refused.
    static void* allocate(tqInt32 capacity, tqInt32 elemSize, tqInt32 memoryClass);
};
