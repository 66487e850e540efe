// The XML packfile reader on documents written by hand: header and contents version, sections and the
// top-level object, references by name in either order, imports, class descriptions of the file, the
// types-section patch of three releases, and what the reader refuses.

#include "Tests/Base/Support/tqContainerTestMemory.h"
#include "Tests/Base/Support/tqRecordingError.h"
#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/Reflection/tqInternalClass.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Packfile/Xml/tqPatchClassInstanceXmlParser.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/tqObjectUpdateTracker.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Util/tqDynamicClassNameRegistry.h"
#include "Tests/Serialize/Support/tqChunkedStreamReader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
typedef tqClassMember M;

// Leaf is the smallest target for a pointer: m_value tells loaded instances apart, and m_name
// shows that string data arrives as well.
struct Leaf
{
    tqInt32 m_value;
    const char* m_name;
};

// Root holds each kind of reference the tests follow: two pointers to the same class, a pointer to
// a class description, a single variant and an array of variants. With two Leaf pointers a test
// can aim both at one object, or make one a reference and the other an import.
struct Root
{
    tqInt32 m_value;
    Leaf* m_leaf;
    Leaf* m_other;
    const tqClass* m_klass;
    tqVariant m_variant;
    tqArray<tqVariant> m_variants;
};

// The offsets come from the compiler, so the tables below stay right when a field is added or
// moved. The cast narrows to 16 bits, so a struct described this way must keep its members below
// offset 65536.
#define OFF(T, F) tqUint16(offsetof(T, F))

// The first string of each row is the name a tqparam element uses for the member, without the m_
// prefix. The number of rows is passed by hand to s_leafClass below and must change together with
// the table.
tqInternalClassMember s_leafMembers[] = {
    {"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, OFF(Leaf, m_value), nullptr},
    {"name", nullptr, nullptr, M::TYPE_CSTRING, M::TYPE_VOID, 0, 0, OFF(Leaf, m_name), nullptr},
};
tqClass s_leafClass("Leaf", nullptr, sizeof(Leaf), nullptr, 0, nullptr, 0, s_leafMembers, 2, nullptr, nullptr,
                    0, 0);

// The pointer rows carry the class they may lead to, and the reader holds references to it: "leaf"
// and "other" accept a Leaf, "klass" accepts a class description. The count of 6 given to
// s_rootClass must match the rows.
tqInternalClassMember s_rootMembers[] = {
    {"value", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, OFF(Root, m_value), nullptr},
    {"leaf", &s_leafClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, OFF(Root, m_leaf), nullptr},
    {"other", &s_leafClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, OFF(Root, m_other), nullptr},
    {"klass", &tqClassClass, nullptr, M::TYPE_POINTER, M::TYPE_STRUCT, 0, 0, OFF(Root, m_klass), nullptr},
    {"variant", nullptr, nullptr, M::TYPE_VARIANT, M::TYPE_VOID, 0, 0, OFF(Root, m_variant), nullptr},
    {"variants", nullptr, nullptr, M::TYPE_ARRAY, M::TYPE_VARIANT, 0, 0, OFF(Root, m_variants), nullptr},
};
tqClass s_rootClass("Root", nullptr, sizeof(Root), nullptr, 0, nullptr, 0, s_rootMembers, 6, nullptr, nullptr,
                    0, 0);

// The attributes are appended directly to the element name, so a non-empty string has to begin
// with a space. The element is left open here and closed by END.
std::string header(const std::string& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"ascii\"?>\n<tqpackfile" + attributes + ">\n";
}
// It begins with a space so that it can follow the element name in header(), and further
// attributes such as toplevelobject are simply appended to it. Class version 6 is the highest the
// header test accepts.
const std::string CURRENT = " classversion=\"6\" contentsversion=\"Tarqo-6.5.0-r1\"";

std::string section(const std::string& name, const std::string& objects)
{
    return "\t<tqsection name=\"" + name + "\">\n" + objects + "\n\t</tqsection>\n";
}

// The extra text goes inside the object, after its value, so it takes further tqparam elements. In
// root() the parameter of the same name goes into the start tag instead.
std::string leaf(const std::string& name, int value, const std::string& extra = "")
{
    return "\t\t<tqobject name=\"" + name +
           "\" class=\"Leaf\" signature=\"0x1\">\n\t\t\t<tqparam name=\"value\">" + std::to_string(value) +
           "</tqparam>" + extra + "\n\t\t</tqobject>\n";
}

// The extra text becomes attributes of the start tag and needs its own leading space, for example
// " export=\"theRoot\"". Members come ready made from param().
std::string root(const std::string& name, const std::string& members, const std::string& extra = "")
{
    return "\t\t<tqobject name=\"" + name + "\" class=\"Root\"" + extra + ">" + members + "</tqobject>\n";
}

// The value is inserted as it stands, without escaping, so callers write markup characters as
// entities themselves, as ShortReadsLoadTheSame does with &amp;.
std::string param(const std::string& name, const std::string& value)
{
    return "<tqparam name=\"" + name + "\">" + value + "</tqparam>";
}

const std::string END = "\n</tqpackfile>\n";

// Each test gets its own registry, and load() keeps the reader in m_reader so that the loaded
// objects can be examined afterwards. Pointers taken from one load must not be used after the next
// one, which gives up the reader they came from.
class XmlPackfileReaderTest : public ::testing::Test
{
protected:
    // Objects in the documents are matched to classes by name through this registry. The base
    // classes are there for descriptions that name tqReferencedObject as parent, and
    // tqClassEnumItemClass for the test that loads such an item as data. Tests that need more
    // classes register them themselves.
    XmlPackfileReaderTest()
    {
        m_registry = new tqDynamicClassNameRegistry();
        m_registry->registerClass(&s_leafClass);
        m_registry->registerClass(&s_rootClass);
        m_registry->registerClass(&tqReferencedObjectClass);
        m_registry->registerClass(&tqBaseObjectClass);
        m_registry->registerClass(&tqClassMemberClass);
        m_registry->registerClass(&tqClassEnumItemClass);
    }
    ~XmlPackfileReaderTest() override
    {
        // A test may have released the reader already and set m_reader to null, as the ones that
        // count memory blocks do. The reader goes before the registry it loaded with.
        if (m_reader != nullptr)
        {
            m_reader->removeReference();
        }
        m_registry->removeReference();
    }

    // Loads the text with a new reader, so nothing carries over from an earlier load in the same
    // test. With perRead above zero the text goes through the chunked stream, otherwise it is read
    // from memory in one piece. Both streams are local: the reader has to be done with its stream
    // when the call returns.
    tqResult load(const std::string& text, int perRead = 0)
    {
        if (m_reader != nullptr)
        {
            m_reader->removeReference();
        }
        m_reader = new tqXmlPackfileReader();
        // When the test memory refuses the reader its own block there is nothing to load with.
        // ARefusedAllocationFailsTheLoad reaches this line, and m_reader then stays null, so
        // callers there check it before use.
        if (m_reader == nullptr)
        {
            return TQ_FAILURE; // no memory for it
        }
        if (perRead > 0)
        {
            tqChunkedStreamReader stream(text, {perRead});
            return m_reader->loadEntireFileWithRegistry(&stream, m_registry);
        }
        // The stream is given the string's own memory, so the text must live until loading ends. A
        // temporary passed by the caller does, since it lasts to the end of the full expression
        // containing the call.
        tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        return m_reader->loadEntireFileWithRegistry(&stream, m_registry);
    }

    // The result is untyped and null when the document has no top-level object, so a caller must
    // know the class it asked for and test for null first. It needs an earlier load() that got a
    // reader.
    void* topLevel() { return m_reader->getTopLevelObject().getObject(); }

    // Declared first, so it is constructed before the other members and destroyed after them. The
    // registry and the readers are created in the constructor body or later and released in the
    // destructor body, all while this member is alive.
    tqContainerTestMemory m_memory;
    tqRecordingError m_errors;
    // Both raw pointers hold one counted reference, given up in the destructor. The registry is
    // not initialised here because the constructor body sets it before anything else.
    tqDynamicClassNameRegistry* m_registry;
    tqXmlPackfileReader* m_reader = nullptr;
};

// Checks how the class version decides where the contents version comes from, and which class
// versions are refused.
TEST_F(XmlPackfileReaderTest, HeaderGivesTheContentsVersion)
{
    struct Case
    {
        const char* m_attributes;
        tqResult m_result;
        const char* m_version;
    };
    // Without a class version, or with 1, the result is Tarqo-3.0.0, and with 2 or 4 it is
    // Tarqo-3.1.0. The second row shows that a contentsversion attribute is disregarded for class
    // version 1, while the rows with 5 and 6 take it over unchanged. The number may be written in
    // hexadecimal. The values on either side of 1 to 6, namely 0, -1 and 7, fail.
    const Case cases[] = {
        {"", TQ_SUCCESS, "Tarqo-3.0.0"},
        {" classversion=\"1\" contentsversion=\"Tarqo-6.5.0-r1\"", TQ_SUCCESS, "Tarqo-3.0.0"},
        {" classversion=\"2\"", TQ_SUCCESS, "Tarqo-3.1.0"},
        {" classversion=\"4\"", TQ_SUCCESS, "Tarqo-3.1.0"},
        {" classversion=\"5\" contentsversion=\"Tarqo-5.5.0-r1\"", TQ_SUCCESS, "Tarqo-5.5.0-r1"},
        {" classversion=\"0x6\" contentsversion=\"Tarqo-6.5.0-r1\"", TQ_SUCCESS, "Tarqo-6.5.0-r1"},
        {" classversion=\"7\"", TQ_FAILURE, nullptr},
        {" classversion=\"0\"", TQ_FAILURE, nullptr},
        {" classversion=\"-1\"", TQ_FAILURE, nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(load(header(c.m_attributes) + END), c.m_result) << c.m_attributes;
        // The refused headers have no version to compare, which their null entry stands for.
        if (c.m_version != nullptr)
        {
            EXPECT_STREQ(m_reader->getContentsVersion(), c.m_version) << c.m_attributes;
        }
    }
}

TEST_F(XmlPackfileReaderTest, ReferencesInEitherOrderAndImports)
{
    // The Root comes first and names #0002 before that object has been read, so the pointer can be
    // set only later. "@external" asks for an import by name, and "null" is an explicit empty
    // pointer.
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0001\"") +
        section("__data__", root("#0001", param("value", "5") + param("leaf", "#0002") +
                                              param("other", "@external") + param("klass", "null")) +
                                leaf("#0002", 7) + leaf("#0003", 9)) +
        END;
    ASSERT_EQ(load(text), TQ_SUCCESS);
    const Root* r = static_cast<const Root*>(topLevel());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_value, 5);
    ASSERT_NE(r->m_leaf, nullptr); // named before its object appeared
    EXPECT_EQ(r->m_leaf->m_value, 7);
    // An import leaves the pointer null and is listed for whoever links the file, see below.
    EXPECT_EQ(r->m_other, nullptr);
    EXPECT_STREQ(m_reader->getContentsClassName(), "Root");

    tqArray<tqResource::Import> imports;
    tqArray<tqResource::Export> exports;
    m_reader->getPackfileData()->getImportsExports(imports, exports);
    ASSERT_EQ(imports.getSize(), 1);
    EXPECT_STREQ(imports[0].m_name, "external");
    // The import gives the address of the pointer field inside the loaded object, not a value, so
    // that the missing object can be written there later.
    EXPECT_EQ(imports[0].m_location, reinterpret_cast<void**>(const_cast<Leaf**>(&r->m_other)));
    // The three are the Root and both Leaf objects. #0003 counts although nothing points to it.
    EXPECT_EQ(m_reader->getLoadedObjects().getSize(), 3);
}

