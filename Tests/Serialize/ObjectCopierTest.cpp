// The object copier between the host layout, the 32-bit little-endian file layout {4,1,0,1} and a
// big-endian 32-bit layout {4,0,0,1}: body bytes and out-of-line data worked out by hand, relocations,
// defaults, ignored members, enums by name, and a copy from a foreign image back into the host layout.

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqReflectionTestUtil.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Serialize/Support/tqSerializeTestUtil.h"

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Base/System/Io/Writer/OffsetOnly/tqOffsetOnlyStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
// The member tables below pass tqTestMember a name, a type, an element or storage type, a class,
// an enum, a fixed count and flags, in that order. Trailing arguments are left off where they
// aren't needed.
typedef tqClassMember M;

// Host structures and their descriptors (offsets from offsetof, sizes from sizeof).

struct Target
{
    tqInt32 m_value;
};
// HostDescriptors sets just the size of this class, since a sole member of a plain struct lies at
// offset 0 under any rules.
tqClassMember s_targetMembers[] = {tqTestMember("value", M::TYPE_INT32)};
tqClass s_targetClass = tqTestClass("Target", nullptr, s_targetMembers, 1);

// The trailing pointer changes the stride of arrays of this struct: with 8-byte pointers an
// element takes 16 bytes, with 4-byte pointers 12. The offsets of a, b and the name are 0, 4 and 8
// in both cases, so a copy that steps by the wrong size shows from the second element on.
struct Inner
{
    tqInt16 m_a;
    tqReal m_b;
    const char* m_name;
};
tqClassMember s_innerMembers[] = {tqTestMember("a", M::TYPE_INT16), tqTestMember("b", M::TYPE_REAL),
                                  tqTestMember("name", M::TYPE_CSTRING)};
tqClass s_innerClass = tqTestClass("Inner", nullptr, s_innerMembers, 3);

// The 32-bit layout has no gaps: four bytes at 0, two halves at 4, two words at 8, two 64-bit
// values at 16, three reals at 32 and the ulong at 44 make 48 bytes. With an 8-byte ulong the host
// needs padding at 44, so offsets differ from there on.
struct Scalars
{
    tqBool m_bool;
    char m_char;
    tqInt8 m_int8;
    tqUint8 m_uint8;
    tqInt16 m_int16;
    tqUint16 m_uint16;
    tqInt32 m_int32;
    tqUint32 m_uint32;
    tqInt64 m_int64;
    tqUint64 m_uint64;
    tqReal m_reals[3];
    tqUlong m_ulong;
};
tqClassMember s_scalarsMembers[] = {tqTestMember("bool", M::TYPE_BOOL),
                                    tqTestMember("char", M::TYPE_CHAR),
                                    tqTestMember("int8", M::TYPE_INT8),
                                    tqTestMember("uint8", M::TYPE_UINT8),
                                    tqTestMember("int16", M::TYPE_INT16),
                                    tqTestMember("uint16", M::TYPE_UINT16),
                                    tqTestMember("int32", M::TYPE_INT32),
                                    tqTestMember("uint32", M::TYPE_UINT32),
                                    tqTestMember("int64", M::TYPE_INT64),
                                    tqTestMember("uint64", M::TYPE_UINT64),
                                    tqTestMember("reals", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 3),
                                    tqTestMember("ulong", M::TYPE_ULONG)};
tqClass s_scalarsClass = tqTestClass("Scalars", nullptr, s_scalarsMembers, 12);

// Each member is a multiple of 16 bytes and 16-byte aligned, so the struct is 76 floats without
// padding. The test that fills it as one flat float array depends on this.
struct Math
{
    alignas(16) tqReal m_vector[4];
    alignas(16) tqReal m_quaternion[4];
    alignas(16) tqReal m_matrix3[12];
    alignas(16) tqReal m_rotation[12];
    alignas(16) tqReal m_qsTransform[12];
    alignas(16) tqReal m_matrix4[16];
    alignas(16) tqReal m_transform[16];
};
tqClassMember s_mathMembers[] = {
    tqTestMember("vector", M::TYPE_VECTOR4),          tqTestMember("quaternion", M::TYPE_QUATERNION),
    tqTestMember("matrix3", M::TYPE_MATRIX3),         tqTestMember("rotation", M::TYPE_ROTATION),
    tqTestMember("qsTransform", M::TYPE_QSTRANSFORM), tqTestMember("matrix4", M::TYPE_MATRIX4),
    tqTestMember("transform", M::TYPE_TRANSFORM)};
tqClass s_mathClass = tqTestClass("Math", nullptr, s_mathMembers, 7);

// Under 4-byte pointers the slots lie at 0, 4, 8 and 12, the variant takes 16 to 24, the ulong is
// at 24, the null string at 28 and the two pointers at 32 and 36. The expected bytes and fixups of
// the tests are read off these offsets.
struct Pointers
{
    const char* m_cstring;
    char* m_charPointer;
    Target* m_pointer;
    void* m_function;
    tqVariant m_variant;
    tqUlong m_ulong;
    const char* m_null;
    Target* m_twoPointers[2];
};
// The order matters to the tests, which fetch members by index: 2 is the struct pointer and 5 the
// ulong.
tqClassMember s_pointersMembers[] = {
    tqTestMember("cstring", M::TYPE_CSTRING),
    tqTestMember("charPointer", M::TYPE_POINTER, M::TYPE_CHAR),
    tqTestMember("pointer", M::TYPE_POINTER, M::TYPE_STRUCT, &s_targetClass),
    tqTestMember("function", M::TYPE_FUNCTIONPOINTER),
    tqTestMember("variant", M::TYPE_VARIANT),
    tqTestMember("ulong", M::TYPE_ULONG),
    tqTestMember("null", M::TYPE_CSTRING),
    tqTestMember("twoPointers", M::TYPE_POINTER, M::TYPE_STRUCT, &s_targetClass, nullptr, 2)};
tqClass s_pointersClass = tqTestClass("Pointers", nullptr, s_pointersMembers, 8);

tqClassEnumItem s_colorItems[] = {{1, "RED"}, {2, "GREEN"}, {4, "BLUE"}};
tqClassEnum s_colorEnum = {"Color", s_colorItems, 3, nullptr, 0};

// Under 4-byte pointers a tqArray takes 12 bytes, a simple array 8 and the homogeneous array 12,
// which puts the members at 0, 12, 20, 32, 40, 52, 60, 72, 84, 96 and 104, and the end at 112.
struct Arrays
{
    tqArray<tqInt32> m_ints;
    tqSimpleArray m_vectors;
    tqArray<const char*> m_strings;
    tqSimpleArray m_pointers;
    tqArray<Inner> m_inners;
    tqSimpleArray m_variants;
    tqArray<tqUlong> m_ulongs;
    tqHomogeneousArray m_homogeneous;
    tqArray<tqInt32> m_empty;
    tqSimpleArray m_voids;
    tqSimpleArray m_enums;
};
// The second type is the element type. Tests index this table too: 3 is the pointer array, 4 the
// struct array and 7 the homogeneous array, so a new member belongs at the end.
tqClassMember s_arraysMembers[] = {
    tqTestMember("ints", M::TYPE_ARRAY, M::TYPE_INT32),
    tqTestMember("vectors", M::TYPE_SIMPLEARRAY, M::TYPE_VECTOR4),
    tqTestMember("strings", M::TYPE_ARRAY, M::TYPE_CSTRING),
    tqTestMember("pointers", M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, &s_targetClass),
    tqTestMember("inners", M::TYPE_ARRAY, M::TYPE_STRUCT, &s_innerClass),
    tqTestMember("variants", M::TYPE_SIMPLEARRAY, M::TYPE_VARIANT),
    tqTestMember("ulongs", M::TYPE_ARRAY, M::TYPE_ULONG),
    tqTestMember("homogeneous", M::TYPE_HOMOGENEOUSARRAY),
    tqTestMember("empty", M::TYPE_ARRAY, M::TYPE_INT32),
    tqTestMember("voids", M::TYPE_SIMPLEARRAY, M::TYPE_VOID),
    tqTestMember("enums", M::TYPE_SIMPLEARRAY, M::TYPE_ENUM, nullptr, &s_colorEnum)};
