#pragma once
// The remote objects that inspection has received: for each 64-bit object id, the local image of the
// object and its size. The registry owns the images (blocks from tqThreadMemory::allocate, as the
// object block reader makes them) and frees them with tqThreadMemory::deallocate.

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Memory/tqMemoryClasses.h"
#include "Common/Base/Object/tqReferencedObject.h"

class tqObjectSerializeRegistry : public tqReferencedObject
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_LUMO);

    tqObjectSerializeRegistry() {}
    ~tqObjectSerializeRegistry();

    tqObjectSerializeRegistry(const tqObjectSerializeRegistry&) = delete;
    tqObjectSerializeRegistry& operator=(const tqObjectSerializeRegistry&) = delete;

    // Null for an id that is not stored.
    void* getObject(tqUint64 id) const;
    // 0 for an id that is not stored.
    tqInt32 getSize(tqUint64 id) const;

    // Stores the object under id and takes it over; an object already stored under id is freed and
    // replaced. Fails, leaving the object the caller's, for the one id the maps cannot hold (all ones)
    // and when the maps cannot grow.
    tqResult setObject(tqUint64 id, void* object, tqInt32 size);

    // Frees the object of id and forgets the id; an id that is not stored is ignored.
    void removeObject(tqUint64 id);

    // Frees every object and empties both maps.
    void clear();

    // The id whose stored address is object, 0 when none is; a walk over the occupied slots in table
    // order. Addresses are compared whole: they are host pointers.
    tqUint64 findId(const void* object) const;

    tqInt32 getNumObjects() const { return m_objects.getSize(); }

protected:
    // Both maps always hold the same ids.
    tqUint64HashMap m_objects; // id -> address
    tqUint64HashMap m_sizes;   // id -> size in bytes
};
