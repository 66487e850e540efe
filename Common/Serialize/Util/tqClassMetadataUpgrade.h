#pragma once
// Rewrites class descriptors of older metadata generations in place to the current conventions.
//
// A visited map (class descriptor -> the bits of the passes already applied to it) is shared by all
// upgrades of one preparation or of one packfile load, so that no class goes through the same pass
// twice. Each pass reaches every class reachable from the one it starts at through member classes and
// parents.

#include "Common/Base/tqBaseTypes.h"
#include "Common/Base/Container/PointerMap/tqPtrHashMap.h"

class tqClass;
class tqClassMember;

class tqClassMetadataUpgrade
{
public:
    typedef tqPtrHashMap VisitedMap;

    enum PassBits
    {
        PASS_CONVERT_HAS_VTABLE = 1,
        PASS_CHAR_POINTER = 2,
        PASS_CONSTRAINT_INSTANCE = 4,
        PASS_ZERO_AND_ENUM_SIZE = 8
    };

    typedef void (*MemberFunction)(tqClassMember& member);

    // The steps for classVersion, compared as a signed number: 1 converts the old virtual-table flag,
    // fixes the constraint-instance class, then as 2 and 3; 2, 3 and 0 or below: the char-pointer pass,
    // then the ZERO and enum-size pass; 4: the ZERO and enum-size pass; 5 and above: nothing.
    static void upgradeClass(const tqClass* klass, VisitedMap& visited, int classVersion);
    // upgradeClass for each class of a null-terminated array, with one visited map.
    static void upgradeClassList(const tqClass* const* classes, int classVersion);

    // Applies member to every declared member of klass and of every class it reaches, once per class for
    // this pass bit.
    static void applyMemberPass(tqClass* klass, VisitedMap& visited, tqUint32 passBit, MemberFunction member);

    // TYPE_POINTER to TYPE_CHAR becomes TYPE_CSTRING.
    static void fixCharPointerMember(tqClassMember& member);
    // TYPE_ZERO takes its subtype as type and SERIALIZE_IGNORED; enum and flags size flags become
    // subtypes.
    static void fixZeroAndEnumSizeMember(tqClassMember& member);

    // The first metadata generation kept a has-vtable flag where descriptors now keep the defaults
    // pointer: it becomes an interface count on the root of the chain and the slot is cleared.
    static void convertHasVtable(tqClass* klass, VisitedMap& visited);
    // Member 2 of "tqpConstraintInstance" gets subtype TYPE_STRUCT.
    static void fixConstraintInstanceClass(tqClass* klass, VisitedMap& visited);
};
