#pragma once
// Maps keys (addresses of objects or class descriptors) to chains of values (as a rule the addresses of
// the pointer fields that hold the key). All chains share one entry array and freed entries are reused
// through a free list, so recording and forgetting a pointer costs no allocation of its own once the
// array has grown. Keys and values are pointer-wide.
//
// A key may lead to an empty chain (-1) after removals; it stays in the key map until removeKey. Entries
// that no key leads to exist while a chain is built for a key that has not appeared yet (addUnkeyed).

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"

class tqPointerMultiMap
{
public:
    struct Entry
    {
        tqUlong m_value;
        tqInt32 m_next; // index of the next entry of the same chain, -1 at its end
    };

    tqPointerMultiMap() : m_freeHead(-1) {}
    ~tqPointerMultiMap() {}

    tqPointerMultiMap(const tqPointerMultiMap&) = delete;
    tqPointerMultiMap& operator=(const tqPointerMultiMap&) = delete;

    // The free head when there is one, else a new entry at the end of the array; the caller sets both
    // fields. -1 when the array cannot grow.
    tqInt32 allocateEntry();

    // The value becomes the key's first entry (the newest value comes first). Nothing is stored when no
    // entry can be had or the key cannot be stored (TQ_FAILURE).
    tqResult insert(tqUlong key, tqUlong value);

    // The key's first entry, or -1 when the key is absent or its chain is empty.
    tqInt32 getFirstIndex(tqUlong key) const;

    // Makes the key lead to index (an unkeyed chain, another key's chain, or -1), replacing what it led
    // to before.
    tqResult setFirstIndex(tqUlong key, tqInt32 index);

    // A new entry {value, next} that no key leads to; its index, or -1 when the array cannot grow.
    tqInt32 addUnkeyed(tqUlong value, tqInt32 next);

    // Removes entry index from the key's chain in constant time. When the entry had a successor, the
    // successor's content moves into it and index is returned, so a walk that removes as it goes
    // continues at index; otherwise -1. The order of a chain is not kept. An index outside the array, or
    // a key that is absent, changes nothing and gives -1.
    tqInt32 removeAt(tqUlong key, tqInt32 index);

    // Frees the key's whole chain and takes the key out of the key map.
    void removeKey(tqUlong key);

    tqInt32 getNumEntries() const { return m_entries.getSize(); }
    tqBool isValidIndex(tqInt32 index) const { return index >= 0 && index < m_entries.getSize(); }
    // No range check: indexes come from this map.
    tqUlong getValue(tqInt32 index) const { return m_entries[index].m_value; }
    tqInt32 getNext(tqInt32 index) const { return m_entries[index].m_next; }
    Entry& getEntry(tqInt32 index) { return m_entries[index]; }
    const Entry& getEntry(tqInt32 index) const { return m_entries[index]; }

    // The keys, for walks over every chain (values are first indexes).
    const tqPtrHashMap& getKeyMap() const { return m_keyMap; }

    tqArray<Entry> m_entries;
    tqPtrHashMap m_keyMap; // key -> first index
    tqInt32 m_freeHead;

private:
    void freeEntry(tqInt32 index);
};
