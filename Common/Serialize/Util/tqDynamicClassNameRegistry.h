#pragma once
// A class-name registry filled at run time: a map from class name to descriptor. Neither the name of the
// registry nor the keys of the map are copied; they must outlive the registry (descriptor names do).

#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Serialize/Util/tqClassNameRegistry.h"

class tqDynamicClassNameRegistry : public tqClassNameRegistry
{
public:
    // No name, no classes.
    tqDynamicClassNameRegistry() : m_name(nullptr) {}

    const char* getName() const override { return m_name; }
    const tqClass* getClassByName(const char* className) const override;
    // Every descriptor, in map order.
    void getClasses(tqArray<const tqClass*>& classes) const override;

    virtual void setName(const char* name) { m_name = name; }
    // Inserts name (the class's own name when null) -> klass, replacing an entry of that name. A null
    // class, or a class without name and no name given, is not stored.
    virtual void registerClass(const tqClass* klass, const char* name = nullptr);
    // registerClass (c, null) for each entry of a null-terminated array, in order.
    virtual void registerClassList(const tqClass* const* classes);
    // registerClass (c, null) for each class the other registry gives, in its order.
    virtual void merge(const tqClassNameRegistry& registry);
    // registerClass (value, null) for every value of the map, in map order.
    virtual void registerClassMap(const tqStringMap& map);

    const char* m_name;
    tqStringMap m_map;
};
