// The XML packfile and object writers: the fixture's document worked out from the format with and
// without metadata, member value texts, escaping, raw blocks, names, and documents that xmllint accepts.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Tests/Base/Support/tqTestTempPath.h"
#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Tests/Base/Support/tqTestMemory.h"
#include "Tests/Serialize/Support/tqPackfileFixture.h"
#include "Tests/Serialize/Support/tqSerializeTestUtil.h"

#include "Common/Base/Math/Vector/tqVector4.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/System/Io/Writer/Array/tqArrayStreamWriter.h"
#include "Common/Serialize/Copier/tqClassOfClasses.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileWriter.h"
#include "Common/Serialize/Serialize/Xml/tqXmlObjectWriter.h"
#include "Common/Serialize/Util/tqRelocationInfo.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
// Saves small object graphs through the XML packfile and object writers and compares the output
// with text assembled by hand. The string helpers build the expected elements, while fill and save
// register the fixture's objects and return the document as a string. Member texts are tested on
// the object writer alone, with Names handing out the object numbers. The remaining tests check
// dependency order, well-formedness under xmllint, failing streams and refused allocations. A
// change in indentation, numbering or escaping shows up as a plain text difference.
typedef tqClassMember M;

// The width of 8 counts the 0x prefix, so a nonzero signature is padded to at least six hex
// digits: 0x1234 becomes 0x001234. Signatures are read from the live class rather than written out
// here, so the expected texts follow a change in the class.
std::string signatureOf(const tqClass& c)
{
    char s[16];
    std::snprintf(s, sizeof(s), "%#08x", c.getSignature());
    return s;
}

std::string tabs(int n)
{
    return std::string(size_t(n), '\t');
}

// One row of the declaredMembers list, held as the literal text expected in the XML. A null
// reference is therefore the word null, and a class reference is an object number such as #0003.
struct MemberText
{
    const char* name;
    const char* klass;
    const char* type;
    const char* subtype;
    int offset;
};

// A class descriptor element as the format gives it, at two tabs.
std::string classElement(const char* objectName, const char* className, int objectSize,
                         const std::vector<MemberText>& members)
{
    // The element starts and ends with a newline, so two elements in a row have an empty line
    // between them, as the packfile writer leaves it.
    std::string t = "\n" + tabs(2) + "<tqobject name=\"" + objectName + "\" class=\"tqClass\" signature=\"" +
                    signatureOf(*tqGetClassOfClasses()) + "\">";
    const std::string m = "\n" + tabs(3);
    t += m + "<tqparam name=\"name\">" + className + "</tqparam>";
    t += m + "<tqparam name=\"parent\">null</tqparam>";
    t += m + "<tqparam name=\"objectSize\">" + std::to_string(objectSize) + "</tqparam>";
    t += m + "<tqparam name=\"numImplementedInterfaces\">0</tqparam>";
    t += m + "<tqparam name=\"declaredEnums\" numelements=\"0\"></tqparam>";
    t += m + "<tqparam name=\"declaredMembers\" numelements=\"" + std::to_string(members.size()) + "\">";
    // Members are nameless tqobject elements at four tabs with their parameters at five. Enum,
    // cArraySize and flags are fixed at null, 0 and 0, so a member that uses any of these can't be
    // described with this helper.
    for (const MemberText& mt : members)
    {
        const std::string e = "\n" + tabs(5);
        t += "\n" + tabs(4) + "<tqobject>";
        t += e + "<tqparam name=\"name\">" + mt.name + "</tqparam>";
        t += e + "<tqparam name=\"class\">" + mt.klass + "</tqparam>";
        t += e + "<tqparam name=\"enum\">null</tqparam>";
        t += e + "<tqparam name=\"type\">" + mt.type + "</tqparam>";
        t += e + "<tqparam name=\"subtype\">" + mt.subtype + "</tqparam>";
        t += e + "<tqparam name=\"cArraySize\">0</tqparam>";
        t += e + "<tqparam name=\"flags\">0</tqparam>";
        t += e + "<tqparam name=\"offset\">" + std::to_string(mt.offset) + "</tqparam>";
        t += e + "<!-- attributes SERIALIZE_IGNORED -->";
        t += "\n" + tabs(4) + "</tqobject>";
    }
    t += m + "</tqparam>";
    t += m + "<!-- defaults SERIALIZE_IGNORED -->";
    t += m + "<!-- attributes SERIALIZE_IGNORED -->";
    t += m + "<tqparam name=\"flags\">0</tqparam>";
    t += m + "<tqparam name=\"describedVersion\">0</tqparam>";
    t += "\n" + tabs(2) + "</tqobject>\n";
    return t;
}

