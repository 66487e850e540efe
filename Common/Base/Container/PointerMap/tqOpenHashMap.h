#pragma once
// Open-addressing map from a pointer-wide key to a pointer-wide value: a power-of-two table of
// {key, value} slots with linear probing and no tombstones. Removal shifts the following entries of
// the probe run back, so lookups never meet deleted slots. A slot is empty when its key is all ones,
// so that key can be neither stored nor found.
//
// HASH gives the 32-bit hash of a key (static tqUint32 hash(tqUint64)); the home slot is the hash
// masked to the table.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/System/Debug/tqDebugAssert.h"

struct tqHashMapPair
{
    tqUint64 m_key;
    tqUint64 m_value;
};

template <class HASH> class tqOpenHashMap
{
public:
    typedef tqUint64 KeyType;
    typedef tqUint64 ValueType;
    typedef tqInt32 Iterator; // a slot index

    static constexpr KeyType EMPTY_KEY = ~KeyType(0);
    // Bit 31 of the element count: the table is not owned and never freed by the map.
    static constexpr tqInt32 DONT_DEALLOCATE_FLAG = tqInt32(0x80000000u);
    static constexpr tqInt32 NUM_ELEMS_MASK = 0x7FFFFFFF;
    static constexpr tqInt32 INITIAL_CAPACITY = 16;
    // Tables stay below 2 GB.
    static constexpr tqInt32 MAX_CAPACITY = 1 << 26;

    typedef tqHashMapPair Pair;

    // 16 empty slots.
    tqOpenHashMap();
    // Runs on a caller's buffer (aligned for Pair) that the map never frees: the largest power of two
    // of slots that fits. A buffer too small for two slots is not used.
    tqOpenHashMap(void* buffer, tqInt32 sizeInBytes);
    ~tqOpenHashMap();

    tqOpenHashMap(const tqOpenHashMap&) = delete;
    tqOpenHashMap& operator=(const tqOpenHashMap&) = delete;

    // Inserts, or overwrites the value of an existing key. Fails for EMPTY_KEY and when the table
    // would fill up and cannot grow.
    tqResult insert(KeyType key, ValueType value);

    // The slot of key, or getCapacity() (hashMod + 1) when absent.
    tqInt32 findKey(KeyType key) const
    {
        if (key == EMPTY_KEY)
        {
            return m_hashMod + 1;
        }
        for (tqInt32 i = homeSlot(key);; i = (i + 1) & m_hashMod)
        {
            const KeyType k = m_elem[i].m_key;
            if (k == key)
            {
                return i;
            }
            if (k == EMPTY_KEY)
            {
                return m_hashMod + 1;
            }
        }
    }

    tqResult get(KeyType key, ValueType* valueOut) const
    {
        const tqInt32 i = findKey(key);
        if (i > m_hashMod)
        {
            return TQ_FAILURE;
        }
        *valueOut = m_elem[i].m_value;
        return TQ_SUCCESS;
    }

    ValueType getWithDefault(KeyType key, ValueType defaultValue) const
    {
        const tqInt32 i = findKey(key);
        return i > m_hashMod ? defaultValue : m_elem[i].m_value;
    }

    // TQ_FAILURE when absent.
    tqResult remove(KeyType key);
    // Removes the entry of a used slot; other slots are left alone.
    void removeAt(tqInt32 slot);

    // Every slot empty, count 0; the ownership bit is kept.
    void clear();

    // Rehashes into a table of newCapacity slots (rounded up to a power of two, and raised so that
    // at least one slot stays empty). On failure the map is left as it was.
    tqResult resizeTable(tqInt32 newCapacity);
    // Resizes to the smallest power of two that is at least 3 x n, and at least 4.
    tqResult reserve(tqInt32 n);

    tqInt32 getSize() const { return m_numElems & NUM_ELEMS_MASK; }
    tqInt32 getCapacity() const { return m_hashMod + 1; }
    tqBool isOwned() const { return (m_numElems & DONT_DEALLOCATE_FLAG) == 0; }

    // Iteration over the used slots, in slot order. Changing the map ends an iteration.
    Iterator getIterator() const { return getNext(-1); }
    Iterator getNext(Iterator it) const
    {
        for (it++; it <= m_hashMod; it++)
        {
            if (m_elem[it].m_key != EMPTY_KEY)
            {
                break;
            }
        }
        return it;
    }
    tqBool isValid(Iterator it) const { return it <= m_hashMod; }
    KeyType getKey(Iterator it) const
    {
        TQ_DEBUG_ASSERT(it >= 0 && it <= m_hashMod);
        return m_elem[it].m_key;
    }
    ValueType getValue(Iterator it) const
    {
        TQ_DEBUG_ASSERT(it >= 0 && it <= m_hashMod);
        return m_elem[it].m_value;
    }
    void setValue(Iterator it, ValueType value)
    {
        TQ_DEBUG_ASSERT(it >= 0 && it <= m_hashMod);
        m_elem[it].m_value = value;
    }

    // The home slot of a key in a table of hashMod + 1 slots.
    static tqInt32 homeSlot(KeyType key, tqInt32 hashMod)
    {
        return tqInt32(HASH::hash(key) & tqUint32(hashMod));
    }

protected:
    tqInt32 homeSlot(KeyType key) const { return homeSlot(key, m_hashMod); }
    void insertNew(KeyType key, ValueType value);
    void initOwnedTable();

    Pair* m_elem;
    tqInt32 m_numElems; // bit 31: table not owned
    tqInt32 m_hashMod;  // capacity - 1
};

// ((key >> 4) x 0x9E3779B1) in 32-bit arithmetic: the low four bits of a key take no part (pointers
// are aligned), the bits above 35 neither.
struct tqPtrHashOps
{
    static tqUint32 hash(tqUint64 key) { return tqUint32(key >> 4) * 0x9E3779B1u; }
};

// The same formula on the low 32-bit word of the key only.
struct tqUint64HashOps
{
    static tqUint32 hash(tqUint64 key) { return (tqUint32(key) >> 4) * 0x9E3779B1u; }
};

extern template class tqOpenHashMap<tqPtrHashOps>;
extern template class tqOpenHashMap<tqUint64HashOps>;
