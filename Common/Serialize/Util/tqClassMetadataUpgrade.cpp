/*
 * Brings class descriptors that follow older metadata rules up to date by overwriting them in
 * place. upgradeClass() picks the passes from the version number, and the passes, except the
 * constraint-instance one, walk from the given class to its parents and member classes. They share
 * a visited map with a bit mask per class, set before the members of that class are looked at, so
 * that cycles end and no pass is repeated on a class. upgradeClassList() runs a whole array
 * through one such map.
 */
#include "Common/Serialize/Util/tqClassMetadataUpgrade.h"

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Container/String/tqCharString.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Serialize/Classes/tqClassLayoutClasses.h"

namespace
{
tqUint32 getBits(const tqClassMetadataUpgrade::VisitedMap& visited, const tqClass* klass)
{
    return tqUint32(visited.getWithDefault(reinterpret_cast<tqUlong>(klass), 0));
}

void addBits(tqClassMetadataUpgrade::VisitedMap& visited, const tqClass* klass, tqUint32 bits)
{
    // Bits add up: a class that holds 2 from the char-pointer pass and then gets 8 is stored as
    // 10, so earlier passes stay recorded.
    visited.insert(reinterpret_cast<tqUlong>(klass), getBits(visited, klass) | bits);
}

// Descriptors of class tables are writable statics; the upgrade is what writes them.
tqClass* writable(const tqClass* klass)
{
    return const_cast<tqClass*>(klass);
}

int getMemberOffset(const tqClass& klass, const char* name)
{
    const tqClassMember* m = klass.getMemberByName(name);
    // -1 marks a missing member, as 0 is a valid offset.
    return m != nullptr ? m->getOffset() : -1;
}
} // namespace

void tqClassMetadataUpgrade::fixCharPointerMember(tqClassMember& member)
{
    if (member.m_type == tqClassMember::TYPE_POINTER && member.m_subtype == tqClassMember::TYPE_CHAR)
    {
        member.m_type = tqClassMember::TYPE_CSTRING;
        // TYPE_CSTRING already implies the character type, so the subtype is emptied.
        member.m_subtype = tqClassMember::TYPE_VOID;
    }
}

void tqClassMetadataUpgrade::fixZeroAndEnumSizeMember(tqClassMember& member)
{
    if (member.m_type == tqClassMember::TYPE_ZERO)
    {
        // The real type moves up before the enum test below, so a TYPE_ZERO member of subtype
        // TYPE_ENUM with DEPRECATED_SIZE_16 leaves as TYPE_ENUM with subtype TYPE_UINT16 and
        // SERIALIZE_IGNORED set.
        member.m_type = member.m_subtype;
        member.m_subtype = tqClassMember::TYPE_VOID;
        member.m_flags |= tqClassMember::SERIALIZE_IGNORED;
    }
    if (member.m_type == tqClassMember::TYPE_ENUM || member.m_type == tqClassMember::TYPE_FLAGS)
    {
        // The size moves from the flag to the subtype and the flag is dropped, so a member already
        // converted passes through unchanged.
        if ((member.m_flags & tqClassMember::DEPRECATED_SIZE_8) != 0)
        {
            member.m_subtype = tqClassMember::TYPE_UINT8;
            member.m_flags &= tqUint16(~tqClassMember::DEPRECATED_SIZE_8);
        }
        if ((member.m_flags & tqClassMember::DEPRECATED_SIZE_16) != 0)
        {
            member.m_subtype = tqClassMember::TYPE_UINT16;
            member.m_flags &= tqUint16(~tqClassMember::DEPRECATED_SIZE_16);
        }
        if ((member.m_flags & tqClassMember::DEPRECATED_SIZE_32) != 0)
        {
            member.m_subtype = tqClassMember::TYPE_UINT32;
            member.m_flags &= tqUint16(~tqClassMember::DEPRECATED_SIZE_32);
        }
    }
}

void tqClassMetadataUpgrade::applyMemberPass(tqClass* klass, VisitedMap& visited, tqUint32 passBit,
                                             MemberFunction member)
{
    // Each class is rewritten once per pass, whatever the order; a work list instead of recursion keeps
    // long chains of member classes off the stack.
    tqArray<tqClass*> work;
    if (klass != nullptr)
    {
        work.pushBack(klass);
    }
    while (!work.isEmpty())
    {
        tqClass* k = work.back();
        work.popBack();
        // The class and its parents, up to one that already has the pass.
        for (; k != nullptr && (getBits(visited, k) & passBit) == 0; k = writable(k->getParent()))
        {
            // Marked before its members are read, so a class with a member of its own type is not
            // queued again.
            addBits(visited, k, passBit);
            for (int i = 0; i < k->getNumDeclaredMembers(); ++i)
            {
                tqClassMember& m = k->getDeclaredMember(i);
                // A class may still be queued twice before its turn comes; the condition of the
                // loop above then drops the second entry.
                if (m.m_class != nullptr && (getBits(visited, m.m_class) & passBit) == 0)
                {
                    work.pushBack(writable(m.m_class));
                }
                member(m);
            }
        }
    }
}