// The value 7 is what the fixture's leaf is expected to hold. The name is a parameter because the
// number depends on whether metadata is written.
std::string leafElement(const char* name)
{
    return "\n\t\t<tqobject name=\"" + std::string(name) + "\" class=\"Leaf\" signature=\"" +
           signatureOf(s_fixtureLeafClass) +
           "\">\n\t\t\t<tqparam name=\"value\">7</tqparam>\n\t\t</tqobject>\n";
}

// The export name sits in an attribute of the element, while the imported object appears as its
// import name behind an @ and has no element of its own. Both names must match those registered in
// fill.
std::string rootElement(const char* name, const char* leafName)
{
    return "\n\t\t<tqobject name=\"" + std::string(name) + "\" class=\"Root\" signature=\"" +
           signatureOf(s_fixtureRootClass) + "\" export=\"rootExport\">" + "\n\t\t\t<tqparam name=\"leaf\">" +
           leafName + "</tqparam>" + "\n\t\t\t<tqparam name=\"name\">root</tqparam>" +
           "\n\t\t\t<tqparam name=\"imported\">@imp</tqparam>" + "\n\t\t</tqobject>\n";
}

// EXPECT is used because the ASSERT macros return without a value and so can't stand in a function
// that returns a string. After a failed save the caller still gets whatever bytes were written.
std::string save(tqXmlPackfileWriter& writer, const tqPackfileWriter::Options& options)
{
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    EXPECT_EQ(writer.save(&out, options), TQ_SUCCESS);
    // The length is passed explicitly, so the string doesn't depend on a terminating zero in the
    // array.
    return std::string(bytes.begin(), size_t(bytes.getSize()));
}

// The writer is handed addresses inside the fixture, so the fixture has to stay alive until the
// save is done.
void fill(tqXmlPackfileWriter& writer, tqPackfileFixture& f)
{
    writer.addImport(&f.m_imported, "imp");
    writer.addExport(&f.m_root, "rootExport");
    writer.setContents(&f.m_root, s_fixtureRootClass);
}

bool haveXmllint()
{
    // The shell's command -v exits with 0 when it finds the program, and both output streams are
    // discarded to keep the test log quiet.
    return std::system("command -v xmllint >/dev/null 2>&1") == 0;
}

// xmllint's verdict on a document; the test using it skips when xmllint is not installed.
bool xmllintAccepts(const std::string& document, std::string* errors = nullptr)
{
    std::string pathText = tqTestTempPattern("tqXmlWriter");
    // mkstemp replaces the pattern's placeholder characters in pathText itself, so the path used
    // from here on is the name of the file it created.
    const int fd = mkstemp(pathText.data());
    const char* path = pathText.c_str();
    if (fd < 0)
    {
        return false;
    }
    const ssize_t written = ::write(fd, document.data(), document.size());
    ::close(fd);
    // A short write counts as failure, since xmllint would otherwise judge a truncated document.
    // Failures up to this point return false and leave errors untouched, so an empty error text
    // points to the temporary file rather than to the XML.
    if (written != ssize_t(document.size()))
    {
        std::remove(path);
        return false;
    }
    const std::string log = std::string(path) + ".log";
    const int status = std::system(("xmllint --noout " + std::string(path) + " 2>" + log).c_str());
    // The log has to be read before both files are removed below.
    if (errors != nullptr)
    {
        std::ifstream in(log);
        errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path);
    std::remove(log.c_str());
    return status == 0;
}

// The members are constructed before each test body and destroyed after it, in reverse order, so
// m_errors goes before m_memory.
class XmlPackfileWriterTest : public ::testing::Test
{
protected:
    tqTestMemory m_memory;
    tqRecordingError m_errors;
};

// Ends inside the toplevelobject attribute, right after its opening quote. Each expected text
// continues with an object number or null and then closes the quote and the tag.
const char* const HEAD =
    "<?xml version=\"1.0\" encoding=\"ascii\"?>\n"
    "<tqpackfile classversion=\"6\" contentsversion=\"Tarqo-6.5.0-r1\" toplevelobject=\"";

