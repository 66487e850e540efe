// Member views on a C++ object whose descriptors are built from offsetof: every accessor reads and
// writes exactly the bytes of its field.

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "Common/Base/Reflection/Access/tqMemberAccess.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Tests/Base/Support/tqReflectionTestUtil.h"

// The sample classes use plain inheritance, for which offsetof is supported by the compiler although
// the classes are not standard-layout.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
typedef tqClassMember M;

// Base part of the sample, there to show that a name is also looked up in the parent class. The
// array of three lets the index test see both the element it writes and its neighbour.
struct AccessBase
{
    tqInt16 m_id;
    tqInt16 m_triple[3];
    tqBool m_flag;
};

struct AccessInner
{
    tqInt32 m_count;
    tqReal m_scale;
};

// Most array fields have two elements, so that a test can write the second and see that the first
// is still zero. Fields and descriptors are tied together through s_sampleMembers and
// s_sampleOffsets, so a new field needs an entry in both.
struct AccessSample : AccessBase
{
    tqInt8 m_i8;
    tqUint8 m_u8;
    tqUint16 m_u16;
    tqInt32 m_i32;
    tqUint32 m_u32;
    tqInt64 m_i64;
    tqUint64 m_u64;
    tqReal m_real[2];
    tqUlong m_ulong;
    void* m_pointer[2];
    char* m_string[2];
    tqVector4 m_vector[2];
    tqMatrix3 m_matrix;
    tqRotation m_rotation;
    tqTransform m_transform[2];
    // A simple array: pointer and count, the next field right after the count.
    void* m_simpleData;
    tqInt32 m_simpleSize;
    // Stands guard behind the count. With 8-byte pointers the simple array ends after 12 bytes, so
    // a write rounded up to 16 would land here.
    tqInt32 m_afterSimple;
    tqArray<tqReal> m_arrays[2];
    tqVariant m_variant[2];
    AccessInner m_inner;
};

// No offsets are given here; the fixture's constructor sets them for all three member tables
// before a test body runs.
tqClassMember s_innerMembers[] = {
    tqTestMember("count", M::TYPE_INT32),
    tqTestMember("scale", M::TYPE_REAL),
};
tqClass s_innerClass("AccessInner", nullptr, sizeof(AccessInner), nullptr, 0, nullptr, 0, s_innerMembers, 2,
                     nullptr, nullptr, 0, 0);

tqClassMember s_baseMembers[] = {
    tqTestMember("id", M::TYPE_INT16),
    tqTestMember("triple", M::TYPE_INT16, M::TYPE_VOID, nullptr, nullptr, 3),
    tqTestMember("flag", M::TYPE_BOOL),
};
tqClass s_baseClass("AccessBase", nullptr, sizeof(AccessBase), nullptr, 0, nullptr, 0, s_baseMembers, 3,
                    nullptr, nullptr, 0, 0);

// The order must match s_sampleOffsets entry for entry, and some tests pick descriptors by
// position, such as index 3 for i32. The entry "simple" covers both m_simpleData and m_simpleSize,
// which is why 21 fields have 20 descriptors.
tqClassMember s_sampleMembers[] = {
    tqTestMember("i8", M::TYPE_INT8),
    tqTestMember("u8", M::TYPE_UINT8),
    tqTestMember("u16", M::TYPE_UINT16),
    tqTestMember("i32", M::TYPE_INT32),
    tqTestMember("u32", M::TYPE_UINT32),
    tqTestMember("i64", M::TYPE_INT64),
    tqTestMember("u64", M::TYPE_UINT64),
    tqTestMember("real", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 2),
    tqTestMember("ulong", M::TYPE_ULONG),
    tqTestMember("pointer", M::TYPE_POINTER, M::TYPE_VOID, nullptr, nullptr, 2),
    tqTestMember("string", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, nullptr, 2),
    tqTestMember("vector", M::TYPE_VECTOR4, M::TYPE_VOID, nullptr, nullptr, 2),
    tqTestMember("matrix", M::TYPE_MATRIX3),
    tqTestMember("rotation", M::TYPE_ROTATION),
    tqTestMember("transform", M::TYPE_TRANSFORM, M::TYPE_VOID, nullptr, nullptr, 2),
    tqTestMember("simple", M::TYPE_SIMPLEARRAY, M::TYPE_INT32),
    tqTestMember("afterSimple", M::TYPE_INT32),
    tqTestMember("arrays", M::TYPE_ARRAY, M::TYPE_REAL, nullptr, nullptr, 2),
    tqTestMember("variant", M::TYPE_VARIANT, M::TYPE_VOID, nullptr, nullptr, 2),
    tqTestMember("inner", M::TYPE_STRUCT, M::TYPE_VOID, &s_innerClass),
};
// Taken from the compiler and not from the layout code, so the accessors are checked against the
// true places of the fields. m_simpleSize has no entry, because the view of the simple array
// reaches it from m_simpleData.
const int s_sampleOffsets[] = {
    offsetof(AccessSample, m_i8),          offsetof(AccessSample, m_u8),
    offsetof(AccessSample, m_u16),         offsetof(AccessSample, m_i32),
    offsetof(AccessSample, m_u32),         offsetof(AccessSample, m_i64),
    offsetof(AccessSample, m_u64),         offsetof(AccessSample, m_real),
    offsetof(AccessSample, m_ulong),       offsetof(AccessSample, m_pointer),
    offsetof(AccessSample, m_string),      offsetof(AccessSample, m_vector),
    offsetof(AccessSample, m_matrix),      offsetof(AccessSample, m_rotation),
    offsetof(AccessSample, m_transform),   offsetof(AccessSample, m_simpleData),
    offsetof(AccessSample, m_afterSimple), offsetof(AccessSample, m_arrays),
    offsetof(AccessSample, m_variant),     offsetof(AccessSample, m_inner),
};
// The count 20 is repeated in the fixture's loop; it has to change there and in both tables
// together.
tqClass s_sampleClass("AccessSample", &s_baseClass, sizeof(AccessSample), nullptr, 0, nullptr, 0,
                      s_sampleMembers, 20, nullptr, nullptr, 0, 0);

