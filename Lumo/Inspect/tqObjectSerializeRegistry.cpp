/*
 * Holds addresses and sizes as integers in two parallel maps and applies each change to both, so
 * that an id is found in both or in neither. An image is freed when another address replaces it or
 * its id is removed or cleared, and pointers obtained from getObject are dead from then on.
 */
#include "Lumo/Inspect/tqObjectSerializeRegistry.h"

#include "Common/Base/Memory/tqThreadMemory.h"

namespace
{
void freeObject(tqUint64 address)
{
    void* object = reinterpret_cast<void*>(tqUlong(address));
    if (object != nullptr)
    {
        tqThreadMemory::getInstance().deallocate(object);
    }
}
} // namespace

tqObjectSerializeRegistry::~tqObjectSerializeRegistry()
{
    clear();
}

void* tqObjectSerializeRegistry::getObject(tqUint64 id) const
{
    return reinterpret_cast<void*>(tqUlong(m_objects.getWithDefault(id, 0)));
}

tqInt32 tqObjectSerializeRegistry::getSize(tqUint64 id) const
{
    return tqInt32(m_sizes.getWithDefault(id, 0));
}

tqResult tqObjectSerializeRegistry::setObject(tqUint64 id, void* object, tqInt32 size)
{
    const tqUint64 address = reinterpret_cast<tqUlong>(object);
    const tqUint64 storedSize = tqUint64(tqUint32(size));
    const tqInt32 slot = m_objects.findKey(id);
    // A slot below the capacity means that the id was found; a missing id gives one at or beyond
    // it.
    if (slot < m_objects.getCapacity())
    {
        const tqUint64 previous = m_objects.getValue(slot);
        m_objects.setValue(slot, address);
        m_sizes.insert(id, storedSize); // the id is there: an overwrite, which cannot fail
        // Storing the same address again only updates the size; freeing it would leave the map
        // pointing at released memory.
        if (previous != address)
        {
            freeObject(previous);
        }
        return TQ_SUCCESS;
    }
    if (m_objects.insert(id, address) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    if (m_sizes.insert(id, storedSize) != TQ_SUCCESS)
    {
        // Takes back the first insertion so that the maps keep the same ids. The object is not
        // freed, since the caller still owns it.
        m_objects.remove(id);
        return TQ_FAILURE;
    }
    return TQ_SUCCESS;
}

void tqObjectSerializeRegistry::removeObject(tqUint64 id)
{
    const tqInt32 slot = m_objects.findKey(id);
    if (slot >= m_objects.getCapacity())
    {
        return;
    }
    // The address has to be read before the entry is removed, as the slot means nothing
    // afterwards.
    const tqUint64 address = m_objects.getValue(slot);
    m_objects.remove(id);
    m_sizes.remove(id);
    freeObject(address);
}

void tqObjectSerializeRegistry::clear()
{
    for (tqUint64HashMap::Iterator it = m_objects.getIterator(); m_objects.isValid(it);
         it = m_objects.getNext(it))
    {
        freeObject(m_objects.getValue(it));
    }
    m_objects.clear();
    m_sizes.clear();
}

tqUint64 tqObjectSerializeRegistry::findId(const void* object) const
{
    const tqUint64 address = reinterpret_cast<tqUlong>(object);
    for (tqUint64HashMap::Iterator it = m_objects.getIterator(); m_objects.isValid(it);
         it = m_objects.getNext(it))
    {
        if (m_objects.getValue(it) == address)
        {
            return m_objects.getKey(it);
        }
    }
    return 0;
}