TEST_F(XmlPackfileWriterTest, FixtureWithoutMetadata)
{
    tqPackfileFixture f;
    tqXmlPackfileWriter writer;
    fill(writer, f);
    tqPackfileWriter::Options options;
    // With this off, the expected document has no __types__ section and goes straight to __data__.
    options.m_writeMetaInfo = false;
    // The two class descriptors take numbers 1 and 2 unseen; the contents are named first.
    const std::string expected = std::string(HEAD) + "#0003\">\n" + "\n\t<tqsection name=\"__data__\">\n" +
                                 leafElement("#0004") + rootElement("#0003", "#0004") + "\n\t</tqsection>" +
                                 "\n\n</tqpackfile>\n";
    // The root is #0003 because the header names it before any element is written. Its leaf
    // becomes #0004 although the leaf's element comes first in the section.
    EXPECT_EQ(save(writer, options), expected);
    EXPECT_TRUE(m_errors.m_reports.empty());
}

// The root takes #0001, its class #0002, the leaf's class #0003 and the leaf #0004, so the numbers
// don't follow the order of the elements. With 4-byte pointers, Root's three members lie at 0, 4
// and 8 and its size is 12, whatever the host's pointer size.
TEST_F(XmlPackfileWriterTest, FixtureWithMetadataInTheFileLayout)
{
    tqPackfileFixture f;
    tqXmlPackfileWriter writer;
    fill(writer, f);
    // Each object after the objects it points to: Leaf's class before Root's, the leaf before the root.
    // Sizes and offsets are those of the 4, 1, 0, 1 layout.
    const std::string expected =
        std::string(HEAD) + "#0001\">\n" + "\n\t<tqsection name=\"__types__\">\n" +
        classElement("#0003", "Leaf", 4, {{"value", "null", "TYPE_INT32", "TYPE_VOID", 0}}) +
        classElement("#0002", "Root", 12,
                     {{"leaf", "#0003", "TYPE_POINTER", "TYPE_STRUCT", 0},
                      {"name", "null", "TYPE_CSTRING", "TYPE_VOID", 4},
                      {"imported", "#0003", "TYPE_POINTER", "TYPE_STRUCT", 8}}) +
        "\n\t</tqsection>" + "\n\t<tqsection name=\"__data__\">\n" + leafElement("#0004") +
        rootElement("#0001", "#0004") + "\n\t</tqsection>" + "\n\n</tqpackfile>\n";
    const std::string text = save(writer, tqPackfileWriter::Options());
    EXPECT_EQ(text, expected);

    // The exact comparison has already run, so a machine without xmllint skips just the second
    // opinion.
    if (!haveXmllint())
    {
        GTEST_SKIP() << "xmllint is not installed";
    }
    std::string errors;
    EXPECT_TRUE(xmllintAccepts(text, &errors)) << errors;
}

TEST_F(XmlPackfileWriterTest, HostLayoutWhenAskedFor)
{
    tqPackfileFixture f;
    tqXmlPackfileWriter writer;
    fill(writer, f);
    tqPackfileWriter::Options options;
    options.m_layoutRules = tqStructureLayout::s_hostLayoutRules;
    const std::string text = save(writer, options);
    // The size comes from sizeof, so the expectation holds for any pointer width. On a host with
    // 8-byte pointers it differs from the 12 of the default layout.
    const std::string size =
        "<tqparam name=\"objectSize\">" + std::to_string(sizeof(tqFixtureRoot)) + "</tqparam>";
    EXPECT_NE(text.find(size), std::string::npos);
}

// The __types__ section is still written, though empty, whereas __data__ is left out altogether.
TEST_F(XmlPackfileWriterTest, NoContentsGivesNullTopLevelObject)
{
    tqXmlPackfileWriter writer;
    const std::string text = save(writer, tqPackfileWriter::Options());
    EXPECT_EQ(text, std::string(HEAD) + "null\">\n" + "\n\t<tqsection name=\"__types__\">\n" +
                        "\n\t</tqsection>" + "\n\n</tqpackfile>\n");
}

// Member texts, through an object writer with a name table of its own.

