/*
 * Builds, fills, shrinks and rehashes the tables of the open-addressing map. Tables made by the
 * map come from allocateTable, with every key set to EMPTY_KEY, and probing runs from a key's home
 * slot to the first empty one. Two rules follow for the methods here: a table must keep an empty
 * slot to stop at, and no gap may open between an entry and its home slot. Bit 31 of m_numElems
 * tells whether the map owns its table, so whoever replaces the table must set m_elem, m_numElems
 * and m_hashMod together.
 */
#include "Common/Base/Container/PointerMap/tqOpenHashMap.h"

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Memory/tqThreadMemory.h"
#include "Common/Base/System/Error/tqError.h"

namespace
{
const char* const s_fileName = ".\\Container\\PointerMap\\tqPtrHashMap";

enum
{
    ID_OUT_OF_MEMORY = 0x5E1A0C11
};

// Stands in for the table of a map whose first table was refused: one empty slot, marked not owned.
// It is never written: a key is only stored where a slot stays empty afterwards, and clearing a map
// without entries writes nothing.
tqHashMapPair s_noTable[1] = {{~tqUint64(0), 0}};

// The range test comes before the byte count is formed: at MAX_CAPACITY the product is 2^26 x 16 =
// 2^30, which still fits tqInt32.
tqHashMapPair* allocateTable(tqInt32 capacity)
{
    void* table = nullptr;
    if (capacity > 0 && capacity <= tqPtrHashMap::MAX_CAPACITY)
    {
        table = tqThreadMemory::getInstance().allocateChunk(capacity * tqInt32(sizeof(tqHashMapPair)),
                                                            TQ_MEMORY_CLASS_ARRAY);
    }
    if (table == nullptr)
    {
        TQ_ERROR(ID_OUT_OF_MEMORY, s_fileName, __LINE__,
                 "Out of memory: no hash table of " << capacity << " slots");
        return nullptr;
    }
    tqHashMapPair* pairs = static_cast<tqHashMapPair*>(table);
    for (tqInt32 i = 0; i < capacity; i++)
    {
        pairs[i].m_key = ~tqUint64(0);
        pairs[i].m_value = 0;
    }
    return pairs;
}

// Doubles from 1, so 0 gives 1, 5 gives 8 and 16 stays 16. Anything above MAX_CAPACITY stops at
// twice that limit without overflowing, and allocateTable then refuses it.
tqInt32 roundUpToPowerOfTwo(tqInt32 n)
{
    tqInt32 p = 1;
    while (p < n && p <= tqPtrHashMap::MAX_CAPACITY)
    {
        p <<= 1;
    }
    return p;
}
} // namespace

template <class HASH> tqOpenHashMap<HASH>::tqOpenHashMap()
{
    initOwnedTable();
}

template <class HASH> tqOpenHashMap<HASH>::tqOpenHashMap(void* buffer, tqInt32 sizeInBytes)
{
    tqInt32 capacity = 1;
    // Doubles while twice the slots still fit: 100 bytes with 16-byte pairs give 2, then 4, and
    // stop because 8 slots need 128.
    while (capacity < MAX_CAPACITY && tqInt64(sizeof(Pair)) * 2 * capacity <= sizeInBytes)
    {
        capacity <<= 1;
    }
    if (buffer == nullptr || capacity < 2)
    {
        initOwnedTable();
        return;
    }
    m_elem = static_cast<Pair*>(buffer);
    for (tqInt32 i = 0; i < capacity; i++)
    {
        m_elem[i].m_key = EMPTY_KEY;
        m_elem[i].m_value = 0;
    }
    m_numElems = DONT_DEALLOCATE_FLAG;
    m_hashMod = capacity - 1;
}

template <class HASH> void tqOpenHashMap<HASH>::initOwnedTable()
{
    m_elem = allocateTable(INITIAL_CAPACITY);
    if (m_elem != nullptr)
    {
        m_numElems = 0;
        m_hashMod = INITIAL_CAPACITY - 1;
    }
    else
    {
        // Lookups still end on this table, as they meet its empty key at once. An insert finds no
        // spare slot in it and asks resizeTable for 2 slots, which tries the allocation again.
        m_elem = s_noTable;
        m_numElems = DONT_DEALLOCATE_FLAG;
        m_hashMod = 0;
    }
}

template <class HASH> tqOpenHashMap<HASH>::~tqOpenHashMap()
{
    if (isOwned())
    {
        tqThreadMemory::getInstance().deallocateChunk(m_elem, getCapacity() * tqInt32(sizeof(Pair)),
                                                      TQ_MEMORY_CLASS_ARRAY);
    }
}

// Neither looks for a duplicate nor checks for room; resizeTable meets both conditions when it
// rehashes.
template <class HASH> void tqOpenHashMap<HASH>::insertNew(KeyType key, ValueType value)
{
    tqInt32 i = homeSlot(key);
    while (m_elem[i].m_key != EMPTY_KEY)
    {
        i = (i + 1) & m_hashMod;
    }
    m_elem[i].m_key = key;
    m_elem[i].m_value = value;
    m_numElems++;
}