// The update tracker has to know the location of each pointer it set during loading. Both fields
// of the Root lead to #0002, so a single replacement must change two places.
TEST_F(XmlPackfileReaderTest, ReplacingALoadedObjectMovesEveryPointerToIt)
{
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0001\"") +
        section("__data__",
                leaf("#0002", 7) + root("#0001", param("leaf", "#0002") + param("other", "#0002"))) +
        END;
    ASSERT_EQ(load(text), TQ_SUCCESS);
    const Root* r = static_cast<const Root*>(topLevel());
    ASSERT_NE(r, nullptr);
    Leaf replacement = {42, nullptr};
    // The old object is passed by value from r->m_leaf before the tracker overwrites that same
    // field with the new address.
    m_reader->getUpdateTracker().replaceObject(r->m_leaf, &replacement, nullptr);
    EXPECT_EQ(r->m_leaf, &replacement);
    EXPECT_EQ(r->m_other, &replacement);
    // Replacing the top-level object moves the top level.
    Root newRoot = {};
    m_reader->getUpdateTracker().replaceObject(const_cast<Root*>(r), &newRoot, &s_rootClass);
    EXPECT_EQ(topLevel(), &newRoot);
}

// An export names an object of this document for others to use, and it must not show up among the
// imports. The reference to #0099, which no object carries, is neither an error nor an import.
TEST_F(XmlPackfileReaderTest, ExportsAndUnknownNames)
{
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0001\"") +
        section("__data__", root("#0001", param("leaf", "#0099"), " export=\"theRoot\"")) + END;
    ASSERT_EQ(load(text), TQ_SUCCESS);
    const Root* r = static_cast<const Root*>(topLevel());
    EXPECT_EQ(r->m_leaf, nullptr); // a name that never appears leaves null
    tqArray<tqResource::Import> imports;
    tqArray<tqResource::Export> exports;
    m_reader->getPackfileData()->getImportsExports(imports, exports);
    EXPECT_EQ(imports.getSize(), 0);
    ASSERT_EQ(exports.getSize(), 1);
    EXPECT_STREQ(exports[0].m_name, "theRoot");
    // The export refers to the loaded object itself, so its address equals the top-level pointer.
    EXPECT_EQ(exports[0].m_data, r);
}