class Names : public tqXmlObjectWriter::NameFromAddress
{
public:
    int nameFromAddress(const void* address, char* buffer, int size) override
    {
        for (size_t i = 0; i < m_known.size(); ++i)
        {
            if (m_known[i] == address)
            {
                // The index is zero-based and the number is one more, which agrees with the
                // push_back path below, where the size after insertion is the new number.
                return std::snprintf(buffer, size_t(size), "#%04d", int(i) + 1);
            }
        }
        m_known.push_back(address);
        return std::snprintf(buffer, size_t(size), "#%04d", int(m_known.size()));
    }
    std::vector<const void*> m_known;
};

// The items are single bits, so the same table serves a flags member, where values combine, and an
// enum member, where one item has to match the whole value.
tqClassEnumItem s_flagItems[] = {{1, "ONE"}, {2, "TWO"}, {4, "FOUR"}};
tqClassEnum s_flagEnum = {"Bits", s_flagItems, 3, nullptr, 0};

// Holds one field for each kind of member text under test. m_ints is never filled, as it merely
// lends its offset to the ignored member.
struct Values
{
    tqVector4 m_vector;
    tqInt32 m_ints[1];
    tqArray<tqInt32> m_array;
    tqArray<tqInt32> m_empty;
    tqUint8 m_flags;
    tqInt8 m_enum;
    const char* m_string;
    const char* m_nullString;
    char* m_nullCharPointer;
    char m_chars[4];
    tqSimpleArray m_variants;
    tqSimpleArray m_strings;
    void* m_pointers[2];
};

// m_class stores the address of m_members, so a copy of this struct would still point at the
// original's table. Keep the instance in place for as long as its class is in use.
struct ValuesClass
{
    ValuesClass()
    {
        // The columns are name, class, enum, type, subtype, C array size, flags, offset and
        // attributes. The offsets have to come from offsetof, since the writer reads the values
        // straight from the object's memory.
        const tqClassMember m[] = {
            {"vector", nullptr, nullptr, M::TYPE_VECTOR4, M::TYPE_VOID, 0, 0,
             tqUint16(offsetof(Values, m_vector)), nullptr},
            {"array", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_INT32, 0, 0,
             tqUint16(offsetof(Values, m_array)), nullptr},
            {"empty", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_INT32, 0, 0,
             tqUint16(offsetof(Values, m_empty)), nullptr},
            {"flags", nullptr, &s_flagEnum, M::TYPE_FLAGS, M::TYPE_UINT8, 0, 0,
             tqUint16(offsetof(Values, m_flags)), nullptr},
            {"enum", nullptr, &s_flagEnum, M::TYPE_ENUM, M::TYPE_INT8, 0, 0,
             tqUint16(offsetof(Values, m_enum)), nullptr},
            {"string", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
             tqUint16(offsetof(Values, m_string)), nullptr},
            {"nullString", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0,
             tqUint16(offsetof(Values, m_nullString)), nullptr},
            {"nullCharPointer", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_CHAR, 0, 0,
             tqUint16(offsetof(Values, m_nullCharPointer)), nullptr},
            {"chars", nullptr, nullptr, M::TYPE_CHAR, M::TYPE_VOID, 4, 0, tqUint16(offsetof(Values, m_chars)),
             nullptr},
            {"variants", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_VARIANT, 0, 0,
             tqUint16(offsetof(Values, m_variants)), nullptr},
            {"strings", nullptr, nullptr, M::TYPE_SIMPLEARRAY, M::TYPE_CSTRING, 0, 0,
             tqUint16(offsetof(Values, m_strings)), nullptr},
            {"pointers", nullptr, nullptr, M::TYPE_POINTER, M::TYPE_VOID, 2, 0,
             tqUint16(offsetof(Values, m_pointers)), nullptr},
            {"ignored", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, M::SERIALIZE_IGNORED,
             tqUint16(offsetof(Values, m_ints)), nullptr},
        };
        for (size_t i = 0; i < sizeof(m) / sizeof(m[0]); ++i)
        {
            m_members[i] = m[i];
        }
    }
    // The 13 here, the 13 in m_class and the number of rows in the constructor have to agree. A
    // row too many would be copied past the end of this array.
    tqClassMember m_members[13];
    tqClass m_class{"Values",  nullptr, sizeof(Values), nullptr, 0, nullptr, 0,
                    m_members, 13,      nullptr,        nullptr, 0, 0};
};

