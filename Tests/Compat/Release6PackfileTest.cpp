// XML packfiles as the releases 6.0.0-b2 to 6.5.0-b1 saved them, written out by hand: a root-level
// container naming a timer colour table. Each is read against its own release's table, found through
// the version registry by the contents version. A file that holds an object of a class its release
// knows by name only is refused with a message.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Common/Base/Reflection/Class/tqClass.h"
#include "Common/Base/Reflection/Variant/tqVariant.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Util/tqStaticClassNameRegistry.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Support/tqCompatTestSystem.h"

namespace
{
// Builds small XML packfiles as strings, one per release tag, and loads them from memory. The
// header, a body of objects and the closing text are joined in that order, since the header leaves
// two elements open. The first test walks from the top-level container through its variant to the
// colour table, reading raw memory at the offsets of the release's descriptors instead of through
// C++ types. The second test gives the reader a class that the release's registry does not return,
// and expects a failure, a message and no top-level object.
std::string header(const char* tag)
{
    // The header fixes #0001 as the top-level object, so each body has to define an object of that
    // name, wherever it stands in the section.
    return std::string("<?xml version=\"1.0\" encoding=\"ascii\"?>\n"
                       "<tqpackfile classversion=\"6\" contentsversion=\"") +
           tag + "\" toplevelobject=\"#0001\">\n\t<tqsection name=\"__data__\">\n";
}

// Closes the section and the packfile element that header() leaves open.
const char* const END = "\t</tqsection>\n</tqpackfile>\n";

std::string colorTableFile(const char* tag)
{
    // The table #0002 stands before the container #0001 that refers to it. Pair colours are
    // written as item names, the default colour as a decimal number: 4278255360 is 0xFF00FF00. The
    // variant text names the object and null, yet the test expects the variant to carry the
    // table's class. A change in the number of pairs must be matched in numelements and in the
    // expected values below.
    return header(tag) +
           "\t\t<tqobject name=\"#0002\" class=\"tqMonitorStreamColorTable\">\n"
           "\t\t\t<tqparam name=\"colorPairs\" numelements=\"3\">\n"
           "\t\t\t\t<tqobject>\n"
           "\t\t\t\t\t<tqparam name=\"colorName\">Physics</tqparam>\n"
           "\t\t\t\t\t<tqparam name=\"color\">RED</tqparam>\n"
           "\t\t\t\t</tqobject>\n"
           "\t\t\t\t<tqobject>\n"
           "\t\t\t\t\t<tqparam name=\"colorName\">Broadphase</tqparam>\n"
           "\t\t\t\t\t<tqparam name=\"color\">GREY25</tqparam>\n"
           "\t\t\t\t</tqobject>\n"
           "\t\t\t\t<tqobject>\n"
           "\t\t\t\t\t<tqparam name=\"colorName\">Solver</tqparam>\n"
           "\t\t\t\t\t<tqparam name=\"color\">MAROON</tqparam>\n"
           "\t\t\t\t</tqobject>\n"
           "\t\t\t</tqparam>\n"
           "\t\t\t<tqparam name=\"defaultColor\">4278255360</tqparam>\n"
           "\t\t</tqobject>\n"
           "\t\t<tqobject name=\"#0001\" class=\"tqRootLevelContainer\">\n"
           "\t\t\t<tqparam name=\"namedVariants\" numelements=\"1\">\n"
           "\t\t\t\t<tqobject>\n"
           "\t\t\t\t\t<tqparam name=\"name\">Timer Colors</tqparam>\n"
           "\t\t\t\t\t<tqparam name=\"className\">tqMonitorStreamColorTable</tqparam>\n"
           "\t\t\t\t\t<tqparam name=\"variant\">(#0002 null)</tqparam>\n"
           "\t\t\t\t</tqobject>\n"
           "\t\t\t</tqparam>\n"
           "\t\t</tqobject>\n" +
           END;
}

// Values read at the offsets the release's prepared descriptors give.
template <typename T> T at(const void* object, const tqClass& klass, const char* member)
{
    // A missing member is recorded as a failure and the value stays zero-initialised, so no memory
    // is read at an unknown offset.
    const tqClassMember* m = klass.getMemberByName(member);
    EXPECT_NE(m, nullptr) << klass.getName() << "::" << member;
    T value{};
    if (m != nullptr)
    {
        // Copying bytes avoids reading through a pointer of the wrong type. T must have the
        // member's width and form on this host, since sizeof(T) bytes are taken whatever the
        // descriptor says.
        std::memcpy(static_cast<void*>(&value), static_cast<const char*>(object) + m->getOffset(),
                    sizeof(value));
    }
    return value;
}

// The host form of an array member: data, size, capacity and flags.
struct ArrayHead
{
    const char* m_data;
    // Counts elements, not bytes; the step from one element to the next comes from the element's
    // descriptor.
    int m_size;
    int m_capacityAndFlags;
};

const tqStaticClassNameRegistry* registryOf(const char* tag)
{
    // The cast gives null both when the lookup gives null and when the registry found is of
    // another type.
    return dynamic_cast<const tqStaticClassNameRegistry*>(
        tqVersionRegistry::findStaticRegistry(tqVersionRegistry::StaticClassRegistries, tag));
}
} // namespace