// Up to class version 5 the top level is found by position, in version 6 by the toplevelobject
// attribute. In both schemes only an object of the __data__ section qualifies.
TEST_F(XmlPackfileReaderTest, TopLevelObjectBySectionAndName)
{
    struct Case
    {
        const char* m_what;
        std::string m_text;
        int m_expectedValue; // value of the top-level Leaf, -1 for none
    };
    // In the first row the Leaf of "other" comes earlier in the document but is passed over, and
    // of the two in __data__ the first wins, which gives 2. The version 6 row without a name shows
    // that there is no falling back to the first object. Finding no top level is still a
    // successful load.
    const Case cases[] = {
        {"older files: the first data object of __data__",
         header(" classversion=\"5\"") + section("other", leaf("#0001", 1)) +
             section("__data__", leaf("#0002", 2) + leaf("#0003", 3)) + END,
         2},
        {"a section without name is __data__",
         header(" classversion=\"4\"") + "<tqsection>" + leaf("#0001", 4) + "</tqsection>" + END, 4},
        {"never an object of another section",
         header(" classversion=\"5\"") + section("other", leaf("#0001", 1)) + END, -1},
        {"by name",
         header(CURRENT + " toplevelobject=\"#0003\"") +
             section("__data__", leaf("#0002", 2) + leaf("#0003", 3)) + END,
         3},
        {"class version 6 without a name has none",
         header(CURRENT) + section("__data__", leaf("#0002", 2)) + END, -1},
        {"a name in another section is never the top level",
         header(CURRENT + " toplevelobject=\"#0001\"") + section("other", leaf("#0001", 1)) + END, -1},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(load(c.m_text), TQ_SUCCESS) << c.m_what;
        // The cast is unchecked: each document here holds Leaf objects alone, so a top level that
        // exists must be one. The value -1 is reserved for a null pointer, and no Leaf in the
        // table may use it.
        const Leaf* l = static_cast<const Leaf*>(topLevel());
        EXPECT_EQ(l != nullptr ? l->m_value : -1, c.m_expectedValue) << c.m_what;
    }
    // Section tags are collected even from sections without objects. The document has __types__,
    // x, __data__ and x in this order: the repeated x gives a single tag, and __data__ comes first
    // although it is third in the text.
    ASSERT_EQ(load(header(" classversion=\"5\"") + section("__types__", "") + section("x", "") +
                   section("__data__", "") + section("x", "") + END),
              TQ_SUCCESS);
    const tqArray<const char*>& tags = m_reader->getSectionTags();
    ASSERT_EQ(tags.getSize(), 3);
    EXPECT_STREQ(tags[0], "__data__");
    EXPECT_STREQ(tags[1], "__types__");
    EXPECT_STREQ(tags[2], "x");
}

TEST_F(XmlPackfileReaderTest, WhatTheReaderRefuses)
{
    struct Case
    {
        const char* m_what;
        std::string m_text;
        tqResult m_result;
    };
    // White space is accepted between elements, while other text and foreign elements are not. The
    // end of the input matters only inside an object: a document that stops between two objects
    // loads, and so does an empty one, but one that stops within a parameter fails.
    const Case cases[] = {
        {"blank text between elements",
         header(CURRENT) + "\n \t" + section("__data__", "\n\n" + leaf("#1", 1) + "  \r\n") + END,
         TQ_SUCCESS},
        {"a stray word between objects",
         header(CURRENT) + section("__data__", leaf("#1", 1) + "word" + leaf("#2", 2)) + END, TQ_FAILURE},
        {"another element outside objects", header(CURRENT) + "<tqother/>" + END, TQ_FAILURE},
        {"an object that cannot be read",
         header(CURRENT) +
             section("__data__", "<tqobject class=\"Leaf\"><tqparam name=\"value\">1</tqobject>") + END,
         TQ_FAILURE},
        {"a document cut off inside an object",
         header(CURRENT) + "<tqsection><tqobject class=\"Leaf\"><tqparam name=\"value\">1", TQ_FAILURE},
        {"a document cut off between objects", header(CURRENT) + "<tqsection>" + leaf("#1", 1), TQ_SUCCESS},
        {"an empty stream", "", TQ_SUCCESS},
        // Objects read before a later header were laid out for another release than it names.
        {"a second header", header(CURRENT) + header(CURRENT) + END + END, TQ_FAILURE},
        {"a header after an object", leaf("#1", 1) + header(CURRENT) + END, TQ_FAILURE},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(load(c.m_text), c.m_result) << c.m_what;
    }
    // The cases above have left reports of their own, and the count below must cover the next load
    // alone.
    m_errors.m_reports.clear();
    // Here the first header names no version and a complete section follows before the second one,
    // so the failure must come from the later header and be reported exactly once under its own
    // id.
    EXPECT_EQ(load(header("") + section("__data__", leaf("#1", 1)) + header(CURRENT) + END), TQ_FAILURE);
    ASSERT_EQ(m_errors.m_reports.size(), 1u);
    EXPECT_EQ(m_errors.m_reports[0].id, tqUint32(tqXmlPackfileReader::ERROR_MISPLACED_HEADER));
}

// An unknown class name must stop the load and not merely skip the object, and the single message
// has to contain the name so that a user can find the culprit.
TEST_F(XmlPackfileReaderTest, AClassNobodyKnowsFailsTheLoadWithAMessage)
{
    m_errors.m_reports.clear();
    EXPECT_EQ(
        load(header(CURRENT) + section("__data__", "<tqobject name=\"#0001\" class=\"Nowhere\"/>") + END),
        TQ_FAILURE);
    ASSERT_EQ(m_errors.m_reports.size(), 1u);
    EXPECT_EQ(m_errors.m_reports[0].kind, tqError::MESSAGE_ERROR);
    EXPECT_EQ(m_errors.m_reports[0].id, tqUint32(tqXmlPackfileReader::ERROR_UNKNOWN_CLASS));
    EXPECT_NE(m_errors.m_reports[0].text.find("Nowhere"), std::string::npos);
    // An object without a class attribute, and one before any header.
    EXPECT_EQ(load(header(CURRENT) + section("__data__", "<tqobject name=\"#0001\"/>") + END), TQ_FAILURE);
    EXPECT_EQ(load("<tqobject name=\"#0001\" class=\"Leaf\"/>"), TQ_SUCCESS); // the registry was given
}

