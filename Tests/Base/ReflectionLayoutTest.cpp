// The structure layout under explicit rules: the 32-bit rules {4,1,0,1}, the 64-bit rules {8,1,0,1}
// and every combination of the two compiler habits.

#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqReflectionTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"

namespace
{
typedef tqClassMember M;
typedef tqStructureLayout::LayoutRules Rules;

// The four values stand, in order, for the bytes in a pointer, little endian, reuse of tail
// padding and the empty base class optimization. The tests below fill Rules by position too, so
// the order of its fields must not change.
const Rules RULES_32 = {4, 1, 0, 1};
const Rules RULES_64 = {8, 1, 0, 1};

// Lays out klass and the classes it reaches. The done set starts empty on every call, so a class
// laid out by an earlier call is computed again instead of being skipped. Tests that look at the
// set itself call computeMemberOffsetsInplace directly.
tqResult layOut(tqClass& klass, const Rules& rules)
{
    tqStructureLayout::DoneSet done;
    return tqStructureLayout::computeMemberOffsetsInplace(klass, rules, done);
}

class LayoutTest : public ::testing::Test
{
protected:
    // Lives from before the test body until after it, because gtest builds a new fixture object
    // for each test.
    tqTestMemory m_memory;
};

// tqBaseObject, tqReferencedObject and the local frames, described as the class tables describe them.
struct FrameClasses
{
    // Members are initialised in the order of their declaration, so the descriptor arrays take the
    // addresses of m_frame and m_group before those two classes are built. The classes in turn
    // keep pointers to the arrays and to their parents inside this same object, so a copied
    // FrameClasses would still point into the one it was copied from. The last argument of m_base,
    // 1, gives it one virtual table pointer.
    FrameClasses()
        : m_referencedMembers{tqTestMember("memSizeAndFlags", M::TYPE_UINT16, M::TYPE_VOID, nullptr, nullptr,
                                           0, M::SERIALIZE_IGNORED),
                              tqTestMember("referenceCount", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, 0,
                                           M::SERIALIZE_IGNORED)},
          m_groupMembers{tqTestMember("name", M::TYPE_CSTRING)},
          m_simpleMembers{tqTestMember("transform", M::TYPE_TRANSFORM),
                          tqTestMember("children", M::TYPE_ARRAY, M::TYPE_POINTER, &m_frame),
                          tqTestMember("parentFrame", M::TYPE_POINTER, M::TYPE_STRUCT, &m_frame),
                          tqTestMember("group", M::TYPE_POINTER, M::TYPE_STRUCT, &m_group),
                          tqTestMember("name", M::TYPE_CSTRING)},
          m_base(tqTestClass("tqBaseObject", nullptr, nullptr, 0, 1)),
          m_referenced(tqTestClass("tqReferencedObject", &m_base, m_referencedMembers, 2)),
          m_frame(tqTestClass("tqLocalFrame", &m_referenced, nullptr, 0)),
          m_group(tqTestClass("tqLocalFrameGroup", &m_referenced, m_groupMembers, 1)),
          m_simple(tqTestClass("tqSimpleLocalFrame", &m_frame, m_simpleMembers, 5))
    {
    }