TEST_F(XmlPackfileWriterTest, MemberValueTexts)
{
    ValuesClass vc;
    // Seventeen elements are one more than fit on a line of sixteen, so the expected text has 0 to
    // 15 on the first line and 16 alone on the second.
    tqInt32 ints[17];
    for (int i = 0; i < 17; ++i)
    {
        ints[i] = i;
    }
    int a = 0, b = 0;
    // Both variants share one class. The writer names the first object #0001 and the class #0002,
    // then the second object #0003 and the class #0002 again, which gives (#0001 #0002 )(#0003
    // #0002).
    tqVariant variants[2] = {tqVariant(&a, &vc.m_class), tqVariant(&b, &vc.m_class)};
    const char* strings[2] = {"s", nullptr};
    Values v;
    v.m_vector = tqVector4(1, 2, 3, 0);
    v.m_array.setDataUserFree(ints, 17, 17);
    // Bit 2 matches TWO, and 0x80 matches no item, so it is written as hex after a comment marking
    // unknown bits.
    v.m_flags = 0x80 | 2;
    v.m_enum = 3; // no item has it
    // Mixes markup characters, which become named entities, with control bytes, which become
    // decimal references: \x15 is &#21;, \x1f is &#31; and \x7f is &#127;.
    v.m_string = "a<b\t\x15\x1f&\"'\x7f";
    v.m_nullString = nullptr;
    v.m_nullCharPointer = nullptr;
    // memcpy carries the zero in the middle, where a string copy would stop. A char array is
    // written at its full declared length, so the z after &#0; must still appear.
    std::memcpy(v.m_chars, "a<\0z", 4);
    v.m_variants = {variants, 2};
    v.m_strings = {strings, 2};
    v.m_pointers[0] = &a;
    // A null pointer is written as null without asking for a name, while &a gets back the #0001 it
    // received as a variant.
    v.m_pointers[1] = nullptr;

    Names names;
    tqXmlObjectWriter writer(&names);
    // writeObject emits the members without an enclosing tqobject, so the indent set here puts
    // them at one tab.
    writer.adjustIndent(1);
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqRelocationInfo unused;
    ASSERT_EQ(writer.writeObject(&out, &v, vc.m_class, unused), TQ_SUCCESS);
    const std::string text(bytes.begin(), size_t(bytes.getSize()));

    std::string ints16 = "\n\t\t";
    for (int i = 0; i < 16; ++i)
    {
        ints16 += (i > 0 ? " " : "") + std::to_string(i);
    }
    const std::string expected =
        "\n\t<tqparam name=\"vector\">(1.000000 2.000000 3.000000 0.000000)</tqparam>"
        "\n\t<tqparam name=\"array\" numelements=\"17\">" +
        ints16 +
        "\n\t\t16\n\t</tqparam>"
        "\n\t<tqparam name=\"empty\" numelements=\"0\"></tqparam>"
        "\n\t<tqparam name=\"flags\">TWO|<!-- UNKNOWN BITS -->0x80</tqparam>"
        "\n\t<tqparam name=\"enum\">INVALID_VALUE_3</tqparam>"
        "\n\t<tqparam name=\"string\">a&lt;b&#9;&#21;&#31;&amp;&quot;&apos;&#127;</tqparam>"
        "\n\t<tqparam name=\"nullString\">&#9216;</tqparam>"
        "\n\t<!-- <tqparam name=\"nullCharPointer\">(null)</tqparam> -->"
        "\n\t<tqparam name=\"chars\">a&lt;&#0;z</tqparam>"
        "\n\t<tqparam name=\"variants\" numelements=\"2\">\n\t\t(#0001 #0002 )(#0003 #0002)\n\t</tqparam>"
        "\n\t<tqparam name=\"strings\" numelements=\"2\">\n\t\t<tqcstring>s</tqcstring>"
        "\n\t\t<tqcstring>&#9216;</tqcstring>\n\t</tqparam>"
        "\n\t<tqparam name=\"pointers\">#0001 null</tqparam>"
        "\n\t<!-- ignored SERIALIZE_IGNORED -->";
    EXPECT_EQ(text, expected);
    // Neither the unmatched enum value nor the unknown flag bit counts as an error; both are
    // visible in the text alone.
    EXPECT_TRUE(m_errors.m_reports.empty());
}

