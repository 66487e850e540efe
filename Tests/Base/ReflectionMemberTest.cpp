// Member descriptors: the type table, sizes and alignments, enum values and type texts.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Layout/tqStructureLayout.h"
#include "Common/Base/Reflection/Member/tqClassMember.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Tests/Base/Support/tqReflectionTestUtil.h"

namespace
{
// Pins the behaviour of tqClassMember with tables of expected values: per-type properties, sizes
// and alignments, enum access through raw bytes, and the conversion between descriptors and type
// texts. Descriptors come from tqTestMember, and the case loops run accessors over them. The
// file-level tqClass and tqClassEnum objects are the struct and enum targets that descriptors
// point to, so tests share them and must leave them unchanged. The text tests go from descriptor
// to text, then from text to type code, and end with a loop that joins both directions.
typedef tqClassMember M;

TEST(ReflectionTypeTable, RowsNamesSizesAndAlignments)
{
    struct Row
    {
        M::Type m_type;
        const char* m_name;
        int m_size;
        int m_alignment;
    };
    const int p = int(sizeof(void*));
    // A value of -1 means the type has no fixed size or alignment of its own, such as TYPE_ENUM,
    // which depends on its subtype, or TYPE_STRUCT, which depends on its class. The pointer-based
    // rows follow p: with 8-byte pointers TYPE_ARRAY takes 16 bytes, TYPE_SIMPLEARRAY 12 and
    // TYPE_HOMOGENEOUSARRAY 20, so a size here need not be a multiple of the alignment.
    const Row rows[] = {
        {M::TYPE_VOID, "void", -1, -1},
        {M::TYPE_BOOL, "tqBool", 1, 1},
        {M::TYPE_CHAR, "tqChar", 1, 1},
        {M::TYPE_INT8, "tqInt8", 1, 1},
        {M::TYPE_UINT8, "tqUint8", 1, 1},
        {M::TYPE_INT16, "tqInt16", 2, 2},
        {M::TYPE_UINT16, "tqUint16", 2, 2},
        {M::TYPE_INT32, "tqInt32", 4, 4},
        {M::TYPE_UINT32, "tqUint32", 4, 4},
        {M::TYPE_INT64, "tqInt64", 8, 8},
        {M::TYPE_UINT64, "tqUint64", 8, 8},
        {M::TYPE_REAL, "tqReal", 4, 4},
        {M::TYPE_VECTOR4, "tqVector4", 16, 16},
        {M::TYPE_QUATERNION, "tqQuaternion", 16, 16},
        {M::TYPE_MATRIX3, "tqMatrix3", 48, 16},
        {M::TYPE_ROTATION, "tqRotation", 48, 16},
        {M::TYPE_QSTRANSFORM, "tqQsTransform", 48, 16},
        {M::TYPE_MATRIX4, "tqMatrix4", 64, 16},
        {M::TYPE_TRANSFORM, "tqTransform", 64, 16},
        {M::TYPE_ZERO, "tqZero", -1, -1},
        {M::TYPE_POINTER, "tqPointer", p, p},
        {M::TYPE_FUNCTIONPOINTER, "tqFunctionPointer", p, p},
        {M::TYPE_ARRAY, "tqArray", p + 8, p},
        {M::TYPE_INPLACEARRAY, "tqInplaceArray", -1, -1},
        {M::TYPE_ENUM, "tqEnum", -1, -1},
        {M::TYPE_STRUCT, "tqStruct", -1, -1},
        {M::TYPE_SIMPLEARRAY, "tqSimpleArray", p + 4, p},
        {M::TYPE_HOMOGENEOUSARRAY, "tqHomogeneousArray", 2 * p + 4, p},
        {M::TYPE_VARIANT, "tqVariant", 2 * p, p},
        {M::TYPE_CSTRING, "char*", p, p},
        {M::TYPE_ULONG, "tqUlong", p, p},
        {M::TYPE_FLAGS, "tqFlags", -1, -1},
        {M::TYPE_MAX, "tqTypeMax", -1, -1},
    };
    // TYPE_MAX is 32 and has a row itself, hence 33 rows. Adding a type code before TYPE_MAX fails
    // here until the list above gets a matching row.
    ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), size_t(M::TYPE_MAX + 1));
    for (const Row& row : rows)
    {
        const M::TypeProperties& props = M::getTypeProperties(row.m_type);
        EXPECT_EQ(props.m_type, tqUint32(row.m_type));
        EXPECT_STREQ(props.m_name, row.m_name);
        EXPECT_EQ(props.m_size, row.m_size) << row.m_name;
        EXPECT_EQ(props.m_alignment, row.m_alignment) << row.m_name;
    }
    // Codes beyond the table read as its end marker.
    EXPECT_EQ(&M::getTypeProperties(33), &M::getTypeProperties(M::TYPE_MAX));
    EXPECT_EQ(&M::getTypeProperties(255), &M::getTypeProperties(M::TYPE_MAX));
    // A negative code needs its own check, because an upper bound tested on a signed value would
    // let -1 through and index before the table. Comparing addresses shows that the very same
    // entry comes back, not one with equal contents.
    EXPECT_EQ(&M::getTypeProperties(-1), &M::getTypeProperties(M::TYPE_MAX));
}