// Small reads make element names, attribute values and the five characters of &amp; arrive in
// pieces, split at different places for different sizes. The result must not depend on where the
// input happens to be cut.
TEST_F(XmlPackfileReaderTest, ShortReadsLoadTheSame)
{
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0001\"") +
        section("__data__", leaf("#0002", 7, param("name", "a longer name &amp; more")) +
                                root("#0001", param("value", "5") + param("leaf", "#0002"))) +
        END;
    for (int perRead = 1; perRead <= 7; ++perRead)
    {
        ASSERT_EQ(load(text, perRead), TQ_SUCCESS) << perRead;
        const Root* r = static_cast<const Root*>(topLevel());
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->m_leaf, nullptr);
        // The entity has been decoded once: the text has &amp; where the loaded string has a
        // single character.
        EXPECT_STREQ(r->m_leaf->m_name, "a longer name & more");
    }
}

// A variant is written as an object name and a class name in parentheses. What the class name says
// matters little here, because the class recorded for the loaded object is used.
TEST_F(XmlPackfileReaderTest, VariantClassesComeFromTheObjects)
{
    m_errors.m_reports.clear();
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0001\"") +
        section(
            "__data__",
            leaf("#0002", 7) +
                root(
                    "#0001",
                    param("variant", "(#0002 null)") +
                        "<tqparam name=\"variants\" numelements=\"2\">(#0002 #0002)(#0009 null)</tqparam>")) +
        END;
    ASSERT_EQ(load(text), TQ_SUCCESS);
    const Root* r = static_cast<const Root*>(topLevel());
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->m_variant.getObject(), nullptr);
    EXPECT_EQ(r->m_variant.getClass(), &s_leafClass);
    ASSERT_EQ(r->m_variants.getSize(), 2);
    // A class named by a data object is no class: it is replaced by the object's own.
    EXPECT_EQ(r->m_variants[0].getClass(), &s_leafClass);
    EXPECT_EQ(r->m_variants[1].getObject(), nullptr);
    // Filling in a class or leaving a variant empty is ordinary work and must not produce a
    // warning.
    EXPECT_TRUE(m_errors.m_reports.empty());
}

// Here the object of the variant is loaded but no class can be found for it. That costs a warning
// and not the load, unlike an object whose own class name is unknown.
TEST_F(XmlPackfileReaderTest, AVariantOfAnObjectWithoutClassIsWarnedAbout)
{
    m_errors.m_reports.clear();
    const std::string text = header(CURRENT + " toplevelobject=\"#0001\"") +
                             section("__data__", "<tqobject name=\"#0003\" class=\"tqClassEnumItem\"/>" +
                                                     root("#0001", param("variant", "(#0003 null)"))) +
                             END;
    ASSERT_EQ(load(text), TQ_SUCCESS);
    ASSERT_EQ(m_errors.m_reports.size(), 1u);
    EXPECT_EQ(m_errors.m_reports[0].kind, tqError::MESSAGE_WARNING);
    EXPECT_EQ(m_errors.m_reports[0].id, tqUint32(tqXmlPackfileReader::WARNING_VARIANT_CLASS));
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message. The address that follows differs from run to run.
    EXPECT_EQ(m_errors.m_reports[0].text.rfind("Can not find class pointer for an object at 0x", 0), 0u);
}

// One member of a described class, in the words the document uses. The strings go into the text
// unchecked, so a test can write type names, references and counts that the reader has to reject.
struct MemberSpec
{
    const char* m_name;
    const char* m_type;
    const char* m_subtype;
    // For a pointer or an embedded struct this is the name of the tqClass object that describes
    // the target, such as "#0002", not the name of the class.
    const char* m_class; // object name or "null"
    const char* m_enum;
    // Zero marks a plain member, and a larger number a fixed array of that many elements. It is
    // signed so that a test can write -1.
    int m_cArraySize;
};

// Writes a tqClass object as a document would hold it. The objectName is what references use, the
// className what data objects give as their class, and the parent is an object name or "null".
// Object size and member offsets are written as 0, so a usable layout has to come from the reader
// and not from the text.
std::string description(const std::string& objectName, const std::string& className,
                        const std::string& parent, const std::vector<MemberSpec>& members, int interfaces = 0)
{
    std::string text = "\t\t<tqobject name=\"" + objectName + "\" class=\"tqClass\">" +
                       param("name", className) + param("parent", parent) + param("objectSize", "0") +
                       param("numImplementedInterfaces", std::to_string(interfaces)) +
                       "<tqparam name=\"declaredEnums\" numelements=\"0\"></tqparam>"
                       "<tqparam name=\"declaredMembers\" numelements=\"" +
                       std::to_string(members.size()) + "\">";
    // Members are nested objects without name or class, since the surrounding parameter already
    // settles what they are. Their number must equal the numelements written just before.
    for (const MemberSpec& m : members)
    {
        text += "<tqobject>" + param("name", m.m_name) + param("class", m.m_class) + param("enum", m.m_enum) +
                param("type", m.m_type) + param("subtype", m.m_subtype) +
                param("cArraySize", std::to_string(m.m_cArraySize)) + param("flags", "0") +
                param("offset", "0") + "</tqobject>";
    }
    return text + "</tqparam>" + param("flags", "0") + param("describedVersion", "0") + "</tqobject>\n";
}

// A reference to an object of the wrong class is cut to null, and the load still succeeds. The
// three pointers of the Root each try another mismatch, and the variant shows how a matching and a
// contradicting class are handled.
TEST_F(XmlPackfileReaderTest, PointersLeadOnlyToObjectsOfTheirClass)
{
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0001\"") +
        section("__types__", description("#0005", "Leaf", "null", {})) +
        section("__data__",
                leaf("#0002", 7) + root("#0003", "") +
                    root("#0001", param("leaf", "#0003") + param("other", "#0005") + param("klass", "#0002") +
                                      param("variant", "(#0002 #0005)"))) +
        END;
    ASSERT_EQ(load(text), TQ_SUCCESS);
    const Root* r = static_cast<const Root*>(topLevel());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_leaf, nullptr);  // a Root where a Leaf belongs
    EXPECT_EQ(r->m_other, nullptr); // a class description where a Leaf belongs
    EXPECT_EQ(r->m_klass, nullptr); // a Leaf where a class belongs
    // The variant's object is a Leaf and its class says Leaf: kept as it is.
    ASSERT_NE(r->m_variant.getObject(), nullptr);
    // The class was named through the description #0005, yet the result is the program's own Leaf
    // class, because the registry already knows that name.
    EXPECT_EQ(r->m_variant.getClass(), &s_leafClass);

    // A variant whose class is not the object's gets the object's own.
    ASSERT_EQ(load(header(CURRENT + " toplevelobject=\"#0001\"") +
                   section("__types__", description("#0005", "Root", "null", {})) +
                   section("__data__", leaf("#0002", 7) + root("#0001", param("variant", "(#0002 #0005)"))) +
                   END),
              TQ_SUCCESS);
    // The second load released the reader behind the old pointer, so it must be fetched again
    // before use.
    r = static_cast<const Root*>(topLevel());
    EXPECT_EQ(r->m_variant.getClass(), &s_leafClass);
    // The cut pointers are no longer recorded: replacing their old targets leaves them alone.
    Leaf replacement = {1, nullptr};
    // The variant is still tracked although its class was corrected, so replacing the object has
    // to reach it.
    m_reader->getUpdateTracker().replaceObject(r->m_variant.getObject(), &replacement, nullptr);
    EXPECT_EQ(r->m_variant.getObject(), &replacement);
}