struct Embedding
{
    tqFixtureLeaf m_leaf;
    tqHomogeneousArray m_vertices;
};

TEST_F(XmlPackfileWriterTest, EmbeddedStructsAndHomogeneousArrays)
{
    tqClassMember members[] = {
        {"leaf", &s_fixtureLeafClass, nullptr, M::TYPE_STRUCT, M::TYPE_VOID, 0, 0, 0, nullptr},
        {"vertices", nullptr, nullptr, M::TYPE_HOMOGENEOUSARRAY, M::TYPE_VOID, 0, 0,
         tqUint16(offsetof(Embedding, m_vertices)), nullptr}};
    tqClass embeddingClass("Embedding", nullptr, sizeof(Embedding), nullptr, 0, nullptr, 0, members, 2,
                           nullptr, nullptr, 0, 0);
    tqFixtureLeaf elements[2] = {{1}, {2}};
    // The leaf holds 5, and the array carries its element class, data pointer and count, so the
    // writer learns the element type from the object and not from the member table.
    Embedding e = {{5}, {&s_fixtureLeafClass, elements, 2}};
    Names names;
    tqXmlObjectWriter writer(&names);
    writer.adjustIndent(1);
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    tqRelocationInfo unused;
    ASSERT_EQ(writer.writeObject(&out, &e, embeddingClass, unused), TQ_SUCCESS);
    EXPECT_EQ(std::string(bytes.begin(), size_t(bytes.getSize())),
              "\n\t<tqparam name=\"leaf\">\n\t\t<tqobject>\n\t\t\t<tqparam "
              "name=\"value\">5</tqparam>\n\t\t</tqobject>"
              "\n\t</tqparam>"
              "\n\t<tqparam name=\"vertices\" numelements=\"2\">\n\t\t<!-- Homogeneous Class -->#0001"
              "\n\t\t<tqobject>\n\t\t\t<tqparam name=\"value\">1</tqparam>\n\t\t</tqobject>"
              "\n\t\t<tqobject>\n\t\t\t<tqparam name=\"value\">2</tqparam>\n\t\t</tqobject></tqparam>");
    // Only the array's class needs a name. The embedded leaf and the array elements are written in
    // place as nameless tqobject elements.
    EXPECT_EQ(names.m_known.size(), 1u);
    EXPECT_EQ(names.m_known[0], &s_fixtureLeafClass);
}

TEST_F(XmlPackfileWriterTest, RawDataInBase64Lines)
{
    Names names;
    tqXmlObjectWriter writer(&names);
    // The sizes cover each padding form and the line break. 57 bytes fill a line of 76 characters
    // exactly, and a newline follows even with no data left. With 58 bytes, the last one goes on a
    // second line as AA==.
    struct Case
    {
        std::vector<unsigned char> data;
        std::string base64;
    } cases[] = {
        {{}, ""},
        {{'M'}, "TQ=="},
        {{'M', 'a'}, "TWE="},
        {{'M', 'a', 'n'}, "TWFu"},
        {std::vector<unsigned char>(57, 0xFF), std::string(76, '/') + "\n"},
        {std::vector<unsigned char>(58, 0), std::string(76, 'A') + "\nAA=="},
    };
    for (const Case& c : cases)
    {
        tqArray<char> bytes;
        tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        ASSERT_EQ(writer.writeRaw(&out, c.data.data(), int(c.data.size())), TQ_SUCCESS);
        EXPECT_EQ(std::string(bytes.begin(), size_t(bytes.getSize())),
                  "\n<tqrawdata size=\"" + std::to_string(c.data.size()) + "\"><![CDATA[\n" + c.base64 +
                      "\n]]></tqrawdata>");
    }
}

TEST_F(XmlPackfileWriterTest, AttributeValuesAreEscaped)
{
    Names names;
    tqXmlObjectWriter writer(&names);
    tqFixtureLeaf leaf = {1};
    tqArray<char> bytes;
    tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
    // Names and values alternate, and a null pair ends the list. The object's name n"1 is escaped
    // by the same rules as the values.
    const char* attributes[] = {"export", "a\"b<c&", nullptr, nullptr};
    ASSERT_EQ(writer.writeObjectWithElement(&out, &leaf, s_fixtureLeafClass, "n\"1", attributes), TQ_SUCCESS);
    EXPECT_EQ(std::string(bytes.begin(), size_t(bytes.getSize())),
              "\n<tqobject name=\"n&quot;1\" class=\"Leaf\" export=\"a&quot;b&lt;c&amp;\">"
              "\n\t<tqparam name=\"value\">1</tqparam>\n</tqobject>");
}