    // The layout writes the offsets into these arrays through the pointers the classes hold, which
    // is why the test can read its results here.
    tqClassMember m_referencedMembers[2];
    tqClassMember m_groupMembers[1];
    tqClassMember m_simpleMembers[5];
    tqClass m_base;
    tqClass m_referenced;
    tqClass m_frame;
    tqClass m_group;
    tqClass m_simple;
};

// One row of the table below, filled by position: a field added or moved here shifts the meaning
// of every number after it.
struct FrameExpectation
{
    Rules m_rules;
    int m_baseSize;
    int m_referencedOffsets[2];
    int m_referencedSize;
    int m_frameSize;
    // In the order of m_simpleMembers: transform, children, parentFrame, group, name.
    int m_simpleOffsets[5];
    int m_simpleSize;
    // Offset of the member "name" in tqLocalFrameGroup, which follows the inherited part directly.
    int m_groupName;
    int m_groupSize;
};

TEST_F(LayoutTest, BaseTypesAndFramesUnderEveryRuleSet)
{
    // With 4-byte pointers the table pointer fills 0 to 4, the two 16-bit members lie at 4 and 6,
    // and the referenced object ends at 8. The transform is aligned up to 16 and ends at 80, the
    // 12-byte array ends at 92, the pointers follow at 92, 96 and 100, and the end at 104 is
    // rounded up to 112. The two habits change nothing in these classes: no base is empty, and the
    // 64-bit tail padding from 12 to 16 is too small for the 8- or 16-aligned member that comes
    // next.
    const FrameExpectation expectations[] = {
        // The reference 32-bit platform.
        {{4, 1, 0, 1}, 4, {4, 6}, 8, 8, {16, 80, 92, 96, 100}, 112, 8, 12},
        {{4, 0, 0, 1}, 4, {4, 6}, 8, 8, {16, 80, 92, 96, 100}, 112, 8, 12},
        {{4, 1, 1, 1}, 4, {4, 6}, 8, 8, {16, 80, 92, 96, 100}, 112, 8, 12},
        {{4, 1, 0, 0}, 4, {4, 6}, 8, 8, {16, 80, 92, 96, 100}, 112, 8, 12},
        {{4, 1, 1, 0}, 4, {4, 6}, 8, 8, {16, 80, 92, 96, 100}, 112, 8, 12},
        // 64-bit pointers: the array header takes 16 bytes aligned to 8.
        {{8, 1, 0, 1}, 8, {8, 10}, 16, 16, {16, 80, 96, 104, 112}, 128, 16, 24},
        {{8, 1, 1, 1}, 8, {8, 10}, 16, 16, {16, 80, 96, 104, 112}, 128, 16, 24},
        {{8, 1, 0, 0}, 8, {8, 10}, 16, 16, {16, 80, 96, 104, 112}, 128, 16, 24},
        {{8, 1, 1, 0}, 8, {8, 10}, 16, 16, {16, 80, 96, 104, 112}, 128, 16, 24},
    };
    for (const FrameExpectation& e : expectations)
    {
        // The casts make the 8-bit fields print as numbers; streamed directly they would come out
        // as characters.
        SCOPED_TRACE(::testing::Message()
                     << "rules " << int(e.m_rules.m_bytesInPointer) << "," << int(e.m_rules.m_littleEndian)
                     << "," << int(e.m_rules.m_reusePaddingOptimization) << ","
                     << int(e.m_rules.m_emptyBaseClassOptimization));
        // New descriptors for every row, so that offsets left by the previous rule set cannot
        // satisfy the checks of this one.
        FrameClasses c;
        ASSERT_EQ(layOut(c.m_simple, e.m_rules), TQ_SUCCESS);
        // A second root with its own empty set. The shared bases are computed again here, and the
        // checks on m_simple below come after both calls, so the second must not disturb the
        // results of the first.
        ASSERT_EQ(layOut(c.m_group, e.m_rules), TQ_SUCCESS);
        EXPECT_EQ(c.m_base.getObjectSize(), e.m_baseSize);
        EXPECT_EQ(c.m_referencedMembers[0].getOffset(), e.m_referencedOffsets[0]);
        EXPECT_EQ(c.m_referencedMembers[1].getOffset(), e.m_referencedOffsets[1]);
        EXPECT_EQ(c.m_referenced.getObjectSize(), e.m_referencedSize);
        // tqLocalFrame adds no members, so it keeps the size of its parent: 8 or 16.
        EXPECT_EQ(c.m_frame.getObjectSize(), e.m_frameSize);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(c.m_simpleMembers[i].getOffset(), e.m_simpleOffsets[i])
                << c.m_simpleMembers[i].getName();
        }
        EXPECT_EQ(c.m_simple.getObjectSize(), e.m_simpleSize);
        EXPECT_EQ(c.m_groupMembers[0].getOffset(), e.m_groupName);
        EXPECT_EQ(c.m_group.getObjectSize(), e.m_groupSize);
    }
}

