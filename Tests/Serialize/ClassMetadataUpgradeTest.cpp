/*
 * Checks the passes that rewrite class and member records of older class versions in place. Most
 * tests build small classes in a tqTestClassSet, hand them to upgradeClassList or upgradeClass,
 * and then compare the changed records with the expected ones. The first two tests share OldTable,
 * whose states() must list its members in the same order as expected(). Which passes run depends
 * on the class version, and a visited map remembers which pass bits a class has already had, so a
 * repeated walk needs a fresh map to have an effect.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Tests/Base/Support/tqTestMemory.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Serialize/Classes/tqClassLayoutClasses.h"
#include "Common/Serialize/Util/tqClassMetadataUpgrade.h"
#include "Tests/Serialize/Support/tqTestClassSet.h"

namespace
{
typedef tqClassMember M;

// Value copy of the type, subtype and flags of a member. Offsets are left out, so a comparison
// covers just the fields that the passes under test rewrite.
struct MemberState
{
    int m_type;
    int m_subtype;
    int m_flags;
    bool operator==(const MemberState& o) const
    {
        return m_type == o.m_type && m_subtype == o.m_subtype && m_flags == o.m_flags;
    }
};

// GoogleTest finds this operator by argument-dependent lookup when a comparison fails, so it has
// to stay in the same namespace as MemberState. Without it a failure would print raw bytes.
std::ostream& operator<<(std::ostream& s, const MemberState& m)
{
    return s << "{type " << m.m_type << ", subtype " << m.m_subtype << ", flags " << m.m_flags << "}";
}

MemberState stateOf(const tqClassMember& m)
{
    return MemberState{m.getType(), m.getSubType(), m.getFlags()};
}

// One class per metadata feature the upgrade rewrites, in a parent and a member class, so that the walk
// over parents and member classes is covered too.
struct OldTable
{
    // The parent and the member class are created first because the main class takes their
    // pointers. The order of the addMember calls fixes the declared indices that states() reads.
    OldTable()
    {
        m_parent = m_set.addClass("tqOldParent");
        m_set.addMember(m_parent, "charPointer", M::TYPE_POINTER, M::TYPE_CHAR);
        m_member = m_set.addClass("tqOldMember");
        m_set.addMember(m_member, "zero", M::TYPE_ZERO, M::TYPE_INT32);
        m_class = m_set.addClass("tqOld", m_parent);
        m_set.addMember(m_class, "enum8", M::TYPE_ENUM, M::TYPE_VOID, nullptr, nullptr, M::DEPRECATED_SIZE_8);
        m_set.addMember(m_class, "enum16", M::TYPE_ENUM, M::TYPE_VOID, nullptr, nullptr,
                        M::DEPRECATED_SIZE_16);
        m_set.addMember(m_class, "flags32", M::TYPE_FLAGS, M::TYPE_VOID, nullptr, nullptr,
                        M::DEPRECATED_SIZE_32);
        m_set.addMember(m_class, "enum8and32", M::TYPE_ENUM, M::TYPE_VOID, nullptr, nullptr,
                        M::DEPRECATED_SIZE_8 | M::DEPRECATED_SIZE_32 | M::ALIGN_16);
        // Control case: the flag has the same value as the 8-bit size flag, but the type is a
        // plain int, so the enum rewrite must leave it alone.
        m_set.addMember(m_class, "plainWithFlag8", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 8);
        // Needs both rewrites on one member: the subtype ENUM first moves up to become the type,
        // then the 16-bit size flag fills the freed subtype with UINT16.
        m_set.addMember(m_class, "zeroEnum", M::TYPE_ZERO, M::TYPE_ENUM, nullptr, nullptr,
                        M::DEPRECATED_SIZE_16);
        m_set.addMember(m_class, "member", M::TYPE_STRUCT, M::TYPE_VOID, m_member);
    }

    // The order is parent, member class, then the main class's declared members 0 to 5, and
    // expected() relies on it. The struct member at index 6 is there to lead the walk to the
    // member class and is not captured.
    std::vector<MemberState> states() const
    {
        return {stateOf(m_parent->getDeclaredMember(0)), stateOf(m_member->getDeclaredMember(0)),
                stateOf(m_class->getDeclaredMember(0)),  stateOf(m_class->getDeclaredMember(1)),
                stateOf(m_class->getDeclaredMember(2)),  stateOf(m_class->getDeclaredMember(3)),
                stateOf(m_class->getDeclaredMember(4)),  stateOf(m_class->getDeclaredMember(5))};
    }

    tqTestClassSet m_set;
    tqClass* m_parent;
    tqClass* m_member;
    tqClass* m_class;
};

// Kept apart from the pass 8 lists because the char pointer rewrite stops at an earlier class
// version, so a table can be half converted.
const MemberState CHAR_POINTER_OLD = {M::TYPE_POINTER, M::TYPE_CHAR, 0};
const MemberState CHAR_POINTER_NEW = {M::TYPE_CSTRING, M::TYPE_VOID, 0};

// What pass 8 leaves, and what it finds before.
const std::vector<MemberState> PASS8_OLD = {
    {M::TYPE_ZERO, M::TYPE_INT32, 0},
    {M::TYPE_ENUM, M::TYPE_VOID, 8},
    {M::TYPE_ENUM, M::TYPE_VOID, 16},
    {M::TYPE_FLAGS, M::TYPE_VOID, 32},
    {M::TYPE_ENUM, M::TYPE_VOID, 8 | 32 | M::ALIGN_16},
    {M::TYPE_INT32, M::TYPE_VOID, 8},
    {M::TYPE_ZERO, M::TYPE_ENUM, 16},
};
// Entries pair by index with PASS8_OLD. A ZERO member takes its subtype as its type and is marked
// SERIALIZE_IGNORED, while an enum or flags member trades its size flag for an integer subtype.
// For example, flags 8 | 32 | ALIGN_16 become subtype UINT32 with ALIGN_16 kept.
const std::vector<MemberState> PASS8_NEW = {
    {M::TYPE_INT32, M::TYPE_VOID, M::SERIALIZE_IGNORED},
    {M::TYPE_ENUM, M::TYPE_UINT8, 0},
    {M::TYPE_ENUM, M::TYPE_UINT16, 0},
    {M::TYPE_FLAGS, M::TYPE_UINT32, 0},
    {M::TYPE_ENUM, M::TYPE_UINT32, M::ALIGN_16}, // the last size flag wins
    {M::TYPE_INT32, M::TYPE_VOID, 8},            // not an enum: untouched
    {M::TYPE_ENUM, M::TYPE_UINT16, M::SERIALIZE_IGNORED},
};

// Puts the char pointer state first, since states() begins with the parent, and appends the seven
// pass 8 states.
std::vector<MemberState> expected(bool charPass, bool pass8)
{
    std::vector<MemberState> e = {charPass ? CHAR_POINTER_NEW : CHAR_POINTER_OLD};
    const std::vector<MemberState>& rest = pass8 ? PASS8_NEW : PASS8_OLD;
    e.insert(e.end(), rest.begin(), rest.end());
    return e;
}

class ClassMetadataUpgradeTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
};
} // namespace

TEST_F(ClassMetadataUpgradeTest, StepsByClassVersion)
{
    struct Case
    {
        int m_classVersion;
        bool m_charPass;
        bool m_pass8;
    };
    // The two passes end at different versions: the char pointer pass runs up to 3 and pass 8 up
    // to 4, so version 4 is the one row where just pass 8 applies. Negative versions count as old
    // ones.
    const Case cases[] = {{-5, true, true},  {-1, true, true}, {0, true, true},  {1, true, true},
                          {2, true, true},   {3, true, true},  {4, false, true}, {5, false, false},
                          {6, false, false}, {7, false, false}};
    for (const Case& c : cases)
    {
        // The upgrade changes the records in place, so each version needs a newly built table.
        OldTable table;
        // The list ends with a null pointer and names the main class alone. Changes in the parent
        // and the member class therefore show that the walk reached them.
        const tqClass* const list[] = {table.m_class, nullptr};
        tqClassMetadataUpgrade::upgradeClassList(list, c.m_classVersion);
        EXPECT_EQ(table.states(), expected(c.m_charPass, c.m_pass8)) << "class version " << c.m_classVersion;
    }
}

TEST_F(ClassMetadataUpgradeTest, APassIsAppliedOncePerVisitedMap)
{
    OldTable table;
    tqClassMetadataUpgrade::VisitedMap visited;
    // At version 4 the char pointer pass is skipped, which is why the parent's member is expected
    // in its old form.
    tqClassMetadataUpgrade::upgradeClass(table.m_class, visited, 4);
    ASSERT_EQ(table.states(), expected(false, true));
    // Put an old member back: the same visited map applies the pass no more, a fresh one does.
    table.m_member->getDeclaredMember(0).m_type = M::TYPE_ZERO;
    table.m_member->getDeclaredMember(0).m_subtype = M::TYPE_INT32;
    // The member class is tried by both routes, through the class that refers to it and directly.
    // The map already records it, so neither call touches the restored member.
    tqClassMetadataUpgrade::upgradeClass(table.m_class, visited, 4);
    tqClassMetadataUpgrade::upgradeClass(table.m_member, visited, 4);
    EXPECT_EQ(table.m_member->getDeclaredMember(0).getType(), M::TYPE_ZERO);
    tqClassMetadataUpgrade::VisitedMap fresh;
    tqClassMetadataUpgrade::upgradeClass(table.m_member, fresh, 4);
    EXPECT_EQ(table.m_member->getDeclaredMember(0).getType(), M::TYPE_INT32);
    // Running the member rewrite on an upgraded record changes nothing.
    tqClassMember again = table.m_class->getDeclaredMember(1);
    // Works on a copy of the enum16 member, already ENUM with subtype UINT16 and flags 0. With no
    // size flag left, the rewrite has nothing to convert and must not clear the subtype.
    tqClassMetadataUpgrade::fixZeroAndEnumSizeMember(again);
    EXPECT_EQ(stateOf(again), stateOf(table.m_class->getDeclaredMember(1)));
}

TEST_F(ClassMetadataUpgradeTest, PassesStopAtAParentThatHasThem)
{
    // Two classes over one parent: the parent is rewritten once, by whichever comes first.
    tqTestClassSet set;
    tqClass* parent = set.addClass("tqP");
    set.addMember(parent, "a", M::TYPE_POINTER, M::TYPE_CHAR);
    tqClass* left = set.addClass("tqL", parent);
    tqClass* right = set.addClass("tqR", parent);
    int calls = 0;
    static int* s_calls;
    // Assigned in a separate statement because a static initializer would run just once, leaving
    // the pointer at a dead local if the test is repeated in one process. The lambda captures
    // nothing and reaches the counter through it.
    s_calls = &calls;
    tqClassMetadataUpgrade::VisitedMap visited;
    auto count = [](tqClassMember&) { (*s_calls)++; };
    // Neither child declares a member of its own, so the single count comes from the parent's
    // member "a". The second call finds bit 2 already recorded for the parent.
    tqClassMetadataUpgrade::applyMemberPass(left, visited, 2, count);
    tqClassMetadataUpgrade::applyMemberPass(right, visited, 2, count);
    EXPECT_EQ(calls, 1);
    tqClassMetadataUpgrade::applyMemberPass(left, visited, 8, count);
    EXPECT_EQ(calls, 2) << "another pass bit walks again";
}

TEST_F(ClassMetadataUpgradeTest, FirstGenerationVtableFlagBecomesAnInterfaceCount)
{
    tqTestClassSet set;
    tqClass* root = set.addClass("tqRoot");
    tqClass* derived = set.addClass("tqDerived", root);
    tqClass* plainRoot = set.addClass("tqPlainRoot");
    tqClass* memberRoot = set.addClass("tqMemberRoot");
    set.addMember(derived, "member", M::TYPE_POINTER, M::TYPE_STRUCT, memberRoot);
    set.addMember(derived, "plain", M::TYPE_STRUCT, M::TYPE_VOID, plainRoot);
    // The flag lives where the current record keeps its defaults pointer; every bit of a pointer-wide
    // slot is set in the derived class, as a stale first-generation value could leave it.
    root->m_defaults = reinterpret_cast<const void*>(std::uintptr_t(1));
    derived->m_defaults = reinterpret_cast<const void*>(~std::uintptr_t(0));
    // Stray bits above a low byte of 1 must not leak into the result: the count below is still
    // exactly 1.
    memberRoot->m_defaults = reinterpret_cast<const void*>(std::uintptr_t(0xFF01));

    const tqClass* const list[] = {derived, nullptr};
    // Only the derived class is listed, so the root is reached as its parent, and the other two
    // through its pointer and struct members.
    tqClassMetadataUpgrade::upgradeClassList(list, 1);
    EXPECT_EQ(root->getNumDeclaredInterfaces(), 1);
    EXPECT_EQ(root->getDefaults(), nullptr);
    EXPECT_EQ(derived->getNumDeclaredInterfaces(), 0) << "only the root counts the table";
    EXPECT_EQ(derived->getDefaults(), nullptr) << "the whole pointer-wide slot is cleared";
    EXPECT_EQ(memberRoot->getNumDeclaredInterfaces(), 1) << "member classes are converted too";
    EXPECT_EQ(memberRoot->getDefaults(), nullptr);
    EXPECT_EQ(plainRoot->getNumDeclaredInterfaces(), 0);
    // The derived class's own interface count is 0 and its slot is cleared, so this answer has to
    // come from the root's count.
    EXPECT_TRUE(derived->hasVtable());
}

TEST_F(ClassMetadataUpgradeTest, TheFlagSlotIsTheDefaultsPointerOfTheLiveRecord)
{
    // Ties the old record description to the live layout. If m_defaults moved within tqClass, the
    // old flag would no longer lie in the slot that the test above fills and expects to be
    // cleared.
    const tqClassMember* flag = tqOldClassClassWithVtable.getMemberByName("hasVtable");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(size_t(flag->getOffset()), offsetof(tqClass, m_defaults));
}

TEST_F(ClassMetadataUpgradeTest, ConstraintInstanceClassGetsAStructSubtypeOnItsThirdMember)
{
    // The fix depends on both name and member count: one class matches, one has the name but a
    // single member, and one has three members under another name. Just the first may change, and
    // only at index 2.
    tqTestClassSet set;
    tqClass* instance = set.addClass("tqpConstraintInstance");
    set.addMember(instance, "a", M::TYPE_POINTER, M::TYPE_VOID);
    set.addMember(instance, "b", M::TYPE_POINTER, M::TYPE_VOID);
    set.addMember(instance, "c", M::TYPE_POINTER, M::TYPE_VOID);
    tqClass* shortOne = set.addClass("tqpConstraintInstance");
    set.addMember(shortOne, "a", M::TYPE_POINTER, M::TYPE_VOID);
    tqClass* other = set.addClass("tqpOther");
    set.addMember(other, "a", M::TYPE_POINTER, M::TYPE_VOID);
    set.addMember(other, "b", M::TYPE_POINTER, M::TYPE_VOID);
    set.addMember(other, "c", M::TYPE_POINTER, M::TYPE_VOID);

    const tqClass* const version1[] = {instance, shortOne, other, nullptr};
    tqClassMetadataUpgrade::upgradeClassList(version1, 1);
    EXPECT_EQ(instance->getDeclaredMember(2).getSubType(), M::TYPE_STRUCT);
    EXPECT_EQ(instance->getDeclaredMember(1).getSubType(), M::TYPE_VOID);
    EXPECT_EQ(shortOne->getDeclaredMember(0).getSubType(), M::TYPE_VOID);
    EXPECT_EQ(other->getDeclaredMember(2).getSubType(), M::TYPE_VOID);

    // A new class is needed because the first one has already been changed by the version 1 run.
    tqClass* later = set.addClass("tqpConstraintInstance");
    set.addMember(later, "a", M::TYPE_POINTER, M::TYPE_VOID);
    set.addMember(later, "b", M::TYPE_POINTER, M::TYPE_VOID);
    set.addMember(later, "c", M::TYPE_POINTER, M::TYPE_VOID);
    const tqClass* const version2[] = {later, nullptr};
    tqClassMetadataUpgrade::upgradeClassList(version2, 2);
    EXPECT_EQ(later->getDeclaredMember(2).getSubType(), M::TYPE_VOID) << "class version 1 only";
}

TEST_F(ClassMetadataUpgradeTest, EmptyAndNullListsAreHarmless)
{
    const tqClass* const none[] = {nullptr};
    tqClassMetadataUpgrade::upgradeClassList(none, 1);
    tqClassMetadataUpgrade::upgradeClassList(nullptr, 1);
    tqClassMetadataUpgrade::VisitedMap visited;
    tqClassMetadataUpgrade::upgradeClass(nullptr, visited, 1);
    // A null class must return before anything is entered in the map, so no null key is left
    // behind.
    EXPECT_EQ(visited.getSize(), 0);
}