// The pointer-holding rows are what the structure layout gives under the host rules, and what the C++
// types occupy.
TEST(ReflectionTypeTable, PointerRowsAreTheHostLayoutResults)
{
    const M::Type types[] = {
        M::TYPE_POINTER,          M::TYPE_FUNCTIONPOINTER, M::TYPE_ARRAY,   M::TYPE_SIMPLEARRAY,
        M::TYPE_HOMOGENEOUSARRAY, M::TYPE_VARIANT,         M::TYPE_CSTRING, M::TYPE_ULONG};
    const tqStructureLayout::LayoutRules& host = tqStructureLayout::s_hostLayoutRules;
    for (M::Type type : types)
    {
        const tqClassMember m = tqTestMember("m", type, M::TYPE_VOID);
        EXPECT_EQ(m.getSizeInBytes(), tqStructureLayout::getMemberSize(m, host, type)) << type;
        EXPECT_EQ(m.getAlignment(), tqStructureLayout::getMemberAlignment(m, type, host.m_bytesInPointer))
            << type;
    }
    // Ties the table to the real types: a new field in tqArray or tqVariant that changes its size
    // fails here even while the table and the layout rules still agree with each other. The table
    // has one size for TYPE_ARRAY whatever the element type, so tqArray<char> is enough.
    EXPECT_EQ(M::getTypeProperties(M::TYPE_ARRAY).m_size, int(sizeof(tqArray<char>)));
    EXPECT_EQ(M::getTypeProperties(M::TYPE_VARIANT).m_size, int(sizeof(tqVariant)));
    EXPECT_EQ(M::getTypeProperties(M::TYPE_ULONG).m_size, int(sizeof(tqUlong)));
    EXPECT_EQ(M::getTypeProperties(M::TYPE_POINTER).m_alignment, int(alignof(void*)));
}

// C++ has no arrays of length zero, so one unused element provides the address while the class is
// given a member count of 0.
tqClassMember s_emptyMembers[1];
tqClass s_emptyClass =
    tqClass("Empty", nullptr, 5, nullptr, 0, nullptr, 0, s_emptyMembers, 0, nullptr, nullptr, 0, 0);
// The int16 here decides the alignment of AlignedDerived: its own int8 would give 1, and the
// inherited member raises that to 2.
tqClassMember s_alignedMembers[] = {tqTestMember("a", M::TYPE_INT8), tqTestMember("b", M::TYPE_INT16)};
tqClass s_alignedBase =
    tqClass("AlignedBase", nullptr, 4, nullptr, 0, nullptr, 0, s_alignedMembers, 2, nullptr, nullptr, 0, 0);
tqClassMember s_derivedMembers[] = {tqTestMember("c", M::TYPE_INT8)};
tqClass s_alignedDerived = tqClass("AlignedDerived", &s_alignedBase, 6, nullptr, 0, nullptr, 0,
                                   s_derivedMembers, 1, nullptr, nullptr, 0, 0);
tqClassMember s_vectorMembers[] = {tqTestMember("v", M::TYPE_VECTOR4)};
tqClass s_vectorClass =
    tqClass("Vectorial", nullptr, 16, nullptr, 0, nullptr, 0, s_vectorMembers, 1, nullptr, nullptr, 0, 0);