TEST_F(LayoutTest, MemberSizesAndAlignmentsOfEveryType)
{
    struct Row
    {
        M::Type m_type;
        int m_size32, m_align32, m_size64, m_align64;
    };
    // A simple array is a pointer and a 4-byte count without rounding: 8 + 4 = 12 under 64-bit
    // rules although its alignment is 8, so a following INT32 may start at 12. The 20 bytes of the
    // homogeneous array are not rounded to 8 either. For an inplace array the size is 0 and the
    // alignment -1, meaning that the type alone gives none.
    const Row rows[] = {
        {M::TYPE_BOOL, 1, 1, 1, 1},
        {M::TYPE_CHAR, 1, 1, 1, 1},
        {M::TYPE_INT16, 2, 2, 2, 2},
        {M::TYPE_UINT32, 4, 4, 4, 4},
        {M::TYPE_INT64, 8, 8, 8, 8},
        {M::TYPE_REAL, 4, 4, 4, 4},
        {M::TYPE_VECTOR4, 16, 16, 16, 16},
        {M::TYPE_QUATERNION, 16, 16, 16, 16},
        {M::TYPE_MATRIX3, 48, 16, 48, 16},
        {M::TYPE_ROTATION, 48, 16, 48, 16},
        {M::TYPE_QSTRANSFORM, 48, 16, 48, 16},
        {M::TYPE_MATRIX4, 64, 16, 64, 16},
        {M::TYPE_TRANSFORM, 64, 16, 64, 16},
        {M::TYPE_POINTER, 4, 4, 8, 8},
        {M::TYPE_FUNCTIONPOINTER, 4, 4, 8, 8},
        {M::TYPE_CSTRING, 4, 4, 8, 8},
        {M::TYPE_ULONG, 4, 4, 8, 8},
        {M::TYPE_ARRAY, 12, 4, 16, 8},
        {M::TYPE_SIMPLEARRAY, 8, 4, 12, 8},
        {M::TYPE_HOMOGENEOUSARRAY, 12, 4, 20, 8},
        {M::TYPE_VARIANT, 8, 4, 16, 8},
        {M::TYPE_INPLACEARRAY, 0, -1, 0, -1},
    };
    for (const Row& row : rows)
    {
        const tqClassMember m = tqTestMember("m", row.m_type, M::TYPE_INT32);
        // The size is asked with a whole rule set, the alignment with the pointer size alone,
        // hence the plain 4 and 8 in the calls beside it.
        EXPECT_EQ(tqStructureLayout::getMemberSize(m, RULES_32, row.m_type), row.m_size32) << row.m_type;
        EXPECT_EQ(tqStructureLayout::getMemberAlignment(m, row.m_type, 4), row.m_align32) << row.m_type;
        EXPECT_EQ(tqStructureLayout::getMemberSize(m, RULES_64, row.m_type), row.m_size64) << row.m_type;
        EXPECT_EQ(tqStructureLayout::getMemberAlignment(m, row.m_type, 8), row.m_align64) << row.m_type;
    }

    // Fixed element counts multiply scalars and pointers, not the array forms.
    const tqClassMember pointers = tqTestMember("p", M::TYPE_POINTER, M::TYPE_VOID, nullptr, nullptr, 3);
    // Three pointers of 8 bytes.
    EXPECT_EQ(tqStructureLayout::getMemberSize(pointers, RULES_64, M::TYPE_POINTER), 24);
    const tqClassMember arrays = tqTestMember("a", M::TYPE_ARRAY, M::TYPE_REAL, nullptr, nullptr, 3);
    // One 16-byte header; the count of 3 would give 48 if it were multiplied in.
    EXPECT_EQ(tqStructureLayout::getMemberSize(arrays, RULES_64, M::TYPE_ARRAY), 16);
    const tqClassMember enums = tqTestMember("e", M::TYPE_ENUM, M::TYPE_UINT16, nullptr, nullptr, 3);
    // An enum is stored as its subtype: three UINT16 take 3 * 2 = 6 bytes and are aligned to 2.
    EXPECT_EQ(tqStructureLayout::getMemberSize(enums, RULES_64, M::TYPE_ENUM), 6);
    EXPECT_EQ(tqStructureLayout::getMemberAlignment(enums, M::TYPE_ENUM, 8), 2);

    // An unstored member takes the size and alignment of its real type.
    const tqClassMember zero = tqTestMember("z", M::TYPE_ZERO, M::TYPE_POINTER);
    // The real type is the subtype, here a pointer, so the result follows the pointer size: 8
    // under these rules and 4 under RULES_32.
    EXPECT_EQ(tqStructureLayout::getMemberSize(zero, RULES_64, M::TYPE_ZERO), 8);
    EXPECT_EQ(tqStructureLayout::getMemberAlignment(zero, M::TYPE_ZERO, 8), 8);
    EXPECT_EQ(tqStructureLayout::getMemberSize(zero, RULES_32, M::TYPE_ZERO), 4);
}

