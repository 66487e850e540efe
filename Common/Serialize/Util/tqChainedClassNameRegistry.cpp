/*
 * Looks a class name up along a chain of registries, holding a counted reference to the next one
 * from construction or setNextRegistry() until it is replaced or the destructor runs.
 */
#include "Common/Serialize/Util/tqChainedClassNameRegistry.h"

tqChainedClassNameRegistry::tqChainedClassNameRegistry(const tqClassNameRegistry* next) : m_next(next)
{
    if (m_next != nullptr)
    {
        m_next->addReference();
    }
}

tqChainedClassNameRegistry::~tqChainedClassNameRegistry()
{
    if (m_next != nullptr)
    {
        m_next->removeReference();
    }
}

const tqClass* tqChainedClassNameRegistry::getClassByName(const char* className) const
{
    // The qualified call reaches the own map; an unqualified one would re-enter this override
    // without end.
    const tqClass* c = tqDynamicClassNameRegistry::getClassByName(className);
    if (c == nullptr && m_next != nullptr)
    {
        c = m_next->getClassByName(className);
    }
    return c;
}

void tqChainedClassNameRegistry::setNextRegistry(const tqClassNameRegistry* next)
{
    if (next != nullptr)
    {
        next->addReference();
    }
    if (m_next != nullptr)
    {
        m_next->removeReference();
    }
    m_next = next;
}