// Outer holds no vector directly. Its alignment of 16 is found by following the member's class
// into Vectorial and reading the alignment there.
tqClassMember s_outerMembers[] = {tqTestMember("inner", M::TYPE_STRUCT, M::TYPE_VOID, &s_vectorClass)};
tqClass s_outerClass =
    tqClass("Outer", nullptr, 16, nullptr, 0, nullptr, 0, s_outerMembers, 1, nullptr, nullptr, 0, 0);

TEST(ReflectionMember, SizesAndAlignments)
{
    struct Case
    {
        tqClassMember m_member;
        int m_size;
        int m_alignment;
        const char* m_what;
    };
    const int p = int(sizeof(void*));
    // An array count multiplies the size and leaves the alignment alone: int16 storage with a
    // count of 3 gives 6 and 2. An alignment flag acts as a lower bound and does not touch the
    // size: int32 with ALIGN_8 gives 4 and 8, both flags together give 16, and a vector with
    // ALIGN_8 keeps its 16. The same maximum turns the -1 of TYPE_MAX into 8.
    const Case cases[] = {
        {tqTestMember("e", M::TYPE_ENUM, M::TYPE_INT16, nullptr, nullptr, 3), 6, 2, "enum over int16 [3]"},
        {tqTestMember("f", M::TYPE_FLAGS, M::TYPE_UINT32), 4, 4, "flags over uint32"},
        {tqTestMember("e", M::TYPE_ENUM, M::TYPE_INT64), 8, 8, "enum over int64"},
        {tqTestMember("i", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, M::ALIGN_16), 4, 16, "ALIGN_16"},
        {tqTestMember("i", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, M::ALIGN_8), 4, 8, "ALIGN_8"},
        {tqTestMember("i", M::TYPE_INT32, M::TYPE_VOID, nullptr, nullptr, 0, M::ALIGN_8 | M::ALIGN_16), 4, 16,
         "both align flags"},
        {tqTestMember("v", M::TYPE_VECTOR4, M::TYPE_VOID, nullptr, nullptr, 0, M::ALIGN_8), 16, 16,
         "flags never lower"},
        {tqTestMember("r", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 4), 16, 4, "real [4]"},
        {tqTestMember("s", M::TYPE_STRUCT, M::TYPE_VOID, &s_emptyClass), 5, 1, "struct without members"},
        {tqTestMember("s", M::TYPE_STRUCT, M::TYPE_VOID, &s_alignedDerived, nullptr, 2), 12, 2,
         "struct alignment over the chain"},
        {tqTestMember("s", M::TYPE_STRUCT, M::TYPE_VOID, &s_outerClass), 16, 16, "nested struct"},
        {tqTestMember("s", M::TYPE_STRUCT, M::TYPE_VOID, nullptr), -1, 1, "struct without class"},
        {tqTestMember("p", M::TYPE_POINTER, M::TYPE_STRUCT, &s_outerClass, nullptr, 2), 2 * p, p,
         "pointer [2]"},
        {tqTestMember("a", M::TYPE_ARRAY, M::TYPE_REAL), p + 8, p, "array"},
        {tqTestMember("x", M::TYPE_INPLACEARRAY, M::TYPE_INT32), -1, -1, "in-place array"},
        {tqTestMember("z", M::TYPE_ZERO, M::TYPE_INT32), -1, -1, "zero"},
        {tqTestMember("v", M::TYPE_VOID), -1, -1, "void"},
        {tqTestMember("x", 200), -1, -1, "unknown code"},
        {tqTestMember("x", M::TYPE_MAX, M::TYPE_VOID, nullptr, nullptr, 0, M::ALIGN_8), -1, 8,
         "flag raises -1"},
    };
    // A struct takes its size from the object size stored in its class, so AlignedDerived with a
    // count of 2 gives 2 * 6 = 12. Without a class the size is -1 but the alignment is still 1, so
    // a usable alignment does not prove that the size is known.
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_member.getSizeInBytes(), c.m_size) << c.m_what;
        EXPECT_EQ(c.m_member.getAlignment(), c.m_alignment) << c.m_what;
    }
}