// The document supplies values for the size and the reference count of a referenced object. Taking
// them over would make the object look like one from the heap, so they must be left at zero while
// the ordinary member is read.
TEST_F(XmlPackfileReaderTest, MembersIgnoredForSerializationAreNotTakenFromTheFile)
{
    // Only this test needs these two classes, so they are registered here and not in the fixture.
    m_registry->registerClass(&tqMonitorStreamColorTableClass);
    m_registry->registerClass(&tqMonitorStreamColorTableColorPairClass);
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0001\"") +
        section("__data__", "<tqobject name=\"#0001\" class=\"tqMonitorStreamColorTable\">" +
                                param("memSizeAndFlags", "16") + param("referenceCount", "1") +
                                param("defaultColor", "5") + "</tqobject>") +
        END;
    ASSERT_EQ(load(text), TQ_SUCCESS);
    const auto* table = static_cast<const tqMonitorStreamColorTable*>(topLevel());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_defaultColor, 5u);
    // Never counted, never freed through the allocator: the packfile data owns it.
    EXPECT_EQ(table->m_memSizeAndFlags, 0);
    EXPECT_EQ(table->m_referenceCount, 0);
}

// The C++ layout of the class the file below describes.
struct DerivedProbe : tqReferencedObject
{
    tqInt8 m_a;
    const char* m_s;
    tqArray<tqInt32> m_ints;
    Leaf* m_leaf;
    // With the float aligned to 4 bytes, m_x lies at 0 and m_y at 4, so one element takes 8 bytes
    // and the second begins at 8. The checks on "inner" below rely on these numbers.
    struct
    {
        tqInt8 m_x;
        float m_y;
    } m_inner[2];
};

// The document describes FileOnly, which the program does not know, with offsets and sizes of
// zero. The reader must compute a layout, create the object with it and fill the members, and the
// result is compared with DerivedProbe, which the compiler laid out from the same members.
TEST_F(XmlPackfileReaderTest, ClassesDescribedInTheFileAreLaidOutForThisHost)
{
    // FileOnly is described before its parent #0005, so references between descriptions must work
    // in either direction. The description of Leaf lists fewer members than the program's class
    // has, which makes it visible which of the two is used. In "inner", the first element sets
    // just y and the second just x.
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0010\"") +
        section("__types__", description("#0001", "Leaf", "null",
                                         {{"value", "TYPE_INT32", "TYPE_VOID", "null", "null", 0}}) +
                                 description("#0002", "FileInner", "null",
                                             {{"x", "TYPE_INT8", "TYPE_VOID", "null", "null", 0},
                                              {"y", "TYPE_REAL", "TYPE_VOID", "null", "null", 0}}) +
                                 description("#0003", "FileOnly", "#0005",
                                             {{"a", "TYPE_INT8", "TYPE_VOID", "null", "null", 0},
                                              {"s", "TYPE_CSTRING", "TYPE_VOID", "null", "null", 0},
                                              {"ints", "TYPE_ARRAY", "TYPE_INT32", "null", "null", 0},
                                              {"leaf", "TYPE_POINTER", "TYPE_STRUCT", "#0001", "null", 0},
                                              {"inner", "TYPE_STRUCT", "TYPE_VOID", "#0002", "null", 2}}) +
                                 description("#0005", "tqReferencedObject", "null", {})) +
        section("__data__", leaf("#0011", 3) + "<tqobject name=\"#0010\" class=\"FileOnly\">" +
                                param("a", "-3") + param("s", "text") +
                                "<tqparam name=\"ints\" numelements=\"3\">1 2 3</tqparam>" +
                                param("leaf", "#0011") + "<tqparam name=\"inner\"><tqobject>" +
                                param("y", "2.5") + "</tqobject><tqobject>" + param("x", "9") +
                                "</tqobject></tqparam></tqobject>" + root("#0012", param("klass", "#0001"))) +
        END;
    ASSERT_EQ(load(text), TQ_SUCCESS);
    // Loaded objects keep the order of the document and descriptions are not among them: index 0
    // is the Leaf #0011, 1 is #0010 and 2 the Root #0012.
    const tqVariant top = m_reader->getLoadedObjects()[1];
    const tqClass* klass = top.getClass();
    ASSERT_NE(klass, nullptr);
    ASSERT_STREQ(klass->getName(), "FileOnly");
    ASSERT_STREQ(klass->getParent()->getName(), "tqReferencedObject");
    EXPECT_EQ(klass->getParent(), &tqReferencedObjectClass); // the program's class stands for its description
    const char* object = static_cast<const char*>(top.getObject());
    // Finds a member by the offset in the class the reader built, so the checks read the object
    // exactly as that class describes it. The name has to exist, since the lookup result is used
    // without a test.
    auto at = [&](const char* name) { return object + klass->getMemberByName(name)->getOffset(); };

    // The host layout: where this compiler puts a member after a referenced object, pointers on 8-byte
    // boundaries.
    EXPECT_EQ(klass->getMemberByName("a")->getOffset(), int(offsetof(DerivedProbe, m_a)));
    EXPECT_EQ(klass->getMemberByName("s")->getOffset() % 8, 0);
    EXPECT_EQ(*reinterpret_cast<const tqInt8*>(at("a")), -3);
    EXPECT_STREQ(*reinterpret_cast<const char* const*>(at("s")), "text");
    const tqArray<tqInt32>& ints = *reinterpret_cast<const tqArray<tqInt32>*>(at("ints"));
    ASSERT_EQ(ints.getSize(), 3);
    EXPECT_EQ(ints[2], 3);
    const Leaf* l = *reinterpret_cast<Leaf* const*>(at("leaf"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->m_value, 3);
    const tqClass* inner = klass->getMemberByName("inner")->getStructClass();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getObjectSize(), 8);
    // Offset 4 is y of the first element. Offset 8, on the next line, is x of the second, which is
    // right only if the element size is 8 as checked above.
    EXPECT_EQ(*reinterpret_cast<const float*>(at("inner") + 4), 2.5f);
    EXPECT_EQ(*reinterpret_cast<const tqInt8*>(at("inner") + 8), 9);
    // Equal sizes show that the members and the padding at the end match the compiler's layout as
    // a whole.
    EXPECT_EQ(klass->getObjectSize(), int(sizeof(DerivedProbe)));

    // The description of a class the registry knows is not kept: its name leads to the registry's class.
    const Root* r = static_cast<const Root*>(m_reader->getLoadedObjects()[2].getObject());
    EXPECT_EQ(r->m_klass, &s_leafClass);
}

