#pragma once
// The update tracker of one packfile data: pointer locations per loaded object (in a pointer multimap,
// so that recording and moving a location costs no allocation of its own), finish records, and the
// top-level object, which is itself recorded as a location so that replacing the object moves it.

#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"
#include "Common/Serialize/Util/tqPointerMultiMap.h"

class tqPackfileData;

class tqPackfileObjectUpdateTracker : public tqObjectUpdateTracker
{
public:
    TQ_DECLARE_CLASS_ALLOCATOR(TQ_MEMORY_CLASS_SYSTEM);

    // Holds a reference to the packfile data while it lives.
    explicit tqPackfileObjectUpdateTracker(tqPackfileData* packfileData);
    ~tqPackfileObjectUpdateTracker() override;

    void addAllocation(void* block) override;
    void addChunk(void* address, tqInt32 size, tqInt32 memoryClass) override;
    void objectPointedBy(void* newObject, void* location) override;
    void replaceObject(void* oldObject, void* newObject, const tqClass* newClass) override;
    void addFinish(void* object, const char* className) override;
    void removeFinish(void* object) override;

    // Stores the top-level object, records its class as addFinish does, and records the top-level field
    // as a location that points at it.
    void setTopLevelObject(void* object, const char* className);
    void* getTopLevelObject() const { return m_topLevelObject; }

    // Writes object into every location of a chain built with tqPointerMultiMap::addUnkeyed for a name
    // not seen before, and makes the chain the object's.
    void resolvePendingLocations(void* object, tqInt32 firstIndex);

    // The class name recorded for the object, or null.
    const char* getFinishClassName(const void* object) const;

    // False once a record could not be kept for want of memory: pointers or finish records of the
    // load may then be missing.
    tqBool isComplete() const { return !m_lostRecord; }

    tqPackfileData* getPackfileData() const { return m_packfileData; }
    tqPointerMultiMap& getPointers() { return m_pointers; }
    const tqPtrHashMap& getFinishRecords() const { return m_finish; }

    tqPackfileData* m_packfileData;
    tqPointerMultiMap m_pointers; // object -> addresses of the pointers that hold it
    tqPtrHashMap m_finish;        // object -> class name
    void* m_topLevelObject;
    tqBool m_lostRecord = false;

protected:
    void keep(tqResult stored)
    {
        if (stored != TQ_SUCCESS)
        {
            m_lostRecord = true;
        }
    }
};