TEST_F(XmlPackfileWriterTest, UnregisteredObjectsAreCommentedAndNull)
{
    struct Polymorphic
    {
        virtual ~Polymorphic() {}
    } unregistered;
    // The fifth argument is 1 here and 0 for the other classes built in these tests. Together with
    // the null registry passed below, it makes the object one that the writer skips.
    tqClass polymorphicClass("Poly", nullptr, sizeof(Polymorphic), nullptr, 1, nullptr, 0, nullptr, 0,
                             nullptr, nullptr, 0, 0);
    tqClassMember members[] = {
        {"p", &polymorphicClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, 0, nullptr}};
    tqClass holderClass("Holder", nullptr, sizeof(void*), nullptr, 0, nullptr, 0, members, 1, nullptr,
                        nullptr, 0, 0);
    // The holder object is nothing but this one pointer, which is why its class has the size of a
    // pointer and its single member lies at offset 0.
    const void* holder = &unregistered;
    tqXmlPackfileWriter writer;
    writer.setContentsWithRegistry(&holder, holderClass, nullptr, nullptr);
    tqPackfileWriter::Options options;
    options.m_writeMetaInfo = false;
    const std::string text = save(writer, options);
    char comment[128];
    // The address is known only at run time, so the expected comment is formatted here with %p.
    std::snprintf(comment, sizeof(comment), "\t<!-- Skipped Poly at address %p -->\n",
                  static_cast<void*>(&unregistered));
    EXPECT_NE(text.find(comment), std::string::npos) << text;
    EXPECT_NE(text.find("<tqparam name=\"p\">null</tqparam>"), std::string::npos) << text;
    // ASSERT stops the test on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_errors.m_reports.empty());
    EXPECT_EQ(m_errors.m_reports.back().id, 0xABBAABBBu);
}

// Long chains: every object after the one it points to, without a call frame per hop.
struct Link
{
    Link* m_next;
    tqInt32 m_value;
};
// The member table refers to the class and the class to the table, so the class has to be declared
// before either is defined.
extern tqClass s_linkClass;
tqClassMember s_linkMembers[] = {{"next", &s_linkClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0,
                                  tqUint16(offsetof(Link, m_next)), nullptr},
                                 {"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0,
                                  tqUint16(offsetof(Link, m_value)), nullptr}};
tqClass s_linkClass("Link", nullptr, sizeof(Link), nullptr, 0, nullptr, 0, s_linkMembers, 2, nullptr, nullptr,
                    0, 0);

TEST_F(XmlPackfileWriterTest, LongChainsAreWrittenInDependencyOrder)
{
    const int n = 20000;
    // The vector gets its full size up front, so the addresses stored in m_next remain valid while
    // the links are filled in.
    std::vector<Link> links(n);
    for (int i = 0; i < n; ++i)
    {
        links[size_t(i)] = {i + 1 < n ? &links[size_t(i) + 1] : nullptr, i};
    }
    tqXmlPackfileWriter writer;
    writer.setContents(&links[0], s_linkClass);
    tqPackfileWriter::Options options;
    options.m_writeMetaInfo = false;
    const std::string text = save(writer, options);
    // The last link comes first, the contents last.
    const size_t last = text.find("<tqparam name=\"value\">" + std::to_string(n - 1) + "<");
    const size_t first = text.find("<tqparam name=\"value\">0<");
    ASSERT_NE(last, std::string::npos);
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(last, first);
    // No value may follow that of the contents, which shows that link 0 is the last one written.
    // The links between the two ends aren't checked one by one.
    EXPECT_EQ(text.find("<tqparam name=\"value\">", first + 1), std::string::npos);
}