TEST_F(LayoutTest, AlignFlagsRaiseTheAlignment)
{
    struct Case
    {
        M::Type m_type;
        int m_flags;
        int m_alignment;
    };
    // With both flags set the result depends on the type: 16 for an INT32 but 8 for a pointer or
    // an array. A single rule such as "the larger flag wins" would break the last two. The inplace
    // array shows that a flag also replaces the missing alignment of -1.
    const Case cases[] = {
        {M::TYPE_INT32, M::ALIGN_16, 16},
        {M::TYPE_INT32, M::ALIGN_8, 8},
        {M::TYPE_INT32, M::ALIGN_8 | M::ALIGN_16, 16}, // the member's own alignment already gives 16
        {M::TYPE_POINTER, M::ALIGN_16, 16},
        {M::TYPE_POINTER, M::ALIGN_8, 8},
        {M::TYPE_POINTER, M::ALIGN_8 | M::ALIGN_16, 8}, // here both flags give 8
        {M::TYPE_ARRAY, M::ALIGN_8 | M::ALIGN_16, 8},
        {M::TYPE_VECTOR4, M::ALIGN_8, 16}, // never lowered
        {M::TYPE_INPLACEARRAY, M::ALIGN_8, 8},
    };
    for (const Case& c : cases)
    {
        const tqClassMember m = tqTestMember("m", c.m_type, M::TYPE_VOID, nullptr, nullptr, 0, c.m_flags);
        // The pointer size is 4 throughout, so the 8 expected for pointers and arrays comes from
        // the flags and not from their natural alignment.
        EXPECT_EQ(tqStructureLayout::getMemberAlignment(m, c.m_type, 4), c.m_alignment)
            << c.m_type << " flags " << c.m_flags;
    }

    // After an INT8 at 0 an ALIGN_16 INT32 lies at 16, and the class size is a multiple of 16.
    tqClassMember members[] = {
        tqTestMember("a", M::TYPE_INT8),
        tqTestMember("b", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, M::ALIGN_16)};
    tqClass aligned = tqTestClass("Aligned", nullptr, members, 2);
    // Both rule sets give the same numbers because no member holds a pointer: b ends at 16 + 4 =
    // 20, and 20 rounded up to a multiple of 16 is 32.
    for (const Rules& rules : {RULES_32, RULES_64})
    {
        ASSERT_EQ(layOut(aligned, rules), TQ_SUCCESS);
        EXPECT_EQ(members[1].getOffset(), 16);
        EXPECT_EQ(aligned.getObjectSize(), 32);
    }
}

TEST_F(LayoutTest, EmptyBasesAndEmptyClasses)
{
    // Without the optimization the empty base keeps its one byte, so x moves from 1 up to 4 and
    // the class ends at 8. With it the base takes no room inside Derived: x lies at 0 and the size
    // is 4. The base's own size stays 1 in both cases.
    for (int ebo : {0, 1})
    {
        tqClassMember members[] = {tqTestMember("x", M::TYPE_INT32)};
        tqClass empty = tqTestClass("Empty", nullptr, nullptr, 0);
        tqClass derived = tqTestClass("Derived", &empty, members, 1);
        const Rules rules = {4, 1, 0, tqUint8(ebo)};
        ASSERT_EQ(layOut(derived, rules), TQ_SUCCESS);
        EXPECT_EQ(empty.getObjectSize(), 1) << "a class without interfaces or members has size 1";
        EXPECT_EQ(members[0].getOffset(), ebo ? 0 : 4) << "ebo " << ebo;
        EXPECT_EQ(derived.getObjectSize(), ebo ? 4 : 8) << "ebo " << ebo;
    }

    tqClass alone = tqTestClass("Alone", nullptr, nullptr, 0);
    ASSERT_EQ(layOut(alone, RULES_64), TQ_SUCCESS);
    EXPECT_EQ(alone.getObjectSize(), 1);

    // A derived class of an empty base with a virtual table: the table pointer comes first anyway.
    tqClassMember members[] = {tqTestMember("x", M::TYPE_INT8)};
    tqClass root = tqTestClass("Root", nullptr, nullptr, 0, 1);
    tqClass leaf = tqTestClass("Leaf", &root, members, 1);
    // Root has a table pointer and so is not empty, even with the optimization off: x follows its
    // 8 bytes, and the end at 9 is rounded up to 16.
    ASSERT_EQ(layOut(leaf, {8, 1, 0, 0}), TQ_SUCCESS);
    EXPECT_EQ(members[0].getOffset(), 8);
    EXPECT_EQ(leaf.getObjectSize(), 16);

    // Two table pointers of one class.
    tqClass twoInterfaces = tqTestClass("Two", nullptr, members, 1, 2);
    ASSERT_EQ(layOut(twoInterfaces, RULES_64), TQ_SUCCESS);
    EXPECT_EQ(members[0].getOffset(), 16);
    EXPECT_EQ(twoInterfaces.getObjectSize(), 24);
}

TEST_F(LayoutTest, TailPaddingReuse)
{
    // Base ends at 5 and is rounded up to 8. With reuse, d starts at that unrounded end, 5, and
    // Derived ends at 6, rounded to 8. Without it, d starts at the full size, 8, and the end at 9
    // becomes 12. The size stored for Base must be 8 in both cases, so its size alone does not
    // tell where a derived class may begin.
    for (int reuse : {0, 1})
    {
        tqClassMember baseMembers[] = {tqTestMember("i", M::TYPE_INT32), tqTestMember("c", M::TYPE_INT8)};
        tqClassMember derivedMembers[] = {tqTestMember("d", M::TYPE_INT8)};
        tqClass base = tqTestClass("Base", nullptr, baseMembers, 2);
        tqClass derived = tqTestClass("Derived", &base, derivedMembers, 1);
        const Rules rules = {4, 1, tqUint8(reuse), 1};
        ASSERT_EQ(layOut(derived, rules), TQ_SUCCESS);
        EXPECT_EQ(baseMembers[1].getOffset(), 4);
        EXPECT_EQ(base.getObjectSize(), 8);
        EXPECT_EQ(derivedMembers[0].getOffset(), reuse ? 5 : 8) << "reuse " << reuse;
        EXPECT_EQ(derived.getObjectSize(), reuse ? 8 : 12) << "reuse " << reuse;
    }
}

