// The object copier between two descriptions of one class whose members changed type, host layout to
// host layout as the version conversion copies: integers keep their values across widths and
// signedness and saturate where they cannot, arrays and simple arrays take each other's elements,
// and whatever is still lost is told to the listener (or warned of) with the class and the member.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Serialize/Support/tqTestClassSet.h"

#include "Common/Base/Container/Array/tqArray.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Copier/tqObjectCopier.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

namespace
{
typedef tqClassMember M;

struct Heard
{
    std::string m_member;
    std::string m_reason;
    int m_position;
    int m_size;
};

class RecordingListener : public tqObjectCopier::LossListener
{
public:
    void memberLost(const Loss& loss) override
    {
        m_heard.push_back({std::string(loss.m_sourceClass->getName()) + "::" + loss.m_source->getName(),
                           loss.m_reason, loss.m_position, loss.m_size});
    }
    std::vector<Heard> m_heard;
};

// A copy laid out in 16-byte aligned memory with its local fixups applied, as the conversion places it.
struct Copy
{
    std::vector<std::max_align_t> m_storage;
    char* m_bytes = nullptr;
    tqRelocationInfo m_relocations;

    template <typename T> T at(int offset) const
    {
        T v;
        std::memcpy(&v, m_bytes + offset, sizeof(T));
        return v;
    }
    // The elements of the array whose header lies at offset.
    template <typename T> T element(int headerOffset, int i) const
    {
        const char* data = at<const char*>(headerOffset);
        T v;
        std::memcpy(&v, data + std::size_t(i) * sizeof(T), sizeof(T));
        return v;
    }
};

void copyHostToHost(Copy& copy, const void* object, const tqClass& source, const tqClass& target,
                    tqObjectCopier::LossListener* listener)
{
    tqArray<char> bytes;
    tqArrayStreamWriter writer(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqObjectCopier copier(tqStructureLayout::s_hostLayoutRules, tqStructureLayout::s_hostLayoutRules, 0);
    copier.setLossListener(listener);
    ASSERT_EQ(copier.copyObject(object, source, &writer, target, copy.m_relocations), TQ_SUCCESS);
    copy.m_storage.resize(std::size_t(bytes.getSize()) / sizeof(std::max_align_t) + 1);
    copy.m_bytes = reinterpret_cast<char*>(copy.m_storage.data());
    std::memcpy(copy.m_bytes, bytes.begin(), std::size_t(bytes.getSize()));
    for (const tqRelocationInfo::Local& local : copy.m_relocations.m_local)
    {
        char* to = copy.m_bytes + local.m_toOffset;
        std::memcpy(copy.m_bytes + local.m_fromOffset, &to, sizeof(to));
    }
}

class ObjectCopierConversionTest : public ::testing::Test
{
protected:
    // A class of one member "v" of that type and count, laid out for the host.
    tqClass* oneMember(const char* name, M::Type type, M::Type subtype = M::TYPE_VOID, int count = 0,
                       const tqClass* memberClass = nullptr, const tqClassEnum* memberEnum = nullptr)
    {
        tqClass* k = m_set.addClass(name);
        m_set.addMember(k, "v", type, subtype, memberClass, memberEnum, 0, count);
        layOut(*k);
        return k;
    }
    void layOut(tqClass& k)
    {
        tqStructureLayout::DoneSet done;
        ASSERT_EQ(
            tqStructureLayout::computeMemberOffsetsInplace(k, tqStructureLayout::s_hostLayoutRules, done),
            TQ_SUCCESS);
    }

    tqTestMemory m_memory;
    tqRecordingError m_errors;
    tqTestClassSet m_set;
};

// One integer member from each type to each other: the value, or the nearest one the target holds.
TEST_F(ObjectCopierConversionTest, IntegersKeepTheirValueOrSaturate)
{
    struct Case
    {
        M::Type m_from;
        std::uint64_t m_value; // the source bytes, low first
        M::Type m_to;
        std::uint64_t m_expected; // the target bytes
        bool m_fits;
    };
    const Case cases[] = {
        {M::TYPE_INT32, 8, M::TYPE_INT16, 8, true},
        {M::TYPE_INT32, 70000, M::TYPE_INT16, 0x7FFF, false},
        {M::TYPE_INT32, std::uint32_t(-70000), M::TYPE_INT16, 0x8000, false},
        {M::TYPE_INT32, std::uint32_t(-3), M::TYPE_INT16, 0xFFFD, true},
        {M::TYPE_INT32, std::uint32_t(-1), M::TYPE_UINT16, 0, false},
        {M::TYPE_INT32, 5, M::TYPE_UINT8, 5, true},
        {M::TYPE_UINT32, 0xFFFFFFFFu, M::TYPE_INT32, 0x7FFFFFFF, false},
        {M::TYPE_UINT16, 0xFFFF, M::TYPE_INT32, 0xFFFF, true},
        {M::TYPE_INT8, 0xFB, M::TYPE_INT64, std::uint64_t(-5), true},
        {M::TYPE_INT8, 0xFB, M::TYPE_UINT64, 0, false},
        {M::TYPE_UINT64, std::uint64_t(1) << 63, M::TYPE_INT64, 0x7FFFFFFFFFFFFFFFull, false},
        {M::TYPE_INT64, std::uint64_t(1) << 63, M::TYPE_INT32, 0x80000000u, false},
        {M::TYPE_UINT8, 200, M::TYPE_INT8, 0x7F, false},
        {M::TYPE_INT32, 1, M::TYPE_BOOL, 1, true},
        {M::TYPE_INT32, 5, M::TYPE_BOOL, 1, false},
        {M::TYPE_BOOL, 1, M::TYPE_UINT32, 1, true},
        // A character and another one-byte type read one byte two ways.
        {M::TYPE_CHAR, 0xC8, M::TYPE_UINT8, 0xC8, true},
        {M::TYPE_UINT8, 0xC8, M::TYPE_CHAR, 0xC8, true},
        {M::TYPE_CHAR, 0xC8, M::TYPE_INT32, std::uint32_t(-56), true},
        // A tqUlong is an unsigned integer of the pointer's width.
        {M::TYPE_UINT32, 7, M::TYPE_ULONG, 7, true},
        {M::TYPE_ULONG, std::uint64_t(1) << 40, M::TYPE_UINT32, 0xFFFFFFFFu, sizeof(void*) == 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(M::getTypeProperties(c.m_from).m_name) + " " + std::to_string(c.m_value) +
                     " to " + M::getTypeProperties(c.m_to).m_name);
        const tqClass* source = oneMember("Old", c.m_from);
        const tqClass* target = oneMember("New", c.m_to);
        alignas(16) char object[16] = {};
        std::memcpy(object, &c.m_value, std::size_t(M::getTypeProperties(c.m_from).m_size));
        RecordingListener listener;
        Copy copy;
        copyHostToHost(copy, object, *source, *target, &listener);
        std::uint64_t got = 0;
        std::memcpy(&got, copy.m_bytes, std::size_t(M::getTypeProperties(c.m_to).m_size));
        EXPECT_EQ(got, c.m_expected);
        ASSERT_EQ(listener.m_heard.size(), c.m_fits ? 0u : 1u);
        if (!c.m_fits)
        {
            EXPECT_EQ(listener.m_heard[0].m_member, "Old::v");
            EXPECT_NE(listener.m_heard[0].m_reason.find("does not fit and is saturated to"),
                      std::string::npos)
                << listener.m_heard[0].m_reason;
            EXPECT_EQ(listener.m_heard[0].m_position, 0);
            EXPECT_EQ(listener.m_heard[0].m_size, M::getTypeProperties(c.m_to).m_size);
        }
    }
    EXPECT_TRUE(m_errors.m_reports.empty()); // the listener hears of losses, the error handler does not
}

// Enums and flags are the integers they store when the other side is a plain integer, and element by
// element in fixed arrays.
TEST_F(ObjectCopierConversionTest, EnumsAndFixedArraysOfIntegersConvertElementByElement)
{
    const tqClass* oldEnum = oneMember("OldEnum", M::TYPE_ENUM, M::TYPE_UINT8);
    const tqClass* newInt = oneMember("NewInt", M::TYPE_INT32);
    alignas(16) char object[16] = {3};
    RecordingListener listener;
    Copy copy;
    copyHostToHost(copy, object, *oldEnum, *newInt, &listener);
    EXPECT_EQ(copy.at<tqInt32>(0), 3);

    const tqClass* oldInts = oneMember("OldInts", M::TYPE_INT32, M::TYPE_VOID, 3);
    const tqClass* newShorts = oneMember("NewShorts", M::TYPE_INT16, M::TYPE_VOID, 2);
    const tqInt32 values[3] = {1, 70000, -3};
    Copy narrowed;
    copyHostToHost(narrowed, values, *oldInts, *newShorts, &listener);
    EXPECT_EQ(narrowed.at<tqInt16>(0), 1);
    EXPECT_EQ(narrowed.at<tqInt16>(2), 32767); // the third has no room, as for same-type fixed arrays
    ASSERT_EQ(listener.m_heard.size(), 1u);
    EXPECT_EQ(listener.m_heard[0].m_member, "OldInts::v");
    EXPECT_NE(listener.m_heard[0].m_reason.find("70000"), std::string::npos);
}

// An array that became a simple array, and back, keeps its count and converts each struct element by
// member name; integer elements convert like integer members.
TEST_F(ObjectCopierConversionTest, ArraysAndSimpleArraysTakeEachOthersElements)
{
    tqClass* oldPart = m_set.addClass("Part");
    m_set.addMember(oldPart, "stride", M::TYPE_INT32);
    m_set.addMember(oldPart, "scale", M::TYPE_REAL);
    layOut(*oldPart);
    tqClass* newPart = m_set.addClass("Part");
    m_set.addMember(newPart, "scale", M::TYPE_REAL);
    m_set.addMember(newPart, "flag", M::TYPE_BOOL);
    m_set.addMember(newPart, "stride", M::TYPE_INT16);
    layOut(*newPart);
    ASSERT_EQ(newPart->getMember(2).getOffset(), 6);

    const tqClass* asArray = oneMember("Shape", M::TYPE_ARRAY, M::TYPE_STRUCT, 0, oldPart);
    const tqClass* asSimple = oneMember("Shape", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT, 0, newPart);
    struct OldPart
    {
        tqInt32 m_stride;
        float m_scale;
    };
    OldPart parts[2] = {{8, 0.5f}, {12, 2.0f}};
    tqArray<OldPart> old(parts, 2, 2);
    RecordingListener listener;
    Copy toSimple;
    copyHostToHost(toSimple, &old, *asArray, *asSimple, &listener);
    ASSERT_EQ(toSimple.at<tqInt32>(sizeof(void*)), 2);
    const char* elements = toSimple.at<const char*>(0);
    ASSERT_NE(elements, nullptr);
    float scale;
    std::memcpy(&scale, elements + 8, 4);
    EXPECT_EQ(scale, 2.0f);
    tqInt16 stride;
    std::memcpy(&stride, elements + 8 + 6, 2);
    EXPECT_EQ(stride, 12);

    // And back: the array's capacity says its storage belongs to the block it was copied into.
    struct NewPart
    {
        float m_scale;
        tqBool m_flag;
        tqInt16 m_stride;
    };
    NewPart newParts[3] = {{1.5f, true, 4}, {2.5f, false, 5}, {3.5f, false, 6}};
    struct
    {
        void* m_data;
        tqInt32 m_size;
    } simple = {newParts, 3};
    Copy toArray;
    copyHostToHost(toArray, &simple, *asSimple, *asArray, &listener);
    EXPECT_EQ(toArray.at<tqInt32>(sizeof(void*)), 3);
    EXPECT_EQ(toArray.at<tqUint32>(sizeof(void*) + 4), 3u | 0xC0000000u);
    EXPECT_EQ(toArray.element<OldPart>(0, 2).m_stride, 6);
    EXPECT_EQ(toArray.element<OldPart>(0, 2).m_scale, 3.5f);

    // Integer elements of another width.
    const tqClass* ints = oneMember("Ints", M::TYPE_ARRAY, M::TYPE_INT32);
    const tqClass* shorts = oneMember("Ints", M::TYPE_SIMPLEARRAY, M::TYPE_UINT16);
    tqInt32 values[3] = {8, 70000, -1};
    tqArray<tqInt32> intArray(values, 3, 3);
    Copy narrowed;
    copyHostToHost(narrowed, &intArray, *ints, *shorts, &listener);
    ASSERT_EQ(narrowed.at<tqInt32>(sizeof(void*)), 3);
    EXPECT_EQ(narrowed.element<tqUint16>(0, 0), 8);
    EXPECT_EQ(narrowed.element<tqUint16>(0, 1), 65535);
    EXPECT_EQ(narrowed.element<tqUint16>(0, 2), 0);
    ASSERT_EQ(listener.m_heard.size(), 1u);
    EXPECT_EQ(listener.m_heard[0].m_member, "Ints::v");
}

// A change the value cannot follow gives the target's default; it is told only when the source held
// something other than its own default.
TEST_F(ObjectCopierConversionTest, AValueThatCannotFollowItsTypeTakesTheDefaultAndIsTold)
{
    const tqClass* reals = oneMember("Storage", M::TYPE_ARRAY, M::TYPE_REAL);
    const tqClass* vectors = oneMember("Storage", M::TYPE_ARRAY, M::TYPE_VECTOR4);
    float values[6] = {1, 2, 3, 4, 5, 6};
    tqArray<float> filled(values, 6, 6);
    RecordingListener listener;
    Copy copy;
    copyHostToHost(copy, &filled, *reals, *vectors, &listener);
    EXPECT_EQ(copy.at<tqInt32>(sizeof(void*)), 0);
    ASSERT_EQ(listener.m_heard.size(), 1u);
    EXPECT_EQ(listener.m_heard[0].m_member, "Storage::v");
    EXPECT_EQ(listener.m_heard[0].m_reason,
              "tqArray<tqReal> cannot become tqArray<tqVector4>; it takes its default");
    EXPECT_EQ(listener.m_heard[0].m_size, int(sizeof(void*)) + 8);

    tqArray<float> empty;
    Copy nothing;
    copyHostToHost(nothing, &empty, *reals, *vectors, &listener);
    EXPECT_EQ(listener.m_heard.size(), 1u);

    // Without a listener the copier warns itself.
    const tqClass* real = oneMember("Box", M::TYPE_REAL);
    const tqClass* vector = oneMember("Box", M::TYPE_VECTOR4);
    const float half = 0.5f;
    alignas(16) char object[16] = {};
    std::memcpy(object, &half, 4);
    Copy warned;
    copyHostToHost(warned, object, *real, *vector, nullptr);
    ASSERT_EQ(m_errors.m_reports.size(), 1u);
    EXPECT_EQ(m_errors.m_reports[0].kind, tqError::MESSAGE_WARNING);
    EXPECT_EQ(m_errors.m_reports[0].text,
              "Box::v does not keep its value in Box: tqReal cannot become tqVector4; it takes its default.");
}

// A pointer to another type still names its object; enum items and flag names that the target lacks
// are told.
TEST_F(ObjectCopierConversionTest, PointersKeepTheirObjectAndDroppedEnumItemsAreTold)
{
    tqClass* pointee = m_set.addClass("Body");
    m_set.addMember(pointee, "mass", M::TYPE_REAL);
    layOut(*pointee);
    const tqClass* untyped = oneMember("Holder", M::TYPE_POINTER, M::TYPE_VOID);
    const tqClass* typed = oneMember("Holder", M::TYPE_POINTER, M::TYPE_STRUCT, 0, pointee);
    float body = 1.0f;
    void* pointer = &body;
    RecordingListener listener;
    Copy copy;
    copyHostToHost(copy, &pointer, *untyped, *typed, &listener);
    ASSERT_EQ(copy.m_relocations.m_global.getSize(), 1);
    EXPECT_EQ(copy.m_relocations.m_global[0].m_toAddress, &body);
    EXPECT_EQ(copy.m_relocations.m_global[0].m_toClass, pointee);
    EXPECT_TRUE(listener.m_heard.empty());

    tqClass* oldOwner = m_set.addClass("Mode");
    const tqClassEnum* oldModes =
        m_set.addEnum(oldOwner, "Modes", {{1, "MODE_A"}, {2, "MODE_B"}, {4, "MODE_C"}});
    tqClass* newOwner = m_set.addClass("Mode");
    const tqClassEnum* newModes = m_set.addEnum(newOwner, "Modes", {{1, "MODE_A"}, {8, "MODE_C"}});
    const tqClass* oldEnum = oneMember("Mode", M::TYPE_ENUM, M::TYPE_UINT8, 0, nullptr, oldModes);
    const tqClass* newEnum = oneMember("Mode", M::TYPE_ENUM, M::TYPE_INT32, 0, nullptr, newModes);
    const tqClass* oldFlags = oneMember("Mode", M::TYPE_FLAGS, M::TYPE_UINT8, 0, nullptr, oldModes);
    const tqClass* newFlags = oneMember("Mode", M::TYPE_FLAGS, M::TYPE_UINT16, 0, nullptr, newModes);
    const struct
    {
        const tqClass* m_source;
        const tqClass* m_target;
        tqUint8 m_value;
        tqInt32 m_expected;
        bool m_told;
    } cases[] = {
        {oldEnum, newEnum, 4, 8, false},    // by name
        {oldEnum, newEnum, 2, 0, true},     // MODE_B is gone
        {oldEnum, newEnum, 0, 0, false},    // no item, but nothing to lose
        {oldFlags, newFlags, 5, 9, false},  // A | C
        {oldFlags, newFlags, 7, 9, true},   // B is gone
        {oldFlags, newFlags, 16, 16, false} // a bit that neither names is carried over
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.m_value));
        listener.m_heard.clear();
        alignas(16) char object[16] = {char(c.m_value)};
        Copy converted;
        copyHostToHost(converted, object, *c.m_source, *c.m_target, &listener);
        tqInt32 got = 0;
        std::memcpy(&got, converted.m_bytes, c.m_target == newEnum ? 4 : 2);
        EXPECT_EQ(got, c.m_expected);
        EXPECT_EQ(listener.m_heard.size(), c.m_told ? 1u : 0u);
    }
}
} // namespace

