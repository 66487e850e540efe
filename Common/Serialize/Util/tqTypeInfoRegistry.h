#pragma once
// Type name -> type-information record of the running program's types. The records are static and
// are not owned; the keys are the records' own names.

#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Object/tqSingleton.h"
#include "Common/Serialize/Util/tqTypeInfo.h"

class tqTypeInfoRegistry : public tqReferencedObject, public tqSingleton<tqTypeInfoRegistry>
{
public:
    tqTypeInfoRegistry() {}

    // Inserts under the record's type name, replacing a record of that name. A null record or a record
    // without name is not stored.
    virtual void registerTypeInfo(const tqTypeInfo* typeInfo);
    // The record of that name, or null; its finish function, when it has one, is called with
    // (object, 1) first.
    virtual const tqTypeInfo* finishLoadedObject(void* object, const char* typeName) const;
    // The record of that name, or null; its cleanup function, when it has one, is called with object.
    virtual const tqTypeInfo* cleanupLoadedObject(void* object, const char* typeName) const;
    // Every record of the other registry is inserted here.
    virtual void merge(const tqTypeInfoRegistry& other);
    virtual const tqTypeInfo* findTypeInfo(const char* typeName) const;

    static tqReferencedObject* create();

    tqStringMap m_map;
};