class MemberAccessTest : public ::testing::Test
{
protected:
    MemberAccessTest()
    {
        // These offsets count from the start of AccessBase. They also hold in an AccessSample
        // because its single base lies at the very start of the object.
        s_baseMembers[0].setOffset(offsetof(AccessBase, m_id));
        s_baseMembers[1].setOffset(offsetof(AccessBase, m_triple));
        s_baseMembers[2].setOffset(offsetof(AccessBase, m_flag));
        s_innerMembers[0].setOffset(offsetof(AccessInner, m_count));
        s_innerMembers[1].setOffset(offsetof(AccessInner, m_scale));
        for (int i = 0; i < 20; ++i)
        {
            s_sampleMembers[i].setOffset(s_sampleOffsets[i]);
        }
        // The tests rely on this zero fill when they check that neighbouring elements were not
        // touched. The cast to void* states that clearing the raw bytes of a class object is
        // intended.
        std::memset(static_cast<void*>(&m_sample), 0, sizeof(m_sample));
    }

    // Looks the name up in the sample class and its parent and returns a view bound to m_sample,
    // so writing through the returned temporary changes the fixture's object. An unknown name
    // gives a view whose isOk() is false.
    tqMemberAccess view(const char* name)
    {
        return tqMemberAccess(tqVariant(&m_sample, &s_sampleClass), name);
    }

    AccessSample m_sample;
};

TEST_F(MemberAccessTest, ScalarAccessorsHitTheirFields)
{
    // The values need the full width or the sign of their type: 250 doesn't fit a signed byte, and
    // 1 << 40 doesn't fit 32 bits. An accessor of the wrong width or signedness would give back
    // something else.
    view("i8").asInt8() = -5;
    view("u8").asUint8() = 250;
    view("u16").asUint16() = 0xBEEF;
    view("i32").asInt32() = -123456;
    view("u32").asUint32() = 0xDEADBEEFu;
    view("i64").asInt64() = -(tqInt64(1) << 40);
    // All eight bytes differ, so a cut or shifted write shows up.
    view("u64").asUint64() = 0x0123456789ABCDEFull;
    view("real").asReal(1) = 2.5f;
    view("ulong").asUlong() = ~tqUlong(0) - 1;
    view("flag").asBool() = true;
    view("id").asInt16() = 77;
    EXPECT_EQ(m_sample.m_i8, -5);
    EXPECT_EQ(m_sample.m_u8, 250);
    EXPECT_EQ(m_sample.m_u16, 0xBEEF);
    EXPECT_EQ(m_sample.m_i32, -123456);
    EXPECT_EQ(m_sample.m_u32, 0xDEADBEEFu);
    EXPECT_EQ(m_sample.m_i64, -(tqInt64(1) << 40));
    EXPECT_EQ(m_sample.m_u64, 0x0123456789ABCDEFull);
    // Index 1 was written, so element 0 must still hold the zero from the fixture.
    EXPECT_EQ(m_sample.m_real[0], 0.0f);
    EXPECT_EQ(m_sample.m_real[1], 2.5f);
    EXPECT_EQ(m_sample.m_ulong, ~tqUlong(0) - 1);
    EXPECT_TRUE(m_sample.m_flag);
    EXPECT_EQ(m_sample.m_id, 77);

    // The other direction: a value stored in the field directly is seen through a view.
    m_sample.m_i32 = 99;
    EXPECT_EQ(view("i32").asInt32(), 99);
}