// The element size comes from the subtype, or from the class when the subtype is TYPE_STRUCT. Enum
// and flags elements give -1: the subtype field already holds the element type, which leaves it no
// room for a storage width.
TEST(ReflectionMember, ArrayMemberSize)
{
    EXPECT_EQ(tqTestMember("a", M::TYPE_ARRAY, M::TYPE_REAL).getArrayMemberSize(), 4);
    EXPECT_EQ(tqTestMember("a", M::TYPE_ARRAY, M::TYPE_STRUCT, &s_vectorClass).getArrayMemberSize(), 16);
    EXPECT_EQ(tqTestMember("a", M::TYPE_ARRAY, M::TYPE_ENUM).getArrayMemberSize(), -1);
    EXPECT_EQ(tqTestMember("a", M::TYPE_SIMPLEARRAY, M::TYPE_FLAGS).getArrayMemberSize(), -1);
    EXPECT_EQ(tqTestMember("a", M::TYPE_ARRAY, M::TYPE_POINTER).getArrayMemberSize(), int(sizeof(void*)));
    EXPECT_EQ(tqTestMember("a", M::TYPE_ARRAY, M::TYPE_VOID).getArrayMemberSize(), -1);
}

TEST(ReflectionMember, SimpleAccessors)
{
    tqClassMember m = tqTestMember("name", M::TYPE_ARRAY, M::TYPE_STRUCT, &s_vectorClass, nullptr, -2,
                                   M::NOT_OWNED | M::ALIGN_8);
    // This offset must come back as 65534, while the array size of -2 set above must stay
    // negative. The two accessors therefore widen their fields differently, and swapping the field
    // types would break one of the expectations.
    m.m_offset = 0xFFFE;
    EXPECT_STREQ(m.getName(), "name");
    EXPECT_EQ(m.getType(), M::TYPE_ARRAY);
    EXPECT_EQ(m.getSubType(), M::TYPE_STRUCT);
    EXPECT_EQ(m.getClass(), &s_vectorClass);
    EXPECT_EQ(m.getStructClass(), &s_vectorClass);
    EXPECT_EQ(m.getEnumClass(), nullptr);
    EXPECT_EQ(m.getCstyleArraySize(), -2) << "sign-extended";
    EXPECT_TRUE(m.isNotOwned());
    EXPECT_FALSE(tqTestMember("x", M::TYPE_INT8).isNotOwned());
    EXPECT_EQ(m.getOffset(), 0xFFFE);
    m.setOffset(12);
    EXPECT_EQ(m.getOffset(), 12);
}

TEST(ReflectionMember, EnumValuesFollowTheStorageSize)
{
    unsigned char bytes[8];
    struct Case
    {
        M::Type m_subtype;
        int m_stored;
        int m_read;
        int m_bytesWritten;
    };
    // Reading sign-extends even for unsigned subtypes, so 0xFF stored as uint8 comes back as -1.
    // Storing keeps just the low bytes, so 0x1234 through int8 leaves 0x34. INT64 and VOID are not
    // accepted as storage: the write changes nothing and the read gives 0.
    const Case cases[] = {
        {M::TYPE_INT8, -2, -2, 1},       {M::TYPE_UINT8, 0xFF, -1, 1},       {M::TYPE_INT16, -300, -300, 2},
        {M::TYPE_UINT16, 0xFFFF, -1, 2}, {M::TYPE_INT32, -70000, -70000, 4}, {M::TYPE_UINT32, 5, 5, 4},
        {M::TYPE_INT8, 0x1234, 0x34, 1}, {M::TYPE_INT64, 77, 0, 0},          {M::TYPE_VOID, 77, 0, 0},
    };
    for (M::Type type : {M::TYPE_ENUM, M::TYPE_FLAGS})
    {
        for (const Case& c : cases)
        {
            // The fill has to be renewed for each case. It reveals bytes written beyond the
            // storage width, and for subtypes that store nothing it proves that the 0 read back
            // did not come from the buffer.
            std::memset(bytes, 0xAB, sizeof(bytes));
            const tqClassMember m = tqTestMember("e", type, c.m_subtype);
            m.setEnumValue(bytes, c.m_stored);
            for (int i = c.m_bytesWritten; i < 8; ++i)
            {
                EXPECT_EQ(bytes[i], 0xAB) << "byte " << i << " of subtype " << c.m_subtype;
            }
            if (c.m_bytesWritten > 0)
            {
                EXPECT_EQ(m.getEnumValue(bytes), c.m_read) << c.m_subtype;
            }
            else
            {
                EXPECT_EQ(m.getEnumValue(bytes), 0) << c.m_subtype;
            }
        }
    }
    // Little-endian storage of the low bytes.
    const tqClassMember m16 = tqTestMember("e", M::TYPE_ENUM, M::TYPE_UINT16);
    // The subtype is two bytes wide, so the value fills exactly bytes 0 and 1, with 0x34 at the
    // lower address.
    m16.setEnumValue(bytes, 0x1234);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
}

