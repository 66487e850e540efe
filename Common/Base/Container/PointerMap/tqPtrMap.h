#pragma once
// A typed front over tqPtrHashMap for maps from pointers to pointers: tqPtrMap<const Key*, Value*>
// converts at one place, so that look-ups need no casts. A null value cannot be told from a missing
// key by get(); use contains() where that matters.

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"

template <typename KeyPointer, typename ValuePointer> class tqPtrMap;

template <typename K, typename V> class tqPtrMap<K*, V*>
{
public:
    typedef tqPtrHashMap::Iterator Iterator;

    // Inserts or overwrites; TQ_FAILURE when the table cannot grow.
    tqResult insert(K* key, V* value) { return m_map.insert(toSlot(key), tqUint64(toSlot(value))); }
    // The value of key, or null when it has none.
    V* get(K* key) const { return fromSlot<V>(m_map.getWithDefault(toSlot(key), 0)); }
    tqBool contains(K* key) const { return m_map.findKey(toSlot(key)) < m_map.getCapacity(); }
    tqResult remove(K* key) { return m_map.remove(toSlot(key)); }
    void clear() { m_map.clear(); }
    tqInt32 getSize() const { return m_map.getSize(); }

    Iterator getIterator() const { return m_map.getIterator(); }
    Iterator getNext(Iterator it) const { return m_map.getNext(it); }
    tqBool isValid(Iterator it) const { return m_map.isValid(it); }
    K* getKey(Iterator it) const { return fromSlot<K>(m_map.getKey(it)); }
    V* getValue(Iterator it) const { return fromSlot<V>(m_map.getValue(it)); }

private:
    template <typename T> static tqUlong toSlot(T* p) { return reinterpret_cast<tqUlong>(p); }
    template <typename T> static T* fromSlot(tqUint64 slot) { return reinterpret_cast<T*>(tqUlong(slot)); }

    tqPtrHashMap m_map;
};