void tqClassMetadataUpgrade::convertHasVtable(tqClass* klass, VisitedMap& visited)
{
    // The offsets are those of the first-generation class record, whose flag shares its slot with the
    // defaults pointer of the current record. The whole pointer-wide slot is cleared: clearing four bytes
    // would leave half of a pointer behind on a 64-bit host.
    const int flagOffset = getMemberOffset(tqOldClassClassWithVtable, "hasVtable");
    const int interfacesOffset = getMemberOffset(tqOldClassClassWithVtable, "numImplementedInterfaces");
    // A missing member gives -1 and ends the pass with nothing changed; the other tests keep the
    // byte writes below inside a tqClass record.
    if (flagOffset < 0 || interfacesOffset < 0 || flagOffset + int(sizeof(void*)) > int(sizeof(tqClass)) ||
        interfacesOffset + int(sizeof(tqInt32)) > int(sizeof(tqClass)))
    {
        return;
    }

    tqArray<tqClass*> work;
    if (klass != nullptr)
    {
        work.pushBack(klass);
    }
    while (!work.isEmpty())
    {
        tqClass* k = work.back();
        work.popBack();
        if ((getBits(visited, k) & PASS_CONVERT_HAS_VTABLE) != 0)
        {
            continue;
        }
        addBits(visited, k, PASS_CONVERT_HAS_VTABLE);
        char* record = reinterpret_cast<char*>(k);
        // Only the root takes the count, so a chain of three flagged classes gains one interface,
        // not three. The flag has to be read before its slot is cleared below.
        if (k->getParent() == nullptr && record[flagOffset] != 0)
        {
            tqInt32 interfaces;
            tqCharString::memCpy(&interfaces, record + interfacesOffset, sizeof(interfaces));
            interfaces++;
            tqCharString::memCpy(record + interfacesOffset, &interfaces, sizeof(interfaces));
        }
        tqCharString::memSet(record + flagOffset, 0, sizeof(void*));
        if (k->getParent() != nullptr)
        {
            work.pushBack(writable(k->getParent()));
        }
        // Pushed backwards so that the last-in, first-out list yields the member classes in
        // declaration order, ahead of the parent.
        for (int i = k->getNumDeclaredMembers() - 1; i >= 0; --i)
        {
            const tqClass* memberClass = k->getDeclaredMember(i).m_class;
            if (memberClass != nullptr)
            {
                work.pushBack(writable(memberClass));
            }
        }
    }
}

void tqClassMetadataUpgrade::fixConstraintInstanceClass(tqClass* klass, VisitedMap& visited)
{
    if (klass == nullptr || (getBits(visited, klass) & PASS_CONSTRAINT_INSTANCE) != 0)
    {
        return;
    }
    addBits(visited, klass, PASS_CONSTRAINT_INSTANCE);
    const char* name = klass->getName();
    // Members count from 0, so index 2 needs at least three declared ones.
    if (name != nullptr && tqCharString::strCmp(name, "tqpConstraintInstance") == 0 &&
        klass->getNumDeclaredMembers() > 2)
    {
        klass->getDeclaredMember(2).m_subtype = tqClassMember::TYPE_STRUCT;
    }
}

void tqClassMetadataUpgrade::upgradeClass(const tqClass* klass, VisitedMap& visited, int classVersion)
{
    tqClass* k = writable(klass);
    if (k == nullptr || classVersion >= 5)
    {
        return;
    }
    if (classVersion == 4)
    {
        applyMemberPass(k, visited, PASS_ZERO_AND_ENUM_SIZE, &fixZeroAndEnumSizeMember);
        return;
    }
    if (classVersion == 1)
    {
        convertHasVtable(k, visited);
        fixConstraintInstanceClass(k, visited);
    }
    applyMemberPass(k, visited, PASS_CHAR_POINTER, &fixCharPointerMember);
    applyMemberPass(k, visited, PASS_ZERO_AND_ENUM_SIZE, &fixZeroAndEnumSizeMember);
}

void tqClassMetadataUpgrade::upgradeClassList(const tqClass* const* classes, int classVersion)
{
    if (classes == nullptr)
    {
        return;
    }
    // With one map for the list, a parent shared by two entries is rewritten while the first is
    // handled and skipped for the second.
    VisitedMap visited;
    for (const tqClass* const* c = classes; *c != nullptr; ++c)
    {
        upgradeClass(*c, visited, classVersion);
    }
}
