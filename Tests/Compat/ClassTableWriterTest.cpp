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
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%08X", unsigned(klass.getSignature()));
    return std::string("\textern tqClass ") + klass.getName() + "Class; /* 0x" + hex + " */\r\n";
}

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
    return std::string("\ttqClass ") + name + "Class(\r\n\t\t\"" + name + "\",\r\n" +
           lines({"\t\tTQ_NULL,", "\t\t0,", "\t\tTQ_NULL,", "\t\t0,", "\t\tTQ_NULL,", "\t\t0,", "\t\tTQ_NULL,", "\t\t0,",
                  "\t\tTQ_NULL", "\t);"});
}

// --- A class with a parent, a class without members, a class listed twice.
tqClass BaseClass("Base", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
tqInternalClassMember s_derivedMembers[] = {
    {"count", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"values", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_REAL, 0, M::NOT_OWNED, 0, nullptr},
    {"pad", nullptr, nullptr, M::TYPE_UINT8, M::TYPE_VOID, 4, 0, 0, nullptr},
};
tqClass DerivedClass("Derived", &BaseClass, 0, nullptr, 2, nullptr, 0, s_derivedMembers, 3, nullptr, nullptr, 0, 0);
const tqClass* const s_parentList[] = {&DerivedClass, &BaseClass, &DerivedClass, nullptr};

// --- Enums declared by a listed class and by none.
tqInternalClassEnumItem s_kindItems[] = {{0, "BOX"}, {1, "SPHERE"}};
tqInternalClassEnumItem s_unitItems[] = {{1, "UNIT_M"}};
tqInternalClassEnum s_shapeEnums[] = {{"Kind", s_kindItems, 2, nullptr, 0}, {"Unit", s_unitItems, 1, nullptr, 3}};
tqInternalClassEnumItem s_modeItems[] = {{0, "OFF"}, {5, "ON"}};
tqInternalClassEnum s_modeEnum = {"Mode", s_modeItems, 2, nullptr, 0};
tqInternalClassMember s_shapeMembers[] = {
    {"kind", nullptr, &s_shapeEnums[0], M::TYPE_ENUM, M::TYPE_UINT8, 0, 0, 0, nullptr},
};
tqClass ShapeClass("Shape", nullptr, 0, nullptr, 0, s_shapeEnums, 2, s_shapeMembers, 1, nullptr, nullptr, 0, 0);
tqInternalClassMember s_bodyMembers[] = {
    {"shapeKind", nullptr, &s_shapeEnums[0], M::TYPE_ENUM, M::TYPE_INT8, 0, 0, 0, nullptr},
    {"mode", nullptr, &s_modeEnum, M::TYPE_FLAGS, M::TYPE_UINT16, 0, 0, 0, nullptr},
};
tqClass BodyClass("Body", nullptr, 0, nullptr, 0, nullptr, 0, s_bodyMembers, 2, nullptr, nullptr, 0, 0);
const tqClass* const s_enumList[] = {&BodyClass, &ShapeClass, nullptr};

// --- A member class outside the list, classes that are not serializable.
tqClass InnerClass("Inner", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
tqClass HiddenClass("Hidden", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr,
                    tqClass::FLAGS_NOT_SERIALIZABLE, 0);
tqClass VisibleClass("Visible", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, 0);
tqClass SecretClass("Secret", &VisibleClass, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr,
                    tqClass::FLAGS_NOT_SERIALIZABLE, 0);
tqInternalClassMember s_holderMembers[] = {
    {"inner", &InnerClass, nullptr, M::TYPE_STRUCT, M::TYPE_VOID, 0, 0, 0, nullptr},
    {"hidden", &HiddenClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, 0, nullptr},
    {"secrets", &SecretClass, nullptr, M::TYPE_ARRAY, M::TYPE_POINTER, 0, 0, 0, nullptr},
};
tqClass HolderClass("Holder", nullptr, 0, nullptr, 0, nullptr, 0, s_holderMembers, 3, nullptr, nullptr, 0, 0);
const tqClass* const s_outsideList[] = {&SecretClass, &HolderClass, &VisibleClass, &VisibleClass, nullptr};

std::string writeSource(const tqClass* const* classes, const char* includeFile = "Test/tqTestClasses.h",
                        tqResult* result = nullptr)
{
    tqArray<char> text;
    {
        tqOstream out(text);
        const tqResult r = tqClassTableWriter::writeSource(out, classes, includeFile, "TestRegistry");
        if (result != nullptr)
        {
            *result = r;
        }
    }
    return std::string(text.begin(), std::size_t(text.getSize()));
}

std::string writeHeader(const char* guard, const tqClass* const* classes, const char* registryName = "TestRegistry",
                        tqResult* result = nullptr)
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
    tqTestMemory m_memory;
};
} // namespace

