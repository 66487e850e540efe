#pragma once
// Open-addressing map from NUL-terminated texts to pointer-wide values, with linear probing and
// back-shifting removal. Keys are not copied: a key's text must outlive its entry. Keys compare byte
// for byte, so "abc" and "ABC" are different keys.
//
// The table is one allocation of three arrays of capacity entries: hashes (32-bit; 0xFFFFFFFF marks an
// empty slot, which no key's hash can equal), key pointers and values.

#include "Common/Base/tqBaseTypes.h"

class tqStringMap
{
public:
    typedef tqUlong ValueType;
    typedef tqInt32 Iterator; // a slot index

    static constexpr tqUint32 EMPTY_HASH = 0xFFFFFFFFu;
    static constexpr tqInt32 INITIAL_CAPACITY = 16;

    // 16 empty slots.
    tqStringMap();
    ~tqStringMap();

    tqStringMap(const tqStringMap&) = delete;
    tqStringMap& operator=(const tqStringMap&) = delete;

    // Inserts or overwrites; returns value. A null key, or a table that would fill up and cannot grow,
    // stores nothing.
    ValueType insert(const char* key, ValueType value);
    // The slot of key, or hashMod + 1 when absent (also for a null key).
    tqInt32 findKey(const char* key) const;
    tqResult get(const char* key, ValueType* valueOut) const;
    ValueType getWithDefault(const char* key, ValueType defaultValue) const;
    // Removes the entry of a used slot.
    void remove(Iterator slot);
    void clear();
    // Rehashes into newCapacity slots (rounded up to a power of two, raised so that a slot stays
    // empty); on failure the map is left as it was.
    tqResult resizeTable(tqInt32 newCapacity);

    tqInt32 getSize() const { return m_numElems; }
    tqInt32 getCapacity() const { return m_hashMod + 1; }

    // Iteration over the used slots in slot order; changing the map ends an iteration.
    Iterator getIterator() const { return getNext(-1); }
    Iterator getNext(Iterator it) const;
    tqBool isValid(Iterator it) const { return it <= m_hashMod; }
    const char* getKey(Iterator it) const { return keys()[it]; }
    ValueType getValue(Iterator it) const { return values()[it]; }
    void setValue(Iterator it, ValueType value) { values()[it] = value; }

    // h = h x 31 + b over the bytes taken as signed, in 32-bit arithmetic; the top bit dropped.
    static tqUint32 hash(const char* key);

private:
    tqUint32* hashes() const { return static_cast<tqUint32*>(m_table); }
    const char** keys() const
    {
        return reinterpret_cast<const char**>(static_cast<char*>(m_table) + sizeof(tqUint32) * getCapacity());
    }
    ValueType* values() const
    {
        return reinterpret_cast<ValueType*>(static_cast<char*>(m_table) +
                                            (sizeof(tqUint32) + sizeof(const char*)) * getCapacity());
    }
    static tqInt32 tableBytes(tqInt32 capacity);
    // Whether two texts are equal byte for byte.
    static bool sameKey(const char* stored, const char* key);
    // findKey, inlined into the lookups of this map's own file.
    tqInt32 findSlot(const char* key) const;
    void insertNew(tqUint32 h, const char* key, ValueType value);
    void freeTable();

    void* m_table;
    tqInt32 m_numElems;
    tqInt32 m_hashMod; // capacity - 1
};