TEST_F(LayoutTest, ReferencedClassesAreLaidOutFirst)
{
    tqClassMember innerMembers[] = {tqTestMember("i", M::TYPE_INT32), tqTestMember("c", M::TYPE_INT8)};
    tqClass inner = tqTestClass("Inner", nullptr, innerMembers, 2);
    tqClassMember pointedMembers[] = {tqTestMember("v", M::TYPE_VECTOR4)};
    tqClass pointed = tqTestClass("Pointed", nullptr, pointedMembers, 1);
    // a lies at 0, and the two Inner elements of 8 bytes start at 4 and end at 20. The pointer
    // takes 20 to 24, b lies at 24, and the end at 25 is rounded up to 28. These offsets need the
    // finished size and alignment of Inner, so it has to be laid out before Outer places its
    // members.
    tqClassMember outerMembers[] = {
        tqTestMember("a", M::TYPE_INT8),
        tqTestMember("inner", M::TYPE_STRUCT, M::TYPE_VOID, &inner, nullptr, 2),
        tqTestMember("ptr", M::TYPE_POINTER, M::TYPE_STRUCT, &pointed),
        tqTestMember("b", M::TYPE_INT8),
    };
    tqClass outer = tqTestClass("Outer", nullptr, outerMembers, 4);

    tqStructureLayout::DoneSet done;
    ASSERT_EQ(tqStructureLayout::computeMemberOffsetsInplace(outer, RULES_32, done), TQ_SUCCESS);
    EXPECT_EQ(inner.getObjectSize(), 8);
    EXPECT_EQ(pointed.getObjectSize(), 16) << "pointed-to classes are laid out too";
    EXPECT_EQ(outerMembers[1].getOffset(), 4);
    EXPECT_EQ(outerMembers[2].getOffset(), 20);
    EXPECT_EQ(outerMembers[3].getOffset(), 24);
    EXPECT_EQ(outer.getObjectSize(), 28);
    for (const tqClass* k : {&outer, &inner, &pointed})
    {
        // The set is keyed by the address of the class. An index below the capacity means the key
        // was found.
        EXPECT_LT(done.findKey(tqUlong(k)), done.getCapacity()) << k->getName();
    }
    // Outer, Inner and Pointed, each entered once.
    EXPECT_EQ(done.getSize(), 3);
}

TEST_F(LayoutTest, OnceLaysOutAClassOnce)
{
    tqClassMember members[] = {tqTestMember("x", M::TYPE_INT64)};
    tqClass klass = tqTestClass("Once", nullptr, members, 1);
    // The instance keeps the rules it was built with, while the static computeMemberOffsetsInplace
    // takes them as an argument.
    tqStructureLayout layout(RULES_32);
    EXPECT_EQ(layout.getRules().m_bytesInPointer, 4);
    tqStructureLayout::DoneSet done;
    ASSERT_EQ(layout.computeMemberOffsetsOnce(klass, done), TQ_SUCCESS);
    EXPECT_EQ(klass.getObjectSize(), 8);
    // A second pass with the same set leaves the class alone.
    klass.setObjectSize(77);
    ASSERT_EQ(layout.computeMemberOffsetsOnce(klass, done), TQ_SUCCESS);
    // 77 is a size this class can't get from a layout: had it been computed again, 8 would be
    // back.
    EXPECT_EQ(klass.getObjectSize(), 77);
    // A fresh set lays it out again.
    tqStructureLayout::DoneSet fresh;
    ASSERT_EQ(layout.computeMemberOffsetsOnce(klass, fresh), TQ_SUCCESS);
    EXPECT_EQ(klass.getObjectSize(), 8);
}

