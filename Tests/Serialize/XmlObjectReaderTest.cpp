// The XML object reader: member values of every type from their text, arrays and their headers, the
// relocations it reports, the buffer's padding, raw data blocks, and what bad input does.

#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Common/Base/Container/StringMap/tqStringMap.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/Reflection/tqInternalClass.h"
#include "Common/Base/System/Io/IStream/tqIstream.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReader.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectReaderInternal.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"
#include "Tests/Serialize/Support/tqChunkedStreamReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
typedef tqClassMember M;

// Used both as an embedded struct and as an array element. With 8-byte pointers the layout is the
// integer at 0, four bytes of padding and the string pointer at 8, 16 bytes in all;
// PiecesArePaddedTo16 counts on that size.
struct Inner
{
    tqInt32 m_a;
    const char* m_name;
};

// The target object of most tests. Its fields are filled as raw bytes through the offsets in
// s_allMembers and read back by a cast, so a new field needs an entry there. The alignment of 16
// also makes the size a multiple of 16, which the test of an empty object relies on.
struct alignas(16) AllTypes
{
    tqBool m_bool;
    char m_chars[4];
    tqInt8 m_int8;
    tqUint8 m_uint8;
    tqInt16 m_int16;
    tqUint16 m_uint16;
    tqInt32 m_int32;
    tqUint32 m_uint32;
    tqInt64 m_int64;
    tqUint64 m_uint64;
    tqUlong m_ulong;
    tqReal m_real;
    tqReal m_reals[3];
    float m_vector[4];
    float m_quaternion[4];
    // Three groups of four floats: the text gives three numbers per group and the fourth float
    // stays 0.
    float m_matrix3[12];
    // Groups of three, four and three numbers, each starting on a multiple of four floats: the
    // first and last group leave a fourth float of 0, the middle one fills all four.
    float m_qs[12];
    float m_matrix4[16];
    // Four groups of three numbers, laid out like m_matrix3 except that the very last float is 1
    // rather than 0.
    float m_transform[16];
    const char* m_string;
    const char* m_charPointer;
    void* m_pointer;
    void* m_pointers[2];
    void* m_function;
    // One signed byte, as the TYPE_INT8 in its table entry says; the test that reads -5 back needs
    // the sign.
    tqInt8 m_enum;
    tqUint16 m_flags;
    Inner m_inner;
    Inner m_inners[2];
    tqVariant m_variant;
    tqArray<tqInt32> m_ints;
    // Untyped, just a data pointer and a count, so the tests cast m_data. The count is in
    // elements: two vectors are eight floats.
    tqSimpleArray m_vectors;
    tqArray<Inner> m_structs;
    tqArray<const char*> m_strings;
    tqSimpleArray m_pointerArray;
    tqArray<tqVariant> m_variants;
    tqHomogeneousArray m_homogeneous;
    tqArray<tqInt8> m_enums;
};

// Each value is a single bit, so the same table serves the enum member, which takes one name, and
// the flags member, which ors several: RED|BLUE is 1 | 4 = 5.
tqInternalClassEnumItem s_colourItems[] = {{1, "RED"}, {2, "GREEN"}, {4, "BLUE"}, {8, "ALPHA"}};
tqInternalClassEnum s_colourEnum[] = {{"Colour", s_colourItems, 4, nullptr, 0}};

#define OFF(T, F) tqUint16(offsetof(T, F))

// Each entry gives a text name, a class, an enum, two type codes, a fixed element count (0 for a
// single value), flags and an offset. The name is what the name attribute of a tqparam has to
// match, and need not equal the C++ field's name.
tqInternalClassMember s_innerMembers[] = {
    {"a", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, OFF(Inner, m_a), nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, OFF(Inner, m_name), nullptr},
};
// The 2 is the length of s_innerMembers and has to follow the table by hand.
tqClass s_innerClass("Inner", nullptr, sizeof(Inner), nullptr, 0, nullptr, 0, s_innerMembers, 2, nullptr,
                     nullptr, 0, 0);

// The second type code depends on the first. For an array it is the element type, for an enum or
// flags member the integer that stores it, and for a pointer what it points to: a pointer to
// TYPE_CHAR is read as a string, one to TYPE_STRUCT as a reference by name. In the enums entry
// TYPE_ENUM takes that place, so the entry does not say how wide an element is.
tqInternalClassMember s_allMembers[] = {
    {"bool", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_bool), nullptr},
    {"chars", nullptr, nullptr, M::TYPE_CHAR, M::TYPE_VOID, 4, 0, OFF(AllTypes, m_chars), nullptr},
    {"int8", nullptr, nullptr, M::TYPE_INT8, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_int8), nullptr},
    {"uint8", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_uint8), nullptr},
    {"int16", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_int16), nullptr},
    {"uint16", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_uint16), nullptr},
    {"int32", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_int32), nullptr},
    {"uint32", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_uint32), nullptr},
    {"int64", nullptr, nullptr, M::TYPE_INT64, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_int64), nullptr},
    {"uint64", nullptr, nullptr, M::TYPE_UINT64, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_uint64), nullptr},
    {"ulong", nullptr, nullptr, M::TYPE_ULONG, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_ulong), nullptr},
    {"real", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_real), nullptr},
    {"reals", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 3, 0, OFF(AllTypes, m_reals), nullptr},
    {"vector", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_vector), nullptr},
    {"quaternion", nullptr, nullptr, M::TYPE_QUATERNION, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_quaternion),
     nullptr},
    {"matrix3", nullptr, nullptr, M::TYPE_MATRIX3, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_matrix3), nullptr},
    {"qs", nullptr, nullptr, M::TYPE_QSTRANSFORM, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_qs), nullptr},
    {"matrix4", nullptr, nullptr, M::TYPE_MATRIX4, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_matrix4), nullptr},
    {"transform", nullptr, nullptr, M::TYPE_TRANSFORM, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_transform),
     nullptr},
    {"string", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_string), nullptr},
    {"charPointer", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_CHAR, 0, 0, OFF(AllTypes, m_charPointer),
     nullptr},
    {"pointer", &s_innerClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, OFF(AllTypes, m_pointer),
     nullptr},
    {"pointers", &s_innerClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 2, 0, OFF(AllTypes, m_pointers),
     nullptr},
    {"function", nullptr, nullptr, M::TYPE_FUNCTIONPOINTER, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_function),
     nullptr},
    {"enum", nullptr, s_colourEnum, M::TYPE_ENUM, M::TYPE_INT8, 0, 0, OFF(AllTypes, m_enum), nullptr},
    {"flags", nullptr, s_colourEnum, M::TYPE_FLAGS, M::TYPE_UINT16, 0, 0, OFF(AllTypes, m_flags), nullptr},
    {"inner", &s_innerClass, nullptr, M::TYPE_STRUCT, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_inner), nullptr},
    {"inners", &s_innerClass, nullptr, M::TYPE_STRUCT, M::TYPE_VOID, 2, 0, OFF(AllTypes, m_inners), nullptr},
    {"variant", nullptr, nullptr, M::TYPE_VARIANT, M::TYPE_VOID, 0, 0, OFF(AllTypes, m_variant), nullptr},
    {"ints", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_INT32, 0, 0, OFF(AllTypes, m_ints), nullptr},
    {"vectors", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_VECTOR4, 0, 0, OFF(AllTypes, m_vectors),
     nullptr},
    {"structs", &s_innerClass, nullptr, M::TYPE_ARRAY, M::TYPE_STRUCT, 0, 0, OFF(AllTypes, m_structs),
     nullptr},
    {"strings", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_CSTRING, 0, 0, OFF(AllTypes, m_strings), nullptr},
    {"pointerArray", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, 0, 0,
     OFF(AllTypes, m_pointerArray), nullptr},
    {"variants", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_VARIANT, 0, 0, OFF(AllTypes, m_variants), nullptr},
    {"homogeneous", nullptr, nullptr, M::TYPE_HOMOGENEOUSARRAY, M::TYPE_VOID, 0, 0,
     OFF(AllTypes, m_homogeneous), nullptr},
    {"enums", nullptr, s_colourEnum, M::TYPE_ARRAY, M::TYPE_ENUM, 0, 0, OFF(AllTypes, m_enums), nullptr},
};
// The member count comes from the table's own size, so entries can be added without touching this
// line.
tqClass s_allClass("AllTypes", nullptr, sizeof(AllTypes), nullptr, 0, s_colourEnum, 1, s_allMembers,
                   int(sizeof(s_allMembers) / sizeof(s_allMembers[0])), nullptr, nullptr, 0, 0);

