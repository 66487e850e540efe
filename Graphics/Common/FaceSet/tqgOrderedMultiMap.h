#pragma once
// A map from 32-bit keys to lists of 32-bit values whose keys are kept in the order of a caller's
// comparison: keys that compare equal share one list, the first of them standing for all. An ordered
// tree holds the keys, a pointer map leads from a stored key to the index of its list, and the lists
// come from the calling thread's thread memory.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Container/Tree/tqOrderedTree.h"

class tqgOrderedMultiMap
{
public:
    typedef tqArray<tqUint32> ValueList;

    // The tree's three callbacks; null ones take the tree's defaults.
    tqgOrderedMultiMap(tqOrderedTree::CompareFunc compare, tqOrderedTree::CopyFunc copy,
                       tqOrderedTree::DestroyFunc destroy);
    ~tqgOrderedMultiMap();
    tqgOrderedMultiMap(const tqgOrderedMultiMap&) = delete;
    tqgOrderedMultiMap& operator=(const tqgOrderedMultiMap&) = delete;

    // Appends value to the list of the key that compares equal, or stores key with a new list. Key 0
    // cannot be told from the tree's "none" and is refused (false), as is a list that cannot be had.
    tqBool insert(tqUint32 key, tqUint32 value);
    // The list of the key that compares equal, or null.
    const ValueList* getValues(tqUint32 key) const;
    // The stored keys in ascending order.
    void getKeys(tqArray<tqUint32>& keys) const;
    // Frees every list and forgets every key.
    void clear();

private:
    tqOrderedTree m_tree;
    tqPtrHashMap m_listOfKey;
    tqArray<ValueList*> m_lists;
};