TEST_F(LayoutTest, ClassesThatPointAtEachOtherAreLaidOutOnce)
{
    // The arrays start out default-built and are filled after both classes exist, because each
    // member needs the address of the other class. That works because a class keeps a pointer to
    // its array and doesn't copy it.
    tqClassMember aMembers[2];
    tqClassMember bMembers[2];
    tqClass a = tqTestClass("A", nullptr, aMembers, 2);
    tqClass b = tqTestClass("B", nullptr, bMembers, 2);
    aMembers[0] = tqTestMember("b", M::TYPE_POINTER, M::TYPE_STRUCT, &b);
    aMembers[1] = tqTestMember("n", M::TYPE_INT32);
    bMembers[0] = tqTestMember("n", M::TYPE_INT8);
    bMembers[1] = tqTestMember("as", M::TYPE_ARRAY, M::TYPE_POINTER, &a);

    tqStructureLayout::DoneSet done;
    // Only a is passed in; b is reached through the pointer member, and the way back from b to a
    // must end at the class already met. In b the array header is aligned from 1 up to 8 and ends
    // at 24. In a the pointer ends at 8, n ends at 12, and the size is rounded up to 16.
    ASSERT_EQ(tqStructureLayout::computeMemberOffsetsInplace(a, RULES_64, done), TQ_SUCCESS);
    EXPECT_EQ(done.getSize(), 2);
    EXPECT_EQ(a.getObjectSize(), 16);
    EXPECT_EQ(aMembers[1].getOffset(), 8);
    EXPECT_EQ(bMembers[1].getOffset(), 8);
    EXPECT_EQ(b.getObjectSize(), 24);
}

TEST_F(LayoutTest, LongChainsOfPointedClassesDoNotExhaustTheStack)
{
    const int n = 20000;
    std::vector<tqClassMember> members(n);
    // A deque leaves its elements in place while it grows at the end, so the addresses of the
    // classes stay valid for the members that point at them.
    std::deque<tqClass> classes;
    for (int i = 0; i < n; ++i)
    {
        classes.push_back(tqTestClass("Link", nullptr, &members[size_t(i)], 1));
    }
    for (int i = 0; i < n; ++i)
    {
        // The modulo closes the chain into a ring: the last link points back at the first.
        members[size_t(i)] =
            tqTestMember("next", M::TYPE_POINTER, M::TYPE_STRUCT, &classes[size_t((i + 1) % n)]);
    }
    tqStructureLayout::DoneSet done;
    // A walk that made a nested call for every pointed-to class would be 20000 levels deep here,
    // so following pointers must not add to the depth of the stack. The set must still end up
    // holding every link once.
    ASSERT_EQ(tqStructureLayout::computeMemberOffsetsInplace(classes[0], RULES_64, done), TQ_SUCCESS);
    EXPECT_EQ(done.getSize(), n);
    EXPECT_EQ(classes[size_t(n - 1)].getObjectSize(), 8);
    EXPECT_EQ(classes[0].getObjectSize(), 8);
}

TEST_F(LayoutTest, UnknownTypesAreReportedAndCountZero)
{
    tqRecordingError errors;
    // v, the unlisted type number 40, and z, whose real type is again TYPE_ZERO, have no size to
    // give. They count as 0 bytes, so b follows a directly at 1 and the class ends at 2.
    tqClassMember members[] = {tqTestMember("a", M::TYPE_INT8), tqTestMember("v", M::TYPE_VOID),
                               tqTestMember("u", 40), tqTestMember("z", M::TYPE_ZERO, M::TYPE_ZERO),
                               tqTestMember("b", M::TYPE_INT8)};
    tqClass klass = tqTestClass("Unknown", nullptr, members, 5);
    // An unknown type is reported through the error handler but doesn't turn the result into a
    // failure. The recorder has to exist before this call to receive the reports.
    EXPECT_EQ(layOut(klass, RULES_32), TQ_SUCCESS);
    // Three bad members, three reports: a second report for one of them, for instance from its
    // alignment, would fail here. It is an ASSERT because back() on an empty list is undefined.
    ASSERT_EQ(errors.m_reports.size(), 3u);
    const tqRecordingError::Report& last = errors.m_reports.back();
    EXPECT_EQ(last.kind, int(tqError::MESSAGE_ERROR));
    // Id, text, file and line are compared literally, so a change to the report in the layout code
    // has to be repeated here.
    EXPECT_EQ(last.id, 0x50A18B58u);
    EXPECT_EQ(last.text, "Unknown class member type in structureLayout::getMemberSize().");
    EXPECT_EQ(last.file, ".\\Util\\tqStructureLayout");
    EXPECT_EQ(last.line, 194);
    EXPECT_EQ(members[4].getOffset(), 1) << "the layout goes on";
    EXPECT_EQ(klass.getObjectSize(), 2);
}