// The type text tests need no more than a name from these targets, so the item list, the member
// counts and the object sizes stay empty or zero.
tqClassEnum s_namedEnum = {"Motion", nullptr, 0, nullptr, 0};
tqClassMember s_frameMembers[1];
tqClass s_frameClass =
    tqClass("tqLocalFrame", nullptr, 0, nullptr, 0, nullptr, 0, s_frameMembers, 0, nullptr, nullptr, 0, 0);
// The angle brackets in this class name come out unescaped. Escaping applies to the brackets that
// getTypeName itself puts around an array's element type.
tqClass s_templateClass =
    tqClass("Box<int>", nullptr, 0, nullptr, 0, nullptr, 0, s_frameMembers, 0, nullptr, nullptr, 0, 0);

// Returns the type text and checks on the way that the reported length matches it. getTypeName
// reports the full length even when it cuts the text, so the check holds only for texts of up to
// 255 characters.
std::string typeText(const tqClassMember& m)
{
    char buffer[256];
    const int length = m.getTypeName(buffer, int(sizeof(buffer)));
    EXPECT_EQ(length, int(std::strlen(buffer)));
    return buffer;
}

TEST(ReflectionMember, TypeTexts)
{
    struct Case
    {
        tqClassMember m_member;
        const char* m_text;
    };
    // A pointer names its target just for a class or for char; other subtypes, TYPE_REAL included,
    // give "void*". Inside an array a pointer to a class drops the word struct, while an embedded
    // struct keeps it. A missing class or enum is written as "unknown".
    const Case cases[] = {
        {tqTestMember("m", M::TYPE_REAL), "tqReal"},
        {tqTestMember("m", M::TYPE_REAL, M::TYPE_VOID, nullptr, nullptr, 4), "tqReal[4]"},
        {tqTestMember("m", M::TYPE_VOID), "void"},
        {tqTestMember("m", M::TYPE_ZERO), "tqZero"},
        {tqTestMember("m", M::TYPE_TRANSFORM, M::TYPE_VOID, nullptr, nullptr, 2), "tqTransform[2]"},
        {tqTestMember("m", M::TYPE_CSTRING), "char*"},
        {tqTestMember("m", M::TYPE_CSTRING, M::TYPE_VOID, nullptr, nullptr, 3), "char*[3]"},
        {tqTestMember("m", M::TYPE_HOMOGENEOUSARRAY), "tqHomogeneousArray"},
        {tqTestMember("m", M::TYPE_POINTER, M::TYPE_STRUCT, &s_frameClass), "struct tqLocalFrame*"},
        {tqTestMember("m", M::TYPE_POINTER, M::TYPE_CHAR), "char*"},
        {tqTestMember("m", M::TYPE_POINTER, M::TYPE_VOID), "void*"},
        {tqTestMember("m", M::TYPE_POINTER, M::TYPE_REAL), "void*"},
        {tqTestMember("m", M::TYPE_ARRAY, M::TYPE_REAL), "tqArray&lt;tqReal&gt;"},
        {tqTestMember("m", M::TYPE_ARRAY, M::TYPE_CSTRING), "tqArray&lt;char*&gt;"},
        {tqTestMember("m", M::TYPE_SIMPLEARRAY, M::TYPE_POINTER, &s_frameClass),
         "tqSimpleArray&lt;tqLocalFrame*&gt;"},
        {tqTestMember("m", M::TYPE_ARRAY, M::TYPE_POINTER), "tqArray&lt;void*&gt;"},
        {tqTestMember("m", M::TYPE_ARRAY, M::TYPE_STRUCT, &s_frameClass),
         "tqArray&lt;struct tqLocalFrame&gt;"},
        {tqTestMember("m", M::TYPE_SIMPLEARRAY, M::TYPE_STRUCT), "tqSimpleArray&lt;struct unknown&gt;"},
        {tqTestMember("m", M::TYPE_ARRAY, M::TYPE_VARIANT), "tqArray&lt;struct tqVariant&gt;"},
        {tqTestMember("m", M::TYPE_ARRAY, M::TYPE_ENUM), ""},
        {tqTestMember("m", M::TYPE_ARRAY, M::TYPE_ULONG), ""},
        {tqTestMember("m", M::TYPE_ENUM, M::TYPE_INT8, nullptr, &s_namedEnum), "enum Motion"},
        {tqTestMember("m", M::TYPE_FLAGS, M::TYPE_UINT16, nullptr, &s_namedEnum), "flags Motion"},
        {tqTestMember("m", M::TYPE_ENUM, M::TYPE_INT8), "enum unknown"},
        {tqTestMember("m", M::TYPE_STRUCT, M::TYPE_VOID, &s_frameClass), "struct tqLocalFrame"},
        {tqTestMember("m", M::TYPE_STRUCT, M::TYPE_VOID, &s_frameClass, nullptr, 3),
         "struct tqLocalFrame[3]"},
        {tqTestMember("m", M::TYPE_STRUCT, M::TYPE_VOID, &s_templateClass), "struct Box<int>"},
        {tqTestMember("m", M::TYPE_FUNCTIONPOINTER), ""},
        {tqTestMember("m", M::TYPE_INPLACEARRAY, M::TYPE_INT32), ""},
        {tqTestMember("m", M::TYPE_VARIANT), ""},
        {tqTestMember("m", M::TYPE_ULONG), ""},
        {tqTestMember("m", M::TYPE_MAX), ""},
        {tqTestMember("m", 99), ""},
    };
    // An empty expected text marks a descriptor that has no textual form, among them a variant, a
    // function pointer, an array of enums and codes outside the table. The returned length must
    // then be 0, which typeText checks as well.
    for (const Case& c : cases)
    {
        EXPECT_EQ(typeText(c.m_member), c.m_text);
    }
}

