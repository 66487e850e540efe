/*
 * Reallocates the storage of arrays whose element type is known here only by its size in bytes.
 * The operations settle on a capacity, check it against the size, obtain storage and finish in
 * moveStorage, which carries the elements over and frees the old block if the array owned it. On
 * failure they return before touching the array, so its elements stay usable.
 */
#include "Common/Base/Container/Array/tqArrayUtil.h"

#include <climits>
#include <cstring>

#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Error/tqError.h"

namespace
{
const char* const s_fileName = ".\\Container\\Array\\tqArrayUtil";

enum
{
    ID_OUT_OF_MEMORY = 0x5E1A0C01,
    ID_CAPACITY_BELOW_SIZE = 0x5E1A0C02
};

// A failed reallocation keeps the old storage: storing a null result would lose the elements and make
// the next write crash.
tqResult moveStorage(tqArrayBase& array, tqInt32 elemSize, void* target, tqInt32 newCapacityAndFlags)
{
    if (target != array.m_data && array.m_size > 0)
    {
        std::memmove(target, array.m_data, std::size_t(array.m_size) * std::size_t(elemSize));
    }
    // The old block goes only after the copy and while the capacity word is still the old one,
    // since deallocateChunk is given that block's byte count. Inline or caller storage is not
    // owned and is left alone.
    if (target != array.m_data && array.isOwned() && array.m_data != nullptr)
    {
        tqThreadMemory::getInstance().deallocateChunk(array.m_data, array.getCapacity() * elemSize,
                                                      TQ_MEMORY_CLASS_ARRAY);
    }
    array.m_data = target;
    // The caller's value decides ownership: a bare capacity marks the storage as owned,
    // DONT_DEALLOCATE_FLAG as borrowed.
    array.m_capacityAndFlags = (array.m_capacityAndFlags & tqArrayBase::KEPT_FLAG) | newCapacityAndFlags;
    return TQ_SUCCESS;
}

tqBool capacityHoldsSize(const tqArrayBase& array, tqInt32 newCapacity, int line)
{
    if (newCapacity < array.m_size || newCapacity > tqArrayBase::CAPACITY_MASK)
    {
        TQ_ERROR(ID_CAPACITY_BELOW_SIZE, s_fileName, line,
                 "Array capacity " << newCapacity << " cannot hold its size " << array.m_size);
        return false;
    }
    return true;
}
} // namespace

void* tqArrayUtil::allocate(tqInt32 capacity, tqInt32 elemSize, tqInt32 memoryClass)
{
    // The byte count in 64 bits: no division on every allocation.
    if (capacity < 0 || capacity > tqArrayBase::CAPACITY_MASK || elemSize <= 0 ||
        tqInt64(capacity) * tqInt64(elemSize) > tqInt64(INT_MAX))
    {
        TQ_ERROR(ID_OUT_OF_MEMORY, s_fileName, __LINE__,
                 "Array of " << capacity << " elements of " << elemSize << " bytes cannot be expressed");
        return nullptr;
    }
    // This 32-bit product cannot overflow after the check above: 300000000 elements of 8 bytes,
    // 2400000000 bytes in all, are turned away there.
    void* storage = tqThreadMemory::getInstance().allocateChunk(capacity * elemSize, memoryClass);
    if (storage == nullptr)
    {
        TQ_ERROR(ID_OUT_OF_MEMORY, s_fileName, __LINE__,
                 "Out of memory: no storage for " << capacity << " elements of " << elemSize << " bytes");
    }
    return storage;
}

tqResult tqArrayUtil::reserve(tqArrayBase& array, tqInt32 newCapacity, tqInt32 elemSize)
{
    if (!capacityHoldsSize(array, newCapacity, __LINE__))
    {
        return TQ_FAILURE;
    }
    void* storage = allocate(newCapacity, elemSize, TQ_MEMORY_CLASS_ARRAY);
    if (storage == nullptr)
    {
        return TQ_FAILURE;
    }
    return moveStorage(array, elemSize, storage, newCapacity);
}

tqResult tqArrayUtil::reserveMore(tqArrayBase& array, tqInt32 elemSize)
{
    if (array.m_size > tqArrayBase::CAPACITY_MASK / 2)
    {
        TQ_ERROR(ID_OUT_OF_MEMORY, s_fileName, __LINE__,
                 "Array of " << array.m_size << " elements cannot grow any further");
        return TQ_FAILURE;
    }
    // Growth doubles the size, not the capacity: 0, 1, 2, 4, 8. The check above keeps the doubled
    // value within CAPACITY_MASK.
    return reserve(array, array.m_size == 0 ? 1 : 2 * array.m_size, elemSize);
}

tqResult tqArrayUtil::reduce(tqArrayBase& array, tqInt32 elemSize, void* buffer, tqInt32 newCapacity)
{
    if (!capacityHoldsSize(array, newCapacity, __LINE__))
    {
        return TQ_FAILURE;
    }
    // The buffer is taken only if a slot stays free: with newCapacity 4, three elements move into
    // it, while four get owned storage.
    if (buffer != nullptr && array.m_size < newCapacity)
    {
        return moveStorage(array, elemSize, buffer, tqArrayBase::DONT_DEALLOCATE_FLAG | newCapacity);
    }
    void* storage = allocate(newCapacity, elemSize, TQ_MEMORY_CLASS_ARRAY);
    if (storage == nullptr)
    {
        return TQ_FAILURE;
    }
    return moveStorage(array, elemSize, storage, newCapacity);
}
