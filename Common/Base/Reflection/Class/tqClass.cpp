// Lookups over a class and its parent chain.

#include "Common/Base/Reflection/Class/tqClass.h"

#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Attribute/tqCustomAttributes.h"

namespace
{
// A null name matches nothing, not even another null, so unnamed entries are passed over and a
// lookup for null fails.
tqBool sameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && tqCharString::strCmp(a, b) == 0;
}
} // namespace

const tqClassEnum* tqClass::getDeclaredEnumByName(const char* name) const
{
    for (int i = 0; i < m_numDeclaredEnums; ++i)
    {
        if (sameName(m_declaredEnums[i].m_name, name))
        {
            return &m_declaredEnums[i];
        }
    }
    return nullptr;
}

int tqClass::getDeclaredMemberIndexByName(const char* name) const
{
    for (int i = 0; i < m_numDeclaredMembers; ++i)
    {
        if (sameName(m_declaredMembers[i].m_name, name))
        {
            return i;
        }
    }
    return -1;
}

const tqVariant* tqClass::getAttribute(const char* name) const
{
    return m_attributes != nullptr ? m_attributes->getAttribute(name) : nullptr;
}

const void* tqClass::getInterface(int) const
{
    return nullptr;
}

const void* tqClass::getDeclaredInterface(int) const
{
    return nullptr;
}

// Counts this class as well, so a root class has depth 1.
int tqClass::getInheritanceDepth() const
{
    int depth = 0;
    for (const tqClass* k = this; k != nullptr; k = k->m_parent)
    {
        depth++;
    }
    return depth;
}

int tqClass::getNumInterfaces() const
{
    int n = 0;
    for (const tqClass* k = this; k != nullptr; k = k->m_parent)
    {
        n += k->m_numImplementedInterfaces;
    }
    return n;
}

// Only the root's own interface count decides; interfaces first listed by a derived class make no
// difference.
tqBool tqClass::hasVtable() const
{
    const tqClass* root = this;
    while (root->m_parent != nullptr)
    {
        root = root->m_parent;
    }
    return root->m_numImplementedInterfaces != 0;
}

// Compares names rather than addresses, so two descriptors with the same name count as one class.
// A named class is its own superclass.
tqBool tqClass::isSuperClass(const tqClass& other) const
{
    for (const tqClass* k = &other; k != nullptr; k = k->m_parent)
    {
        if (sameName(m_name, k->m_name))
        {
            return true;
        }
    }
    return false;
}

// Depth 0 is the root. In a chain of three, depth 0 takes 3 - 1 - 0 = 2 steps up and depth 2 takes
// none, giving this class.
const tqClass* tqClass::getChainClass(int depthFromRoot) const
{
    int stepsUp = getInheritanceDepth() - 1 - depthFromRoot;
    const tqClass* k = this;
    while (stepsUp-- > 0)
    {
        k = k->m_parent;
    }
    return k;
}

int tqClass::getNumEnums() const
{
    int n = 0;
    for (const tqClass* k = this; k != nullptr; k = k->m_parent)
    {
        n += k->m_numDeclaredEnums;
    }
    return n;
}

// Indices run from the root's enums down to this class's, but parent links only lead up, so the
// index is first made negative by the total. With 2 enums in the root and 3 here, i = 1 gives -4,
// then -1 here, then 1 in the root.
const tqClass* tqClass::findEnumOwner(int i, int& local) const
{
    int rest = i - getNumEnums();
    for (const tqClass* k = this; k != nullptr; k = k->m_parent)
    {
        rest += k->m_numDeclaredEnums;
        if (rest >= 0)
        {
            local = rest;
            return k;
        }
    }
    return nullptr;
}

// The owner is used unchecked, so i must lie in 0 to getNumEnums() - 1.
const tqClassEnum& tqClass::getEnum(int i) const
{
    int local = 0;
    const tqClass* owner = findEnumOwner(i, local);
    return owner->m_declaredEnums[local];
}

// Searches from the root down, so a parent's enum wins over one of the same name in a derived
// class.
const tqClassEnum* tqClass::getEnumByName(const char* name) const
{
    const int depth = getInheritanceDepth();
    for (int d = 0; d < depth; ++d)
    {
        const tqClassEnum* e = getChainClass(d)->getDeclaredEnumByName(name);
        if (e != nullptr)
        {
            return e;
        }
    }
    return nullptr;
}

int tqClass::getNumMembers() const
{
    int n = 0;
    for (const tqClass* k = this; k != nullptr; k = k->m_parent)
    {
        n += k->m_numDeclaredMembers;
    }
    return n;
}

const tqClass* tqClass::findMemberOwner(int i, int& local) const
{
    int rest = i - getNumMembers();
    for (const tqClass* k = this; k != nullptr; k = k->m_parent)
    {
        rest += k->m_numDeclaredMembers;
        // A class without members leaves rest negative and is stepped over.
        if (rest >= 0)
        {
            local = rest;
            return k;
        }
    }
    return nullptr;
}

const tqClassMember& tqClass::getMember(int i) const
{
    int local = 0;
    const tqClass* owner = findMemberOwner(i, local);
    return owner->m_declaredMembers[local];
}

// The member belongs to the declaring class's descriptor, so a write here is seen through every
// class that inherits it.
tqClassMember& tqClass::getMember(int i)
{
    int local = 0;
    const tqClass* owner = findMemberOwner(i, local);
    return owner->m_declaredMembers[local];
}

int tqClass::getMemberIndexByName(const char* name) const
{
    const int depth = getInheritanceDepth();
    int base = 0;
    for (int d = 0; d < depth; ++d)
    {
        const tqClass* k = getChainClass(d);
        const int local = k->getDeclaredMemberIndexByName(name);
        if (local >= 0)
        {
            return base + local;
        }
        // base counts the members of classes nearer the root, which keeps the result valid for
        // getMember. With 4 in the root, local index 1 in its child becomes 5.
        base += k->m_numDeclaredMembers;
    }
    return -1;
}

const tqClassMember* tqClass::getMemberByName(const char* name) const
{
    const int i = getMemberIndexByName(name);
    // The test must come first, because getMember finds no owner for -1 and would dereference
    // null.
    return i >= 0 ? &getMember(i) : nullptr;
}