TEST(ReflectionMember, TypeTextIsCutToTheBufferAndTerminated)
{
    const tqClassMember m = tqTestMember("m", M::TYPE_ARRAY, M::TYPE_REAL); // "tqArray&lt;tqReal&gt;", 21
    const int fullLength = 21;
    // The sizes surround the limits: 1 leaves room for the terminator alone, 21 loses the last
    // character, and 22 is the smallest buffer that holds the full text.
    for (int size : {1, 2, 8, 21, 22, 40})
    {
        char buffer[48];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(m.getTypeName(buffer, size), fullLength) << size;
        // One byte is reserved for the terminator, so a size of 8 keeps 7 characters, "tqArray",
        // and a size of 40 keeps the whole 21.
        const int kept = size - 1 < fullLength ? size - 1 : fullLength;
        EXPECT_EQ(int(std::strlen(buffer)), kept) << size;
        EXPECT_EQ(std::string(buffer), std::string("tqArray&lt;tqReal&gt;").substr(0, size_t(kept)));
        // Bytes from the given size onward must still hold the fill. Those between the terminator
        // and the given size are left unchecked.
        for (int i = size; i < int(sizeof(buffer)); ++i)
        {
            EXPECT_EQ(buffer[i], 'x') << "byte " << i << " past a buffer of " << size;
        }
    }
    char untouched = 'x';
    // With a size of 0 there is no room even for a terminator, so nothing may be written. The full
    // length still comes back, which lets a caller measure first and allocate 22 bytes afterwards.
    EXPECT_EQ(m.getTypeName(&untouched, 0), fullLength);
    EXPECT_EQ(untouched, 'x');
    // A null buffer counts as having no room, whatever size is passed with it.
    EXPECT_EQ(m.getTypeName(nullptr, 10), fullLength);
}