// A description that claims more than its object holds (its object size from a server, or fixed counts
// that the layout gives no room for) is read only inside the object: the members and elements past its
// end, and the variants past a variant member's one element, are not read.
TEST_F(ObjectCopierConversionTest, NothingPastTheSourceObjectIsRead)
{
    const int claimed = 12; // the object: a and the first two elements of b
    tqClass* source = m_set.addClass("Claims", nullptr, claimed);
    m_set.addMember(source, "a", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 0, 0);
    m_set.addMember(source, "b", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 4, 4);
    m_set.addMember(source, "c", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 0, 0, 20);
    m_set.addMember(source, "d", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, nullptr, 0, 0, 24);
    tqClass* target = m_set.addClass("Claims");
    m_set.addMember(target, "a", M::TYPE_INT32);
    m_set.addMember(target, "b", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, 4);
    m_set.addMember(target, "c", M::TYPE_REAL);
    m_set.addMember(target, "d", M::TYPE_CSTRING);
    layOut(*target);
    // The object, and after it bytes that no member of it may read (they would give 0x7F7F7F7F values
    // and a string pointer into nowhere).
    std::vector<char> memory(64, 0x7F);
    const tqInt32 values[3] = {1, 2, 3};
    std::memcpy(memory.data(), values, sizeof(values));
    RecordingListener listener;
    Copy copy;
    copyHostToHost(copy, memory.data(), *source, *target, &listener);
    EXPECT_EQ(copy.at<tqInt32>(0), 1);
    EXPECT_EQ(copy.at<tqInt32>(4), 2);
    EXPECT_EQ(copy.at<tqInt32>(8), 3);
    EXPECT_EQ(copy.at<tqInt32>(12), 0); // b's third and fourth elements lie past the object
    EXPECT_EQ(copy.at<tqInt32>(16), 0);
    EXPECT_EQ(copy.at<float>(20), 0.0f);
    EXPECT_EQ(copy.m_relocations.m_local.getSize(), 0); // no string was read for d

    // A variant member of three elements has room for one: the bytes after it are other members'.
    tqClass* variants = m_set.addClass("Held");
    m_set.addMember(variants, "v", M::TYPE_VARIANT, M::TYPE_VOID, nullptr, nullptr, 0, 3);
    m_set.addMember(variants, "after", M::TYPE_POINTER, M::TYPE_VOID);
    m_set.addMember(variants, "tail", M::TYPE_POINTER, M::TYPE_VOID, nullptr, nullptr, 0, 2);
    layOut(*variants);
    ASSERT_EQ(variants->getObjectSize(), 5 * int(sizeof(void*)));
    float body = 1.0f;
    void* const object[5] = {&body, nullptr, reinterpret_cast<void*>(tqUlong(0x7F7F7F7F)), nullptr, nullptr};
    Copy held;
    copyHostToHost(held, object, *variants, *variants, &listener);
    ASSERT_EQ(held.m_relocations.m_global.getSize(), 2); // the variant's object and the pointer after it
    EXPECT_EQ(held.m_relocations.m_global[0].m_toAddress, &body);
    EXPECT_EQ(held.m_relocations.m_global[1].m_fromOffset, 2 * int(sizeof(void*)));
}