template <class HASH> tqResult tqOpenHashMap<HASH>::insert(KeyType key, ValueType value)
{
    if (key == EMPTY_KEY)
    {
        return TQ_FAILURE;
    }
    const tqInt32 numElems = getSize();
    // The second test only matters for tables that an earlier failure left full to the last slot.
    if (2 * numElems > m_hashMod || numElems + 1 >= getCapacity())
    {
        // Growth starts once half the slots are used: with 16 slots, 8 entries give 16 > 15 and
        // the table goes to 32. The result is ignored because the old table can still take an
        // overwrite, or a new key while a spare slot remains.
        resizeTable(2 * getCapacity());
    }
    tqInt32 i = homeSlot(key);
    for (; m_elem[i].m_key != EMPTY_KEY; i = (i + 1) & m_hashMod)
    {
        if (m_elem[i].m_key == key)
        {
            m_elem[i].m_value = value;
            return TQ_SUCCESS;
        }
    }
    // Probing needs one empty slot to stop at; a table that could not grow takes no key that fills it.
    if (numElems + 1 >= getCapacity())
    {
        return TQ_FAILURE;
    }
    m_elem[i].m_key = key;
    m_elem[i].m_value = value;
    m_numElems++;
    return TQ_SUCCESS;
}

template <class HASH> tqResult tqOpenHashMap<HASH>::remove(KeyType key)
{
    const tqInt32 i = findKey(key);
    if (i > m_hashMod)
    {
        return TQ_FAILURE;
    }
    removeAt(i);
    return TQ_SUCCESS;
}

template <class HASH> void tqOpenHashMap<HASH>::removeAt(tqInt32 slot)
{
    if (slot < 0 || slot > m_hashMod || m_elem[slot].m_key == EMPTY_KEY)
    {
        return;
    }
    m_elem[slot].m_key = EMPTY_KEY;
    m_numElems--;

    // The start of the probe run that held the slot.
    tqInt32 start = slot;
    while (m_elem[(start - 1) & m_hashMod].m_key != EMPTY_KEY)
    {
        start = (start - 1) & m_hashMod;
    }

    // An entry moves into the hole unless its home lies after the hole (in cyclic order from the run's
    // start), where it is still reachable without passing the hole.
    tqInt32 hole = slot;
    // Example with 8 slots: slot 6 is removed, slot 7 holds a key of home 6 and slot 0 one of home
    // 7. Counted from start 6, the first has home 0, not after the hole at 0, so it moves to slot
    // 6 and the hole becomes slot 7. The second has home 1, not after the hole at 1, so it moves
    // to slot 7.
    for (tqInt32 j = (slot + 1) & m_hashMod; m_elem[j].m_key != EMPTY_KEY; j = (j + 1) & m_hashMod)
    {
        const tqInt32 home = (homeSlot(m_elem[j].m_key) - start) & m_hashMod;
        if (home > ((hole - start) & m_hashMod) && home <= ((j - start) & m_hashMod))
        {
            continue;
        }
        m_elem[hole] = m_elem[j];
        m_elem[j].m_key = EMPTY_KEY;
        hole = j;
    }
}

template <class HASH> void tqOpenHashMap<HASH>::clear()
{
    if (getSize() == 0)
    {
        return;
    }
    for (tqInt32 i = 0; i <= m_hashMod; i++)
    {
        // Values stay behind, since the key alone decides whether a slot is empty.
        m_elem[i].m_key = EMPTY_KEY;
    }
    m_numElems &= DONT_DEALLOCATE_FLAG;
}

template <class HASH> tqResult tqOpenHashMap<HASH>::resizeTable(tqInt32 newCapacity)
{
    const tqInt32 numElems = getSize();
    tqInt32 capacity = roundUpToPowerOfTwo(newCapacity < 2 ? 2 : newCapacity);
    // With 8 entries, a request for 4 slots goes to 8 and then 16.
    while (capacity <= numElems && capacity <= MAX_CAPACITY)
    {
        capacity <<= 1;
    }
    Pair* table = allocateTable(capacity);
    if (table == nullptr)
    {
        return TQ_FAILURE;
    }
    Pair* oldTable = m_elem;
    const tqInt32 oldCapacity = getCapacity();
    const tqBool oldOwned = isOwned();

    // The new table is owned, so the zero count also drops the flag of a caller's buffer;
    // insertNew then counts the entries back in.
    m_elem = table;
    m_numElems = 0;
    m_hashMod = capacity - 1;
    for (tqInt32 i = 0; i < oldCapacity; i++)
    {
        if (oldTable[i].m_key != EMPTY_KEY)
        {
            insertNew(oldTable[i].m_key, oldTable[i].m_value);
        }
    }
    if (oldOwned)
    {
        tqThreadMemory::getInstance().deallocateChunk(oldTable, oldCapacity * tqInt32(sizeof(Pair)),
                                                      TQ_MEMORY_CLASS_ARRAY);
    }
    return TQ_SUCCESS;
}

template <class HASH> tqResult tqOpenHashMap<HASH>::reserve(tqInt32 n)
{
    if (n < 0 || n > MAX_CAPACITY / 3)
    {
        TQ_ERROR(ID_OUT_OF_MEMORY, s_fileName, __LINE__,
                 "Hash table for " << n << " keys cannot be expressed");
        return TQ_FAILURE;
    }
    // 5 keys give 15 and so 16 slots, 6 give 18 and so 32. Filling an empty map with n keys then
    // causes no further growth.
    const tqInt32 capacity = roundUpToPowerOfTwo(3 * n);
    return resizeTable(capacity < 4 ? 4 : capacity);
}

// The member definitions are visible only in this source, so a map with another HASH needs its own
// line here.
template class tqOpenHashMap<tqPtrHashOps>;
template class tqOpenHashMap<tqUint64HashOps>;