TEST(ReflectionMember, TypeFromText)
{
    struct Case
    {
        const char* m_text;
        M::Type m_type;
    };
    // Names must match as a whole, so "tqReals" and "tqRea" both fail, and an enum needs a name
    // after the keyword. TYPE_VOID doubles as the failure result. An embedded struct also reads as
    // TYPE_VOID, although getTypeName can write one. "char*" reads as TYPE_CSTRING, so a
    // TYPE_POINTER to char does not survive a round trip through text.
    const Case cases[] = {
        {"tqReal", M::TYPE_REAL},
        {"tqReal[4]", M::TYPE_REAL},
        {"struct tqLocalFrame*", M::TYPE_POINTER},
        {"void*", M::TYPE_POINTER},
        {"char*", M::TYPE_CSTRING},
        {"char*[2]", M::TYPE_CSTRING},
        {"enum Motion", M::TYPE_ENUM},
        {"flags Motion", M::TYPE_FLAGS},
        {"tqArray<tqReal>", M::TYPE_ARRAY},
        {"tqArray<struct tqLocalFrame*>", M::TYPE_ARRAY},
        {"tqSimpleArray<tqInt8>", M::TYPE_SIMPLEARRAY},
        {"tqHomogeneousArray", M::TYPE_HOMOGENEOUSARRAY},
        {"tqTransform", M::TYPE_TRANSFORM},
        {"tqUlong", M::TYPE_ULONG},
        {"tqFlags", M::TYPE_FLAGS},
        {"tqZero", M::TYPE_ZERO},
        {"tqTypeMax", M::TYPE_VOID},
        {"tqReals", M::TYPE_VOID},
        {"tqRea", M::TYPE_VOID},
        {"struct tqLocalFrame", M::TYPE_VOID},
        {"", M::TYPE_VOID},
        {"enum", M::TYPE_VOID},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(M::getTypeOf(c.m_text), c.m_type) << '"' << c.m_text << '"';
    }
    EXPECT_EQ(M::getTypeOf(nullptr), M::TYPE_VOID);
}

TEST(ReflectionMember, SubTypeOrArraySizeFromText)
{
    struct Case
    {
        const char* m_text;
        int m_result;
    };
    // The result has two meanings, and the text decides which: a type code for angle brackets, a
    // count for square ones. A result of 4 can be the count in "tqReal[4]" or the code of
    // TYPE_UINT8. Counts follow C notation, so 0x10 gives 16 and 010 gives 8. TYPE_VOID is 0, so
    // an empty element type and a missing count look the same.
    const Case cases[] = {
        {"tqArray<tqReal>", M::TYPE_REAL},
        {"tqSimpleArray<tqUint16>", M::TYPE_UINT16},
        {"tqArray<struct tqLocalFrame*>", M::TYPE_POINTER},
        {"tqArray<char*>", M::TYPE_CSTRING},
        {"tqArray<>", M::TYPE_VOID},
        {"tqArray<", M::TYPE_VOID},
        {"tqReal[4]", 4},
        {"tqInt8[0x10]", 16},
        {"tqInt8[010]", 8},
        {"struct tqLocalFrame[12]", 12},
        {"tqReal", 0},
        {"tqReal[", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(M::getSubTypeOrArraySizeOf(c.m_text), c.m_result) << '"' << c.m_text << '"';
    }
    EXPECT_EQ(M::getSubTypeOrArraySizeOf(nullptr), 0);
}

TEST(ReflectionMember, TypeTextsReadBack)
{
    // Every table-named type text (without the XML escaping) names its own type again.
    for (int type = M::TYPE_BOOL; type <= M::TYPE_TRANSFORM; ++type)
    {
        // The count of 5 puts both parsers to work on one text: for TYPE_REAL it is "tqReal[5]",
        // from which getTypeOf must skip the suffix and getSubTypeOrArraySizeOf must read it. The
        // loop relies on the codes from TYPE_BOOL to TYPE_TRANSFORM being contiguous.
        const tqClassMember m = tqTestMember("m", type, M::TYPE_VOID, nullptr, nullptr, 5);
        const std::string text = typeText(m);
        EXPECT_EQ(M::getTypeOf(text.c_str()), type) << text;
        EXPECT_EQ(M::getSubTypeOrArraySizeOf(text.c_str()), 5) << text;
    }
}
} // namespace