// Each case describes a class A that cannot be laid out or walked, followed by an object of that
// class. The load must fail with a report, without endless recursion on the cycles and without
// creating an object of a wrong size.
TEST_F(XmlPackfileReaderTest, DescriptionsThatCannotBeUsedFailTheLoad)
{
    const MemberSpec plain = {"v", "TYPE_INT32", "TYPE_VOID", "null", "null", 0};
    struct Case
    {
        const char* m_what;
        std::string m_types;
    };
    // The cycles run through parents and through embedded structs, with one class or two. In the
    // case of the oversized object, 2000 matrices of 64 bytes take 128000 bytes, so the member
    // after them would need an offset that 16 bits, at most 65535, cannot hold. The last case
    // hides the fault one level down, in a class that A embeds.
    const Case cases[] = {
        {"negative fixed count",
         description("#0001", "A", "null", {{"v", "TYPE_INT32", "TYPE_VOID", "null", "null", -1}})},
        {"type code beyond the table",
         description("#0001", "A", "null", {{"v", "TYPE_MAX", "TYPE_VOID", "null", "null", 0}})},
        {"negative interface count", description("#0001", "A", "null", {plain}, -1)},
        {"parent cycle",
         description("#0001", "A", "#0002", {plain}) + description("#0002", "B", "#0001", {plain})},
        {"parent is itself", description("#0001", "A", "#0001", {plain})},
        {"class embeds itself",
         description("#0001", "A", "null",
                     {plain, {"self", "TYPE_STRUCT", "TYPE_VOID", "#0001", "null", 0}})},
        {"classes embed each other",
         description("#0001", "A", "null", {{"b", "TYPE_STRUCT", "TYPE_VOID", "#0002", "null", 0}}) +
             description("#0002", "B", "null", {{"a", "TYPE_STRUCT", "TYPE_VOID", "#0001", "null", 0}})},
        {"a member class that is a data object",
         leaf("#0009", 1) +
             description("#0001", "A", "null", {{"p", "TYPE_POINTER", "TYPE_STRUCT", "#0009", "null", 0}})},
        {"an enum that is a class",
         description("#0002", "B", "null", {plain}) +
             description("#0001", "A", "null", {{"e", "TYPE_ENUM", "TYPE_UINT8", "null", "#0002", 0}})},
        {"a parent that is a data object", leaf("#0009", 1) + description("#0001", "A", "#0009", {plain})},
        {"an object too big for its offsets",
         description("#0001", "A", "null",
                     {{"m", "TYPE_MATRIX4", "TYPE_VOID", "null", "null", 2000}, plain})},
        // The layout gives these the room of one element (an in-place array none) whatever the fixed
        // count says, while every walk over an object steps over the count.
        {"variants with a fixed count",
         description("#0001", "A", "null", {plain, {"v", "TYPE_VARIANT", "TYPE_VOID", "null", "null", 5}})},
        {"arrays with a fixed count",
         description("#0001", "A", "null", {{"a", "TYPE_ARRAY", "TYPE_INT32", "null", "null", 2}, plain})},
        {"simple arrays with a fixed count",
         description("#0001", "A", "null", {{"a", "TYPE_SIMPLEARRAY", "TYPE_REAL", "null", "null", 3}})},
        {"homogeneous arrays with a fixed count",
         description("#0001", "A", "null", {{"a", "TYPE_HOMOGENEOUSARRAY", "TYPE_VOID", "null", "null", 2}})},
        {"an unstored variant with a fixed count",
         description("#0001", "A", "null", {{"z", "TYPE_ZERO", "TYPE_VARIANT", "null", "null", 4}})},
        {"an in-place array",
         description("#0001", "A", "null",
                     {plain, {"i", "TYPE_INPLACEARRAY", "TYPE_INT32", "null", "null", 0}})},
        {"such a member in a class the described one embeds",
         description("#0002", "B", "null", {{"v", "TYPE_VARIANT", "TYPE_VOID", "null", "null", 2}}) +
             description("#0001", "A", "null",
                         {plain, {"b", "TYPE_STRUCT", "TYPE_VOID", "#0002", "null", 0}})},
    };
    for (const Case& c : cases)
    {
        // Reports are cleared for each case, so one that fails silently cannot pass on the
        // strength of an earlier message.
        m_errors.m_reports.clear();
        const std::string text = header(CURRENT) + section("__types__", c.m_types) +
                                 section("__data__", "<tqobject name=\"#0100\" class=\"A\"></tqobject>") +
                                 END;
        EXPECT_EQ(load(text), TQ_FAILURE) << c.m_what;
        ASSERT_FALSE(m_errors.m_reports.empty()) << c.m_what;
        // Only the last report is compared, because a more precise message about the member may
        // come before it.
        EXPECT_EQ(m_errors.m_reports.back().id, tqUint32(tqXmlPackfileReader::ERROR_UNKNOWN_CLASS))
            << c.m_what;
    }
    // The same class without the fault loads.
    EXPECT_EQ(
        load(header(CURRENT) + section("__types__", description("#0001", "A", "null", {plain})) +
             section("__data__", "<tqobject name=\"#0100\" class=\"A\">" + param("v", "4") + "</tqobject>") +
             END),
        TQ_SUCCESS); // One element of any kind fits.
    // A fixed count of 1 needs no more room than a plain member, so it is accepted for variants
    // and arrays. The pointer member may refer to A itself and have a count of 3: a pointer has a
    // known size, whereas embedding A in itself would never end.
    EXPECT_EQ(
        load(header(CURRENT) +
             section("__types__", description("#0001", "A", "null",
                                              {plain,
                                               {"v", "TYPE_VARIANT", "TYPE_VOID", "null", "null", 1},
                                               {"a", "TYPE_ARRAY", "TYPE_INT32", "null", "null", 1},
                                               {"p", "TYPE_POINTER", "TYPE_STRUCT", "#0001", "null", 3}})) +
             section("__data__", "<tqobject name=\"#0100\" class=\"A\">" + param("v", "4") + "</tqobject>") +
             END),
        TQ_SUCCESS);
}

