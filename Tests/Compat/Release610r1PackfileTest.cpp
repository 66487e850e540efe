// An XML packfile as release 6.1.0-r1 saved it, written out by hand: a root-level container naming a
// scene and a timer colour table. A program that reads such files makes the container and the scene
// data types known; brought to the current release, every object has the current release's class and
// keeps its values, read through the C++ types. The fixture lies in Compat/Packfiles, which also seeds
// the conversion fuzz target.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Common/Base/Monitor/tqMonitorStreamColorTable.h"
#include "Common/Base/System/Io/Reader/Memory/tqMemoryStreamReader.h"
#include "Common/Compat/tqVersionUtil.h"
#include "Common/Serialize/Classes/tqBaseClasses.h"
#include "Common/Serialize/Classes/tqSerializeClasses.h"
#include "Common/Serialize/Packfile/Xml/tqXmlPackfileReader.h"
#include "Common/Serialize/Packfile/tqPackfileData.h"
#include "Common/Serialize/SceneData/tqxScene.h"
#include "Common/Serialize/SceneData/tqxSceneDataClasses.h"
#include "Common/Serialize/Util/tqRootLevelContainer.h"
#include "Common/Serialize/Version/tqVersionRegistry.h"
#include "Compat/Support/tqCompatTestSystem.h"
#include "Compat/Support/tqSceneReadingProgram.h"

namespace
{
// Reads a stored XML file into a string, loads it through a packfile reader, has the loaded
// objects updated and then checks them as ordinary C++ objects. The order matters: the system is
// started and the scene types are added before loading, and the object list is fetched after the
// update. Container, scene and colour table are all reached through the reader, so its reference
// is given up last.
std::string fixture(const std::string& name)
{
    // Binary mode keeps the bytes as stored, with no line-end translation. A file that cannot be
    // opened gives an empty string, which the caller's check for empty text reports.
    std::ifstream in(std::string(LUMO_COMPAT_PACKFILES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(Release610r1PackfileTest, AContainerWithASceneAndAColourTableComesToTheCurrentRelease)
{
    tqCompatTestSystem system;
    ASSERT_TRUE(system.isStarted());
    ASSERT_TRUE(tqAddSceneReadingTypes());

    const std::string text = fixture("scene-and-colortable-in-container-6.1.0-r1.tqx");
    ASSERT_FALSE(text.empty());
    tqXmlPackfileReader* reader = new tqXmlPackfileReader();
    // The stream gets a pointer into text, so text has to outlive it and stay unchanged while the
    // reader loads.
    tqMemoryStreamReader stream(text.c_str(), int(text.size()), tqMemoryStreamReader::MEMORY_REFERENCE);
    ASSERT_EQ(reader->loadEntireFile(&stream), TQ_SUCCESS);
    ASSERT_STREQ(reader->getContentsVersion(), "Tarqo-6.1.0-r1");
    ASSERT_EQ(tqVersionUtil::updateToCurrentVersion(*reader, *tqSingleton<tqVersionRegistry>::s_instance),
              TQ_SUCCESS);
    EXPECT_STREQ(reader->getContentsVersion(), "Tarqo-6.5.0-r1");
    const tqArray<tqVariant>& objects = reader->getLoadedObjects();
    ASSERT_EQ(objects.getSize(), 3);
    // Classes are compared by address. A descriptor of the same name from the 6.1.0-r1 table is
    // another object and would fail here, so equality shows that the update exchanged the class.
    EXPECT_EQ(objects[0].m_class, &tqxSceneClass);
    EXPECT_EQ(objects[1].m_class, &tqMonitorStreamColorTableClass);
    EXPECT_EQ(objects[2].m_class, &tqRootLevelContainerClass);

    const tqRootLevelContainer* container =
        static_cast<const tqRootLevelContainer*>(reader->getContents("tqRootLevelContainer"));
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->m_numNamedVariants, 2);
    const tqRootLevelContainer::NamedVariant& sceneEntry = container->m_namedVariants[0];
    const tqRootLevelContainer::NamedVariant& colourEntry = container->m_namedVariants[1];
    EXPECT_STREQ(sceneEntry.m_name, "Scene Data");
    EXPECT_STREQ(sceneEntry.m_className, "tqxScene");
    // The container entry must point at the very object in the loaded list, so a link left on a
    // copy from before the update would show.
    EXPECT_EQ(sceneEntry.m_variant.m_object, objects[0].m_object);
    EXPECT_EQ(sceneEntry.m_variant.m_class, &tqxSceneClass);
    EXPECT_STREQ(colourEntry.m_name, "Timer Colors");
    EXPECT_EQ(colourEntry.m_variant.m_object, objects[1].m_object);
    EXPECT_EQ(colourEntry.m_variant.m_class, &tqMonitorStreamColorTableClass);

    const tqxScene& scene = *static_cast<const tqxScene*>(objects[0].m_object);
    EXPECT_STREQ(scene.m_modeller, "Handmade");
    EXPECT_STREQ(scene.m_asset, "empty.scene");
    EXPECT_EQ(scene.m_sceneLength, 2.25f);
    EXPECT_EQ(scene.m_rootNode, nullptr);
    // The three diagonal values differ, so entries that changed places would be noticed. They are
    // small whole numbers, which floats hold exactly, so plain equality is enough.
    EXPECT_EQ(scene.m_appliedTransform(0, 0), 2.0f);
    EXPECT_EQ(scene.m_appliedTransform(1, 1), 3.0f);
    EXPECT_EQ(scene.m_appliedTransform(2, 2), 4.0f);
    EXPECT_EQ(scene.m_appliedTransform(0, 1), 0.0f);

    const tqMonitorStreamColorTable& table =
        *static_cast<const tqMonitorStreamColorTable*>(objects[1].m_object);
    ASSERT_EQ(table.m_colorPairs.getSize(), 2);
    EXPECT_STREQ(table.m_colorPairs[0].m_colorName, "Physics");
    EXPECT_EQ(table.m_colorPairs[0].m_color, 0xFFFF0000u);
    EXPECT_STREQ(table.m_colorPairs[1].m_colorName, "Solver");
    EXPECT_EQ(table.m_colorPairs[1].m_color, 0xFF800000u);
    EXPECT_EQ(table.m_defaultColor, 0xFF00FF00u);
    // Solver is the second pair, and its colour differs from the first pair's and from the
    // default, so the lookup must really match the name.
    EXPECT_EQ(table.findColor("Solver"), 0xFF800000u);

    reader->removeReference();
}