// A class whose elements hold arrays of the same class: nesting as deep as the text goes.
struct TreeNode
{
    tqInt32 m_value;
    // TreeNode is still incomplete here, which works only because the array keeps its elements
    // outside itself.
    tqArray<TreeNode> m_children;
};
// Declared ahead of its definition because the two refer to each other: the children entry needs
// the address of the class, and the class needs the table.
extern tqClass s_treeClass;
tqInternalClassMember s_treeMembers[] = {
    {"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, OFF(TreeNode, m_value), nullptr},
    {"children", &s_treeClass, nullptr, M::TYPE_ARRAY, M::TYPE_STRUCT, 0, 0, OFF(TreeNode, m_children),
     nullptr},
};
tqClass s_treeClass("TreeNode", nullptr, sizeof(TreeNode), nullptr, 0, nullptr, 0, s_treeMembers, 2, nullptr,
                    nullptr, 0, 0);

// Builds one member element. The value goes in unescaped, so it can carry nested elements or
// entities, and attributes are pasted right after the name, so they have to start with a blank, as
// in " numelements=\"2\"".
std::string param(const std::string& name, const std::string& value, const std::string& attributes = "")
{
    return "<tqparam name=\"" + name + "\"" + attributes + ">" + value + "</tqparam>";
}

// Wraps members as a named top-level object. The name and class are not required: other tests pass
// a bare tqobject, and the class argument of read() decides how the members are understood.
std::string object(const std::string& members)
{
    return "<tqobject name=\"#0001\" class=\"AllTypes\">" + members + "</tqobject>";
}

// One read and its results, with the buffer's local fixups applied to an aligned copy.
struct ReadResult
{
    // Starts as a failure, so a result that was never filled in cannot pass for a good read.
    tqResult m_result = TQ_FAILURE;
    // Elements of the strictest standard alignment, so that the casts below land on aligned
    // memory. Once the fixups are applied the block holds pointers into itself: moving a
    // ReadResult keeps the heap block and the pointers, while a copy would still point into the
    // first one's block.
    std::vector<std::max_align_t> m_storage;
    // Bytes the reader produced, padding included. The storage is rounded up and may be larger.
    int m_size = 0;
    std::map<int, std::string> m_imports; // offset -> name
    // A list rather than a map, so that a duplicate entry would show up in its size.
    std::vector<std::pair<int, std::string>> m_virtuals;
    int m_locals = 0;

    // Meaningful only after a successful read with s_allClass. After a failure or with a smaller
    // class the block may be shorter than AllTypes.
    const AllTypes& all() const { return *reinterpret_cast<const AllTypes*>(m_storage.data()); }
    const char* base() const { return reinterpret_cast<const char*>(m_storage.data()); }
    // Turns a patched pointer back into an offset in the block, the form in which m_imports is
    // keyed. The pointer has to lie inside the block.
    int offsetOf(const void* p) const { return int(static_cast<const char*>(p) - base()); }
};

// Runs one readObjectElement and keeps all that the tests look at. When source is given the input
// comes from it and xml is not read. names goes to the reader's constructor and lets it find a
// class by its name in the text.
ReadResult read(const std::string& xml, const tqClass& klass = s_allClass, tqStreamReader* source = nullptr,
                const tqStringMap* names = nullptr)
{
    ReadResult r;
    tqMemoryStreamReader memory(xml.data(), int(xml.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqStreamReader* reader = source != nullptr ? source : &memory;
    tqXmlObjectReader objectReader(nullptr, names);
    tqArray<char> buffer;
    tqRelocationInfo relocations;
    r.m_result = objectReader.readObjectElement(reader, buffer, klass, relocations);
    r.m_size = buffer.getSize();
    // The extra element covers the remainder and keeps the storage from being empty. With elements
    // of 16 bytes, 40 bytes give 40 / 16 + 1 = 3 elements, or 48 bytes.
    r.m_storage.resize(size_t(buffer.getSize()) / sizeof(std::max_align_t) + 1);
    // An empty array's begin() may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (buffer.getSize() > 0)
    {
        std::memcpy(r.m_storage.data(), buffer.begin(), size_t(buffer.getSize()));
    }
    // The fixups go into the copy, not into buffer. They write absolute addresses, so patching
    // first and copying later would leave pointers into buffer, which is gone when this function
    // returns.
    relocations.applyLocalAndGlobal(r.m_storage.data());
    r.m_locals = relocations.m_local.getSize();
    for (const auto& i : relocations.m_imports)
    {
        // Copied into a std::string because the relocation list ends with this function. Two
        // imports at one offset would fall together here, the later one winning.
        r.m_imports[i.m_fromOffset] = i.m_identifier;
    }
    for (const auto& v : relocations.m_virtual)
    {
        r.m_virtuals.push_back({v.m_fromOffset, v.m_toClassName});
    }
    return r;
}

// The test framework makes a new fixture for each test, so the memory object is set up before the
// test body and goes away after it. Tests use it to refuse large requests and to count live
// blocks.
class XmlObjectReaderTest : public ::testing::Test
{
protected:
    tqContainerTestMemory m_memory;
};

TEST_F(XmlObjectReaderTest, ScalarsOfEveryType)
{
    // Several values are chosen to break a reading that is too narrow or signed: 4000000000 is
    // above the signed 32-bit maximum, 18000000000000000000 above the signed 64-bit one, and
    // 12345678901 needs more than 32 bits.
    const ReadResult r = read(
        object(param("bool", "true") + param("chars", "abcd") + param("int8", "-1") + param("uint8", "300") +
               param("int16", "-2") + param("uint16", "65535") + param("int32", "-123456") +
               param("uint32", "4000000000") + param("int64", "-9000000000") +
               param("uint64", "18000000000000000000") + param("ulong", "12345678901") +
               param("real", "0.500000") + param("reals", "1.000000 2.000000 3.000000") +
               param("vector", "(1.000000 2.000000 3.000000 4.000000)") + param("quaternion", "(0,0,0,1)") +
               param("matrix3", "(1 2 3)(4 5 6)(7 8 9)") + param("qs", "(1 2 3)(4 5 6 7)(8 9 10)") +
               param("matrix4", "(1 2 3 4)(5 6 7 8)(9 10 11 12)(13 14 15 16)") +
               param("transform", "(1 2 3)(4 5 6)(7 8 9)(10 11 12)")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    const AllTypes& a = r.all();
    EXPECT_TRUE(a.m_bool);
    // The four characters fill the array and leave no terminator, so the length has to be given.
    EXPECT_EQ(std::string(a.m_chars, 4), "abcd");
    EXPECT_EQ(a.m_int8, -1);
    // 300 is 256 + 44, and the byte keeps the 44: one-byte integers are cut, not limited to 255.
    EXPECT_EQ(a.m_uint8, 300 & 0xFF);
    EXPECT_EQ(a.m_int16, -2);
    EXPECT_EQ(a.m_uint16, 65535);
    EXPECT_EQ(a.m_int32, -123456);
    EXPECT_EQ(a.m_uint32, 4000000000u);
    EXPECT_EQ(a.m_int64, -9000000000LL);
    EXPECT_EQ(a.m_uint64, 18000000000000000000ULL);
    EXPECT_EQ(a.m_ulong, tqUlong(12345678901ULL)); // pointer-wide: nothing cut to 32 bits
    EXPECT_EQ(a.m_real, 0.5f);
    EXPECT_EQ(std::vector<float>(a.m_reals, a.m_reals + 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<float>(a.m_vector, a.m_vector + 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<float>(a.m_quaternion, a.m_quaternion + 4), (std::vector<float>{0, 0, 0, 1}));
    // The text has nine numbers for twelve floats; each group of three is followed by a 0, so the
    // numbers do not simply run on.
    EXPECT_EQ(std::vector<float>(a.m_matrix3, a.m_matrix3 + 12),
              (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}));
    // Ten numbers for twelve floats. The group of four is stored whole and the two groups of three
    // are each filled up with a 0.
    EXPECT_EQ(std::vector<float>(a.m_qs, a.m_qs + 12),
              (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 0}));
    std::vector<float> m4(16);
    for (int i = 0; i < 16; ++i)
    {
        m4[size_t(i)] = float(i + 1);
    }
    EXPECT_EQ(std::vector<float>(a.m_matrix4, a.m_matrix4 + 16), m4);
    EXPECT_EQ(std::vector<float>(a.m_transform, a.m_transform + 16),
              (std::vector<float>{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1}));
    // One entry, at offset 0 and with the class's name: the object itself is reported and its
    // embedded structs are not.
    ASSERT_EQ(r.m_virtuals.size(), 1u);
    EXPECT_EQ(r.m_virtuals[0], (std::pair<int, std::string>{0, "AllTypes"}));
}

TEST_F(XmlObjectReaderTest, ValuesThatDoNotParseAreNoError)
{
    const ReadResult r =
        read(object(param("vector", "(1 2 3)") + param("real", "abc") + param("int32", "x7") +
                    param("bool", "yes") + param("reals", "1 bad 3")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    const AllTypes& a = r.all();
    // The missing fourth component reads as -1, the same value a real gets from text that is no
    // number. Integers differ: the x7 below reads as 0.
    EXPECT_EQ(std::vector<float>(a.m_vector, a.m_vector + 4), (std::vector<float>{1, 2, 3, -1}));
    EXPECT_EQ(a.m_real, -1.0f);
    EXPECT_EQ(a.m_int32, 0);
    // A word other than a known form of true reads as false and does not fail the member.
    EXPECT_FALSE(a.m_bool);
    // A bad token takes its place and the next value still reads.
    EXPECT_EQ(std::vector<float>(a.m_reals, a.m_reals + 3), (std::vector<float>{1, -1, 3}));
}

// Reals come from the tokens the canonical text would have, whatever stands between them; a token
// that is no plain decimal reads as it would there, where a blank ends it (a comma after it is no
// decimal point), and trailing separators add no element.
TEST_F(XmlObjectReaderTest, RealsReadTheTokensOfTheCanonicalText)
{
    // Parentheses, commas and white space all separate. The vector's text splits into +1, 5, 2e1
    // and 3, so its unbalanced brackets do no harm and 2e1 gives 20.
    const ReadResult r =
        read(object(param("vector", "\n\t( +1,5\r2e1 ,(3)") + param("real", " (,0.25),") +
                    param("vectors", "(1,2,3,4)\n\t\t(5 6 7 +8),,\n\t", " numelements=\"2\"")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    const AllTypes& a = r.all();
    EXPECT_EQ(std::vector<float>(a.m_vector, a.m_vector + 4), (std::vector<float>{1, 5, 20, 3}));
    EXPECT_EQ(a.m_real, 0.25f);
    // Eight reals make two vectors of four. The commas and white space after the last bracket must
    // not start a third.
    ASSERT_EQ(a.m_vectors.m_size, 2);
    const float* v = static_cast<const float*>(a.m_vectors.m_data);
    EXPECT_EQ(std::vector<float>(v, v + 8), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Integers of every width read as the stream reads each token alone (its general path, which takes
// the base from a prefix and saturates), plain decimals and every other form alike.
TEST_F(XmlObjectReaderTest, IntegersReadAsTheStreamReadsThem)
{
    // The edges of each width and one step beyond them, such as 65535 and 65536, then forms
    // outside plain decimals: prefixes in 007, 0x1F and 08, a trailing letter, and signs with no
    // digits.
    std::vector<std::string> tokens = {"0",
                                       "-0",
                                       "+7",
                                       "7",
                                       "-1",
                                       "65535",
                                       "65536",
                                       "-32768",
                                       "-32769",
                                       "4294967295",
                                       "4294967296",
                                       "-2147483649",
                                       "999999999999999999",
                                       "-999999999999999999",
                                       "9999999999999999999",
                                       "18446744073709551615",
                                       "18446744073709551616",
                                       "-9223372036854775808",
                                       "007",
                                       "0x1F",
                                       "08",
                                       "0",
                                       "12a",
                                       "-",
                                       "+",
                                       "--1"};
    // The seed is fixed and the generator's sequence is set by the C++ standard, so every run
    // tests the same tokens.
    std::mt19937 random(23);
    for (int i = 0; i < 500; ++i)
    {
        std::string t = random() % 4 == 0 ? "-" : "";
        // The first digit is 1 to 9, so no random token starts with the 0 that could mark another
        // base. Up to 19 digits follow, giving 1 to 20 in all, and a number of 20 digits can
        // exceed the unsigned 64-bit maximum.
        t += char('1' + random() % 9);
        for (int d = int(random() % 20); d > 0; --d)
        {
            t += char('0' + random() % 10);
        }
        tokens.push_back(t);
    }
    std::string text;
    for (const std::string& t : tokens)
    {
        text += t + " ";
    }
    // Without its last blank the text ends right after a token, so the reader also has to end a
    // number at the end of its input.
    text.pop_back();
    struct Width
    {
        int m_type;
        int m_size;
    };
    const Width widths[] = {{M::TYPE_INT16, 2},  {M::TYPE_UINT16, 2}, {M::TYPE_INT32, 4},
                            {M::TYPE_UINT32, 4}, {M::TYPE_INT64, 8},  {M::TYPE_UINT64, 8}};
    for (const Width& w : widths)
    {
        // One reader walks the whole text for a width. A token that consumed too much or too
        // little would throw off those after it, so the loop checks where each reading stops as
        // well as its value.
        tqXmlObjectReaderDetail::ValueReader values(text.data(), int(text.size()));
        for (const std::string& t : tokens)
        {
            // Both values start as 64 zero bits and only the bytes of the type's width should be
            // written. Comparing all 64 therefore also catches a narrow type that writes past its
            // width.
            tqUint64 got = 0;
            values.readElement(w.m_type, reinterpret_cast<char*>(&got), w.m_size);
            // The blank ends the token as it does in the joined text, so that both readings see
            // the same thing after it.
            const std::string alone = t + " ";
            tqMemoryStreamReader reader(alone.data(), int(alone.size()),
                                        tqMemoryStreamReader::MEMORY_REFERENCE);
            tqIstream stream(&reader);
            tqUint64 expected = 0;
            // The stream's reading in the type's own width, its bytes in the low ones of expected.
            auto readAs = [&](auto v)
            {
                stream >> v;
                std::memcpy(&expected, &v, sizeof v);
            };
            switch (w.m_type)
            {
            case M::TYPE_INT16:
                readAs(tqInt16(0));
                break;
            case M::TYPE_UINT16:
                readAs(tqUint16(0));
                break;
            case M::TYPE_INT32:
                readAs(tqInt32(0));
                break;
            case M::TYPE_UINT32:
                readAs(tqUint32(0));
                break;
            case M::TYPE_INT64:
                readAs(tqInt64(0));
                break;
            default:
                stream >> expected;
                break;
            }
            EXPECT_EQ(got, expected) << t << " as type " << w.m_type;
        }
    }
}

// Every real is the C library's conversion of its text to double, made a float, to the bit: plain
// decimals of every length around the 15 digits that have a short way, and forms that have none.
TEST_F(XmlObjectReaderTest, RealsAreTheNearestDoubleMadeAFloat)
{
    // Picked around rounding limits. 9007199254740993 is 2^53 + 1, which a double cannot hold, and
    // 16777217 is 2^24 + 1, which a float cannot; 3.4028236e38 is too large for a float and 1e-46
    // rounds to 0. A lone sign and 1.2.3 follow strtod, giving 0 and 1.2.
    std::vector<std::string> tokens = {"0.500000",
                                       "-0.000000",
                                       "0",
                                       "-0",
                                       "1.000000",
                                       "0.1",
                                       "0.3",
                                       "123456789012345",
                                       "1234567890123456",
                                       "12345678.9012345",
                                       "0.000000000000001",
                                       "0.0000000000000001",
                                       "9007199254740993",
                                       "3.4028236e38",
                                       "1e-46",
                                       "1.5e3",
                                       "+2.5",
                                       ".5",
                                       "1.",
                                       "-",
                                       "1.2.3",
                                       "16777217",
                                       "0.1000000000000000055511151231257827"};
    std::mt19937 random(19);
    for (int i = 0; i < 2000; ++i)
    {
        std::string t = random() % 3 == 0 ? "-" : "";
        const int whole = int(random() % 10);
        const int fraction = int(random() % 12);
        // Writes the digits before the point. The second condition adds a single digit when both
        // counts are 0, so a token is never empty; with no whole digits but a fraction, the loop
        // writes nothing and the branch below supplies "0.".
        for (int d = 0; d < whole || (d == 0 && fraction == 0); ++d)
        {
            t += char('0' + random() % 10);
        }
        if (fraction > 0)
        {
            t += whole == 0 ? "0." : ".";
            for (int d = 0; d < fraction; ++d)
            {
                t += char('0' + random() % 10);
            }
        }
        tokens.push_back(t);
    }
    std::string text;
    // Counts the tokens that readPlainDecimal accepts. It may refuse any of them, and only what it
    // accepts is compared.
    int plain = 0;
    for (const std::string& t : tokens)
    {
        text += t + " ";
        double value = 0;
        if (tqXmlObjectReaderDetail::readPlainDecimal(t.data(), int(t.size()), value))
        {
            plain++;
            const double expected = std::strtod(t.c_str(), nullptr);
            // Compared as bytes because == takes 0.0 and -0.0 as equal, and the sign of a zero has
            // to survive.
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << t;
        }
    }
    // Guards the loop above: a readPlainDecimal that refused everything would pass its comparisons
    // without making one. Of the 2000 random tokens many have at most 15 digits, so more than 1000
    // should be accepted.
    EXPECT_GT(plain, 1000);
    tqXmlObjectReaderDetail::ValueReader values(text.data(), int(text.size()));
    for (const std::string& t : tokens)
    {
        float got = 0;
        values.readElement(M::TYPE_REAL, reinterpret_cast<char*>(&got), 4);
        // Rounded twice on purpose, first to double and then to float. Using strtof here would
        // round once and could differ in the last bit.
        const float expected = float(std::strtod(t.c_str(), nullptr));
        tqUint32 gotBits = 0;
        tqUint32 expectedBits = 0;
        std::memcpy(&gotBits, &got, 4);
        std::memcpy(&expectedBits, &expected, 4);
        EXPECT_EQ(gotBits, expectedBits) << t;
    }
}

TEST_F(XmlObjectReaderTest, StringsNullAndEmpty)
{
    // The character 9216 stands for a null string, while an empty element is a real string of
    // length zero. The two must not be confused, so one member has each.
    const ReadResult r =
        read(object(param("string", "&#9216;") + param("charPointer", "") +
                    param("inner", "<tqobject>" + param("name", "a&lt;b c") + "</tqobject>")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    EXPECT_EQ(r.all().m_string, nullptr);
    ASSERT_NE(r.all().m_charPointer, nullptr);
    EXPECT_STREQ(r.all().m_charPointer, "");
    EXPECT_STREQ(r.all().m_inner.m_name, "a<b c"); // not canonicalised
}

TEST_F(XmlObjectReaderTest, PiecesArePaddedTo16)
{
    const ReadResult r =
        read("<tqobject>" + param("a", "7") + param("name", "abc") + "</tqobject>", s_innerClass);
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    // The object (16 bytes on this host) and then the string, each padded.
    ASSERT_EQ(sizeof(Inner), 16u);
    // 16 bytes for the object, then "abc" with its terminator, 4 bytes padded to 16.
    EXPECT_EQ(r.m_size, 32);
    const Inner& inner = *reinterpret_cast<const Inner*>(r.base());
    EXPECT_EQ(inner.m_a, 7);
    EXPECT_EQ(r.offsetOf(inner.m_name), 16);
    // The one local fixup is the string pointer in the object, which is why the string is found at
    // offset 16.
    EXPECT_EQ(r.m_locals, 1);
}

TEST_F(XmlObjectReaderTest, PointersBecomeImports)
{
    // A function pointer is never linked: nothing a file names is code.
    const ReadResult r = read(object(param("pointer", "#0002") + param("pointers", "#0003 #0004 #0005") +
                                     param("function", "#0008") + param("variant", "(#0006 #0007)")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    // The whole map is compared, so an import for the function member, or for the third token of a
    // two-element array, would fail the test. The steps of 8 assume 8-byte pointers.
    std::map<int, std::string> expected = {
        {int(offsetof(AllTypes, m_pointer)), "#0002"},
        {int(offsetof(AllTypes, m_pointers)), "#0003"},
        {int(offsetof(AllTypes, m_pointers)) + 8, "#0004"}, // the extra token is ignored
        {int(offsetof(AllTypes, m_variant)), "#0006"},
        {int(offsetof(AllTypes, m_variant)) + 8, "#0007"}, // the class slot is pointer-wide
    };
    EXPECT_EQ(r.m_imports, expected);
    // An import is only reported: the slot stays null until somebody resolves the name.
    EXPECT_EQ(r.all().m_pointer, nullptr);
}

TEST_F(XmlObjectReaderTest, VariantWithoutBlankWritesNothing)
{
    // A variant is two names, object and class, split at a blank. A single name has no blank, so
    // not even the first half becomes an import, and the read still succeeds.
    const ReadResult r = read(object(param("variant", "#0006")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    EXPECT_TRUE(r.m_imports.empty());
}

TEST_F(XmlObjectReaderTest, EnumsByNameAndFlagsByParts)
{
    struct Case
    {
        const char* m_enum;
        const char* m_flags;
        int m_enumValue;
        int m_flagsValue;
    };
    // Names match without regard to case. Flags split at the bar and or their parts together, and
    // a part may also be a number: RED|blue|0x10 is 1 | 4 | 16 = 21. An unknown part adds nothing,
    // so ALPHA|PURPLE is 8. "RED | BLUE" splits into "RED " and " BLUE", neither of which matches.
    const Case cases[] = {
        {"GREEN", "RED|blue|0x10", 2, 1 | 4 | 16},
        {"green", "RED | BLUE", 2, 0}, // blanks are not trimmed
        {"2", "8", 0, 8},              // numbers are not item names
        {"PURPLE", "ALPHA|PURPLE", 0, 8},
        // The writer's form of a value without an item comes back as that value.
        {"INVALID_VALUE_-5", "", -5, 0},
        {"INVALID_VALUE_17", "", 17, 0},
        {"INVALID_VALUE_", "", 0, 0},
        {"INVALID_VALUE_1x", "", 0, 0},
        {"", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        const ReadResult r = read(object(param("enum", c.m_enum) + param("flags", c.m_flags)));
        ASSERT_EQ(r.m_result, TQ_SUCCESS) << c.m_enum;
        EXPECT_EQ(r.all().m_enum, c.m_enumValue) << c.m_enum;
        EXPECT_EQ(r.all().m_flags, c.m_flagsValue) << c.m_flags;
    }
}

TEST_F(XmlObjectReaderTest, EmbeddedStructs)
{
    const std::string inner1 = "<tqobject>" + param("a", "1") + param("name", "one") + "</tqobject>";
    const std::string inner2 = "<tqobject>" + param("a", "2") + "</tqobject>";
    // The two elements of the fixed array simply follow each other in the text with no count
    // attribute; the count of 2 comes from the member table.
    const ReadResult r = read(object(param("inner", inner1) + param("inners", inner1 + inner2)));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    EXPECT_EQ(r.all().m_inner.m_a, 1);
    EXPECT_STREQ(r.all().m_inner.m_name, "one");
    EXPECT_EQ(r.all().m_inners[1].m_a, 2);
    // The second element names no string, and a member the text leaves out stays zero.
    EXPECT_EQ(r.all().m_inners[1].m_name, nullptr);

    // Fewer elements than the fixed count: the end tag is given back and ends the member.
    const ReadResult fewer = read(object(param("inners", inner2)));
    ASSERT_EQ(fewer.m_result, TQ_SUCCESS);
    EXPECT_EQ(fewer.all().m_inners[0].m_a, 2);
}

TEST_F(XmlObjectReaderTest, AFailureInsideAStructFailsTheObject)
{
    // The inner element's member is not followed by its end tag.
    const std::string broken = "<tqobject><tqparam name=\"a\">1<x/></tqparam></tqobject>";
    // The same broken element is tried through both ways into a struct, as an embedded member and
    // as an array element. Each has to pass the failure up, unlike a number that does not parse.
    EXPECT_EQ(read(object(param("inner", broken))).m_result, TQ_FAILURE);
    EXPECT_EQ(read(object(param("structs", broken, " numelements=\"1\""))).m_result, TQ_FAILURE);
}

TEST_F(XmlObjectReaderTest, ArraysOfScalarsCountWhatTheTextHolds)
{
    // Both headers are wrong on purpose, one too low and one too high. For number arrays the text
    // decides: five integers despite a count of 2, and two vectors despite a count of 9.
    const ReadResult r = read(object(param("ints", "\n 1 2 3 4 5", " numelements=\"2\"") +
                                     param("vectors", "(1 2 3 4)\n(5 6 7 8)", " numelements=\"9\"")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    const AllTypes& a = r.all();
    ASSERT_EQ(a.m_ints.getSize(), 5);
    EXPECT_EQ(a.m_ints[4], 5);
    // The low bits hold the capacity, 5, and the flags mark storage that the array must not free,
    // since its elements lie in the object's own buffer.
    EXPECT_EQ(a.m_ints.getCapacityAndFlags(), 5 | tqArrayBase::DONT_DEALLOCATE_FLAG | tqArrayBase::KEPT_FLAG);
    EXPECT_FALSE(a.m_ints.isOwned());
    ASSERT_EQ(a.m_vectors.m_size, 2);
    EXPECT_EQ(static_cast<const float*>(a.m_vectors.m_data)[7], 8.0f);

    const ReadResult empty = read(object(param("ints", "", " numelements=\"0\"")));
    ASSERT_EQ(empty.m_result, TQ_SUCCESS);
    EXPECT_EQ(empty.all().m_ints.getSize(), 0);
    // An empty array gets neither storage nor a pointer, so there is no local fixup to apply
    // either.
    EXPECT_EQ(empty.all().m_ints.begin(), nullptr);
    EXPECT_EQ(empty.m_locals, 0);
}

TEST_F(XmlObjectReaderTest, ArraysOfStructsStringsPointersAndVariants)
{
    const std::string e1 = "<tqobject>" + param("a", "10") + param("name", "x") + "</tqobject>";
    const std::string e2 = "<tqobject>" + param("a", "20") + "</tqobject>";
    // Struct and string elements are tags of their own, while pointers and variants are plain
    // text. The blank before a closing bracket in the variants must not become part of the name
    // #0005.
    const ReadResult r = read(object(
        param("structs", e1 + e2, " numelements=\"2\"") +
        param("strings", "<tqcstring>first</tqcstring><tqcstring>&#9216;</tqcstring><tqcstring></tqcstring>",
              " numelements=\"3\"") +
        param("pointerArray", "#0002 null #0003", " numelements=\"3\"") +
        param("variants", "(#0004 #0005 )(#0006 #0007)", " numelements=\"2\"")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    const AllTypes& a = r.all();
    ASSERT_EQ(a.m_structs.getSize(), 2);
    EXPECT_EQ(a.m_structs[0].m_a, 10);
    EXPECT_STREQ(a.m_structs[0].m_name, "x");
    EXPECT_EQ(a.m_structs[1].m_a, 20);
    ASSERT_EQ(a.m_strings.getSize(), 3);
    EXPECT_STREQ(a.m_strings[0], "first");
    EXPECT_EQ(a.m_strings[1], nullptr);
    EXPECT_STREQ(a.m_strings[2], "");
    ASSERT_EQ(a.m_pointerArray.m_size, 3);
    ASSERT_EQ(a.m_variants.getSize(), 2);
    // The elements' offsets are worked out from the patched pointers, because the place of each
    // array in the buffer is the reader's choice. Pointers then lie 8 bytes apart and variants 16.
    const int pointers = r.offsetOf(a.m_pointerArray.m_data);
    const int variants = r.offsetOf(a.m_variants.begin());
    EXPECT_EQ(r.m_imports.at(pointers), "#0002");
    // The word null is reported as an import under that very name rather than dropped, so whoever
    // resolves imports has to know it.
    EXPECT_EQ(r.m_imports.at(pointers + 8), "null");
    EXPECT_EQ(r.m_imports.at(pointers + 16), "#0003");
    EXPECT_EQ(r.m_imports.at(variants), "#0004");
    EXPECT_EQ(r.m_imports.at(variants + 8), "#0005");
    EXPECT_EQ(r.m_imports.at(variants + 16), "#0006");
    EXPECT_EQ(r.m_imports.at(variants + 24), "#0007");
}

TEST_F(XmlObjectReaderTest, FewerStructElementsThanCountedFailsTheObject)
{
    const std::string e = "<tqobject>" + param("a", "1") + "</tqobject>";
    // Here the header's count is binding, unlike in arrays of numbers, whose count comes from the
    // text, and in fixed arrays of structs, which may end early.
    EXPECT_EQ(read(object(param("structs", e, " numelements=\"2\""))).m_result, TQ_FAILURE);
    EXPECT_EQ(read(object(param("strings", "<tqcstring>a</tqcstring>", " numelements=\"2\""))).m_result,
              TQ_FAILURE);
    // Character data where an element's tag belongs.
    EXPECT_EQ(read(object(param("strings", "word", " numelements=\"1\""))).m_result, TQ_FAILURE);
}

TEST_F(XmlObjectReaderTest, EnumArraysAreNotRead)
{
    // The two outcomes differ only by whether there are elements: an empty enum array is accepted,
    // and one with names fails the whole object instead of being dropped.
    const ReadResult empty = read(object(param("enums", "", " numelements=\"0\"")));
    ASSERT_EQ(empty.m_result, TQ_SUCCESS);
    EXPECT_EQ(empty.all().m_enums.getSize(), 0);
    EXPECT_EQ(read(object(param("enums", "RED GREEN", " numelements=\"2\""))).m_result, TQ_FAILURE);
}

TEST_F(XmlObjectReaderTest, CountsBeyondTheInputFailBeforeAnythingIsAllocated)
{
    // The limit is 1 << 20, or 1048576 bytes. At 16 bytes an element, even the smallest count
    // below, 1000000, would ask for about 16 million bytes, so trusting any of them would run into
    // it.
    m_memory.refuseFrom(1 << 20);
    for (const char* count : {"0xFFFFFFFF", "4294967295", "1000000", "-1", "0x7FFFFFFF"})
    {
        for (const char* member : {"structs", "strings"})
        {
            const std::string e = "<tqobject>" + param("a", "1") + "</tqobject>";
            EXPECT_EQ(read(object(param(member, e, std::string(" numelements=\"") + count + "\""))).m_result,
                      TQ_FAILURE)
                << member << " " << count;
        }
    }
    // Shows that the failures come from checking the count and not from a refused request: no
    // request that large was made.
    EXPECT_EQ(m_memory.memory().m_refused, 0);
}

TEST_F(XmlObjectReaderTest, UnknownMembersAreSkippedWhole)
{
    // The unknown member contains a tqparam of its own, so skipping must track the nesting;
    // stopping at the first closing tqparam would leave the outer tags to be read as members. The
    // nameless member and the stray text are passed over too.
    const ReadResult r =
        read(object("<tqparam name=\"nothing\"><a><b>deep</b><tqparam name=\"int32\">5</tqparam></a>"
                    "</tqparam>" +
                    param("int32", "7") + "<tqparam>no name</tqparam>" + "stray text"));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    EXPECT_EQ(r.all().m_int32, 7);
}

TEST_F(XmlObjectReaderTest, ElementsThatAreNoObjectFail)
{
    // Four inputs that do not begin with a tqobject: another element, text ahead of the element, a
    // closing tag, and nothing at all.
    EXPECT_EQ(read("<tqsection name=\"x\">").m_result, TQ_FAILURE);
    EXPECT_EQ(read("text<tqobject/>").m_result, TQ_FAILURE);
    EXPECT_EQ(read("</tqobject>").m_result, TQ_FAILURE);
    EXPECT_EQ(read("").m_result, TQ_FAILURE);
    // A member without its end tag, and an object cut off.
    EXPECT_EQ(read(object("<tqparam name=\"int32\">1<tqparam name=\"int8\">2</tqparam>")).m_result,
              TQ_FAILURE);
    EXPECT_EQ(read("<tqobject>" + param("int32", "1")).m_result, TQ_FAILURE);
    // Empty members and an empty object read as zeros.
    const ReadResult r = read("<tqobject/>");
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    // The size is exact because AllTypes is already a multiple of 16 bytes and no string or array
    // follows it.
    EXPECT_EQ(r.m_size, int(sizeof(AllTypes)));
}

TEST_F(XmlObjectReaderTest, NestingIsBounded)
{
    // Builds depth objects, each holding a one-element children array, with an empty object at the
    // centre. Every level closes with the same tags, so the order in which close grows makes no
    // difference.
    auto nested = [](int depth)
    {
        std::string open;
        std::string close;
        for (int i = 0; i < depth; ++i)
        {
            open += "<tqobject>" + param("value", std::to_string(i)) +
                    "<tqparam name=\"children\" numelements=\"1\">";
            close = "</tqparam></tqobject>" + close;
        }
        return open + "<tqobject/>" + close;
    };
    const ReadResult shallow = read(nested(10), s_treeClass);
    ASSERT_EQ(shallow.m_result, TQ_SUCCESS);
    const TreeNode* node = reinterpret_cast<const TreeNode*>(shallow.base());
    int depth = 0;
    // Follows the only child down. The innermost object has no children, so its size of 0 ends the
    // loop after ten steps.
    while (node->m_children.getSize() == 1)
    {
        node = &node->m_children[0];
        depth++;
    }
    EXPECT_EQ(depth, 10);
    // Together the two reads only place the limit somewhere between: 10 levels must work and 5000
    // must be refused with an ordinary failure.
    EXPECT_EQ(read(nested(5000), s_treeClass).m_result, TQ_FAILURE);
}

TEST_F(XmlObjectReaderTest, HomogeneousArrayNamedByText)
{
    tqStringMap names;
    // The map's value is the address of the class, stored as an integer. The reader needs it to
    // know the size and members of an element.
    names.insert("#0009", tqUlong(&s_innerClass));
    const std::string e1 = "<tqobject>" + param("a", "5") + "</tqobject>";
    const ReadResult r = read(
        object(param("homogeneous", "<!-- Homogeneous Class -->#0009\n\t" + e1 + e1, " numelements=\"2\"")),
        s_allClass, nullptr, &names);
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    const tqHomogeneousArray& h = r.all().m_homogeneous;
    EXPECT_EQ(h.m_class, nullptr); // an import, resolved by the packfile reader
    // The class pointer is the first field of the array struct, so its import sits at the member's
    // own offset. The name is used twice: through the map to read the elements now, and as an
    // import to fill the pointer later.
    EXPECT_EQ(r.m_imports.at(int(offsetof(AllTypes, m_homogeneous))), "#0009");
    ASSERT_EQ(h.m_size, 2);
    // Checks the second element, which is found only if the data was laid out in steps of
    // sizeof(Inner).
    EXPECT_EQ(static_cast<const Inner*>(h.m_data)[1].m_a, 5);

    const ReadResult empty = read(object(param("homogeneous", "", " numelements=\"0\"")));
    ASSERT_EQ(empty.m_result, TQ_SUCCESS);
    EXPECT_EQ(empty.all().m_homogeneous.m_size, 0);
    // The writer's form of an array without a class is empty; with elements it cannot be read.
    const ReadResult classless =
        read(object(param("homogeneous", "<!-- Homogeneous Class -->null", " numelements=\"0\"")));
    ASSERT_EQ(classless.m_result, TQ_SUCCESS);
    EXPECT_EQ(classless.all().m_homogeneous.m_class, nullptr);
    EXPECT_EQ(classless.all().m_homogeneous.m_data, nullptr);
    EXPECT_EQ(classless.all().m_homogeneous.m_size, 0);
    EXPECT_EQ(read(object(param("homogeneous", "null" + e1, " numelements=\"1\""))).m_result, TQ_FAILURE);
    // A class name nothing knows: the size of an element is unknown.
    EXPECT_EQ(
        read(object(param("homogeneous", "#0010" + e1, " numelements=\"1\"")), s_allClass, nullptr, &names)
            .m_result,
        TQ_FAILURE);
    // The packfile writer names no class for an empty array; with elements a null class is refused.
    const ReadResult noClass =
        read(object(param("homogeneous", "<!-- Homogeneous Class -->null", " numelements=\"0\"")), s_allClass,
             nullptr, &names);
    ASSERT_EQ(noClass.m_result, TQ_SUCCESS);
    EXPECT_EQ(noClass.all().m_homogeneous.m_class, nullptr);
    EXPECT_EQ(noClass.all().m_homogeneous.m_data, nullptr);
    EXPECT_EQ(noClass.all().m_homogeneous.m_size, 0);
    EXPECT_EQ(
        read(object(param("homogeneous", "null" + e1, " numelements=\"1\"")), s_allClass, nullptr, &names)
            .m_result,
        TQ_FAILURE);
}

// Writes a class description as the text of an object. objectSize is deliberately absurd, since
// the reader has to work out the size itself. count goes into the header as given and has to match
// the number of records in members.
std::string inlineClass(const std::string& members, int count)
{
    return "<tqobject>" + param("name", "Elem") + param("parent", "null") + param("objectSize", "999") +
           param("numImplementedInterfaces", "0") +
           "<tqparam name=\"declaredEnums\" numelements=\"0\"></tqparam>" +
           "<tqparam name=\"declaredMembers\" numelements=\"" + std::to_string(count) + "\">" + members +
           "</tqparam>" + param("flags", "0") + param("describedVersion", "0") + "</tqobject>";
}

// Writes one member record for inlineClass. Every record claims offset 77, so an offset taken from
// the text instead of computed would show at once.
std::string memberRecord(const char* name, const char* type, const char* klass = "null")
{
    return "<tqobject>" + param("name", name) + param("class", klass) + param("enum", "null") +
           param("type", type) + param("subtype", "TYPE_VOID") + param("cArraySize", "0") +
           param("flags", "0") + param("offset", "77") + "</tqobject>";
}

TEST_F(XmlObjectReaderTest, HomogeneousArrayWithItsClassInline)
{
    // One byte and then a float: the float is aligned to 4, so the offsets are 0 and 4 and the
    // size is 8, in place of the 77 and 999 in the text.
    const std::string description =
        inlineClass(memberRecord("a", "TYPE_INT8") + memberRecord("b", "TYPE_REAL"), 2);
    const std::string e1 = "<tqobject>" + param("a", "1") + param("b", "0.5") + "</tqobject>";
    const std::string e2 = "<tqobject>" + param("a", "2") + "</tqobject>";
    const ReadResult r = read(object(
        param("homogeneous", "<!-- Homogeneous Class -->" + description + e1 + e2, " numelements=\"2\"")));
    ASSERT_EQ(r.m_result, TQ_SUCCESS);
    const tqHomogeneousArray& h = r.all().m_homogeneous;
    ASSERT_NE(h.m_class, nullptr); // the copy, after the object in the same buffer
    // The same as being at least sizeof(AllTypes), that is, past the end of the object.
    EXPECT_GT(r.offsetOf(h.m_class), int(sizeof(AllTypes)) - 1);
    EXPECT_STREQ(h.m_class->getName(), "Elem");
    // Laid out for this host, whatever the description said.
    EXPECT_EQ(h.m_class->getObjectSize(), 8);
    ASSERT_EQ(h.m_class->getNumMembers(), 2);
    EXPECT_EQ(h.m_class->getMember(1).getOffset(), 4);
    ASSERT_EQ(h.m_size, 2);
    const char* data = static_cast<const char*>(h.m_data);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(*reinterpret_cast<const float*>(data + 4), 0.5f);
    // The second element begins at byte 8, the computed size, not at 999.
    EXPECT_EQ(data[8], 2);

    // A description that needs other classes cannot be used here, nor one with bad codes.
    const std::string needsOther = inlineClass(memberRecord("s", "TYPE_STRUCT", "#0004"), 1);
    EXPECT_EQ(read(object(param("homogeneous", needsOther + e1, " numelements=\"1\""))).m_result, TQ_FAILURE);
    const std::string badCode = inlineClass(memberRecord("x", "TYPE_MAX"), 1);
    EXPECT_EQ(read(object(param("homogeneous", badCode + e1, " numelements=\"1\""))).m_result, TQ_FAILURE);
}

TEST_F(XmlObjectReaderTest, ShortReadsGiveTheSameObject)
{
    const std::string xml = object(param("int32", "42") + param("string", "hello world, a longer string") +
                                   param("ints", "1 2 3", " numelements=\"3\""));
    for (int perRead = 1; perRead <= 7; ++perRead)
    {
        // Gives at most perRead characters at a time. With sizes from 1 to 7, tags, names and
        // numbers are cut at many different places, and no cut may change the result.
        tqChunkedStreamReader chunked(xml, {perRead});
        const ReadResult r = read(xml, s_allClass, &chunked);
        ASSERT_EQ(r.m_result, TQ_SUCCESS) << perRead;
        EXPECT_EQ(r.all().m_int32, 42);
        EXPECT_STREQ(r.all().m_string, "hello world, a longer string");
        EXPECT_EQ(r.all().m_ints.getSize(), 3);
    }
}

TEST_F(XmlObjectReaderTest, ReadObjectCopiesOutWhenItFits)
{
    const std::string xml = "<tqobject>" + param("a", "3") + param("name", "abc") + "</tqobject>";
    tqXmlObjectReader reader(nullptr, nullptr);
    char destination[64];
    {
        tqMemoryStreamReader stream(xml.data(), int(xml.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqRelocationInfo relocations;
        // The object takes 32 bytes: 16 for the struct and 16 for the padded string. A capacity of
        // exactly 32 is enough, and the return value is the size used.
        EXPECT_EQ(reader.readObject(&stream, destination, 32, s_innerClass, relocations), 32);
    }
    {
        tqMemoryStreamReader stream(xml.data(), int(xml.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        tqRelocationInfo relocations;
        // One byte short gives -1. The array itself has room for 64, so it is the capacity
        // argument that decides. The stream and relocations are new because the first call used up
        // its own.
        EXPECT_EQ(reader.readObject(&stream, destination, 31, s_innerClass, relocations), -1);
    }
}

// Encodes three bytes as four characters and breaks the lines, so the reader also meets white
// space inside the data.
std::string base64(const std::vector<unsigned char>& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3)
    {
        const unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | bytes[i + 2];
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
        // A full line is 76 characters plus its newline, 77 in all. After 19 groups the size is 76
        // and a newline makes it 77; after 19 more it is 153, and 153 % 77 is 76 again.
        if (out.size() % 77 == 76)
        {
            out += "\n";
        }
    }
    // One byte left over gives two characters and two signs of padding; two bytes, in the branch
    // below, give three and one. The missing low bits are zeros.
    if (i + 1 == bytes.size())
    {
        const unsigned v = unsigned(bytes[i]) << 16;
        out += std::string{alphabet[v >> 18], alphabet[(v >> 12) & 63], '=', '='};
    }
    else if (i + 2 == bytes.size())
    {
        const unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8;
        out += std::string{alphabet[v >> 18], alphabet[(v >> 12) & 63], alphabet[(v >> 6) & 63], '='};
    }
    return out;
}

TEST_F(XmlObjectReaderTest, RawDataInBase64)
{
    tqXmlObjectReader reader(nullptr, nullptr);
    // Covers no data, each possible remainder after division by three, 57 bytes, which fill one
    // line of 76 characters exactly, and 200, which take several lines and leave two over.
    for (size_t n : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(57), size_t(200)})
    {
        std::vector<unsigned char> bytes(n);
        for (size_t i = 0; i < n; ++i)
        {
            bytes[i] = static_cast<unsigned char>(i * 37 + 11);
        }
        const std::string text = "\n\t<![CDATA[\n" + base64(bytes) + "\n]]></tqrawdata>";
        for (int perRead : {1, 3, 1000})
        {
            tqChunkedStreamReader stream(text, {perRead});
            // One byte more than asked for, set to a marker that has to survive, so that writing
            // past the end is noticed. It also keeps the pointer valid when n is 0.
            std::vector<unsigned char> out(n + 1, 0xEE);
            ASSERT_EQ(reader.readRaw(&stream, out.data(), int(n)), TQ_SUCCESS) << n;
            EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + long(n)), bytes) << n;
            EXPECT_EQ(out[n], 0xEE);
            // The closing delimiter was consumed, nothing more.
            std::string rest;
            for (int c = stream.readChar(); c >= 0; c = stream.readChar())
            {
                rest += char(c);
            }
            EXPECT_EQ(rest, "</tqrawdata>");
        }
    }
}

TEST_F(XmlObjectReaderTest, RawDataDelimitersAreChecked)
{
    tqXmlObjectReader reader(nullptr, nullptr);
    unsigned char out[8];
    // In order: a misspelt opening, a different tag, a wrong closing, data cut off, no input, and
    // blanks only. Each has to fail, even where the four characters for three bytes are all there.
    const char* bad[] = {
        "<![CDATX[AAAA]]>", "<tqrawdata>AAAA]]>", "<![CDATA[AAAA]>>", "<![CDATA[AA", "", "   ",
    };
    for (const char* text : bad)
    {
        tqChunkedStreamReader stream(text, {2});
        EXPECT_EQ(reader.readRaw(&stream, out, 3), TQ_FAILURE) << text;
    }
    tqChunkedStreamReader good(" <![CDATA[ AA\nAA ]]>", {2});
    EXPECT_EQ(reader.readRaw(&good, out, 3), TQ_SUCCESS);
    // The blanks and the newline among the four letters are skipped, and AAAA decodes to three
    // zero bytes.
    EXPECT_EQ(out[0], 0);
}

TEST_F(XmlObjectReaderTest, NothingIsLeftBehind)
{
    // Measured against a starting count rather than zero, so blocks that already exist do not
    // matter.
    const int before = m_memory.liveBlocks();
    {
        const std::string e = "<tqobject>" + param("a", "1") + param("name", "x") + "</tqobject>";
        // Three ways out of a read: success with strings, an array and an import; failure after
        // one of three promised elements; and input that ends inside a member. The failures must
        // release what was built so far just as the success does.
        read(object(param("structs", e + e, " numelements=\"2\"") + param("string", "abc") +
                    param("pointer", "#0002")));
        read(object(param("structs", e, " numelements=\"3\"")));
        read(object("<tqparam name=\"int32\">1<a>"));
    }
    // Counted after the inner block has closed and each discarded ReadResult is gone, so anything
    // above the starting count would be a leak.
    EXPECT_EQ(m_memory.liveBlocks(), before);
}
} // namespace
