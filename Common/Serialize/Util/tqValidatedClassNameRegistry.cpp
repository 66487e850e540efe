/*
 * Closes a set of classes under parent and member-class links as they are registered. The
 * outermost registerClass runs the walk on a stack; registrations made while it runs only push
 * onto that stack through m_walk, and the walk's visited names keep shared and mutually referring
 * classes from being expanded twice.
 */
#include "Common/Serialize/Util/tqValidatedClassNameRegistry.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Reflection/Class/tqClass.h"

namespace
{
tqBool isDescriptorRecordClass(const char* name)
{
    return tqCharString::strCmp(name, "tqClass") == 0 || tqCharString::strCmp(name, "tqClassEnum") == 0;
}
} // namespace

ValidatedClassNameRegistry::ValidatedClassNameRegistry(const tqClassNameRegistry* registry) : m_walk(nullptr)
{
    if (registry != nullptr)
    {
        merge(*registry);
    }
}

void ValidatedClassNameRegistry::registerClass(const tqClass* klass, const char* name)
{
    tqDynamicClassNameRegistry::registerClass(klass, name);
    if (klass == nullptr)
    {
        return;
    }
    if (m_walk != nullptr)
    {
        m_walk->pushBack(klass);
        return;
    }

    // Depth first from klass: a class, then its parent, then each declared member's class in order.
    tqArray<const tqClass*> walk;
    tqStringMap visited;
    walk.pushBack(klass);
    m_walk = &walk;
    while (!walk.isEmpty())
    {
        const tqClass* c = walk.back();
        walk.popBack();
        const char* className = c->getName();
        if (className == nullptr || visited.findKey(className) < visited.getCapacity())
        {
            continue;
        }
        if (!isDescriptorRecordClass(className) && getClassByName(className) == nullptr)
        {
            // This call takes the m_walk branch and pushes c once more; the copy is dropped later,
            // as the name is marked visited right below.
            registerClass(c, nullptr);
        }
        visited.insert(className, 1);
        // Pushed last to first, and the parent after them, so the stack yields the parent, then
        // member 0, then member 1.
        for (int i = c->getNumDeclaredMembers() - 1; i >= 0; --i)
        {
            const tqClass* memberClass = c->getDeclaredMember(i).getClass();
            if (memberClass != nullptr)
            {
                walk.pushBack(memberClass);
            }
        }
        if (c->getParent() != nullptr)
        {
            walk.pushBack(c->getParent());
        }
    }
    m_walk = nullptr;
}
