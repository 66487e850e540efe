/*
 * Keeps the address of each recorded pointer in a chain under the object it points at, so that
 * replacing an object means walking one chain. objectPointedBy moves a single location between
 * chains, replaceObject redirects a whole chain, and resolvePendingLocations takes over a chain
 * built before its object was known. Blocks and chunks are passed on to the packfile data, while
 * finish records stay in the tracker's own map.
 */
#include "Common/Serialize/Packfile/tqPackfileObjectUpdateTracker.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"

namespace
{
tqUlong key(const void* p)
{
    return reinterpret_cast<tqUlong>(p);
}

void store(tqUlong location, void* object)
{
    *reinterpret_cast<void**>(location) = object;
}
} // namespace

tqPackfileObjectUpdateTracker::tqPackfileObjectUpdateTracker(tqPackfileData* packfileData)
    : m_packfileData(packfileData), m_topLevelObject(nullptr)
{
    // Null is accepted here, but addAllocation, addChunk and replaceObject use the packfile data
    // unchecked.
    if (m_packfileData != nullptr)
    {
        m_packfileData->addReference();
    }
}

tqPackfileObjectUpdateTracker::~tqPackfileObjectUpdateTracker()
{
    if (m_packfileData != nullptr)
    {
        m_packfileData->removeReference();
    }
}

void tqPackfileObjectUpdateTracker::addAllocation(void* block)
{
    keep(m_packfileData->addAllocation(block));
}

void tqPackfileObjectUpdateTracker::addChunk(void* address, tqInt32 size, tqInt32 memoryClass)
{
    keep(m_packfileData->addChunk(address, size, memoryClass));
}

void tqPackfileObjectUpdateTracker::objectPointedBy(void* newObject, void* location)
{
    // The old value selects the chain to search, so the location must be initialised before the
    // call.
    void* old = *static_cast<void**>(location);
    if (old != nullptr)
    {
        for (tqInt32 i = m_pointers.getFirstIndex(key(old)); i >= 0; i = m_pointers.getNext(i))
        {
            if (m_pointers.getValue(i) == key(location))
            {
                // Already recorded under this object; a second entry would list the location
                // twice. A location that holds newObject but was never recorded falls through and
                // is added below.
                if (newObject == old)
                {
                    return;
                }
                m_pointers.removeAt(key(old), i);
                break;
            }
        }
    }
    if (newObject != nullptr)
    {
        keep(m_pointers.insert(key(newObject), key(location)));
    }
    *static_cast<void**>(location) = newObject;
}

void tqPackfileObjectUpdateTracker::replaceObject(void* oldObject, void* newObject, const tqClass* newClass)
{
    const tqInt32 first = m_pointers.getFirstIndex(key(oldObject));
    if (newObject != nullptr)
    {
        keep(m_pointers.setFirstIndex(key(newObject), first));
    }
    for (tqInt32 i = first; i >= 0; i = m_pointers.getNext(i))
    {
        store(m_pointers.getValue(i), newObject);
    }
    // Exports are matched by their value, not through the chain. With a null newObject the record
    // stays and holds null.
    for (tqResource::Export& e : m_packfileData->m_exports)
    {
        if (e.m_data == oldObject)
        {
            e.m_data = newObject;
        }
    }
    removeFinish(oldObject);
    if (newClass != nullptr)
    {
        // Only the pointer to the name is kept, so it must outlive the finish record.
        addFinish(newObject, newClass->getName());
    }
}

void tqPackfileObjectUpdateTracker::addFinish(void* object, const char* className)
{
    keep(m_finish.insert(key(object), key(className)));
}

void tqPackfileObjectUpdateTracker::removeFinish(void* object)
{
    m_finish.remove(key(object));
}

const char* tqPackfileObjectUpdateTracker::getFinishClassName(const void* object) const
{
    return reinterpret_cast<const char*>(m_finish.getWithDefault(key(object), 0));
}

void tqPackfileObjectUpdateTracker::setTopLevelObject(void* object, const char* className)
{
    // Going through objectPointedBy takes the field out of an earlier top-level object's chain
    // first.
    objectPointedBy(object, &m_topLevelObject);
    addFinish(object, className);
}

void tqPackfileObjectUpdateTracker::resolvePendingLocations(void* object, tqInt32 firstIndex)
{
    if (firstIndex < 0 || !m_pointers.isValidIndex(firstIndex))
    {
        return;
    }
    tqInt32 last = firstIndex;
    for (tqInt32 i = firstIndex; i >= 0; i = m_pointers.getNext(i))
    {
        store(m_pointers.getValue(i), object);
        last = i;
    }
    // An object that already has locations keeps them behind the pending ones.
    const tqInt32 existing = m_pointers.getFirstIndex(key(object));
    if (existing >= 0)
    {
        // Pending chain 5, 3 and existing head 8 become 5, 3, 8. The existing head must be read
        // before setFirstIndex below, or the chain would be linked to itself and never end.
        m_pointers.getEntry(last).m_next = existing;
    }
    keep(m_pointers.setFirstIndex(key(object), firstIndex));
}