tqClass s_arraysClass = tqTestClass("Arrays", nullptr, s_arraysMembers, 11);

// The in-place array stands between two plain members so that the test can see whether skipping it
// disturbs the one that follows.
struct Outer
{
    tqInt32 m_before;
    Inner m_inner;
    Inner m_pair[2];
    tqInplaceArray<tqInt32, 2> m_inplace;
    tqInt32 m_after;
};

tqClassMember s_outerMembers[] = {
    tqTestMember("before", M::TYPE_INT32), tqTestMember("inner", M::TYPE_STRUCT, M::TYPE_VOID, &s_innerClass),
    tqTestMember("pair", M::TYPE_STRUCT, M::TYPE_VOID, &s_innerClass, nullptr, 2),
    tqTestMember("inplace", M::TYPE_INPLACEARRAY, M::TYPE_INT32), tqTestMember("after", M::TYPE_INT32)};
tqClass s_outerClass = tqTestClass("Outer", nullptr, s_outerMembers, 5);

// The array reference fixes N to the table's length, so the list must hold at least N offsets in
// the table's order. Offsets are cut to 16 bits, which limits these structs to less than 64 KB.
template <int N> void setOffsets(tqClassMember (&members)[N], const std::vector<size_t>& offsets)
{
    for (int i = 0; i < N; ++i)
    {
        members[i].m_offset = tqUint16(offsets[size_t(i)]);
    }
}

// Host layouts from the compiler.
struct HostDescriptors
{
    HostDescriptors()
    {
        s_targetClass.m_objectSize = sizeof(Target);
        s_innerClass.m_objectSize = sizeof(Inner);
        setOffsets(s_innerMembers, {offsetof(Inner, m_a), offsetof(Inner, m_b), offsetof(Inner, m_name)});
        s_scalarsClass.m_objectSize = sizeof(Scalars);
        setOffsets(s_scalarsMembers,
                   {offsetof(Scalars, m_bool), offsetof(Scalars, m_char), offsetof(Scalars, m_int8),
                    offsetof(Scalars, m_uint8), offsetof(Scalars, m_int16), offsetof(Scalars, m_uint16),
                    offsetof(Scalars, m_int32), offsetof(Scalars, m_uint32), offsetof(Scalars, m_int64),
                    offsetof(Scalars, m_uint64), offsetof(Scalars, m_reals), offsetof(Scalars, m_ulong)});
        s_mathClass.m_objectSize = sizeof(Math);
        setOffsets(s_mathMembers,
                   {offsetof(Math, m_vector), offsetof(Math, m_quaternion), offsetof(Math, m_matrix3),
                    offsetof(Math, m_rotation), offsetof(Math, m_qsTransform), offsetof(Math, m_matrix4),
                    offsetof(Math, m_transform)});
        s_pointersClass.m_objectSize = sizeof(Pointers);
        setOffsets(s_pointersMembers, {offsetof(Pointers, m_cstring), offsetof(Pointers, m_charPointer),
                                       offsetof(Pointers, m_pointer), offsetof(Pointers, m_function),
                                       offsetof(Pointers, m_variant), offsetof(Pointers, m_ulong),
                                       offsetof(Pointers, m_null), offsetof(Pointers, m_twoPointers)});
        s_arraysClass.m_objectSize = sizeof(Arrays);
        setOffsets(s_arraysMembers,
                   {offsetof(Arrays, m_ints), offsetof(Arrays, m_vectors), offsetof(Arrays, m_strings),
                    offsetof(Arrays, m_pointers), offsetof(Arrays, m_inners), offsetof(Arrays, m_variants),
                    offsetof(Arrays, m_ulongs), offsetof(Arrays, m_homogeneous), offsetof(Arrays, m_empty),
                    offsetof(Arrays, m_voids), offsetof(Arrays, m_enums)});
        s_outerClass.m_objectSize = sizeof(Outer);
        setOffsets(s_outerMembers,
                   {offsetof(Outer, m_before), offsetof(Outer, m_inner), offsetof(Outer, m_pair),
                    offsetof(Outer, m_inplace), offsetof(Outer, m_after)});
    }
};
// Must stay below the tables it fills: within one source file, statics are initialised in the
// order of their definition. Descriptors declared further down are out of its reach, so the tests
// that use them set their sizes and offsets themselves.
const HostDescriptors s_hostDescriptors;

// Descriptor copies laid out for other rules.
class Layouts
{
public:
    // Layout is computed in place, which is why it runs on a copy: done on the host descriptor it
    // would overwrite the compiler's offsets that describe the source objects.
    const tqClass& get(const tqClass& host, const tqStructureLayout::LayoutRules& rules)
    {
        // Rules are told apart by their name alone, so two sets for which tqRulesName gives the
        // same text would share a copy.
        const std::string key = tqRulesName(rules);
        auto& copy = m_copies[key];
        if (!copy)
        {
            copy = std::make_unique<tqDescriptorCopy>();
        }
        tqClass* c = copy->copyOf(&host);
        tqStructureLayout::DoneSet done;
        tqStructureLayout::computeMemberOffsetsInplace(*c, rules, done);
        return *c;
    }

private:
    std::map<std::string, std::unique_ptr<tqDescriptorCopy>> m_copies;
};

// The first argument is the pointer size in bytes, the second is nonzero for little-endian.
const tqStructureLayout::LayoutRules LE32 = tqRules(4, 1);
const tqStructureLayout::LayoutRules BE32 = tqRules(4, 0);

// The bytes and relocations stay here after the writer and copier of one run are gone. Global
// relocations hold addresses of the source's own objects, so the source must live until they are
// checked.
struct Output
{
    tqArray<char> bytes;
    tqRelocationInfo relocations;
    // Starts as a failure so that success can come from nowhere but a copyObject call.
    tqResult result = TQ_FAILURE;
};

