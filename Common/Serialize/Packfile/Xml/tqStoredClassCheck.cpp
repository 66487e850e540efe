#include "Common/Serialize/Packfile/Xml/tqStoredClassCheck.h"

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Enum/tqClassEnum.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/Reflection/tqReflectionLimits.h"

namespace
{
tqBool contains(const tqPtrHashMap& map, const void* p)
{
    return p != nullptr && map.findKey(tqUlong(p)) < map.getCapacity();
}

// Layout and reading take the interface count as a loop bound and add a pointer per interface.
const int MAX_INTERFACES = 0xFFFF;

tqBool isUsableEnumRecord(const tqClassEnum& e)
{
    if (e.m_numItems < 0 || (e.m_numItems > 0 && e.m_items == nullptr))
    {
        return false;
    }
    for (int i = 0; i < e.m_numItems; i++)
    {
        if (e.m_items[i].m_name == nullptr)
        {
            return false;
        }
    }
    return true;
}

tqBool embeds(const tqClassMember& m)
{
    return m.m_type == tqClassMember::TYPE_STRUCT ||
           (m.m_type == tqClassMember::TYPE_ZERO && m.m_subtype == tqClassMember::TYPE_STRUCT);
}
} // namespace

tqBool tqStoredClassCheck::isStored(const void* p) const
{
    return contains(m_stored, p);
}

tqBool tqStoredClassCheck::isTrusted(const void* p) const
{
    return contains(m_trusted, p);
}

tqBool tqStoredClassCheck::isUsableEnum(const void* p) const
{
    return p == nullptr ||
           (contains(m_storedEnums, p) && isUsableEnumRecord(*static_cast<const tqClassEnum*>(p)));
}

tqResult tqStoredClassCheck::checkClass(tqClass& k) const
{
    if (k.m_name == nullptr || k.m_numDeclaredMembers < 0 || k.m_numDeclaredEnums < 0 ||
        k.m_numImplementedInterfaces < 0 || k.m_numImplementedInterfaces > MAX_INTERFACES ||
        (k.m_numDeclaredMembers > 0 && k.m_declaredMembers == nullptr) ||
        (k.m_numDeclaredEnums > 0 && k.m_declaredEnums == nullptr))
    {
        return TQ_FAILURE;
    }
    for (int i = 0; i < k.m_numDeclaredEnums; i++)
    {
        if (!isUsableEnumRecord(k.m_declaredEnums[i]))
        {
            return TQ_FAILURE;
        }
    }
    for (int i = 0; i < k.m_numDeclaredMembers; i++)
    {
        const tqClassMember& m = k.m_declaredMembers[i];
        if (m.m_name == nullptr || m.m_type >= tqClassMember::TYPE_MAX ||
            m.m_subtype >= tqClassMember::TYPE_MAX || m.m_cArraySize < 0)
        {
            return TQ_FAILURE;
        }
        if (m.m_class != nullptr && !isStored(m.m_class) && !isTrusted(m.m_class))
        {
            return TQ_FAILURE; // a name that leads to some other kind of object
        }
        // An enum pointer may lead into a class's own declared enums or to an enum object of the file.
        const tqBool ownEnum =
            m.m_enum >= k.m_declaredEnums && m.m_enum < k.m_declaredEnums + k.m_numDeclaredEnums;
        if (!ownEnum && !isUsableEnum(m.m_enum))
        {
            return TQ_FAILURE;
        }
    }
    // The parent chain ends within the nesting bound: no cycles, no endless chains.
    int depth = 0;
    for (const tqClass* p = k.m_parent; p != nullptr && !isTrusted(p); p = p->m_parent)
    {
        if (!isStored(p) || ++depth > TQ_REFLECTION_MAX_NESTING)
        {
            return TQ_FAILURE;
        }
    }
    return TQ_SUCCESS;
}