TEST(Release6PackfileTest, ATimerColourTableIsReadThroughItsReleasesTable)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    // 6.0.0-b1 is left out because its registry has no colour table to look up.
    for (const char* tag : {"Tarqo-6.0.0-b2", "Tarqo-6.0.0-r1", "Tarqo-6.1.0-r1", "Tarqo-6.5.0-b1"})
    {
        const tqStaticClassNameRegistry* release = registryOf(tag);
        ASSERT_NE(release, nullptr) << tag;
        const tqClass* rootClass = release->getClassByName("tqRootLevelContainer");
        const tqClass* variantClass = release->getClassByName("tqRootLevelContainerNamedVariant");
        const tqClass* tableClass = release->getClassByName("tqMonitorStreamColorTable");
        const tqClass* pairClass = release->getClassByName("tqMonitorStreamColorTableColorPair");
        ASSERT_TRUE(rootClass && variantClass && tableClass && pairClass) << tag;

        const std::string text = colorTableFile(tag);
        tqXmlPackfileReader* reader = new tqXmlPackfileReader();
        tqMemoryStreamReader stream(text.c_str(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS) << tag;
        EXPECT_STREQ(reader->getContentsVersion(), tag);
        // The two named objects count; the pairs and the named variant lie inside their arrays and
        // do not.
        EXPECT_EQ(reader->getLoadedObjects().getSize(), 2) << tag;

        const tqVariant top = reader->getTopLevelObject();
        ASSERT_NE(top.getObject(), nullptr) << tag;
        EXPECT_EQ(top.getClass(), rootClass) << tag << ": the release's own descriptor";
        // This array is read as data and size, while colorPairs below also has a capacity word,
        // hence two different types.
        const tqSimpleArray named = at<tqSimpleArray>(top.getObject(), *rootClass, "namedVariants");
        ASSERT_EQ(named.m_size, 1) << tag;
        ASSERT_NE(named.m_data, nullptr) << tag;
        EXPECT_STREQ(at<const char*>(named.m_data, *variantClass, "name"), "Timer Colors") << tag;
        EXPECT_STREQ(at<const char*>(named.m_data, *variantClass, "className"), "tqMonitorStreamColorTable");
        const tqVariant variant = at<tqVariant>(named.m_data, *variantClass, "variant");
        ASSERT_NE(variant.getObject(), nullptr) << tag;
        EXPECT_EQ(variant.getClass(), tableClass) << tag;

        const void* table = variant.getObject();
        EXPECT_EQ(at<std::uint32_t>(table, *tableClass, "defaultColor"), 0xFF00FF00u) << tag;
        const ArrayHead pairs = at<ArrayHead>(table, *tableClass, "colorPairs");
        ASSERT_EQ(pairs.m_size, 3) << tag;
        ASSERT_NE(pairs.m_data, nullptr) << tag;
        const struct
        {
            const char* m_name;
            std::uint32_t m_color;
        } expected[] = {{"Physics", 0xFFFF0000u}, {"Broadphase", 0xFF404040u}, {"Solver", 0xFF800000u}};
        for (int i = 0; i < 3; ++i)
        {
            // The stride is the object size from the release's own descriptor, so pair 2 starts
            // two such sizes past the data pointer.
            const char* pair = pairs.m_data + i * pairClass->getObjectSize();
            EXPECT_STREQ(at<const char*>(pair, *pairClass, "colorName"), expected[i].m_name)
                << tag << " " << i;
            EXPECT_EQ(at<std::uint32_t>(pair, *pairClass, "color"), expected[i].m_color) << tag << " " << i;
        }
        reader->removeReference();
    }
}

TEST(Release6PackfileTest, AnObjectOfAClassKnownByNameOnlyIsRefused)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    struct Case
    {
        const char* m_tag;
        const char* m_class;
    };
    // Classes each release lists by name, whose members it does not describe.
    const Case cases[] = {{"Tarqo-6.5.0-b1", "tqaAnimationContainer"},
                          {"Tarqo-6.1.0-r1", "tqpRigidBody"},
                          {"Tarqo-6.0.0-b1", "tqbBlenderGenerator"}};
    for (const Case& c : cases)
    {
        // Makes sure of the precondition: if the registry returned the class, a refusal further
        // down would have some other cause.
        ASSERT_EQ(registryOf(c.m_tag)->getClassByName(c.m_class), nullptr) << c.m_tag << " " << c.m_class;
        const std::string text = header(c.m_tag) + "\t\t<tqobject name=\"#0001\" class=\"" + c.m_class +
                                 "\">\n\t\t\t<tqparam name=\"name\">x</tqparam>\n\t\t</tqobject>\n" + END;
        // Reports are emptied for each case, so that a message from an earlier round cannot
        // satisfy the check below.
        system.m_reports.m_texts.clear();
        tqXmlPackfileReader* reader = new tqXmlPackfileReader();
        tqMemoryStreamReader stream(text.c_str(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
        EXPECT_EQ(reader->loadEntireFile(&stream), TQ_FAILURE) << c.m_tag << " " << c.m_class;
        EXPECT_TRUE(system.m_reports.contains(std::string("Class '") + c.m_class + "'")) << c.m_tag;
        // After a failed load the reader can still be asked, and must give an empty variant
        // instead of a partly read object.
        EXPECT_EQ(reader->getTopLevelObject().getObject(), nullptr) << c.m_tag;
        reader->removeReference();
    }
}
