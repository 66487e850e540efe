/*
 * Searches an array of named, typed entries by type or by name, in array order. Both searches get
 * their first index from getSearchStart, which turns the previously returned object into the
 * position after its entry, so the container keeps no search state of its own. Type and name texts
 * are compared by content, not by address.
 */
#include "Common/Serialize/Util/tqRootLevelContainer.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"

tqRootLevelContainer::NamedVariant::NamedVariant(const char* name, void* object, const tqClass* klass)
    : m_name(name), m_className(klass != nullptr ? klass->getName() : nullptr), m_variant(object, klass)
{
}

// Rebuilds the variant from its object and class, so that m_className is filled in the same way as
// in the other constructor.
tqRootLevelContainer::NamedVariant::NamedVariant(const char* name, const tqVariant& variant)
    : NamedVariant(name, variant.getObject(), variant.getClass())
{
}

const char* tqRootLevelContainer::NamedVariant::getTypeName() const
{
    return m_variant.getClass() != nullptr ? m_variant.getClass()->getName() : m_className;
}

tqInt32 tqRootLevelContainer::getSearchStart(const void* previousObject) const
{
    if (previousObject == nullptr)
    {
        return 0;
    }
    for (tqInt32 i = 0; i < m_numNamedVariants; ++i)
    {
        if (m_namedVariants[i].m_variant.getObject() == previousObject)
        {
            // May equal the number of entries when the last one matched; the caller's loop then
            // runs zero times and gives null.
            return i + 1;
        }
    }
    // Kept apart from 0, so that an unknown object ends the search instead of restarting it.
    return -1;
}

void* tqRootLevelContainer::findObjectByType(const char* typeName, const void* previousObject) const
{
    const tqInt32 start = getSearchStart(previousObject);
    if (start < 0 || typeName == nullptr || m_namedVariants == nullptr)
    {
        return nullptr;
    }
    // For types X, Y, X and a search for X, null starts at 0 and finds entry 0; passing that
    // object starts at 1 and finds entry 2.
    for (tqInt32 i = start; i < m_numNamedVariants; ++i)
    {
        const char* entryType = m_namedVariants[i].getTypeName();
        // An entry with neither a class nor a kept class name has a null type and is passed over.
        if (entryType != nullptr && tqCharString::strCmp(entryType, typeName) == 0)
        {
            return m_namedVariants[i].m_variant.getObject();
        }
    }
    return nullptr;
}

void* tqRootLevelContainer::findObjectByName(const char* name, const void* previousObject) const
{
    const tqInt32 start = getSearchStart(previousObject);
    if (start < 0 || name == nullptr || m_namedVariants == nullptr)
    {
        return nullptr;
    }
    for (tqInt32 i = start; i < m_numNamedVariants; ++i)
    {
        const char* entryName = m_namedVariants[i].m_name;
        if (entryName != nullptr && tqCharString::strCmp(entryName, name) == 0)
        {
            return m_namedVariants[i].m_variant.getObject();
        }
    }
    return nullptr;
}