// A member whose elements do not fit the room the layout gives it is named when its class is refused.
TEST_F(XmlPackfileReaderTest, ARefusedDescriptionNamesTheMemberThatDoesNotFit)
{
    const std::string text =
        header(CURRENT) +
        section("__types__", description("#0001", "Pads", "null",
                                         {{"v", "TYPE_INT32", "TYPE_VOID", "null", "null", 0},
                                          {"slots", "TYPE_VARIANT", "TYPE_VOID", "null", "null", 5}})) +
        section("__data__", "<tqobject name=\"#0100\" class=\"Pads\"></tqobject>") + END;
    ASSERT_EQ(load(text), TQ_FAILURE);
    bool named = false;
    // The order and number of the messages are left open. It is enough that one of them names both
    // the class and the member, each in quotes.
    for (const tqRecordingError::Report& r : m_errors.m_reports)
    {
        named = named ||
                (r.text.find("'Pads'") != std::string::npos && r.text.find("'slots'") != std::string::npos);
    }
    EXPECT_TRUE(named);
}

// A program class whose declared layout is not what the layout engine would give it.
struct Unusual
{
    tqInt32 m_first;
    tqInt32 m_second;
};
// The two offsets are swapped against the order of declaration, and the class below claims 12
// bytes although two 32-bit integers need 8. A layout computed afresh would put the members at 0
// and 4, so any recalculation shows up in these numbers.
tqInternalClassMember s_unusualMembers[] = {
    {"first", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 4, nullptr},
    {"second", nullptr, nullptr, M::TYPE_INT32, M::TYPE_VOID, 0, 0, 0, nullptr},
};
tqClass s_unusualClass("Unusual", nullptr, 12, nullptr, 0, nullptr, 0, s_unusualMembers, 2, nullptr, nullptr,
                       0, 0);

// Derived takes a class of the program as its parent, so laying it out involves a class the reader
// does not own. Even though this load fails, the size of 12 and the offsets 4 and 0 must be
// untouched: the tables are static, and a change would last for the rest of the process.
TEST_F(XmlPackfileReaderTest, TheProgramsClassesKeepTheirLayout)
{
    m_registry->registerClass(&s_unusualClass);
    const std::string text =
        header(CURRENT) +
        section("__types__", description("#0002", "Unusual", "null", {}) +
                                 description("#0001", "Derived", "#0002",
                                             {{"v", "TYPE_INT32", "TYPE_VOID", "null", "null", 0}})) +
        section("__data__", "<tqobject name=\"#0100\" class=\"Derived\"></tqobject>") + END;
    EXPECT_EQ(load(text), TQ_FAILURE);
    EXPECT_EQ(s_unusualClass.getObjectSize(), 12);
    EXPECT_EQ(s_unusualMembers[0].m_offset, 4);
    EXPECT_EQ(s_unusualMembers[1].m_offset, 0);
}

