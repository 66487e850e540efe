#pragma once
// Computes where each member of a reflected class lies, and how big each class is, under the layout
// rules of a platform (pointer width, byte order and two compiler habits), and writes the results into
// the descriptors. With the host rules it gives class tables built with zero sizes and offsets their
// real layout; callers that need another platform's layout run it on copies of the descriptors, never
// on the running system's own tables.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"

class tqClass;

class tqStructureLayout
{
public:
    // Four bytes that travel as they are: in packfile headers, in the debug protocol's layout command
    // and with world snapshots.
    struct LayoutRules
    {
        tqUint8 m_bytesInPointer;           // size and alignment of pointer-sized fields: 4 or 8
        tqUint8 m_littleEndian;             // read by serialization, not by the layout
        tqUint8 m_reusePaddingOptimization; // members of a derived class may start in its base's tail padding
        tqUint8 m_emptyBaseClassOptimization; // a base without data takes no space
    };

    // The rules of the running program, derived from how this compiler lays out probe classes; see the
    // definition for where the C++ ABI and the single reuse flag can disagree.
    static LayoutRules s_hostLayoutRules;

    // Rules from files and servers pass through here before they are used: only pointer sizes 4 and 8
    // are accepted.
    static tqBool isSupported(const LayoutRules& rules)
    {
        return rules.m_bytesInPointer == 4 || rules.m_bytesInPointer == 8;
    }

    // The set of classes already laid out, keyed by descriptor address (values unused).
    typedef tqPtrHashMap DoneSet;

    tqStructureLayout() : m_rules(s_hostLayoutRules) {}
    explicit tqStructureLayout(const LayoutRules& rules) : m_rules(rules) {}

    const LayoutRules& getRules() const { return m_rules; }

    // Lays out klass with this layout's rules unless it is already in done.
    tqResult computeMemberOffsetsOnce(tqClass& klass, DoneSet& done) const;

    // Lays out klass and every class it needs (embedded, element and pointed-to classes, its ancestors)
    // and enters them in done. Refuses (TQ_FAILURE, nothing written) rules that isSupported rejects, and
    // reports TQ_FAILURE, after laying out, when a class came out larger than 16-bit member offsets can
    // describe, a member had no size, or a class contains itself (an embedding cycle, which no size
    // fits).
    static tqResult computeMemberOffsetsInplace(tqClass& klass, const LayoutRules& rules, DoneSet& done);

    // Size of member under rules when treated as type (callers pass the member's own type).
    static int getMemberSize(const tqClassMember& member, const LayoutRules& rules, tqClassMember::Type type);

    // Alignment of member when treated as type, for pointers of pointerSize bytes; -1 for types
    // without alignment.
    static int getMemberAlignment(const tqClassMember& member, tqClassMember::Type type, int pointerSize);

private:
    LayoutRules m_rules;
};

static_assert(sizeof(tqStructureLayout::LayoutRules) == 4, "layout rules travel as four bytes");
