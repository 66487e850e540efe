// Class-table sources written from small synthetic descriptor lists; the expected texts are worked out by
// hand from the table formats (CR LF line ends, tab indentation).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "Base/Support/tqTestMemory.h"
#include "Common/Base/Reflection/tqInternalClass.h"
#include "Common/Base/System/Io/OStream/tqOstream.h"
#include "Common/Compat/tqClassTableWriter.h"

typedef tqClassMember M;

namespace
{
// Each text gets a CR LF.
std::string lines(std::initializer_list<const char*> texts)
{
    // An empty text gives a bare line end, which is how the expected sources below spell their
    // blank lines.
    std::string s;
    for (const char* t : texts)
    {
        s += t;
        s += "\r\n";
    }
    return s;
}

// Signatures are covered by the reflection tests; here only their place and form matter.
std::string externLine(const tqClass& klass)
{
    // Eight digits and the terminator need nine characters. The cast makes the argument match the
    // unsigned int that %X expects.
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%08X", unsigned(klass.getSignature()));
    return std::string("\textern tqClass ") + klass.getName() + "Class; /* 0x" + hex + " */\r\n";
}

// Opens both the header and the source. It contains the registry name TestRegistry, so a test that
// compares against it must pass that same name to the writer. The blank line at its end comes
// before the first extern line.
const std::string PREAMBLE = lines({
    "#include <Common/Base/Reflection/tqClass.h>",
    "#include <Common/Base/Reflection/tqInternalClassMember.h>",
    "",
    "#include <Common/Compat/tqTarqoAllClasses.h>",
    "",
    "namespace tqTarqo650r1Classes",
    "{",
    "\textern const char VersionString[];",
    "\textern const int ClassVersion;",
    "\textern const tqStaticClassNameRegistry TestRegistry;",
    "",
});

std::string classesArray(std::initializer_list<const char*> entries)
{
    // Takes the names without the Class suffix, which is added here. The text also holds the
    // registry definition and the closing brace of the namespace, so it has to come last in an
    // expected source.
    std::string s = lines({"\tstatic tqClass* const Classes[] =", "\t{"});
    for (const char* e : entries)
    {
        s += std::string("\t\t&") + e + "Class,\r\n";
    }
    return s + lines({"\t\tTQ_NULL", "\t};", "",
                      "\tconst tqStaticClassNameRegistry TestRegistry(Classes, ClassVersion, VersionString);",
                      "} // namespace tqTarqo650r1Classes"});
}

// A descriptor without enums, members or defaults, as the writer prints it.
std::string bareDescriptor(const char* name)
{
    // The arguments after the name are the parent, a zero, then three pairs of pointer and count,
    // and last the defaults pointer. The constructor calls in this file pass three more arguments,
    // which the written text leaves out.
    return std::string("\ttqClass ") + name + "Class(\r\n\t\t\"" + name + "\",\r\n" +
           lines({"\t\tTQ_NULL,", "\t\t0,", "\t\tTQ_NULL,", "\t\t0,", "\t\tTQ_NULL,", "\t\t0,",
                  "\t\tTQ_NULL,", "\t\t0,", "\t\tTQ_NULL", "\t);"});
}

// --- A class with a parent, a class without members, a class listed twice.
tqClass BaseClass("Base", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
// Covers a plain member, an array with a flag and a fixed-size array of four. NOT_OWNED must come
// out as the number 512 in the expected text, not as a name.
tqInternalClassMember s_derivedMembers[] = {
    {"count", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"values", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_REAL, 0, M::NOT_OWNED, 0, nullptr},
    {"pad", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 4, 0, 0, nullptr},
};
// The count 2 stands beside a null list. The expected text shows the same pair, so the writer has
// to print the stored count and not one worked out from the list.
tqClass DerivedClass("Derived", &BaseClass, 0, nullptr, 2, nullptr, 0, s_derivedMembers, 3, nullptr, nullptr,
                     0, 0);
// The child comes before its parent and appears twice, so one list tests both the order of
// definitions and the removal of duplicates. A null pointer ends the list, as in the other lists
// here.
const tqClass* const s_parentList[] = {&DerivedClass, &BaseClass, &DerivedClass, nullptr};

// --- Enums declared by a listed class and by none.
tqInternalClassEnumItem s_kindItems[] = {{0, "BOX"}, {1, "SPHERE"}};
tqInternalClassEnumItem s_unitItems[] = {{1, "UNIT_M"}};
// The two enums differ in item count and in their last number, 0 and 3, so a value taken from the
// wrong entry would show in the expected table.
tqInternalClassEnum s_shapeEnums[] = {{"Kind", s_kindItems, 2, nullptr, 0},
                                      {"Unit", s_unitItems, 1, nullptr, 3}};
tqInternalClassEnumItem s_modeItems[] = {{0, "OFF"}, {5, "ON"}};
// No class refers to this enum in its own enum table; it is reached only through a member of Body.
tqInternalClassEnum s_modeEnum = {"Mode", s_modeItems, 2, nullptr, 0};
tqInternalClassMember s_shapeMembers[] = {
    {"kind", nullptr, &s_shapeEnums[0], M::TYPE_ENUM, M::TYPE_UINT8, 0, 0, 0, nullptr},
};
tqClass ShapeClass("Shape", nullptr, 0, nullptr, 0, s_shapeEnums, 2, s_shapeMembers, 1, nullptr, nullptr, 0,
                   0);
// shapeKind points at the very enum object that Shape declares, but stores it as INT8 where Shape
// uses UINT8. The storage type has to come from the member, not from the enum.
tqInternalClassMember s_bodyMembers[] = {
    {"shapeKind", nullptr, &s_shapeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0, 0, nullptr},
    {"mode", nullptr, &s_modeEnum, M::TYPE_FLAGS, M::TYPE_UINT16, 0, 0, 0, nullptr},
};
tqClass BodyClass("Body", nullptr, 0, nullptr, 0, nullptr, 0, s_bodyMembers, 2, nullptr, nullptr, 0, 0);
// Body uses an enum of Shape and is listed first, so its member table is written before that enum
// is defined. The expected source therefore declares the enum pointers ahead of the descriptors.
const tqClass* const s_enumList[] = {&BodyClass, &ShapeClass, nullptr};

// --- A member class outside the list, classes that are not serializable.
tqClass InnerClass("Inner", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
// Left out of the list and flagged as not serializable, so a member that refers to it gets TQ_NULL
// in place of a class.
tqClass HiddenClass("Hidden", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr,
                    tqClass::FLAGS_NOT_SERIALIZABLE, 0);
tqClass VisibleClass("Visible", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
// Not serializable itself, but with a serializable parent. This separates leaving out a class from
// leaving out the parent reached through it.
tqClass SecretClass("Secret", &VisibleClass, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr,
                    tqClass::FLAGS_NOT_SERIALIZABLE, 0);
// One member for each outcome: a class outside the list that may be declared, an unserializable
// class outside the list, and an unserializable class that is listed.
tqInternalClassMember s_holderMembers[] = {
    {"inner", &InnerClass, nullptr, M::TYPE_STRUCT, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"hidden", &HiddenClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, 0, nullptr},
    {"secrets", &SecretClass, nullptr, M::TYPE_ARRAY, M::TYPE_POINTER, 0, 0, 0, nullptr},
};
tqClass HolderClass("Holder", nullptr, 0, nullptr, 0, nullptr, 0, s_holderMembers, 3, nullptr, nullptr, 0, 0);
// Secret comes first, so its parent Visible is reached before Holder, although Holder is listed
// before Visible. The repeated Visible must add nothing. Inner and Hidden are absent and can be
// found through Holder's members only.
const tqClass* const s_outsideList[] = {&SecretClass, &HolderClass, &VisibleClass, &VisibleClass, nullptr};

// --- A defaults block with every type that has a default, and one member without.
tqInternalClassEnumItem s_levelItems[] = {{-2, "LOW"}, {200, "HIGH"}};
// One item is negative and the other lies above 127, so the signed and unsigned storage types of
// the members that use this enum can be told apart.
tqInternalClassEnum s_levelEnum = {"Level", s_levelItems, 2, nullptr, 0};

// Binary form of a defaults block: a table of offsets, then the values. It must stay a plain
// structure, because the offsets are taken with offsetof. There are 24 table entries but 23
// values, since the member "none" has no field here.
struct TuningDefaults
{
    // Entry i belongs to member i of s_tuningMembers, and -1 marks a member without a default. The
    // table takes 24 * 4 = 96 bytes, so the first entry, for m_flag, holds 96 and the second, for
    // m_letter, holds 97.
    tqInt32 m_offsets[24];
    tqUint8 m_flag;
    char m_letter;
    tqInt8 m_i8;
    tqUint8 m_u8;
    tqInt16 m_i16;
    tqUint16 m_u16;
    tqInt32 m_i32;
    tqUint32 m_u32;
    tqInt64 m_i64;
    tqUint64 m_u64;
    tqUlong m_ul;
    tqReal m_r;
    tqReal m_v[4];
    tqReal m_q[4];
    tqReal m_m3[12];
    tqReal m_rot[12];
    tqReal m_qs[12];
    tqReal m_m4[16];
    tqReal m_tr[16];
    tqUint8 m_e8;
    tqInt16 m_e16;
    tqUint16 m_f16;
    tqUint32 m_f32;
};

#define TUNING_OFFSET(FIELD) tqInt32(offsetof(TuningDefaults, FIELD))
// The -1 is entry 11, the place of "none" among the members. Several numbers are picked so that a
// wrong width or sign changes the text: 65535 read as signed 16 bits gives -1, 4000000000 read as
// signed 32 bits gives -294967296, and 4294967297 cut to 32 bits gives 1. The reals are exact in
// binary, so six decimals print them without rounding.
const TuningDefaults s_tuningDefaults = {
    {TUNING_OFFSET(m_flag), TUNING_OFFSET(m_letter), TUNING_OFFSET(m_i8),  TUNING_OFFSET(m_u8),
     TUNING_OFFSET(m_i16),  TUNING_OFFSET(m_u16),    TUNING_OFFSET(m_i32), TUNING_OFFSET(m_u32),
     TUNING_OFFSET(m_i64),  TUNING_OFFSET(m_u64),    TUNING_OFFSET(m_ul),  -1,
     TUNING_OFFSET(m_r),    TUNING_OFFSET(m_v),      TUNING_OFFSET(m_q),   TUNING_OFFSET(m_m3),
     TUNING_OFFSET(m_rot),  TUNING_OFFSET(m_qs),     TUNING_OFFSET(m_m4),  TUNING_OFFSET(m_tr),
     TUNING_OFFSET(m_e8),   TUNING_OFFSET(m_e16),    TUNING_OFFSET(m_f16), TUNING_OFFSET(m_f32)},
    7, // any byte but 0 is true
    'q',
    -8,
    250,
    -1600,
    65535,
    -123456,
    4000000000u,
    -5000000000LL,
    18446744073709551615ull,
    4294967297u,
    1.5f,
    {1.0f, -2.0f, 0.5f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 6.5f, 7, 7.5f},
    {0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f, 5, 5.5f, 6, 6.5f, 7, 7.5f},
    200, // above the signed byte range: read back as -56, written in the storage type
    -2,
    0xF00F,
    0x80000001u,
};
#undef TUNING_OFFSET

// The order must match the offsets table above, and a member added here needs an entry there and
// in the expected texts of the defaults test. The names matter too: the expected structure calls
// each field m_ followed by the member's name, as in m_i16 for "i16".
tqInternalClassMember s_tuningMembers[] = {
    {"flag", nullptr, nullptr, M::TYPE_BOOL, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"letter", nullptr, nullptr, M::TYPE_CHAR, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"i8", nullptr, nullptr, M::TYPE_INT8, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"u8", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"i16", nullptr, nullptr, M::TYPE_INT16, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"u16", nullptr, nullptr, M::TYPE_UINT16, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"i32", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"u32", nullptr, nullptr, M::TYPE_UINT32, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"i64", nullptr, nullptr, M::TYPE_INT64, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"u64", nullptr, nullptr, M::TYPE_UINT64, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"ul", nullptr, nullptr, M::TYPE_ULONG, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"none", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"r", nullptr, nullptr, M::TYPE_REAL, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"v", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"q", nullptr, nullptr, M::TYPE_QUATERNION, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"m3", nullptr, nullptr, M::TYPE_MATRIX3, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"rot", nullptr, nullptr, M::TYPE_ROTATION, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"qs", nullptr, nullptr, M::TYPE_QSTRANSFORM, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"m4", nullptr, nullptr, M::TYPE_MATRIX4, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"tr", nullptr, nullptr, M::TYPE_TRANSFORM, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"e8", nullptr, &s_levelEnum, M::TYPE_ENUM, M::TYPE_UINT8, 0, 0, 0, nullptr},
    {"e16", nullptr, &s_levelEnum, M::TYPE_ENUM, M::TYPE_INT16, 0, 0, 0, nullptr},
    {"f16", nullptr, nullptr, M::TYPE_FLAGS, M::TYPE_UINT16, 0, 0, 0, nullptr},
    {"f32", nullptr, nullptr, M::TYPE_FLAGS, M::TYPE_UINT32, 0, 0, 0, nullptr},
};
// The 24 has to agree with both the member table and the offsets table. The defaults are handed
// over as an address, so they must live as long as the class, which static storage ensures.
tqClass TuningClass("Tuning", nullptr, 0, nullptr, 0, nullptr, 0, s_tuningMembers, 24, &s_tuningDefaults,
                    nullptr, 0, 0);
const tqClass* const s_defaultsList[] = {&TuningClass, nullptr};

// Returns the written source as a string. A null includeFile drops the include line at the top,
// and result may stay null when a test looks at the text alone.
std::string writeSource(const tqClass* const* classes, const char* includeFile = "Test/tqTestClasses.h",
                        tqResult* result = nullptr)
{
    tqArray<char> text;
    {
        // The stream lives in its own block, so it is destroyed before the text is read and cannot
        // still be holding back characters.
        tqOstream out(text);
        const tqResult r = tqClassTableWriter::writeSource(out, classes, includeFile, "TestRegistry");
        if (result != nullptr)
        {
            *result = r;
        }
    }
    // Built from a pointer and a length, so the array needs no terminator.
    return std::string(text.begin(), std::size_t(text.getSize()));
}

// The header counterpart of writeSource, with the stream in a block of its own for the same
// reason. A null guard asks for the text without include guard lines.
std::string writeHeader(const char* guard, const tqClass* const* classes,
                        const char* registryName = "TestRegistry", tqResult* result = nullptr)
{
    tqArray<char> text;
    {
        tqOstream out(text);
        const tqResult r = tqClassTableWriter::writeHeader(out, guard, classes, registryName);
        if (result != nullptr)
        {
            *result = r;
        }
    }
    return std::string(text.begin(), std::size_t(text.getSize()));
}

class ClassTableWriterTest : public ::testing::Test
{
protected:
    // Constructed before a test body runs and destroyed after it, so it outlives the arrays and
    // streams which the test and the helpers create.
    tqTestMemory m_memory;
};
} // namespace

TEST_F(ClassTableWriterTest, NullListOrRegistryNameWritesNothing)
{
    const struct
    {
        const tqClass* const* classes;
        // Each argument is null on its own and then both together, so a check of just one of them
        // would not pass.
        const char* registryName;
    } cases[] = {{nullptr, "TestRegistry"}, {s_parentList, nullptr}, {nullptr, nullptr}};
    for (const auto& c : cases)
    {
        // Runs both writers on each row, which makes six calls. The include file and the guard are
        // valid throughout, so the failure has to come from the null argument.
        for (int source = 0; source < 2; ++source)
        {
            tqArray<char> text;
            // Starts as the opposite of the expected result, so the check below cannot pass on the
            // initial value.
            tqResult result = TQ_SUCCESS;
            {
                tqOstream out(text);
                result = source ? tqClassTableWriter::writeSource(out, c.classes, "x.h", c.registryName)
                                : tqClassTableWriter::writeHeader(out, "GUARD", c.classes, c.registryName);
            }
            EXPECT_EQ(result, TQ_FAILURE) << source;
            EXPECT_EQ(text.getSize(), 0) << source;
        }
    }
}

TEST_F(ClassTableWriterTest, HeaderDeclaresEachSerializableClassOnce)
{
    // The header follows the order of the list: Secret is dropped, the second Visible is ignored,
    // and neither Inner nor Hidden appears, although members of Holder refer to them.
    const std::string body = PREAMBLE + externLine(HolderClass) + externLine(VisibleClass) +
                             "} // namespace tqTarqo650r1Classes\r\n";
    tqResult result = TQ_FAILURE;
    EXPECT_EQ(writeHeader("TQ_TEST_CLASSES_H", s_outsideList, "TestRegistry", &result),
              lines({"#ifndef TQ_TEST_CLASSES_H", "#define TQ_TEST_CLASSES_H", ""}) + body +
                  "#endif // TQ_TEST_CLASSES_H\r\n");
    EXPECT_EQ(result, TQ_SUCCESS);
    // Without a guard the body must stay the same to the character, losing just the three lines
    // before it and the #endif after it.
    EXPECT_EQ(writeHeader(nullptr, s_outsideList), body);
}

TEST_F(ClassTableWriterTest, SignatureIsEightUpperCaseDigits)
{
    // A class without interfaces, enums and members streams twelve zero bytes, whose CRC-32 is this.
    const tqClass* const list[] = {&BaseClass, nullptr};
    // The number is written out because externLine asks the class for its signature, so an
    // expectation built with it would follow a wrong value. The hexadecimal letters in it also
    // show that the digits are upper case.
    EXPECT_NE(writeHeader(nullptr, list).find("\textern tqClass BaseClass; /* 0x7BD5C66F */\r\n"),
              std::string::npos);
}

TEST_F(ClassTableWriterTest, ParentIsDefinedFirstAndTwiceListedClassOnce)
{
    // Two orders meet here. The extern lines and the class array keep the order of the list,
    // Derived then Base, while the descriptors put Base first because Derived refers to it. The
    // member count is written as a sizeof expression over the table, not as a number.
    const std::string expected = "#include <Test/tqTestClasses.h>\r\n" + PREAMBLE + externLine(DerivedClass) +
                                 externLine(BaseClass) + "\r\n" + bareDescriptor("Base") +
                                 lines({
                                     "\tstatic tqInternalClassMember DerivedClass_Members[] =",
                                     "\t{",
                                     "\t\t{ \"count\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_INT32, "
                                     "tqClassMember::TYPE_VOID, 0, 0, 0, TQ_NULL },",
                                     "\t\t{ \"values\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_ARRAY, "
                                     "tqClassMember::TYPE_REAL, 0, 512, 0, TQ_NULL },",
                                     "\t\t{ \"pad\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_UINT8, "
                                     "tqClassMember::TYPE_VOID, 4, 0, 0, TQ_NULL },",
                                     "\t};",
                                     "\ttqClass DerivedClass(",
                                     "\t\t\"Derived\",",
                                     "\t\t&BaseClass,",
                                     "\t\t0,",
                                     "\t\tTQ_NULL,",
                                     "\t\t2,",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\treinterpret_cast<const tqClassMember*>(DerivedClass_Members),",
                                     "\t\tint(sizeof(DerivedClass_Members)/sizeof(tqInternalClassMember)),",
                                     "\t\tTQ_NULL",
                                     "\t);",
                                 }) +
                                 classesArray({"Derived", "Base"});
    // Starts as a failure, so the success checked below must have been set by the writer.
    tqResult result = TQ_FAILURE;
    EXPECT_EQ(writeSource(s_parentList, "Test/tqTestClasses.h", &result), expected);
    EXPECT_EQ(result, TQ_SUCCESS);
}

TEST_F(ClassTableWriterTest, EnumsTakeTheDeclaringClassNameOrTheirOwn)
{
    // Mode is declared by no listed class: members name it, nothing defines it.
    const std::string expected = PREAMBLE + externLine(BodyClass) + externLine(ShapeClass) + "\r\n" +
                                 lines({
                                     "\textern const tqClassEnum* ShapeKindEnum;",
                                     "\textern const tqClassEnum* ShapeUnitEnum;",
                                     "",
                                     "\tstatic tqInternalClassMember BodyClass_Members[] =",
                                     "\t{",
                                     "\t\t{ \"shapeKind\", TQ_NULL, ShapeKindEnum, tqClassMember::TYPE_ENUM, "
                                     "tqClassMember::TYPE_INT8, 0, 0, 0, TQ_NULL },",
                                     "\t\t{ \"mode\", TQ_NULL, ModeEnum, tqClassMember::TYPE_FLAGS, "
                                     "tqClassMember::TYPE_UINT16, 0, 0, 0, TQ_NULL },",
                                     "\t};",
                                     "\ttqClass BodyClass(",
                                     "\t\t\"Body\",",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\treinterpret_cast<const tqClassMember*>(BodyClass_Members),",
                                     "\t\tint(sizeof(BodyClass_Members)/sizeof(tqInternalClassMember)),",
                                     "\t\tTQ_NULL",
                                     "\t);",
                                     "\tstatic const tqInternalClassEnumItem ShapeKindEnumItems[] =",
                                     "\t{",
                                     "\t\t{0, \"BOX\"},",
                                     "\t\t{1, \"SPHERE\"},",
                                     "\t};",
                                     "\tstatic const tqInternalClassEnumItem ShapeUnitEnumItems[] =",
                                     "\t{",
                                     "\t\t{1, \"UNIT_M\"},",
                                     "\t};",
                                     "\tstatic const tqInternalClassEnum ShapeEnums[] =",
                                     "\t{",
                                     "\t\t{\"Kind\", ShapeKindEnumItems, 2, TQ_NULL, 0 },",
                                     "\t\t{\"Unit\", ShapeUnitEnumItems, 1, TQ_NULL, 3 },",
                                     "\t};",
                                     "\textern const tqClassEnum* ShapeKindEnum = reinterpret_cast<const "
                                     "tqClassEnum*>(&ShapeEnums[0]);",
                                     "\textern const tqClassEnum* ShapeUnitEnum = reinterpret_cast<const "
                                     "tqClassEnum*>(&ShapeEnums[1]);",
                                     "\tstatic tqInternalClassMember ShapeClass_Members[] =",
                                     "\t{",
                                     "\t\t{ \"kind\", TQ_NULL, ShapeKindEnum, tqClassMember::TYPE_ENUM, "
                                     "tqClassMember::TYPE_UINT8, 0, 0, 0, TQ_NULL },",
                                     "\t};",
                                     "\ttqClass ShapeClass(",
                                     "\t\t\"Shape\",",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\treinterpret_cast<const tqClassEnum*>(ShapeEnums),",
                                     "\t\t2,",
                                     "\t\treinterpret_cast<const tqClassMember*>(ShapeClass_Members),",
                                     "\t\tint(sizeof(ShapeClass_Members)/sizeof(tqInternalClassMember)),",
                                     "\t\tTQ_NULL",
                                     "\t);",
                                 }) +
                                 classesArray({"Body", "Shape"});
    // The null include file makes the source start directly with the preamble. Shape's enums are
    // named after the class and the enum, as in ShapeKindEnum, also where Body uses them, while
    // Mode gives plain ModeEnum.
    EXPECT_EQ(writeSource(s_enumList, nullptr), expected);
}

TEST_F(ClassTableWriterTest, OutsideClassIsDeclaredAndUnserializableOnesLeftOut)
{
    // Secret is left out but its parent Visible is written, before Holder; Inner is only declared;
    // Hidden gets nothing at all.
    const std::string expected = "#include <Test/tqTestClasses.h>\r\n" + PREAMBLE + externLine(VisibleClass) +
                                 externLine(HolderClass) + externLine(InnerClass) + "\r\n" +
                                 bareDescriptor("Visible") +
                                 lines({
                                     "\tstatic tqInternalClassMember HolderClass_Members[] =",
                                     "\t{",
                                     "\t\t{ \"inner\", &InnerClass, TQ_NULL, tqClassMember::TYPE_STRUCT, "
                                     "tqClassMember::TYPE_VOID, 0, 0, 0, TQ_NULL },",
                                     "\t\t{ \"hidden\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_POINTER, "
                                     "tqClassMember::TYPE_STRUCT, 0, 0, 0, TQ_NULL },",
                                     "\t\t{ \"secrets\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_ARRAY, "
                                     "tqClassMember::TYPE_POINTER, 0, 0, 0, TQ_NULL },",
                                     "\t};",
                                     "\ttqClass HolderClass(",
                                     "\t\t\"Holder\",",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\tTQ_NULL,",
                                     "\t\t0,",
                                     "\t\treinterpret_cast<const tqClassMember*>(HolderClass_Members),",
                                     "\t\tint(sizeof(HolderClass_Members)/sizeof(tqInternalClassMember)),",
                                     "\t\tTQ_NULL",
                                     "\t);",
                                 }) +
                                 classesArray({"Holder", "Visible"});
    // The extern lines follow the order in which classes are reached: Visible through Secret, then
    // Holder, then Inner as the member class outside the list. The closing array keeps the order
    // of the list instead, with Holder before Visible. The members "hidden" and "secrets" stay in
    // the table, because dropping them would change Holder's layout.
    EXPECT_EQ(writeSource(s_outsideList), expected);
}

TEST_F(ClassTableWriterTest, DefaultsBlockHoldsEveryDefaultType)
{
    // Shared by the three types of twelve reals: MATRIX3, ROTATION and QSTRANSFORM.
    const char* const TWELVE =
        "{0.000000f, 1.000000f, 2.000000f, 3.000000f, 4.000000f, 5.000000f, 6.000000f, "
        "7.000000f, 8.000000f, 9.000000f, 10.000000f, 11.000000f}";
    // Shared by MATRIX4 and TRANSFORM. The steps of one half keep these values distinct from the
    // twelve whole numbers above.
    const char* const SIXTEEN =
        "{0.000000f, 0.500000f, 1.000000f, 1.500000f, 2.000000f, 2.500000f, 3.000000f, "
        "3.500000f, 4.000000f, 4.500000f, 5.000000f, 5.500000f, 6.000000f, 6.500000f, "
        "7.000000f, 7.500000f}";
    // The offsets are written as expressions, so the compiler of the generated source works them
    // out for its own layout. Only the missing default is a literal, the -1 between m_ul and m_r.
    // The comma after the last entry is part of the format.
    const std::string offsets =
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_flag),TQ_OFFSET_OF(Tuning_DefaultStruct,m_letter),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_i8),TQ_OFFSET_OF(Tuning_DefaultStruct,m_u8),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_i16),TQ_OFFSET_OF(Tuning_DefaultStruct,m_u16),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_i32),TQ_OFFSET_OF(Tuning_DefaultStruct,m_u32),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_i64),TQ_OFFSET_OF(Tuning_DefaultStruct,m_u64),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_ul),-1,"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_r),TQ_OFFSET_OF(Tuning_DefaultStruct,m_v),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_q),TQ_OFFSET_OF(Tuning_DefaultStruct,m_m3),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_rot),TQ_OFFSET_OF(Tuning_DefaultStruct,m_qs),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_m4),TQ_OFFSET_OF(Tuning_DefaultStruct,m_tr),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_e8),TQ_OFFSET_OF(Tuning_DefaultStruct,m_e16),"
        "TQ_OFFSET_OF(Tuning_DefaultStruct,m_f16),TQ_OFFSET_OF(Tuning_DefaultStruct,m_f32),";
    // The values follow one another without a gap for "none", so 4294967297 is followed directly
    // by 1.500000f. The flag byte 7 becomes true, the character is quoted, and flags appear in
    // decimal: 0xF00F is 61455 and 0x80000001 is 2147483649.
    const std::string values = std::string("true,'q',-8,250,-1600,65535,-123456,4000000000,-5000000000,"
                                           "18446744073709551615,4294967297,1.500000f,"
                                           "{1.000000f, -2.000000f, 0.500000f, 0.000000f},"
                                           "{0.000000f, 0.000000f, 0.000000f, 1.000000f},") +
                               TWELVE + "," + TWELVE + "," + TWELVE + "," + SIXTEEN + "," + SIXTEEN + "," +
                               "200,-2,61455,2147483649,";
    // The offsets array has to be the first field, because that is where the binary block keeps
    // its table. Enum and flags members are declared with their storage type, so m_e8 is a tqUint8
    // and the 200 fits. There is no field for "none".
    const std::string block = lines({
                                  "\tnamespace",
                                  "\t{",
                                  "\t\tstruct Tuning_DefaultStruct",
                                  "\t\t{",
                                  "\t\t\tint s_defaultOffsets[24];",
                                  "\t\t\ttypedef tqInt8 _tqBool;",
                                  "\t\t\ttypedef tqReal _tqVector4[4];",
                                  "\t\t\ttypedef tqReal _tqQuaternion[4];",
                                  "\t\t\ttypedef tqReal _tqMatrix3[12];",
                                  "\t\t\ttypedef tqReal _tqRotation[12];",
                                  "\t\t\ttypedef tqReal _tqQsTransform[12];",
                                  "\t\t\ttypedef tqReal _tqMatrix4[16];",
                                  "\t\t\ttypedef tqReal _tqTransform[16];",
                                  "\t\t\t_tqBool m_flag;",
                                  "\t\t\ttqChar m_letter;",
                                  "\t\t\ttqInt8 m_i8;",
                                  "\t\t\ttqUint8 m_u8;",
                                  "\t\t\ttqInt16 m_i16;",
                                  "\t\t\ttqUint16 m_u16;",
                                  "\t\t\ttqInt32 m_i32;",
                                  "\t\t\ttqUint32 m_u32;",
                                  "\t\t\ttqInt64 m_i64;",
                                  "\t\t\ttqUint64 m_u64;",
                                  "\t\t\ttqUlong m_ul;",
                                  "\t\t\ttqReal m_r;",
                                  "\t\t\t_tqVector4 m_v;",
                                  "\t\t\t_tqQuaternion m_q;",
                                  "\t\t\t_tqMatrix3 m_m3;",
                                  "\t\t\t_tqRotation m_rot;",
                                  "\t\t\t_tqQsTransform m_qs;",
                                  "\t\t\t_tqMatrix4 m_m4;",
                                  "\t\t\t_tqTransform m_tr;",
                                  "\t\t\ttqUint8 m_e8;",
                                  "\t\t\ttqInt16 m_e16;",
                                  "\t\t\ttqUint16 m_f16;",
                                  "\t\t\ttqUint32 m_f32;",
                                  "\t\t};",
                                  "\t\tconst Tuning_DefaultStruct Tuning_Default =",
                                  "\t\t{",
                              }) +
                              "\t\t\t{" + offsets + "},\r\n\t\t\t" + values + "\r\n" +
                              lines({"\t\t};", "\t}"});

    const std::string source = writeSource(s_defaultsList);
    // The leading tab and the line end right after the word keep this from matching the outer
    // namespace line of the preamble.
    const std::size_t begin = source.find("\tnamespace\r\n");
    // The opening parenthesis tells the definition from the extern line of the same class, which
    // has a semicolon there.
    const std::size_t end = source.find("\ttqClass TuningClass(\r\n");
    // Both positions go into the arithmetic below, so the test has to stop here if either text was
    // not found.
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(source.substr(begin, end - begin), block);
    // The block follows the member table and the descriptor points at it.
    EXPECT_EQ(source.compare(begin - 4, 4, "};\r\n"), 0);
    // The defaults pointer is the last argument of the descriptor. Here it is the address of the
    // block, where a class without defaults has TQ_NULL.
    EXPECT_NE(source.find("\t\tint(sizeof(TuningClass_Members)/sizeof(tqInternalClassMember)),\r\n"
                          "\t\t&Tuning_Default\r\n\t);\r\n"),
              std::string::npos);
    // Tuning declares no enums of its own, so Level is named without a class prefix. The storage
    // type UINT8 stays in the member's entry.
    EXPECT_NE(
        source.find("\t\t{ \"e8\", TQ_NULL, LevelEnum, tqClassMember::TYPE_ENUM, tqClassMember::TYPE_UINT8, "
                    "0, 0, 0, TQ_NULL },\r\n"),
        std::string::npos);
}
