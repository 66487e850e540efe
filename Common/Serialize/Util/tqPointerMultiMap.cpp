/*
 * Keeps the chains of many keys in one array, linked by index, with the key map holding the index
 * of a chain's first entry. An entry is either part of a chain or on the free list, and m_next
 * serves as the link in both cases. Growth may move the array, so indexes rather than addresses
 * are what stays usable across an insert. Removal moves content between entries, so an index kept
 * from before a removeAt may afterwards be free or hold another value.
 */
#include "Common/Serialize/Util/tqPointerMultiMap.h"

tqInt32 tqPointerMultiMap::allocateEntry()
{
    if (m_freeHead >= 0)
    {
        const tqInt32 index = m_freeHead;
        m_freeHead = m_entries[index].m_next;
        return index;
    }
    // The old size is the index of the entry about to be added: with 4 entries in use, the new one
    // is 4.
    const tqInt32 size = m_entries.getSize();
    if (m_entries.expandBy(1) == nullptr)
    {
        return -1;
    }
    return size;
}

void tqPointerMultiMap::freeEntry(tqInt32 index)
{
    m_entries[index].m_next = m_freeHead;
    m_freeHead = index;
}

tqResult tqPointerMultiMap::insert(tqUlong key, tqUlong value)
{
    const tqInt32 index = allocateEntry();
    if (index < 0)
    {
        return TQ_FAILURE;
    }
    m_entries[index].m_value = value;
    // For a new key this is -1, which ends the chain at the new entry.
    m_entries[index].m_next = getFirstIndex(key);
    if (m_keyMap.insert(key, tqUint64(index)) != TQ_SUCCESS)
    {
        freeEntry(index);
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

tqInt32 tqPointerMultiMap::getFirstIndex(tqUlong key) const
{
    // An empty chain is stored as -1 widened to 64 bits; narrowing gives -1 again, so absent and
    // empty keys look the same here.
    return tqInt32(tqInt64(m_keyMap.getWithDefault(key, tqUint64(tqInt64(-1)))));
}

tqResult tqPointerMultiMap::setFirstIndex(tqUlong key, tqInt32 index)
{
    return m_keyMap.insert(key, tqUint64(tqInt64(index)));
}

tqInt32 tqPointerMultiMap::addUnkeyed(tqUlong value, tqInt32 next)
{
    const tqInt32 index = allocateEntry();
    if (index >= 0)
    {
        m_entries[index].m_value = value;
        m_entries[index].m_next = next;
    }
    return index;
}

tqInt32 tqPointerMultiMap::removeAt(tqUlong key, tqInt32 index)
{
    if (!isValidIndex(index))
    {
        return -1;
    }
    Entry& entry = m_entries[index];
    const tqInt32 next = entry.m_next;
    if (next >= 0)
    {
        // The successor's content moves up, so the entry at index stays the chain's link here.
        entry = m_entries[next];
        // Must follow the copy above, because freeEntry overwrites the successor's m_next with the
        // free-list link.
        freeEntry(next);
        return index;
    }
    // From here on, index is the last entry of its chain, and its predecessor's link would have to
    // change.
    const tqInt32 slot = m_keyMap.findKey(key);
    if (slot >= m_keyMap.getCapacity())
    {
        return -1;
    }
    const tqInt32 head = tqInt32(tqInt64(m_keyMap.getValue(slot)));
    if (head == index)
    {
        m_keyMap.setValue(slot, tqUint64(tqInt64(-1)));
        freeEntry(index);
    }
    else if (isValidIndex(head) && m_entries[head].m_next == index)
    {
        m_entries[head].m_next = -1;
        freeEntry(index);
    }
    else if (isValidIndex(head))
    {
        // The last entry takes the head's value; the head goes, so no walk past the head is needed.
        m_keyMap.setValue(slot, tqUint64(tqInt64(m_entries[head].m_next)));
        // With the chain 5 -> 3 -> 8 and index 8, entry 8 takes the value of 5, the key now leads
        // to 3, and 5 is freed, leaving 3 -> 8.
        entry.m_value = m_entries[head].m_value;
        freeEntry(head);
    }
    return -1;
}

void tqPointerMultiMap::removeKey(tqUlong key)
{
    const tqInt32 slot = m_keyMap.findKey(key);
    if (slot >= m_keyMap.getCapacity())
    {
        return;
    }
    tqInt32 index = tqInt32(tqInt64(m_keyMap.getValue(slot)));
    m_keyMap.removeAt(slot);
    // A chain longer than the array would be a cycle; stop rather than loop.
    for (tqInt32 steps = 0; isValidIndex(index) && steps < m_entries.getSize(); steps++)
    {
        // Read before freeEntry, which reuses m_next for the free list.
        const tqInt32 next = m_entries[index].m_next;
        freeEntry(index);
        index = next;
    }
}