// For contents versions 5.0.0-r1, 5.0.0-b1 and 5.1.0-r1, data objects inside the types section are
// dropped while reading. From the same content, 5.5.0-r1 loads them.
TEST_F(XmlPackfileReaderTest, TypesSectionPatchOfThreeReleases)
{
    // The nested element x is not part of any format the reader accepts, so the load can succeed
    // only if the whole parameter is skipped.
    const std::string junkAttributes = "<tqparam name=\"attributes\"><tqobject><x/></tqobject></tqparam>";
    auto file = [&](const char* version, const std::string& sections) {
        return header(std::string(" classversion=\"5\" contentsversion=\"") + version + "\"") + sections +
               END;
    };
    std::string descriptionWithAttributes = description("#0002", "Leaf", "null", {});
    // Searching from the end finds the closing tag of the description itself, so the attributes
    // become its last parameter.
    descriptionWithAttributes.insert(descriptionWithAttributes.rfind("</tqobject>"), junkAttributes);
    const std::string data = section("__data__", leaf("#0004", 2));

    struct Case
    {
        const char* m_version;
        std::string m_sections;
        tqResult m_result;
        int m_loaded; // data objects loaded
    };
    // The data section always contributes one Leaf. Where the patch applies, #0003 in the types
    // section adds nothing and the count stays 1, and with 5.5.0 it becomes 2. In the fourth row
    // the data section appears twice, so its 2 objects come from there and not from the types
    // section. Descriptions never count.
    const Case cases[] = {
        {"Tarqo-5.0.0-r1", section("__types__", leaf("#0003", 1) + descriptionWithAttributes) + data,
         TQ_SUCCESS, 1},
        {"Tarqo-5.0.0-b1", section("__types__", leaf("#0003", 1)) + data, TQ_SUCCESS, 1},
        {"Tarqo-5.1.0-r1", section("__types__", leaf("#0003", 1)) + data, TQ_SUCCESS, 1},
        // The types section after the data section is patched all the same.
        {"Tarqo-5.0.0-r1", data + section("__types__", leaf("#0003", 1) + descriptionWithAttributes) + data,
         TQ_SUCCESS, 2},
        {"Tarqo-5.5.0-r1", section("__types__", leaf("#0003", 1)) + data, TQ_SUCCESS, 2},
        // Attributes are ignored for serialization in every current description: skipped all the same.
        {"Tarqo-5.5.0-r1", section("__types__", descriptionWithAttributes) + data, TQ_SUCCESS, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(load(file(c.m_version, c.m_sections)), c.m_result) << c.m_version;
        if (c.m_result == TQ_SUCCESS)
        {
            EXPECT_EQ(m_reader->getLoadedObjects().getSize(), c.m_loaded) << c.m_version;
        }
    }
}

// The nodes the patching parser hands out, as "S:name", "E:name" and "C:text".
std::string patchedNodes(const std::string& text, tqInt32 disable, tqBool inTypes)
{
    // The parser is driven directly, without a reader, so the two settings a reader would change
    // while loading can be fixed from outside.
    tqMemoryStreamReader stream(text.data(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    tqPatchClassInstanceXmlParser parser;
    parser.setDisableCount(disable);
    parser.setInTypes(inTypes);
    std::string out;
    tqXmlParser::Node* node = nullptr;
    // Any result other than success ends the loop, be it the end of the input or an error, so the
    // expected strings must list the nodes completely to tell the two apart.
    while (parser.nextNode(node, &stream) == TQ_SUCCESS)
    {
        const char kind = node->getType() == tqXmlParser::START_ELEMENT ? 'S'
                          : node->getType() == tqXmlParser::END_ELEMENT ? 'E'
                                                                        : 'C';
        out += std::string(1, kind) + ":" + node->getName().cString() + " ";
        // The caller owns each node it is handed and has to free it before asking for the next.
        delete node;
    }
    return out;
}

TEST_F(XmlPackfileReaderTest, PatchingParserDropsDataObjectsAndAttributes)
{
    const std::string text = "<tqobject class=\"tqClass\"><tqparam name=\"name\">x</tqparam>"
                             "<tqparam name=\"attributes\"><a><b/></a></tqparam></tqobject>"
                             "<tqobject class=\"Leaf\"><tqparam name=\"value\">1</tqparam></tqobject>"
                             "<tqobject><tqparam name=\"attributes\">y</tqparam></tqobject>";
    // In the types section the Leaf disappears with everything inside it, and so does each
    // "attributes" parameter with its nested elements. The last object has no class attribute and
    // is kept, but empty.
    EXPECT_EQ(patchedNodes(text, 0, true),
              "S:tqobject S:tqparam C:x E:tqparam E:tqobject S:tqobject E:tqobject ");
    // Outside the types section data objects stay; attributes of descriptions still go.
    EXPECT_EQ(patchedNodes(text, 0, false),
              "S:tqobject S:tqparam C:x E:tqparam E:tqobject S:tqobject S:tqparam "
              "C:1 E:tqparam E:tqobject S:tqobject E:tqobject ");
    // A disable count of 1 switches off both kinds of removal, even inside the types section, so
    // the nodes come through unchanged. The empty element b still gives a start and an end.
    EXPECT_EQ(patchedNodes(text, 1, true),
              "S:tqobject S:tqparam C:x E:tqparam S:tqparam S:a S:b E:b E:a E:tqparam E:tqobject S:tqobject "
              "S:tqparam C:1 E:tqparam E:tqobject S:tqobject S:tqparam C:y E:tqparam E:tqobject ");
}

// Compares the live blocks before and after three loads: one that succeeds with a described class,
// an import and an export, one that fails at an unknown class after other objects were read, and
// one that ends inside a parameter.
TEST_F(XmlPackfileReaderTest, NothingIsLeftBehind)
{
    // The count is taken after the fixture has filled the registry, so those blocks are on both
    // sides of the comparison.
    const int before = m_memory.liveBlocks();
    {
        const std::string good =
            header(CURRENT + " toplevelobject=\"#0001\"") +
            section("__types__", description("#0005", "FileOnly", "null",
                                             {{"v", "TYPE_INT32", "TYPE_VOID", "null", "null", 0}})) +
            section("__data__",
                    root("#0001", param("leaf", "#0002") + param("other", "@x"), " export=\"e\"") +
                        leaf("#0002", 7) + "<tqobject name=\"#0003\" class=\"FileOnly\"/>") +
            END;
        EXPECT_EQ(load(good), TQ_SUCCESS);
        EXPECT_EQ(load(header(CURRENT) + section("__data__", root("#0001", param("leaf", "#0002")) +
                                                                 "<tqobject class=\"X\"/>")),
                  TQ_FAILURE);
        EXPECT_EQ(
            load(header(CURRENT) + section("__data__", "<tqobject class=\"Leaf\"><tqparam name=\"value\">")),
            TQ_FAILURE);
        // load() releases only the reader of the previous call, so the last one has to go here,
        // before the blocks are counted. Setting the pointer to null keeps the destructor from
        // releasing it a second time.
        m_reader->removeReference();
        m_reader = nullptr;
    }
    EXPECT_EQ(m_memory.liveBlocks(), before);
}

// Each allocation of a load refused in turn: the load fails, or every object, pointer and import is
// there as in a load that got all its memory. Nothing is left behind either way.
TEST_F(XmlPackfileReaderTest, ARefusedAllocationFailsTheLoad)
{
    const std::string text =
        header(CURRENT + " toplevelobject=\"#0001\"") +
        section("__data__", root("#0001",
                                 param("value", "5") + param("leaf", "#0002") + param("other", "@external") +
                                     param("klass", "null"),
                                 " export=\"e\"") +
                                leaf("#0002", 7, param("name", "a leaf")) + leaf("#0003", 9)) +
        END;
    // No reader exists yet, so any block above this number at the end comes from one of the loads
    // below.
    const int before = m_memory.liveBlocks();
    int loaded = 0;
    int run = 0;
    // The helper runs the function again and again with another request refused and returns how
    // many were. Inside the function a failed ASSERT or a return ends the current run only, not
    // the test.
    const int refusals =
        tqEachRefusedRequest(m_memory,
                             [&]()
                             {
                                 SCOPED_TRACE("allocation " + std::to_string(++run) + " refused");
                                 // Reports pile up over the runs, so a new one is recognised by
                                 // comparing the count before and after this load.
                                 const size_t reports = m_errors.m_reports.size();
                                 const tqResult result = load(text);
                                 m_memory.refuseNothing(); // the checks below allocate
                                 if (result != TQ_SUCCESS)
                                 {
                                     // A reader that got memory for itself tells why its load failed.
                                     EXPECT_TRUE(m_reader == nullptr || m_errors.m_reports.size() > reports);
                                     return;
                                 }
                                 // A load may get through although a request was refused. It then
                                 // has to pass the same checks as an undisturbed one, which rules
                                 // out a success with a pointer, import or export missing.
                                 loaded++;
                                 const Root* r = static_cast<const Root*>(topLevel());
                                 ASSERT_NE(r, nullptr);
                                 EXPECT_EQ(r->m_value, 5);
                                 ASSERT_NE(r->m_leaf, nullptr);
                                 EXPECT_EQ(r->m_leaf->m_value, 7);
                                 EXPECT_STREQ(r->m_leaf->m_name, "a leaf");
                                 EXPECT_EQ(m_reader->getLoadedObjects().getSize(), 3);
                                 tqArray<tqResource::Import> imports;
                                 tqArray<tqResource::Export> exports;
                                 m_reader->getPackfileData()->getImportsExports(imports, exports);
                                 EXPECT_EQ(imports.getSize(), 1);
                                 EXPECT_EQ(exports.getSize(), 1);
                             });
    // The reader of the final run is still held and would count as left behind. The test for null
    // covers a run that did not get one.
    if (m_reader != nullptr)
    {
        m_reader->removeReference();
        m_reader = nullptr;
    }
    // A lower bound makes sure that refusals really reached the loading code; with none, the
    // checks above would pass without having tested anything.
    EXPECT_GT(refusals, 10);
    EXPECT_GE(loaded, 1); // the last run, with nothing refused
    EXPECT_EQ(m_memory.liveBlocks(), before);
}

// Inputs that once made a load read or write outside an object's block, kept in the fuzz target's
// crash folder: each is refused with a report, and the sanitizer build sees every access stay inside.
TEST_F(XmlPackfileReaderTest, StoredCrashInputsAreRefusedWithinBounds)
{
    const std::string folder = LUMO_XML_PACKFILE_CRASHES;
    // A further stored input is covered by adding its file name here. Each must be one that the
    // load refuses with a report.
    const char* const inputs[] = {"variant-past-object.tqx"};
    for (const char* input : inputs)
    {
        SCOPED_TRACE(input);
        // Binary mode keeps the bytes exactly as stored, without translation of line ends.
        std::ifstream file(folder + "/" + input, std::ios::binary);
        // A missing file must stop the test here, since the empty text it would give loads
        // successfully and would blur the cause.
        ASSERT_TRUE(file.good());
        // The parentheses around the first argument keep the line from being parsed as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        m_errors.m_reports.clear();
        EXPECT_EQ(load(text), TQ_FAILURE);
        EXPECT_FALSE(m_errors.m_reports.empty());
    }
}
} // namespace
