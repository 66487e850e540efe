/*
 * Maps type names to the records that finish and clean up loaded objects, and runs the matching
 * function on an object given its type name. The map holds addresses of the records and uses their
 * own name texts as keys, so both must outlive the registry.
 */
#include "Common/Serialize/Util/tqTypeInfoRegistry.h"

void tqTypeInfoRegistry::registerTypeInfo(const tqTypeInfo* typeInfo)
{
    if (typeInfo != nullptr && typeInfo->getTypeName() != nullptr)
    {
        m_map.insert(typeInfo->getTypeName(), reinterpret_cast<tqUlong>(typeInfo));
    }
}

const tqTypeInfo* tqTypeInfoRegistry::findTypeInfo(const char* typeName) const
{
    return reinterpret_cast<const tqTypeInfo*>(m_map.getWithDefault(typeName, 0));
}

const tqTypeInfo* tqTypeInfoRegistry::finishLoadedObject(void* object, const char* typeName) const
{
    const tqTypeInfo* typeInfo = findTypeInfo(typeName);
    if (typeInfo != nullptr)
    {
        typeInfo->finishLoadedObject(object, 1);
    }
    // Non-null means the type is known, not that a finish function ran: a record may have none.
    return typeInfo;
}

const tqTypeInfo* tqTypeInfoRegistry::cleanupLoadedObject(void* object, const char* typeName) const
{
    const tqTypeInfo* typeInfo = findTypeInfo(typeName);
    if (typeInfo != nullptr)
    {
        typeInfo->cleanupLoadedObject(object);
    }
    return typeInfo;
}

void tqTypeInfoRegistry::merge(const tqTypeInfoRegistry& other)
{
    // Merging with itself would insert into the map being walked.
    if (&other == this)
    {
        return;
    }
    for (tqStringMap::Iterator it = other.m_map.getIterator(); other.m_map.isValid(it);
         it = other.m_map.getNext(it))
    {
        // A record of the other registry replaces one already held under the same name.
        m_map.insert(other.m_map.getKey(it), other.m_map.getValue(it));
    }
}

tqReferencedObject* tqTypeInfoRegistry::create()
{
    return new tqTypeInfoRegistry();
}

TQ_SINGLETON_REGISTER(tqTypeInfoRegistry, TQ_SINGLETON_RANK_TYPE_INFO_REGISTRY, &tqTypeInfoRegistry::create);