tqResult tqStoredClassCheck::check(tqClass* root, tqArray<tqClass*>& storedOut,
                                   tqArray<tqClass*>& trustedOut) const
{
    storedOut.clear();
    trustedOut.clear();
    if (root == nullptr || !isStored(root))
    {
        return TQ_FAILURE;
    }
    if (collectGraph(root, storedOut, trustedOut) != TQ_SUCCESS)
    {
        return TQ_FAILURE;
    }
    return checkNoClassEmbedsItself(storedOut);
}

tqResult tqStoredClassCheck::collectGraph(tqClass* root, tqArray<tqClass*>& storedOut,
                                          tqArray<tqClass*>& trustedOut) const
{
    tqPtrHashMap seen;
    tqArray<tqClass*> work;
    work.pushBack(root);
    seen.insert(tqUlong(root), 0);
    while (!work.isEmpty())
    {
        tqClass* k = work.back();
        work.popBack();
        if (isTrusted(k))
        {
            trustedOut.pushBack(k);
            continue;
        }
        if (checkClass(*k) != TQ_SUCCESS)
        {
            return TQ_FAILURE;
        }
        storedOut.pushBack(k);
        auto visit = [&](const tqClass* next)
        {
            if (next != nullptr && seen.findKey(tqUlong(next)) >= seen.getCapacity())
            {
                seen.insert(tqUlong(next), 0);
                work.pushBack(const_cast<tqClass*>(next));
            }
        };
        visit(k->m_parent);
        for (int i = 0; i < k->m_numDeclaredMembers; i++)
        {
            visit(k->m_declaredMembers[i].m_class);
        }
    }
    return TQ_SUCCESS;
}

tqResult tqStoredClassCheck::checkNoClassEmbedsItself(const tqArray<tqClass*>& stored) const
{
    // No stored class embeds itself, directly or through others or through its parents: such a class
    // would have no size, and its layout would rest on a size not yet known. Depth first with colours:
    // seen value 1 while a class is on the path, 2 once it is finished.
    struct Frame
    {
        tqClass* m_class;
        int m_next; // member index, then -1 for the parent
    };
    tqPtrHashMap colour;
    for (tqClass* start : stored)
    {
        if (colour.getWithDefault(tqUlong(start), 0) != 0)
        {
            continue;
        }
        tqArray<Frame> path;
        path.pushBack(Frame{start, 0});
        colour.insert(tqUlong(start), 1);
        while (!path.isEmpty())
        {
            Frame& f = path.back();
            const tqClass* next = nullptr;
            if (f.m_next >= 0 && f.m_next < f.m_class->m_numDeclaredMembers)
            {
                const tqClassMember& m = f.m_class->m_declaredMembers[f.m_next++];
                next = embeds(m) ? m.m_class : nullptr;
            }
            else if (f.m_next >= 0)
            {
                f.m_next = -1;
                next = f.m_class->m_parent;
            }
            else
            {
                colour.insert(tqUlong(f.m_class), 2);
                path.popBack();
                continue;
            }
            if (next == nullptr || isTrusted(next))
            {
                continue;
            }
            const tqUint64 c = colour.getWithDefault(tqUlong(next), 0);
            if (c == 1 || path.getSize() > TQ_REFLECTION_MAX_NESTING)
            {
                return TQ_FAILURE;
            }
            if (c == 0)
            {
                colour.insert(tqUlong(next), 1);
                path.pushBack(Frame{const_cast<tqClass*>(next), 0});
            }
        }
    }
    return TQ_SUCCESS;
}

void tqStoredClassCheck::clearReferences(tqClass& klass)
{
    klass.m_defaults = nullptr;
    klass.m_attributes = nullptr;
    for (int i = 0; i < klass.m_numDeclaredEnums; i++)
    {
        const_cast<tqClassEnum&>(klass.m_declaredEnums[i]).m_attributes = nullptr;
    }
    for (int i = 0; i < klass.m_numDeclaredMembers; i++)
    {
        tqClassMember& m = klass.m_declaredMembers[i];
        m.m_attributes = nullptr;
        if (m.m_enum != nullptr)
        {
            // Checked to be one of the class's own enums or an enum object of the same file.
            const_cast<tqClassEnum*>(m.m_enum)->m_attributes = nullptr;
        }
    }
}