// XML 1.0 forbids most control characters, even as numeric references, so the &#0; and &#21; of
// the member text test would be rejected here. Tab and newline are allowed, and so are the null
// string marker and the comment inside the flags value.
TEST_F(XmlPackfileWriterTest, XmllintAcceptsDocumentsWithoutControlBytes)
{
    if (!haveXmllint())
    {
        GTEST_SKIP() << "xmllint is not installed";
    }
    ValuesClass vc;
    tqInt32 ints[3] = {1, 2, 3};
    tqFixtureLeaf leaf = {5};
    tqVariant variants[1] = {tqVariant(&leaf, &s_fixtureLeafClass)};
    const char* strings[2] = {"<s>&'\"", nullptr};
    Values v;
    v.m_vector = tqVector4(1, 2, 3, 4);
    v.m_array.setDataUserFree(ints, 3, 3);
    v.m_flags = 0x81;
    v.m_enum = 2;
    v.m_string = "tab\tand newline\n and <markup> & \"quotes\"";
    v.m_nullString = nullptr;
    v.m_nullCharPointer = nullptr;
    std::memcpy(v.m_chars, "ab<>", 4);
    v.m_variants = {variants, 1};
    v.m_strings = {strings, 2};
    v.m_pointers[0] = nullptr;
    v.m_pointers[1] = nullptr;
    tqXmlPackfileWriter writer;
    // Puts quotes and angle brackets into an attribute, where an unescaped one would make the
    // document malformed.
    writer.addExport(&v, "an \"export\" <name>");
    writer.setContents(&v, vc.m_class);
    const std::string text = save(writer, tqPackfileWriter::Options());
    std::string errors;
    EXPECT_TRUE(xmllintAccepts(text, &errors)) << errors << text;
}

// Reports itself as not ok and accepts no bytes. The array satisfies the base class constructor
// and receives nothing through write.
class FailingStream : public tqArrayStreamWriter
{
public:
    explicit FailingStream(tqArray<char>* a) : tqArrayStreamWriter(a, ARRAY_BORROW) {}
    tqBool isOk() const override { return false; }
    int write(const void*, int) override { return 0; }
};

TEST_F(XmlPackfileWriterTest, FailingStreamIsReported)
{
    tqPackfileFixture f;
    tqXmlPackfileWriter writer;
    fill(writer, f);
    tqArray<char> bytes;
    FailingStream failing(&bytes);
    EXPECT_EQ(writer.save(&failing, tqPackfileWriter::Options()), TQ_FAILURE);
}

// Each allocation of the walk and the save refused in turn: the save fails or writes the very text of
// a save that got all its memory.
TEST_F(XmlPackfileWriterTest, ARefusedAllocationFailsTheSave)
{
    tqContainerTestMemory memory;
    tqPackfileFixture f;
    // Hides the save function above, because this one has to return the result instead of
    // expecting success. The writer is created and filled inside, so the allocations made while
    // registering objects can be refused too.
    auto save = [&](tqArray<char>& bytes)
    {
        tqArrayStreamWriter out(&bytes, tqArrayStreamWriter::ARRAY_BORROW);
        tqXmlPackfileWriter writer;
        fill(writer, f);
        return writer.save(&out, tqPackfileWriter::Options());
    };
    tqArray<char> reference;
    // The reference is made before any refusal starts; without a complete text, the later
    // comparisons would mean nothing.
    ASSERT_EQ(save(reference), TQ_SUCCESS);
    int run = 0;
    const int refusals =
        tqEachRefusedRequest(memory,
                             [&]()
                             {
                                 tqArray<char> bytes;
                                 run++;
                                 // Reports pile up across runs, so the count is taken anew each
                                 // time and a failed save has to add at least one of its own.
                                 const size_t reports = m_errors.m_reports.size();
                                 if (save(bytes) != TQ_SUCCESS)
                                 {
                                     EXPECT_GT(m_errors.m_reports.size(), reports)
                                         << "allocation " << run << " refused";
                                 }
                                 else
                                 {
                                     // Compares inside EXPECT_TRUE, so a mismatch prints the run
                                     // number and not two whole documents.
                                     EXPECT_TRUE(std::string(bytes.begin(), size_t(bytes.getSize())) ==
                                                 std::string(reference.begin(), size_t(reference.getSize())))
                                         << "allocation " << run << " refused";
                                 }
                             });
    // Guards against a hollow pass: if hardly any allocation were refused, the checks above would
    // prove little.
    EXPECT_GT(refusals, 10);
}
} // namespace