// Runs one copy with a fresh writer and copier. The result is stored and not checked here, which
// leaves it to the caller to decide whether a failure ends the test. With null classes,
// homogeneous array elements are written in the class the source object names.
void copy(Output& out, const void* object, const tqClass& sourceClass, const tqClass& targetClass,
          const tqStructureLayout::LayoutRules& sourceRules,
          const tqStructureLayout::LayoutRules& targetRules,
          tqUint32 options = tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS,
          tqObjectCopier::TargetClassSource* classes = nullptr)
{
    // The writer borrows the array, so the bytes remain in the output once the writer is
    // destroyed.
    tqArrayStreamWriter writer(&out.bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqObjectCopier copier(sourceRules, targetRules, options);
    copier.setTargetClassSource(classes);
    out.result = copier.copyObject(object, sourceClass, &writer, targetClass, out.relocations);
}

// Keeps the recorded order, so tests that compare the whole list also fix the order in which the
// copier visits members. Each pair is the slot to patch, then the offset of the data it must point
// to.
std::vector<std::pair<int, int>> locals(const tqRelocationInfo& r)
{
    std::vector<std::pair<int, int>> v;
    for (const tqRelocationInfo::Local& l : r.m_local)
    {
        v.push_back({l.m_fromOffset, l.m_toOffset});
    }
    return v;
}

// A comparable copy of a global relocation: the slot, the address it names, the class recorded
// with it and its flag.
struct GlobalEntry
{
    int from;
    const void* target;
    const tqClass* klass;
    int flag;
    // Lets whole vectors of entries be compared with one EXPECT_EQ. Targets and classes compare by
    // address, so an equal-looking descriptor from another copy doesn't match.
    bool operator==(const GlobalEntry& o) const
    {
        return from == o.from && target == o.target && klass == o.klass && flag == o.flag;
    }
};

std::vector<GlobalEntry> globals(const tqRelocationInfo& r)
{
    std::vector<GlobalEntry> v;
    for (const tqRelocationInfo::Global& g : r.m_global)
    {
        v.push_back({g.m_fromOffset, g.m_toAddress, g.m_toClass, g.m_flag});
    }
    return v;
}

// Google Test builds a new fixture for each test, so the error list and the cached layouts start
// out empty every time. Within a test they add up, and loops that count reports must clear the
// list themselves.
class ObjectCopierTest : public ::testing::Test
{
protected:
    // Declared first, so it is constructed before the error recorder and the layouts and destroyed
    // after them.
    tqTestMemory m_memory;
    tqRecordingError m_errors;
    Layouts m_layouts;
};

// Scalars and math types: every value at its target offset in the target byte order.

Scalars makeScalars()
{
    Scalars s = {};
    s.m_bool = true;
    s.m_char = 'q';
    s.m_int8 = -2;
    s.m_uint8 = 0xF1;
    s.m_int16 = -300;
    s.m_uint16 = 0xBEEF;
    s.m_int32 = -70000;
    s.m_uint32 = 0xDEADBEEF;
    s.m_int64 = -0x123456789LL;
    s.m_uint64 = 0x0102030405060708ULL;
    s.m_reals[0] = 1.5f;
    s.m_reals[1] = -2.25f;
    s.m_reals[2] = 1e-3f;
    // Fits in 32 bits, so the 4-byte slot of the target holds the whole value. Cutting off a wider
    // one is tested separately.
    s.m_ulong = tqUlong(0x12345678);
    return s;
}

// Offsets are worked out by hand rather than taken from the descriptor, so a mistake in the
// computed layout can't hide in the expected result. The flag changes only the byte order, as both
// targets share the same offsets.
tqExpectedBytes expectedScalars32(bool little)
{
    tqExpectedBytes e(little, 48);
    // As a byte, -2 is 0xFE. Single bytes read the same in both byte orders.
    e.u8(0, 1).u8(1, 'q').u8(2, 0xFE).u8(3, 0xF1);
    e.u16(4, tqUint16(-300)).u16(6, 0xBEEF);
    e.u32(8, tqUint32(-70000)).u32(12, 0xDEADBEEF);
    e.u64(16, tqUint64(-0x123456789LL)).u64(24, 0x0102030405060708ULL);
    e.f32(32, 1.5f).f32(36, -2.25f).f32(40, 1e-3f);
    e.u32(44, 0x12345678);
    return e;
}

// Each value must land at its 32-bit offset in the wanted byte order, with no fixups except the
// one that names the object's class.
TEST_F(ObjectCopierTest, ScalarsTakeTheTargetOffsetsAndByteOrder)
{
    const Scalars s = makeScalars();
    struct Case
    {
        tqStructureLayout::LayoutRules rules;
    } cases[] = {{LE32}, {BE32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(tqRulesName(c.rules));
        const tqClass& target = m_layouts.get(s_scalarsClass, c.rules);
        // 48 is a multiple of 16 already, so the output has no padding after the body and its
        // length equals the object size.
        ASSERT_EQ(target.getObjectSize(), 48);
        Output out;
        copy(out, &s, s_scalarsClass, target, tqStructureLayout::s_hostLayoutRules, c.rules);
        ASSERT_EQ(out.result, TQ_SUCCESS);
        TQ_EXPECT_BYTES(tqBytesOf(out.bytes), expectedScalars32(c.rules.m_littleEndian != 0).bytes());
        EXPECT_TRUE(out.relocations.m_local.isEmpty());
        EXPECT_TRUE(out.relocations.m_global.isEmpty());
        // The one virtual fixup ties the start of the object to its class by name, which is what
        // lets a reader find the type without a pointer.
        ASSERT_EQ(out.relocations.m_virtual.getSize(), 1);
        EXPECT_EQ(out.relocations.m_virtual[0].m_fromOffset, 0);
        EXPECT_STREQ(out.relocations.m_virtual[0].m_toClassName, "Scalars");
    }
    EXPECT_TRUE(m_errors.m_reports.empty());
}

TEST_F(ObjectCopierTest, HostToHostKeepsTheObjectAndPadsTo16)
{
    const Scalars s = makeScalars();
    Output out;
    copy(out, &s, s_scalarsClass, s_scalarsClass, tqStructureLayout::s_hostLayoutRules,
         tqStructureLayout::s_hostLayoutRules);
    ASSERT_EQ(out.result, TQ_SUCCESS);
    // Rounds up to the next multiple of 16. With an object size of 56, (56 + 15) / 16 is 4, which
    // gives 64 bytes.
    ASSERT_EQ(out.bytes.getSize(), int((sizeof(Scalars) + 15) / 16 * 16));
    Scalars back;
    // Copies just the struct's own size, leaving the padding at the end of the output unread.
    // Fields are compared instead of raw bytes because the struct can have gaps whose content
    // means nothing.
    std::memcpy(&back, out.bytes.begin(), sizeof(back));
    EXPECT_EQ(back.m_int64, s.m_int64);
    EXPECT_EQ(back.m_uint16, s.m_uint16);
    EXPECT_EQ(back.m_reals[2], s.m_reals[2]);
    EXPECT_EQ(back.m_ulong, s.m_ulong);
}

// Numbers each float of the struct and expects the same numbers at the same places, so two swapped
// words or a matrix column left out would show.
TEST_F(ObjectCopierTest, MathTypesAreSwappedWordByWord)
{
    Math m;
    // Treating the struct as a flat array works because it has no padding: 304 bytes are exactly
    // 76 floats, and each of them belongs to a member.
    float* all = reinterpret_cast<float*>(&m);
    for (size_t i = 0; i < sizeof(Math) / 4; ++i)
    {
        all[i] = float(i) + 0.5f;
    }
    for (const tqStructureLayout::LayoutRules& rules : {LE32, BE32})
    {
        SCOPED_TRACE(tqRulesName(rules));
        const tqClass& target = m_layouts.get(s_mathClass, rules);
        // 4 + 4 + 12 + 12 + 12 + 16 + 16 floats are 76, times 4 bytes. The size doesn't depend on
        // the pointer size, as the class holds no pointers.
        ASSERT_EQ(target.getObjectSize(), 304);
        Output out;
        copy(out, &m, s_mathClass, target, tqStructureLayout::s_hostLayoutRules, rules);
        tqExpectedBytes e(rules.m_littleEndian != 0, 304);
        // The 12-float types are checked in full, including the fourth float of each group of
        // four.
        for (int i = 0; i < 76; ++i)
        {
            e.f32(size_t(i) * 4, float(i) + 0.5f);
        }
        TQ_EXPECT_BYTES(tqBytesOf(out.bytes), e.bytes());
    }
}

// Pointers, strings, function pointers, variants and ULONG.

TEST_F(ObjectCopierTest, PointersBecomeZeroSlotsWithFixups)
{
    Target t1 = {7}, t2 = {8};
    char charData[] = "de";
    Pointers p = {};
    p.m_cstring = "abc";
    p.m_charPointer = charData;
    p.m_pointer = &t1;
    // Not null on purpose: the slot at 12 must still come out as zero, and no fixup may name it.
    p.m_function = reinterpret_cast<void*>(&makeScalars);
    // A set variant yields two global fixups, one for the object at 16 and one for its class at
    // 20.
    p.m_variant.set(&t1, &s_targetClass);
    p.m_ulong = tqUlong(0x1234567890ULL);
    p.m_null = nullptr;
    p.m_twoPointers[0] = &t2;
    // The first of the two pointers is set and the second null, so exactly one fixup is expected
    // for the pair, at 32 and not at 36.
    p.m_twoPointers[1] = nullptr;

    for (const tqStructureLayout::LayoutRules& rules : {LE32, BE32})
    {
        SCOPED_TRACE(tqRulesName(rules));
        const tqClass& target = m_layouts.get(s_pointersClass, rules);
        ASSERT_EQ(target.getObjectSize(), 40);
        // Fixups of a declared pointer carry the class from the target descriptor, while a
        // variant's fixup carries the class stored in the variant, here the host one.
        const tqClass* targetOfPointer = target.getMember(2).m_class;
        Output out;
        copy(out, &p, s_pointersClass, target, tqStructureLayout::s_hostLayoutRules, rules);
        ASSERT_EQ(out.result, TQ_SUCCESS);

        // Body 40 bytes, zeros to 48, "abc" to 64, "de" to 80. A 64-bit value in a 4-byte slot keeps
        // its low half.
        tqExpectedBytes e(rules.m_littleEndian != 0, 80);
        // The low 32 bits of 0x1234567890 are 0x34567890. The other words of the body are expected
        // to be zero.
        e.u32(24, 0x34567890);
        e.text(48, "abc", 4).text(64, "de", 3);
        TQ_EXPECT_BYTES(tqBytesOf(out.bytes), e.bytes());

        // The null string at 28 and the function pointer at 12 are absent from both this list and
        // the next.
        EXPECT_EQ(locals(out.relocations), (std::vector<std::pair<int, int>>{{0, 48}, {4, 64}}));
        EXPECT_EQ(globals(out.relocations),
                  (std::vector<GlobalEntry>{{8, &t1, targetOfPointer, 0},
                                            {16, &t1, &s_targetClass, 0},
                                            {20, &s_targetClass, tqGetClassOfClasses(), 0},
                                            {32, &t2, targetOfPointer, 0}}));
    }
}

// Runs both directions: an 8-byte host value into wider and narrower targets, then a 4-byte source
// value into an 8-byte slot.
TEST_F(ObjectCopierTest, UlongTakesTheTargetPointerSize)
{
    Pointers p = {};
    p.m_ulong = tqUlong(0x1122334455667788ULL);
    struct Case
    {
        tqStructureLayout::LayoutRules rules;
        std::uint64_t expected; // an 8-byte target keeps all bits, a 4-byte one the low half
    } cases[] = {{tqRules(8, 1), 0x1122334455667788ULL},
                 {tqRules(8, 0), 0x1122334455667788ULL},
                 {tqRules(4, 1), 0x55667788ULL}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(tqRulesName(c.rules));
        const tqClass& target = m_layouts.get(s_pointersClass, c.rules);
        // The slot moves with the pointer size: six pointer-sized slots come before it, two of
        // them in the variant, so it lies at 24 or at 48.
        const size_t at = size_t(target.getMember(5).getOffset());
        const int size = c.rules.m_bytesInPointer;
        Output out;
        copy(out, &p, s_pointersClass, target, tqStructureLayout::s_hostLayoutRules, c.rules);
        // Holds just the one value, built at offset 0, and is compared with a slice of the output
        // that starts at the slot. The rest of the object is covered by other tests.
        tqExpectedBytes e(c.rules.m_littleEndian != 0);
        e.put(0, c.expected, size);
        TQ_EXPECT_BYTES(tqBytesOf(out.bytes, at, size_t(size)), e.bytes());
    }

    // A 32-bit value widened to an 8-byte slot has a zero high half.
    const tqClass& source = m_layouts.get(s_pointersClass, LE32);
    // A second reference from the same cache. The first stays valid because the two rule sets have
    // different names and so separate copies.
    const tqClass& target = m_layouts.get(s_pointersClass, tqRules(8, 1));
    // 40 bytes is the size of the class under these rules. The pointer slots are zero, so the
    // copier meets no 32-bit pointer that it would have to follow in host memory.
    std::vector<char> image(40, 0);
    tqExpectedBytes value(true);
    // The top bit is set on purpose: widening with sign extension would give a high half of
    // 0xFFFFFFFF instead of zero.
    value.u32(0, 0x89ABCDEF);
    std::memcpy(image.data() + source.getMember(5).getOffset(), value.bytes().data(), 4);
    Output out;
    copy(out, image.data(), source, target, LE32, tqRules(8, 1));
    tqExpectedBytes e(true);
    e.u64(0, 0x89ABCDEFULL);
    TQ_EXPECT_BYTES(tqBytesOf(out.bytes, size_t(target.getMember(5).getOffset()), 8), e.bytes());
}

// Arrays of every kind.

// Gives the elements of homogeneous arrays in a laid-out copy of their class.
class LayoutClassSource : public tqObjectCopier::TargetClassSource
{
public:
    LayoutClassSource(Layouts& layouts, const tqStructureLayout::LayoutRules& rules)
        : m_layouts(layouts), m_rules(rules)
    {
    }
    const tqClass* getTargetClass(const tqClass& sourceClass) override
    {
        return &m_layouts.get(sourceClass, m_rules);
    }

private:
    Layouts& m_layouts;
    tqStructureLayout::LayoutRules m_rules;
};

// Holds an Arrays object together with the memory it points to. The pointers lead into this very
// object, so it must not be copied or moved, and it must outlive any output whose global fixups
// name t1.
struct ArraysFixture
{
    Target t1 = {1};
    tqInt32 ints[3] = {1, 2, 3};
    alignas(16) tqReal vectors[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A null between two strings checks that it takes a slot but gets neither text nor a fixup.
    const char* strings[3] = {"x", nullptr, "yz"};
    Target* pointers[2] = {&t1, nullptr};
    Inner inners[2] = {{1, 1.5f, "p"}, {2, 2.5f, nullptr}};
    tqVariant variants[2] = {tqVariant(&t1, &s_targetClass), tqVariant()};
    // The second value needs 33 bits. In a 4-byte slot just the low half remains, which is 7.
    tqUlong ulongs[2] = {5, tqUlong(0x100000007ULL)};
    Inner homogeneous[1] = {{3, 3.5f, "q"}};
    tqInt8 enums[2] = {1, 2};
    Arrays a;

    ArraysFixture()
    {
        // The arrays refer to the buffers above instead of owning them, with size and capacity set
        // to the same number. The untouched m_empty covers the case of no elements.
        a.m_ints.setDataUserFree(ints, 3, 3);
        a.m_vectors = {vectors, 2};
        a.m_strings.setDataUserFree(strings, 3, 3);
        a.m_pointers = {pointers, 2};
        a.m_inners.setDataUserFree(inners, 2, 2);
        a.m_variants = {variants, 2};
        a.m_ulongs.setDataUserFree(ulongs, 2, 2);
        a.m_homogeneous = {&s_innerClass, homogeneous, 1};
        // Three elements of no known type: the copier can't tell their size, so the test expects a
        // count of 0 and no data.
        a.m_voids = {ints, 3};
        a.m_enums = {enums, 2};
    }
};

// Checks the whole 320-byte image at once: 112 bytes of array headers, then the data of each
// member in the order of the descriptor, with the strings of a member following its elements.
TEST_F(ObjectCopierTest, ArraysOfEveryKind)
{
    ArraysFixture f;
    for (const tqStructureLayout::LayoutRules& rules : {LE32, BE32})
    {
        SCOPED_TRACE(tqRulesName(rules));
        const bool little = rules.m_littleEndian != 0;
        const tqClass& target = m_layouts.get(s_arraysClass, rules);
        ASSERT_EQ(target.getObjectSize(), 112);
        LayoutClassSource classes(m_layouts, rules);
        // Each pass reports the enum array once, and the check below expects exactly one report,
        // so those of the pass before must go.
        m_errors.m_reports.clear();
        Output out;
        copy(out, &f.a, s_arraysClass, target, tqStructureLayout::s_hostLayoutRules, rules,
             tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS, &classes);
        ASSERT_EQ(out.result, TQ_SUCCESS);

        // Starts as zeros, so the pointer slots, the gaps and the pointer and variant elements
        // need no entry of their own below.
        tqExpectedBytes e(little, 320);
        // Bodies: {data, size, capacity} for tqArray, {data, size} for simple arrays, {class, data, size}
        // for the homogeneous array.
        e.u32(4, 3).u32(8, 0xC0000003);   // ints
        e.u32(16, 2);                     // vectors
        e.u32(24, 3).u32(28, 0xC0000003); // strings
        e.u32(36, 2);                     // pointers
        e.u32(44, 2).u32(48, 0xC0000002); // inners
        e.u32(56, 2);                     // variants
        // The capacity word of a tqArray is its size with the two top bits set: two elements give
        // 0xC0000002 and none gives 0xC0000000.
        e.u32(64, 2).u32(68, 0xC0000002); // ulongs
        // The homogeneous array begins at 72 with its class, then data at 76 and the count at 80.
        e.u32(80, 1);                     // homogeneous
        e.u32(88, 0).u32(92, 0xC0000000); // empty
        e.u32(100, 0);                    // voids
        // The count of 2 is kept although no elements are written, as the fixup at 104 and the
        // error report below show.
        e.u32(108, 2);                    // enums
        // Out of line, each member's data padded to 16.
        e.u32(112, 1).u32(116, 2).u32(120, 3);
        // The three ints end at 124, so the vectors start at 128 and fill 32 bytes up to 160.
        for (int i = 0; i < 8; ++i)
        {
            e.f32(128 + size_t(i) * 4, float(i + 1));
        }
        // The three string slots take 160 to 172 and the texts follow directly. Within a string
        // array they are packed without alignment, so "yz" begins at 174, right after "x" and its
        // terminator.
        e.text(172, "x", 2).text(174, "yz", 3);
        e.u16(208, 1).f32(212, 1.5f).u16(220, 2).f32(224, 2.5f).text(240, "p", 2);
        // Two 4-byte slots at 272 end at 280, so the next member's data starts at 288.
        e.u32(272, 5).u32(276, 7);
        e.u16(288, 3).f32(292, 3.5f).text(304, "q", 2);
        TQ_EXPECT_BYTES(tqBytesOf(out.bytes), e.bytes());

        // A member's own fixup comes before those of its elements, such as 20 before 160 and 168.
        // Slot 164 is missing because that string is null, and the empty and void arrays have no
        // entry. The enum array points to 320, the end of the image, since it adds no bytes.
        EXPECT_EQ(locals(out.relocations), (std::vector<std::pair<int, int>>{{0, 112},
                                                                             {12, 128},
                                                                             {20, 160},
                                                                             {160, 172},
                                                                             {168, 174},
                                                                             {32, 192},
                                                                             {40, 208},
                                                                             {216, 240},
                                                                             {52, 256},
                                                                             {60, 272},
                                                                             {76, 288},
                                                                             {296, 304},
                                                                             {104, 320}}));
        // The order is that of the members, not of the offsets: the homogeneous array's class slot
        // at 72 comes last. That fixup is the one with flag 1, and it names the host class even
        // though the elements were laid out by the class source.
        EXPECT_EQ(globals(out.relocations),
                  (std::vector<GlobalEntry>{{192, &f.t1, target.getMember(3).m_class, 0},
                                            {256, &f.t1, &s_targetClass, 0},
                                            {260, &s_targetClass, tqGetClassOfClasses(), 0},
                                            {72, &s_innerClass, tqGetClassOfClasses(), 1}}));
        // An enum element type has no plain form.
        ASSERT_EQ(m_errors.m_reports.size(), 1u);
        EXPECT_EQ(m_errors.m_reports[0].id, 0x747E1E03u);
        EXPECT_EQ(m_errors.m_reports[0].text, "Unknown class member found during write of plain data array.");
    }
}

// Runs without a class source, so the element's layout must come from the class the array itself
// names.
TEST_F(ObjectCopierTest, HomogeneousElementsWithoutClassSourceKeepTheirClass)
{
    ArraysFixture f;
    const tqClass& target = m_layouts.get(s_arraysClass, tqStructureLayout::s_hostLayoutRules);
    Output out;
    copy(out, &f.a, s_arraysClass, target, tqStructureLayout::s_hostLayoutRules,
         tqStructureLayout::s_hostLayoutRules);
    // The element is written with the host class (16 bytes: a, b at 4, name at 8).
    const int dataFixup = target.getMember(7).getOffset() + 8;
    // Stays -1 if no fixup starts at the data slot, and the assertion below then stops the test
    // before the bytes are read.
    int data = -1;
    for (const tqRelocationInfo::Local& l : out.relocations.m_local)
    {
        if (l.m_fromOffset == dataFixup)
        {
            data = l.m_toOffset;
        }
    }
    ASSERT_GE(data, 0);
    tqInt16 a;
    tqReal b;
    std::memcpy(&a, out.bytes.begin() + data, 2);
    std::memcpy(&b, out.bytes.begin() + data + 4, 4);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3.5f);
}

// Without a class the element size is unknown, so the copier must warn, write a count of 0 and
// record no class fixup.
TEST_F(ObjectCopierTest, HomogeneousArrayWithoutClassIsEmptyWithAWarning)
{
    ArraysFixture f;
    f.a.m_homogeneous.m_class = nullptr;
    const tqClass& target = m_layouts.get(s_arraysClass, LE32);
    Output out;
    copy(out, &f.a, s_arraysClass, target, tqStructureLayout::s_hostLayoutRules, LE32);
    tqUint32 size;
    // The array starts at 72 in this layout, and its count follows the 4-byte class and data
    // slots, at 80.
    std::memcpy(&size, out.bytes.begin() + 80, 4);
    EXPECT_EQ(size, 0u);
    // The enum array of the same object reports an error as well, so the warning is searched for
    // by its id instead of being expected first.
    bool warned = false;
    for (const tqRecordingError::Report& r : m_errors.m_reports)
    {
        if (r.id == 0xABBA5A55)
        {
            warned = true;
            EXPECT_EQ(r.kind, tqError::MESSAGE_WARNING);
            EXPECT_EQ(r.text, "Can't copy homogeneous array. No tqClass for Arrays::homogeneous.");
        }
    }
    EXPECT_TRUE(warned);
    // Flag 1 marks the fixup of a homogeneous array's class slot, so no entry may carry it here.
    for (const tqRelocationInfo::Global& g : out.relocations.m_global)
    {
        EXPECT_NE(g.m_flag, 1);
    }
}

// A description from a file or a server can name a struct array without its element class.
TEST_F(ObjectCopierTest, StructArraysWithoutAnElementClassOnEitherSideCopyNoElements)
{
    ArraysFixture f;
    const tqClass& target = m_layouts.get(s_arraysClass, LE32);
    // Works on a copy of the table, because the static one is shared with the other tests.
    std::vector<tqClassMember> members(s_arraysMembers, s_arraysMembers + 11);
    members[4].m_class = nullptr; // "inners"
    // This copies the class but not its members, so it still shares the static table until the
    // next line points it to the local one, which must outlive it.
    tqClass source = s_arraysClass;
    source.m_declaredMembers = members.data();
    for (bool sourceLacksIt : {true, false})
    {
        SCOPED_TRACE(sourceLacksIt ? "source" : "target");
        std::vector<tqClassMember> targetMembers(target.m_declaredMembers, target.m_declaredMembers + 11);
        // Stays an exact copy of the target in the pass where the source lacks the class, and is
        // then not used for the copy.
        tqClass bareTarget = target;
        if (!sourceLacksIt)
        {
            targetMembers[4].m_class = nullptr;
            bareTarget.m_declaredMembers = targetMembers.data();
        }
        Output out;
        copy(out, &f.a, sourceLacksIt ? source : s_arraysClass, sourceLacksIt ? target : bareTarget,
             tqStructureLayout::s_hostLayoutRules, LE32);
        ASSERT_EQ(out.result, TQ_SUCCESS);
        // The other arrays are still written: the three ints follow the bodies.
        const std::vector<std::pair<int, int>> l = locals(out.relocations);
        // Guards the access to the first entry, which belongs to "ints" because that is the first
        // member with data.
        ASSERT_FALSE(l.empty());
        tqInt32 ints[3];
        std::memcpy(ints, out.bytes.begin() + l[0].second, sizeof(ints));
        EXPECT_EQ(ints[0], 1);
        EXPECT_EQ(ints[2], 3);
    }
}

// Embedded structs, fixed struct arrays and in-place arrays.

TEST_F(ObjectCopierTest, EmbeddedStructsAndInplaceArrays)
{
    Outer o;
    o.m_before = 11;
    o.m_inner = {4, 4.5f, "in"};
    o.m_pair[0] = {5, 5.5f, nullptr};
    o.m_pair[1] = {6, 6.5f, "two"};
    // Gives the array one element, so that 99 in the output would reveal that it was written after
    // all.
    o.m_inplace.pushBack(99);
    o.m_after = 0x0A0B0C0D;
    for (const tqStructureLayout::LayoutRules& rules : {LE32, BE32})
    {
        SCOPED_TRACE(tqRulesName(rules));
        // One report is expected for each pass, so the list must not grow across the two layouts.
        m_errors.m_reports.clear();
        const tqClass& target = m_layouts.get(s_outerClass, rules);
        // before 0, inner 4 (12 bytes), pair 16 (24 bytes), inplace 40 (no bytes), after 40.
        ASSERT_EQ(target.getObjectSize(), 44);
        // The in-place array has no width in this layout and shares its offset with the member
        // that follows. A fixup for it would overwrite that member's value.
        ASSERT_EQ(target.getMember(3).getOffset(), 40);
        ASSERT_EQ(target.getMember(4).getOffset(), 40);
        Output out;
        copy(out, &o, s_outerClass, target, tqStructureLayout::s_hostLayoutRules, rules);
        tqExpectedBytes e(rules.m_littleEndian != 0, 80);
        // The second struct of the pair lies 12 bytes after the first: a at 28, b at 32 and the
        // name slot at 36. The first one's name is null, so its slot at 24 stays zero without a
        // fixup.
        e.u32(0, 11).u16(4, 4).f32(8, 4.5f).u16(16, 5).f32(20, 5.5f).u16(28, 6).f32(32, 6.5f);
        e.u32(40, 0x0A0B0C0D);
        e.text(48, "in", 3).text(64, "two", 4);
        TQ_EXPECT_BYTES(tqBytesOf(out.bytes), e.bytes());
        // Nothing patches the in-place array's place, where "after" lies.
        EXPECT_EQ(locals(out.relocations), (std::vector<std::pair<int, int>>{{12, 48}, {36, 64}}));
        ASSERT_EQ(m_errors.m_reports.size(), 1u);
        EXPECT_EQ(m_errors.m_reports[0].id, 0x641E3E03u);
        EXPECT_EQ(m_errors.m_reports[0].kind, tqError::MESSAGE_ERROR);
    }
}

// Members matched by name, counts, defaults and ignored members.

struct Small
{
    tqInt32 m_value;
    tqReal m_reals[4];
    tqInt32 m_missing;
};
tqClassMember s_smallMembers[] = {tqTestMember("value", M::TYPE_INT32),
                                  tqTestMember("reals", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 4),
                                  tqTestMember("onlyInSource", M::TYPE_INT32)};
tqClass s_smallClass = tqTestClass("Small", nullptr, s_smallMembers, 3);

// A target class with defaults: "value" is INT16 here (so it takes its default), "extra" has none in
// the source, "fewer" and "more" take 2 and 6 reals.
struct SmallDefaults
{
    tqInt32 m_offsets[5];
    tqInt16 m_value;
    tqInt16 m_pad;
    tqInt32 m_extra;
    alignas(16) tqReal m_matrix[12];
};
// The entries follow value, fewer, more, extra and matrix. The matrix default has ones at floats
// 0, 5 and 10, which the test expects at 48, 68 and 88.
const SmallDefaults s_smallDefaults = {{offsetof(SmallDefaults, m_value), -1, -1,
                                        offsetof(SmallDefaults, m_extra), offsetof(SmallDefaults, m_matrix)},
                                       -5,
                                       0,
                                       0x01020304,
                                       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
// The value is an INT16 against the source's INT32 and is converted, so the output shows 42 and
// not the default of -5.
tqClassMember s_targetSmallMembers[] = {
    tqTestMember("value", M::TYPE_INT16),
    tqTestMember("fewer", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 2),
    tqTestMember("more", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 6),
    tqTestMember("extra", M::TYPE_INT32), tqTestMember("matrix", M::TYPE_MATRIX3)};
tqClass s_targetSmallClass =
    tqTestClass("Small", nullptr, s_targetSmallMembers, 5, 0, nullptr, 0, &s_smallDefaults);

// Four source reals meet a target of two and then one of six, while the other members show what
// happens without a source: a default where there is one, zeros where there is none.
TEST_F(ObjectCopierTest, MembersMatchByNameAndMissingOnesTakeDefaults)
{
    // The source names its reals "reals"; give the target's two array members that name in turn.
    Small s = {42, {1, 2, 3, 4}, 9};
    // Set here because this descriptor is defined below the static object that fills in the
    // earlier ones.
    s_smallClass.m_objectSize = sizeof(Small);
    setOffsets(s_smallMembers,
               {offsetof(Small, m_value), offsetof(Small, m_reals), offsetof(Small, m_missing)});
    for (const tqStructureLayout::LayoutRules& rules : {LE32, BE32})
    {
        SCOPED_TRACE(tqRulesName(rules));
        const bool little = rules.m_littleEndian != 0;
        for (int which = 1; which <= 2; ++which)
        {
            // Renames one member at a time in the static table, so exactly one of the two real
            // arrays matches the source's "reals" in each pass. The other one matches nothing, has
            // no default and must stay zero.
            s_targetSmallMembers[1].m_name = which == 1 ? "reals" : "fewer";
            s_targetSmallMembers[2].m_name = which == 2 ? "reals" : "more";
            // A new copy for each pass, because the names have just changed. The shared layouts
            // keep one copy per rule set and aren't meant for a descriptor that changes.
            tqDescriptorCopy layoutCopy;
            tqClass* target = layoutCopy.copyOf(&s_targetSmallClass);
            tqStructureLayout::DoneSet done;
            tqStructureLayout::computeMemberOffsetsInplace(*target, rules, done);
            // value 0, fewer 4, more 12, extra 36, matrix 48; 96 bytes.
            ASSERT_EQ(target->getObjectSize(), 96);
            Output out;
            copy(out, &s, s_smallClass, *target, tqStructureLayout::s_hostLayoutRules, rules);
            tqExpectedBytes e(little, 96);
            // The 32-bit 42 keeps its value in the 16-bit member; "extra" has no source: its default.
            e.u16(0, 42).u32(36, 0x01020304);
            e.f32(48, 1).f32(68, 1).f32(88, 1);
            if (which == 1)
            {
                e.f32(4, 1).f32(8, 2); // 4 reals into 2: the first 2
            }
            else
            {
                e.f32(12, 1).f32(16, 2).f32(20, 3).f32(24, 4); // 4 reals into 6: 4, the rest untouched
            }
            TQ_EXPECT_BYTES(tqBytesOf(out.bytes), e.bytes());
        }
    }
    // The table is static, so the names are put back for whatever uses it next.
    s_targetSmallMembers[1].m_name = "fewer";
    s_targetSmallMembers[2].m_name = "more";
}

// Covers three kinds of ignored members: a string and an array, which would bring data of their
// own, and a plain number, the only one with a default.
struct WithIgnored
{
    tqInt32 m_kept;
    const char* m_name;
    tqArray<tqInt32> m_values;
    tqInt32 m_count;
};
tqClassMember s_ignoredMembers[] = {
    tqTestMember("kept", M::TYPE_INT32),
    tqTestMember("name", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, nullptr, 0, M::SERIALIZE_IGNORED),
    tqTestMember("values", M::TYPE_ARRAY, M::TYPE_INT32, nullptr, nullptr, 0, M::SERIALIZE_IGNORED),
    tqTestMember("count", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, M::SERIALIZE_IGNORED)};
struct IgnoredDefaults
{
    tqInt32 m_offsets[4];
    tqInt32 m_count;
};
// The default of 77 differs from the 5 in the source object, so the output tells which of the two
// was taken.
const IgnoredDefaults s_ignoredDefaults = {{-1, -1, -1, offsetof(IgnoredDefaults, m_count)}, 77};
tqClass s_ignoredClass =
    tqTestClass("WithIgnored", nullptr, s_ignoredMembers, 4, 0, nullptr, 0, &s_ignoredDefaults);

// Copies one object with four sets of options and compares the bytes and the number of local
// fixups.
TEST_F(ObjectCopierTest, IgnoredMembersByOption)
{
    s_ignoredClass.m_objectSize = sizeof(WithIgnored);
    setOffsets(s_ignoredMembers, {offsetof(WithIgnored, m_kept), offsetof(WithIgnored, m_name),
                                  offsetof(WithIgnored, m_values), offsetof(WithIgnored, m_count)});
    tqInt32 values[2] = {1, 2};
    WithIgnored w;
    w.m_kept = 3;
    // The text would appear after the body if an ignored string were followed, so the 32-byte
    // results also prove that it isn't.
    w.m_name = "secret";
    w.m_values.setDataUserFree(values, 2, 2);
    w.m_count = 5;
    const tqClass& target = m_layouts.get(s_ignoredClass, LE32);
    // kept 0, name 4, values 8 (12 bytes), count 20; 24 bytes.
    ASSERT_EQ(target.getObjectSize(), 24);
    // One run of the loop: the options, the full expected output and the number of local fixups.
    struct Case
    {
        tqUint32 options;
        std::vector<std::uint8_t> expected;
        size_t numLocals;
    };
    // The 24-byte body is padded to 32. With both options set, zeroing wins and the count is 0
    // instead of 77. With defaults alone, the array's capacity word stays 0. When everything is
    // copied, the text fills 32 to 39 and the two ints start at 48.
    const Case cases[] = {
        // Zeros, and the array's capacity word 0x80000000; no out-of-line data.
        {tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS,
         tqExpectedBytes(true, 32).u32(0, 3).u32(16, 0x80000000).bytes(), 0},
        {tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS | tqObjectCopier::FLAG_DEFAULT_IGNORED_MEMBERS,
         tqExpectedBytes(true, 32).u32(0, 3).u32(16, 0x80000000).bytes(), 0},
        // Defaults where there are some; nothing of the source's.
        {tqObjectCopier::FLAG_DEFAULT_IGNORED_MEMBERS,
         tqExpectedBytes(true, 32).u32(0, 3).u32(20, 77).bytes(), 0},
        // Without options the members are copied like any other.
        {tqObjectCopier::FLAG_NONE,
         tqExpectedBytes(true, 64)
             .u32(0, 3)
             .u32(12, 2)
             .u32(16, 0xC0000002)
             .u32(20, 5)
             .text(32, "secret", 7)
             .u32(48, 1)
             .u32(52, 2)
             .bytes(),
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        Output out;
        copy(out, &w, s_ignoredClass, target, tqStructureLayout::s_hostLayoutRules, LE32, c.options);
        TQ_EXPECT_BYTES(tqBytesOf(out.bytes), c.expected);
        EXPECT_EQ(size_t(out.relocations.m_local.getSize()), c.numLocals);
    }
}

// Enums by item name, flags by item names with unnamed bits kept.

tqClassEnumItem s_targetColorItems[] = {{40, "BLUE"}, {10, "red"}, {20, "GREEN"}};
// Both the values and the order of the items differ from the source enum, and one name differs in
// case, so matching by number or by position would give wrong results.
tqClassEnum s_targetColorEnum = {"Color", s_targetColorItems, 3, nullptr, 0};
tqClassEnumItem s_flagItems[] = {{1, "A"}, {2, "B"}, {4, "C"}};
tqClassEnum s_flagEnum = {"Bits", s_flagItems, 3, nullptr, 0};
// A and B have new values, C is missing and D takes bit 0x40, which has no name in the source
// enum.
tqClassEnumItem s_targetFlagItems[] = {{0x100, "A"}, {0x200, "B"}, {0x40, "D"}};
tqClassEnum s_targetFlagEnum = {"Bits", s_targetFlagItems, 3, nullptr, 0};

// Stores each colour in one byte while the target uses four, so translating an enum also has to
// change its width.
struct Enums
{
    tqInt8 m_colors[3];
    tqUint16 m_bits;
};
tqClassMember s_enumsMembers[] = {
    tqTestMember("colors", M::TYPE_ENUM, M::TYPE_INT8, nullptr, &s_colorEnum, 3),
    tqTestMember("bits", M::TYPE_FLAGS, M::TYPE_UINT16, nullptr, &s_flagEnum)};
tqClass s_enumsClass = tqTestClass("Enums", nullptr, s_enumsMembers, 2);
// The second type is the storage type. Three 4-byte colours end at 12, where the flags follow, and
// the size is rounded up to 16.
tqClassMember s_targetEnumsMembers[] = {
    tqTestMember("colors", M::TYPE_ENUM, M::TYPE_UINT32, nullptr, &s_targetColorEnum, 3),
    tqTestMember("bits", M::TYPE_FLAGS, M::TYPE_UINT16, nullptr, &s_targetFlagEnum)};
tqClass s_targetEnumsClass = tqTestClass("Enums", nullptr, s_targetEnumsMembers, 2);

// Source and target are separately written classes here, not two layouts of one, because the enums
// on the two sides must differ.
TEST_F(ObjectCopierTest, EnumsAreTranslatedByName)
{
    s_enumsClass.m_objectSize = sizeof(Enums);
    setOffsets(s_enumsMembers, {offsetof(Enums, m_colors), offsetof(Enums, m_bits)});
    // GREEN, RED (matched without regard to case), and 3, which has no name.
    Enums en = {{2, 1, 3}, tqUint16(1 | 2 | 4 | 0x80 | 0x40)};
    for (const tqStructureLayout::LayoutRules& rules : {LE32, BE32})
    {
        SCOPED_TRACE(tqRulesName(rules));
        const tqClass& target = m_layouts.get(s_targetEnumsClass, rules);
        ASSERT_EQ(target.getObjectSize(), 16);
        Output out;
        copy(out, &en, s_enumsClass, target, tqStructureLayout::s_hostLayoutRules, rules);
        // A and B translated, C unknown to the target is dropped, 0x80 named by neither is kept, 0x40
        // is named by the target only and is dropped.
        tqExpectedBytes e(rules.m_littleEndian != 0, 16);
        // Colour 2 is GREEN and becomes 20, 1 is RED and becomes 10, and the nameless 3 becomes 0.
        // The flags start as 0xC7: A and B give 0x300 and the kept bit adds 0x80, which makes
        // 0x380.
        e.u32(0, 20).u32(4, 10).u32(8, 0).u16(12, 0x300 | 0x80);
        TQ_EXPECT_BYTES(tqBytesOf(out.bytes), e.bytes());
    }
}

// Failures.

class FailingWriter : public tqOffsetOnlyStreamWriter
{
public:
    tqBool isOk() const override { return false; }
};

TEST_F(ObjectCopierTest, FailsWhenTheWriterIsNotOkAndForUnsupportedRules)
{
    const Scalars s = makeScalars();
    tqRelocationInfo relocations;
    FailingWriter failing;
    tqObjectCopier copier(tqStructureLayout::s_hostLayoutRules, LE32, 0);
    EXPECT_EQ(
        copier.copyObject(&s, s_scalarsClass, &failing, m_layouts.get(s_scalarsClass, LE32), relocations),
        TQ_FAILURE);

    tqOffsetOnlyStreamWriter writer;
    // A pointer size of 2 is not supported, and the copier must turn it down when copying starts,
    // as its constructor has no result to return.
    tqObjectCopier badRules(tqStructureLayout::s_hostLayoutRules, tqRules(2, 1), 0);
    EXPECT_EQ(badRules.copyObject(&s, s_scalarsClass, &writer, s_scalarsClass, relocations), TQ_FAILURE);
    // The refusal has to come before any output, so the writer is still at its start.
    EXPECT_EQ(writer.getEnd(), 0);
    EXPECT_EQ(copier.passThrough(&writer), &writer);
}

// A foreign image (big-endian, 4-byte pointers) copied back into the host layout, through a source
// that maps the image's pointer slots to the image's own bytes: the way objects received from another
// platform become host objects.

class ImageSource : public tqObjectCopier
{
public:
    ImageSource(const tqStructureLayout::LayoutRules& rules, const std::vector<char>& image)
        : tqObjectCopier(rules, tqStructureLayout::s_hostLayoutRules, 0), m_image(image)
    {
    }
    const void* getSourceAddress(tqUint64 value, tqInt64 numBytes) const override
    {
        // A value of 0 means null, so the byte at offset 0 can't be the target of a pointer. The
        // negative count is ruled out before the cast, which would turn it into a huge number. In
        // a 24-byte image, 8 bytes at 16 are accepted and 1 byte at 24 is not.
        if (value == 0 || numBytes < 0 || value + tqUint64(numBytes) > m_image.size())
        {
            return nullptr;
        }
        return m_image.data() + value;
    }

private:
    const std::vector<char>& m_image;
};

// Makes a foreign image from host arrays, copies it back and reads the result as ordinary host
// objects. What the 32-bit form can't hold stays lost on the way.
TEST_F(ObjectCopierTest, ForeignImageBackIntoTheHostLayout)
{
    ArraysFixture f;
    for (const tqStructureLayout::LayoutRules& rules : {LE32, BE32})
    {
        SCOPED_TRACE(tqRulesName(rules));
        const tqClass& foreign = m_layouts.get(s_arraysClass, rules);
        LayoutClassSource classes(m_layouts, rules);
        Output image;
        copy(image, &f.a, s_arraysClass, foreign, tqStructureLayout::s_hostLayoutRules, rules,
             tqObjectCopier::FLAG_ZERO_IGNORED_MEMBERS, &classes);
        // Write each local fixup's target offset into its slot, in the image's byte order: the image's
        // pointers are then offsets into the image. The homogeneous array's class is left out.
        std::vector<char> bytes(image.bytes.begin(), image.bytes.end());
        // Makes the image 321 bytes long, so that offset 320, which the enum array's fixup names,
        // still lies inside it.
        bytes.push_back(0);
        for (const tqRelocationInfo::Local& l : image.relocations.m_local)
        {
            tqExpectedBytes v(rules.m_littleEndian != 0);
            v.u32(0, tqUint32(l.m_toOffset));
            // The slots are 4 bytes wide in both foreign layouts, whatever the pointer size of the
            // host.
            std::memcpy(bytes.data() + l.m_fromOffset, v.bytes().data(), 4);
        }
        ImageSource back(rules, bytes);
        tqArray<char> hostBytes;
        tqRelocationInfo relocations;
        tqArrayStreamWriter writer(&hostBytes, tqArrayStreamWriter::ARRAY_BORROW);
        ASSERT_EQ(back.copyObject(bytes.data(), foreign, &writer, s_arraysClass, relocations), TQ_SUCCESS);
        // Until now the pointer slots hold no addresses. This must come before the arrays are read
        // through the Arrays view, and the buffer must not move afterwards, because the pointers
        // lead into it.
        relocations.applyLocalAndGlobal(hostBytes.begin());
        const Arrays& a = *reinterpret_cast<const Arrays*>(hostBytes.begin());
        ASSERT_EQ(a.m_ints.getSize(), 3);
        EXPECT_EQ(a.m_ints[2], 3);
        EXPECT_EQ(a.m_ints.getCapacityAndFlags(), tqInt32(0xC0000003));
        ASSERT_EQ(a.m_vectors.m_size, 2);
        EXPECT_EQ(static_cast<const tqReal*>(a.m_vectors.m_data)[7], 8.0f);
        ASSERT_EQ(a.m_strings.getSize(), 3);
        EXPECT_STREQ(a.m_strings[0], "x");
        EXPECT_EQ(a.m_strings[1], nullptr);
        EXPECT_STREQ(a.m_strings[2], "yz");
        ASSERT_EQ(a.m_inners.getSize(), 2);
        EXPECT_EQ(a.m_inners[1].m_a, 2);
        EXPECT_EQ(a.m_inners[1].m_b, 2.5f);
        EXPECT_STREQ(a.m_inners[0].m_name, "p");
        EXPECT_EQ(a.m_inners[1].m_name, nullptr);
        ASSERT_EQ(a.m_ulongs.getSize(), 2);
        // The source held 0x100000007, and the upper half was dropped when the foreign image was
        // written.
        EXPECT_EQ(a.m_ulongs[1], tqUlong(7));
        EXPECT_EQ(a.m_empty.getSize(), 0);
        // The pointer elements and the variant are global fixups naming the image's (zero) values.
        EXPECT_EQ(a.m_pointers.m_size, 2);
        // The homogeneous array's class slot held no offset, so neither its class nor its data could be
        // reached, and nothing was read from it.
        EXPECT_EQ(a.m_homogeneous.m_size, 0);
        EXPECT_TRUE(a.m_homogeneous.m_data == nullptr);
    }
}
} // namespace

// The layout gives a variant member 2p bytes whatever its fixed count, so a description (from a file or
// a server) of three variants names two past the object's end. Only the variant inside is copied;
// the bytes after the object, which would read as set variants, are never reached.
TEST_F(ObjectCopierTest, VariantsPastTheObjectsEndAreNotRead)
{
    tqClassMember members[] = {tqTestMember("v", M::TYPE_VARIANT, M::TYPE_VOID, nullptr, nullptr, 3)};
    tqClass described = tqTestClass("Variants", nullptr, members, 1);
    tqStructureLayout::DoneSet done;
    ASSERT_EQ(tqStructureLayout::computeMemberOffsetsInplace(described, LE32, done), TQ_SUCCESS);
    // 8 bytes hold one variant of two 4-byte slots, where three would need 24.
    ASSERT_EQ(described.getObjectSize(), 8);
    // The object {0x10, 0} and then what follows it in memory: two more variants, all set.
    std::vector<char> memory = {0x10, 0, 0, 0, 0,    0, 0, 0, 0x18, 0, 0, 0,
                                0x18, 0, 0, 0, 0x18, 0, 0, 0, 0x18, 0, 0, 0};
    tqClassMember hostMembers[] = {tqTestMember("v", M::TYPE_VARIANT, M::TYPE_VOID, nullptr, nullptr, 3)};
    tqClass host = tqTestClass("Variants", nullptr, hostMembers, 1);
    tqStructureLayout::DoneSet hostDone;
    ASSERT_EQ(
        tqStructureLayout::computeMemberOffsetsInplace(host, tqStructureLayout::s_hostLayoutRules, hostDone),
        TQ_SUCCESS);
    // The image covers all 24 bytes, so its own range check would not stop the copier from reading
    // the two variants behind the object.
    ImageSource copier(LE32, memory);
    tqArray<char> bytes;
    tqRelocationInfo relocations;
    {
        tqArrayStreamWriter writer(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        copier.copyObject(memory.data(), described, &writer, host, relocations);
    }
    // The first variant has an object but a zero class slot, so it gives one fixup and not two.
    // Reading the variants behind it would add more.
    ASSERT_EQ(relocations.m_global.getSize(), 1);
    EXPECT_EQ(relocations.m_global[0].m_fromOffset, 0);
    // The recorded address is the raw slot value from the image, not a host address, so it may be
    // compared but never followed.
    EXPECT_EQ(reinterpret_cast<tqUlong>(relocations.m_global[0].m_toAddress), tqUlong(0x10));
}
