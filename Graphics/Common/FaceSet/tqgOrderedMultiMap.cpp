/*
 * Keeps keys in a tree ordered by the caller's comparison and gathers the values of equal keys in
 * one list. A lookup takes two steps: the tree turns the given key into the stored key that equals
 * it, and the pointer map turns that one into an index into m_lists. The three containers must
 * therefore change together. The lists are held as raw pointers, so clear frees them before the
 * array forgets them, and the destructor goes through clear.
 */
#include "Graphics/Common/FaceSet/tqgOrderedMultiMap.h"

#include <new>

#include "Common/Base/Memory/tqThreadMemory.h"

namespace
{
tqgOrderedMultiMap::ValueList* newList()
{
    void* block = tqThreadMemory::getInstance().allocateChunk(tqInt32(sizeof(tqgOrderedMultiMap::ValueList)),
                                                              TQ_MEMORY_CLASS_GRAPHICS);
    if (block == nullptr)
    {
        return nullptr;
    }
    tqgOrderedMultiMap::ValueList* list = new (block) tqgOrderedMultiMap::ValueList();
    list->reserve(4);
    return list;
}

void freeList(tqgOrderedMultiMap::ValueList* list)
{
    // The list was built by placement new, so its destructor has to be run by hand before the
    // chunk goes back with the size and class it was allocated with.
    list->~tqArray<tqUint32>();
    tqThreadMemory::getInstance().deallocateChunk(list, tqInt32(sizeof(tqgOrderedMultiMap::ValueList)),
                                                  TQ_MEMORY_CLASS_GRAPHICS);
}
} // namespace

tqgOrderedMultiMap::tqgOrderedMultiMap(tqOrderedTree::CompareFunc compare, tqOrderedTree::CopyFunc copy,
                                       tqOrderedTree::DestroyFunc destroy)
    : m_tree(compare, copy, destroy)
{
}

tqgOrderedMultiMap::~tqgOrderedMultiMap()
{
    clear();
    m_lists.clearAndDeallocate();
}

tqBool tqgOrderedMultiMap::insert(tqUint32 key, tqUint32 value)
{
    if (key == 0)
    {
        return false;
    }
    const tqOrderedTree::Value stored = m_tree.find(key);
    if (stored != 0)
    {
        // The pointer map knows only stored keys. If 4 is stored and an equal key 9 arrives, find
        // gives 4, and the value joins the list of 4.
        const tqInt32 index = tqInt32(m_listOfKey.getWithDefault(stored, 0));
        m_lists[index]->pushBack(value);
        return true;
    }
    ValueList* list = newList();
    if (list == nullptr)
    {
        return false;
    }
    // The index recorded is the slot that pushBack fills below. The steps checked for failure come
    // first, so undoing them takes only removing the key and freeing the list.
    if (!m_tree.insert(key) || m_listOfKey.insert(key, tqUlong(m_lists.getSize())) != TQ_SUCCESS)
    {
        m_tree.remove(key);
        freeList(list);
        return false;
    }
    list->pushBack(value);
    m_lists.pushBack(list);
    return true;
}

const tqgOrderedMultiMap::ValueList* tqgOrderedMultiMap::getValues(tqUint32 key) const
{
    const tqOrderedTree::Value stored = key != 0 ? m_tree.find(key) : 0;
    tqUlong index = 0;
    if (stored == 0 || m_listOfKey.get(stored, &index) != TQ_SUCCESS || tqInt32(index) >= m_lists.getSize())
    {
        return nullptr;
    }
    return m_lists[tqInt32(index)];
}

void tqgOrderedMultiMap::getKeys(tqArray<tqUint32>& keys) const
{
    keys.clear();
    keys.reserve(m_tree.getSize());
    tqOrderedTree::Iterator it;
    for (tqOrderedTree::Value key = it.begin(m_tree, tqOrderedTree::Iterator::FORWARD); it.isValid();
         key = it.next(tqOrderedTree::Iterator::FORWARD))
    {
        keys.pushBack(tqUint32(key));
    }
}

void tqgOrderedMultiMap::clear()
{
    for (ValueList* list : m_lists)
    {
        freeList(list);
    }
    m_lists.clear();
    m_tree.clear();
    m_listOfKey.clear();
}
