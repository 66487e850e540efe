// Timer colour tables saved by the releases 6.0.0-b2 to 6.5.0-b1, as the statistics graph writes them (the
// table is the file's top-level object), brought to the current release as the graph does it: load with the
// XML packfile reader, updateToCurrentVersion, keep the packfile data, take the contents, release the reader.
// Each file must give what the current release's file gives. The fixtures lie in Compat/Packfiles, which also
// seeds the conversion fuzz target.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Classes/tqBuiltinClasses.h"
#include "Common/Serialize/Classes/tqSerializeClasses.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqSceneReadingProgram.h"

namespace
{
const char* const OLDER_RELEASES[] = {"6.0.0-b2", "6.0.0-r1", "6.1.0-r1", "6.5.0-b1"};

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(LUMO_COMPAT_PACKFILES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a colour table holds, read through its C++ type.
struct Colours
{
    std::vector<std::pair<std::string, tqUint32>> m_pairs;
    tqUint32 m_defaultColor = 0;

    bool operator==(const Colours& other) const
    {
        return m_pairs == other.m_pairs && m_defaultColor == other.m_defaultColor;
    }
};

Colours coloursOf(const tqMonitorStreamColorTable& table)
{
    Colours c;
    for (const tqMonitorStreamColorTableColorPair& pair : table.m_colorPairs)
    {
        c.m_pairs.push_back({pair.m_colorName != nullptr ? pair.m_colorName : "(null)", pair.m_color});
    }
    c.m_defaultColor = table.m_defaultColor;
    return c;
}

// One file through the statistics graph's sequence, which goes on only while each stage succeeds. The loaded
// memory stays with data, which the caller releases.
struct Loaded
{
    tqResult m_load = TQ_FAILURE;
    tqResult m_update = TQ_FAILURE;
    std::string m_versionAfter;
    std::vector<const tqClass*> m_classes; // of the loaded objects after the update
    tqPackfileData* m_data = nullptr;
    void* m_tableAsContents = nullptr; // what the statistics graph asks for, whatever contentsClass is
    void* m_contents = nullptr;
};

Loaded load(const std::string& text, const char* contentsClass)
{
    Loaded l;
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    tqMemoryStreamReader stream(text.c_str(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    l.m_load = reader->loadEntireFile(&stream);
    if (l.m_load == TQ_SUCCESS)
    {
        l.m_update =
            tqVersionUtil::updateToCurrentVersion(*reader, *tqSingleton<tqVersionRegistry>::s_instance);
    }
    l.m_versionAfter = reader->getContentsVersion() != nullptr ? reader->getContentsVersion() : "(none)";
    for (const tqVariant& v : reader->getLoadedObjects())
    {
        l.m_classes.push_back(v.m_class);
    }
    if (l.m_load == TQ_SUCCESS && l.m_update == TQ_SUCCESS)
    {
        l.m_data = reader->getPackfileData();
        l.m_data->addReference();
        l.m_tableAsContents = reader->getContents("tqMonitorStreamColorTable");
        l.m_contents = reader->getContents(contentsClass);
    }
    reader->removeReference();
    return l;
}

// The table of the current release's file, as the reference.
Colours currentColours()
{
    Loaded l = load(fixture("colortable-6.5.0-r1.tqx"), "tqMonitorStreamColorTable");
    Colours c;
    if (l.m_contents != nullptr)
    {
        c = coloursOf(*static_cast<const tqMonitorStreamColorTable*>(l.m_contents));
    }
    if (l.m_data != nullptr)
    {
        l.m_data->removeReference();
    }
    return c;
}
} // namespace

TEST(ColourTableUpdateTest, TheReferenceIsTheCurrentReleasesFile)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    const Colours expected = {
        {{"Physics", 0xFFFF0000u}, {"Broadphase", 0xFF404040u}, {"Solver", 0xFF800000u}}, 0xFF00FF00u};
    EXPECT_TRUE(currentColours() == expected);
}

TEST(ColourTableUpdateTest, AnOlderTableComesForwardWithItsPairsAndDefaultColour)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    const Colours reference = currentColours();
    ASSERT_EQ(reference.m_pairs.size(), 3u);
    for (const char* release : OLDER_RELEASES)
    {
        SCOPED_TRACE(release);
        Loaded l = load(fixture(std::string("colortable-") + release + ".tqx"), "tqMonitorStreamColorTable");
        ASSERT_EQ(l.m_load, TQ_SUCCESS);
        ASSERT_EQ(l.m_update, TQ_SUCCESS);
        EXPECT_EQ(l.m_versionAfter, "Tarqo-6.5.0-r1");
        ASSERT_EQ(l.m_classes.size(), 1u);
        EXPECT_EQ(l.m_classes[0], &tqMonitorStreamColorTableClass) << "the current release's descriptor";
        ASSERT_NE(l.m_contents, nullptr);
        const tqMonitorStreamColorTable& table = *static_cast<const tqMonitorStreamColorTable*>(l.m_contents);
        EXPECT_TRUE(coloursOf(table) == reference);
        EXPECT_EQ(table.findColor("Solver"), 0xFF800000u);
        l.m_data->removeReference();
    }
}

// The built-in classes of the current release do not include the root-level container: a step that
// meets one has no class to give it and fails, leaving the file's release as it was. The current
// release's own reader refuses such a file unless the file describes the class.
TEST(ColourTableUpdateTest, ATableInARootLevelContainerCannotBeCarriedToTheCurrentRelease)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    ASSERT_EQ(tqBuiltinClassNameRegistry.getClassByName("tqRootLevelContainer"), nullptr);
    for (const char* release : OLDER_RELEASES)
    {
        SCOPED_TRACE(release);
        Loaded l =
            load(fixture(std::string("colortable-in-container-") + release + ".tqx"), "tqRootLevelContainer");
        EXPECT_EQ(l.m_load, TQ_SUCCESS);
        EXPECT_EQ(l.m_update, TQ_FAILURE);
        EXPECT_EQ(l.m_versionAfter, std::string("Tarqo-") + release) << "the contents version stays";
        EXPECT_EQ(l.m_data, nullptr);
    }
    system.m_reports.m_texts.clear();
    Loaded current = load(fixture("colortable-in-container-6.5.0-r1.tqx"), "tqRootLevelContainer");
    EXPECT_EQ(current.m_load, TQ_FAILURE);
    EXPECT_TRUE(system.m_reports.contains("Class 'tqRootLevelContainer'"));
}