TEST_F(LayoutTest, UnsupportedPointerSizesAreRefused)
{
    for (tqUint8 p : {0, 1, 2, 3, 5, 16, 255})
    {
        const Rules rules = {p, 1, 0, 1};
        EXPECT_FALSE(tqStructureLayout::isSupported(rules)) << int(p);
        tqClassMember members[] = {tqTestMember("p", M::TYPE_POINTER), tqTestMember("x", M::TYPE_INT8)};
        // 33 and the object size 44 are marks that must survive: the pointer size has to be
        // refused before the first offset or size is written.
        members[1].setOffset(33);
        tqClass klass = tqTestClass("Refused", nullptr, members, 2, 1);
        klass.setObjectSize(44);
        tqStructureLayout::DoneSet done;
        EXPECT_EQ(tqStructureLayout::computeMemberOffsetsInplace(klass, rules, done), TQ_FAILURE) << int(p);
        // Both ways in make the same check; the instance can be built with unsupported rules and
        // fails only when it is used.
        EXPECT_EQ(tqStructureLayout(rules).computeMemberOffsetsOnce(klass, done), TQ_FAILURE) << int(p);
        EXPECT_EQ(members[1].getOffset(), 33) << "nothing written";
        EXPECT_EQ(klass.getObjectSize(), 44) << "nothing written";
        // The refused class must not be entered as done, or a later call with supported rules and
        // the same set would skip it.
        EXPECT_EQ(done.getSize(), 0);
    }
    EXPECT_TRUE(tqStructureLayout::isSupported(RULES_32));
    EXPECT_TRUE(tqStructureLayout::isSupported(RULES_64));
}

TEST_F(LayoutTest, LayoutsBeyondSixteenBitOffsetsFail)
{
    // Each member takes 30000 * 2 = 60000 bytes. Big uses the first two, so its largest offset is
    // 60000, which still fits in 16 bits. Bigger uses all three and would need 120000 for c.
    tqClassMember members[] = {tqTestMember("a", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, 30000),
                               tqTestMember("b", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, 30000),
                               tqTestMember("c", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, 30000)};
    tqClass big = tqTestClass("Big", nullptr, members, 2);
    EXPECT_EQ(layOut(big, RULES_32), TQ_SUCCESS) << "offsets up to 65535 are fine";
    EXPECT_EQ(members[1].getOffset(), 60000);
    EXPECT_EQ(big.getObjectSize(), 120000) << "the size itself is kept in 32 bits";
    tqClass bigger = tqTestClass("Bigger", nullptr, members, 3);
    EXPECT_EQ(layOut(bigger, RULES_32), TQ_FAILURE);
    // Unlike a refused pointer size, this failure comes during the layout, so the size has been
    // written although the result is an error. Callers must go by the result and not by the size.
    EXPECT_EQ(bigger.getObjectSize(), 180000);

    // A negative element count never moves the offset backwards.
    tqClassMember negative[] = {tqTestMember("n", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, -4),
                                tqTestMember("x", M::TYPE_INT32)};
    tqClass odd = tqTestClass("Odd", nullptr, negative, 2);
    // -4 * 4 would give -16 bytes. The member counts as taking no room, so x stays at 0 and the
    // class ends at 4, while the result still reports the failure.
    EXPECT_EQ(layOut(odd, RULES_32), TQ_FAILURE);
    EXPECT_EQ(negative[1].getOffset(), 0);
    EXPECT_EQ(odd.getObjectSize(), 4);
}

// Descriptors whose stored layout is already right are read and never written, so tables in
// read-only memory can be laid out.
const tqClassMember s_readOnlyMembers[] = {
    {"a", nullptr, nullptr, M::TYPE_INT8, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"b", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 4, nullptr},
};
// The size 8 and the offsets 0 and 4 are what RULES_32 gives for an INT8 followed by an INT32.
// They must stay in step with the layout, since a different result would be written into a const
// object, which is undefined. The cast is there because the constructor takes a pointer to
// non-const members.
const tqClass s_readOnlyClass("ReadOnly", nullptr, 8, nullptr, 0, nullptr, 0,
                              const_cast<tqClassMember*>(s_readOnlyMembers), 2, nullptr, nullptr, 0, 0);

TEST_F(LayoutTest, MatchingResultsAreNotWritten)
{
    tqStructureLayout::DoneSet done;
    EXPECT_EQ(
        tqStructureLayout::computeMemberOffsetsInplace(const_cast<tqClass&>(s_readOnlyClass), RULES_32, done),
        TQ_SUCCESS);
    EXPECT_EQ(s_readOnlyClass.getObjectSize(), 8);
}
} // namespace

