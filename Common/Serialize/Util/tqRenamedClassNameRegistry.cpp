/*
 * Puts a map of old to new names in front of another registry and holds a reference to that
 * registry from construction to destruction. Lookups by name are translated; the registry name and
 * the class list pass through unchanged, so listed classes appear as the wrapped registry knows
 * them.
 */
#include "Common/Serialize/Util/tqRenamedClassNameRegistry.h"

tqRenamedClassNameRegistry::tqRenamedClassNameRegistry(const tqClassRenameEntry* renames,
                                                       const tqClassNameRegistry* wrapped)
    : m_wrapped(wrapped)
{
    addRenames(renames);
    if (m_wrapped != nullptr)
    {
        m_wrapped->addReference();
    }
}

tqRenamedClassNameRegistry::~tqRenamedClassNameRegistry()
{
    if (m_wrapped != nullptr)
    {
        m_wrapped->removeReference();
    }
}

void tqRenamedClassNameRegistry::addRenames(const tqClassRenameEntry* renames)
{
    if (renames == nullptr)
    {
        return;
    }
    for (const tqClassRenameEntry* r = renames; r->m_oldName != nullptr; ++r)
    {
        // A pair without a new name is skipped and does not end the list.
        if (r->m_newName != nullptr)
        {
            m_renames.insert(r->m_oldName, reinterpret_cast<tqUlong>(r->m_newName));
        }
    }
}

const char* tqRenamedClassNameRegistry::getName() const
{
    return m_wrapped != nullptr ? m_wrapped->getName() : nullptr;
}

const tqClass* tqRenamedClassNameRegistry::getClassByName(const char* className) const
{
    if (m_wrapped == nullptr)
    {
        return nullptr;
    }
    // The name itself is the default, so one without a rename passes through. One step is taken:
    // with A -> B and B -> C, asking for A looks up B, not C.
    const char* newName = reinterpret_cast<const char*>(
        m_renames.getWithDefault(className, reinterpret_cast<tqUlong>(className)));
    return m_wrapped->getClassByName(newName);
}

void tqRenamedClassNameRegistry::getClasses(tqArray<const tqClass*>& classes) const
{
    if (m_wrapped != nullptr)
    {
        m_wrapped->getClasses(classes);
    }
}
