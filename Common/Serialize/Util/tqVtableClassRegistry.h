#pragma once
// Virtual table address -> class descriptor, so that the exact class of a polymorphic object can be
// found from the object itself.

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/PointerMap/tqPtrMap.h"
#include "Common/Base/Object/tqSingleton.h"

class tqClass;
class tqTypeInfo;

class tqVtableClassRegistry : public tqReferencedObject, public tqSingleton<tqVtableClassRegistry>
{
public:
    // Also installs the statistics collector's class look-up, so that collectors given a registry
    // find the classes of objects that do not tell their own.
    tqVtableClassRegistry();

    // Inserts or replaces. A null table is not stored.
    virtual void registerVtable(const void* vtable, const tqClass* klass);
    // The class registered for the object's first word (its virtual table), or null; null for a null
    // object.
    virtual const tqClass* getClassFromVirtualInstance(const void* object) const;
    // Every registered class in map order; a class registered for two tables comes twice.
    virtual void getClasses(tqArray<const tqClass*>& classes) const;

    // Walks both null-terminated lists in step until either ends, registering each pair whose record
    // has a virtual table.
    void registerList(const tqTypeInfo* const* typeInfos, const tqClass* const* classes);
    // Every pair of the other registry is inserted here.
    void merge(const tqVtableClassRegistry& other);

    static tqReferencedObject* create();

    tqPtrMap<const void*, const tqClass*> m_map; // virtual table -> class
};