TEST_F(MemberAccessTest, ElementIndexStepsByTheElementSize)
{
    // Index 2 of a 16-bit array of three lies 4 bytes after the first element.
    tqMemberAccess triple = view("triple");
    ASSERT_TRUE(triple.isOk());
    // The accessors return references, so the distance between two elements can be measured in
    // bytes: 2 * 2 = 4.
    EXPECT_EQ(reinterpret_cast<char*>(&triple.asInt16(2)) - reinterpret_cast<char*>(&triple.asInt16(0)), 4);
    triple.asInt16(2) = -9;
    EXPECT_EQ(m_sample.m_triple[2], -9);
    EXPECT_EQ(m_sample.m_triple[1], 0);

    int target = 0;
    char text[] = "text";
    view("pointer").asPointer(1) = &target;
    view("string").asCstring(1) = text;
    EXPECT_EQ(m_sample.m_pointer[0], nullptr);
    EXPECT_EQ(m_sample.m_pointer[1], &target);
    EXPECT_EQ(m_sample.m_string[1], text);

    view("vector").asVector4(1).set(1, 2, 3, 4);
    // Component 2 of (1, 2, 3, 4), counted from 0, is 3.
    EXPECT_EQ(m_sample.m_vector[1](2), 3.0f);
    view("transform").asTransform(1).setIdentity();
    // An identity has 1 on its diagonal, here column 1, row 1. Element 0 was never set to
    // identity, so the same place there is still 0.
    EXPECT_EQ(m_sample.m_transform[1].getRotation().m_cols[1](1), 1.0f);
    EXPECT_EQ(m_sample.m_transform[0].getRotation().m_cols[1](1), 0.0f);

    view("matrix").asMatrix3().m_cols[2](0) = 6.0f;
    EXPECT_EQ(m_sample.m_matrix.m_cols[2](0), 6.0f);
    view("rotation").asRotation().m_cols[0](1) = 7.0f;
    EXPECT_EQ(m_sample.m_rotation.m_cols[0](1), 7.0f);

    // Comparing addresses is enough to show that index 1 steps over one whole array header, and
    // that asArray without an index means element 0.
    EXPECT_EQ(&view("arrays").asArrayElement<tqReal>(1), &m_sample.m_arrays[1]);
    EXPECT_EQ(&view("arrays").asArray<tqReal>(), &m_sample.m_arrays[0]);

    // The int is not an AccessInner, but the test just stores and compares the two pointers and
    // never reads the object through the class.
    view("variant").asVariant(1) = tqVariant(&target, &s_innerClass);
    EXPECT_EQ(m_sample.m_variant[1].m_object, &target);
    EXPECT_EQ(m_sample.m_variant[1].m_class, &s_innerClass);
    EXPECT_EQ(m_sample.m_variant[0].m_object, nullptr);
}

TEST_F(MemberAccessTest, SimpleArrayWritesOnlyItsTwoFields)
{
    m_sample.m_afterSimple = 0x5A5A5A5A;
    int values[3] = {1, 2, 3};
    tqMemberAccess simple = view("simple");
    // The assignment may write the pointer and the count and nothing more. Copying a whole C++
    // struct of those two would, with 8-byte pointers, also carry its 4 bytes of padding into
    // m_afterSimple.
    simple.asSimpleArray() = tqMemberAccess::SimpleArray(values, 3);
    EXPECT_EQ(m_sample.m_simpleData, values);
    EXPECT_EQ(m_sample.m_simpleSize, 3);
    EXPECT_EQ(m_sample.m_afterSimple, 0x5A5A5A5A) << "the field after the count is left alone";
    EXPECT_EQ(simple.asSimpleArray().m_size, 3);
    EXPECT_EQ(view("afterSimple").asInt32(), 0x5A5A5A5A);
}