// A program that adds the container to the current release's classes carries the same files forward: the
// table comes out of the container with the pairs and default colour of the current release's file, with
// the current release's descriptors. The statistics graph, which asks for a table as the file's contents,
// would still find none in such a file: its contents are the container.
TEST(ColourTableUpdateTest, AProgramThatAddsTheContainerFindsTheSameTableInIt)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    const Colours reference = currentColours();
    ASSERT_EQ(reference.m_pairs.size(), 3u);
    ASSERT_TRUE(tqAddSceneReadingTypes());
    for (const char* release : {"6.0.0-b2", "6.0.0-r1", "6.1.0-r1", "6.5.0-b1", "6.5.0-r1"})
    {
        SCOPED_TRACE(release);
        Loaded l =
            load(fixture(std::string("colortable-in-container-") + release + ".tqx"), "tqRootLevelContainer");
        ASSERT_EQ(l.m_load, TQ_SUCCESS);
        ASSERT_EQ(l.m_update, TQ_SUCCESS);
        EXPECT_EQ(l.m_versionAfter, "Tarqo-6.5.0-r1");
        ASSERT_EQ(l.m_classes.size(), 2u);
        EXPECT_EQ(l.m_classes[0], &tqMonitorStreamColorTableClass);
        EXPECT_EQ(l.m_classes[1], &tqRootLevelContainerClass);
        EXPECT_EQ(l.m_tableAsContents, nullptr) << "the file's contents are the container";
        ASSERT_NE(l.m_contents, nullptr);
        const tqRootLevelContainer& container = *static_cast<const tqRootLevelContainer*>(l.m_contents);
        ASSERT_EQ(container.m_numNamedVariants, 1);
        const tqRootLevelContainer::NamedVariant& entry = container.m_namedVariants[0];
        EXPECT_STREQ(entry.m_name, "Timer Colors");
        EXPECT_STREQ(entry.m_className, "tqMonitorStreamColorTable");
        EXPECT_EQ(entry.m_variant.m_class, &tqMonitorStreamColorTableClass)
            << "the current release's descriptor";
        const void* found = container.findObjectByType("tqMonitorStreamColorTable");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, entry.m_variant.m_object);
        const tqMonitorStreamColorTable& table = *static_cast<const tqMonitorStreamColorTable*>(found);
        EXPECT_TRUE(coloursOf(table) == reference);
        EXPECT_EQ(table.findColor("Broadphase"), 0xFF404040u);
        l.m_data->removeReference();
    }
}

TEST(ColourTableUpdateTest, AnObjectOfAClassTheCurrentReleaseLacksFailsTheConversionCleanly)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    Loaded l = load(fixture("colortable-with-event-payload-6.5.0-b1.tqx"), "tqMonitorStreamColorTable");
    ASSERT_EQ(l.m_load, TQ_SUCCESS);
    EXPECT_EQ(l.m_update, TQ_FAILURE);
    EXPECT_EQ(l.m_versionAfter, "Tarqo-6.5.0-b1") << "the contents version stays";
    EXPECT_EQ(l.m_data, nullptr) << "nothing of the file is used";
}

// The release describes the entity's class by name only, so its reader refuses the file and the
// sequence stops there.
TEST(ColourTableUpdateTest, AFileWithAnEntityOfAReleaseThatKnowsItByNameOnlyIsRefused)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    Loaded l = load(fixture("colortable-with-entity-6.5.0-b1.tqx"), "tqRootLevelContainer");
    EXPECT_EQ(l.m_load, TQ_FAILURE);
    EXPECT_TRUE(system.m_reports.contains("Class 'tqpEntity'"));
    EXPECT_EQ(l.m_versionAfter, "Tarqo-6.5.0-b1");
    EXPECT_EQ(l.m_data, nullptr);
}
