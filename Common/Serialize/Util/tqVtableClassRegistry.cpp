/*
 * Maps an object's first word to its class. registerVtable, registerList and merge fill m_map;
 * getClassFromVirtualInstance reads it, also on behalf of the statistics collector through a
 * static hook that the constructor installs.
 */
#include "Common/Serialize/Util/tqVtableClassRegistry.h"

#include <cstring>

#include "Common/Base/Memory/Stats/tqStatisticsCollector.h"
#include "Common/Serialize/Util/tqTypeInfo.h"

namespace
{
const tqClass* classOfInstance(const tqVtableClassRegistry& registry, const void* object)
{
    return registry.getClassFromVirtualInstance(object);
}
} // namespace

tqVtableClassRegistry::tqVtableClassRegistry()
{
    // The hook receives the registry as an argument, so it is not tied to this instance;
    // constructing another registry stores the same pointer again.
    tqStatisticsCollector::s_classOfInstance = &classOfInstance;
}

void tqVtableClassRegistry::registerVtable(const void* vtable, const tqClass* klass)
{
    if (vtable != nullptr)
    {
        m_map.insert(vtable, klass);
    }
}

const tqClass* tqVtableClassRegistry::getClassFromVirtualInstance(const void* object) const
{
    if (object == nullptr)
    {
        return nullptr;
    }
    const void* vtable;
    // Copies the pointer out of the raw bytes without needing the object's type. The object must
    // be polymorphic with its table pointer at offset 0, or other data is used as the key.
    std::memcpy(&vtable, object, sizeof(vtable));
    return m_map.get(vtable);
}

void tqVtableClassRegistry::getClasses(tqArray<const tqClass*>& classes) const
{
    for (auto it = m_map.getIterator(); m_map.isValid(it); it = m_map.getNext(it))
    {
        classes.pushBack(m_map.getValue(it));
    }
}

void tqVtableClassRegistry::registerList(const tqTypeInfo* const* typeInfos, const tqClass* const* classes)
{
    if (typeInfos == nullptr || classes == nullptr)
    {
        return;
    }
    for (; *typeInfos != nullptr && *classes != nullptr; ++typeInfos, ++classes)
    {
        if ((*typeInfos)->getVtable() != nullptr)
        {
            registerVtable((*typeInfos)->getVtable(), *classes);
        }
    }
}

void tqVtableClassRegistry::merge(const tqVtableClassRegistry& other)
{
    // A self-merge would insert into the map being iterated and add nothing.
    if (&other == this)
    {
        return;
    }
    for (auto it = other.m_map.getIterator(); other.m_map.isValid(it); it = other.m_map.getNext(it))
    {
        m_map.insert(other.m_map.getKey(it), other.m_map.getValue(it));
    }
}

tqReferencedObject* tqVtableClassRegistry::create()
{
    return new tqVtableClassRegistry();
}

TQ_SINGLETON_REGISTER(tqVtableClassRegistry, TQ_SINGLETON_RANK_VTABLE_CLASS_REGISTRY,
                      &tqVtableClassRegistry::create);
