/*
 * Stores descriptors in a string map as pointer-wide integers and casts them back on the way out.
 * The bulk calls (list, map, merge) end in the virtual registerClass, so an override of it also
 * sees the classes that arrive through them. They pass a null name, which files a class under its
 * own name even when the source held it under another key.
 */
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"

#include "Common/Base/Reflection/Class/tqClass.h"

const tqClass* tqDynamicClassNameRegistry::getClassByName(const char* className) const
{
    // An absent name yields the default 0, which the cast turns into a null descriptor.
    return reinterpret_cast<const tqClass*>(m_map.getWithDefault(className, 0));
}

void tqDynamicClassNameRegistry::getClasses(tqArray<const tqClass*>& classes) const
{
    for (tqStringMap::Iterator it = m_map.getIterator(); m_map.isValid(it); it = m_map.getNext(it))
    {
        classes.pushBack(reinterpret_cast<const tqClass*>(m_map.getValue(it)));
    }
}

void tqDynamicClassNameRegistry::registerClass(const tqClass* klass, const char* name)
{
    if (klass == nullptr)
    {
        return;
    }
    const char* key = name != nullptr ? name : klass->getName();
    if (key != nullptr)
    {
        m_map.insert(key, reinterpret_cast<tqUlong>(klass));
    }
}

void tqDynamicClassNameRegistry::registerClassList(const tqClass* const* classes)
{
    if (classes == nullptr)
    {
        return;
    }
    for (const tqClass* const* c = classes; *c != nullptr; ++c)
    {
        registerClass(*c, nullptr);
    }
}

void tqDynamicClassNameRegistry::merge(const tqClassNameRegistry& registry)
{
    tqArray<const tqClass*> classes;
    // The list is complete before the first insert, so merging a registry into itself does not
    // change the map while it is being walked.
    registry.getClasses(classes);
    for (const tqClass* c : classes)
    {
        registerClass(c, nullptr);
    }
}

void tqDynamicClassNameRegistry::registerClassMap(const tqStringMap& map)
{
    // Collected first: registerClass of a subclass may change the map it is given when it is our own.
    tqArray<const tqClass*> classes;
    for (tqStringMap::Iterator it = map.getIterator(); map.isValid(it); it = map.getNext(it))
    {
        classes.pushBack(reinterpret_cast<const tqClass*>(map.getValue(it)));
    }
    for (const tqClass* c : classes)
    {
        registerClass(c, nullptr);
    }
}