TEST_F(ClassTableWriterTest, NullListOrRegistryNameWritesNothing)
{
    const struct
    {
        const tqClass* const* classes;
        const char* registryName;
    } cases[] = {{nullptr, "TestRegistry"}, {s_parentList, nullptr}, {nullptr, nullptr}};
    for (const auto& c : cases)
    {
        for (int source = 0; source < 2; ++source)
        {
            tqArray<char> text;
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
    const std::string body = PREAMBLE + externLine(HolderClass) + externLine(VisibleClass) +
                             "} // namespace tqTarqo650r1Classes\r\n";
    tqResult result = TQ_FAILURE;
    EXPECT_EQ(writeHeader("TQ_TEST_CLASSES_H", s_outsideList, "TestRegistry", &result),
              lines({"#ifndef TQ_TEST_CLASSES_H", "#define TQ_TEST_CLASSES_H", ""}) + body +
                  "#endif // TQ_TEST_CLASSES_H\r\n");
    EXPECT_EQ(result, TQ_SUCCESS);
    EXPECT_EQ(writeHeader(nullptr, s_outsideList), body);
}

TEST_F(ClassTableWriterTest, SignatureIsEightUpperCaseDigits)
{
    // A class without interfaces, enums and members streams twelve zero bytes, whose CRC-32 is this.
    const tqClass* const list[] = {&BaseClass, nullptr};
    EXPECT_NE(writeHeader(nullptr, list).find("\textern tqClass BaseClass; /* 0x7BD5C66F */\r\n"), std::string::npos);
}

TEST_F(ClassTableWriterTest, ParentIsDefinedFirstAndTwiceListedClassOnce)
{
    const std::string expected =
        "#include <Test/tqTestClasses.h>\r\n" + PREAMBLE + externLine(DerivedClass) + externLine(BaseClass) + "\r\n" +
        bareDescriptor("Base") +
        lines({
            "\tstatic tqInternalClassMember DerivedClass_Members[] =",
            "\t{",
            "\t\t{ \"count\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_INT32, tqClassMember::TYPE_VOID, 0, 0, 0, TQ_NULL },",
            "\t\t{ \"values\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_ARRAY, tqClassMember::TYPE_REAL, 0, 512, 0, TQ_NULL },",
            "\t\t{ \"pad\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_UINT8, tqClassMember::TYPE_VOID, 4, 0, 0, TQ_NULL },",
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
    tqResult result = TQ_FAILURE;
    EXPECT_EQ(writeSource(s_parentList, "Test/tqTestClasses.h", &result), expected);
    EXPECT_EQ(result, TQ_SUCCESS);
}

TEST_F(ClassTableWriterTest, EnumsTakeTheDeclaringClassNameOrTheirOwn)
{
    // Mode is declared by no listed class: members name it, nothing defines it.
    const std::string expected =
        PREAMBLE + externLine(BodyClass) + externLine(ShapeClass) + "\r\n" +
        lines({
            "\textern const tqClassEnum* ShapeKindEnum;",
            "\textern const tqClassEnum* ShapeUnitEnum;",
            "",
            "\tstatic tqInternalClassMember BodyClass_Members[] =",
            "\t{",
            "\t\t{ \"shapeKind\", TQ_NULL, ShapeKindEnum, tqClassMember::TYPE_ENUM, tqClassMember::TYPE_INT8, 0, 0, 0, TQ_NULL },",
            "\t\t{ \"mode\", TQ_NULL, ModeEnum, tqClassMember::TYPE_FLAGS, tqClassMember::TYPE_UINT16, 0, 0, 0, TQ_NULL },",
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
            "\textern const tqClassEnum* ShapeKindEnum = reinterpret_cast<const tqClassEnum*>(&ShapeEnums[0]);",
            "\textern const tqClassEnum* ShapeUnitEnum = reinterpret_cast<const tqClassEnum*>(&ShapeEnums[1]);",
            "\tstatic tqInternalClassMember ShapeClass_Members[] =",
            "\t{",
            "\t\t{ \"kind\", TQ_NULL, ShapeKindEnum, tqClassMember::TYPE_ENUM, tqClassMember::TYPE_UINT8, 0, 0, 0, TQ_NULL },",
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
    EXPECT_EQ(writeSource(s_enumList, nullptr), expected);
}

TEST_F(ClassTableWriterTest, OutsideClassIsDeclaredAndUnserializableOnesLeftOut)
{
    // Secret is left out but its parent Visible is written, before Holder; Inner is only declared;
    // Hidden gets nothing at all.
    const std::string expected =
        "#include <Test/tqTestClasses.h>\r\n" + PREAMBLE + externLine(VisibleClass) + externLine(HolderClass) +
        externLine(InnerClass) + "\r\n" + bareDescriptor("Visible") +
        lines({
            "\tstatic tqInternalClassMember HolderClass_Members[] =",
            "\t{",
            "\t\t{ \"inner\", &InnerClass, TQ_NULL, tqClassMember::TYPE_STRUCT, tqClassMember::TYPE_VOID, 0, 0, 0, TQ_NULL },",
            "\t\t{ \"hidden\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_POINTER, tqClassMember::TYPE_STRUCT, 0, 0, 0, TQ_NULL },",
            "\t\t{ \"secrets\", TQ_NULL, TQ_NULL, tqClassMember::TYPE_ARRAY, tqClassMember::TYPE_POINTER, 0, 0, 0, TQ_NULL },",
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
    EXPECT_EQ(writeSource(s_outsideList), expected);
}