TEST_F(MemberAccessTest, ViewsFindMembersOfTheWholeChain)
{
    tqMemberAccess id = view("id");
    ASSERT_TRUE(id.isOk());
    // The view refers to the descriptor in the parent's own table and not to a copy of it.
    EXPECT_EQ(&id.getClassMember(), &s_baseMembers[0]);
    EXPECT_EQ(id.getAddress(), &m_sample.m_id);

    tqMemberAccess explicitClass(&m_sample, s_sampleClass, "flag");
    EXPECT_EQ(explicitClass.getAddress(), &m_sample.m_flag);

    // With a descriptor given directly no name is looked up; the address is the object plus the
    // descriptor's offset.
    tqMemberAccess direct(&m_sample, s_sampleMembers[3]);
    EXPECT_EQ(direct.getAddress(), &m_sample.m_i32);

    tqMemberAccess copied(direct);
    EXPECT_EQ(copied.getAddress(), &m_sample.m_i32);
    // Assigning a view binds it to another member and doesn't write to the field it was bound to:
    // copied moves from m_i32 to m_id.
    copied = id;
    EXPECT_EQ(copied.getAddress(), &m_sample.m_id);
    copied.init(&m_sample, s_sampleMembers[0]);
    EXPECT_EQ(copied.getAddress(), &m_sample.m_i8);
}

TEST_F(MemberAccessTest, MissingMembersGiveInvalidViews)
{
    tqMemberAccess missing = view("nothing");
    EXPECT_FALSE(missing.isOk());
    EXPECT_EQ(missing.getClassMemberPointer(), nullptr);
    EXPECT_EQ(missing.getAddress(), nullptr);

    // Without a class there is nothing to search, so even a name that exists is not found.
    EXPECT_FALSE(tqMemberAccess(tqVariant(&m_sample, nullptr), "id").isOk());

    // A variant without object finds the member but gives no address to write through.
    tqMemberAccess noObject(tqVariant(nullptr, &s_sampleClass), "i32");
    EXPECT_FALSE(noObject.isOk());
    EXPECT_EQ(noObject.getClassMemberPointer(), &s_sampleMembers[3]);
    // A null object stays invalid when the descriptor is passed in directly, too.
    EXPECT_FALSE(tqMemberAccess(nullptr, s_sampleMembers[3]).isOk());
}

TEST_F(MemberAccessTest, EmbeddedStructs)
{
    tqMemberAccess inner = view("inner");
    ASSERT_TRUE(inner.isOk());
    EXPECT_EQ(inner.asStruct(), &m_sample.m_inner);

    // The variant pairs the address of the embedded field with the class named by its descriptor,
    // so it can serve as the start of a new view, as "count" shows below.
    const tqVariant object = inner.object();
    EXPECT_EQ(object.m_object, &m_sample.m_inner);
    EXPECT_EQ(object.m_class, &s_innerClass);

    // member() searches the embedded class, so the offset of "scale" is added to the address of
    // m_inner.
    inner.member("scale").asReal() = 1.25f;
    EXPECT_EQ(m_sample.m_inner.m_scale, 1.25f);
    tqMemberAccess(object, "count").asInt32() = 31;
    EXPECT_EQ(m_sample.m_inner.m_count, 31);

    EXPECT_FALSE(inner.member("missing").isOk());
    EXPECT_FALSE(view("i32").member("count").isOk()) << "a member without class has no members";
}
} // namespace

namespace
{
// The element strides of the pointer-holding accessors are the engine's member sizes under the host
// rules, so views and objects laid out by the engine agree element for element.
TEST(ReflectionMemberAccessStrides, StridesAreHostLayoutSizes)
{
    const tqStructureLayout::LayoutRules& host = tqStructureLayout::s_hostLayoutRules;
    struct Case
    {
        M::Type m_type;
        int m_stride;
    };
    // The simple array is the row where a plain sizeof would differ on a 64-bit host: its stride
    // must be the unrounded 12, where a struct of pointer and count takes 16.
    const Case cases[] = {
        {M::TYPE_POINTER, tqMemberAccess::POINTER_STRIDE},
        {M::TYPE_CSTRING, tqMemberAccess::CSTRING_STRIDE},
        {M::TYPE_ULONG, tqMemberAccess::ULONG_STRIDE},
        {M::TYPE_SIMPLEARRAY, tqMemberAccess::SIMPLEARRAY_STRIDE},
        {M::TYPE_ARRAY, tqMemberAccess::ARRAY_STRIDE},
        {M::TYPE_VARIANT, tqMemberAccess::VARIANT_STRIDE},
    };
    for (const Case& c : cases)
    {
        // No element count is given, so the size returned is that of a single element, which is
        // what a stride has to be.
        const tqClassMember m = tqTestMember("m", c.m_type, M::TYPE_VOID);
        EXPECT_EQ(c.m_stride, tqStructureLayout::getMemberSize(m, host, c.m_type)) << c.m_type;
    }
}
} // namespace