// Descriptors from a file or a server may embed a class in itself, or name the same class twice at
// every level of a deep chain; the alignment of such a struct is found by visiting each class once,
// not once per path (2 to the 64 paths for the first, 2 to the 40 for the second).
TEST_F(LayoutTest, StructsNamedManyTimesAtEveryLevelAreVisitedOnce)
{
    // Only the alignment is asked for here. A layout of a class that contains itself is refused,
    // as the next test shows.
    tqClassMember selfMembers[3];
    tqClass self = tqTestClass("Self", nullptr, selfMembers, 3);
    selfMembers[0] = tqTestMember("a", M::TYPE_STRUCT, M::TYPE_VOID, &self);
    selfMembers[1] = tqTestMember("b", M::TYPE_ZERO, M::TYPE_STRUCT, &self);
    selfMembers[2] = tqTestMember("c", M::TYPE_INT32);
    const tqClassMember inSelf = tqTestMember("self", M::TYPE_STRUCT, M::TYPE_VOID, &self);
    // Both ways back into Self add nothing, so the 4 comes from the INT32 member c.
    EXPECT_EQ(tqStructureLayout::getMemberAlignment(inSelf, M::TYPE_STRUCT, 8), 4);

    const int depth = 40;
    // Link i owns the entries 2i and 2i + 1, and both name link i + 1. The one extra entry, at
    // index 80, belongs to the last class.
    std::vector<tqClassMember> members(2 * depth + 1);
    std::deque<tqClass> chain;
    for (int i = 0; i < depth; ++i)
    {
        chain.push_back(tqTestClass("Link", nullptr, &members[size_t(2 * i)], 2));
    }
    chain.push_back(tqTestClass("Last", nullptr, &members[size_t(2 * depth)], 1));
    for (int i = 0; i < depth; ++i)
    {
        members[size_t(2 * i)] = tqTestMember("x", M::TYPE_STRUCT, M::TYPE_VOID, &chain[size_t(i + 1)]);
        members[size_t(2 * i + 1)] = tqTestMember("y", M::TYPE_STRUCT, M::TYPE_VOID, &chain[size_t(i + 1)]);
    }
    members[size_t(2 * depth)] =
        tqTestMember("last", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, 0, M::ALIGN_16);
    const tqClassMember inChain = tqTestMember("chain", M::TYPE_STRUCT, M::TYPE_VOID, &chain[0]);
    // The 16 comes from the flag on the INT16 in the last class, so it has to be carried up
    // through all 40 levels. A visit cut short on the way would give a smaller value.
    EXPECT_EQ(tqStructureLayout::getMemberAlignment(inChain, M::TYPE_STRUCT, 4), 16);
}

// A class that contains itself has no size: directly, through a zero member standing for a struct,
// or through a class derived from it. Its sizes would depend on the order of the walk, and a copy by
// them would read past the object; the layout refuses it.
TEST_F(LayoutTest, ClassesThatContainThemselvesAreRefused)
{
    tqClassMember selfMembers[2];
    tqClass self = tqTestClass("Self", nullptr, selfMembers, 2);
    selfMembers[0] = tqTestMember("value", M::TYPE_INT32);
    selfMembers[1] = tqTestMember("again", M::TYPE_STRUCT, M::TYPE_VOID, &self);
    // The size would have to be 4 plus itself, which no number satisfies.
    EXPECT_EQ(layOut(self, RULES_32), TQ_FAILURE);

    tqClassMember zeroMembers[1];
    tqClass zero = tqTestClass("Zero", nullptr, zeroMembers, 1);
    zeroMembers[0] = tqTestMember("again", M::TYPE_ZERO, M::TYPE_STRUCT, &zero);
    EXPECT_EQ(layOut(zero, RULES_32), TQ_FAILURE);

    tqClassMember baseMembers[1];
    tqClass base = tqTestClass("Base", nullptr, baseMembers, 1);
    tqClassMember derivedMembers[] = {tqTestMember("value", M::TYPE_INT64)};
    tqClass derived = tqTestClass("Derived", &base, derivedMembers, 1);
    // Derived contains Base as its base part, and Base contains Derived as a member, so the cycle
    // runs through inheritance. It must be found from either end, hence the two calls.
    baseMembers[0] = tqTestMember("inner", M::TYPE_STRUCT, M::TYPE_VOID, &derived);
    EXPECT_EQ(layOut(derived, RULES_64), TQ_FAILURE);
    EXPECT_EQ(layOut(base, RULES_64), TQ_FAILURE);

    // Pointing at itself is fine.
    tqClassMember listMembers[1];
    tqClass list = tqTestClass("List", nullptr, listMembers, 1);
    listMembers[0] = tqTestMember("next", M::TYPE_POINTER, M::TYPE_STRUCT, &list);
    // A pointer takes 8 bytes whatever it points at, so the size of List doesn't depend on itself.
    EXPECT_EQ(layOut(list, RULES_64), TQ_SUCCESS);
    EXPECT_EQ(list.getObjectSize(), 8);
}
